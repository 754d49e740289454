#include "platform/linux/xdg_autostart.h"

#include <algorithm>
#include <sstream>

#include "platform/io_error.h"
#include "platform/linux/desktop_entry_exec.h"

namespace Platform::Linux {
namespace {

namespace fs = std::filesystem;

// Far larger than any desktop entry; a larger file is not one of ours and is not read.
constexpr std::size_t kMaxEntrySize = 64 * 1024;

// The value of Exec in the [Desktop Entry] group, the only group the autostart rules read.
std::optional<std::string> ExecOf(const std::string& entry) {
  std::istringstream lines(entry);
  std::string line;
  bool inMainGroup = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup || line.rfind("Exec", 0) != 0) continue;
    std::size_t at = line.find_first_not_of(' ', 4);
    if (at == std::string::npos || line[at] != '=') continue;
    at = line.find_first_not_of(' ', at + 1);
    return at == std::string::npos ? std::string() : line.substr(at);
  }
  return std::nullopt;
}

std::string EntryValue(const std::string& text) {
  std::string value;
  for (char c : text) {
    if (c == '\n') {
      value += "\\n";
    } else if (c == '\\') {
      value += "\\\\";
    } else {
      value += c;
    }
  }
  return value;
}

}  // namespace

XdgAutostart::XdgAutostart(const DataFolder& configFolder, Files& files)
    : mConfigFolder(configFolder), mFiles(files) {}

fs::path XdgAutostart::Folder() const {
  return mConfigFolder.ApplicationData() / "autostart";
}

void XdgAutostart::InsertLast(const std::string& displayName, const fs::path& application) {
  const fs::path folder = Folder();
  mFiles.CreateFolder(folder);
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + EntryValue(displayName) +
                            "\nExec=" + ExecValueFor(application) +
                            "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  // A link at the entry's name may lead to any file of the user's: the link is replaced, never its
  // target.
  mFiles.Replace(folder / "plovix.desktop", entry, Files::Links::ReplaceLink);
}

std::optional<std::vector<LoginItem>> XdgAutostart::Snapshot() {
  std::vector<LoginItem> items;
  std::error_code error;
  const fs::path folder = Folder();
  if (!fs::exists(folder, error)) return items;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".desktop") items.push_back({it->path().string()});
  }
  if (error) return std::nullopt;
  std::sort(items.begin(), items.end(),
            [](const LoginItem& a, const LoginItem& b) { return a.id < b.id; });
  return items;
}

std::optional<fs::path> XdgAutostart::Resolve(const LoginItem& item) {
  try {
    const auto exec = ExecOf(mFiles.Read(item.id, kMaxEntrySize));
    return exec ? ProgramOfExecValue(*exec) : std::nullopt;
  } catch (const IOError&) {
    return std::nullopt;
  }
}

void XdgAutostart::Remove(const LoginItem& item) {
  std::error_code error;
  fs::remove(item.id, error);
}

}  // namespace Platform::Linux
