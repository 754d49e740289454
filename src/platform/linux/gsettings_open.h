#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/linux/glib_pointers.h"

namespace Platform::Linux {

// The settings of a schema that has the key, or none where the schema is not installed or lacks
// the key. The schema is looked up first: GSettings ends the process for one it does not know.
GObjectPtr<GSettings> OpenGSettings(const std::string& schema, const std::string& key);

}  // namespace Platform::Linux
