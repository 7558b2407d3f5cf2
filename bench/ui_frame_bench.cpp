// UI frame costs around the log panel, which grows through a session: drawing a frame with a long
// log, refreshing it after one more line (appended lines are laid out alone), and a full layout of
// the same text for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/ui/ui_builder.h"
#include "mods/mod_log.h"
#include "ui/ui_debug_log.h"

namespace {

struct LogScene {
  eng::World world;
  UIDebugLog* log = nullptr;
  explicit LogScene(int lines) {
    eng::Paths::SetPackageDir(SOFTCAR_PACKAGE_DIR);
    eng::Log::SetStderr(false);
    eng::Input::SetScreenSize(1920, 1080);
    eng::World::SetCurrent(&world);
    ModLog::Clear();
    auto* canvas = eng::ui::CreateCanvas(world, "Canvas");
    auto* box = eng::ui::CreateRect("LogBox", canvas->transform());
    box->Place({0, 0}, {0, 0}, {1200, 800}, {0, 0});
    log = UIDebugLog::Create(box->transform(), 28);
    for (int i = 0; i < lines; ++i)
      ModLog::Log("Not found or error in 'mass' in <Body> in parameters.xml, line " + std::to_string(i), "red");
    Frame();
  }
  void Frame() {
    eng::FrameLoop::Instance().RunFrame(world, 1.0 / 60.0);
    benchmark::DoNotOptimize(eng::ui::Canvas::CollectDrawList().vertices().data());
  }
};

void BM_FrameWithLog(benchmark::State& state) {
  LogScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_FrameWithLog)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterOneMoreLine(benchmark::State& state) {
  LogScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ModLog::Log("Load map mod from Mods/Maps/City", "yellow");
    scene.Frame();
  }
}
BENCHMARK(BM_FrameAfterOneMoreLine)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FullLayoutOfLog(benchmark::State& state) {
  LogScene scene(static_cast<int>(state.range(0)));
  eng::ui::Text* label = scene.log->text;
  const std::string text = label->text;
  for (auto _ : state) {
    label->text = "";
    label->layout();
    label->text = text;
    benchmark::DoNotOptimize(label->layout().lines.size());
  }
}
BENCHMARK(BM_FullLayoutOfLog)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
