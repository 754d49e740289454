#pragma once

#include <string>
#include <vector>

namespace Platform::Linux {

// The text of Plovix's KWin scripts, with what Plovix fills in. Every value is checked by the
// caller before (a unique bus name, window ids of KWin's form, a token of letters and digits): none
// is quoted here.

// The long-lived watch, reporting to the connection of this unique name.
std::string KWinWatchScript(const std::string& service);
// A request run once: "minimise", "unminimise" or "list", for these ids, answered with the token.
std::string KWinActScript(const std::string& service, const std::string& action,
                          const std::vector<std::string>& ids, const std::string& token);

}  // namespace Platform::Linux
