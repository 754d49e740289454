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

  // A shown window that its client then asks to put in full screen, as programs do (openbox may
  // drop a full-screen state asked for before the window is shown while it is still starting).
  static xcb_window_t FullScreenWindow(X11TestWindows& windows,
                                       const X11TestWindows::Described& described) {
    const xcb_window_t window = windows.CreateDescribed(described);
    if (WaitUntil([&] { return windows.Managed(window); })) windows.SetFullScreen(window, true);
    return window;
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
  const xcb_window_t window = FullScreenWindow(windows, GetParam().window);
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
  FullScreenWindow(windows, {"mpv", "mpv", "film.mp4 - mpv", ""});
  FullScreenWindow(windows,
                   {"libreoffice", "libreoffice-impress", "talk - LibreOffice Impress", ""});
  FullScreenWindow(windows,
                   {"okular", "okular", "talk.pdf \xe2\x80\x93 Okular", "okular::Shell#1"});
  EXPECT_FALSE(WaitUntil([&] { return On(); }, kNoSwitch));

  // Had any of them counted, it would keep the mode on after the presentation has ended.
  const xcb_window_t slides = FullScreenWindow(windows, {"pdfpc", "Pdfpc", "talk", ""});
  ASSERT_TRUE(WaitUntil([&] { return On(); }, kSwitch));
  windows.Destroy(slides);
  EXPECT_TRUE(WaitUntil([&] { return !On(); }, kSwitch));
}

TEST_F(PresentationDesktopTest, AModeTheUserSwitchedOnStaysOnAfterThePresentation) {
  Start(true);
  ASSERT_EQ(Command("--activate"), 0);
  ASSERT_TRUE(WaitUntil([&] { return On(); }, kSwitch));
  X11TestWindows windows(session.Display());
  const xcb_window_t slides = FullScreenWindow(windows, {"pdfpc", "Pdfpc", "talk", ""});
  // Long enough for its start to hold.
  EXPECT_FALSE(WaitUntil([&] { return !On(); }, kNoSwitch));
  windows.Destroy(slides);
  ASSERT_TRUE(WaitUntil([&] { return !windows.Managed(slides); }));
  EXPECT_FALSE(WaitUntil([&] { return !On(); }, kNoSwitch));
  // The user's own switch still works.
  ASSERT_EQ(Command("--deactivate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return !On(); }, kSwitch));
}

// The user switches off during the slide show, whose window then leaves full screen for a moment
// and returns (a slide show restarted, a video in a slide): the user's word stands.
TEST_F(PresentationDesktopTest, ASlideShowThatLeavesFullScreenForAMomentKeepsTheUsersOff) {
  Start(true);
  X11TestWindows windows(session.Display());
  const xcb_window_t slides = FullScreenWindow(windows, {"pdfpc", "Pdfpc", "talk", ""});
  ASSERT_TRUE(WaitUntil([&] { return On(); }, kSwitch));
  ASSERT_EQ(Command("--deactivate"), 0);
  ASSERT_TRUE(WaitUntil([&] { return !On(); }, kSwitch));
  windows.SetFullScreen(slides, false);
  ASSERT_TRUE(WaitUntil([&] { return !windows.FullScreen(slides); }));
  windows.SetFullScreen(slides, true);
  ASSERT_TRUE(WaitUntil([&] { return windows.FullScreen(slides); }));
  EXPECT_FALSE(WaitUntil([&] { return On(); }, kNoSwitch)) << [&] {
    std::string log;
    for (const auto& line : plovix.LogLines()) log += line + "\n";
    return log;
  }();
}

TEST_F(PresentationDesktopTest, WithTheOptionOffAPresentationDoesNothing) {
  Start(false);
  X11TestWindows windows(session.Display());
  FullScreenWindow(windows, {"pdfpc", "Pdfpc", "talk", ""});
  EXPECT_FALSE(WaitUntil([&] { return On(); }, kNoSwitch));
}

}  // namespace
}  // namespace Desktop
