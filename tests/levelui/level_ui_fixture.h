// The map level's UI as the level builds it (input hub and pause menu on one object, the game-speed
// controller, the chase camera for its mode), on a 1920 x 1080 screen, driven by whole frames so the
// event system, the hub and the displays run in their real order.
#pragma once

#include <gtest/gtest.h>

#include "app/level_ui.h"
#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "player/cam_car.h"
#include "player/control.h"
#include "softbody/time_speed_controller.h"
#include "ui/loadskr.h"
#include "ui/menuoptions.h"
#include "ui/menupause.h"
#include "ui/ui_priborka.h"
#include "vehicle/instrument_values.h"

// Gives each UI test a fresh world holding the camera, the hub object and the speed controller,
// with helpers that turn an image's place on screen into finger input. SetUp resets the engine's
// statics before it creates components, and calls app::BuildLevelUi last because that call takes
// the finished hub. A test feeds touches with Down and Up and then calls Frame, since feeding
// alone runs no frame. Game state kept in static fields outlives the world, so it is put back both
// before and after each test.
struct LevelUiTest : ::testing::Test {
  eng::World world;
  control* c = nullptr;
  CamCar* camCar = nullptr;
  TimeSpeedController* speed = nullptr;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    eng::Paths::SetPackageDir(SOFTCAR_PACKAGE_DIR);
    eng::Time::Reset();
    eng::Input::Reset();
    eng::Input::SetScreenSize(1920, 1080);
    eng::ui::Screen::ClearSafeArea();
    eng::ui::EventSystem::Reset();
    ResetStatics();
    camCar = world.CreateObject("Main Camera")->AddComponent<CamCar>();
    eng::GameObject* ui = world.CreateObject("UI");
    c = ui->AddComponent<control>();
    ui->AddComponent<menupause>();
    speed = world.CreateObject("TimeSpeedController")->AddComponent<TimeSpeedController>();
    app::BuildLevelUi(world, c);
  }
  void TearDown() override {
    eng::Input::Reset();
    eng::Input::BeginFrame();
    eng::ui::EventSystem::Reset();
    world.Clear();
    ResetStatics();
    eng::Time::Reset();
  }
  // A static that the UI changes and this list misses keeps its value into the next test.
  static void ResetStatics() {
    menuoptions::rulen = 0;
    menuoptions::gear = 0;
    menuoptions::sfps = 0;
    menuoptions::limitfps = 1;
    menupause::onoff = 0;
    loadskr::loading = false;
    control::H = control::V = 0;
    control::svet = control::cam = control::povorL = control::povorR = control::povorA = false;
    control::GearUp = control::GearDown = control::switch_startengine = false;
    UIPriborka::SpeedValue = UIPriborka::TahomValue = UIPriborka::FuelValue = 0;
    UIPriborka::gear = 1;
    InstrumentValues::TopSpeed = InstrumentValues::RevLimit = InstrumentValues::RedlineRpm = 0;
    InstrumentValues::headlightMode = InstrumentValues::turnSignal = 0;
    InstrumentValues::signalLit = InstrumentValues::engineOn = InstrumentValues::handbrake = false;
    control::Spac = false;
  }

  void Frame() { eng::FrameLoop::Instance().RunFrame(world, 1.0 / 60.0); }

  // Corners 0 and 2 lie on a diagonal, so half their sum is the middle: (100, 200) and (300, 260)
  // give (200, 230).
  static eng::Vec2 Centre(const eng::Handle<eng::ui::RawImage>& img) {
    eng::Vec2 corners[4];
    img->rectTransform()->GetScreenCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
  }
  // The handle is tested first, so an empty one counts as not shown; a hidden parent hides the
  // image too.
  static bool Shown(const eng::Handle<eng::ui::RawImage>& img) { return img && img->gameObject()->activeInHierarchy(); }
  void Down(int finger, const eng::Handle<eng::ui::RawImage>& img) { eng::Input::FeedTouchDown(finger, Centre(img)); }
  void Up(int finger) { eng::Input::FeedTouchUp(finger); }
  // A tap: down in one frame, up in the next.
  void Tap(const eng::Handle<eng::ui::RawImage>& img, int finger = 5) {
    // The frame between press and release lets the event system see the finger held down before it
    // lifts.
    Down(finger, img);
    Frame();
    Up(finger);
    Frame();
  }
};
