#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"

namespace Desktop {

// The real plovix executable running on a private desktop, driven as a person would.
class PlovixUnderTest {
 public:
  // The executable built with this tree, or another one (an installed copy, other services).
  explicit PlovixUnderTest(const DesktopSession& session,
                           std::filesystem::path executable = PLOVIX_EXECUTABLE);

  // Starts Plovix and waits until the tray has embedded its icon.
  void Start();
  // The same with its standard error going elsewhere than the log (LogLines then reads nothing)
  // and an environment of the test's own.
  void StartWith(const std::filesystem::path& errors, const std::vector<std::string>& environment);
  // Starts Plovix and returns at once; WaitForTrayIcon then waits for the icon.
  void Launch();
  void WaitForTrayIcon();
  Process& Process_() { return *mProcess; }
  const XWindow& TrayIcon() const { return mTrayIcon; }

  // What Plovix wrote to its debug log (standard error), line by line.
  std::vector<std::string> LogLines() const;
  bool WaitForLogLines(const std::vector<std::string>& lastLines) const;

  // Clicks the icon and waits for its menu.
  XWindow OpenMenu();
  bool MenuIsOpen() const;
  // Chooses the n-th entry that can be chosen (counted from 1), with the keyboard.
  void ChooseEnabledEntry(int n) const;

  std::optional<XWindow> SettingsWindow() const;

 private:
  void Spawn(const std::filesystem::path& errors, const std::vector<std::string>& environment);
  bool FindTrayIcon();

  const DesktopSession& mSession;
  std::filesystem::path mExecutable;
  std::filesystem::path mLog;
  std::unique_ptr<Process> mProcess;
  XWindow mTrayIcon;
};

}  // namespace Desktop
