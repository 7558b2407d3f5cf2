#include "app/runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/level_telemetry.h"
#include "app/ad_services.h"
#include "app/scenes.h"
#include "app/ui_tap.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scripted_input.h"
#include "engine/core/tasks.h"
#include "engine/core/telemetry.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/platform/process_memory.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/canvas.h"

namespace app {

int RunGame(const Options& o, const char* argv0) {
  if (!eng::Paths::Init(argv0, o.dataDir, o.packageDir)) {
    std::fprintf(stderr, "cannot create the data directory %s\n", eng::Paths::dataDir().c_str());
    return 1;
  }
  const std::string logPath = o.logFile.empty() ? eng::Paths::dataDir() + "/softcar.log" : o.logFile;
  if (!eng::Log::OpenFile(logPath)) std::fprintf(stderr, "cannot open log file %s\n", logPath.c_str());
  eng::Log::Info(std::string(VersionText()) + " data " + eng::Paths::dataDir() + " package " + eng::Paths::packageDir());

  eng::ScriptedInput script;
  if (!o.inputFile.empty()) {
    std::string err;
    if (!script.Load(o.inputFile, err)) {
      std::fprintf(stderr, "%s: %s\n%s", o.inputFile.c_str(), err.c_str(), Usage().c_str());
      return 2;
    }
  }
  script.SetSpeedSource(PlayerCarSpeedKmh);
  eng::Telemetry::SetProfiling(o.profile);
  if (!o.telemetryFile.empty() && !eng::Telemetry::Open(o.telemetryFile, o.telemetryEvery)) {
    std::fprintf(stderr, "cannot write telemetry file %s\n", o.telemetryFile.c_str());
    return 1;
  }

  std::string err;
  std::unique_ptr<eng::Display> display = CreateDisplay(o, err);
  if (!display) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  eng::Input::SetScreenSize(display->width(), display->height());
  eng::AudioSystem::Start(display->headless());

  eng::Time::Reset();
  eng::Time::frameTimeFromClock = o.dt <= 0;
  eng::World world;
  eng::World::SetCurrent(&world);
  auto& loop = eng::FrameLoop::Instance();
  loop.ResetQuit();
  // The script, --seconds and screenshots run on unscaled time: the pause menu stops game time, and a
  // script must still be able to close it (and a paused run still end).
  const eng::HookId scriptHook =
      loop.AddHook(eng::FrameStage::PollInput, [&] { script.Feed(eng::Time::unscaledTime); });
  bool windowOpen = true;
  const eng::HookId pumpHook = loop.AddHook(eng::FrameStage::PollInput, [&] {
    if (!display->PumpEvents()) windowOpen = false;
    eng::Input::SetScreenSize(display->width(), display->height());
  });

  // Under the loading screen the picture changes little, while every frame a loader's main-thread step
  // waits for costs it a whole frame: draw and present only a few times a second there, and run the
  // frames between (which drain the loaders' queues) without drawing.
  using Clock = std::chrono::steady_clock;
  constexpr double kCoveredFrameSeconds = 0.1;
  auto lastShown = Clock::time_point{};
  bool showThisFrame = true;
  std::vector<Screenshot> shots = o.screenshots;
  const eng::HookId renderHook = loop.AddHook(eng::FrameStage::Render, [&] {
    const auto t = Clock::now();
    const bool shotDue = std::any_of(shots.begin(), shots.end(), [](const Screenshot& shot) {
      return eng::Time::unscaledTime + 1e-9 >= shot.atSeconds;
    });
    showThisFrame = shotDue || !eng::RenderPipeline::screenCovered() ||
                    std::chrono::duration<double>(t - lastShown).count() >= kCoveredFrameSeconds;
    if (!showThisFrame) return;
    lastShown = t;
    eng::RenderPipeline::RenderFrame(world, display->width(), display->height());
  });
  auto present = [&] {
    if (showThisFrame) display->Present();
  };

  // The UI is drawn over the cameras' picture.
  const int uiOverlay =
      eng::RenderPipeline::AddOverlay([&world](eng::DrawList2D& list, int, int) { eng::ui::Canvas::Populate(world, list); });

  script.SetUiLocator([&world](const std::string& name, eng::Vec2 at, bool typing, eng::Vec2& screen, std::string& why) {
    return LocateUiTap(world, name, at, typing, screen, why);
  });
  AdServices ads(o, display->headless());
  const eng::HookId adsHook = loop.AddHook(eng::FrameStage::BeforeUpdate, [&ads] { ads.Update(); });
  RegisterScenes(world, o);
  world.LoadSceneNow(o.scene);
  if (world.activeSceneIndex() != o.scene) {
    std::fprintf(stderr, "no scene %d\n%s", o.scene, Usage().c_str());
    for (eng::HookId h : {scriptHook, pumpHook, renderHook, adsHook}) loop.RemoveHook(h);
    eng::RenderPipeline::RemoveOverlay(uiOverlay);
    return 2;
  }

  ads.Start();
  const auto start = Clock::now();
  auto last = start;
  double fps = 0;
  int status = 0;
  // Real time spent holding game time for loads; a load that never ends stops holding after a minute.
  constexpr double kMaxHoldSeconds = 60;
  constexpr double kPausedHeadlessFrame = 1.0 / 60;
  double holdSeconds = 0;
  int telemetryScene = world.activeSceneIndex();
  while (windowOpen && !loop.quitRequested()) {
    if (world.activeSceneIndex() != telemetryScene) {
      eng::Telemetry::ClearFigures();
      telemetryScene = world.activeSceneIndex();
    }
    const auto now = Clock::now();
    double real = std::chrono::duration<double>(now - last).count();
    last = now;
    eng::Time::realtimeSinceStartup = std::chrono::duration<double>(now - start).count();
    // With a fixed frame time, game time stands still while a load runs on a background task: its
    // main-thread steps take real time, so letting game time run on would make a run depend on the
    // machine's speed. These holding frames drain the queues but count as no frame.
    if (o.dt > 0 && eng::Tasks::Running() > 0 && holdSeconds < kMaxHoldSeconds) {
      holdSeconds += real;
      if (holdSeconds >= kMaxHoldSeconds) eng::Log::Warning("a load is still running after 60 s; game time goes on");
      loop.RunFrame(world, 0.0);
      --eng::Time::frameCount;
      present();
      eng::Tasks::SleepMs(1);
      continue;
    }
    const double dt = o.dt > 0 ? o.dt : (eng::Time::frameCount == 0 ? 0.0 : real);
    const auto frameStart = Clock::now();
    loop.RunFrame(world, dt);
    if (!script.failure().empty()) {
      std::fprintf(stderr, "%s: %s\n", o.inputFile.c_str(), script.failure().c_str());
      status = 2;
      break;
    }
    if (eng::Telemetry::profiling()) {
      eng::Telemetry::Set("frame_ms", std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
      eng::Telemetry::Set("rss_mb", eng::ResidentMemoryMb());
      // The renderer's work for the frame just drawn, in every scene.
      const eng::RenderStats& r = eng::RenderPipeline::lastFrame();
      eng::Telemetry::Set("draw_calls", r.drawCalls);
      eng::Telemetry::Set("faces", r.faces);
      eng::Telemetry::Set("shadow_casters", r.shadowCasters);
    }
    present();
    if (dt > 0) fps = fps == 0 ? 1.0 / dt : fps * 0.9 + 0.1 / dt;
    // The scene this frame ran in; figures are forgotten when the next scene starts.
    eng::Telemetry::Set("scene", telemetryScene);
    eng::Telemetry::EndFrame(eng::Time::time, eng::Time::frameCount, fps);

    for (auto it = shots.begin(); it != shots.end();) {
      if (eng::Time::unscaledTime + 1e-9 >= it->atSeconds) {
        if (!display->SaveScreenshot(it->path)) eng::Log::Warning("screenshot not written: " + it->path);
        it = shots.erase(it);
      } else {
        ++it;
      }
    }
    if (o.frames >= 0 && eng::Time::frameCount >= o.frames) break;
    if (o.seconds >= 0 && eng::Time::unscaledTime + 1e-9 >= o.seconds) break;
    // A window keeps the target frame rate. A headless run goes as fast as it can while the game
    // moves, but a paused one (nothing simulates) is paced at its frame time, so it cannot spin.
    double budget = 0;
    if (!display->headless() && eng::Time::targetFrameRate > 0) budget = 1.0 / eng::Time::targetFrameRate;
    if (!showThisFrame) budget = 0.001;  // an undrawn frame under the loading screen: just do not spin
    if (display->headless() && eng::Time::timeScale == 0) budget = o.dt > 0 ? o.dt : kPausedHeadlessFrame;
    const double used = std::chrono::duration<double>(Clock::now() - now).count();
    if (used < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - used));
  }

  loop.RemoveHook(scriptHook);
  loop.RemoveHook(pumpHook);
  loop.RemoveHook(renderHook);
  loop.RemoveHook(adsHook);
  eng::RenderPipeline::RemoveOverlay(uiOverlay);
  eng::Tasks::CancelAll();  // no task may outlive the objects it reads
  world.Clear();
  eng::ui::Canvas::ReleaseResources();  // font pages go before the GL context
  eng::AudioSystem::Shutdown();
  eng::Telemetry::Close();
  eng::Log::Info("exit");
  eng::Log::CloseFile();
  return status;
}

}  // namespace app
