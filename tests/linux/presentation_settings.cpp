/*
 * Puts a private session's GNOME, MATE and Xfce settings into one known start, then reads them all
 * back as a single line by running dconf and xfconf-query in that session.
 */
#include "linux/presentation_settings.h"

namespace Support {

void ResetPresentationSettings(const LinuxSession& session) {
  for (const char* path : {kBanners, kExtensions, kMateDnd}) {
    session.Output({"dconf", "reset", path});
  }
  session.Output({"xfconf-query", "-c", "xfce4-desktop", "-p", "/plovix-test", "-n", "-t", "bool",
                  "-s", "true"});
  // -r removes the property, so reading it later gives the "xfce dnd (failed)" of
  // kSettingsAtStart.
  session.Output({"xfconf-query", "-c", "xfce4-notifyd", "-p", "/do-not-disturb", "-r"});
  session.Output({"xfconf-query", "-c", "xfce4-desktop", "-p", "/desktop-icons/style", "-n", "-t",
                  "int", "-s", "2"});
  // This comes after the reset above, which cleared the list.
  session.Output({"dconf", "write", kExtensions, "['apps@example.org']"});
}

std::string PresentationSettings(const LinuxSession& session) {
  const auto user = [&](const char* path) { return session.Output({"dconf", "read", path}); };
  const auto xfconf = [&](const char* channel, const char* property) {
    return session.Output({"xfconf-query", "-c", channel, "-p", property});
  };
  // dconf prints nothing for a key with no user value, which gives the double spaces in "banners
  // | mate".
  return "banners " + user(kBanners) + " | mate " + user(kMateDnd) + " | extensions " +
         user(kExtensions) + " | xfce dnd " + xfconf("xfce4-notifyd", "/do-not-disturb") +
         " | xfce icons " + xfconf("xfce4-desktop", "/desktop-icons/style");
}

}  // namespace Support
