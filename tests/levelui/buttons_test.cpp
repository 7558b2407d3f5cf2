// The on-screen buttons as fingers use them: several at once, the pause button, the rules that show and
// hide buttons by settings and camera mode, and the game-speed buttons that refuse touches at the ends.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/selectable.h"
#include "level_ui_fixture.h"

using eng::Handle;
using eng::ui::RawImage;

TEST_F(LevelUiTest, TwoFingersHoldTwoButtonsAndReleaseOnlyTheirOwn) {
  Frame();
  Down(0, c->rawImageW);
  Frame();
  Down(1, c->rawImageD);
  Frame();
  EXPECT_EQ(control::V, 1);
  EXPECT_EQ(control::H, 1);
  EXPECT_EQ(c->rawImageW->color, c->buttonDown);

  // A third finger slides onto the held steering button and lifts: it stays held.
  Down(2, c->rawImageD);
  Frame();
  // Finger 2 ends its touch on a button that finger 1 still holds, so its release must not clear
  // finger 1's hold.
  Up(2);
  Frame();
  EXPECT_EQ(control::H, 1);

  Up(0);
  Frame();
  EXPECT_EQ(control::V, 0);
  EXPECT_EQ(control::H, 1);
  EXPECT_EQ(c->rawImageW->color, c->buttonUp);
  EXPECT_EQ(c->rawImageD->color, c->buttonDown);

  Up(1);
  Frame();
  EXPECT_EQ(control::H, 0);
}

TEST_F(LevelUiTest, PauseButtonOpensThePauseMenuOnReleaseAndReleasesPedals) {
  Frame();
  Down(0, c->rawImageW);
  Frame();
  Down(1, c->rawImagePause);
  Frame();
  EXPECT_EQ(menupause::onoff, 0) << "the press alone does not pause";
  EXPECT_EQ(control::V, 1);

  Up(1);
  Frame();
  EXPECT_NE(menupause::onoff, 0);
  EXPECT_EQ(eng::Time::timeScale, 0);
  // Finger 0 never lifted, so this flag can only have been cleared by the pause itself. Otherwise
  // the pedal would still count as held after the menu closes.
  EXPECT_FALSE(c->isButtonWPressed);
  // The pause flag and time scale are checked right after the release; the hidden controls and the
  // zeroed pedal value are checked one frame later.
  Frame();
  EXPECT_FALSE(c->controlRoot->activeSelf());
  EXPECT_EQ(control::V, 0);
  auto* dash = world.FindObjectOfType<UIPriborka>(true);
  ASSERT_TRUE(dash);
  EXPECT_FALSE(dash->root->activeSelf());
}

TEST_F(LevelUiTest, PausePageContinuesAndEscapeToggles) {
  auto* menu = c->gameObject()->GetComponent<menupause>();
  ASSERT_TRUE(menu && menu->menuPauseCanvas);
  Frame();
  EXPECT_FALSE(menu->menuPauseCanvas->activeSelf());
  // Each key state gets its own frame, so the hub sees a full press and release. Without the
  // release, a later Escape would not be a new press.
  eng::Input::FeedKey(eng::Key::Escape, true);
  Frame();
  eng::Input::FeedKey(eng::Key::Escape, false);
  Frame();
  EXPECT_EQ(menupause::onoff, 1);
  EXPECT_TRUE(menu->menuPauseCanvas->activeSelf());

  // Continue is a real button on the page.
  eng::GameObject* cont = menu->menuPauseCanvas->transform()->Find("MainMenu/ButtonContinue")->gameObject();
  // Invokes the click handler directly, so this covers what the button does and not whether a
  // touch reaches it.
  cont->GetComponent<eng::ui::Button>()->onClick.Invoke();
  Frame();
  EXPECT_EQ(menupause::onoff, 0);
  EXPECT_EQ(eng::Time::timeScale, 1);
  EXPECT_FALSE(menu->menuPauseCanvas->activeSelf());
  EXPECT_TRUE(c->controlRoot->activeSelf());

  // Starting from the closed menu, the first press opens it and the second closes it, which brings
  // the flag back to 0.
  eng::Input::FeedKey(eng::Key::Escape, true);
  Frame();
  eng::Input::FeedKey(eng::Key::Escape, false);
  Frame();
  eng::Input::FeedKey(eng::Key::Escape, true);
  Frame();
  eng::Input::FeedKey(eng::Key::Escape, false);
  Frame();
  EXPECT_EQ(menupause::onoff, 0) << "a second Escape closes the menu again";
}

