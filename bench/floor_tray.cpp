// The floor Plovix is measured against: the least a Qt tray program does — one icon and a menu
// of nine entries, nothing else. Usage: plovix_floor_tray ICON.png

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QMenu menu;
  for (int entry = 0; entry < 9; ++entry) {
    if (entry == 2 || entry == 6) {
      menu.addSeparator();
    } else {
      menu.addAction(QStringLiteral("Entry %1").arg(entry));
    }
  }
  QSystemTrayIcon tray(QIcon(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString()));
  tray.setContextMenu(&menu);
  tray.setToolTip(QStringLiteral("Floor"));
  tray.show();
  return QApplication::exec();
}
