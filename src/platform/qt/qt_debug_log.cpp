#include "platform/qt/qt_debug_log.h"

#include <QtGlobal>
#include <cstdio>

#ifdef Q_OS_MACOS
#include <QDebug>
#endif

namespace Platform::Qt {

void QtDebugLog::Write(const std::string& line) {
#ifdef Q_OS_MACOS
  qDebug().noquote() << QString::fromStdString(line);
#else
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
#endif
}

}  // namespace Platform::Qt
