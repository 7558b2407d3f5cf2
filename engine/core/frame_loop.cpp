/*
 * Advances the engine clock and runs one frame's stages in a fixed order. RunFrame makes the world
 * current, updates the shared Time fields, catches up on fixed steps and then runs the update,
 * render and end-of-frame stages. Hooks registered through AddHook run between them, in the order
 * they were added within a stage.
 */
#include "engine/core/frame_loop.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng {

FrameLoop& FrameLoop::Instance() {
  static FrameLoop loop;
  return loop;
}

HookId FrameLoop::AddHook(FrameStage stage, std::function<void()> fn) {
  hooks_.push_back({nextId_, stage, std::move(fn)});
  return nextId_++;
}

void FrameLoop::RemoveHook(HookId id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }), hooks_.end());
}

void FrameLoop::Run(FrameStage s) {
  // Copy: a hook may add or remove hooks.
  std::vector<std::function<void()>> fns;
  for (const Hook& h : hooks_)
    if (h.stage == s) fns.push_back(h.fn);
  // A hook removed by an earlier one in this stage still runs this time.
  for (auto& f : fns) f();
}

void FrameLoop::RunFrame(World& world, double unscaledDelta) {
  World::SetCurrent(&world);

  Run(FrameStage::PollInput);
  Input::BeginFrame();

  // The cap limits how many fixed steps a long frame can trigger; unscaled time still gets the
  // full delta.
  const float clamped = static_cast<float>(std::min<double>(unscaledDelta, Time::maximumDeltaTime));
  Time::unscaledDeltaTime = static_cast<float>(unscaledDelta);
  Time::unscaledTime += unscaledDelta;
  Time::deltaTime = clamped * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::fixedUnscaledDeltaTime = Time::timeScale > 0 ? Time::fixedDeltaTime / Time::timeScale : Time::fixedDeltaTime;
  ++Time::frameCount;

  Run(FrameStage::BeforeFixed);
  fixedStepsLastFrame_ = 0;
  const float frameDelta = Time::deltaTime;
  const double frameTime = Time::time;
  // Small tolerance so that a frame of exactly one fixed step always runs one step.
  while (Time::timeScale > 0 && Time::fixedTime + Time::fixedDeltaTime <= frameTime + 1e-9) {
    // With a step of 0.02, fixedTime 0.10 and frameTime 0.15, steps end at 0.12 and 0.14, and the
    // remaining 0.01 carries over.
    Time::fixedTime += Time::fixedDeltaTime;
    Time::time = Time::fixedTime;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::inFixedTimeStep = true;
    world.RunFixedUpdate();
    Run(FrameStage::FixedStep);
    Time::inFixedTimeStep = false;
    ++fixedStepsLastFrame_;
  }
  // Puts back the frame's clock, which the steps replaced with their own.
  Time::time = frameTime;
  Time::deltaTime = frameDelta;

  Run(FrameStage::BeforeUpdate);
  world.RunUpdate();
  world.RunLateUpdate();
  Run(FrameStage::AfterLateUpdate);
  Run(FrameStage::Render);
  Run(FrameStage::Present);
  world.EndOfFrame();
  Run(FrameStage::EndOfFrame);

}

}  // namespace eng
