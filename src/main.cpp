// Wires the Qt desktop and the services of the operating system to the application's logic.

#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/auto_presentation_switch.h"
#include "app/command_line.h"
#include "app/presentation_windows.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/single_instance.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/presentation_watchers.h"
#include "platform/qt/exception_boundary.h"
#include "platform/qt/qt_appearance.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_debug_log.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_resources.h"
#include "platform/qt/qt_status_bar.h"
#include "platform/qt/qt_text_measurer.h"
#include "platform/qt/qt_timers.h"
#include "platform/qt/qt_url_opener.h"
#include "platform/qt/qt_windows.h"
#include "platform/qt/quit_on_signals.h"
#include "preferences/preferences_module.h"

#ifdef __APPLE__
#include "platform/macos/application_support_folder.h"
#include "platform/macos/display_mirroring.h"
#include "platform/macos/url_remote.h"
#include "platform/qt/qt_open_url_events.h"
#else
#include <QtGui/qguiapplication_platform.h>
#include <QDBusConnectionInterface>

#include "platform/linux/lazy_desktop_services.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/linux/presentation_watch/mutter_mirroring.h"
#include "platform/linux/presentation_watch/randr_mirroring.h"
#include "platform/linux/presentation_watch/x11_presentation_windows.h"
#include "platform/linux/remote/dbus_remote.h"
#include "platform/linux/remote/presentation_service.h"
#include "platform/linux/xdg_config_folder.h"
#include "platform/qt/qt_x11_events.h"
#endif
#ifdef PLOVIX_SERVICES_MACOS
#include "platform/macos/caffeinate_keeper.h"
#include "platform/macos/osascript_engine.h"
#include "platform/macos/system_events_login_items.h"
#else
#include "platform/linux/xdg_autostart.h"
#endif

