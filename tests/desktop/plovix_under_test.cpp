#include "desktop/plovix_under_test.h"

#include <fstream>
#include <stdexcept>

namespace Desktop {
namespace {

// The menu is a popup window named after the application, larger than the tray icon.
bool IsMenu(const XWindow& window) {
  return window.name == "Plovix" && window.width > 60 && window.height > 60;
}

}  // namespace

PlovixUnderTest::PlovixUnderTest(const DesktopSession& session, std::filesystem::path executable)
    : mSession(session), mExecutable(std::move(executable)), mLog(session.Home() / "plovix.log") {}

void PlovixUnderTest::Start() {
  StartWith(mLog, mSession.Environment());
}

void PlovixUnderTest::StartWith(const std::filesystem::path& errors,
                                const std::vector<std::string>& environment) {
  Spawn(errors, environment);
  WaitForTrayIcon();
}

void PlovixUnderTest::Launch() {
  Spawn(mLog, mSession.Environment());
}

void PlovixUnderTest::Spawn(const std::filesystem::path& errors,
                            const std::vector<std::string>& environment) {
  mProcess = std::make_unique<Process>(std::vector<std::string>{mExecutable.string()}, environment,
                                       std::nullopt, errors);
}

void PlovixUnderTest::WaitForTrayIcon() {
  // Generous: a start on a loaded machine may take many seconds; a good one ends the wait early.
  if (!WaitUntil([&] { return FindTrayIcon(); }, std::chrono::seconds(30))) {
    std::string seen;
    for (const auto& window : mSession.AllWindows()) {
      if (window.className == "Plovix" || window.className == "trayer") {
        seen += " " + window.name + "/" + window.className + " " + std::to_string(window.width) +
                "x" + std::to_string(window.height) + "+" + std::to_string(window.x) + "+" +
                std::to_string(window.y) + ";";
      }
    }
    throw std::runtime_error("the tray did not embed Plovix's icon; windows:" + seen);
  }
}

// The icon counts as embedded once it lies inside the tray's panel: before that, Qt's window
// may still stand where it was made.
bool PlovixUnderTest::FindTrayIcon() {
  const auto windows = mSession.AllWindows();
  std::optional<XWindow> panel;
  for (const auto& window : windows) {
    if (window.name == "panel" && window.className == "trayer") panel = window;
  }
  if (!panel) return false;
  for (const auto& window : windows) {
    const bool iconSized =
        window.width >= 16 && window.width <= 64 && window.height >= 16 && window.height <= 64;
    const bool inPanel = window.x >= panel->x && window.y >= panel->y &&
                         window.x + window.width <= panel->x + panel->width &&
                         window.y + window.height <= panel->y + panel->height;
    if (window.className == "Plovix" && window.name == "Plovix" && iconSized && inPanel) {
      mTrayIcon = window;
      return true;
    }
  }
  return false;
}

std::vector<std::string> PlovixUnderTest::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream log(mLog);
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

bool PlovixUnderTest::WaitForLogLines(const std::vector<std::string>& lastLines) const {
  return WaitUntil([&] {
    const auto lines = LogLines();
    return lines.size() >= lastLines.size() &&
           std::equal(lastLines.begin(), lastLines.end(), lines.end() - lastLines.size());
  });
}

bool PlovixUnderTest::MenuIsOpen() const {
  for (const auto& window : mSession.ViewableWindows("Plovix")) {
    if (IsMenu(window)) return true;
  }
  return false;
}

XWindow PlovixUnderTest::OpenMenu() {
  std::optional<XWindow> menu;
  auto menuShown = [&] {
    for (const auto& window : mSession.ViewableWindows("Plovix")) {
      if (IsMenu(window)) menu = window;
    }
    return menu.has_value();
  };
  // Right after a menu closed, Qt lets a click on the icon pass unanswered; a person clicks again.
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts && !menu; ++attempt) {
    // The tray may have moved the icon since it was found.
    FindTrayIcon();
    mSession.Tool({"xdotool", "mousemove", "0", "300"});
    mSession.Click(mTrayIcon.x + mTrayIcon.width / 2, mTrayIcon.y + mTrayIcon.height / 2);
    WaitUntil(menuShown, std::chrono::seconds(2));
  }
  if (!menu) throw std::runtime_error("the menu did not open");
  return *menu;
}

void PlovixUnderTest::ChooseEnabledEntry(int n) const {
  std::vector<std::string> keys(static_cast<std::size_t>(n), "Down");
  keys.push_back("Return");
  mSession.Keys(keys);
  WaitUntil([&] { return !MenuIsOpen(); });
}

std::optional<XWindow> PlovixUnderTest::SettingsWindow() const {
  for (const auto& window : mSession.ViewableWindows("Plovix")) {
    if (window.name == "Plovix Settings") return window;
  }
  return std::nullopt;
}

}  // namespace Desktop
