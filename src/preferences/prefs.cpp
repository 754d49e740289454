#include "preferences/prefs.h"

#include <algorithm>
#include <optional>

#include "platform/io_error.h"
#include "preferences/expanded_json_writer.h"
#include "preferences/preference_not_found_exception.h"

namespace PreferencesModule {
namespace {

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Far deeper than any preferences file is. A deeper text is not loaded: written back in the file's
// layout its indentation alone would grow with the square of its depth.
constexpr int kMaxDepth = 64;

bool NestedTooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

// The text's JSON object; nothing for any other text.
std::optional<PreferenceValue> ParseObject(const std::string& text) {
  // A NUL byte is no part of a JSON text: the file is broken, not a shorter valid one.
  if (NestedTooDeep(text) || text.find('\0') != std::string::npos) return std::nullopt;
  PreferenceValue parsed = PreferenceValue::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

}  // namespace

Prefs::Prefs(std::string appName, const Platform::DataFolder& dataFolder, Platform::Files& files)
    : mAppName(std::move(appName)), mDataFolder(dataFolder), mFiles(files) {}

const PreferenceValue& Prefs::Get(const std::string& key) const {
  const auto member = mPreferences.find(key);
  if (member == mPreferences.end()) throw PreferenceNotFoundException(key);
  return *member;
}

bool Prefs::Load() {
  const std::filesystem::path folder = mDataFolder.ApplicationData() / mAppName;
  if (!mFiles.Exists(folder)) mFiles.CreateFolder(folder);
  mPreferencesFile = folder / (mAppName + ".pref");
  mFiles.RemoveLeftovers(mPreferencesFile, Platform::Files::Links::FollowToFile);
  mUnloadedText.reset();
  mMoveAside = false;
  mSyncedText.reset();
  mChangedKeys.clear();
  if (!mFiles.Exists(mPreferencesFile)) return false;

  std::string text;
  try {
    text = mFiles.Read(mPreferencesFile, kMaxFileSize);
  } catch (const Platform::NotAFileError&) {
    throw;
  } catch (const Platform::IOError&) {
    mMoveAside = true;
    throw;
  }
  mSyncedText = text;
  if (IsBlank(text)) return true;
  std::optional<PreferenceValue> parsed = ParseObject(text);
  if (!parsed) {
    mUnloadedText = std::move(text);
    return false;
  }
  mPreferences = std::move(*parsed);
  return true;
}

bool Prefs::Save() {
  if (mPreferencesFile.empty()) return false;
  mTookHandEdits = false;
  try {
    if (mMoveAside) {
      mFiles.MoveAside(mPreferencesFile, Platform::Files::Links::FollowToFile);
      mMoveAside = false;
    } else {
      if (mUnloadedText) {
        mFiles.KeepAside(mPreferencesFile, *mUnloadedText);
        mUnloadedText.reset();
      }
      TakeHandEdits();
    }
    std::string text = RenderExpanded(mPreferences);
    mFiles.Replace(mPreferencesFile, text, Platform::Files::Links::FollowToFile);
    mSyncedText = std::move(text);
    mChangedKeys.clear();
  } catch (const Platform::IOError&) {
    return false;
  }
  return true;
}

// The user may edit the file while Plovix runs: what they wrote must not be lost to the save.
void Prefs::TakeHandEdits() {
  if (!mFiles.Exists(mPreferencesFile)) return;
  std::string text;
  try {
    text = mFiles.Read(mPreferencesFile, kMaxFileSize);
  } catch (const Platform::NotAFileError&) {
    throw;
  } catch (const Platform::IOError&) {
    mFiles.MoveAside(mPreferencesFile, Platform::Files::Links::FollowToFile);
    return;
  }
  if (text == mSyncedText) return;

  std::optional<PreferenceValue> edited =
      IsBlank(text) ? PreferenceValue::object() : ParseObject(text);
  if (edited) {
    for (const auto& member : mPreferences.items()) {
      if (mChangedKeys.count(member.key()) != 0) (*edited)[member.key()] = member.value();
    }
    mPreferences = std::move(*edited);
    mTookHandEdits = true;
  } else {
    mFiles.KeepAside(mPreferencesFile, text);
  }
  // Read now: a failed write must not take or keep the same edit twice.
  mSyncedText = std::move(text);
}

void Prefs::Set(const std::string& key, PreferenceValue value) {
  mPreferences[key] = std::move(value);
  mChangedKeys.insert(key);
}

void Prefs::SetDefault(const std::string& key, PreferenceValue value) {
  mPreferences[key] = std::move(value);
}

}  // namespace PreferencesModule
