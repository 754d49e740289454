#include "platform/linux/window_channel/gnome_shell/shell_extension_channel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/linux/desktop_notification.h"
#include "platform/linux/home_folder.h"
#include "platform/linux/window_channel/gnome_shell/shell_window_list.h"

namespace Platform::Linux {
namespace {

// Whether the extension is in one of the folders the shell looks in at its start (the user's, then
// the system's): only then does a new login bring it.
bool ExtensionInstalled(const char* uuid) {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders{XdgBaseFolder("XDG_DATA_HOME", ".local/share")};
  const char* system = std::getenv("XDG_DATA_DIRS");
  std::istringstream dirs(system != nullptr && *system != '\0' ? system
                                                               : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (fs::path(dir).is_absolute()) folders.emplace_back(dir);
  }
  std::error_code error;
  return std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
    return fs::is_regular_file(folder / "gnome-shell/extensions" / uuid / "metadata.json", error);
  });
}

constexpr const char* kBus = "org.freedesktop.DBus";
constexpr const char* kShellPath = "/org/gnome/Shell";
constexpr const char* kExtensions = "org.gnome.Shell.Extensions";
// The shell's ExtensionState for an extension that runs.
constexpr double kEnabled = 1;

// The least time between two questions while the windows keep changing.
constexpr guint kPauseMs = 100;

constexpr const char* kLoginTitle = "Plovix needs a new login";
constexpr const char* kLoginBody =
    "To hide other apps and see slide shows on this desktop, log out and log in again once.";

// The ids that may be asked for: at most kMaxWindows, none longer than kMaxId.
GVariant* IdList(const std::vector<std::string>& ids, std::vector<std::string>& asked) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const std::string& id : ids) {
    if (asked.size() == WindowChannel::kMaxWindows) break;
    if (id.empty() || id.size() > WindowChannel::kMaxId) continue;
    if (!g_utf8_validate(id.data(), static_cast<gssize>(id.size()), nullptr)) continue;
    g_variant_builder_add(&builder, "s", id.c_str());
    asked.push_back(id);
  }
  return g_variant_new("(as)", &builder);
}

}  // namespace

ShellExtensionChannel::ShellExtensionChannel(DebugLog& log, Notify notify)
    : mLog(log), mNotify(std::move(notify)), mCancellable(g_cancellable_new()) {
  if (!mNotify) {
    mNotify = [this](const std::string& title, const std::string& body) {
      ShowDesktopNotification(mBus, title, body);
    };
  }
}

ShellExtensionChannel::~ShellExtensionChannel() {
  Watch({});
  g_cancellable_cancel(mCancellable.get());
}

std::string ShellExtensionChannel::ShellOwner() const {
  const GVariantPtr reply = mBus.Call(kBus, "/org/freedesktop/DBus", kBus, "GetNameOwner",
                                      g_variant_new("(s)", kShell), G_VARIANT_TYPE("(s)"));
  const char* owner = nullptr;
  if (reply) g_variant_get(reply.get(), "(&s)", &owner);
  return owner != nullptr ? owner : "";
}

bool ShellExtensionChannel::Ready() {
  const std::string owner = ShellOwner();
  if (owner.empty()) return false;
  CheckExtension(owner);
  return Windows().has_value();
}

std::optional<double> ShellExtensionChannel::ExtensionState() const {
  const GVariantPtr reply = mBus.Call(kShell, kShellPath, kExtensions, "GetExtensionInfo",
                                      g_variant_new("(s)", kUuid), G_VARIANT_TYPE("(a{sv})"));
  if (!reply) return std::nullopt;
  GVariant* info = g_variant_get_child_value(reply.get(), 0);
  double state = 0;
  const bool known = g_variant_lookup(info, "state", "d", &state) != FALSE;
  g_variant_unref(info);
  // An extension the shell does not know has no state: it found none of that uuid at its start.
  return known ? state : 0;
}

void ShellExtensionChannel::CheckExtension(const std::string& owner) {
  if (owner == mCheckedOwner) return;
  std::optional<double> state = ExtensionState();
  if (!state) return;  // a shell that does not answer is asked again at the next need
  mCheckedOwner = owner;
  if (*state != kEnabled && *state != 0) {
    mBus.Call(kShell, kShellPath, kExtensions, "EnableExtension", g_variant_new("(s)", kUuid),
              G_VARIANT_TYPE("(b)"));
    state = ExtensionState();
  }
  if (state == kEnabled) return;
  if (state == 0 && !ExtensionInstalled(kUuid)) {
    mLog.Write("The GNOME Shell extension " + std::string(kUuid) +
               " is not installed: other apps' windows are neither seen nor hidden on this "
               "desktop.");
    return;
  }
  mLog.Write("The GNOME Shell extension " + std::string(kUuid) +
             (state == 0 ? " is not known to the shell"
                         : " could not be enabled (its state is " +
                               std::to_string(static_cast<int>(state.value_or(0))) + ")") +
             ": other apps' windows are neither seen nor hidden until the next login.");
  if (mLoginNoticeGiven) return;
  mLoginNoticeGiven = true;
  mNotify(kLoginTitle, kLoginBody);
}

