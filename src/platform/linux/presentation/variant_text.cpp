#include "platform/linux/presentation/variant_text.h"

#include <string>

namespace Platform::Linux {

nlohmann::json VariantText(GVariant* value) {
  if (value == nullptr) return nullptr;
  gchar* text = g_variant_print(value, TRUE);
  nlohmann::json result = std::string(text);
  g_free(text);
  return result;
}

GVariantPtr VariantOf(const nlohmann::json& text) {
  if (!text.is_string()) return nullptr;
  return GVariantPtr(
      g_variant_parse(nullptr, text.get<std::string>().c_str(), nullptr, nullptr, nullptr));
}

}  // namespace Platform::Linux
