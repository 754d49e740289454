/*
 * Writes Plovix's preferences file into the session's config home and hands the folder and the
 * file to a fixed owner id before a test starts Plovix. PlovixInSession runs its own provided copy
 * of the executable as the session's user, with output going to plovix.log in the home folder.
 * Start then polls the command line's --status until it answers.
 */
#include "sessions/plovix_in_session.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "desktop/desktop_session.h"
#include "support/temporary_folder.h"

namespace Sessions {

namespace fs = std::filesystem;

::testing::AssertionResult WritePlovixOptions(const RealSession& session, const std::string& json) {
  const fs::path preferences = session.ConfigHome() / "Plovix" / "Plovix.pref";
  fs::create_directories(preferences.parent_path());
  Support::WriteFile(preferences, json);
  for (const fs::path& path : {preferences.parent_path(), preferences}) {
    if (::chown(path.c_str(), 65534, 65534) != 0) {
      return ::testing::AssertionFailure() << "the session's user cannot have " << path;
    }
  }
  return ::testing::AssertionSuccess();
}

PlovixInSession::PlovixInSession(const RealSession& session)
    : mSession(session), mFile(session.Provide(PLOVIX_EXECUTABLE).string()) {}

::testing::AssertionResult PlovixInSession::Options(const std::string& json) const {
  return WritePlovixOptions(mSession, json);
}

::testing::AssertionResult PlovixInSession::Start(const std::vector<std::string>& environment) {
  std::vector<std::string> command{"env"};
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(mFile);
  mProcess = mSession.StartAsUser(command, mSession.Home() / "plovix.log");
  // Start succeeds only when --status answers exactly "off\n" within 30 seconds. Until then Ask
  // returns the error's text, which never matches.
  if (::Desktop::WaitUntil([&] { return Ask("--status") == "off\n"; }, std::chrono::seconds(30))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << Ask("--status") << Log();
}

std::string PlovixInSession::Ask(const char* option) const {
  try {
    return mSession.RunAsUser({mFile, option});
  } catch (const std::exception& failure) {
    // A failed run becomes its message instead of an exception, so polling loops and failure
    // messages can use it as an answer.
    return failure.what();
  }
}

std::string PlovixInSession::Log() const {
  return Support::ReadFile(mSession.Home() / "plovix.log");
}

}  // namespace Sessions
