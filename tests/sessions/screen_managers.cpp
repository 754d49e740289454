/*
 * Reads, for each desktop kind, which programs its screen-keeping managers currently hold an
 * inhibition for. ScreenManagers picks the entries, and each entry's reader asks its manager over
 * the session bus through SessionBusClient. A reader returns nullopt when a call fails and, for
 * three of the four readers, also when the list disagrees with the manager's own yes-or-no query,
 * so callers only get lists the manager itself backs. HasPlovix then searches a returned list by
 * name.
 */
#include "sessions/screen_managers.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Sessions {
namespace {

using Platform::Linux::GVariantPtr;
using Names = std::optional<std::vector<std::string>>;

// GNOME's session manager, and MATE's and Cinnamon's, which speak its interface: the programs
// inhibiting the session being marked idle (flag 8), which is what blanks and locks the screen.
Names SessionManagerInhibitors(const SessionBusClient& bus) {
  constexpr const char* kName = "org.gnome.SessionManager";
  // The same string serves as bus name and interface; a null reply means the manager did not
  // answer.
  const GVariantPtr paths = bus.Call(kName, "/org/gnome/SessionManager", kName, "GetInhibitors",
                                     nullptr, G_VARIANT_TYPE("(ao)"));
  if (!paths) return std::nullopt;
  std::vector<std::string> names;
  GVariantIter* iter = nullptr;
  const gchar* path = nullptr;
  g_variant_get(paths.get(), "(ao)", &iter);
  // Each inhibitor is its own object, asked separately for its flags and its application id.
  while (g_variant_iter_next(iter, "&o", &path)) {
    const std::string inhibitor = "org.gnome.SessionManager.Inhibitor";
    const GVariantPtr flags =
        bus.Call(kName, path, inhibitor, "GetFlags", nullptr, G_VARIANT_TYPE("(u)"));
    const GVariantPtr app =
        bus.Call(kName, path, inhibitor, "GetAppId", nullptr, G_VARIANT_TYPE("(s)"));
    if (!flags || !app) continue;  // released meanwhile
    guint32 value = 0;
    g_variant_get(flags.get(), "(u)", &value);
    const gchar* id = nullptr;
    g_variant_get(app.get(), "(&s)", &id);
    // For example, flags 12 (4|8) give 12&8 = 8 and count, while flags 4 give 0 and are skipped.
    if ((value & 8U) != 0) names.emplace_back(id);
  }
  g_variant_iter_free(iter);
  // The manager's own answer agrees with its list.
  const GVariantPtr inhibited = bus.Call(kName, "/org/gnome/SessionManager", kName, "IsInhibited",
                                         g_variant_new("(u)", 8U), G_VARIANT_TYPE("(b)"));
  if (!inhibited) return std::nullopt;
  gboolean any = FALSE;
  g_variant_get(inhibited.get(), "(b)", &any);
  // A mismatch, such as IsInhibited true while every inhibitor was skipped, yields nullopt rather
  // than a list that misses a holder.
  if ((any != FALSE) != !names.empty()) return std::nullopt;
  return names;
}

// A list of program names in a reply of type (as).
Names Strings(const GVariantPtr& reply) {
  // A failed call gives nullopt while an empty array gives an empty list, so callers can tell
  // silence from no inhibitors.
  if (!reply) return std::nullopt;
  std::vector<std::string> names;
  GVariantIter* iter = nullptr;
  const gchar* name = nullptr;
  g_variant_get(reply.get(), "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &name)) names.emplace_back(name);
  g_variant_iter_free(iter);
  return names;
}

// xfce4-power-manager: its inhibitions stop blanking, display power saving and suspend.
Names XfcePowerManagerInhibitors(const SessionBusClient& bus) {
  constexpr const char* kInterface = "org.freedesktop.PowerManagement.Inhibit";
  Names names = Strings(bus.Call("org.freedesktop.PowerManagement",
                                 "/org/freedesktop/PowerManagement/Inhibit", kInterface,
                                 "GetInhibitors", nullptr, G_VARIANT_TYPE("(as)")));
  const GVariantPtr has =
      bus.Call("org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
               kInterface, "HasInhibit", nullptr, G_VARIANT_TYPE("(b)"));
  // Either call failing, or the list disagreeing with HasInhibit, makes the whole answer nullopt.
  if (!names || !has) return std::nullopt;
  gboolean any = FALSE;
  g_variant_get(has.get(), "(b)", &any);
  if ((any != FALSE) != !names->empty()) return std::nullopt;
  return names;
}

// mate-screensaver: the inhibitions it was given itself, each described as
// 'Application="…"; Since="…"; Reason="…";'.
Names MateScreenSaverInhibitors(const SessionBusClient& bus) {
  Names described =
      Strings(bus.Call("org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver",
                       "GetInhibitors", nullptr, G_VARIANT_TYPE("(as)")));
  if (!described) return std::nullopt;
  constexpr std::string_view kApplication = "Application=\"";
  std::vector<std::string> names;
  for (const std::string& inhibitor : *described) {
    // For example, 'Application="foo"; Since="…";' gives start 0 and end 16, so the substring is
    // the 3 characters foo.
    const auto start = inhibitor.find(kApplication);
    const auto end = inhibitor.find('"', start + kApplication.size());
    // A description without the expected field is kept whole, so its holder still shows up under
    // some name.
    if (start == std::string::npos || end == std::string::npos) {
      names.push_back(inhibitor);
    } else {
      names.push_back(
          inhibitor.substr(start + kApplication.size(), end - start - kApplication.size()));
    }
  }
  return names;
}

// PowerDevil's policy agent: the inhibitions of changing the screen's settings (flag 4: dimming,
// blanking, display power saving), as (program, reason).
Names PowerDevilInhibitors(const SessionBusClient& bus) {
  constexpr const char* kName = "org.kde.Solid.PowerManagement.PolicyAgent";
  constexpr const char* kPath = "/org/kde/Solid/PowerManagement/PolicyAgent";
  const GVariantPtr list =
      bus.Call(kName, kPath, kName, "ListInhibitions", nullptr, G_VARIANT_TYPE("(a(ss))"));
  const GVariantPtr has = bus.Call(kName, kPath, kName, "HasInhibition", g_variant_new("(u)", 4U),
                                   G_VARIANT_TYPE("(b)"));
  if (!list || !has) return std::nullopt;
  std::vector<std::string> names;
  GVariantIter* iter = nullptr;
  const gchar* name = nullptr;
  const gchar* reason = nullptr;
  // Only the program of each pair goes into the list; the reason is read and dropped.
  g_variant_get(list.get(), "(a(ss))", &iter);
  while (g_variant_iter_next(iter, "(&s&s)", &name, &reason)) names.emplace_back(name);
  g_variant_iter_free(iter);
  gboolean any = FALSE;
  g_variant_get(has.get(), "(b)", &any);
  // The list must be empty exactly when HasInhibition for flag 4 answers false, or the answer is
  // nullopt.
  if ((any != FALSE) != !names.empty()) return std::nullopt;
  return names;
}

// Shared by the Mate kind and the GNOME-family kinds; outlivesRelease keeps its default of true.
constexpr ScreenManager kSessionManager{"the session manager", "org.gnome.SessionManager",
                                        SessionManagerInhibitors};

}  // namespace

std::vector<ScreenManager> ScreenManagers(DesktopKind kind) {
  // Only desktops with a different manager return early; the Cinnamon and GNOME kinds break out to
  // the shared session manager below.
  switch (kind) {
    case DesktopKind::Xfce:
      // The only entry that sets outlivesRelease to false.
      return {{"xfce4-power-manager", "org.freedesktop.PowerManagement", XfcePowerManagerInhibitors,
               /*outlivesRelease=*/false}};
    case DesktopKind::Mate:
      // Mate is asked both through the session manager interface and through its screensaver, each
      // checked on its own.
      return {kSessionManager,
              {"mate-screensaver", "org.mate.ScreenSaver", MateScreenSaverInhibitors}};
    case DesktopKind::Kde:
      return {{"PowerDevil", "org.kde.Solid.PowerManagement.PolicyAgent", PowerDevilInhibitors}};
    case DesktopKind::KdeWayland:
      return {};  // KWin and plasmashell alone: no manager of the screen runs beside them
    case DesktopKind::Cinnamon:
    case DesktopKind::Gnome:
    case DesktopKind::GnomeWithoutTray:
    case DesktopKind::GnomeSession:
    case DesktopKind::GnomeTwoMonitors:
    case DesktopKind::GnomeWithWindowsExtension:
    case DesktopKind::GnomeExtensionAfterStart:
    case DesktopKind::GnomeWithPipeWire:
      break;
  }
  return {kSessionManager};
}

bool HasPlovix(const std::vector<std::string>& names) {
  // The lambda takes each name by copy, so lowering it leaves the caller's list unchanged; the
  // unsigned char parameter keeps tolower within its defined range.
  return std::any_of(names.begin(), names.end(), [](std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return name == "plovix";
  });
}

}  // namespace Sessions
