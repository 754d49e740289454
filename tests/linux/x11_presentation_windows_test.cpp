// The watcher of presentation windows against a private X server. In most tests the test itself
// keeps the window manager's properties (the client list and the windows' states), so that it can
// also write what no window manager would; one runs with a real window manager. The last ones
// show the watcher and the other-windows action judging the same windows alike.

#include "platform/linux/presentation_watch/x11_presentation_windows.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/presentation_windows.h"
#include "desktop/desktop_session.h"
#include "desktop/x_display.h"
#include "fakes/fake_debug_log.h"
#include "linux/test_journal.h"
#include "linux/x11_test_windows.h"
#include "platform/linux/presentation/x11_other_windows.h"
#include "platform/linux/x11_window_reader.h"

namespace {

using Platform::Linux::X11OtherWindows;
using Platform::Linux::X11PresentationWindows;
using Platform::Linux::X11WindowReader;
using Support::X11TestWindows;

class Recorder : public Platform::PresentationEvents {
 public:
  void PresentationStarted(Platform::PresentationId presentation) override {
    events.push_back("started " + std::to_string(presentation));
  }
  void PresentationEnded(Platform::PresentationId presentation) override {
    events.push_back("ended " + std::to_string(presentation));
  }
  std::vector<std::string> events;
};

std::string Cardinals(const std::vector<std::uint32_t>& values) {
  return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 4);
}

// The watcher on a connection of its own, fed that connection's events as an event loop would.
class Watched {
 public:
  Watched(const std::string& display, X11TestWindows& windows)
      : mConnection(xcb_connect(display.c_str(), nullptr)),
        mWindows(windows),
        mRoot(xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root),
        watcher(
            mConnection, [this](const Platform::WindowFacts& facts) { return Judge(facts); }, log) {
  }
  ~Watched() { xcb_disconnect(mConnection); }

  xcb_connection_t* Connection() const { return mConnection; }

  // Feeds the watcher every event until a mark set on the root window after everything the test
  // did arrives: then the watcher has seen all of it. False if it never arrives.
  bool Settle() {
    const std::string mark = Cardinals({++mMarks});
    mWindows.SetProperty(mRoot, "PLOVIX_TEST_MARK", "CARDINAL", 32, mark);
    const xcb_atom_t markAtom = mWindows.Atom("PLOVIX_TEST_MARK");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      xcb_generic_event_t* event = xcb_poll_for_event(mConnection);
      if (event == nullptr) {
        if (xcb_connection_has_error(mConnection) != 0 ||
            std::chrono::steady_clock::now() > deadline) {
          return false;
        }
        pollfd readable{xcb_get_file_descriptor(mConnection), POLLIN, 0};
        ::poll(&readable, 1, 100);
        continue;
      }
      if (event->response_type == 0) ++errors;
      watcher.Event(*event);
      const bool marked = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == markAtom;
      std::free(event);
      if (marked) {
        // As the application's event loop does once the events at hand are through.
        watcher.Flush();
        return true;
      }
    }
  }

  // A presentation here: the class "Presenter" in full screen, but not in the role "editor".
  Platform::WindowVerdict Judge(const Platform::WindowFacts& facts) {
    seen.push_back(facts);
    return facts.fullScreen && facts.className == "Presenter" && facts.role != "editor"
               ? Platform::WindowVerdict::Presentation
               : Platform::WindowVerdict::Other;
  }

  Fakes::FakeDebugLog log;
  std::vector<Platform::WindowFacts> seen;
  int errors = 0;

 private:
  xcb_connection_t* mConnection;
  X11TestWindows& mWindows;
  xcb_window_t mRoot;
  std::uint32_t mMarks = 0;

 public:
  X11PresentationWindows watcher;
};

class X11PresentationWindowsTest : public ::testing::Test {
 protected:
  X11PresentationWindowsTest()
      : server(Desktop::StartXServer({"PATH=/usr/bin:/bin"}, "640x480x24")),
        windows(server.display),
        root(xcb_setup_roots_iterator(xcb_get_setup(windows.Connection())).data->root),
        watched(server.display, windows) {}

