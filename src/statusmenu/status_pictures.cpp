#include "statusmenu/status_pictures.h"

namespace PModule {

std::shared_ptr<Platform::Picture> StatusPictures::staticon_light() {
  return Cached(mLight, "staticon_light");
}

std::shared_ptr<Platform::Picture> StatusPictures::staticon_dark() {
  return Cached(mDark, "staticon_dark");
}

std::shared_ptr<Platform::Picture> StatusPictures::staticon_light_active() {
  return Cached(mLightActive, "staticon_light_active");
}

std::shared_ptr<Platform::Picture> StatusPictures::staticon_dark_active() {
  return Cached(mDarkActive, "staticon_dark_active");
}

std::shared_ptr<Platform::Picture> StatusPictures::Cached(std::shared_ptr<Platform::Picture>& cache,
                                                          const char* name) {
  if (!cache) cache = mResources.OpenPicture(name);
  return cache;
}

}  // namespace PModule
