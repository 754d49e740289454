/*
 * Opens a GSettings object for a schema only after the default schema source confirms that the
 * schema is installed and has the key; otherwise it returns null.
 */
#include "platform/linux/gsettings_open.h"

namespace Platform::Linux {

GObjectPtr<GSettings> OpenGSettings(const std::string& schema, const std::string& key) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return nullptr;
  GSettingsSchema* found = g_settings_schema_source_lookup(source, schema.c_str(), TRUE);
  if (found == nullptr) return nullptr;
  const bool hasKey = g_settings_schema_has_key(found, key.c_str()) != FALSE;
  GObjectPtr<GSettings> settings(hasKey ? g_settings_new_full(found, nullptr, nullptr) : nullptr);
  // g_settings_new_full keeps its own reference to the schema, so the lookup's reference can be
  // dropped here.
  g_settings_schema_unref(found);
  return settings;
}

}  // namespace Platform::Linux
