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

}  // namespace
}  // namespace PreferencesModule
