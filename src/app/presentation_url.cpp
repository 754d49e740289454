#include "app/presentation_url.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::string_view kScheme = "plovix://";
constexpr std::size_t kLoggedLength = 200;

bool SameLetters(std::string_view text, std::string_view lowercase) {
  return std::equal(
      text.begin(), text.end(), lowercase.begin(), lowercase.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::optional<Platform::ModeRequest> PresentationUrlRequest(std::string_view url) {
  if (url.size() < kScheme.size() || !SameLetters(url.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view name = url.substr(kScheme.size());
  if (name.ends_with('/')) name.remove_suffix(1);
  return Platform::ModeRequestNamed(name);
}

std::string LoggableUrl(std::string_view url) {
  std::string text;
  for (const char c : url.substr(0, kLoggedLength)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  if (url.size() > kLoggedLength) text += "...";
  return text;
}
