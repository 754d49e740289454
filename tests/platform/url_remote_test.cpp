// The macOS command line's forwarding, against a stand-in for /usr/bin/open that writes down its
// arguments.

#include "platform/macos/url_remote.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temporary_folder.h"

namespace Platform::MacOS {
namespace {

namespace fs = std::filesystem;

class UrlRemoteTest : public ::testing::Test {
 protected:
  // A stand-in for open that appends its arguments, one line per run, and exits with the code.
  fs::path Open(int exitCode) {
    const fs::path open = folder.Path() / ("open-" + std::to_string(exitCode));
    Support::WriteFile(open, "#!/bin/sh\necho \"$*\" >> '" + (folder.Path() / "runs").string() +
                                 "'\nexit " + std::to_string(exitCode) + "\n");
    fs::permissions(open, fs::perms::owner_all);
    return open;
  }
  std::string Runs() const {
    return fs::exists(folder.Path() / "runs") ? Support::ReadFile(folder.Path() / "runs") : "";
  }

  Support::TemporaryFolder folder;
};

TEST_F(UrlRemoteTest, HandsEachRequestToOpenInTheBackground) {
  UrlRemote remote(Open(0));
  EXPECT_EQ(remote.Ask(ModeRequest::Activate), PlovixRemote::Answer::Done);
  EXPECT_EQ(remote.Ask(ModeRequest::Deactivate), PlovixRemote::Answer::Done);
  EXPECT_EQ(remote.Ask(ModeRequest::Toggle), PlovixRemote::Answer::Done);
  EXPECT_EQ(Runs(), "-g plovix://activate\n-g plovix://deactivate\n-g plovix://toggle\n");
  // The mode cannot be read back through open.
  EXPECT_FALSE(remote.CanTellMode());
}

TEST_F(UrlRemoteTest, AFailingOrMissingOpenIsAFailure) {
  UrlRemote failing(Open(1));
  EXPECT_EQ(failing.Ask(ModeRequest::Toggle), PlovixRemote::Answer::Failed);
  EXPECT_EQ(Runs(), "-g plovix://toggle\n");
  UrlRemote missing(folder.Path() / "no-open");
  EXPECT_EQ(missing.Ask(ModeRequest::Toggle), PlovixRemote::Answer::Failed);
}

}  // namespace
}  // namespace Platform::MacOS
