// The input script's ui_tap on the level's real UI: a tap presses and releases the named button like a
// finger, and a name that cannot be tapped at that moment stops the script with its line.
#include "app/ui_tap.h"
#include "engine/core/scripted_input.h"
#include "level_ui_fixture.h"

struct UiTapTest : LevelUiTest {
  eng::ScriptedInput script;
  double now = 0;

  void Load(const std::string& text) {
    std::string err;
    ASSERT_TRUE(script.Parse(text, err)) << err;
    script.SetUiLocator([this](const std::string& name, eng::Vec2 at, bool typing, eng::Vec2& screen, std::string& why) {
      return app::LocateUiTap(world, name, at, typing, screen, why);
    });
  }
  // Frames of 1/60 s with the script fed first, as the runtime does.
  void Run(double seconds) {
    for (double end = now + seconds; now < end && script.failure().empty(); now += 1.0 / 60) {
      eng::Input::BeginFrame();
      script.Feed(now);
      Frame();
    }
  }
};

TEST_F(UiTapTest, TapsPressTheNamedButtonsInTurn) {
  Load("0.1 ui_tap ButtonPause\n0.3 ui_tap ButtonContinue\n");
  Run(0.2);
  EXPECT_EQ(menupause::onoff, 1);
  Run(0.3);
  EXPECT_EQ(menupause::onoff, 0);
  EXPECT_TRUE(script.failure().empty()) << script.failure();
  EXPECT_TRUE(script.finished());
}

TEST_F(UiTapTest, AnElementThatCannotBeTappedNowFailsWithItsLine) {
  const struct {
    const char* script;
    const char* failure;
  } cases[] = {
      {"0.1 ui_tap NoSuchButton\n", "line 1: ui_tap NoSuchButton: no active element of that name"},
      // The menu's page is hidden while the game runs.
      {"# closed menu\n0.1 ui_tap ButtonContinue\n", "line 2: ui_tap ButtonContinue: no active element of that name"},
      // The pause page's backdrop is a picture, not a button.
      {"0 ui_tap ButtonPause\n0.2 ui_tap MenuPause\n", "line 2: ui_tap MenuPause: takes no presses"},
      // Open, the page covers the driving buttons (which the hub also hides).
      {"0 key_tap Escape\n0.2 ui_tap ButtonW\n", "line 2: ui_tap ButtonW: no active element of that name"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.script);
    menupause::onoff = 0;
    Frame();
    now = 0;
    Load(tc.script);
    Run(0.5);
    EXPECT_EQ(script.failure(), tc.failure);
    if (menupause::onoff != 0) c->gameObject()->GetComponent<menupause>()->ClosePause();
  }
}

// Without a touch screen: Start opens the menu, the d-pad shows the focus on Continue and moves it to
// Respawn, A opens that page, B goes back a page and Escape closes the menu.
TEST_F(UiTapTest, TheControllerAndKeysWorkThePauseMenu) {
  Load("0.1 pad_tap Start\n0.3 pad_tap DpadDown\n0.5 pad_tap DpadRight\n0.7 pad_tap A\n");
  Run(0.9);
  EXPECT_EQ(menupause::onoff, 6);
  Load("1.0 pad_tap B\n");
  Run(0.2);
  EXPECT_EQ(menupause::onoff, 1);
  Load("1.2 key_tap Escape\n");
  Run(0.2);
  EXPECT_EQ(menupause::onoff, 0);
  EXPECT_TRUE(script.failure().empty()) << script.failure();
}
