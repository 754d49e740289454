#pragma once

#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/login_items.h"

namespace Platform::Linux {

// The login items of the freedesktop autostart rules: one desktop entry per application in the
// autostart folder of the user's configuration folder. Plovix's own entry is plovix.desktop.
class XdgAutostart : public LoginItems {
 public:
  XdgAutostart(const DataFolder& configFolder, Files& files);

  void InsertLast(const std::string& displayName,
                  const std::filesystem::path& application) override;
  std::optional<std::vector<LoginItem>> Snapshot() override;
  std::optional<std::filesystem::path> Resolve(const LoginItem& item) override;
  void Remove(const LoginItem& item) override;

 private:
  std::filesystem::path Folder() const;

  const DataFolder& mConfigFolder;
  Files& mFiles;
};

}  // namespace Platform::Linux
