// Sends large calls of the status item's menu to a destination at once, as a hostile program of
// another user could, and waits for their answers; prints how many were answered.

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Tally {
  int pending = 0;
  int answered = 0;
  int failed = 0;
};

void Answered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* tally = static_cast<Tally*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    g_variant_unref(reply);
    ++tally->answered;
  } else {
    g_error_free(error);
    ++tally->failed;
  }
  --tally->pending;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const char* address = argv[1];
  const char* destination = argv[2];
  const int calls = std::atoi(argv[3]);
  const std::size_t size = std::strtoul(argv[4], nullptr, 10);
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (connection == nullptr) return 1;
  const std::string large(size, 'x');
  Tally tally;
  for (int i = 0; i < calls; ++i) {
    ++tally.pending;
    g_dbus_connection_call(connection, destination, "/MenuBar", "com.canonical.dbusmenu", "Event",
                           g_variant_new("(isvu)", 2, large.c_str(), g_variant_new_int32(0), 0u),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, 60000, nullptr, Answered, &tally);
  }
  while (tally.pending > 0) g_main_context_iteration(nullptr, TRUE);
  std::printf("answered %d, failed %d\n", tally.answered, tally.failed);
  g_object_unref(connection);
  return 0;
}