namespace {

using Platform::Qt::ExceptionBoundary;

// An exit code of its own for a start that left the user without any status item.
constexpr int kNoStatusItem = 1;

#ifndef __APPLE__
// The longest a command may take: the bus's own limit of 25 s for one call, and a little more. A
// bus that takes the connection and never answers would otherwise hold it for ever (QtDBus waits
// for the handshake without a limit).
constexpr unsigned kCommandLimitSeconds = 30;

// Whether the connection to the session bus has been made, or has failed: until then, a command
// that runs out of time has waited for the bus itself, not for Plovix.
volatile std::sig_atomic_t gBusConnected = 0;

void GiveUp(int) {
  const std::string_view text = gBusConnected != 0 ? kNoAnswerLine : kBusSilentLine;
  static_cast<void>(::write(2, text.data(), text.size()));
  std::_Exit(1);
}
#endif

// Answers an option of the command line by asking the running Plovix; needs no display.
int RunCommandLine(const Command& command, int argc, char** argv) {
#ifdef __APPLE__
  static_cast<void>(argc);
  static_cast<void>(argv);
  Platform::MacOS::UrlRemote remote("/usr/bin/open");
  return RunCommand(command, remote, PLOVIX_VERSION, std::cout, std::cerr);
#else
  std::signal(SIGALRM, GiveUp);
  ::alarm(kCommandLimitSeconds);
  // QtDBus's connection and the wait for a start need an application object, not a display.
  QCoreApplication application(argc, argv);
  Platform::Linux::DBusRemote remote(Platform::Linux::DBusRemote::ThisProgram(), [] {
    const QDBusConnection bus = Platform::Linux::DBusRemote::UsersSessionBus();
    gBusConnected = 1;
    return bus;
  });
  // Ended here, with the answer written and flushed: QtDBus's thread, still reading the bus,
  // would otherwise meet Qt's types being taken down while the process ends, and say so on
  // standard error.
  std::_Exit(RunCommand(command, remote, PLOVIX_VERSION, std::cout, std::cerr));
#endif
}

#ifndef __APPLE__
// The desktop's ways of telling that a presentation goes on.
void WatchPresentations(Platform::PresentationWatchers& watchers, xcb_connection_t* x11,
                        Platform::DebugLog& debugLog) {
  // Mirrored displays: where GNOME's display server (mutter) runs, on Wayland or on X11, it says
  // what it mirrors. RandR is read besides wherever there is an X server: Xwayland shows mutter's
  // mirror as two outputs on one area, which is the same presentation seen twice, and both start
  // and end together; a program that only holds mutter's name must not blind Plovix to RandR.
  // Asked of the bus, which answers at once, never of mutter.
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.interface() != nullptr &&
      bus.interface()->isServiceRegistered(Platform::Linux::MutterMirroring::kName).value()) {
    watchers.Add(std::make_unique<Platform::Linux::MutterMirroring>(bus, debugLog));
    debugLog.Write("Mirrored displays are read from GNOME's display configuration.");
  }
  if (x11 != nullptr) {
    watchers.Add(std::make_unique<Platform::Qt::QtX11Watcher<Platform::Linux::RandrMirroring>>(
        x11, debugLog));
    // A presentation program's window in full screen.
    watchers.Add(
        std::make_unique<Platform::Qt::QtX11Watcher<Platform::Linux::X11PresentationWindows>>(
            x11, IsPresentationWindow, debugLog));
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Platform::Posix::ReserveStandardDescriptors();
  const Command command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (command.kind != Command::Kind::StartPlovix) return RunCommandLine(command, argc, argv);

  // A debug log line to a standard error whose reader has gone must not end Plovix.
  std::signal(SIGPIPE, SIG_IGN);
  Platform::Qt::QuitOnSignals quitOnSignals;

  using Platform::Posix::SingleInstance;
  const SingleInstance instance(SingleInstance::DefaultFolders());
  if (instance.Outcome() == SingleInstance::Result::AnotherRuns) {
    std::fputs("Plovix is already running.\n", stderr);
    return 0;
  }

  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Plovix"));
  QApplication::setApplicationVersion(QStringLiteral(PLOVIX_VERSION));
  // The status item is the application: closing the settings window must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  Platform::Qt::QtApplication application;
  Platform::Qt::QtDebugLog debugLog;
  Platform::Posix::PosixFiles files;
  Platform::Qt::QtMessageBox messageBox;
#ifdef __APPLE__
  Platform::Qt::QtAppearance appearance;
#else
  // The other windows are found on Qt's own X11 connection; there is none on Wayland.
  xcb_connection_t* x11 = nullptr;
  if (auto* native = qtApplication.nativeInterface<QNativeInterface::QX11Application>()) {
    x11 = native->connection();
  }
  // A switch that the desktop cannot follow is told from the event loop, after the switch: the
  // message must hold up neither the switch nor a caller on the bus waiting for it.
  Platform::Linux::LazyDesktopServices desktop(
      Platform::Linux::LazyDesktopServices::DefaultModules(), x11, files, debugLog,
      IsPresentationWindow, [&messageBox](const std::string& message) {
        QTimer::singleShot(0, [&messageBox, message] {
          ExceptionBoundary::Call([&messageBox, &message] { messageBox.Show(message); });
        });
      });
  Platform::Qt::QtAppearance appearance([&desktop] { return desktop.GnomePrefersDark(); });
#endif
  Platform::Qt::QtResources resources;
  Platform::Qt::QtStatusBar statusBar;
  Platform::Qt::QtTextMeasurer textMeasurer;
  Platform::Qt::QtUrlOpener urlOpener;
  Platform::Qt::QtWindows windows;
#ifdef __APPLE__
  Platform::MacOS::ApplicationSupportFolder dataFolder;
#else
  Platform::Linux::XdgConfigFolder dataFolder;
#endif
#ifdef PLOVIX_SERVICES_MACOS
  Platform::MacOS::OsascriptEngine scriptEngine(PLOVIX_OSASCRIPT);
  Platform::MacOS::SystemEventsLoginItems loginItems(PLOVIX_OSASCRIPT);
  Platform::MacOS::CaffeinateKeeper screenKeeper(PLOVIX_CAFFEINATE);
#else
  Platform::ScriptEngine& scriptEngine = desktop;
  Platform::Linux::XdgAutostart loginItems(dataFolder, files);
  Platform::ScreenKeeper& screenKeeper = desktop;
#endif
  ExceptionBoundary::Install(debugLog, messageBox);
  quitOnSignals.QuitEventLoop();
  if (instance.Outcome() == SingleInstance::Result::Unguarded) {
    debugLog.Write("No folder can hold the lock that keeps a second Plovix from starting.");
  }
#ifndef PLOVIX_SERVICES_MACOS
  // Before the menu shows presentation mode off, the desktop is made to match it.
  ExceptionBoundary::Call(
      [&desktop] { desktop.RestoreLeftovers(Platform::Linux::RestoreJournal::DefaultFile()); });
#endif

  App app({application, appearance, dataFolder, debugLog, files, loginItems, messageBox, resources,
           screenKeeper, scriptEngine, statusBar, textMeasurer, urlOpener, windows});

  QObject::connect(&qtApplication, &QGuiApplication::applicationStateChanged,
                   [&app](Qt::ApplicationState state) {
                     if (state == Qt::ApplicationActive) {
                       ExceptionBoundary::Call([&app] { app.Event_Activate(); });
                     }
                   });
  // The desktop session is ending: keep the options even if the session ends the process hard.
  // Nobody may be there to answer a message then: a failed save goes to the debug log.
  QObject::connect(&qtApplication, &QGuiApplication::commitDataRequest, [&app] {
    if (PreferencesModule::Preferences) {
      ExceptionBoundary::CallUnattended([&app] { app.SavePreferencesUnattended(); });
    }
  });
#ifdef __APPLE__
  // An address may come with the start, before the menu exists: the application keeps it.
  Platform::Qt::QtOpenUrlEvents urlEvents([&app](const std::string& url) {
    ExceptionBoundary::Call([&app, &url] { app.OpenUrl(url); });
  });
#endif
  // Before the event loop starts, as the icon is what the start is for: the tray embeds it while
  // Qt readies the rest of its loop.
  if (!ExceptionBoundary::Call([&app] { app.Event_Open(); }) && !app.APPStatus) {
    return kNoStatusItem;
  }
#ifndef __APPLE__
  std::unique_ptr<Platform::Linux::PresentationService> service;
  app.OnPresentationModeChanged([&service](bool on) {
    if (service) service->ModeChanged(on);
  });
  // Once the menu is there, so that whoever waits for the name may ask at once; from the event
  // loop, so that asking the bus for the name costs the icon no time.
  QTimer::singleShot(0, [&app, &service, &debugLog] {
    service = std::make_unique<Platform::Linux::PresentationService>(
        QDBusConnection::sessionBus(),
        [&app](Platform::ModeRequest request, Platform::RequestSource source,
               Platform::Linux::PresentationService::Answer answer,
               Platform::Linux::PresentationService::StillWanted stillWanted) {
          // A failed switch gives the answer itself, to this request and those queued behind it.
          ExceptionBoundary::Call([&app, request, source, &answer, &stillWanted] {
            app.RequestPresentationMode(request, source, std::move(answer), std::move(stillWanted));
          });
        },
        [&app] { return app.APPPresentationMode; }, debugLog);
  });
#endif
  // Presentations are watched from the event loop too, once the icon is up: reading the desktop's
  // windows and displays costs the start nothing.
  Platform::PresentationWatchers presentations;
  Platform::Qt::QtTimers timers;
  std::unique_ptr<AutoPresentationSwitch> autoSwitch;
  QTimer::singleShot(0, [&] {
    ExceptionBoundary::Call([&] {
#ifdef __APPLE__
      presentations.Add(std::make_unique<Platform::MacOS::DisplayMirroring>());
#else
      WatchPresentations(presentations, x11, debugLog);
#endif
      autoSwitch = std::make_unique<AutoPresentationSwitch>(app, presentations, timers, debugLog);
    });
  });

  const int exitCode = QApplication::exec();
  // Without a preference store, start-up failed before there was anything to save.
  if (PreferencesModule::Preferences) {
    if (quitOnSignals.Received()) {
      ExceptionBoundary::CallUnattended([&app] { app.SavePreferencesUnattended(); });
    } else {
      ExceptionBoundary::Call([&app] { app.Event_Close(); });
    }
  }
  return exitCode;
}
