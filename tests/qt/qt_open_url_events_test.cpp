#include "platform/qt/qt_open_url_events.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileOpenEvent>
#include <QUrl>
#include <cstdlib>
#include <string>
#include <vector>

namespace Platform::Qt {
namespace {

class QtOpenUrlEventsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qt_platform_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) static QApplication application(argc, argv);
  }
};

// As macOS delivers an address of the bundle's scheme: an open event to the application object.
TEST_F(QtOpenUrlEventsTest, HandsOnEachAddressOpenedInTheApplicationUntilItGoes) {
  std::vector<std::string> opened;
  {
    QtOpenUrlEvents events([&opened](const std::string& url) { opened.push_back(url); });
    for (const char* url : {"plovix://toggle", "plovix://activate/", "https://plovix.app/x"}) {
      QFileOpenEvent event{QUrl(QString::fromUtf8(url))};
      QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }
    // Other events of the application are left alone.
    QEvent other(QEvent::ApplicationStateChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
  }
  QFileOpenEvent late{QUrl(QStringLiteral("plovix://deactivate"))};
  QCoreApplication::sendEvent(QCoreApplication::instance(), &late);
  EXPECT_EQ(opened, (std::vector<std::string>{"plovix://toggle", "plovix://activate/",
                                              "https://plovix.app/x"}));
}

}  // namespace
}  // namespace Platform::Qt
