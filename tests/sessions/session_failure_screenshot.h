#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sessions/real_session.h"

namespace Sessions {

// Keeps a picture of the session's screen when the running test has failed, named after the
// test; nothing where the session did not start.
inline void KeepScreenshotOnFailure(const RealSession* session) {
  if (!::testing::Test::HasFailure() || session == nullptr) return;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".png";
  for (char& c : name) c = c == '/' ? '_' : c;
  session->Screenshot(std::filesystem::path(PLOVIX_TEST_SCREENSHOTS) / name);
}

}  // namespace Sessions
