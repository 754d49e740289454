// The installed layout, and a binary copied alone: the status icons are inside the executable; the
// desktop services module is found where the installation put it.

#include <gtest/gtest.h>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "desktop/process.h"
#include "linux/x11_test_windows.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;

TEST(InstallDesktopTest, TheInstalledBinaryStartsWithItsIcon) {
  Support::TemporaryFolder prefix;
  Desktop::Run({PLOVIX_CMAKE, "--install", PLOVIX_BINARY_DIR, "--prefix", prefix.Path().string()},
               {"PATH=/usr/local/bin:/usr/bin:/bin"});
  for (const char* file : {"bin/plovix", "share/applications/plovix.desktop",
                           "share/icons/hicolor/scalable/apps/plovix.svg"}) {
    EXPECT_TRUE(fs::exists(prefix.Path() / file)) << file;
  }
  // The bus starts the installed binary, wherever the prefix is.
  EXPECT_EQ(Support::ReadFile(prefix.Path() / "share/dbus-1/services/app.plovix.Plovix.service"),
            "[D-BUS Service]\nName=app.plovix.Plovix\nExec=" +
                (prefix.Path() / "bin/plovix").string() + "\n");

  DesktopSession session;
  PlovixUnderTest plovix(session, prefix.Path() / "bin" / "plovix");
  // Qt shows the tray icon only once it has a picture: an embedded icon is one found.
  EXPECT_NO_THROW(plovix.Start());
  EXPECT_NO_THROW(plovix.OpenMenu());
  KeepScreenshotOnFailure(session);
}

TEST(InstallDesktopTest, TheInstalledBinaryMinimisesOtherWindowsThroughItsInstalledModule) {
  Support::TemporaryFolder prefix;
  Desktop::Run({PLOVIX_CMAKE, "--install", PLOVIX_BINARY_DIR, "--prefix", prefix.Path().string()},
               {"PATH=/usr/local/bin:/usr/bin:/bin"});
  std::vector<fs::path> modules;
  for (const auto& entry : fs::recursive_directory_iterator(prefix.Path() / "lib")) {
    if (entry.path().filename() == "plovix-desktop.so") modules.push_back(entry.path());
  }
  ASSERT_EQ(modules.size(), 1U);

  DesktopSession session;
  Support::X11TestWindows windows(session.Display());
  const xcb_window_t editor = windows.Create("editor");
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(editor) && windows.State(editor) == 1; }));
  PlovixUnderTest plovix(session, prefix.Path() / "bin" / "plovix");
  plovix.Start();
  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(1);
  EXPECT_TRUE(WaitUntil([&] { return windows.State(editor) == 3; }));
  KeepScreenshotOnFailure(session);
}

TEST(InstallDesktopTest, ABinaryCopiedAloneShowsItsIcon) {
  Support::TemporaryFolder folder;
  const fs::path copy = folder.Path() / "plovix";
  fs::copy_file(PLOVIX_EXECUTABLE, copy);
  ASSERT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

  DesktopSession session;
  PlovixUnderTest plovix(session, copy);
  EXPECT_NO_THROW(plovix.Start());
  // A picture, not the empty square of an icon without one; the tray may paint it a moment later.
  const fs::path shot = folder.Path() / "icon.png";
  EXPECT_TRUE(WaitUntil([&] {
    session.ScreenshotOf(plovix.TrayIcon(), shot);
    return std::stoi(session.Tool({"convert", shot.string(), "-format", "%k", "info:"})) > 2;
  }));
  KeepScreenshotOnFailure(session);
}

}  // namespace
}  // namespace Desktop