  // What a window manager writes: the windows it manages, and a window's state.
  void List(const std::vector<xcb_window_t>& clients) {
    windows.SetProperty(root, "_NET_CLIENT_LIST", "WINDOW", 32,
                        Cardinals(std::vector<std::uint32_t>(clients.begin(), clients.end())));
  }
  void FullScreen(xcb_window_t window, bool on) {
    const xcb_atom_t state = windows.Atom(on ? "_NET_WM_STATE_FULLSCREEN" : "_NET_WM_STATE_ABOVE");
    windows.SetProperty(window, "_NET_WM_STATE", "ATOM", 32, Cardinals({state}));
  }
  // Returns once the X server has done what the test asked, as the watcher reads it at once.
  void Sync() {
    std::free(xcb_get_input_focus_reply(windows.Connection(),
                                        xcb_get_input_focus(windows.Connection()), nullptr));
  }
  xcb_window_t Presenter(const std::string& title = "talk") {
    return windows.CreateDescribed({"presenter", "Presenter", title, "", false});
  }

  Desktop::XServer server;
  X11TestWindows windows;
  xcb_window_t root;
  Recorder recorder;
  Watched watched;
};

TEST_F(X11PresentationWindowsTest, AFullScreenPresentationWindowStartsAndItsClosingEndsIt) {
  watched.watcher.SetEventReceiver(&recorder);
  const xcb_window_t window = Presenter();
  List({window});
  ASSERT_TRUE(watched.Settle());
  EXPECT_TRUE(recorder.events.empty());

  FullScreen(window, true);
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1"}));

  windows.Destroy(window);
  List({});
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1", "ended 1"}));
  EXPECT_EQ(watched.errors, 0);
}

// A window manager that has stopped, or fallen behind, may go on listing a window that is gone.
TEST_F(X11PresentationWindowsTest, ADestroyedWindowEndsItsPresentationThoughItIsStillListed) {
  watched.watcher.SetEventReceiver(&recorder);
  const xcb_window_t window = Presenter();
  List({window});
  FullScreen(window, true);
  ASSERT_TRUE(watched.Settle());
  windows.Destroy(window);
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1", "ended 1"}));
}

// Changes that come together are read once: a client that rewrites its window's properties in a
// flood cannot keep the watcher asking the X server for each.
TEST_F(X11PresentationWindowsTest, ABurstOfChangesIsReadOnce) {
  watched.watcher.SetEventReceiver(&recorder);
  const xcb_window_t window = Presenter();
  List({window});
  FullScreen(window, true);
  ASSERT_TRUE(watched.Settle());
  const std::size_t readings = watched.seen.size();
  for (int i = 0; i < 1000; ++i) {
    windows.SetProperty(window, "_NET_WM_NAME", "UTF8_STRING", 8, "slide " + std::to_string(i));
  }
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(watched.seen.size(), readings + 1);
  EXPECT_EQ(watched.seen.back().title, "slide 999");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1"}));
}

// The judge is given what tells the window apart, its full-screen state with it.
TEST_F(X11PresentationWindowsTest, ReadsTheFactsThatTellAWindowApart) {
  watched.watcher.SetEventReceiver(&recorder);
  const xcb_window_t window = windows.CreateDescribed(
      {"slides", "Presenter", "talk \xe2\x80\x93 Presentation", "show", true});
  List({window});
  ASSERT_TRUE(watched.Settle());
  ASSERT_FALSE(watched.seen.empty());
  const Platform::WindowFacts& facts = watched.seen.back();
  EXPECT_EQ(facts.instance, "slides");
  EXPECT_EQ(facts.className, "Presenter");
  EXPECT_EQ(facts.title, "talk \xe2\x80\x93 Presentation");
  EXPECT_EQ(facts.role, "show");
  EXPECT_TRUE(facts.fullScreen);

  // Without _NET_WM_NAME, the title is the ICCCM one.
  windows.SetProperty(window, "_NET_WM_NAME", "UTF8_STRING", 8, "");
  xcb_delete_property(windows.Connection(), window, windows.Atom("_NET_WM_NAME"));
  windows.SetProperty(window, "WM_NAME", "STRING", 8, "legacy title");
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(watched.seen.back().title, "legacy title");
}

