// The session bus lost while presentation mode is on. Each run of Plovix is a child process of
// its own: GIO keeps its bus connection for the life of a process, and a new login is a new
// process. This process itself never uses GIO.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "desktop/desktop_session.h"
#include "linux/linux_session.h"
#include "linux/presentation_settings.h"
#include "linux/test_journal.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "support/unprivileged.h"

namespace Platform::Linux {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) joined += line + "\n";
  return joined;
}

void SwitchAll(LinuxScriptEngine& engine, bool on) {
  engine.Run({PresentationAction::DisableNotifications, on}, "");
  engine.Run({PresentationAction::HideDesktopIcons, on}, "");
}

TEST(SessionBusLostTest, WhatCannotBeRestoredStaysInTheJournalAndComesBackAtTheNextStart) {
  Support::LinuxSession session;
  Support::ResetPresentationSettings(session);
  ASSERT_EQ(Support::PresentationSettings(session), Support::kSettingsAtStart);
  Support::TestJournal journal;
  const pid_t bus = session.BusPid();

  const std::string firstRun = Support::RunInChild(
      [&] {
        LinuxScriptEngine engine(nullptr, journal.journal, journal.log);
        SwitchAll(engine, true);
        ::kill(bus, SIGKILL);
        GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        const bool lost =
            Desktop::WaitUntil([&] { return g_dbus_connection_is_closed(connection) != FALSE; });
        g_object_unref(connection);
        if (!lost) return std::string("the bus was not lost");
        SwitchAll(engine, false);
        return Lines(journal.log.lines);
      },
      Support::ChildUser::Same, std::chrono::seconds(60));
  // Every change that needed the bus was kept for later, and said so.
  ASSERT_FALSE(firstRun.empty());
  ASSERT_EQ(firstRun.rfind("Could not restore ", 0), 0U) << firstRun;
  for (std::size_t at = 0; at < firstRun.size(); at = firstRun.find('\n', at) + 1) {
    const std::string line = firstRun.substr(at, firstRun.find('\n', at) - at);
    EXPECT_NE(line.find("it is tried again later."), std::string::npos) << line;
  }
  EXPECT_TRUE(std::filesystem::exists(journal.File()));
  EXPECT_EQ(session.Output({"dconf", "read", Support::kBanners}), "false");

  // The next login: a new bus, a new start.
  session.RestartBus();
  const std::string nextStart = Support::RunInChild(
      [&] {
        RestoreJournal next(journal.files, journal.File(), journal.log);
        LinuxScriptEngine engine(nullptr, next, journal.log);
        engine.RestoreLeftovers();
        return Lines(journal.log.lines);
      },
      Support::ChildUser::Same, std::chrono::seconds(60));
  EXPECT_EQ(nextStart, "Restored the desktop settings of an earlier presentation.\n");
  EXPECT_EQ(Support::PresentationSettings(session), Support::kSettingsAtStart);
  EXPECT_FALSE(std::filesystem::exists(journal.File()));
}

}  // namespace
}  // namespace Platform::Linux
