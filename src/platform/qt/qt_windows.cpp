#include "platform/qt/qt_windows.h"

#include "platform/qt/qt_window.h"

namespace Platform::Qt {

std::shared_ptr<Window> QtWindows::NewWindow(const WindowProperties& properties) {
  return std::make_shared<QtWindow>(properties);
}

}  // namespace Platform::Qt
