#include "platform/qt/qt_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include "platform/qt/qt_picture.h"

namespace Platform::Qt {

QtResources::QtResources() {
  const QDir executableFolder(QCoreApplication::applicationDirPath());
  mFolders << executableFolder.absolutePath()
           << executableFolder.absoluteFilePath(QStringLiteral("../share/plovix"))
           << executableFolder.absoluteFilePath(QStringLiteral("../Resources"));
}

std::shared_ptr<Picture> QtResources::OpenPicture(const std::string& name) {
  const QString file = QString::fromStdString(name) + QStringLiteral(".png");
  const QString file2x = QString::fromStdString(name) + QStringLiteral("@2x.png");
  for (const QString& folder : mFolders) {
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(file))) continue;
    QIcon icon(dir.filePath(file));
    if (QFileInfo::exists(dir.filePath(file2x))) icon.addFile(dir.filePath(file2x));
    return std::make_shared<QtPicture>(icon);
  }
  return nullptr;
}

}  // namespace Platform::Qt
