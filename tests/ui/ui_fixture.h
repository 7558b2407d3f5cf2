// Shared fixture of the UI tests: a world of its own, a screen of a given size, no safe-area override,
// and helpers that feed touches and run whole frames (so the event system runs as in the game).
#pragma once

#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"

struct UiTest : ::testing::Test {
  eng::World world;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    eng::Paths::SetPackageDir(SOFTCAR_PACKAGE_DIR);
    eng::Time::Reset();
    eng::Input::Reset();
    SetScreen(1920, 1080);
    eng::ui::Screen::ClearSafeArea();
    eng::ui::EventSystem::Reset();
  }
  void TearDown() override {
    eng::Input::Reset();
    eng::Input::BeginFrame();
    eng::ui::EventSystem::Reset();
    world.Clear();
  }
  static void SetScreen(int w, int h) { eng::Input::SetScreenSize(w, h); }
  void Frame() { eng::FrameLoop::Instance().RunFrame(world, 1.0 / 60.0); }

  void Down(int finger, eng::Vec2 p) { eng::Input::FeedTouchDown(finger, p); }
  void MoveTo(int finger, eng::Vec2 p) { eng::Input::FeedTouchMove(finger, p); }
  void Up(int finger) { eng::Input::FeedTouchUp(finger); }

  // A root canvas with a child rectangle "Panel" filling it, for widgets to go in.
  eng::Transform* Panel() {
    eng::ui::Canvas* c = eng::ui::CreateCanvas(world, "Canvas");
    return eng::ui::CreateRect("Panel", c->transform())->transform();
  }
};
