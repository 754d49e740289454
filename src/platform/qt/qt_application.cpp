#include "platform/qt/qt_application.h"

#include <QCoreApplication>

namespace Platform::Qt {

void QtApplication::Quit(int exitCode) {
  QCoreApplication::exit(exitCode);
}

std::optional<std::filesystem::path> QtApplication::ExecutableFile() const {
  const QString path = QCoreApplication::applicationFilePath();
  if (path.isEmpty()) return std::nullopt;
  return std::filesystem::path(path.toStdString());
}

bool QtApplication::IsBundled() const {
#ifdef Q_OS_MACOS
  return QCoreApplication::applicationFilePath().contains(QStringLiteral(".app/Contents/MacOS/"));
#else
  return false;
#endif
}

}  // namespace Platform::Qt
