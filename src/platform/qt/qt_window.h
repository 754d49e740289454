#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

#include "platform/qt/qt_exposure_watch.h"
#include "platform/window.h"
#include "platform/window_properties.h"

namespace Platform::Qt {

// The top-level widget: tells its owner when it has closed.
class ClosingWidget : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> closed;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class QtWindow : public Window {
 public:
  explicit QtWindow(const WindowProperties& properties);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  std::shared_ptr<CheckBox> AddCheckBox(const ControlProperties& properties) override;
  std::shared_ptr<Label> AddLabel(const ControlProperties& properties) override;
  std::shared_ptr<PushButton> AddPushButton(const ControlProperties& properties) override;
  void Show() override;
  void Close() override;
  void SetClosedHandler(std::function<void()> handler) override;

 private:
  void Place();
  void SetWindowType();
  void ChainTabOrder();

  QPointer<ClosingWidget> mWidget;
  WindowProperties mProperties;
  std::multimap<int, QPointer<QWidget>> mTabOrder;
  bool mPlaced = false;
  // Made once the window has a native window, which owns it.
  QPointer<QtExposureWatch> mExposure;
};

}  // namespace Platform::Qt
