// Test fixture: a fresh world and engine time per test, frames run through the real frame loop.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

struct PhysicsTest : ::testing::Test {
  PhysicsTest() {
    eng::Time::Reset();
    eng::World::SetCurrent(world.get());
  }
  ~PhysicsTest() override {
    world.reset();
    eng::World::SetCurrent(nullptr);
  }
  eng::World& w() { return *world; }
  eng::PhysicsWorld& physics() { return eng::PhysicsWorld::Of(*world); }
  // Frames of exactly one fixed step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::FrameLoop::Instance().RunFrame(*world, eng::Time::fixedDeltaTime);
  }
  void Seconds(float s) { Steps(int(std::lround(s / eng::Time::fixedDeltaTime))); }

  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();
};
