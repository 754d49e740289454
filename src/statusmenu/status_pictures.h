#pragma once

#include <memory>

#include "platform/picture.h"
#include "platform/resources.h"

namespace PModule {

// The four status icons, each loaded from the application's resources at its first use and kept
// for the rest of the run. A load that gives nothing is tried again at the next call.
class StatusPictures {
 public:
  explicit StatusPictures(Platform::Resources& resources) : mResources(resources) {}

  std::shared_ptr<Platform::Picture> staticon_light();
  std::shared_ptr<Platform::Picture> staticon_dark();
  std::shared_ptr<Platform::Picture> staticon_light_active();
  std::shared_ptr<Platform::Picture> staticon_dark_active();

 private:
  std::shared_ptr<Platform::Picture> Cached(std::shared_ptr<Platform::Picture>& cache,
                                            const char* name);

  Platform::Resources& mResources;
  std::shared_ptr<Platform::Picture> mLight;
  std::shared_ptr<Platform::Picture> mDark;
  std::shared_ptr<Platform::Picture> mLightActive;
  std::shared_ptr<Platform::Picture> mDarkActive;
};

}  // namespace PModule
