#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/native_menu_item.h"

namespace Fakes {

// A menu entry that remembers what was set on it and can be chosen as a user would.
class FakeNativeMenuItem : public Platform::NativeMenuItem {
 public:
  void CreateMenuItem(const std::string& newTitle, const std::string& newKeyEquivalent) override {
    title = newTitle;
    keyEquivalent = newKeyEquivalent;
  }
  void CreateSeparator() override { separator = true; }
  void SetTitle(const std::string& newTitle) override { title = newTitle; }
  void SetEnabled(bool newEnabled) override { enabled = newEnabled; }
  void SetState(std::int64_t newState) override { state = newState; }
  void SetTag(std::int64_t newTag) override { tag = newTag; }
  std::int64_t Tag() const override { return tag; }
  void SetActionHandler(std::function<void()> handler) override { action = std::move(handler); }

  // The user chooses the entry. As in a real menu, a separator or a disabled entry cannot be
  // chosen: returns whether the choice was made.
  bool Choose() {
    if (separator || !enabled.value_or(true) || !action) return false;
    action();
    return true;
  }

  std::string title;
  std::string keyEquivalent;
  bool separator = false;
  std::optional<bool> enabled;
  std::optional<std::int64_t> state;
  std::int64_t tag = 0;
  std::function<void()> action;
};

}  // namespace Fakes
