#pragma once

#include <string>

#include "preferences/preference_value.h"

namespace PreferencesModule {

// The layout of the preferences file: one member or element per line, two blanks of indent per
// level, no blank around the colon, every line ended by a line feed. An empty top level reads
// "{" and "}" on two lines; an empty nested object or array stays on its member's line.
// The writer keeps its own stack, so a document nested however deep cannot overflow the call stack.
std::string RenderExpanded(const PreferenceValue& document);

}  // namespace PreferencesModule
