/*
 * Turns the JSON text that KWin scripts send back into bounded window records or id lists, and
 * checks the strings that later go into script text. ArrayOf parses without exceptions and refuses
 * anything but an array. ReadKWinWindows then keeps objects whose "id" has KWin's braced-UUID
 * form, reading each other field leniently through TextOf, FlagOf and PidOf. ReadKWinIds keeps
 * only string entries that were asked about.
 */
#include "platform/linux/window_channel/kwin/kwin_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <set>

namespace Platform::Linux {
namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// At most kMaxText bytes, never cutting a UTF-8 sequence in two.
std::string Cut(std::string text) {
  if (text.size() <= WindowChannel::kMaxText) return text;
  // Steps back over UTF-8 continuation bytes (10xxxxxx), so a character is dropped whole. For
  // example, with a 3-byte character starting at byte 1023, text[1024] is a continuation byte, so
  // end moves back to 1023, the lead byte, and the text keeps 1023 bytes.
  std::size_t end = WindowChannel::kMaxText;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string TextOf(const nlohmann::json& window, const char* key) {
  const auto value = window.find(key);
  // A missing or non-string field reads as "" rather than dropping the window.
  return value != window.end() && value->is_string() ? Cut(value->get<std::string>()) : "";
}

bool FlagOf(const nlohmann::json& window, const char* key) {
  const auto value = window.find(key);
  // Only a JSON true counts; 1 or "true" read as false.
  return value != window.end() && value->is_boolean() && value->get<bool>();
}

std::uint32_t PidOf(const nlohmann::json& window) {
  const auto value = window.find("pid");
  // Negative numbers and floats are refused, and a value above UINT32_MAX also gives 0, the same
  // as unknown.
  if (value == window.end() || !value->is_number_unsigned()) return 0;
  const auto pid = value->get<std::uint64_t>();
  return pid <= UINT32_MAX ? static_cast<std::uint32_t>(pid) : 0;
}

std::optional<nlohmann::json> ArrayOf(std::string_view json) {
  // Malformed text gives a discarded value instead of an exception, and that value is not an
  // array.
  nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_array()) return std::nullopt;
  return parsed;
}

}  // namespace

bool IsKWinWindowId(std::string_view id) {
  // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}
  constexpr std::string_view kForm = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  if (id.size() != kForm.size()) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Positions marked 'x' take a hex digit of either case; the braces and hyphens must match
    // exactly.
    if (kForm[i] == 'x' ? !IsHex(id[i]) : id[i] != kForm[i]) return false;
  }
  return true;
}

bool IsUniqueBusName(std::string_view name) {
  if (name.size() < 4 || name.size() > 64 || name[0] != ':') return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  // For ":1.234" the dot is at 2, so "1" and "234" are checked. ":.5" has an empty first part and
  // is refused, and a second dot fails the digits check of the tail.
  return IsDigits(name.substr(1, dot - 1)) && IsDigits(name.substr(dot + 1));
}

std::optional<std::vector<ChannelWindow>> ReadKWinWindows(std::string_view json) {
  const std::optional<nlohmann::json> array = ArrayOf(json);
  if (!array) return std::nullopt;
  std::vector<ChannelWindow> windows;
  for (const nlohmann::json& item : *array) {
    // The cap counts windows kept, not items read, so skipped items do not use it up.
    if (windows.size() >= WindowChannel::kMaxWindows) break;
    if (!item.is_object()) continue;
    ChannelWindow window;
    window.id = TextOf(item, "id");
    if (!IsKWinWindowId(window.id)) continue;
    window.facts.instance = TextOf(item, "app");
    window.facts.className = TextOf(item, "cls");
    window.facts.title = TextOf(item, "title");
    window.facts.role = TextOf(item, "role");
    window.facts.fullScreen = FlagOf(item, "fs");
    window.minimised = FlagOf(item, "min");
    window.pid = PidOf(item);
    windows.push_back(std::move(window));
  }
  return windows;
}

std::optional<std::vector<std::string>> ReadKWinIds(std::string_view json,
                                                    const std::vector<std::string>& asked) {
  const std::optional<nlohmann::json> array = ArrayOf(json);
  if (!array) return std::nullopt;
  // Erasing each match keeps a duplicate in the report from being returned twice. Ids come back in
  // the report's order, and an empty array gives an empty list, not none.
  std::set<std::string> left(asked.begin(), asked.end());
  std::vector<std::string> ids;
  for (const nlohmann::json& item : *array) {
    if (!item.is_string()) continue;
    const auto id = left.find(item.get_ref<const std::string&>());
    if (id == left.end()) continue;
    ids.push_back(*id);
    left.erase(id);
  }
  return ids;
}

}  // namespace Platform::Linux
