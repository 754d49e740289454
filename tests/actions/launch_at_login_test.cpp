#include "actions/launch_at_login.h"

#include <gtest/gtest.h>

#include "fakes/fake_application.h"
#include "fakes/fake_debug_log.h"
#include "fakes/fake_login_items.h"

namespace PModule {
namespace {

class LaunchAtLoginTest : public ::testing::Test {
 protected:
  void Run(bool enable) { LaunchAtLogin(enable, application, loginItems, log); }
  std::vector<std::string> Remaining() const {
    std::vector<std::string> names;
    for (const auto& entry : loginItems.entries) names.push_back(entry.displayName);
    return names;
  }

  Fakes::FakeApplication application;
  Fakes::FakeLoginItems loginItems;
  Fakes::FakeDebugLog log;
};

TEST_F(LaunchAtLoginTest, EnablingTwiceInsertsTwiceAndLogsTwice) {
  Run(true);
  Run(true);
  ASSERT_EQ(loginItems.entries.size(), 2U);
  for (const auto& entry : loginItems.entries) {
    EXPECT_EQ(entry.displayName, "Launch Plovix");
    EXPECT_EQ(entry.target, std::filesystem::path("/usr/bin/plovix"));
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Added to launch list", "Added to launch list"}));
}

TEST_F(LaunchAtLoginTest, ABundledApplicationRegistersItsBundle) {
  application.bundled = true;
  application.executable = "/Applications/Plovix.app/Contents/MacOS/Plovix";
  Run(true);
  ASSERT_EQ(loginItems.entries.size(), 1U);
  EXPECT_EQ(loginItems.entries[0].target, std::filesystem::path("/Applications/Plovix.app"));
}

TEST_F(LaunchAtLoginTest, DisablingRemovesEveryEntryOfTheSameFileNameIgnoringCase) {
  application.bundled = true;
  application.executable = "/Applications/Plovix.app/Contents/MacOS/Plovix";
  loginItems.entries = {
      {"a", "Launch Plovix", "/Applications/Plovix.app"},
      {"b", "Mail", "/Applications/Mail.app"},
      {"c", "Old copy", "/Users/ada/Downloads/PLOVIX.APP"},
      {"d", "Launch Plovix", "/Applications/Other.app"},
      {"e", "Broken", std::nullopt},
  };
  Run(false);
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"Mail", "Launch Plovix", "Broken"}));
  EXPECT_EQ(loginItems.entries[1].target, std::filesystem::path("/Applications/Other.app"));
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"Removed from launch list", "Removed from launch list"}));
}

TEST_F(LaunchAtLoginTest, DisablingWithNothingMatchingChangesNothing) {
  loginItems.entries = {{"a", "Mail", "/usr/bin/mail"}, {"b", "Broken", std::nullopt}};
  Run(false);
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"Mail", "Broken"}));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(LaunchAtLoginTest, AListThatCannotBeReadIsLeftAlone) {
  loginItems.entries = {{"a", "Launch Plovix", "/usr/bin/plovix"}};
  loginItems.readable = false;
  Run(false);
  EXPECT_EQ(loginItems.entries.size(), 1U);
  EXPECT_TRUE(log.lines.empty());
}

struct MissingCase {
  const char* name;
  std::optional<std::filesystem::path> executable;
  bool bundled;
};

void PrintTo(const MissingCase& test, std::ostream* out) {
  *out << test.name;
}

class MissingApplicationTest : public LaunchAtLoginTest,
                               public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingApplicationTest, WithoutAnApplicationFileNothingHappens) {
  application.executable = GetParam().executable;
  application.bundled = GetParam().bundled;
  loginItems.entries = {{"a", "Launch Plovix", "/"}};
  Run(true);
  Run(false);
  EXPECT_EQ(loginItems.entries.size(), 1U);
  EXPECT_TRUE(log.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingApplicationTest,
                         ::testing::Values(MissingCase{"Unknown", std::nullopt, false},
                                           MissingCase{"TooShallowForABundle", "/Plovix", true},
                                           MissingCase{"RelativeWithoutFolders", "Plovix", true},
                                           MissingCase{"Root", "/", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PModule
