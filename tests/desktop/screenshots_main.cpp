// Takes the pictures of Plovix that the README shows, in a private desktop: the menu with
// presentation mode off and on, and the settings window. Usage: plovix_screenshots FOLDER

#include <exception>
#include <iostream>

#include "desktop/desktop_session.h"
#include "desktop/plovix_under_test.h"

namespace {

namespace fs = std::filesystem;
using Desktop::XWindow;

// The menu with the tray icon above it.
XWindow MenuWithIcon(const XWindow& menu, const XWindow& icon) {
  constexpr int kMargin = 8;
  XWindow area;
  area.x = std::max(0, menu.x - kMargin);
  area.y = 0;
  area.width = std::max(menu.x + menu.width, icon.x + icon.width) + kMargin - area.x;
  area.height = menu.y + menu.height + kMargin;
  return area;
}

void TakeScreenshots(const fs::path& folder) {
  Desktop::DesktopSession session;
  Desktop::PlovixUnderTest plovix(session);
  plovix.Start();

  auto shootMenu = [&](const fs::path& file) {
    const XWindow menu = plovix.OpenMenu();
    session.ScreenshotOf(MenuWithIcon(menu, plovix.TrayIcon()), file);
    std::cout << file.string() << "\n";
  };
  shootMenu(folder / "menu-off.png");
  plovix.ChooseEnabledEntry(1);
  shootMenu(folder / "menu-on.png");
  plovix.ChooseEnabledEntry(1);

  plovix.OpenMenu();
  plovix.ChooseEnabledEntry(2);
  if (!Desktop::WaitUntil([&] { return plovix.SettingsWindow().has_value(); })) {
    throw std::runtime_error("the settings window did not open");
  }
  XWindow window = *plovix.SettingsWindow();
  // With the title bar the window manager draws above the content.
  constexpr int kFrame = 24;
  window.y -= kFrame;
  window.height += kFrame;
  session.ScreenshotOf(window, folder / "settings.png");
  std::cout << (folder / "settings.png").string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: plovix_screenshots FOLDER\n";
    return 2;
  }
  try {
    TakeScreenshots(argv[1]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "plovix_screenshots: " << error.what() << "\n";
    return 1;
  }
}
