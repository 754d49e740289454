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

bool FitsJournal(const nlohmann::json& text) {
  return text.is_null() ||
         (text.is_string() && text.get_ref<const std::string&>().size() <= kMaxVariantText);
}

GVariantPtr VariantOf(const nlohmann::json& text, const GVariantType* type) {
  if (!text.is_string() || !FitsJournal(text)) return nullptr;
  const std::string& source = text.get_ref<const std::string&>();
  // GVariant's text ends at the first NUL: a text with one is not what was written.
  if (source.find('\0') != std::string::npos) return nullptr;
  return GVariantPtr(g_variant_parse(type, source.c_str(), nullptr, nullptr, nullptr));
}

}  // namespace Platform::Linux
