#include "platform/linux/presentation/restore_journal.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace Platform::Linux {
namespace {

using Json = nlohmann::json;

// Follows the nesting while the text is read and stops at the first level too deep, so that no
// deep value is ever built: copying or comparing one recurses once per level.
class DepthCheck : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return ++mDepth <= RestoreJournal::kMaxDepth; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --mDepth >= 0; }
  bool start_array(std::size_t) override { return ++mDepth <= RestoreJournal::kMaxDepth; }
  bool end_array() override { return --mDepth >= 0; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  int mDepth = 0;
};

// The text's value, or a discarded one for anything that is not JSON or is nested too deep.
Json Parse(const std::string& text) {
  DepthCheck check;
  if (!Json::sax_parse(text, &check)) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

// A text from outside (a path, an error that names one), fit for one line of the log: a control
// character could start a line of its own that looks like one of Plovix's.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const unsigned char c : text) {
    if (c < ' ' || c == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      line += escaped;
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  return line;
}

// An id read from the file, fit for one line of the log whatever it holds.
std::string Shown(const std::string& id) {
  constexpr std::size_t kShown = 64;
  return Json(id.substr(0, kShown))
             .dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace) +
         (id.size() > kShown ? "…" : "");
}

}  // namespace

RestoreJournal::RestoreJournal(Files& files, std::filesystem::path file, DebugLog& log)
    : mFiles(files), mFile(std::move(file)), mLog(log) {}

void RestoreJournal::Load() {
  mEntries = Json::object();
  mWriteFailureSaid = false;
  try {
    mFiles.RemoveLeftovers(mFile, Files::Links::ReplaceLink);
    mOnDisk = mFiles.Exists(mFile);
    if (!mOnDisk) return;
    Json text = Parse(mFiles.Read(mFile, kMaxFileSize));
    if (text.is_object() && text.size() == 1 && text.contains("entries") &&
        text["entries"].is_object()) {
      mEntries = std::move(text["entries"]);
      return;
    }
    mLog.Write("The restore journal " + OneLine(mFile.string()) +
               " is damaged; it is kept as journal.bad.");
  } catch (const IOError& error) {
    mLog.Write("Could not read the restore journal: " + OneLine(error.what()));
  }
  SetAside();
}

void RestoreJournal::SetAside() {
  // What is at the path itself: a link to a file of the user's is set aside, the file stays.
  try {
    mFiles.MoveAside(mFile, Files::Links::ReplaceLink);
    mOnDisk = false;
  } catch (const IOError& error) {
    mLog.Write("Could not set the restore journal aside: " + OneLine(error.what()));
  }
}

void RestoreJournal::Keep(
    const std::function<bool(const std::string& id, const Json& entry)>& accepted) {
  std::vector<std::string> dropped;
  for (auto entry = mEntries.begin(); entry != mEntries.end();) {
    bool keep = false;
    try {
      keep = accepted(entry.key(), entry.value());
    } catch (const std::exception&) {
      keep = false;
    }
    if (keep) {
      ++entry;
    } else {
      dropped.push_back(entry.key());
      entry = mEntries.erase(entry);
    }
  }
  if (dropped.empty()) return;
  // One line however many there are; a few ids tell what they were.
  std::string shown;
  constexpr std::size_t kNamed = 3;
  for (std::size_t i = 0; i < dropped.size() && i < kNamed; ++i) {
    shown += (i == 0 ? "" : ", ") + Shown(dropped[i]);
  }
  if (dropped.size() > kNamed) shown += ", …";
  mLog.Write("Dropped " + std::to_string(dropped.size()) +
             " entries of the restore journal that Plovix does not write: " + shown + ".");
  Write(Text());
}

const Json* RestoreJournal::Find(const std::string& id) const {
  const auto entry = mEntries.find(id);
  return entry == mEntries.end() ? nullptr : &*entry;
}

bool RestoreJournal::Put(const std::string& id, Json entry) {
  std::optional<Json> earlier;
  if (const auto at = mEntries.find(id); at != mEntries.end()) earlier = std::move(*at);
  mEntries[id] = std::move(entry);
  const std::string text = Text();
  if (text.empty() || text.size() > kMaxFileSize) {
    if (earlier) {
      mEntries[id] = std::move(*earlier);
    } else {
      mEntries.erase(id);
    }
    mLog.Write("Left " + Shown(id) + " as it is: the restore journal cannot keep what it was.");
    return false;
  }
  Write(text);
  return true;
}

void RestoreJournal::Remove(const std::string& id) {
  if (mEntries.erase(id) != 0) Write(Text());
}

std::string RestoreJournal::Text() const {
  try {
    return "{\"entries\":" + mEntries.dump() + "}\n";
  } catch (const Json::exception&) {
    return {};  // a text that is not UTF-8 is never written: it could not be read back
  }
}

void RestoreJournal::Write(const std::string& text) {
  if (mEntries.empty()) {
    // Every change is undone: a journal left behind would undo the user's later choices.
    try {
      if (mOnDisk) mFiles.Remove(mFile);
      mOnDisk = false;
    } catch (const IOError& error) {
      mLog.Write("Could not remove the restore journal: " + OneLine(error.what()) +
                 ". The next start may put back settings of this presentation.");
    }
    mWriteFailureSaid = false;
    return;
  }
  try {
    mFiles.CreateFolder(mFile.parent_path());
    // The journal is Plovix's own file: a link at its path is replaced, and never written through
    // into the file it leads to.
    mFiles.Replace(mFile, text, Files::Links::ReplaceLink);
    mOnDisk = true;
  } catch (const IOError& error) {
    // Once while presentation mode is on: each change of a switch writes again.
    if (!mWriteFailureSaid) {
      mLog.Write("Could not write the restore journal: " + OneLine(error.what()) +
                 ". A crash or a kill now would leave the desktop as presentation mode set it.");
    }
    mWriteFailureSaid = true;
  }
}

}  // namespace Platform::Linux