TEST_F(X11PresentationWindowsTest, OnlyAMatchingWindowInFullScreenIsAPresentation) {
  watched.watcher.SetEventReceiver(&recorder);
  const xcb_window_t other = windows.CreateDescribed({"player", "Player", "film", ""});
  const xcb_window_t editor = windows.CreateDescribed({"presenter", "Presenter", "talk", "editor"});
  const xcb_window_t shown = Presenter();
  List({other, editor, shown});
  FullScreen(other, true);
  FullScreen(editor, true);
  // Another state than full screen.
  FullScreen(shown, false);
  ASSERT_TRUE(watched.Settle());
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(watched.errors, 0);
}

// A window's presentations keep its identity, so that a slide show that leaves full screen for a
// moment and returns is the same presentation to whoever holds its end back for a while.
TEST_F(X11PresentationWindowsTest, EachChangeOfStateOrFactsStartsOrEndsTheWindowsPresentation) {
  watched.watcher.SetEventReceiver(&recorder);
  const xcb_window_t window = Presenter();
  List({window});
  FullScreen(window, true);
  ASSERT_TRUE(watched.Settle());
  FullScreen(window, false);
  ASSERT_TRUE(watched.Settle());
  FullScreen(window, true);
  ASSERT_TRUE(watched.Settle());
  // The window no longer matches: another role, then another class.
  windows.SetProperty(window, "WM_WINDOW_ROLE", "STRING", 8, "editor");
  ASSERT_TRUE(watched.Settle());
  windows.SetProperty(window, "WM_WINDOW_ROLE", "STRING", 8, "show");
  ASSERT_TRUE(watched.Settle());
  windows.SetProperty(window, "WM_CLASS", "STRING", 8, std::string("presenter\0Editor\0", 17));
  ASSERT_TRUE(watched.Settle());
  // Dropped from the client list, while it still exists.
  windows.SetProperty(window, "WM_CLASS", "STRING", 8, std::string("presenter\0Presenter\0", 20));
  ASSERT_TRUE(watched.Settle());
  List({});
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"started 1", "ended 1", "started 1", "ended 1", "started 1",
                                      "ended 1", "started 1", "ended 1"}));

  // Listed again, it is watched anew: another window as far as the watcher knows.
  List({window});
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(recorder.events.back(), "started 2");
}

TEST_F(X11PresentationWindowsTest, PresentationsGoingOnWhenAReceiverIsSetAreReportedToIt) {
  const xcb_window_t first = Presenter("first");
  const xcb_window_t second = Presenter("second");
  List({first, second});
  FullScreen(first, true);
  FullScreen(second, true);
  Sync();
  watched.watcher.SetEventReceiver(&recorder);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1", "started 2"}));

  Recorder next;
  watched.watcher.SetEventReceiver(&next);
  EXPECT_EQ(next.events, (std::vector<std::string>{"started 1", "started 2"}));
  // Without a receiver, nothing is reported; the next receiver hears of what goes on then.
  watched.watcher.SetEventReceiver(nullptr);
  windows.Destroy(first);
  List({second});
  ASSERT_TRUE(watched.Settle());
  watched.watcher.SetEventReceiver(&next);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1", "started 2"}));
  EXPECT_EQ(next.events, (std::vector<std::string>{"started 1", "started 2", "started 2"}));
}

