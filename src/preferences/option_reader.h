#pragma once

#include <cstdint>

#include "preferences/option.h"
#include "preferences/prefs.h"

namespace PreferencesModule {

// An option as every part of the application reads it: the stored value as a boolean, or the
// option's default when the store lacks the key or holds a value that is no boolean. The default
// is not written into the store.
bool ReadOption(const Prefs& store, const Option& option);

// The option as the on (1) or off (0) state of a check mark.
std::int64_t ReadOptionState(const Prefs& store, const Option& option);

}  // namespace PreferencesModule
