#pragma once

#include <gtest/gtest.h>

#include <iostream>

#include "desktop/desktop_session.h"

namespace Desktop {

// Keeps a picture of the screen when the running test has failed, named after the test.
inline void KeepScreenshotOnFailure(const DesktopSession& session) {
  if (!::testing::Test::HasFailure()) return;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path file =
      std::filesystem::path(PLOVIX_TEST_SCREENSHOTS) / (name + ".png");
  try {
    session.Screenshot(file);
    std::cerr << "Screenshot of the failed test: " << file << "\n";
  } catch (const std::exception& error) {
    std::cerr << "No screenshot: " << error.what() << "\n";
  }
}

}  // namespace Desktop
