#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Platform::Linux {

// One setting of the desktop that presentation mode changes. Apply writes what was there, and
// what it sets, into the restore journal before it changes anything; Restore undoes what the
// journal says (of this run or of an earlier one), but only while the setting still holds what
// presentation mode set: what the user changed meanwhile stays. A change whose service or schema
// is absent does nothing either way; one whose service has gone keeps its journal entry, to be
// undone at the next Restore or start.
class DesktopChange {
 public:
  virtual ~DesktopChange() = default;
  virtual void Apply() = 0;
  virtual void Restore() = 0;
  // Whether a journal entry read from the file is one this change writes: its id, its members
  // and their kinds and sizes, a value set that is the one this change sets and a value before of
  // the setting's own type. Nothing else is ever applied. A change without entries accepts none.
  virtual bool Accepts(const std::string& /*id*/, const nlohmann::json& /*entry*/) const {
    return false;
  }
};

}  // namespace Platform::Linux
