// The installed layout: the binary installed into a prefix starts and finds its icons there.

#include <gtest/gtest.h>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "desktop/process.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;

TEST(InstallDesktopTest, TheInstalledBinaryStartsWithItsIconsFromItsPrefix) {
  Support::TemporaryFolder prefix;
  Desktop::Run({PLOVIX_CMAKE, "--install", PLOVIX_BINARY_DIR, "--prefix", prefix.Path().string()},
               {"PATH=/usr/local/bin:/usr/bin:/bin"});
  for (const char* file :
       {"bin/plovix", "share/plovix/staticon_light.png", "share/plovix/staticon_dark_active@2x.png",
        "share/applications/plovix.desktop", "share/icons/hicolor/scalable/apps/plovix.svg"}) {
    EXPECT_TRUE(fs::exists(prefix.Path() / file)) << file;
  }

  DesktopSession session;
  PlovixUnderTest plovix(session, prefix.Path() / "bin" / "plovix");
  // Qt shows the tray icon only once it has a picture: an embedded icon is one found.
  EXPECT_NO_THROW(plovix.Start());
  EXPECT_NO_THROW(plovix.OpenMenu());
  KeepScreenshotOnFailure(session);
}

}  // namespace
}  // namespace Desktop
