// The input hub: tilt steering, key and button combinations, the pause rule and slot switching.
#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "player/control.h"
#include "ui/loadskr.h"
#include "ui/menuoptions.h"

using namespace eng;

namespace {

// Feeds keys, acceleration and button calls to a control component and reads its static outputs
// after a whole frame has run. Input comes first and Frame() second, because the tests look at H,
// V, povor_cam and the request flags only once the component has had its turn. These values and
// the menu settings are static and outlive each test's World, so SetUp and TearDown put back the
// ones that would leak. The slot test at the end needs no world and works on the static car lists
// directly.
struct ControlTest : ::testing::Test {
  World world;
  control* c = nullptr;
  GameObject* root = nullptr;
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    menuoptions::rulen = 0;
    control::pauseMenuState = 0;
    loadskr::loading = false;
    GameObject* ui = world.CreateObject("ui");
    // The component sits on the parent, so hiding controlRoot does not stop the component that has
    // to show it again.
    root = world.CreateObject("controlRoot", ui->transform());
    c = ui->AddComponent<control>();
    c->controlRoot = root;
    c->LowPassFilterFactor = 1.0f;  // the filter follows at once
  }
  void TearDown() override {
    Input::Reset();
    menuoptions::rulen = 0;
    control::pauseMenuState = 0;
  }
  void Frame() { FrameLoop::Instance().RunFrame(world, 0.02); }
};

}  // namespace

TEST_F(ControlTest, TiltSteering) {
  menuoptions::rulen = 2;
  // Opposite tilts give opposite values, and the result is limited: 0.75 already gives 1 and -2
  // still gives only -1.
  struct Case {
    float x, h;
  } cases[] = {{0.5f, 0.6093f}, {-0.5f, -0.6093f}, {0.0f, 0.0f}, {0.75f, 1.0f}, {-2.0f, -1.0f}};
  for (const Case& k : cases) {
    Input::FeedAcceleration({k.x, 0, -1});
    Frame();
    EXPECT_NEAR(control::H, k.h, 1e-3f) << "tilt " << k.x;
  }
  // Tilt and a steering key add up beyond 1.
  Input::FeedAcceleration({0.75f, 0, -1});
  // Full tilt gives 1 and the D key adds 1, so the limit applies to the tilt part and not to the
  // sum.
  Input::FeedKey(Key::D, true);
  Frame();
  EXPECT_NEAR(control::H, 2.0f, 1e-5f);
}

TEST_F(ControlTest, KeysAndButtonsCombine) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    float v, h;
    int povorCam;
  } cases[] = {
      {"W+S cancel", {Key::W, Key::S}, 0, 0, 0},
      {"W", {Key::W}, 1, 0, 0},
      {"A", {Key::A}, 0, -1, 0},
      {"Q+E: right wins", {Key::Q, Key::E}, 0, 0, 2},
      {"Q", {Key::Q}, 0, 0, 1},
  };
  for (const Case& k : cases) {
    for (Key key : k.keys) Input::FeedKey(key, true);
    Frame();
    EXPECT_EQ(control::V, k.v) << k.what;
    EXPECT_EQ(control::H, k.h) << k.what;
    EXPECT_EQ(control::povor_cam, k.povorCam) << k.what;
    // Keys stay down until fed as released, so each case lets go of its own before the next one
    // starts.
    for (Key key : k.keys) Input::FeedKey(key, false);
    Frame();
  }
  c->ButtonDownW();
  Input::FeedKey(Key::S, true);
  Frame();
  EXPECT_EQ(control::V, 0);
  // W and S cancelled to 0; with the button up, the S key that is still held leaves -1.
  c->ButtonUpW();
  Frame();
  EXPECT_EQ(control::V, -1);
}

TEST_F(ControlTest, PauseHidesButtonsAndIgnoresPedals) {
  Frame();
  EXPECT_TRUE(root->activeSelf());
  control::pauseMenuState = 1;
  c->ButtonDownW();
  Frame();
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(control::V, 0);
  // No ButtonUpW comes in this test, so the reset is what ends the hold before play resumes.
  c->ResetControlButtonsAndVariables();
  control::pauseMenuState = 0;
  Frame();
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(control::V, 0);  // opening the menu released the pedal
}

TEST_F(ControlTest, RequestsStaySetUntilConsumed) {
  control::svet = control::cam = control::GearUp = false;
  Input::FeedKey(Key::L, true);
  Input::FeedKey(Key::X, true);
  Frame();
  // The second frame runs with both keys up, which shows that the requests do not follow the key
  // state.
  Input::FeedKey(Key::L, false);
  Input::FeedKey(Key::X, false);
  Frame();
  EXPECT_TRUE(control::svet);
  EXPECT_TRUE(control::GearUp);
  control::svet = control::GearUp = false;
}

TEST(ControlSlots, SwitchNextCarWraps) {
  struct Case {
    // With three slots, 2 wraps to 0; a single slot stays on itself.
    int slots, current, next;
  } cases[] = {{3, 2, 0}, {3, 0, 1}, {1, 0, 0}};
  for (const Case& k : cases) {
    control::ClearSlots();
    for (int i = 0; i < k.slots; ++i) {
      control::carsList.emplace_back();
      control::carsIDList.push_back(i);
    }
    control::currentCarNumber = k.current;
    control::SwitchNextCar();
    EXPECT_EQ(control::currentCarNumber, k.next) << k.slots << " slots from " << k.current;
  }
  control::ClearSlots();
}
