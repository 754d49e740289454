#pragma once

#include <QString>
#include <QStringList>

#include "platform/resources.h"

namespace Platform::Qt {

// Pictures shipped beside the executable: in the build folder, in <prefix>/share/plovix of an
// installation, or in the Resources folder of the macOS bundle.
class QtResources : public Resources {
 public:
  QtResources();
  std::shared_ptr<Picture> OpenPicture(const std::string& name) override;

 private:
  QStringList mFolders;
};

}  // namespace Platform::Qt
