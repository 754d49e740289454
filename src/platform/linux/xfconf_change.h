#pragma once

#include <memory>
#include <string>

#include "platform/linux/desktop_change.h"
#include "platform/linux/glib_pointers.h"
#include "platform/linux/session_bus.h"

namespace Platform::Linux {

// A property of Xfce's settings daemon (xfconfd), over D-Bus. Apply remembers the value or that
// the property did not exist; Restore writes the value back or removes the property again.
class XfconfChange : public DesktopChange {
 public:
  XfconfChange(const SessionBus& bus, std::string channel, std::string property, GVariant* value);
  void Apply() override;
  void Restore() override;

 private:
  GVariantPtr CallXfconf(const char* method, GVariant* parameters,
                         const GVariantType* replyType) const;

  const SessionBus& mBus;
  std::string mChannel;
  std::string mProperty;
  GVariantPtr mValue;
  bool mApplied = false;
  GVariantPtr mOldValue;
};

}  // namespace Platform::Linux
