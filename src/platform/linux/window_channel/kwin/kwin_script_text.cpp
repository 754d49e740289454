/*
 * Builds the text of the KWin scripts: the shared windows script with the watch or one-off script
 * appended, then placeholders filled by plain substitution. WithShared fills the report service
 * and the two limits. KWinActScript also fills the action, the id list and the token, with nothing
 * escaped, so every value must already be in a checked form.
 */
#include "platform/linux/window_channel/kwin/kwin_script_text.h"

#include <string_view>

#include "platform/linux/window_channel/kwin/kwin_scripts.h"
#include "platform/linux/window_channel/window_channel.h"

namespace Platform::Linux {
namespace {

void Replace(std::string& text, std::string_view placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

std::string WithShared(std::string_view own, const std::string& service) {
  std::string text(kKWinWindowsScript);
  text += own;
  Replace(text, "SERVICE_NAME", service);
  Replace(text, "MAX_WINDOWS", std::to_string(WindowChannel::kMaxWindows));
  Replace(text, "MAX_TEXT", std::to_string(WindowChannel::kMaxText));
  return text;
}

}  // namespace

std::string KWinWatchScript(const std::string& service) {
  return WithShared(kKWinWatchScript, service);
}

std::string KWinActScript(const std::string& service, const std::string& action,
                          const std::vector<std::string>& ids, const std::string& token) {
  std::string list = "[";
  // For ids {A, B} the list becomes ["A", "B"]; a size above 1 means an entry is already there and
  // needs a comma.
  for (const std::string& id : ids) list += (list.size() > 1 ? ", \"" : "\"") + id + "\"";
  list += "]";
  std::string text = WithShared(kKWinActScript, service);
  Replace(text, "ACTION_NAME", action);
  Replace(text, "WINDOW_IDS", list);
  Replace(text, "ANSWER_TOKEN", token);
  return text;
}

}  // namespace Platform::Linux
