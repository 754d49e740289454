#include "platform/qt/qt_font.h"

#include <QApplication>

namespace Platform::Qt {

QFont FontFor(const std::string& family, double size) {
  QFont font = QApplication::font();
  if (family != "System" && !family.empty()) font.setFamily(QString::fromStdString(family));
  if (size > 0) font.setPointSizeF(size);
  return font;
}

}  // namespace Platform::Qt
