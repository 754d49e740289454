#pragma once

#include <filesystem>

#include "platform/login_items.h"

namespace Platform::MacOS {

// The login items list, through System Events. An entry is known by the path it starts.
class SystemEventsLoginItems : public LoginItems {
 public:
  explicit SystemEventsLoginItems(std::filesystem::path osascript);

  void InsertLast(const std::string& displayName,
                  const std::filesystem::path& application) override;
  std::optional<std::vector<LoginItem>> Snapshot() override;
  std::optional<std::filesystem::path> Resolve(const LoginItem& item) override;
  void Remove(const LoginItem& item) override;

 private:
  std::filesystem::path mOsascript;
};

}  // namespace Platform::MacOS
