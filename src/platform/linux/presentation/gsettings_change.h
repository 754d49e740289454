#pragma once

#include <optional>
#include <string>

#include "platform/debug_log.h"
#include "platform/linux/glib_pointers.h"
#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// A GSettings key, set to a fixed value or given one more text in its list. Apply journals the
// user's own value (or that there was none) and what it sets; Restore writes the user's value back
// (or resets the key) while the key still holds the set value, and for a list removes only the
// text it added, keeping every other change. A schema or key this system does not have is
// skipped. Settings are written through the session bus (dconf): while it is gone, the journal
// entry is kept. A value written back is always of the key's own type and within its range.
class GSettingsChange : public DesktopChange {
 public:
  static GSettingsChange Fixed(RestoreJournal& journal, const SessionBus& bus, DebugLog& log,
                               std::string schema, std::string key, GVariant* value);
  static GSettingsChange ListWith(RestoreJournal& journal, const SessionBus& bus, DebugLog& log,
                                  std::string schema, std::string key, std::string text);

  void Apply() override;
  void Restore() override;
  bool Accepts(const std::string& id, const nlohmann::json& entry) const override;

 private:
  GSettingsChange(RestoreJournal& journal, const SessionBus& bus, DebugLog& log, std::string schema,
                  std::string key);
  GObjectPtr<GSettings> Open() const;
  std::string Id() const;
  void ApplyFixed(GSettings* settings);
  void ApplyListText(GSettings* settings);
  // Whether dconf's writer answers within the bus's usual moment, or is not running yet.
  bool WriterAnswers() const;
  // Each writes what the entry asks for and returns what the key holds then; none if nothing
  // was written.
  GVariantPtr RestoreFixed(GSettings* settings, const nlohmann::json& entry);
  GVariantPtr RestoreListText(GSettings* settings, const nlohmann::json& entry);

  RestoreJournal& mJournal;
  const SessionBus& mBus;
  DebugLog& mLog;
  std::string mSchema;
  std::string mKey;
  GVariantPtr mValue;                // a fixed value to set, or
  std::optional<std::string> mText;  // a text to add to the list
};

}  // namespace Platform::Linux
