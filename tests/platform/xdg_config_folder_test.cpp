/*
 * Tests that XdgConfigFolder takes the application data folder from XDG_CONFIG_HOME when that
 * holds an absolute path, and otherwise from HOME with .config appended. The cases cover unset,
 * empty, relative and absolute values. ScopedVariable sets each variable for one case and restores
 * its earlier value afterwards, so no case affects another case or the rest of the process.
 */
#include "platform/linux/xdg_config_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : mName(name) {
    // The old value is copied, because a later setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) mOld = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (mOld) {
      ::setenv(mName, mOld->c_str(), 1);
    } else {
      ::unsetenv(mName);
    }
  }

 private:
  // Must point to text that outlives the object; the tests pass string literals.
  const char* mName;
  std::optional<std::string> mOld;
};

struct FolderCase {
  const char* name;
  std::optional<std::string> xdgConfigHome;
  std::string expected;
};

void PrintTo(const FolderCase& test, std::ostream* out) {
  *out << test.name;
}

class XdgConfigFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(XdgConfigFolderTest, FollowsTheBaseDirectoryRules) {
  // HOME is fixed so that the fallback result is known, and because it is built first it is
  // restored last.
  ScopedVariable home("HOME", "/home/ada");
  ScopedVariable config("XDG_CONFIG_HOME", GetParam().xdgConfigHome);
  EXPECT_EQ(Platform::Linux::XdgConfigFolder().ApplicationData(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgConfigFolderTest,
                         ::testing::Values(FolderCase{"Unset", std::nullopt, "/home/ada/.config"},
                                           FolderCase{"Empty", "", "/home/ada/.config"},
                                           FolderCase{"Relative", "relative/config",
                                                      "/home/ada/.config"},
                                           FolderCase{"Absolute", "/srv/config", "/srv/config"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
