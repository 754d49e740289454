#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <regex>
#include <string>

#include "support/temporary_folder.h"

namespace {

// The output of a shell command line made of fixed test paths, and whether it succeeded.
std::pair<bool, std::string> Output(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {false, ""};
  std::string output;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, count);
  }
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, output};
}

// The value of a key in plistutil's XML: the text of a string, or "true"/"false".
std::string ValueOf(const std::string& plist, const std::string& key) {
  const std::regex value("<key>" + key +
                         R"re(</key>\s*(?:<string>([^<]*)</string>|<(true|false)/>))re");
  std::smatch match;
  if (!std::regex_search(plist, match, value)) return "(missing)";
  return match[1].matched ? match[1].str() : match[2].str();
}

TEST(InfoPlistTest, TheBundleDescriptionParsesAndHoldsItsKeys) {
  Support::TemporaryFolder temporary;
  const std::string binary = (temporary.Path() / "Info.bin").string();
  // Through the binary form and back: a plist that does not parse fails here.
  ASSERT_TRUE(Output("plistutil -i '" PLOVIX_INFO_PLIST "' -f bin -o '" + binary + "'").first);
  const auto [parsed, plist] = Output("plistutil -i '" + binary + "' -f xml");
  ASSERT_TRUE(parsed);

  EXPECT_EQ(ValueOf(plist, "CFBundleShortVersionString"), "1.0.3");
  EXPECT_EQ(ValueOf(plist, "CFBundleVersion"), "24");
  EXPECT_EQ(ValueOf(plist, "CFBundleIdentifier"), PLOVIX_BUNDLE_IDENTIFIER);
  EXPECT_EQ(ValueOf(plist, "CFBundleExecutable"), "Plovix");
  EXPECT_EQ(ValueOf(plist, "CFBundleIconFile"), "Plovix.icns");
  EXPECT_EQ(ValueOf(plist, "CFBundlePackageType"), "APPL");
  EXPECT_EQ(ValueOf(plist, "LSUIElement"), "true");
  EXPECT_NE(ValueOf(plist, "NSAppleEventsUsageDescription").find("System Events"),
            std::string::npos);
  // plovix://toggle and its kind open in Plovix.
  const std::regex urlScheme(
      R"re(<key>CFBundleURLTypes</key>\s*<array>\s*<dict>\s*<key>CFBundleURLName</key>\s*)re"
      R"re(<string>[^<]+</string>\s*<key>CFBundleURLSchemes</key>\s*<array>\s*)re"
      R"re(<string>plovix</string>\s*</array>\s*</dict>\s*</array>)re");
  EXPECT_TRUE(std::regex_search(plist, urlScheme)) << plist;
}

}  // namespace
