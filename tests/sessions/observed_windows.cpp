#include "sessions/observed_windows.h"

#include <unistd.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "desktop/desktop_session.h"
#include "linux/fake_dbus_service.h"
#include "support/temporary_folder.h"

namespace Sessions {
namespace {

namespace fs = std::filesystem;
using Platform::Linux::GVariantPtr;

// Where KWin's script reports: a service of the test's own on the session's bus.
constexpr const char* kReportName = "app.plovix.tests.WindowReport";
constexpr const char* kReportIntrospection = R"(<node>
  <interface name="app.plovix.tests.WindowReport">
    <method name="Report">
      <arg type="s" name="token" direction="in"/>
      <arg type="s" name="windows" direction="in"/>
    </method>
  </interface>
</node>)";

// A script that KWin runs once: its windows as JSON, sent with the token that tells this report
// from one of an earlier script.
std::string ReportScript(const std::string& token) {
  return R"(const windows = workspace.clientList().map(w => ({
  appId: String(w.desktopFileName || ""),
  windowClass: String(w.resourceClass || ""),
  title: String(w.caption || ""),
  minimized: Boolean(w.minimized),
  fullScreen: Boolean(w.fullScreen)
}));
callDBus(")" +
         std::string(kReportName) + R"(", "/", ")" + kReportName + R"(", "Report", ")" + token +
         R"(", JSON.stringify(windows));
)";
}

void CallScripting(const RealSession& session, const std::string& method, GVariant* parameters,
                   const GVariantType* replyType) {
  if (!session.Bus().Call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method,
                          parameters, replyType)) {
    throw std::runtime_error("KWin's scripting does not answer " + method);
  }
}

std::string KWinReport(const RealSession& session) {
  static int reports = 0;
  const std::string token = std::to_string(::getpid()) + "-" + std::to_string(++reports);
  std::mutex mutex;
  std::optional<std::string> report;
  const Support::FakeDBusService receiver(
      session.BusAddress(), kReportName, "/", kReportIntrospection,
      [&](const std::string&, GVariant* parameters) -> GVariant* {
        const gchar* from = nullptr;
        const gchar* windows = nullptr;
        g_variant_get(parameters, "(&s&s)", &from, &windows);
        const std::lock_guard lock(mutex);
        if (from == token) report = windows;
        return nullptr;
      });
  // KWin (the session's user) reads the script from the session's home.
  const fs::path script = session.Home() / ("window-report-" + token + ".js");
  Support::WriteFile(script, ReportScript(token));
  const std::string plugin = "plovix-window-report-" + token;
  CallScripting(session, "loadScript", g_variant_new("(ss)", script.c_str(), plugin.c_str()),
                G_VARIANT_TYPE("(i)"));
  CallScripting(session, "start", nullptr, nullptr);
  const bool reported = ::Desktop::WaitUntil([&] {
    const std::lock_guard lock(mutex);
    return report.has_value();
  });
  CallScripting(session, "unloadScript", g_variant_new("(s)", plugin.c_str()),
                G_VARIANT_TYPE("(b)"));
  fs::remove(script);
  if (!reported) throw std::runtime_error("KWin's script did not report its windows");
  return *report;
}

// GNOME Shell's windows, read in the shell (which answers with the result as JSON).
constexpr const char* kShellWindows =
    "global.display.list_all_windows().map(w => ({"
    " appId: w.get_gtk_application_id() || w.get_wm_class() || '',"
    " windowClass: w.get_wm_class() || '',"
    " title: w.get_title() || '',"
    " minimized: w.minimized,"
    " fullScreen: w.is_fullscreen() }))";

}  // namespace

std::vector<ObservedWindow> Windows(const RealSession& session) {
  const DesktopFacts& desktop = session.Desktop();
  std::string report;
  if (desktop.compositor != nullptr && std::string(desktop.compositor) == "org.kde.KWin") {
    report = KWinReport(session);
  } else if (desktop.wayland && desktop.shell != nullptr) {
    report = session.Eval(kShellWindows);
  } else {
    throw std::logic_error(std::string("no reading of windows on ") + desktop.name);
  }
  std::vector<ObservedWindow> windows;
  for (const auto& window : nlohmann::json::parse(report)) {
    windows.push_back({window.at("appId").get<std::string>(),
                       window.at("windowClass").get<std::string>(),
                       window.at("title").get<std::string>(), window.at("minimized").get<bool>(),
                       window.at("fullScreen").get<bool>()});
  }
  return windows;
}

std::optional<ObservedWindow> WindowTitled(const std::vector<ObservedWindow>& windows,
                                           const std::string& title) {
  for (const ObservedWindow& window : windows) {
    if (window.title == title) return window;
  }
  return std::nullopt;
}

bool WaitForWindows(const RealSession& session,
                    const std::function<bool(const std::vector<ObservedWindow>&)>& condition,
                    std::chrono::milliseconds timeout) {
  return ::Desktop::WaitUntil([&] { return condition(Windows(session)); }, timeout);
}

std::optional<ObservedWindow> WaitForWindow(
    const RealSession& session, const std::string& title,
    const std::function<bool(const ObservedWindow&)>& condition,
    std::chrono::milliseconds timeout) {
  std::optional<ObservedWindow> found;
  const bool met = WaitForWindows(
      session,
      [&](const std::vector<ObservedWindow>& windows) {
        found = WindowTitled(windows, title);
        return found && condition(*found);
      },
      timeout);
  return met ? found : std::nullopt;
}

std::string Describe(const std::vector<ObservedWindow>& windows) {
  std::ostringstream text;
  for (const ObservedWindow& window : windows) {
    text << '"' << window.title << "\" app id " << window.appId << ", class " << window.windowClass
         << (window.minimized ? ", minimised" : "") << (window.fullScreen ? ", full screen" : "")
         << '\n';
  }
  return text.str();
}

}  // namespace Sessions
