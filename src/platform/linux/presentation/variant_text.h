#pragma once

#include <nlohmann/json.hpp>

#include "platform/linux/glib_pointers.h"

namespace Platform::Linux {

// A GVariant in the restore journal: GVariant's own text form with its type, or null for none.
nlohmann::json VariantText(GVariant* value);
// The variant the text stands for; none for null or a text that does not parse.
GVariantPtr VariantOf(const nlohmann::json& text);

}  // namespace Platform::Linux
