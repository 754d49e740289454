// Saves the preferences in FOLDER/Plovix/Plovix.pref over and over, alternating two contents,
// until it is killed. Usage: plovix_save_loop FOLDER

#include <fstream>
#include <iostream>
#include <string>

#include "platform/data_folder.h"
#include "platform/posix/posix_files.h"
#include "preferences/prefs.h"

namespace {

class GivenFolder : public Platform::DataFolder {
 public:
  explicit GivenFolder(std::filesystem::path folder) : mFolder(std::move(folder)) {}
  std::filesystem::path ApplicationData() const override { return mFolder; }

 private:
  std::filesystem::path mFolder;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: plovix_save_loop FOLDER\n";
    return 2;
  }
  GivenFolder folder(argv[1]);
  Platform::Posix::PosixFiles files;
  PreferencesModule::Prefs store("Plovix", folder, files);
  store.Load();
  // Tells the test that the saves begin now: however slowly the process started.
  std::ofstream(std::filesystem::path(argv[1]) / "saving");
  // Large enough that a kill often lands in the middle of writing.
  const std::string a(50000, 'a');
  const std::string b(40000, 'b');
  for (bool first = true;; first = !first) {
    store["Text"] = first ? a : b;
    store["DisableNotifications"] = first;
    store.Save();
  }
}
