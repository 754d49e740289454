/*
 * Checks ExecValueFor and ProgramOfExecValue against one table, each case in both directions: a
 * program path becomes its Exec value, and that value reads back as the same path. Separate tests
 * cover extra arguments and values that name no program.
 */
#include "platform/linux/desktop_entry_exec.h"

#include <gtest/gtest.h>

namespace Platform::Linux {
namespace {

// name is both the case's printed name and its test-name suffix.
struct ExecCase {
  const char* name;
  std::string program;
  std::string value;
};

void PrintTo(const ExecCase& test, std::ostream* out) {
  *out << test.name;
}

class DesktopEntryExecTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopEntryExecTest, QuotesByTheDesktopEntryRules) {
  EXPECT_EQ(ExecValueFor(GetParam().program), GetParam().value);
}

TEST_P(DesktopEntryExecTest, ReadsBackTheSameProgram) {
  EXPECT_EQ(ProgramOfExecValue(GetParam().value), std::filesystem::path(GetParam().program));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopEntryExecTest,
    ::testing::Values(
        ExecCase{"Plain", "/usr/bin/plovix", "/usr/bin/plovix"},
        ExecCase{"Space", "/opt/my apps/plovix", R"("/opt/my apps/plovix")"},
        ExecCase{"DoubleQuote", R"(/opt/a"b/plovix)", R"("/opt/a\\"b/plovix")"},
        ExecCase{"Dollar", "/opt/$(rm -rf ~)/plovix", R"("/opt/\\$(rm -rf ~)/plovix")"},
        ExecCase{"Backtick", "/opt/`id`/plovix", R"("/opt/\\`id\\`/plovix")"},
        ExecCase{"Backslash", R"(/opt/a\b/plovix)", R"("/opt/a\\\\b/plovix")"},
        ExecCase{"Percent", "/opt/100%/plovix", "/opt/100%%/plovix"},
        ExecCase{"LineFeed", "/opt/a\nb/plovix", R"("/opt/a\nb/plovix")"},
        ExecCase{"NonAscii", "/home/zoë/Programme/plovix", "/home/zoë/Programme/plovix"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramOfExecValueTest, TakesTheFirstArgumentOnly) {
  EXPECT_EQ(ProgramOfExecValue("/usr/bin/plovix --hidden %U"),
            std::filesystem::path("/usr/bin/plovix"));
  EXPECT_EQ(ProgramOfExecValue(R"("/opt/x y/plovix" --flag)"),
            std::filesystem::path("/opt/x y/plovix"));
}

// Empty or blank values, an unclosed quote and a trailing backslash all yield nullopt.
TEST(ProgramOfExecValueTest, RejectsWhatIsNoProgram) {
  EXPECT_EQ(ProgramOfExecValue(""), std::nullopt);
  EXPECT_EQ(ProgramOfExecValue("   "), std::nullopt);
  EXPECT_EQ(ProgramOfExecValue(R"("/opt/unclosed)"), std::nullopt);
  EXPECT_EQ(ProgramOfExecValue("trailing\\"), std::nullopt);
}

}  // namespace
}  // namespace Platform::Linux
