#pragma once

#include <string>

#include "platform/debug_log.h"
#include "platform/linux/glib_pointers.h"
#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// A property of Xfce's settings daemon (xfconfd), over D-Bus. Apply journals the value or that
// the property did not exist; Restore writes the value back or removes the property again, while
// the property still holds the value set. While xfconfd is not running, the entry is kept. A
// property that holds a value of another type than the one set is left alone, so that what is
// written back is always of the property's own type.
class XfconfChange : public DesktopChange {
 public:
  XfconfChange(RestoreJournal& journal, const SessionBus& bus, DebugLog& log, std::string channel,
               std::string property, GVariant* value);
  void Apply() override;
  void Restore() override;
  bool Accepts(const std::string& id, const nlohmann::json& entry) const override;

 private:
  GVariantPtr CallXfconf(const char* method, GVariant* parameters,
                         const GVariantType* replyType) const;
  // The property's value; none when it does not exist. False when xfconfd did not answer.
  bool Read(GVariantPtr& value) const;
  std::string Id() const;

  RestoreJournal& mJournal;
  const SessionBus& mBus;
  DebugLog& mLog;
  std::string mChannel;
  std::string mProperty;
  GVariantPtr mValue;
};

}  // namespace Platform::Linux
