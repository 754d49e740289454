#pragma once

namespace Platform {

// Keeps the screen on while presentation mode is on: no blanking, no lock screen, no sleep.
// Whatever holds it is tied to Plovix's process or connections, so that it ends with Plovix
// however Plovix ends.
class ScreenKeeper {
 public:
  virtual ~ScreenKeeper() = default;

  // Holds the screen on; false when this desktop offers no way to do it.
  virtual bool KeepOn() = 0;
  // Lets the screen blank, lock and sleep again as the user set it.
  virtual void Release() = 0;
};

}  // namespace Platform
