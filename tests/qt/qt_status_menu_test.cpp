// The status menu as the application builds and refreshes it, in Qt's menu (offscreen): what the
// menu draws. The status item itself is a fake, so that nothing reaches a session bus.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <QAction>
#include <QApplication>

#include <memory>
#include <string>

#include "app/app.h"
#include "fakes/fake_debug_log.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_platform.h"
#include "platform/qt/exception_boundary.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_status_bar.h"
#include "preferences/preferences_module.h"

namespace Platform::Qt {
namespace {

// Qt's menu and entries, with a status item that stays in the test.
class QtMenusStatusBar : public QtStatusBar {
 public:
  std::shared_ptr<StatusItem> NewStatusItem() override {
    return std::make_shared<Fakes::FakeStatusItem>();
  }
};

class QtStatusMenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qt_platform_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) static QApplication application(argc, argv);
  }
  void SetUp() override { ExceptionBoundary::Install(log, messageBox); }
  ~QtStatusMenuTest() override { PreferencesModule::Preferences.reset(); }

  QList<QAction*> Actions() {
    return dynamic_cast<QtMenu&>(*app.APPStatus->Menu).Widget().actions();
  }
  // The entries as Qt draws them: "---" for a separator and the text it would show with it.
  std::string Drawn() {
    std::string drawn;
    for (const QAction* action : Actions()) {
      drawn += (action->isSeparator() ? "---" : "") + action->text().toStdString() + "\n";
    }
    return drawn;
  }

  Fakes::FakeDebugLog log;
  Fakes::FakeMessageBox messageBox;
  Fakes::FakePlatform platform;
  QtMenusStatusBar statusBar;
  App app{{platform.application, platform.appearance, platform.dataFolder, platform.debugLog,
           platform.files, platform.loginItems, platform.messageBox, platform.resources,
           platform.screenKeeper, platform.scriptEngine, statusBar, platform.textMeasurer,
           platform.urlOpener, platform.windows}};
};

// The refresh gives every entry of tag 0 the status line's title, the separators too.
TEST_F(QtStatusMenuTest, SeparatorsShowNoTitleAfterAnyRefresh) {
  app.Event_Open();
  const std::string entries =
      "---\nHide Desktop Icons\nDisable Notifications\nHide Active Apps\n---\nSettings ...\nExit\n";
  EXPECT_EQ(Drawn(), "Presentation Mode: Off\nActivate Presentation Mode\n" + entries);
  Actions().at(1)->trigger();
  EXPECT_EQ(Drawn(), "Presentation Mode: On\nDeactivate Presentation Mode\n" + entries);
}

}  // namespace
}  // namespace Platform::Qt
