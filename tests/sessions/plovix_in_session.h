#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/process.h"
#include "sessions/real_session.h"

namespace Sessions {

// Plovix as the session's user runs it, from a copy of its own, and what a test reads of it: its
// options in the user's preferences file, its command line's answers and its log. Ended with the
// object.
// The user's options in the session's preferences file, as the settings window writes them, the
// file and its folder the session's user's.
::testing::AssertionResult WritePlovixOptions(const RealSession& session, const std::string& json);

class PlovixInSession {
 public:
  explicit PlovixInSession(const RealSession& session);

  // The user's options, as the settings window writes them.
  ::testing::AssertionResult Options(const std::string& json) const;
  // Plovix on the desktop's own display platform, with the variables added to its environment;
  // whether it answered its command line in time.
  ::testing::AssertionResult Start(const std::vector<std::string>& environment = {});
  // The running Plovix, to signal.
  ::Desktop::Process& Process() const { return *mProcess; }
  // Its command line's answer to the option, or why there was none.
  std::string Ask(const char* option) const;
  std::string Log() const;

 private:
  const RealSession& mSession;
  std::string mFile;
  std::unique_ptr<::Desktop::Process> mProcess;
};

}  // namespace Sessions
