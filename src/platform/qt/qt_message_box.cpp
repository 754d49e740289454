#include "platform/qt/qt_message_box.h"

#include <QMessageBox>

namespace Platform::Qt {

void QtMessageBox::Show(const std::string& message) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Plovix"), QString::fromStdString(message),
                  QMessageBox::Ok);
  box.setWindowFlag(::Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace Platform::Qt
