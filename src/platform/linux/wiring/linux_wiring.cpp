#include "platform/linux/wiring/linux_wiring.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QTimer>

#include "platform/linux/module_window_presentations.h"
#include "platform/linux/presentation_watch/pipewire_shares.h"
#include "platform/linux/wayland_session.h"
#include "platform/linux/wiring/bus_remote_control.h"
#include "platform/linux/wiring/chosen_services.h"
#include "platform/linux/wiring/desktop_presentation_watchers.h"
#include "platform/qt/exception_boundary.h"

namespace Platform {

namespace Linux {

namespace {

// The other windows are found on Qt's own X11 connection; there is none on Wayland.
xcb_connection_t* QtX11Connection() {
  if (auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    return native->connection();
  }
  return nullptr;
}

}  // namespace

LinuxWiring::LinuxWiring(Files& files, DebugLog& debugLog, MessageBox& messageBox,
                         WindowJudge judge)
    : mX11(QtX11Connection()),
      mDebugLog(debugLog),
      mJudge(std::move(judge)),
      // A switch that the desktop cannot follow is told from the event loop, after the switch:
      // the message must hold up neither the switch nor a caller on the bus waiting for it.
      mDesktop(
          LazyDesktopServices::DefaultModules(), mX11, files, debugLog, mJudge,
          [&messageBox](const std::string& message) {
            QTimer::singleShot(0, [&messageBox, message] {
              Qt::ExceptionBoundary::Call([&messageBox, &message] { messageBox.Show(message); });
            });
          }),
      mAppearance([this] { return mDesktop.GnomePrefersDark(); }),
      mServices(MakeChosenServices(mDesktop, mDataFolder, files)) {}

SystemParts LinuxWiring::Parts() {
  return {mAppearance, mDataFolder, mServices->LoginList(), mServices->Keeper(),
          mServices->Engine()};
}

std::unique_ptr<RemoteControl> LinuxWiring::MakeRemoteControl(RemoteEntries entries) {
  return std::make_unique<BusRemoteControl>(std::move(entries), mDebugLog,
                                            [this] { mServices->RestoreLeftovers(); });
}

void LinuxWiring::WatchPresentations(PresentationWatchers& watchers) {
  WatchDesktopPresentations(watchers, mX11, mJudge, mDebugLog);
  // On Wayland a presentation program's window is seen only through the desktop's window manager,
  // by the desktop services module: loaded once the automatic switch wants to know.
  if (IsWaylandSession()) watchers.Add(std::make_unique<ModuleWindowPresentations>(mDesktop));
}

void LinuxWiring::WatchShares(PresentationWatchers& watchers) {
  // Shares through the desktop's portal go through PipeWire (Wayland desktops); on X11 a program
  // reads the screen without a trace, and PipeWire simply shows no share.
  watchers.Add(std::make_unique<PipeWireShares>(mDebugLog));
}

}  // namespace Linux

std::unique_ptr<SystemWiring> WireSystem(Files& files, DebugLog& debugLog, MessageBox& messageBox,
                                         WindowJudge judge) {
  return std::make_unique<Linux::LinuxWiring>(files, debugLog, messageBox, std::move(judge));
}

}  // namespace Platform
