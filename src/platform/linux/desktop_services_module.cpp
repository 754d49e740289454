// The desktop services module: what DesktopServices declares, built into plovix-desktop.so.

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/linux/desktop_module_identity.h"
#include "platform/linux/desktop_services.h"
#include "platform/linux/gnome_color_scheme.h"
#include "platform/linux/presentation/linux_script_engine.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/linux/screen/linux_screen_keeper.h"
#include "platform/linux/window_channel/channel_presentation_windows.h"
#include "platform/linux/window_channel/window_channels.h"
#include "platform/presentation_watchers.h"

namespace Platform::Linux {
namespace {

// Lends the channels out as plain pointers for the script engine; the vector of owners keeps them,
// so each pointer stays valid for as long as mChannels lives.
std::vector<WindowChannel*> Each(const std::vector<std::unique_ptr<WindowChannel>>& channels) {
  std::vector<WindowChannel*> each;
  for (const auto& channel : channels) each.push_back(channel.get());
  return each;
}

// Owns everything the module offers and hands out references to it. Members are built in
// declaration order, so mChannels and mJournal exist before mEngine is given them, and they are
// destroyed after it.
class ModuleServices : public DesktopServices {
 public:
  ModuleServices(xcb_connection_t* x11, const WindowJudge& judge, Files& files, DebugLog& log)
      : mChannels(SessionWindowChannels(log)),
        mJournal(files, RestoreJournal::DefaultFile(), log),
        mEngine(x11, mJournal, log, judge, Each(mChannels)),
        mKeeper(x11) {
    // One watcher per channel, all gathered into mWindowPresentations so that the caller sees a
    // single PresentationWatcher; with no channels nothing is added and none is reported.
    for (const auto& channel : mChannels) {
      mWindowPresentations.Add(std::make_unique<ChannelPresentationWindows>(*channel, judge, log));
    }
  }

  ScriptEngine& Engine() override { return mEngine; }
  ScreenKeeper& Keeper() override { return mKeeper; }
  void RestoreLeftovers() override { mEngine.RestoreLeftovers(); }
  PresentationWatcher& WindowPresentations() override { return mWindowPresentations; }
  std::optional<bool> GnomePrefersDark() override { return Linux::GnomePrefersDark(); }

 private:
  // Made first and ended last: the changes and the watchers use them.
  std::vector<std::unique_ptr<WindowChannel>> mChannels;
  RestoreJournal mJournal;
  LinuxScriptEngine mEngine;
  LinuxScreenKeeper mKeeper;
  PresentationWatchers mWindowPresentations;
};

}  // namespace
}  // namespace Platform::Linux

// Exported under C names so that dlsym finds them by the strings in desktop_services.h; the loader
// compares these texts with its own before it calls the entry point.
extern "C" __attribute__((visibility("default"))) const char plovix_desktop_services_version[] =
    PLOVIX_VERSION;

extern "C" __attribute__((visibility("default"))) const char plovix_desktop_services_identity[] =
    PLOVIX_DESKTOP_MODULE_IDENTITY;

extern "C" __attribute__((visibility("default"))) Platform::Linux::DesktopServices*
plovix_create_desktop_services(xcb_connection_t* x11, const Platform::WindowJudge& judge,
                               Platform::Files& files, Platform::DebugLog& log) {
  // The caller takes ownership of the returned object; an exception from the constructor passes to
  // the caller.
  return new Platform::Linux::ModuleServices(x11, judge, files, log);
}

// Fails the build when the entry point's signature differs from the pointer type the loader casts
// its symbol to.
static_assert(std::is_same_v<decltype(&plovix_create_desktop_services),
                             Platform::Linux::CreateDesktopServices>);
