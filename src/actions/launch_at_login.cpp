#include "actions/launch_at_login.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace PModule {
namespace {

namespace fs = std::filesystem;

// The application bundle (Name.app, three folders above the executable) where there are bundles,
// else the executable itself.
std::optional<fs::path> ApplicationFile(const Platform::Application& application) {
  std::optional<fs::path> file = application.ExecutableFile();
  if (!file) return std::nullopt;
  if (application.IsBundled()) {
    for (int level = 0; level < 3; ++level) {
      if (!file->has_relative_path()) return std::nullopt;
      *file = file->parent_path();
    }
  }
  if (file->filename().empty()) return std::nullopt;
  return file;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

void LaunchAtLogin(bool enable, const Platform::Application& application,
                   Platform::LoginItems& loginItems, Platform::DebugLog& log) {
  const std::optional<fs::path> bundle = ApplicationFile(application);
  if (!bundle) return;

  if (enable) {
    // No test for an entry that is there already: the list itself decides about duplicates.
    loginItems.InsertLast("Launch Plovix", *bundle);
    log.Write("Added to launch list");
    return;
  }

  const auto entries = loginItems.Snapshot();
  if (!entries) return;
  const std::string bundleName = bundle->filename().string();
  for (const auto& entry : *entries) {
    // An entry whose target cannot be found out may belong to anything: it is left alone.
    const std::optional<fs::path> target = loginItems.Resolve(entry);
    if (!target || !SameNameIgnoringCase(target->filename().string(), bundleName)) continue;
    loginItems.Remove(entry);
    log.Write("Removed from launch list");
  }
}

}  // namespace PModule
