// The start of Plovix that the command line makes: a process of its own that keeps nothing of the
// caller's open.

#include "platform/linux/remote/detached_start.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/temporary_folder.h"

namespace Platform::Linux {
namespace {

TEST(DetachedStartTest, TheStartedProcessHoldsNoneOfTheCallersDescriptors) {
  const Support::TemporaryFolder folder;
  const auto program = folder.Path() / "long-running";
  std::ofstream(program) << "#!/bin/sh\nexec sleep 30\n";
  ::chmod(program.c_str(), 0700);
  // A pipe whose reader sees its end only once every writer has closed it, as a script's
  // "plovix --activate | cat" would.
  int pipe[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t pid = StartDetached(program.string());
  ASSERT_GT(pid, 0);
  ::close(pipe[1]);
  pollfd reader{pipe[0], POLLIN, 0};
  const int ready = ::poll(&reader, 1, 10000);
  EXPECT_EQ(ready, 1);
  EXPECT_NE(reader.revents & POLLHUP, 0);
  ::close(pipe[0]);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace Platform::Linux
