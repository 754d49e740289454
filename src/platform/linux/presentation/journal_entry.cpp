/*
 * Validates the shape of journal entries read back from disk.
 */
#include "platform/linux/presentation/journal_entry.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace Platform::Linux {

bool HasExactly(const nlohmann::json& entry, std::initializer_list<std::string_view> members) {
  // Equal size and every name present means there are no extra members; for example, {set, user,
  // x} fails for {set, user}.
  return entry.is_object() && entry.size() == members.size() &&
         std::all_of(members.begin(), members.end(),
                     [&entry](std::string_view name) { return entry.contains(std::string(name)); });
}

bool IsUint32(const nlohmann::json& value) {
  // Negative numbers are not unsigned here.
  return value.is_number_unsigned() &&
         value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace Platform::Linux
