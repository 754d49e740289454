// The Debian package on this machine: installed with apt-get, the installed /usr/bin/plovix shows
// its icon in the private desktop, "Launch Plovix at Login" writes an entry that runs it, and
// apt-get remove leaves none of its files. The package never stays installed after the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "desktop/desktop_entry_program.h"
#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "desktop/process.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kAptEnvironment{"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                               "DEBIAN_FRONTEND=noninteractive"};

bool Installed() {
  try {
    return Run({"dpkg-query", "-W", "-f=${Status}", "plovix"}, kAptEnvironment) ==
           "install ok installed";
  } catch (const std::exception&) {
    return false;
  }
}

// Removes the package at the end however the test ends.
struct Removal {
  ~Removal() {
    try {
      if (Installed()) Run({"apt-get", "remove", "-y", "-q", "plovix"}, kAptEnvironment);
    } catch (const std::exception&) {
    }
  }
};

TEST(PackageInstallTest, InstallsRunsLaunchesAtLoginAndRemovesCleanly) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing a package needs root";
  if (Installed()) GTEST_SKIP() << "a plovix package is installed here already; left alone";
  Removal removal;
  Desktop::Run({"apt-get", "install", "-y", "-q", "--no-install-recommends", PLOVIX_PACKAGE},
               kAptEnvironment);
  ASSERT_TRUE(Installed());
  std::vector<fs::path> files;
  std::istringstream listed(Desktop::Run({"dpkg-query", "-L", "plovix"}, kAptEnvironment));
  for (std::string line; std::getline(listed, line);) {
    if (fs::is_regular_file(line)) files.emplace_back(line);
  }
  for (const char* file :
       {"/usr/bin/plovix", "/usr/share/applications/plovix.desktop",
        "/usr/share/metainfo/app.plovix.Plovix.metainfo.xml", "/usr/share/man/man1/plovix.1.gz",
        "/usr/share/gnome-shell/extensions/windows@plovix.app/metadata.json",
        "/usr/share/gnome-shell/extensions/windows@plovix.app/extension.js",
        "/usr/share/gnome-shell/extensions/windows@plovix.app/windows_service.js"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), fs::path(file)), files.end()) << file;
  }
  // The desktop services module, in the architecture's folder of private libraries.
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const fs::path& file) {
                            return file.filename() == "plovix-desktop.so" &&
                                   file.parent_path().filename() == "plovix" &&
                                   file.string().rfind("/usr/lib/", 0) == 0;
                          }),
            1);

  {
    DesktopSession session;
    PlovixUnderTest plovix(session, "/usr/bin/plovix");
    plovix.Start();
    plovix.OpenMenu();
    plovix.ChooseEnabledEntry(2);
    ASSERT_TRUE(WaitUntil([&] { return plovix.SettingsWindow().has_value(); }));
    // "Launch Plovix at Login" sits at 20, 200 in the window.
    session.ClickIn(*plovix.SettingsWindow(), 30, 210);
    const fs::path entry = session.ConfigHome() / "autostart" / "plovix.desktop";
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(entry); }));
    EXPECT_EQ(ProgramGLibRuns(entry), "/usr/bin/plovix");
    plovix.Process_().Signal(SIGTERM);
    EXPECT_TRUE(plovix.Process_().WaitFor(std::chrono::seconds(10)).has_value());
    KeepScreenshotOnFailure(session);
  }

  Desktop::Run({"apt-get", "remove", "-y", "-q", "plovix"}, kAptEnvironment);
  EXPECT_FALSE(Installed());
  for (const auto& file : files) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_FALSE(fs::exists("/usr/share/doc/plovix"));
}

}  // namespace
}  // namespace Desktop
