// The Qt controls with a real QApplication (offscreen): what reaches the application's handlers,
// and what the top-level report makes of an error inside one.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QWidget>

#include <memory>
#include <stdexcept>

#include "fakes/fake_debug_log.h"
#include "fakes/fake_message_box.h"
#include "platform/control_properties.h"
#include "platform/qt/exception_boundary.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_native_menu_item.h"

namespace Platform::Qt {
namespace {

// All tests share one QApplication for the process, and each test installs its own fake log and
// message box as the top-level error report.
class QtControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // static because QApplication keeps references to argc and argv, which must stay valid as long
    // as the application does.
    static int argc = 1;
    static char name[] = "qt_platform_tests";
    static char* argv[] = {name, nullptr};
    // A function-local static is built once. The instance check skips it if an application already
    // exists.
    if (QApplication::instance() == nullptr) static QApplication application(argc, argv);
  }
  // Installed for each test, so each test's own fakes collect the reports.
  void SetUp() override { ExceptionBoundary::Install(log, messageBox); }

  Fakes::FakeDebugLog log;
  Fakes::FakeMessageBox messageBox;
  QWidget window;
};

TEST_F(QtControlsTest, ACheckBoxSetByCodeRaisesNoActionAndAClickDoes) {
  ControlProperties properties;
  properties.text = "Disable Notifications";
  QtCheckBox box(window, properties);
  int actions = 0;
  box.SetActionHandler([&] { ++actions; });

  // SetState changes the box without running the handler. Only the click does, and it toggles the
  // state from 0 to 1.
  box.SetState(1);
  box.SetState(0);
  EXPECT_EQ(actions, 0);
  static_cast<QCheckBox*>(box.Widget())->click();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(box.State(), 1);
}

// runWith builds one control, gives it the handler and fires it twice.
struct FailingHandler {
  const char* name;
  std::function<void(std::function<void()>)> runWith;
};

void PrintTo(const FailingHandler& handler, std::ostream* out) {
  *out << handler.name;
}

class QtReportTest : public QtControlsTest, public ::testing::WithParamInterface<FailingHandler> {};

// An error inside a handler is reported, not swallowed and not fatal: a debug log line and a
// message box, and the next choice works.
TEST_P(QtReportTest, AnErrorInAHandlerIsLoggedAndShownAndTheNextChoiceWorks) {
  int calls = 0;
  GetParam().runWith([&] {
    // The first call throws and the second returns, so a count of 2 shows the error did not block
    // the next firing.
    if (++calls == 1) throw std::runtime_error("The script engine failed.");
  });
  EXPECT_EQ(calls, 2);
  // The log line adds an "Unexpected error: " prefix, while the message box shows the bare text.
  EXPECT_EQ(log.lines, std::vector<std::string>{"Unexpected error: The script engine failed."});
  EXPECT_EQ(messageBox.shown, std::vector<std::string>{"The script engine failed."});
}

INSTANTIATE_TEST_SUITE_P(
    Controls, QtReportTest,
    ::testing::Values(FailingHandler{"MenuEntry",
                                     [](std::function<void()> handler) {
                                       QtNativeMenuItem entry;
                                       entry.CreateMenuItem("Activate Presentation Mode", "");
                                       entry.SetActionHandler(std::move(handler));
                                       // The first trigger throws inside the handler; the second
                                       // must still reach it.
                                       entry.Action().trigger();
                                       entry.Action().trigger();
                                     }},
                      FailingHandler{"CheckBox",
                                     [](std::function<void()> handler) {
                                       QWidget window;
                                       // Default properties are enough here, since only the click
                                       // path is exercised.
                                       QtCheckBox box(window, ControlProperties{});
                                       box.SetActionHandler(std::move(handler));
                                       static_cast<QCheckBox*>(box.Widget())->click();
                                       static_cast<QCheckBox*>(box.Widget())->click();
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Platform::Qt
