#include <gtest/gtest.h>
#include <signal.h>

#include <random>
#include <thread>

#include "desktop/process.h"
#include "preferences/expanded_json_writer.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using PreferencesModule::PreferenceValue;

std::string Render(char letter, std::size_t length, bool flag) {
  PreferenceValue document = PreferenceValue::object();
  document["Text"] = std::string(length, letter);
  document["DisableNotifications"] = flag;
  return PreferencesModule::RenderExpanded(document);
}

std::size_t Leftovers(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    count += entry.path().filename().string().rfind(".Plovix.pref.", 0) == 0;
  }
  return count;
}

// Polls closely: the kill must come within the saves, not long after they began.
bool StartsSaving(const fs::path& marker) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(marker)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

TEST(CrashSafeSaveTest, AKillAtAnyMomentLeavesOneWholeContent) {
  Support::TemporaryFolder temporary;
  const fs::path folder = temporary.Path() / "Plovix";
  const fs::path file = folder / "Plovix.pref";
  const std::string first = Render('a', 50000, true);
  const std::string second = Render('b', 40000, false);
  fs::create_directories(folder);
  Support::WriteFile(file, first);

  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  constexpr int kKills = 1000;
  int seenFirst = 0;
  int seenSecond = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const fs::path saving = temporary.Path() / "saving";
    fs::remove(saving);
    Desktop::Process saver({PLOVIX_SAVE_LOOP, temporary.Path().string()}, {});
    ASSERT_TRUE(StartsSaving(saving));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    saver.Signal(SIGKILL);
    ASSERT_TRUE(saver.WaitFor(std::chrono::seconds(10)).has_value());

    const std::string content = Support::ReadFile(file);
    ASSERT_TRUE(content == first || content == second)
        << "after kill " << kill << " the file holds " << content.size() << " bytes";
    seenFirst += content == first;
    seenSecond += content == second;
    // Each start removes what the kill before it left: never more than one leftover at once.
    ASSERT_LE(Leftovers(folder), 1U) << "after kill " << kill;
  }
  // The kills landed at different moments of the loop.
  EXPECT_GT(seenFirst, 0);
  EXPECT_GT(seenSecond, 0);
}

}  // namespace
