#pragma once

#include <QIcon>

#include "platform/image.h"
#include "platform/picture.h"

namespace Platform::Qt {

// A picture at every resolution it was shipped in.
class QtPicture : public Picture {
 public:
  explicit QtPicture(QIcon icon) : mIcon(std::move(icon)) {}
  const QIcon& Icon() const { return mIcon; }

 private:
  QIcon mIcon;
};

// An image for the status item: the picture as it is, never recoloured or used as a mask.
class QtImage : public Image {
 public:
  explicit QtImage(QIcon icon) : mIcon(std::move(icon)) {}
  const QIcon& Icon() const { return mIcon; }

 private:
  QIcon mIcon;
};

}  // namespace Platform::Qt
