#include "platform/qt/qt_resources.h"

#include <QFileInfo>
#include <QIcon>

#include "platform/qt/qt_picture.h"

namespace Platform::Qt {

std::shared_ptr<Picture> QtResources::OpenPicture(const std::string& name) {
  const QString file = QStringLiteral(":/icons/") + QString::fromStdString(name);
  if (!QFileInfo::exists(file + QStringLiteral(".png"))) return nullptr;
  QIcon icon(file + QStringLiteral(".png"));
  if (QFileInfo::exists(file + QStringLiteral("@2x.png")))
    icon.addFile(file + QStringLiteral("@2x.png"));
  return std::make_shared<QtPicture>(icon);
}

}  // namespace Platform::Qt
