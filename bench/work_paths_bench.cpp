// The application's own work on its hot paths, with the recording fakes for the platform.

#include <benchmark/benchmark.h>

#include "app/app.h"
#include "fakes/fake_platform.h"
#include "preferences/preferences_module.h"
#include "support/default_preferences.h"

namespace {

// A script engine that does nothing: only the application's own cost is measured.
class NoScriptEngine : public Platform::ScriptEngine {
 public:
  // Both the id and the text are ignored, so no script work enters the timing.
  void Run(Platform::ScriptId, std::string_view) override {}
};

// The recording fake would grow with every switch.
class NoScreenKeeper : public Platform::ScreenKeeper {
 public:
  // Reports success every time and records nothing.
  bool KeepOn() override { return true; }
  void Release() override {}
};

// Members are built in declaration order, so platform, engine and keeper exist before app's
// initializer uses them. The default preferences are written into the fake files before Event_Open
// loads them.
struct Started {
  Started() {
    platform.files.files[Fakes::FakePlatform::kPreferencesFile] = Support::kDefaultPreferencesFile;
    app.Event_Open();
  }
  // Resets the shared preferences so the next benchmark's Started begins without the previous
  // one's.
  ~Started() { PreferencesModule::Preferences.reset(); }

  Fakes::FakePlatform platform;
  NoScriptEngine engine;
  NoScreenKeeper keeper;
  App app{[this] {
    Platform::Services services = platform.Services();
    // Every service comes from the fake platform except the screen keeper and the script engine,
    // which are swapped for the two do-nothing classes.
    return Platform::Services{services.application,
                              services.appearance,
                              services.dataFolder,
                              services.debugLog,
                              services.files,
                              services.loginItems,
                              services.messageBox,
                              services.resources,
                              keeper,
                              engine,
                              services.statusBar,
                              services.textMeasurer,
                              services.urlOpener,
                              services.windows};
  }()};
};

void UpdateMenuUI(benchmark::State& state) {
  Started started;
  for (auto _ : state) started.app.UpdateMenuUI();
}
BENCHMARK(UpdateMenuUI);

void ModeSwitchWithThreeActions(benchmark::State& state) {
  Started started;
  for (auto _ : state) {
    // Every iteration triggers the same status menu item again.
    started.app.MenuItemAction(*started.app.APPStatus->Menu->Item(1));
    // The fake log is cleared inside the timed loop so it does not grow across iterations; the
    // clearing is part of the measured time.
    started.platform.debugLog.lines.clear();
  }
}
BENCHMARK(ModeSwitchWithThreeActions);

void LoadAndSaveDefaultFile(benchmark::State& state) {
  Fakes::FakeDataFolder folder("/home/tester/.config");
  Fakes::FakeFiles files;
  files.files[Fakes::FakePlatform::kPreferencesFile] = Support::kDefaultPreferencesFile;
  for (auto _ : state) {
    // A new Prefs is made in each iteration, so its construction is timed too. DoNotOptimize keeps
    // the Load and Save results from being discarded.
    PreferencesModule::Prefs store("Plovix", folder, files);
    benchmark::DoNotOptimize(store.Load());
    benchmark::DoNotOptimize(store.Save());
    // The fake's records of replaced and cleaned files are emptied so they do not grow with the
    // iterations.
    files.replaced.clear();
    files.cleaned.clear();
  }
}
BENCHMARK(LoadAndSaveDefaultFile);

}  // namespace

BENCHMARK_MAIN();
