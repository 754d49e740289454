// A burst of presentation mode toggles over D-Bus to the real Plovix in a private virtual desktop:
// the wall time per toggle, whether every switch was announced in order and the end state is
// right, and Plovix's resident memory and open descriptors before and after the burst. The
// options are all off, so that the figure is the path of a request, not the desktop's actions.
// Usage: plovix_dbus_toggle_bench TOGGLES

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/plovix_under_test.h"
#include "process_readings.h"
#include "sessions/session_bus_client.h"
#include "support/temporary_folder.h"

namespace {

constexpr const char* kName = "app.plovix.Plovix";
constexpr const char* kPath = "/app/plovix/Plovix";

void Toggle(const Sessions::SessionBusClient& bus) {
  if (!bus.Call(kName, kPath, kName, "Toggle", nullptr, G_VARIANT_TYPE("()"))) {
    throw std::runtime_error("a Toggle call failed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int toggles = argc > 1 ? std::atoi(argv[1]) : 1000;
  try {
    Desktop::DesktopSession session;
    std::filesystem::create_directories(session.PreferencesFile().parent_path());
    Support::WriteFile(session.PreferencesFile(),
                       R"({"DisableNotifications":false,"HideActiveApps":false,)"
                       R"("HideDesktopIcons":false,"AppLaunchAtLogin":false})");
    Desktop::PlovixUnderTest plovix(session);
    plovix.Start();
    const Sessions::SessionBusClient bus(session.BusAddress());
    if (!Desktop::WaitUntil([&] { return bus.HasOwner(kName); })) {
      throw std::runtime_error("Plovix did not take its bus name");
    }
    const pid_t pid = plovix.Process_().Pid();

    // The announcements, on a connection whose signals this thread's main context dispatches.
    std::vector<bool> announced;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        session.BusAddress().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection == nullptr) throw std::runtime_error("no session bus");
    g_dbus_connection_signal_subscribe(
        connection, kName, "org.freedesktop.DBus.Properties", "PropertiesChanged", kPath, kName,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
          GVariant* changed = g_variant_get_child_value(parameters, 1);
          gboolean on = FALSE;
          if (g_variant_lookup(changed, "PresentationMode", "b", &on)) {
            static_cast<std::vector<bool>*>(data)->push_back(on != FALSE);
          }
          g_variant_unref(changed);
        },
        &announced, nullptr);

    // Warmed up first, so that what is set up once is not counted as growth.
    for (int i = 0; i < 10; ++i) Toggle(bus);
    const double residentBefore = Bench::ResidentMiB(pid);
    const int descriptorsBefore = Bench::OpenDescriptors(pid);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < toggles; ++i) Toggle(bus);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const double residentAfter = Bench::ResidentMiB(pid);
    const int descriptorsAfter = Bench::OpenDescriptors(pid);
    // The signals were sent before the last reply; a call on the listening connection comes back
    // after them.
    g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    bool inOrder = announced.size() == static_cast<std::size_t>(toggles + 10);
    for (std::size_t i = 0; inOrder && i < announced.size(); ++i) {
      inOrder = announced[i] == (i % 2 == 0);
    }
    const Platform::Linux::GVariantPtr mode = bus.Property(kName, kPath, kName, "PresentationMode");
    const bool endsOn = mode && g_variant_get_boolean(mode.get());
    int logged = 0;
    for (const auto& line : plovix.LogLines()) {
      if (line == "Presentation mode: toggle from D-Bus") ++logged;
    }

    std::cout << "\nD-Bus toggles: " << toggles << " Toggle() calls, one after another, to Plovix "
              << "with every option off\n\n"
              << "| figure | value |\n|---|---|\n"
              << "| wall time | " << seconds << " s (" << seconds * 1000 / toggles
              << " ms per toggle) |\n"
              << "| PropertiesChanged, on and off alternating | " << announced.size() << " of "
              << toggles + 10 << (inOrder ? ", in order" : ", NOT in order") << " |\n"
              << "| switches in the debug log | " << logged << " of " << toggles + 10 << " |\n"
              << "| mode at the end (expected " << ((toggles + 10) % 2 == 1 ? "on" : "off")
              << ") | " << (endsOn ? "on" : "off") << " |\n"
              << "| resident memory before, after | " << residentBefore << " MiB, " << residentAfter
              << " MiB |\n"
              << "| open descriptors before, after | " << descriptorsBefore << ", "
              << descriptorsAfter << " |\n";
    g_object_unref(connection);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "plovix_dbus_toggle_bench: " << error.what() << "\n";
    return 1;
  }
}
