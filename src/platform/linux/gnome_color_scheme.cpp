/*
 * Reads GNOME's interface color-scheme key through OpenGSettings and maps its two explicit strings
 * to a boolean; any other value, or a missing schema or key, gives none.
 */
#include "platform/linux/gnome_color_scheme.h"

#include <string>

#include "platform/linux/gsettings_open.h"

namespace Platform::Linux {

std::optional<bool> GnomePrefersDark() {
  const auto settings = OpenGSettings("org.gnome.desktop.interface", "color-scheme");
  if (!settings) return std::nullopt;
  gchar* scheme = g_settings_get_string(settings.get(), "color-scheme");
  const std::string value = scheme;
  g_free(scheme);
  if (value == "prefer-dark") return true;
  if (value == "prefer-light") return false;
  return std::nullopt;
}

}  // namespace Platform::Linux
