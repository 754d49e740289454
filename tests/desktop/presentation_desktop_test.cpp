// The automatic switch on the real binary in a private desktop: a presentation program's window
// in full screen switches presentation mode on, its closing switches it off. What the mode does
// is seen on the desktop: notifications held back (GNOME's banners setting).

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/failure_screenshot.h"
#include "desktop/plovix_under_test.h"
#include "linux/x11_test_windows.h"
#include "support/temporary_folder.h"

namespace Desktop {
namespace {

using Support::X11TestWindows;
using namespace std::chrono_literals;

// Long enough for a start or an end to hold (a second) and be acted on, on a busy machine.
constexpr std::chrono::milliseconds kSwitch = 30s;
// How long a switch that must not come is given to come: twice the hold and more.
constexpr std::chrono::milliseconds kNoSwitch = 4s;

class PresentationDesktopTest : public ::testing::Test {
 protected:
  void TearDown() override { KeepScreenshotOnFailure(session); }

  void Start(bool option) {
    std::filesystem::create_directories(session.PreferencesFile().parent_path());
    Support::WriteFile(session.PreferencesFile(), option ? R"({"AutoPresentationMode":true})"
                                                         : R"({"AutoPresentationMode":false})");
    plovix.Start();
  }

  bool On() const {
    return session.Tool({"gsettings", "get", "org.gnome.desktop.notifications", "show-banners"}) ==
           "false\n";
  }

  // Runs plovix with an option of its command line, as the user would; its exit code.
  int Command(const std::string& option) {
    Process process({PLOVIX_EXECUTABLE, option}, session.Environment());
    const std::optional<Ending> ending = process.WaitFor(20s);
    return ending && ending->exitCode ? *ending->exitCode : -1;
  }

  DesktopSession session;
  PlovixUnderTest plovix{session};
};

struct ProgramCase {
  std::string name;
  X11TestWindows::Described window;
};

void PrintTo(const ProgramCase& test, std::ostream* out) {
  *out << test.name;
}

class PresentationProgramDesktopTest : public PresentationDesktopTest,
                                       public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(PresentationProgramDesktopTest, ItsFullScreenWindowSwitchesTheModeOnAndItsClosingOff) {
  Start(true);
  ASSERT_FALSE(On());
  X11TestWindows windows(session.Display());
  const xcb_window_t editor = windows.Create("editor");
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(editor); }));
  X11TestWindows::Described described = GetParam().window;
  described.fullScreen = true;
  const xcb_window_t window = windows.CreateDescribed(described);
  // The mode hides the other windows, last of its actions; the presentation stays on the screen.
  EXPECT_TRUE(WaitUntil([&] { return On() && windows.State(editor) == 3; }, kSwitch));
  EXPECT_EQ(windows.State(window), 1U);

  windows.Destroy(window);
  EXPECT_TRUE(WaitUntil([&] { return !On(); }, kSwitch));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, PresentationProgramDesktopTest,
    ::testing::Values(
        ProgramCase{"ImpressSlideShow",
                    {"libreoffice", "LibreOffice 7.4", "Presenting: talk", "", false}},
        ProgramCase{"Pdfpc", {"pdfpc", "Pdfpc", "pdfpc - presentation (talk)", "", false}},
        ProgramCase{"Pympress", {"pympress", "Pympress", "Pympress Content", "", false}},
        ProgramCase{"OkularPresentation",
                    {"okular", "okular", "talk.pdf \xe2\x80\x93 Presentation", "", false}},
        ProgramCase{"Evince", {"evince", "Evince", "talk.pdf", "", false}},
        ProgramCase{"Atril", {"atril", "Atril", "talk.pdf", "", false}},
        ProgramCase{"Xreader", {"xreader", "Xreader", "talk.pdf", "", false}},
        ProgramCase{"Impressive",
                    {"python3.11", "python3.11", "Impressive - talk.pdf", "", false}}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

TEST_F(PresentationDesktopTest, OtherProgramsFullScreenWindowsDoNothing) {
  Start(true);
  X11TestWindows windows(session.Display());
  windows.CreateDescribed({"mpv", "mpv", "film.mp4 - mpv", "", true});
  windows.CreateDescribed(
      {"libreoffice", "libreoffice-impress", "talk - LibreOffice Impress", "", true});
  windows.CreateDescribed(
      {"okular", "okular", "talk.pdf \xe2\x80\x93 Okular", "okular::Shell#1", true});
  EXPECT_FALSE(WaitUntil([&] { return On(); }, kNoSwitch));

  // Had any of them counted, it would keep the mode on after the presentation has ended.
  const xcb_window_t slides = windows.CreateDescribed({"pdfpc", "Pdfpc", "talk", "", true});
  ASSERT_TRUE(WaitUntil([&] { return On(); }, kSwitch));
  windows.Destroy(slides);
  EXPECT_TRUE(WaitUntil([&] { return !On(); }, kSwitch));
}

TEST_F(PresentationDesktopTest, AModeTheUserSwitchedOnStaysOnAfterThePresentation) {
  Start(true);
  ASSERT_EQ(Command("--activate"), 0);
  ASSERT_TRUE(WaitUntil([&] { return On(); }, kSwitch));
  X11TestWindows windows(session.Display());
  const xcb_window_t slides = windows.CreateDescribed({"pdfpc", "Pdfpc", "talk", "", true});
  ASSERT_TRUE(WaitUntil([&] { return windows.Managed(slides); }));
  windows.Destroy(slides);
  ASSERT_TRUE(WaitUntil([&] { return !windows.Managed(slides); }));
  EXPECT_FALSE(WaitUntil([&] { return !On(); }, kNoSwitch));
  // The user's own switch still works.
  ASSERT_EQ(Command("--deactivate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return !On(); }, kSwitch));
}

TEST_F(PresentationDesktopTest, WithTheOptionOffAPresentationDoesNothing) {
  Start(false);
  X11TestWindows windows(session.Display());
  windows.CreateDescribed({"pdfpc", "Pdfpc", "talk", "", true});
  EXPECT_FALSE(WaitUntil([&] { return On(); }, kNoSwitch));
}

}  // namespace
}  // namespace Desktop
