#include "linux/session_environment.h"

#include <gtest/gtest.h>

#include <memory>

namespace Support {
namespace {

LinuxSession* gSession = nullptr;

class SessionEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    mSession = std::make_unique<LinuxSession>();
    gSession = mSession.get();
  }
  void TearDown() override {
    gSession = nullptr;
    mSession.reset();
  }

 private:
  std::unique_ptr<LinuxSession> mSession;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SessionEnvironment);

}  // namespace

const LinuxSession& TheSession() {
  return *gSession;
}

}  // namespace Support
