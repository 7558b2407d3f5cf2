// The frame loop: poll input -> fixed steps (components, then fixed-step hooks such as physics) ->
// Update -> LateUpdate -> render hooks -> present hooks -> end of frame (destruction, scene loads).
// Engine services plug in through stage hooks so the core knows nothing of them.
#pragma once

#include <functional>
#include <vector>

namespace eng {

class World;

enum class FrameStage {
  PollInput,       // before Input::BeginFrame: backends feed events
  BeforeFixed,     // once per frame, before the fixed steps
  FixedStep,       // after every fixed step's FixedUpdate (physics, triggers)
  BeforeUpdate,
  AfterLateUpdate,
  Render,
  Present,
  EndOfFrame,      // after destruction and scene loads
  Count
};

using HookId = int;

class FrameLoop {
 public:
  static FrameLoop& Instance();

  HookId AddHook(FrameStage stage, std::function<void()> fn);
  void RemoveHook(HookId id);

  // Runs one frame of `unscaledDelta` seconds on `world`.
  void RunFrame(World& world, double unscaledDelta);
  // Fixed steps that ran in the last frame.
  int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  void ResetQuit() { quit_ = false; }

 private:
  void Run(FrameStage s);
  struct Hook {
    HookId id;
    FrameStage stage;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  HookId nextId_ = 1;
  int fixedStepsLastFrame_ = 0;
  bool quit_ = false;
};

}  // namespace eng