std::optional<std::vector<ChannelWindow>> ShellExtensionChannel::Windows() {
  const GVariantPtr reply =
      mBus.Call(kShell, kPath, kInterface, "ListWindows", nullptr, G_VARIANT_TYPE("(a(sssssbbu))"));
  if (!reply) return std::nullopt;
  return ReadShellWindows(reply.get());
}

std::vector<std::string> ShellExtensionChannel::Act(const char* method,
                                                    const std::vector<std::string>& ids) {
  std::vector<std::string> asked;
  GVariant* parameters = IdList(ids, asked);
  if (asked.empty()) {
    g_variant_unref(g_variant_ref_sink(parameters));
    return {};
  }
  const GVariantPtr reply =
      mBus.Call(kShell, kPath, kInterface, method, parameters, G_VARIANT_TYPE("(as)"));
  return ReadShellIds(reply.get(), asked);
}

std::vector<std::string> ShellExtensionChannel::Minimise(const std::vector<std::string>& ids) {
  return Act("Minimize", ids);
}

std::vector<std::string> ShellExtensionChannel::Unminimise(const std::vector<std::string>& ids) {
  return Act("Unminimize", ids);
}

void ShellExtensionChannel::Watch(Changed changed) {
  mChanged = std::move(changed);
  if (!mChanged) {
    if (mWatch != 0) g_bus_unwatch_name(mWatch);
    mWatch = 0;
    if (mSubscription != 0) g_dbus_connection_signal_unsubscribe(mBus.Connection(), mSubscription);
    mSubscription = 0;
    mOwner.clear();
    ++mOwnerCount;
    mAsking = false;
    EndPause();
    return;
  }
  if (mWatch != 0) {
    WindowsChanged();  // the new function's first call
    return;
  }
  GDBusConnection* connection = mBus.Connection();
  if (connection == nullptr) return;
  // The callbacks come on the thread-default context of this (the main) thread, which Qt's event
  // loop runs.
  mWatch = g_bus_watch_name_on_connection(
      connection, kShell, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar* owner, gpointer self) {
        static_cast<ShellExtensionChannel*>(self)->OwnerAppeared(owner);
      },
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<ShellExtensionChannel*>(self)->OwnerVanished();
      },
      this, nullptr);
}

void ShellExtensionChannel::OwnerAppeared(const std::string& owner) {
  if (owner == mOwner) return;
  if (!mOwner.empty()) OwnerVanished();
  mOwner = owner;
  ++mOwnerCount;
  mAsking = false;
  EndPause();
  // Only the shell's signals count: another program may send one of the same name.
  mSubscription = g_dbus_connection_signal_subscribe(
      mBus.Connection(), owner.c_str(), kInterface, "WindowsChanged", kPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
         gpointer self) { static_cast<ShellExtensionChannel*>(self)->WindowsChanged(); },
      this, nullptr);
  CheckExtension(owner);
  Ask();
}

void ShellExtensionChannel::OwnerVanished() {
  if (mOwner.empty()) return;
  if (mSubscription != 0) g_dbus_connection_signal_unsubscribe(mBus.Connection(), mSubscription);
  mSubscription = 0;
  mOwner.clear();
  ++mOwnerCount;
  mAsking = false;
  EndPause();
  Tell({});
}

void ShellExtensionChannel::WindowsChanged() {
  if (mOwner.empty()) return;
  if (mAsking) {
    mStale = true;
  } else {
    Ask();
  }
}

void ShellExtensionChannel::Ask() {
  mAsking = true;
  mStale = false;
  struct Question {
    ShellExtensionChannel* channel;
    unsigned ownerCount;
  };
  g_dbus_connection_call(
      mBus.Connection(), mOwner.c_str(), kPath, kInterface, "ListWindows", nullptr,
      G_VARIANT_TYPE("(a(sssssbbu))"), G_DBUS_CALL_FLAGS_NO_AUTO_START, SessionBus::kWaitMs,
      mCancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Question> question(static_cast<Question*>(data));
        GError* error = nullptr;
        const GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
        // A cancelled question's channel has gone.
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) != FALSE;
        if (error != nullptr) g_error_free(error);
        if (cancelled) return;
        if (question->ownerCount == question->channel->mOwnerCount) {
          question->channel->Answered(reply.get());
        }
      },
      new Question{this, mOwnerCount});
}

void ShellExtensionChannel::Answered(GVariant* reply) {
  // An answer already old is told too: windows that never stop changing would otherwise never
  // be told. The next question waits a moment, and the changes meanwhile wait for it.
  mAsking = mStale;
  if (mStale) {
    mPause = g_timeout_add(
        kPauseMs,
        [](gpointer self) {
          auto* channel = static_cast<ShellExtensionChannel*>(self);
          channel->mPause = 0;
          channel->Ask();
          return G_SOURCE_REMOVE;
        },
        this);
  }
  // An error: the extension not loaded, or the shell on its way out; nothing to tell.
  if (reply == nullptr) return;
  Tell(ReadShellWindows(reply));
}

void ShellExtensionChannel::EndPause() {
  if (mPause != 0) g_source_remove(mPause);
  mPause = 0;
}

void ShellExtensionChannel::Tell(const std::vector<ChannelWindow>& windows) {
  // The callee may change what is watched.
  const Changed changed = mChanged;
  if (changed) changed(windows);
}

}  // namespace Platform::Linux
