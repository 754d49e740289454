// Wires the Qt desktop and the services of the operating system to the application's logic. The
// operating system's own objects come from its wiring (platform/<system>/wiring/).

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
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
#include "platform/wiring/command_line_client.h"
#include "platform/wiring/system_wiring.h"
#include "preferences/preferences_module.h"

namespace {

using Platform::ModeRequest;
using Platform::RequestSource;
using Platform::Qt::ExceptionBoundary;

// An exit code of its own for a start that left the user without any status item.
constexpr int kNoStatusItem = 1;

// Answers an option of the command line by asking the running Plovix; needs no display.
int RunCommandLine(const Command& command, int& argc, char** argv) {
  return Platform::AskRunningPlovix(
      argc, argv, {kBusSilentLine, kNoAnswerLine}, [&command](Platform::PlovixRemote& remote) {
        return RunCommand(command, remote, PLOVIX_VERSION, std::cout, std::cerr);
      });
}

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

  Platform::ChooseDisplayPlatform();
  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Plovix"));
  QApplication::setApplicationVersion(QStringLiteral(PLOVIX_VERSION));
  // The status item is the application: closing the settings window must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  Platform::Qt::QtApplication application;
  Platform::Qt::QtDebugLog debugLog;
  Platform::Posix::PosixFiles files;
  Platform::Qt::QtMessageBox messageBox;
  const std::unique_ptr<Platform::SystemWiring> system =
      Platform::WireSystem(files, debugLog, messageBox, JudgeWindow);
  Platform::Qt::QtResources resources;
  Platform::Qt::QtStatusBar statusBar;
  Platform::Qt::QtTextMeasurer textMeasurer;
  Platform::Qt::QtUrlOpener urlOpener;
  Platform::Qt::QtWindows windows;
  ExceptionBoundary::Install(debugLog, messageBox);
  quitOnSignals.QuitEventLoop();
  if (instance.Outcome() == SingleInstance::Result::Unguarded) {
    debugLog.Write("No folder can hold the lock that keeps a second Plovix from starting.");
  }
  // Before the menu shows presentation mode off, the desktop is made to match it.
  ExceptionBoundary::Call([&system] { system->RestoreLeftovers(); });

  const Platform::SystemParts parts = system->Parts();
  App app({application, parts.appearance, parts.dataFolder, debugLog, files, parts.loginItems,
           messageBox, resources, parts.screenKeeper, parts.scriptEngine, statusBar, textMeasurer,
           urlOpener, windows});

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
  // An address may come with the start, before the menu exists: the application keeps it.
  const std::unique_ptr<Platform::RemoteControl> remoteControl = system->MakeRemoteControl({
      .openUrl =
          [&app](const std::string& url) {
            ExceptionBoundary::Call([&app, &url] { app.OpenUrl(url); });
          },
      .request =
          [&app](ModeRequest request, RequestSource source, Platform::RemoteEntries::Answer answer,
                 Platform::RemoteEntries::StillWanted stillWanted) {
            // A failed switch gives the answer itself, to this request and those queued behind it.
            ExceptionBoundary::Call([&app, request, source, &answer, &stillWanted] {
              app.RequestPresentationMode(request, source, std::move(answer),
                                          std::move(stillWanted));
            });
          },
      .mode = [&app] { return app.APPPresentationMode; },
  });
  // Before the event loop starts, as the icon is what the start is for: the tray embeds it while
  // Qt readies the rest of its loop.
  if (!ExceptionBoundary::Call([&app] { app.Event_Open(); }) && !app.APPStatus) {
    return kNoStatusItem;
  }
  app.OnPresentationModeChanged([&remoteControl](bool on) { remoteControl->ModeChanged(on); });
  remoteControl->Serve();
  // Presentations are watched from the event loop too, once the icon is up: reading the desktop's
  // windows and displays costs the start nothing.
  Platform::PresentationWatchers presentations;
  Platform::PresentationWatchers shares;
  Platform::Qt::QtTimers timers;
  std::unique_ptr<AutoPresentationSwitch> autoSwitch;
  QTimer::singleShot(0, [&] {
    ExceptionBoundary::Call([&] {
      system->WatchPresentations(presentations);
      system->WatchShares(shares);
      autoSwitch =
          std::make_unique<AutoPresentationSwitch>(app, presentations, shares, timers, debugLog);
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
