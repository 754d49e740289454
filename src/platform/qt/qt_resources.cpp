#include "platform/qt/qt_resources.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "platform/qt/qt_picture.h"

namespace Platform::Qt {

std::shared_ptr<Picture> QtResources::OpenPicture(const std::string& name) {
  const QString file = QStringLiteral(":/icons/") + QString::fromStdString(name);
  if (!QFileInfo::exists(file + QStringLiteral(".png"))) return nullptr;
  QIcon icon;
  for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png")}) {
    // Read as PNG, which Qt reads itself: a reader left to guess the format loads every image
    // format plugin to ask it. The "@2x" in the name gives the picture its pixel ratio.
    QImageReader reader(file + suffix, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return std::make_shared<QtPicture>(icon);
}

}  // namespace Platform::Qt
