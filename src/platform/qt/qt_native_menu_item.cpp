#include "platform/qt/qt_native_menu_item.h"

#include <QKeySequence>

#include "platform/qt/exception_boundary.h"

namespace Platform::Qt {
namespace {

// An ampersand in a title is text, not the mark of a keyboard mnemonic.
QString MenuText(const std::string& title) {
  return QString::fromStdString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QtNativeMenuItem::QtNativeMenuItem() : mAction(std::make_unique<QAction>()) {
  QObject::connect(mAction.get(), &QAction::triggered, [this] {
    // Qt flips a checkable entry's mark when it is chosen; the mark shows only what the
    // application set.
    if (mState) mAction->setChecked(*mState == 1);
    if (mHandler) ExceptionBoundary::Call(mHandler);
  });
}

void QtNativeMenuItem::CreateMenuItem(const std::string& title, const std::string& keyEquivalent) {
  mAction->setText(MenuText(title));
  mAction->setShortcut(QKeySequence(QString::fromStdString(keyEquivalent)));
}

void QtNativeMenuItem::CreateSeparator() {
  mAction->setSeparator(true);
}

// A separator shows no title; Qt would draw it as a section heading.
void QtNativeMenuItem::SetTitle(const std::string& title) {
  if (!mAction->isSeparator()) mAction->setText(MenuText(title));
}

void QtNativeMenuItem::SetEnabled(bool enabled) {
  mAction->setEnabled(enabled);
}

// Only state 1 shows a mark: an unchecked checkable entry would show an empty box in Qt.
void QtNativeMenuItem::SetState(std::int64_t state) {
  mState = state;
  mAction->setCheckable(state == 1);
  mAction->setChecked(state == 1);
}

void QtNativeMenuItem::SetTag(std::int64_t tag) {
  mTag = tag;
}

std::int64_t QtNativeMenuItem::Tag() const {
  return mTag;
}

void QtNativeMenuItem::SetActionHandler(std::function<void()> handler) {
  mHandler = std::move(handler);
}

}  // namespace Platform::Qt
