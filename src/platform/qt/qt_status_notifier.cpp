#include "platform/qt/qt_status_notifier.h"

#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QTimer>

namespace Platform::Qt {
namespace {

// The sizes a panel may ask for; it scales the nearest.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};

// Qt marks an access key with "&" ("&&" is an ampersand); the panel reads plain text.
std::string PlainText(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain.toStdString();
}

Linux::IconPixmap Pixmap(const QIcon& icon, int size) {
  const QImage image =
      icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
  Linux::IconPixmap pixmap{image.width(), image.height(), {}};
  pixmap.argb.reserve(static_cast<std::size_t>(image.width() * image.height()) * 4);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      for (const int shift : {24, 16, 8, 0}) {
        pixmap.argb.push_back(static_cast<std::uint8_t>((p >> shift) & 0xff));
      }
    }
  }
  return pixmap;
}

}  // namespace

QtStatusNotifier::QtStatusNotifier(std::function<void(bool)> registeredChanged)
    : mItem("Plovix", "Plovix", *this, std::move(registeredChanged)) {}

QtStatusNotifier::~QtStatusNotifier() {
  if (mMenu != nullptr) mMenu->removeEventFilter(&mWatcher);
}

void QtStatusNotifier::SetMenu(QMenu* menu) {
  if (mMenu != nullptr) mMenu->removeEventFilter(&mWatcher);
  mMenu = menu;
  if (mMenu != nullptr) mMenu->installEventFilter(&mWatcher);
  mItem.MenuChanged();
}

// Scaled only when a panel reads the icon: scaling fills Qt's pixmap cache, whose clean-up would
// wake Plovix half a minute later where no panel ever asks.
void QtStatusNotifier::SetIcon(const QIcon& icon) {
  mItem.SetIconLazily([icon] {
    std::vector<Linux::IconPixmap> sizes;
    if (!icon.isNull()) {
      for (const int size : kIconSizes) sizes.push_back(Pixmap(icon, size));
    }
    return sizes;
  });
}

void QtStatusNotifier::SetToolTip(const QString& text) {
  mItem.SetToolTip(text.toStdString());
}

QList<QAction*> QtStatusNotifier::Actions() const {
  QList<QAction*> visible;
  if (mMenu == nullptr) return visible;
  for (QAction* action : mMenu->actions()) {
    if (action->isVisible()) visible.push_back(action);
  }
  return visible;
}

std::vector<Linux::ExportedEntry> QtStatusNotifier::Entries() const {
  std::vector<Linux::ExportedEntry> entries;
  for (const QAction* action : Actions()) {
    entries.push_back({PlainText(action->text()), action->isSeparator(), action->isEnabled(),
                       action->isCheckable(), action->isChecked()});
  }
  return entries;
}

void QtStatusNotifier::Choose(std::size_t index) {
  const QList<QAction*> actions = Actions();
  if (index >= static_cast<std::size_t>(actions.size())) return;
  QAction* action = actions[static_cast<qsizetype>(index)];
  // The panel's copy of the menu may be older than a change that disabled the entry.
  if (action->isEnabled() && !action->isSeparator()) action->trigger();
}

void QtStatusNotifier::PopUpMenu(int x, int y) {
  if (mMenu != nullptr) mMenu->popup(QPoint(x, y));
}

// Some panels (MATE's, Cinnamon's) pass a left click on as Activate rather than open the menu
// that the item says it is: on X11 the pointer is on the icon then, and the menu opens there. On
// Wayland an X11 client only knows where the pointer last was over its own windows, somewhere
// else; the shells there open the exported menu themselves (GNOME's on a click, Activate comes
// on a double click).
void QtStatusNotifier::Activate(int /*x*/, int /*y*/) {
  const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                       qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
  if (mMenu == nullptr || wayland) return;
  mMenu->popup(QCursor::pos());
}

bool QtStatusNotifier::MenuWatcher::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if ((type == QEvent::ActionAdded || type == QEvent::ActionChanged ||
       type == QEvent::ActionRemoved) &&
      !mPending) {
    mPending = true;
    QTimer::singleShot(0, this, [this] {
      mPending = false;
      mOwner.mItem.MenuChanged();
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace Platform::Qt
