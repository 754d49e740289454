#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>

#include "platform/linux/glib_pointers.h"

namespace Platform::Linux {

// The journal keeps no longer text of a setting's value; a setting that holds more is left alone.
constexpr std::size_t kMaxVariantText = 16 * 1024;

// A GVariant in the restore journal: GVariant's own text form with its type, or null for none.
nlohmann::json VariantText(GVariant* value);
// Whether the journal can keep the text: null, or a text within the limit.
bool FitsJournal(const nlohmann::json& text);
// The value of that type the text stands for; none for null, a text too long, or a text that
// is not a value of that type.
GVariantPtr VariantOf(const nlohmann::json& text, const GVariantType* type);

}  // namespace Platform::Linux
