#pragma once

namespace Platform::Linux {

// One setting of the desktop that presentation mode changes: Apply remembers what was there and
// changes it; Restore puts back exactly what was remembered. Restore without an Apply before it
// does nothing. A change whose service or schema is absent does nothing either way.
class DesktopChange {
 public:
  virtual ~DesktopChange() = default;
  virtual void Apply() = 0;
  virtual void Restore() = 0;
};

}  // namespace Platform::Linux
