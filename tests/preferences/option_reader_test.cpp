#include "preferences/option_reader.h"

#include <gtest/gtest.h>

#include "fakes/fake_data_folder.h"
#include "fakes/fake_files.h"
#include "preferences/preference_not_found_exception.h"

namespace PreferencesModule {
namespace {

struct ValueCase {
  const char* json;
  std::optional<bool> expected;
};

class AsBooleanTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(AsBooleanTest, ReadsTheValue) {
  EXPECT_EQ(AsBoolean(PreferenceValue::parse(GetParam().json)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsBooleanTest,
    ::testing::Values(ValueCase{"true", true}, ValueCase{"false", false}, ValueCase{"0", false},
                      ValueCase{"1", true}, ValueCase{"-1", true},
                      ValueCase{"18446744073709551615", true}, ValueCase{"0.0", false},
                      ValueCase{"0.25", true}, ValueCase{R"("true")", true},
                      ValueCase{R"("TRUE")", true}, ValueCase{R"("Yes")", true},
                      ValueCase{R"("on")", true}, ValueCase{R"("1")", true},
                      ValueCase{R"("false")", false}, ValueCase{R"("No")", false},
                      ValueCase{R"("OFF")", false}, ValueCase{R"("0")", false},
                      ValueCase{R"("maybe")", std::nullopt}, ValueCase{R"("")", std::nullopt},
                      ValueCase{R"(" true")", std::nullopt}, ValueCase{"null", std::nullopt},
                      ValueCase{"{}", std::nullopt}, ValueCase{"[true]", std::nullopt}));

class OptionReaderTest : public ::testing::Test {
 protected:
  Fakes::FakeDataFolder dataFolder{"/nowhere"};
  Fakes::FakeFiles files;
  Prefs store{"Plovix", dataFolder, files};
};

TEST_F(OptionReaderTest, StoredBooleansReadAsThemselvesAndAsCheckStates) {
  store["HideDesktopIcons"] = false;
  store["AppLaunchAtLogin"] = true;
  EXPECT_FALSE(ReadOption(store, Options::HideDesktopIcons));
  EXPECT_EQ(ReadOptionState(store, Options::HideDesktopIcons), 0);
  EXPECT_TRUE(ReadOption(store, Options::AppLaunchAtLogin));
  EXPECT_EQ(ReadOptionState(store, Options::AppLaunchAtLogin), 1);
}

TEST_F(OptionReaderTest, AMissingKeyReadsAsItsDefaultAndIsNotAdded) {
  EXPECT_TRUE(ReadOption(store, Options::DisableNotifications));
  EXPECT_TRUE(ReadOption(store, Options::HideActiveApps));
  EXPECT_EQ(ReadOptionState(store, Options::HideDesktopIcons), 1);
  EXPECT_FALSE(ReadOption(store, Options::AppLaunchAtLogin));
  EXPECT_THROW(store.Get("DisableNotifications"), PreferenceNotFoundException);
}

TEST_F(OptionReaderTest, AValueThatIsNoBooleanReadsAsTheDefault) {
  store["HideActiveApps"] = "perhaps";
  store["AppLaunchAtLogin"] = nullptr;
  store["DisableNotifications"] = "off";
  EXPECT_TRUE(ReadOption(store, Options::HideActiveApps));
  EXPECT_FALSE(ReadOption(store, Options::AppLaunchAtLogin));
  EXPECT_FALSE(ReadOption(store, Options::DisableNotifications));
}

struct AutomaticSwitchCase {
  const char* stored;  // nullptr: the file has no such member
  bool expected;
};

class AutomaticSwitchTest : public OptionReaderTest,
                            public ::testing::WithParamInterface<AutomaticSwitchCase> {};

TEST_P(AutomaticSwitchTest, ReadsLikeTheOtherOptions) {
  if (GetParam().stored != nullptr) {
    store["AutoPresentationMode"] = PreferenceValue::parse(GetParam().stored);
  }
  EXPECT_EQ(ReadOption(store, Options::AutoPresentationMode), GetParam().expected);
  EXPECT_EQ(ReadOptionState(store, Options::AutoPresentationMode), GetParam().expected ? 1 : 0);
  if (GetParam().stored == nullptr) {
    EXPECT_THROW(store.Get("AutoPresentationMode"), PreferenceNotFoundException);
  } else {
    // Read, never rewritten: a hand edit stays as it was.
    EXPECT_EQ(store.Get("AutoPresentationMode"), PreferenceValue::parse(GetParam().stored));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, AutomaticSwitchTest,
    ::testing::Values(AutomaticSwitchCase{nullptr, false}, AutomaticSwitchCase{"true", true},
                      AutomaticSwitchCase{"false", false}, AutomaticSwitchCase{R"("Yes")", true},
                      AutomaticSwitchCase{"0", false}, AutomaticSwitchCase{R"("perhaps")", false},
                      AutomaticSwitchCase{"null", false}, AutomaticSwitchCase{"[true]", false}));

}  // namespace
}  // namespace PreferencesModule
