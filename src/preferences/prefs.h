#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/data_folder.h"
#include "platform/files.h"
#include "preferences/preference_value.h"

namespace PreferencesModule {

// The application's options as named values of one JSON object, read from and written to one
// file in the user's application data folder. It never saves by itself.
class Prefs {
 public:
  // Member-style assignment through Set.
  class Member {
   public:
    Member(Prefs& store, std::string key) : mStore(store), mKey(std::move(key)) {}
    Member& operator=(PreferenceValue value) {
      mStore.Set(mKey, std::move(value));
      return *this;
    }

   private:
    Prefs& mStore;
    std::string mKey;
  };

  Prefs(std::string appName, const Platform::DataFolder& dataFolder, Platform::Files& files);

  // The value stored under the key, letter case included; throws PreferenceNotFoundException.
  const PreferenceValue& Get(const std::string& key) const;

  // The largest preferences file that is read. A larger one is set aside unread, like a broken
  // one: four options and a user's own members take a few hundred bytes.
  static constexpr std::size_t kMaxFileSize = 256 * 1024;

  // Reads the file into the store. False when there is no file or its text is not a JSON object;
  // the store is then unchanged. A file that cannot be read throws Platform::IOError; when it is
  // a regular file, it is set aside at the next save. Anything else at the path (a folder, a FIFO,
  // a device, a link to nothing) throws Platform::NotAFileError and is never replaced.
  bool Load();

  Member operator[](std::string key) { return Member(*this, std::move(key)); }

  // Writes the whole store to the file, replacing it as one step. False when no Load has located
  // the file yet or the file could not be written; the file is then as it was, or set aside.
  // A file changed by hand since Plovix last read or wrote it is looked at first: a JSON object
  // becomes the store, with only the keys Set since then put over it; any other text is kept
  // aside before it is replaced.
  bool Save();

  // Whether the last Save took members the user had changed in the file into the store.
  bool TookHandEdits() const { return mTookHandEdits; }

  // A choice of the application's: it wins over a hand edit of the same key at the next save.
  void Set(const std::string& key, PreferenceValue value);

  // A value that stands in for a missing one: a hand edit of the same key wins over it.
  void SetDefault(const std::string& key, PreferenceValue value);

 private:
  PreferenceValue mPreferences = PreferenceValue::object();
  std::filesystem::path mPreferencesFile;
  std::string mAppName;
  const Platform::DataFolder& mDataFolder;
  Platform::Files& mFiles;
  // The text of a file that did not parse: kept beside it before the next save replaces it, so
  // that a hand edit with a typo is never lost.
  std::optional<std::string> mUnloadedText;
  // A file that could not be read (too large, no read permission): moved aside, unread, before
  // the next save replaces it.
  bool mMoveAside = false;
  // The file's text as Plovix last read or wrote it; nothing when there was no file. A different
  // text at the next save is a hand edit.
  std::optional<std::string> mSyncedText;
  // The keys Set since the file was last written or loaded.
  std::set<std::string> mChangedKeys;
  bool mTookHandEdits = false;

  void TakeHandEdits();
};

}  // namespace PreferencesModule
