// libFuzzer target: a preferences file's text, loaded, read through the application's readers,
// saved and loaded again. The saved text must load and hold exactly what was saved. The same text
// then replaces the saved file by hand before the next save: it is taken or kept aside, and the
// option Plovix changed meanwhile is saved either way.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fakes/fake_data_folder.h"
#include "fakes/fake_files.h"
#include "platform/files.h"
#include "preferences/option.h"
#include "preferences/option_reader.h"
#include "preferences/prefs.h"

namespace {

constexpr const char* kFile = "/fuzz/Plovix/Plovix.pref";
constexpr const char* kBad = "/fuzz/Plovix/Plovix.pref.bad";

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fakes::FakeDataFolder folder("/fuzz");
  Fakes::FakeFiles files;
  files.files[kFile] = std::string(reinterpret_cast<const char*>(data), size);

  PreferencesModule::Prefs store("Plovix", folder, files);
  bool loaded = false;
  try {
    loaded = store.Load();
  } catch (const Platform::FileTooLargeError&) {
    // Set aside unread at the save, like a text that does not load.
  }
  for (const auto& option : PreferencesModule::Options::InNewFile) {
    PreferencesModule::ReadOption(store, option);
    PreferencesModule::ReadOptionState(store, option);
  }
  store["HideDesktopIcons"] = true;
  Check(store.Save());
  const std::string saved = files.files[kFile];
  const std::string input(reinterpret_cast<const char*>(data), size);

  PreferencesModule::Prefs again("Plovix", folder, files);
  Check(again.Load());
  Check(again.Get("HideDesktopIcons") == true);
  // A text that did not load was kept aside, unchanged.
  if (!loaded) Check(files.files[kBad] == input);
  // Writing what was loaded gives the same text again.
  Check(again.Save());
  Check(files.files[kFile] == saved);

  files.files.erase(kBad);
  files.files[kFile] = input;
  again["HideActiveApps"] = false;
  Check(again.Save());
  if (again.TookHandEdits() || input == saved) {
    Check(files.files.count(kBad) == 0);
  } else {
    Check(files.files[kBad] == input);
  }
  PreferencesModule::Prefs last("Plovix", folder, files);
  Check(last.Load());
  Check(last.Get("HideActiveApps") == false);
  return 0;
}