TEST_F(LevelUiTest, SettingsAndCameraModeShowTheirButtons) {
  // Pointers to members let one loop read each button from the fixture's control and name it in a
  // failure message.
  const std::vector<std::pair<const char*, Handle<RawImage> control::*>> all = {
      {"W", &control::rawImageW},           {"S", &control::rawImageS},
      {"A", &control::rawImageA},           {"D", &control::rawImageD},
      {"W2", &control::rawImageW2},         {"S2", &control::rawImageS2},
      {"GearUp", &control::rawImageGearUp}, {"GearDown", &control::rawImageGearDown},
      {"PovorCamL", &control::rawImagePovorCamL}, {"PovorCamR", &control::rawImagePovorCamR},
  };
  // A button missing from shown must be hidden. The rules add up: rulen 2 swaps W, S, A and D for
  // W2 and S2, gear 1 adds the two gear buttons, and camera mode 2 adds the two look buttons, so
  // {2, 1, 2} shows six.
  struct Case {
    int rulen, gear, camMode;
    std::vector<std::string> shown;
  } cases[] = {
      {0, 0, 0, {"W", "S", "A", "D"}},
      {1, 1, 0, {"W", "S", "A", "D", "GearUp", "GearDown"}},
      {2, 0, 0, {"W2", "S2"}},
      {0, 0, 2, {"W", "S", "A", "D", "PovorCamL", "PovorCamR"}},
      {2, 1, 2, {"W2", "S2", "GearUp", "GearDown", "PovorCamL", "PovorCamR"}},
      {0, 0, 3, {"W", "S", "A", "D"}},
  };
  // The camera mode is stepped until it matches, so a case may only name a mode that the stepping
  // reaches; with another one the loop would not end.
  for (const Case& k : cases) {
    menuoptions::rulen = k.rulen;
    menuoptions::gear = k.gear;
    while (camCar->CameraMode() != k.camMode) camCar->ChangeCameraMode();
    Frame();
    for (const auto& [name, image] : all) {
      const bool expected = std::find(k.shown.begin(), k.shown.end(), name) != k.shown.end();
      EXPECT_EQ(Shown(c->*image), expected) << name << " rulen " << k.rulen << " gear " << k.gear << " mode " << k.camMode;
    }
  }
}

TEST_F(LevelUiTest, TiltSteeringPedalsSitUnderTheThumbs) {
  menuoptions::rulen = 2;
  // The new setting needs a frame to bring up W2 and S2 before fingers can land on them.
  Frame();
  Down(0, c->rawImageS2);
  Down(1, c->rawImageW2);
  Frame();
  EXPECT_TRUE(c->isButtonSPressed);
  EXPECT_TRUE(c->isButtonWPressed);
  // Both pedals are held and cancel out to 0; lifting finger 1 from W2 leaves S2 alone, hence the
  // -1 below.
  EXPECT_EQ(control::V, 0);
  Up(1);
  Frame();
  EXPECT_EQ(control::V, -1);
}

namespace {

// Finds the label by its object's name. The fallback text makes a missing label fail the
// comparison with a readable message instead of dereferencing null.
std::string SpeedText(eng::World& w) {
  for (auto* t : w.FindObjectsOfType<eng::ui::Text>(true))
    if (t->gameObject()->name() == "TimeSpeedText") return t->text;
  return "(no label)";
}

}  // namespace

TEST_F(LevelUiTest, GameSpeedButtonsRefuseTouchesAtTheEnds) {
  Frame();
  // From speed 1 (index 4) up to the last step; a further touch does nothing.
  for (int i = 0; i < 4; ++i) Tap(c->rawImageTimeUp);
  // Two taps take the index from 4 to 6. The other two land on a button that no longer accepts
  // touches, so the index stays there.
  EXPECT_EQ(speed->TimeSpeedNumber(), 6);
  EXPECT_FALSE(c->rawImageTimeUp->raycastTarget);
  EXPECT_EQ(c->rawImageTimeUp->color, c->buttonDown);
  EXPECT_TRUE(c->rawImageTimeDown->raycastTarget);
  EXPECT_EQ(SpeedText(world), "4");

  // Down to the first step.
  for (int i = 0; i < 7; ++i) Tap(c->rawImageTimeDown);
  // Six taps lead from 6 to 0, and the seventh is refused.
  EXPECT_EQ(speed->TimeSpeedNumber(), 0);
  EXPECT_FALSE(c->rawImageTimeDown->raycastTarget);
  EXPECT_EQ(c->rawImageTimeDown->color, c->buttonDown);
  // Leaving the top step must make the up button touchable again and restore its colour, or the
  // speed could never be raised after reaching the maximum.
  EXPECT_TRUE(c->rawImageTimeUp->raycastTarget);
  EXPECT_EQ(c->rawImageTimeUp->color, c->buttonUp);
  EXPECT_EQ(SpeedText(world), "1/16");
  // The label's fraction and the time scale must agree: 1/16 is 0.0625.
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.0625f);
}