TEST_F(X11PresentationWindowsTest, AddsToTheEventMasksThisConnectionHasAlready) {
  // As Qt has on the root window and on its own windows.
  const xcb_window_t window = Presenter();
  const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(watched.Connection(), root, XCB_CW_EVENT_MASK, &structure);
  xcb_change_window_attributes(watched.Connection(), window, XCB_CW_EVENT_MASK, &structure);
  List({window});
  Sync();
  watched.watcher.SetEventReceiver(&recorder);
  for (const xcb_window_t each : {root, window}) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        watched.Connection(), xcb_get_window_attributes(watched.Connection(), each), nullptr);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->your_event_mask,
              XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    std::free(attributes);
  }
}

TEST_F(X11PresentationWindowsTest, HostileWindowsNeitherEndNorFoolTheWatcher) {
  watched.watcher.SetEventReceiver(&recorder);
  // A class of a megabyte without a NUL, a state of the wrong format, a title that is no text,
  // ids of windows that do not exist, and the root window itself.
  const xcb_window_t huge = windows.CreateWithClassProperty(std::string(1 << 20, 'P'));
  FullScreen(huge, true);
  const xcb_window_t malformed = Presenter();
  windows.SetProperty(malformed, "_NET_WM_STATE", "STRING", 8, "_NET_WM_STATE_FULLSCREEN");
  windows.SetProperty(malformed, "_NET_WM_NAME", "CARDINAL", 32, Cardinals({1, 2, 3}));
  const xcb_window_t presenter = Presenter();
  FullScreen(presenter, true);
  List({huge, 0x7ffffff0, malformed, root, 0, presenter, 0x7ffffff1});
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1"}));

  // Windows that vanish while the watcher reads them, and changes of windows already gone.
  for (int round = 0; round < 20; ++round) {
    const xcb_window_t passing = Presenter();
    FullScreen(passing, true);
    List({presenter, passing});
    windows.Destroy(passing);
  }
  ASSERT_TRUE(watched.Settle());
  List({presenter});
  ASSERT_TRUE(watched.Settle());
  windows.Destroy(presenter);
  List({});
  ASSERT_TRUE(watched.Settle());
  ASSERT_GE(recorder.events.size(), 2U);
  EXPECT_EQ(recorder.events.back(), "ended 1");
  // Every passing window that was seen in full screen ended too.
  int started = 0;
  int ended = 0;
  for (const std::string& event : recorder.events) {
    (event.starts_with("started") ? started : ended)++;
  }
  EXPECT_EQ(started, ended);
  EXPECT_EQ(watched.errors, 0);
  EXPECT_EQ(xcb_connection_has_error(watched.Connection()), 0);
}

