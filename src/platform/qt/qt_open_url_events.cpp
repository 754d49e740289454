#include "platform/qt/qt_open_url_events.h"

#include <QCoreApplication>
#include <QFileOpenEvent>

namespace Platform::Qt {

QtOpenUrlEvents::QtOpenUrlEvents(std::function<void(const std::string& url)> open)
    : mOpen(std::move(open)) {
  QCoreApplication::instance()->installEventFilter(this);
}

QtOpenUrlEvents::~QtOpenUrlEvents() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool QtOpenUrlEvents::eventFilter(QObject* watched, QEvent* event) {
  if (watched != QCoreApplication::instance() || event->type() != QEvent::FileOpen) return false;
  mOpen(static_cast<QFileOpenEvent*>(event)->url().toString().toStdString());
  return true;
}

}  // namespace Platform::Qt
