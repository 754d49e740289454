#include "actions/p_script_runner.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "actions/script_texts.h"
#include "fakes/fake_script_engine.h"

namespace PModule {
namespace {

using Platform::PresentationAction;

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

struct ScriptCase {
  const char* name;
  void (PScriptRunner::*action)(bool);
  bool on;
  Platform::ScriptId id;
  std::string_view constant;
  std::vector<std::string> lines;
  std::size_t length;
};

void PrintTo(const ScriptCase& test, std::ostream* out) {
  *out << test.name;
}

const std::vector<std::string> kDesktopIconsTail{"try", "\ttell application \"Finder\" to quit",
                                                 "end try", "\tdelay 0.5",
                                                 "tell application \"Finder\" to activate"};

std::vector<std::string> DesktopIconsLines(const std::string& value) {
  std::vector<std::string> lines{
      "do shell script \"defaults write com.apple.finder CreateDesktop -bool " + value + "\""};
  lines.insert(lines.end(), kDesktopIconsTail.begin(), kDesktopIconsTail.end());
  return lines;
}

const ScriptCase kCases[] = {
    {"DoNotDisturbOn",
     &PScriptRunner::DisableNotifications,
     true,
     {PresentationAction::DisableNotifications, true},
     ScriptTexts::kDoNotDisturbOn,
     {R"(set tDate to do shell script "date -u \"+%Y-%m-%dT%TZ\"" --  the current date in UTC time. --> "2016-04-04T17:03:04Z")",
      R"(do shell script "defaults -currentHost write com.apple.notificationcenterui doNotDisturb -bool TRUE; defaults -currentHost write com.apple.notificationcenterui doNotDisturbDate -date " & tDate & "; osascript -e 'quit application \"NotificationCenter\" ' && killall usernoted" --this  set 'Do not disturb'  to true in the pref)"},
     443},
    {"DoNotDisturbOff",
     &PScriptRunner::DisableNotifications,
     false,
     {PresentationAction::DisableNotifications, false},
     ScriptTexts::kDoNotDisturbOff,
     {R"(do shell script "defaults -currentHost write com.apple.notificationcenterui doNotDisturb -bool FALSE; defaults -currentHost delete com.apple.notificationcenterui doNotDisturbDate; osascript -e 'quit application \"NotificationCenter\" ' && killall usernoted")"},
     257},
    {"HideVisibleApplications",
     &PScriptRunner::HideActiveApps,
     true,
     {PresentationAction::HideActiveApps, true},
     ScriptTexts::kHideVisibleApplications,
     {"tell application \"System Events\"",
      "\tset listOfProcesses to (name of every process where visible is true)",
      "\trepeat with appName in listOfProcesses",
      "\t\tif {\"Sketch\", \"Keynote\"} contains appName then return",
      "\t\ttell application \"Finder\" to set visible of process appName to false", "\tend repeat",
      "    listOfProcesses", "end tell"},
     310},
    {"ShowAllApplications",
     &PScriptRunner::HideActiveApps,
     false,
     {PresentationAction::HideActiveApps, false},
     ScriptTexts::kShowAllApplications,
     {"tell application \"System Events\"", "\tset visible of (every process) to true", "end tell"},
     81},
    {"DesktopIconsOff",
     &PScriptRunner::HideDesktopIcons,
     true,
     {PresentationAction::HideDesktopIcons, true},
     ScriptTexts::kDesktopIconsOff,
     DesktopIconsLines("false"),
     171},
    {"DesktopIconsOn",
     &PScriptRunner::HideDesktopIcons,
     false,
     {PresentationAction::HideDesktopIcons, false},
     ScriptTexts::kDesktopIconsOn,
     DesktopIconsLines("true"),
     170},
};

class ScriptTextTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTextTest, TextIsTheLinesJoinedByLineFeeds) {
  EXPECT_EQ(GetParam().constant, JoinLines(GetParam().lines));
  EXPECT_EQ(GetParam().constant.size(), GetParam().length);
}

TEST_P(ScriptTextTest, ActionHandsItsTextAndIdentityToTheEngineOnce) {
  Fakes::FakeScriptEngine engine;
  PScriptRunner runner(engine);
  (runner.*GetParam().action)(GetParam().on);
  ASSERT_EQ(engine.runs.size(), 1U);
  EXPECT_EQ(engine.runs[0].id, GetParam().id);
  EXPECT_EQ(engine.runs[0].source, GetParam().constant);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScriptTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptRunnerTest, RunningTheSameActionTwiceRunsItsTextTwice) {
  Fakes::FakeScriptEngine engine;
  PScriptRunner runner(engine);
  runner.HideDesktopIcons(true);
  runner.HideDesktopIcons(true);
  ASSERT_EQ(engine.runs.size(), 2U);
  EXPECT_EQ(engine.runs[1].source, engine.runs[0].source);
}

}  // namespace
}  // namespace PModule