TEST_F(X11PresentationWindowsTest, AFloodOfWindowsIsWatchedUpToTheLimit) {
  watched.watcher.SetEventReceiver(&recorder);
  std::vector<xcb_window_t> flood;
  const xcb_window_t presenter = Presenter();
  FullScreen(presenter, true);
  flood.push_back(presenter);
  // The list grows a window at a time, as a window manager writes it.
  for (std::size_t i = 1; i < 300; ++i) {
    flood.push_back(windows.CreateDescribed({"flood", "Flood", "", "", false}));
    List(flood);
  }
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1"}));
  EXPECT_TRUE(watched.log.lines.empty());

  // More windows than the watcher keeps: it says so once, and still sees the first.
  while (flood.size() <= X11PresentationWindows::kMaxWindows) flood.push_back(flood.back() + 1);
  List(flood);
  List(flood);
  ASSERT_TRUE(watched.Settle());
  EXPECT_EQ(watched.log.lines,
            (std::vector<std::string>{
                "Watching 4096 windows at most for presentations; the desktop has more."}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1"}));
  EXPECT_EQ(watched.errors, 0);
}

// With openbox: the clients ask for full screen as programs do once their window is shown, and
// the window manager lists the windows and sets their state.
TEST(X11PresentationWindowsDesktopTest, SeesAWindowManagersFullScreenWindows) {
  Desktop::DesktopSession session(Desktop::DesktopSession::Tray::Later);
  X11TestWindows windows(session.Display());
  Watched watched(session.Display(), windows);
  Recorder recorder;
  watched.watcher.SetEventReceiver(&recorder);
  const auto reported = [&](const std::vector<std::string>& events) {
    return Desktop::WaitUntil([&] { return watched.Settle() && recorder.events == events; });
  };

  const xcb_window_t slides = windows.CreateDescribed({"presenter", "Presenter", "talk", ""});
  const xcb_window_t notes = windows.CreateDescribed({"presenter", "Presenter", "notes", ""});
  ASSERT_TRUE(
      Desktop::WaitUntil([&] { return windows.Managed(slides) && windows.Managed(notes); }));
  ASSERT_TRUE(reported({}));
  windows.SetFullScreen(slides, true);
  EXPECT_TRUE(reported({"started 1"}));
  windows.SetFullScreen(notes, true);
  EXPECT_TRUE(reported({"started 1", "started 2"}));
  windows.SetFullScreen(notes, false);
  EXPECT_TRUE(reported({"started 1", "started 2", "ended 2"}));
  windows.Destroy(slides);
  EXPECT_TRUE(reported({"started 1", "started 2", "ended 2", "ended 1"}));
  EXPECT_EQ(watched.errors, 0);
}

// A window as its client and the window manager describe it: each property's bytes as they are.
struct JudgedWindow {
  std::string name;
  std::string wmClass;
  // _NET_WM_NAME's type, none for no such property, and its bytes.
  std::string netNameType;
  std::string netName;
  std::string wmName;
  std::string role;
  std::vector<std::string> states;
  // What both make of it: a presentation to the watcher, left on the screen by the other-windows
  // action.
  bool presentation;
  bool kept;
};

void PrintTo(const JudgedWindow& window, std::ostream* out) {
  *out << window.name;
}

class WindowJudgementTest : public X11PresentationWindowsTest,
                            public ::testing::WithParamInterface<JudgedWindow> {};

TEST_P(WindowJudgementTest, TheWatcherAndHideActiveAppsJudgeAWindowAlike) {
  const JudgedWindow& described = GetParam();
  const xcb_window_t window = windows.CreateWithClassProperty(described.wmClass);
  windows.SetProperty(window, "WM_NAME", "STRING", 8, described.wmName);
  if (!described.netNameType.empty()) {
    windows.SetProperty(window, "_NET_WM_NAME", described.netNameType.c_str(), 8,
                        described.netName);
  }
  if (!described.role.empty()) {
    windows.SetProperty(window, "WM_WINDOW_ROLE", "STRING", 8, described.role);
  }
  std::vector<std::uint32_t> states;
  for (const std::string& state : described.states) states.push_back(windows.Atom(state.c_str()));
  windows.SetProperty(window, "_NET_WM_STATE", "ATOM", 32, Cardinals(states));
  List({window});
  windows.SetProperty(root, "_NET_CLIENT_LIST_STACKING", "WINDOW", 32, Cardinals({window}));
  Sync();

  // The watcher reads the listed windows as it starts.
  Fakes::FakeDebugLog log;
  X11PresentationWindows watcher(windows.Connection(), JudgeWindow, log);
  watcher.SetEventReceiver(&recorder);
  EXPECT_EQ(recorder.events, described.presentation ? std::vector<std::string>{"started 1"}
                                                    : std::vector<std::string>{});

  // The other-windows action journals each window it minimises before it asks for it.
  Support::TestJournal journal;
  X11OtherWindows other(journal.journal, journal.log, windows.Connection(), JudgeWindow);
  other.Apply();
  EXPECT_EQ(journal.journal.Find("x11 windows") == nullptr, described.kept);
}

std::vector<std::string> States(std::size_t others, const std::string& last) {
  std::vector<std::string> states(others, "_NET_WM_STATE_ABOVE");
  states.push_back(last);
  return states;
}

// An Okular presentation whose class property has an instance of that many bytes before its class.
JudgedWindow OkularWithInstance(const std::string& name, std::size_t instance, bool judged) {
  return {name,
          std::string(instance, 'o') + std::string("\0okular", 7),
          "UTF8_STRING",
          "talk.pdf \xe2\x80\x93 Presentation",
          "",
          "",
          {"_NET_WM_STATE_FULLSCREEN"},
          judged,
          judged};
}

const JudgedWindow kOkular{"",
                           std::string("okular\0okular\0", 14),
                           "UTF8_STRING",
                           "talk.pdf \xe2\x80\x93 Presentation",
                           "",
                           "",
                           {},
                           true,
                           true};

JudgedWindow Okular(const std::string& name, std::vector<std::string> states, bool judged) {
  JudgedWindow window = kOkular;
  window.name = name;
  window.states = std::move(states);
  window.presentation = judged;
  window.kept = judged;
  return window;
}

constexpr std::size_t kClassBytes = X11WindowReader::kMaxClass * 4;
constexpr std::size_t kStates = X11WindowReader::kMaxStates;

// Windows at each bound of what is read and past it, texts of another type, a role longer than is
// read, and windows of the table's programs, in full screen and not.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowJudgementTest,
    ::testing::Values(
        Okular("OkularPresentation", {"_NET_WM_STATE_FULLSCREEN"}, true),
        Okular("OkularPresentationNotFullScreen", {}, false),
        OkularWithInstance("ClassPastAKilobyte", 1100, true),
        OkularWithInstance("ClassEndingAtTheBound", kClassBytes - 7, true),
        OkularWithInstance("ClassOneBytePastTheBound", kClassBytes - 6, false),
        Okular("FullScreenTheLastStateRead", States(kStates - 1, "_NET_WM_STATE_FULLSCREEN"), true),
        Okular("FullScreenPastTheStatesRead", States(kStates, "_NET_WM_STATE_FULLSCREEN"), false),
        JudgedWindow{"ImpressiveTitleOfAnotherTextType",
                     std::string("python3.11\0python3.11\0", 22),
                     "STRING",
                     "Impressive - talk.pdf",
                     "python3.11",
                     "",
                     {"_NET_WM_STATE_FULLSCREEN"},
                     true,
                     true},
        JudgedWindow{"ImpressiveTitleAfterAnEmptyOne",
                     std::string("python3.11\0python3.11\0", 22),
                     "UTF8_STRING",
                     "",
                     "Impressive - talk.pdf",
                     "",
                     {"_NET_WM_STATE_FULLSCREEN"},
                     false,
                     false},
        JudgedWindow{"PdfpcNotFullScreen",
                     std::string("pdfpc\0Pdfpc\0", 12),
                     "UTF8_STRING",
                     "pdfpc - presenter (talk)",
                     "",
                     "",
                     {},
                     false,
                     true},
        JudgedWindow{"ImpressEditorInFullScreen",
                     std::string("libreoffice\0libreoffice-impress\0", 32),
                     "UTF8_STRING",
                     "talk - LibreOffice Impress",
                     "",
                     "",
                     {"_NET_WM_STATE_FULLSCREEN"},
                     false,
                     true},
        JudgedWindow{"OkularMainWindowWithALongRole",
                     std::string("okular\0okular\0", 14),
                     "UTF8_STRING",
                     "talk.pdf \xe2\x80\x93 Okular",
                     "",
                     "okular::Shell#1" + std::string(2000, '1'),
                     {"_NET_WM_STATE_FULLSCREEN"},
                     false,
                     false},
        JudgedWindow{"VideoPlayerInFullScreen",
                     std::string("mpv\0mpv\0", 8),
                     "UTF8_STRING",
                     "film.mp4 - mpv",
                     "",
                     "",
                     {"_NET_WM_STATE_FULLSCREEN"},
                     false,
                     false}),
    [](const ::testing::TestParamInfo<JudgedWindow>& info) { return info.param.name; });

}  // namespace
