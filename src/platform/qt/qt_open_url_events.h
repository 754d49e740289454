#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace Platform::Qt {

// The addresses that the system opens in Plovix (macOS does so for the URL scheme that the
// bundle declares): each is handed on as text, whatever it is.
class QtOpenUrlEvents : public QObject {
 public:
  // Watches the application object, which must exist.
  explicit QtOpenUrlEvents(std::function<void(const std::string& url)> open);
  ~QtOpenUrlEvents() override;
  QtOpenUrlEvents(const QtOpenUrlEvents&) = delete;
  QtOpenUrlEvents& operator=(const QtOpenUrlEvents&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::string& url)> mOpen;
};

}  // namespace Platform::Qt
