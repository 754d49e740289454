// The icon follows the desktop's colour scheme as the XDG desktop portal states it.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "linux/fake_dbus_service.h"

namespace Desktop {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPortal = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
  </interface>
</node>)";

// The brightness (0 to 255) of the icon's screen, left of the play mark: the light icon fills it
// light, the dark icon dark.
int ScreenBrightness(const DesktopSession& session, const XWindow& icon) {
  const fs::path shot = session.Home() / "icon.png";
  session.ScreenshotOf(icon, shot);
  return std::stoi(session.Tool(
      {"convert", shot.string(), "-format", "%[fx:int(255*p{5,9}.intensity)]", "info:"}));
}

struct SchemeCase {
  const char* name;
  std::uint32_t scheme;  // 1 prefers dark, 2 prefers light
  bool dark;
};

void PrintTo(const SchemeCase& test, std::ostream* out) {
  *out << test.name;
}

class AppearanceDesktopTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(AppearanceDesktopTest, TheIconFollowsThePortalsColourScheme) {
  DesktopSession session;
  const std::uint32_t scheme = GetParam().scheme;
  Support::FakeDBusService portal(
      session.BusAddress(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      kPortal, [scheme](const std::string&, GVariant*) {
        return g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(scheme)));
      });
  PlovixUnderTest plovix(session);
  plovix.Start();
  const int brightness = ScreenBrightness(session, plovix.TrayIcon());
  if (GetParam().dark) {
    EXPECT_LT(brightness, 150) << "the light icon shows";
  } else {
    EXPECT_GT(brightness, 200) << "the dark icon shows";
  }
  KeepScreenshotOnFailure(session);
}

INSTANTIATE_TEST_SUITE_P(Schemes, AppearanceDesktopTest,
                         ::testing::Values(SchemeCase{"PrefersDark", 1, true},
                                           SchemeCase{"PrefersLight", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Desktop
