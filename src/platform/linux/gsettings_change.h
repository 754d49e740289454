#pragma once

#include <functional>
#include <string>

#include "platform/linux/desktop_change.h"
#include "platform/linux/glib_pointers.h"

namespace Platform::Linux {

// A GSettings key. Apply remembers the user's own value (or that there was none) and writes the
// value made from the current one; Restore writes the remembered value back, or resets the key
// when the user had set none. A schema or key this system does not have is skipped.
class GSettingsChange : public DesktopChange {
 public:
  // Makes the value to write from the key's current value.
  using ValueMaker = std::function<GVariantPtr(GVariant* current)>;

  GSettingsChange(std::string schema, std::string key, ValueMaker makeValue);
  void Apply() override;
  void Restore() override;

 private:
  GObjectPtr<GSettings> Open() const;

  std::string mSchema;
  std::string mKey;
  ValueMaker mMakeValue;
  bool mApplied = false;
  GVariantPtr mUserValue;
};

// Makers for the common cases: a fixed value, and a list of texts with one more in it.
GSettingsChange::ValueMaker FixedValue(GVariant* value);
GSettingsChange::ValueMaker WithTextAdded(std::string text);

}  // namespace Platform::Linux
