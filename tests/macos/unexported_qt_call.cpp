// A call of a function that no Qt exports, beside calls of functions that Qt does export: linked
// for macOS against the link stubs of Qt's frameworks, it must fail on that call alone
// (macos_stub_refusal_arm64, macos_stub_refusal_x86_64).
#include <QApplication>
#include <QMenu>

void qt_mac_set_dock_menu(QMenu* menu);

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMenu menu;
  qt_mac_set_dock_menu(&menu);
  return QApplication::exec();
}
