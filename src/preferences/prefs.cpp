#include "preferences/prefs.h"

#include <algorithm>

#include "platform/io_error.h"
#include "preferences/expanded_json_writer.h"
#include "preferences/preference_not_found_exception.h"

namespace PreferencesModule {
namespace {

bool IsJsonWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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
  if (std::all_of(text.begin(), text.end(), IsJsonWhiteSpace)) return true;
  // A NUL byte is no part of a JSON text: the file is broken, not a shorter valid one.
  const bool broken = NestedTooDeep(text) || text.find('\0') != std::string::npos;
  PreferenceValue parsed = broken
                               ? PreferenceValue(PreferenceValue::value_t::discarded)
                               : PreferenceValue::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    mUnloadedText = std::move(text);
    return false;
  }
  mPreferences = std::move(parsed);
  return true;
}

bool Prefs::Save() {
  if (mPreferencesFile.empty()) return false;
  const std::string text = RenderExpanded(mPreferences);
  try {
    if (mMoveAside) {
      mFiles.MoveAside(mPreferencesFile, Platform::Files::Links::FollowToFile);
      mMoveAside = false;
    } else if (mUnloadedText) {
      mFiles.KeepAside(mPreferencesFile, *mUnloadedText);
      mUnloadedText.reset();
    }
    mFiles.Replace(mPreferencesFile, text, Platform::Files::Links::FollowToFile);
  } catch (const Platform::IOError&) {
    return false;
  }
  return true;
}

void Prefs::Set(const std::string& key, PreferenceValue value) {
  mPreferences[key] = std::move(value);
}

}  // namespace PreferencesModule
