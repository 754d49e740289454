#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/check_box.h"
#include "platform/control_properties.h"
#include "platform/label.h"
#include "platform/push_button.h"

namespace Platform::Qt {

// Applies what Qt widgets share of a control's design-time properties.
void ApplyCommonProperties(QWidget& widget, const ControlProperties& properties);

class QtCheckBox : public CheckBox {
 public:
  QtCheckBox(QWidget& window, const ControlProperties& properties);

  std::int64_t State() const override;
  void SetState(std::int64_t state) override;
  void SetActionHandler(std::function<void()> handler) override;

  QWidget* Widget() const { return mBox; }

 private:
  QPointer<QCheckBox> mBox;
  std::function<void()> mHandler;
};

class QtPushButton : public PushButton {
 public:
  QtPushButton(QWidget& window, const ControlProperties& properties);

  void SetActionHandler(std::function<void()> handler) override;

  QWidget* Widget() const { return mButton; }

 private:
  QPointer<QPushButton> mButton;
  std::function<void()> mHandler;
};

// A QLabel that reports the mouse to a receiver.
class ReportingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  LabelEvents* receiver = nullptr;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class QtLabel : public Label {
 public:
  QtLabel(QWidget& window, const ControlProperties& properties);

  std::string Text() const override;
  std::string TextFont() const override;
  double TextSize() const override;
  void SetTextColor(Color color) override;
  void SetUnderline(bool underline) override;
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void SetEventReceiver(LabelEvents* receiver) override;

 private:
  QPointer<ReportingLabel> mLabel;
  std::string mFont;
  double mSize;
};

}  // namespace Platform::Qt
