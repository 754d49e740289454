/*
 * Checks how stored preference values become boolean options. AsBoolean maps one parsed JSON value
 * to true, false or nothing. ReadOption and ReadOptionState read a named option from a Prefs store
 * over fake files, and fall back to that option's default when the key is missing or its value
 * gives no boolean. The tables fix which JSON numbers and texts count as true or false. The
 * automatic-switch cases also check that a read leaves the stored value exactly as it was.
 */
#include "preferences/option_reader.h"

#include <gtest/gtest.h>

#include "fakes/fake_data_folder.h"
#include "fakes/fake_files.h"
#include "preferences/preference_not_found_exception.h"

namespace PreferencesModule {
namespace {

// One AsBoolean case: the JSON text to parse and the expected result, where nullopt means the
// value gives no boolean.
struct ValueCase {
  const char* name;
  const char* json;
  std::optional<bool> expected;
};

// Lets gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const ValueCase& test, std::ostream* out) {
  *out << test.name;
}

class AsBooleanTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(AsBooleanTest, ReadsTheValue) {
  // Numbers read true when nonzero (minus one, the largest 64-bit unsigned, 0.25) and false at 0
  // or 0.0. Texts match regardless of letter case but otherwise exactly, so " true" with a leading
  // space gives nullopt. Null, objects and arrays give nullopt.
  EXPECT_EQ(AsBoolean(PreferenceValue::parse(GetParam().json)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsBooleanTest,
    ::testing::Values(
        ValueCase{"True", "true", true}, ValueCase{"False", "false", false},
        ValueCase{"Zero", "0", false}, ValueCase{"One", "1", true},
        ValueCase{"MinusOne", "-1", true},
        ValueCase{"LargestUnsigned", "18446744073709551615", true},
        ValueCase{"ZeroPointZero", "0.0", false}, ValueCase{"AQuarter", "0.25", true},
        ValueCase{"TextTrue", R"("true")", true},
        ValueCase{"TextTrueInCapitals", R"("TRUE")", true}, ValueCase{"TextYes", R"("Yes")", true},
        ValueCase{"TextOn", R"("on")", true}, ValueCase{"TextOne", R"("1")", true},
        ValueCase{"TextFalse", R"("false")", false}, ValueCase{"TextNo", R"("No")", false},
        ValueCase{"TextOffInCapitals", R"("OFF")", false}, ValueCase{"TextZero", R"("0")", false},
        ValueCase{"TextMaybe", R"("maybe")", std::nullopt},
        ValueCase{"EmptyText", R"("")", std::nullopt},
        ValueCase{"TextTrueAfterASpace", R"(" true")", std::nullopt},
        ValueCase{"Null", "null", std::nullopt}, ValueCase{"Object", "{}", std::nullopt},
        ValueCase{"Array", "[true]", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// No Load is done, so each test starts from a store holding no key, over fake files.
class OptionReaderTest : public ::testing::Test {
 protected:
  Fakes::FakeDataFolder dataFolder{"/nowhere"};
  Fakes::FakeFiles files;
  Prefs store{"Plovix", dataFolder, files};
};

TEST_F(OptionReaderTest, StoredBooleansReadAsThemselvesAndAsCheckStates) {
  // operator[] only changes the store in memory; nothing is saved here.
  store["HideDesktopIcons"] = false;
  store["AppLaunchAtLogin"] = true;
  EXPECT_FALSE(ReadOption(store, Options::HideDesktopIcons));
  // ReadOptionState gives the check-box form of the same value: 1 for true, 0 for false.
  EXPECT_EQ(ReadOptionState(store, Options::HideDesktopIcons), 0);
  EXPECT_TRUE(ReadOption(store, Options::AppLaunchAtLogin));
  EXPECT_EQ(ReadOptionState(store, Options::AppLaunchAtLogin), 1);
}

TEST_F(OptionReaderTest, AMissingKeyReadsAsItsDefaultAndIsNotAdded) {
  // The defaults these checks fix: DisableNotifications, HideActiveApps and HideDesktopIcons
  // default to true, and AppLaunchAtLogin defaults to false.
  EXPECT_TRUE(ReadOption(store, Options::DisableNotifications));
  EXPECT_TRUE(ReadOption(store, Options::HideActiveApps));
  EXPECT_EQ(ReadOptionState(store, Options::HideDesktopIcons), 1);
  EXPECT_FALSE(ReadOption(store, Options::AppLaunchAtLogin));
  // Falling back to a default does not write the default into the store, so Get still throws for
  // the key.
  EXPECT_THROW(store.Get("DisableNotifications"), PreferenceNotFoundException);
}

TEST_F(OptionReaderTest, AValueThatIsNoBooleanReadsAsTheDefault) {
  // "perhaps" and null give no boolean, so those options read as their defaults (true, then
  // false). "off" is a recognised text, so it overrides DisableNotifications' default of true.
  store["HideActiveApps"] = "perhaps";
  store["AppLaunchAtLogin"] = nullptr;
  store["DisableNotifications"] = "off";
  EXPECT_TRUE(ReadOption(store, Options::HideActiveApps));
  EXPECT_FALSE(ReadOption(store, Options::AppLaunchAtLogin));
  EXPECT_FALSE(ReadOption(store, Options::DisableNotifications));
}

struct AutomaticSwitchCase {
  const char* name;
  const char* stored;  // nullptr: the file has no such member
  bool expected;
};

void PrintTo(const AutomaticSwitchCase& test, std::ostream* out) {
  *out << test.name;
}

// Reuses OptionReaderTest so each parameter gets its own fresh, empty store.
class AutomaticSwitchTest : public OptionReaderTest,
                            public ::testing::WithParamInterface<AutomaticSwitchCase> {};

TEST_P(AutomaticSwitchTest, ReadsLikeTheOtherOptions) {
  // A null stored text leaves the key absent, which exercises the default path.
  if (GetParam().stored != nullptr) {
    store["AutoPresentationMode"] = PreferenceValue::parse(GetParam().stored);
  }
  // Every case without a usable boolean expects false, the AutoPresentationMode default that the
  // Missing case shows.
  EXPECT_EQ(ReadOption(store, Options::AutoPresentationMode), GetParam().expected);
  EXPECT_EQ(ReadOptionState(store, Options::AutoPresentationMode), GetParam().expected ? 1 : 0);
  if (GetParam().stored == nullptr) {
    // When the key was absent, neither read may have created it.
    EXPECT_THROW(store.Get("AutoPresentationMode"), PreferenceNotFoundException);
  } else {
    // Read, never rewritten: a hand edit stays as it was.
    EXPECT_EQ(store.Get("AutoPresentationMode"), PreferenceValue::parse(GetParam().stored));
  }
}

INSTANTIATE_TEST_SUITE_P(Values, AutomaticSwitchTest,
                         ::testing::Values(AutomaticSwitchCase{"Missing", nullptr, false},
                                           AutomaticSwitchCase{"True", "true", true},
                                           AutomaticSwitchCase{"False", "false", false},
                                           AutomaticSwitchCase{"TextYes", R"("Yes")", true},
                                           AutomaticSwitchCase{"Zero", "0", false},
                                           AutomaticSwitchCase{"TextPerhaps", R"("perhaps")",
                                                               false},
                                           AutomaticSwitchCase{"Null", "null", false},
                                           AutomaticSwitchCase{"Array", "[true]", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace PreferencesModule
