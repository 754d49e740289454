#pragma once

#include <gio/gio.h>

#include <memory>

namespace Platform::Linux {

// Owners for GLib's reference-counted objects and variants.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GVariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Takes a floating or owned variant; a floating one is sunk so that the pointer owns it.
inline GVariantPtr OwnVariant(GVariant* variant) {
  return GVariantPtr(variant != nullptr ? g_variant_ref_sink(variant) : nullptr);
}

}  // namespace Platform::Linux
