#include "platform/macos/system_events_login_items.h"

#include <sstream>

#include "platform/io_error.h"
#include "platform/macos/login_item_scripts.h"
#include "platform/macos/osascript.h"

namespace Platform::MacOS {

SystemEventsLoginItems::SystemEventsLoginItems(std::filesystem::path osascript)
    : mOsascript(std::move(osascript)) {}

void SystemEventsLoginItems::InsertLast(const std::string& displayName,
                                        const std::filesystem::path& application) {
  RunOsascript(mOsascript, LoginItemScripts::kInsertLast, {application.string(), displayName});
}

std::optional<std::vector<LoginItem>> SystemEventsLoginItems::Snapshot() {
  std::string printed;
  try {
    printed = RunOsascript(mOsascript, LoginItemScripts::kPaths);
  } catch (const IOError&) {
    return std::nullopt;
  }
  std::vector<LoginItem> items;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) items.push_back({line});
  }
  return items;
}

std::optional<std::filesystem::path> SystemEventsLoginItems::Resolve(const LoginItem& item) {
  if (item.id.empty()) return std::nullopt;
  return std::filesystem::path(item.id);
}

void SystemEventsLoginItems::Remove(const LoginItem& item) {
  RunOsascript(mOsascript, LoginItemScripts::kRemove, {item.id});
}

}  // namespace Platform::MacOS
