#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/native_menu_item.h"

namespace Platform {

// A menu entry that the logic can derive from: it forwards its properties to the toolkit's entry
// and turns the user's choice into Event_Action.
class MenuItem {
 public:
  explicit MenuItem(std::unique_ptr<NativeMenuItem> native) : mNative(std::move(native)) {
    mNative->SetActionHandler([this] { Event_Action(); });
  }
  virtual ~MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  void CreateMenuItem(const std::string& title, const std::string& keyEquivalent) {
    mNative->CreateMenuItem(title, keyEquivalent);
  }
  void CreateSeparator() { mNative->CreateSeparator(); }
  void SetTitle(const std::string& title) { mNative->SetTitle(title); }
  void SetEnabled(bool enabled) { mNative->SetEnabled(enabled); }
  void SetState(std::int64_t state) { mNative->SetState(state); }
  void SetTag(std::int64_t tag) { mNative->SetTag(tag); }
  std::int64_t Tag() const { return mNative->Tag(); }

  NativeMenuItem& Native() { return *mNative; }

 protected:
  // The user chose the entry.
  virtual void Event_Action() {}

 private:
  std::unique_ptr<NativeMenuItem> mNative;
};

}  // namespace Platform
