/*
 * Implements a reversible change to one GSettings key: Apply takes a snapshot of the user-set
 * value once, then writes whatever the ValueMaker derives from the current value; Restore writes
 * the snapshot back or resets the key. Both reopen the settings each time and call g_settings_sync
 * before returning. The two makers build ValueMakers for a constant and for a string list with one
 * entry added.
 */
#include "platform/linux/gsettings_change.h"

#include <vector>

namespace Platform::Linux {

GSettingsChange::GSettingsChange(std::string schema, std::string key, ValueMaker makeValue)
    : mSchema(std::move(schema)), mKey(std::move(key)), mMakeValue(std::move(makeValue)) {}

// Looks the schema up first: GSettings ends the process for a schema it does not know.
GObjectPtr<GSettings> GSettingsChange::Open() const {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, mSchema.c_str(), TRUE);
  if (schema == nullptr) return nullptr;
  const bool hasKey = g_settings_schema_has_key(schema, mKey.c_str()) != FALSE;
  GObjectPtr<GSettings> settings(hasKey ? g_settings_new_full(schema, nullptr, nullptr) : nullptr);
  g_settings_schema_unref(schema);
  return settings;
}

void GSettingsChange::Apply() {
  const auto settings = Open();
  if (!settings) return;
  if (!mApplied) {
    // A second Apply while applied keeps what was there before the first.
    mUserValue.reset(g_settings_get_user_value(settings.get(), mKey.c_str()));
    mApplied = true;
  }
  const GVariantPtr current(g_settings_get_value(settings.get(), mKey.c_str()));
  // A maker may return null, as WithTextAdded does for a key that is not a list of strings, and
  // then nothing is written.
  const GVariantPtr value = mMakeValue(current.get());
  if (value) g_settings_set_value(settings.get(), mKey.c_str(), value.get());
  g_settings_sync();
}

void GSettingsChange::Restore() {
  if (!mApplied) return;
  // Cleared before Open, so a Restore whose schema has gone away is not tried again.
  mApplied = false;
  const auto settings = Open();
  if (!settings) return;
  if (mUserValue) {
    g_settings_set_value(settings.get(), mKey.c_str(), mUserValue.get());
  } else {
    g_settings_reset(settings.get(), mKey.c_str());
  }
  mUserValue.reset();
  g_settings_sync();
}

GSettingsChange::ValueMaker FixedValue(GVariant* value) {
  // The shared owner sinks the floating variant once, and each call hands out a new reference, so
  // the maker can be copied and called any number of times.
  auto shared = std::make_shared<GVariantPtr>(OwnVariant(value));
  return [shared](GVariant*) { return GVariantPtr(g_variant_ref(shared->get())); };
}

GSettingsChange::ValueMaker WithTextAdded(std::string text) {
  return [text](GVariant* current) -> GVariantPtr {
    if (current == nullptr || !g_variant_is_of_type(current, G_VARIANT_TYPE_STRING_ARRAY)) {
      return nullptr;
    }
    gsize count = 0;
    const gchar** texts = g_variant_get_strv(current, &count);
    std::vector<const gchar*> all(texts, texts + count);
    bool present = false;
    // Compared as strings; when the text is already present, the list is written back unchanged.
    for (const gchar* each : all) present = present || text == each;
    if (!present) all.push_back(text.c_str());
    GVariantPtr value = OwnVariant(g_variant_new_strv(all.data(), static_cast<gssize>(all.size())));
    // The new variant has copied the strings by now, and g_variant_get_strv's strings belong to
    // current, so only the array itself is freed.
    g_free(texts);
    return value;
  };
}

}  // namespace Platform::Linux
