#include "platform/qt/qt_controls.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include "platform/qt/exception_boundary.h"
#include "platform/qt/qt_font.h"

namespace Platform::Qt {

void ApplyCommonProperties(QWidget& widget, const ControlProperties& properties) {
  widget.setObjectName(QString::fromStdString(properties.name));
  widget.setGeometry(properties.left, properties.top, properties.width, properties.height);
  widget.setEnabled(properties.enabled);
  widget.setVisible(properties.visible);
  if (!properties.helpTag.empty()) widget.setToolTip(QString::fromStdString(properties.helpTag));
  QFont font = FontFor(properties.textFont, properties.textSize);
  font.setBold(properties.bold);
  font.setItalic(properties.italic);
  font.setUnderline(properties.underline);
  widget.setFont(font);
  if (!properties.tabStop) widget.setFocusPolicy(::Qt::NoFocus);
}

QtCheckBox::QtCheckBox(QWidget& window, const ControlProperties& properties)
    : mBox(new QCheckBox(QString::fromStdString(properties.text), &window)) {
  ApplyCommonProperties(*mBox, properties);
  mBox->setChecked(properties.state == 1);
  // clicked, unlike toggled, comes only from the user.
  QObject::connect(mBox, &QCheckBox::clicked, [this] {
    if (mHandler) ExceptionBoundary::Call(mHandler);
  });
}

std::int64_t QtCheckBox::State() const {
  return mBox && mBox->isChecked() ? 1 : 0;
}

void QtCheckBox::SetState(std::int64_t state) {
  if (mBox) mBox->setChecked(state == 1);
}

void QtCheckBox::SetActionHandler(std::function<void()> handler) {
  mHandler = std::move(handler);
}

QtPushButton::QtPushButton(QWidget& window, const ControlProperties& properties)
    : mButton(new QPushButton(QString::fromStdString(properties.text), &window)) {
  ApplyCommonProperties(*mButton, properties);
  // Neither Return nor Escape may press a button that is not the default or the cancel one.
  mButton->setAutoDefault(false);
  mButton->setDefault(properties.isDefault);
  QObject::connect(mButton, &QPushButton::clicked, [this] {
    if (mHandler) ExceptionBoundary::Call(mHandler);
  });
}

void QtPushButton::SetActionHandler(std::function<void()> handler) {
  mHandler = std::move(handler);
}

void ReportingLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  if (receiver != nullptr) ExceptionBoundary::Call([this] { receiver->Event_MouseEnter(); });
}

void ReportingLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (receiver != nullptr) ExceptionBoundary::Call([this] { receiver->Event_MouseExit(); });
}

void ReportingLabel::mousePressEvent(QMouseEvent* event) {
  if (receiver == nullptr) return QLabel::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  bool claimed = true;
  ExceptionBoundary::Call([&] { claimed = receiver->Event_MouseDown(at.x(), at.y()); });
  // A claimed press makes Qt deliver the release here, wherever the pointer is by then.
  event->setAccepted(claimed);
}

void ReportingLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (receiver == nullptr) return QLabel::mouseReleaseEvent(event);
  const QPoint at = event->position().toPoint();
  ExceptionBoundary::Call([&] { receiver->Event_MouseUp(at.x(), at.y()); });
}

QtLabel::QtLabel(QWidget& window, const ControlProperties& properties)
    : mLabel(new ReportingLabel(QString::fromStdString(properties.text), &window)),
      mFont(properties.textFont),
      mSize(properties.textSize) {
  ApplyCommonProperties(*mLabel, properties);
  mLabel->setWordWrap(properties.multiline);
  mLabel->setTextInteractionFlags(properties.selectable ? ::Qt::TextSelectableByMouse
                                                        : ::Qt::NoTextInteraction);
  SetTextColor(properties.textColor);
}

std::string QtLabel::Text() const {
  return mLabel ? mLabel->text().toStdString() : std::string();
}

std::string QtLabel::TextFont() const {
  return mFont;
}

double QtLabel::TextSize() const {
  return mSize;
}

void QtLabel::SetTextColor(Color color) {
  if (!mLabel) return;
  QPalette palette = mLabel->palette();
  // Black is the default text colour, which a dark desktop theme shows light.
  const QColor text = color == Color{0, 0, 0} ? QPalette().color(QPalette::WindowText)
                                              : QColor(color.red, color.green, color.blue);
  palette.setColor(QPalette::WindowText, text);
  mLabel->setPalette(palette);
}

void QtLabel::SetUnderline(bool underline) {
  if (!mLabel) return;
  QFont font = mLabel->font();
  font.setUnderline(underline);
  mLabel->setFont(font);
}

int QtLabel::Left() const {
  return mLabel ? mLabel->x() : 0;
}
int QtLabel::Top() const {
  return mLabel ? mLabel->y() : 0;
}
int QtLabel::Width() const {
  return mLabel ? mLabel->width() : 0;
}
int QtLabel::Height() const {
  return mLabel ? mLabel->height() : 0;
}

void QtLabel::SetWidth(int width) {
  if (mLabel) mLabel->resize(width, mLabel->height());
}

void QtLabel::SetHeight(int height) {
  if (mLabel) mLabel->resize(mLabel->width(), height);
}

void QtLabel::SetEventReceiver(LabelEvents* receiver) {
  if (mLabel) mLabel->receiver = receiver;
}

}  // namespace Platform::Qt
