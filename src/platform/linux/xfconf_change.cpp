#include "platform/linux/xfconf_change.h"

namespace Platform::Linux {
namespace {

constexpr const char* kXfconf = "org.xfce.Xfconf";

}  // namespace

XfconfChange::XfconfChange(const SessionBus& bus, std::string channel, std::string property,
                           GVariant* value)
    : mBus(bus),
      mChannel(std::move(channel)),
      mProperty(std::move(property)),
      mValue(OwnVariant(value)) {}

GVariantPtr XfconfChange::CallXfconf(const char* method, GVariant* parameters,
                                     const GVariantType* replyType) const {
  return mBus.Call(kXfconf, "/org/xfce/Xfconf", kXfconf, method, parameters, replyType);
}

void XfconfChange::Apply() {
  if (!mBus.HasOwner(kXfconf)) return;
  if (!mApplied) {
    const GVariantPtr exists =
        CallXfconf("PropertyExists", g_variant_new("(ss)", mChannel.c_str(), mProperty.c_str()),
                   G_VARIANT_TYPE("(b)"));
    if (!exists) return;  // no answer: leave it alone rather than guess what was there
    gboolean present = FALSE;
    g_variant_get(exists.get(), "(b)", &present);
    if (present) {
      const GVariantPtr reply =
          CallXfconf("GetProperty", g_variant_new("(ss)", mChannel.c_str(), mProperty.c_str()),
                     G_VARIANT_TYPE("(v)"));
      if (!reply) return;
      GVariant* old = nullptr;
      g_variant_get(reply.get(), "(v)", &old);
      mOldValue.reset(old);
    }
    mApplied = true;
  }
  CallXfconf("SetProperty",
             g_variant_new("(ssv)", mChannel.c_str(), mProperty.c_str(), mValue.get()), nullptr);
}

void XfconfChange::Restore() {
  if (!mApplied) return;
  mApplied = false;
  if (mOldValue) {
    CallXfconf("SetProperty",
               g_variant_new("(ssv)", mChannel.c_str(), mProperty.c_str(), mOldValue.get()),
               nullptr);
  } else {
    CallXfconf("ResetProperty", g_variant_new("(ssb)", mChannel.c_str(), mProperty.c_str(), FALSE),
               nullptr);
  }
  mOldValue.reset();
}

}  // namespace Platform::Linux
