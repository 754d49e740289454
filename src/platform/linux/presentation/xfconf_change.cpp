/*
 * Sets one Xfconf property over the session bus during a presentation and puts back what it held
 * before. Apply reads the current value and journals it beside the value to set, under an id made
 * from channel and property, and sets it only then. Restore checks the entry and starts xfconfd if
 * needed. While the property still holds the set value, it writes the old value back, or resets
 * the property when there was none. Read and CallXfconf carry every call to xfconfd.
 */
#include "platform/linux/presentation/xfconf_change.h"

#include "platform/linux/presentation/journal_entry.h"
#include "platform/linux/presentation/variant_text.h"

namespace Platform::Linux {
namespace {

constexpr const char* kXfconf = "org.xfce.Xfconf";

}  // namespace

XfconfChange::XfconfChange(RestoreJournal& journal, const SessionBus& bus, DebugLog& log,
                           std::string channel, std::string property, GVariant* value)
    : mJournal(journal),
      mBus(bus),
      mLog(log),
      mChannel(std::move(channel)),
      mProperty(std::move(property)),
      mValue(OwnVariant(value)) {}

// Channel and property joined by spaces, so each pair gets an entry of its own: channel "a" and
// property "/b" give "xfconf a /b".
std::string XfconfChange::Id() const {
  return "xfconf " + mChannel + " " + mProperty;
}

GVariantPtr XfconfChange::CallXfconf(const char* method, GVariant* parameters,
                                     const GVariantType* replyType) const {
  return mBus.Call(kXfconf, "/org/xfce/Xfconf", kXfconf, method, parameters, replyType);
}

// True with value empty when the property does not exist, and false with value empty when either
// call gets no reply. Otherwise true, with value holding the unboxed variant.
bool XfconfChange::Read(GVariantPtr& value) const {
  value.reset();
  const GVariantPtr exists =
      CallXfconf("PropertyExists", g_variant_new("(ss)", mChannel.c_str(), mProperty.c_str()),
                 G_VARIANT_TYPE("(b)"));
  if (!exists) return false;
  gboolean present = FALSE;
  g_variant_get(exists.get(), "(b)", &present);
  if (!present) return true;
  const GVariantPtr reply =
      CallXfconf("GetProperty", g_variant_new("(ss)", mChannel.c_str(), mProperty.c_str()),
                 G_VARIANT_TYPE("(v)"));
  if (!reply) return false;
  GVariant* current = nullptr;
  g_variant_get(reply.get(), "(v)", &current);
  value.reset(current);
  return true;
}

void XfconfChange::Apply() {
  // Without xfconfd on the bus, nothing is journaled or set.
  if (!mBus.HasOwner(kXfconf)) return;
  // A second Apply while applied keeps what was there before the first.
  if (mJournal.Find(Id()) == nullptr) {
    GVariantPtr old;
    if (!Read(old)) return;  // no answer: leave it alone rather than guess what was there
    // A value of another type is never journaled, because Accepts and Restore parse the old text
    // with the type of the value set.
    if (old && !g_variant_is_of_type(old.get(), g_variant_get_type(mValue.get()))) {
      mLog.Write("Left " + Id() + " as it is: it holds a value of another type.");
      return;
    }
    if (!mJournal.Put(Id(), {{"old", VariantText(old.get())}, {"set", VariantText(mValue.get())}}))
      return;
  }
  // The reply is not checked. The entry is already on disk, so Restore still puts the old value
  // back.
  CallXfconf("SetProperty",
             g_variant_new("(ssv)", mChannel.c_str(), mProperty.c_str(), mValue.get()), nullptr);
}

bool XfconfChange::Accepts(const std::string& id, const nlohmann::json& entry) const {
  // The set text must parse to exactly the value this change sets. The old text must be null, for
  // a property that did not exist, or parse with that same type.
  if (id != Id() || !HasExactly(entry, {"old", "set"})) return false;
  const GVariantType* type = g_variant_get_type(mValue.get());
  const GVariantPtr set = VariantOf(entry["set"], type);
  return set && g_variant_equal(set.get(), mValue.get()) != FALSE &&
         (entry["old"].is_null() || VariantOf(entry["old"], type) != nullptr);
}

void XfconfChange::Restore() {
  const nlohmann::json* entry = mJournal.Find(Id());
  if (entry == nullptr) return;
  if (!Accepts(Id(), *entry)) {
    mJournal.Remove(Id());
    return;
  }
  GVariantPtr current;
  // The entry shows that this desktop has xfconfd; after a new login it may not run yet.
  if (!mBus.Start(kXfconf) || !Read(current)) {
    mLog.Write("Could not restore " + Id() + ": xfconfd is not running; it is tried again later.");
    return;
  }
  // The user changed it during the presentation: their value stays.
  if (current && g_variant_equal(current.get(), mValue.get()) != FALSE) {
    const GVariantPtr old = VariantOf((*entry)["old"], g_variant_get_type(mValue.get()));
    const GVariantPtr done =
        old ? CallXfconf("SetProperty",
                         g_variant_new("(ssv)", mChannel.c_str(), mProperty.c_str(), old.get()),
                         nullptr)
            : CallXfconf("ResetProperty",
                         g_variant_new("(ssb)", mChannel.c_str(), mProperty.c_str(), FALSE),
                         nullptr);
    // On failure the entry stays, so the next Restore tries again.
    if (!done) {
      mLog.Write("Could not restore " + Id() +
                 ": xfconfd did not take it; it is tried again later.");
      return;
    }
  }
  // Also reached when the property holds another value or no longer exists; then nothing is
  // written back.
  mJournal.Remove(Id());
}

}  // namespace Platform::Linux
