#include "sessions/display_config.h"

namespace Sessions {
namespace {

using Platform::Linux::GVariantPtr;

constexpr const char* kName = "org.gnome.Mutter.DisplayConfig";
constexpr const char* kPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char* kState = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})";

}  // namespace

std::optional<DisplayState> CurrentDisplays(const SessionBusClient& bus) {
  const GVariantPtr reply =
      bus.Call(kName, kPath, kName, "GetCurrentState", nullptr, G_VARIANT_TYPE(kState));
  if (!reply) return std::nullopt;
  DisplayState state;
  GVariantIter* monitors = nullptr;
  GVariantIter* logical = nullptr;
  g_variant_get(reply.get(), "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})",
                &state.serial, &monitors, &logical, nullptr);
  const gchar* connector = nullptr;
  GVariantIter* modes = nullptr;
  while (g_variant_iter_next(monitors, "((&s&s&s&s)a(siiddada{sv})@a{sv})", &connector, nullptr,
                             nullptr, nullptr, &modes, nullptr)) {
    DisplayMonitor monitor{connector, "", 0};
    const gchar* id = nullptr;
    gint32 width = 0;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(modes, "(&siiddad@a{sv})", &id, &width, nullptr, nullptr, nullptr,
                               nullptr, &properties)) {
      gboolean current = FALSE;
      if (g_variant_lookup(properties, "is-current", "b", &current) && current) {
        monitor.mode = id;
        monitor.width = width;
      }
      g_variant_unref(properties);
    }
    g_variant_iter_free(modes);
    state.monitors.push_back(monitor);
  }
  g_variant_iter_free(monitors);
  GVariant* specs = nullptr;
  while (g_variant_iter_next(logical, "(iidub@a(ssss)@a{sv})", nullptr, nullptr, nullptr, nullptr,
                             nullptr, &specs, nullptr)) {
    std::vector<std::string> connectors;
    GVariantIter iter;
    g_variant_iter_init(&iter, specs);
    while (g_variant_iter_next(&iter, "(&s&s&s&s)", &connector, nullptr, nullptr, nullptr)) {
      connectors.push_back(connector);
    }
    g_variant_unref(specs);
    state.logicalMonitors.push_back(connectors);
  }
  g_variant_iter_free(logical);
  return state;
}

bool ArrangeDisplays(const SessionBusClient& bus, const DisplayState& now,
                     const std::vector<std::vector<DisplayMonitor>>& groups) {
  GVariantBuilder logical;
  g_variant_builder_init(&logical, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
  int x = 0;
  for (const auto& group : groups) {
    GVariantBuilder monitors;
    g_variant_builder_init(&monitors, G_VARIANT_TYPE("a(ssa{sv})"));
    for (const DisplayMonitor& monitor : group) {
      g_variant_builder_add(&monitors, "(ss@a{sv})", monitor.connector.c_str(),
                            monitor.mode.c_str(),
                            g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    }
    g_variant_builder_add(&logical, "(iidub@a(ssa{sv}))", x, 0, 1.0, 0U, x == 0 ? TRUE : FALSE,
                          g_variant_builder_end(&monitors));
    x += group.front().width;
  }
  return bus.Call(kName, kPath, kName, "ApplyMonitorsConfig",
                  g_variant_new("(uu@a(iiduba(ssa{sv}))@a{sv})", now.serial, 1U,
                                g_variant_builder_end(&logical),
                                g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                  G_VARIANT_TYPE("()")) != nullptr;
}

}  // namespace Sessions
