#pragma once

#include <QAction>
#include <memory>
#include <optional>

#include "platform/native_menu_item.h"

namespace Platform::Qt {

// A menu entry as a QAction.
class QtNativeMenuItem : public NativeMenuItem {
 public:
  QtNativeMenuItem();

  void CreateMenuItem(const std::string& title, const std::string& keyEquivalent) override;
  void CreateSeparator() override;
  void SetTitle(const std::string& title) override;
  void SetEnabled(bool enabled) override;
  void SetState(std::int64_t state) override;
  void SetTag(std::int64_t tag) override;
  std::int64_t Tag() const override;
  void SetActionHandler(std::function<void()> handler) override;

  QAction& Action() { return *mAction; }

 private:
  std::unique_ptr<QAction> mAction;
  std::int64_t mTag = 0;
  std::optional<std::int64_t> mState;
  std::function<void()> mHandler;
};

}  // namespace Platform::Qt
