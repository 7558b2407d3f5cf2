// The pause menu on the level's real UI, driven by the input script's taps and Escape like a player:
// the Back chain, slot switching, the colour editor's fields, the frame-rate cap, and replacing or adding
// a car with edited colours (through the spawner, with a loader that only counts).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_tap.h"
#include "engine/core/scripted_input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "player/autopilot.h"
#include "level_ui_fixture.h"
#include "mods/folder_path.h"
#include "player/spawn.h"
#include "services/time_ad.h"
#include "ui/autopilot_menu_controller.h"

using eng::Color;

// Runs timed input scripts against the pause menu and checks the page state, the car slots and the
// static settings they leave behind. SetUp extends the level UI with two catalogue cars and a
// spawner whose loader port is made of lambdas, so a spawn finishes at once and only its car id is
// recorded. Play feeds a script frame by frame, and several calls in one test continue from the
// same menu state. The slots, the frame-rate cap and the autopilot are static, so they are put
// back by hand.
struct PauseMenuTest : LevelUiTest {
  eng::ScriptedInput script;
  double now = 0;
  menupause* menu = nullptr;
  spawn* spawner = nullptr;
  eng::GameObject* carTarget = nullptr;
  std::vector<int> loadedIds;
  // Id last passed to setFolder; load takes no id of its own and records this one.
  int folder = -1;

  void SetUp() override {
    LevelUiTest::SetUp();
    // The menu sits on the hub's object, which exists only after the base SetUp has run.
    menu = c->gameObject()->GetComponent<menupause>();
    // Two car mods in the catalogue.
    auto list = std::make_shared<std::vector<std::shared_ptr<FolderPath>>>();
    // Car 0 is red and blue, car 1 green and black, so the colours alone tell the cars apart.
    const Color colours[2][2] = {{Color::Red(), Color::Blue()}, {Color::Green(), Color::Black()}};
    for (int i = 0; i < 2; ++i) {
      auto f = std::make_shared<FolderPath>();
      f->Title = "Car " + std::to_string(i);
      f->BodyColors = {colours[i][0], colours[i][1]};
      list->push_back(f);
    }
    menupause::UpdateCarModesMenu(list);
    // A spawner whose loader "loads" at once.
    carTarget = world.CreateObject("target");
    spawner = world.CreateObject("spawn")->AddComponent<spawn>();
    CarLoaderPort& p = spawner->loader;
    eng::GameObject* loaderObject = world.CreateObject("loader");
    p.loaderTransform = [loaderObject] { return loaderObject->transform(); };
    p.setFolder = [this](int id) { folder = id; };
    // The end callback runs inside load, so no frames have to pass before a spawn is complete.
    p.load = [this](std::function<void()> end) {
      loadedIds.push_back(folder);
      end();
    };
    p.defaultSpawnPosition = [] { return eng::Vec3(0); };
    p.defaultSpawnRotation = [] { return eng::Quat(1, 0, 0, 0); };
    p.cameraTargetObject = [this] { return carTarget; };
    spawner->Init();
    spawner->SpawnCar(0, Color::Red(), Color::Blue());
    // The starting car above has already recorded a load; clearing it leaves each test with only
    // the loads it causes itself.
    loadedIds.clear();
    timeAd::timeRemainForVideoAd = 0;
  }
  void TearDown() override {
    control::ClearSlots();
    // The frame-rate button writes this static, so the cap is taken off again for the tests that
    // follow.
    eng::Time::targetFrameRate = -1;
    LevelUiTest::TearDown();
  }

  // Times in the text count from the start of this call, because the clock goes back to 0 each
  // time. The given seconds must reach past the last event and leave frames for its release: 0.05
  // s is about three frames of 1/60 s.
  void Play(const std::string& text, double seconds) {
    std::string err;
    ASSERT_TRUE(script.Parse(text, err)) << err;
    // Names are looked up through this callback when the script needs a position, so a button may
    // be named before its page is open.
    script.SetUiLocator([this](const std::string& name, eng::Vec2 at, bool typing, eng::Vec2& screen, std::string& why) {
      return app::LocateUiTap(world, name, at, typing, screen, why);
    });
    now = 0;
    // A failed script line ends the loop early, and the check after it reports the line's message.
    for (; now < seconds && script.failure().empty(); now += 1.0 / 60) {
      eng::Input::BeginFrame();
      // Input is fed before the frame runs, so the event system handles it in that same frame.
      script.Feed(now);
      Frame();
    }
    EXPECT_TRUE(script.failure().empty()) << script.failure();
  }
  // Declaring this name hides the base's version for images inside this fixture; here it takes
  // whole panels.
  bool Shown(const eng::Handle<eng::GameObject>& panel) const { return panel && panel->activeInHierarchy(); }
};

// The taps go four levels deep, from the main page through the car list and the car's page to the
// colour editor, and then each Escape must undo exactly one level.
TEST_F(PauseMenuTest, EscapeWalksBackFromTheColourEditorToTheGame) {
  Play("0.1 key_tap Escape\n0.2 ui_tap ButtonSpawnNewCar\n0.3 ui_tap ButtonCarModesMenu\n0.4 ui_tap ButtonCarMode1\n"
       "0.5 ui_tap ButtonColor2\n",
       0.6);
  EXPECT_EQ(menupause::onoff, menupause::kColorEditor);
  EXPECT_TRUE(Shown(menu->CarMenuColor));
  EXPECT_EQ(menu->selectedCarID, 1);
  // The panel is a pointer to a menupause member, so one loop can check a different page at each
  // step; the closed state has no page and holds null.
  const struct {
    int state;
    eng::Handle<eng::GameObject> menupause::*panel;
  } chain[] = {{menupause::kCarPage, &menupause::CarMenuCar},
               {menupause::kCarMods, &menupause::CarModesMenu},
               {menupause::kMain, &menupause::mainMenuCanvas},
               {menupause::kClosed, nullptr}};
  for (const auto& step : chain) {
    // One Escape per call, so the state can be checked between the steps.
    Play("0 key_tap Escape\n", 0.05);
    EXPECT_EQ(menupause::onoff, step.state);
    if (step.panel) EXPECT_TRUE(Shown(menu->*step.panel)) << step.state;
    EXPECT_FALSE(Shown(menu->CarMenuColor));
  }
  EXPECT_FALSE(Shown(menu->menuPauseCanvas));
  // Closing the menu must also let game time run at normal speed again.
  EXPECT_EQ(eng::Time::timeScale, 1);
  // Every page is gone, so the next Escape opens the main page alone.
  Play("0 key_tap Escape\n", 0.05);
  EXPECT_TRUE(Shown(menu->mainMenuCanvas));
  for (auto* p : {&menu->CarMenuCar, &menu->CarModesMenu, &menu->CarMenuColor, &menu->CarMenuMain}) EXPECT_FALSE(Shown(*p));
}

TEST_F(PauseMenuTest, SwitchToNextClosesAtOnceWithoutALoad) {
  // The second car takes slot 1 and becomes current, so the next one after the last slot is slot 0
  // again.
  spawner->SpawnCar(1, Color::Green(), Color::Black());
  loadedIds.clear();
  ASSERT_EQ(control::currentCarNumber, 1);
  // The script ends 0.05 s after the tap, about three frames, so the menu has no time for a
  // delayed close.
  Play("0.1 ui_tap ButtonPause\n0.3 ui_tap ButtonSwitchToNext\n", 0.35);
  EXPECT_EQ(control::currentCarNumber, 0);
  EXPECT_EQ(menupause::onoff, 0);
  EXPECT_EQ(eng::Time::timeScale, 1);
  EXPECT_TRUE(loadedIds.empty()) << "no car is reloaded";
}

TEST_F(PauseMenuTest, ColourFieldsTakeWholeNumbersOutOf255) {
  Play("0.1 key_tap Escape\n0.2 ui_tap ButtonSpawnNewCar\n0.3 ui_tap ButtonCarModesMenu\n0.4 ui_tap ButtonCarMode0\n"
       "0.5 ui_tap ButtonColor1\n0.6 ui_type InputFieldR 300\n",
       0.8);
  // A channel is the typed number divided by 255 after limiting it to 0 to 255, so 300 becomes 255
  // and gives 1.0.
  EXPECT_FLOAT_EQ(menu->previewColor.r, 1.0f) << "300 is taken as 255";
  // Setting the text runs the field's change handler directly, so the preview is up to date
  // without a frame.
  menu->RColorInputField->SetText("");
  EXPECT_FLOAT_EQ(menu->previewColor.r, 0.0f) << "an empty field is 0";
  const struct {
    const char* text;
    float channel;
  } cases[] = {{"300", 1.0f}, {"", 0.0f}, {"51", 0.2f}, {"-20", 0.0f}, {"abc", 0.0f}, {"255", 1.0f}};
  // 51 gives 51 / 255 = 0.2, -20 is raised to 0, and text that is no number counts as 0.
  for (const auto& tc : cases) EXPECT_FLOAT_EQ(menupause::ChannelFromField(tc.text), tc.channel) << tc.text;
  // The sliders follow the fields, without feeding back.
  menu->GColorInputField->SetText("128");
  // The slider holds the same 0 to 255 scale as the field, not the 0 to 1 channel.
  EXPECT_FLOAT_EQ(menu->GColorSlider->value(), 128);
}

TEST_F(PauseMenuTest, FrameRateButtonCyclesThroughTheCaps) {
  Play("0.1 key_tap Escape\n0.2 ui_tap ButtonFPSLimit\n", 0.25);
  // The first tap is already done here, so this entry is 15; four more taps give five values in
  // all.
  std::vector<int> seen = {eng::Time::targetFrameRate};
  std::vector<std::string> labels = {menu->textFPSLimit->text};
  for (int i = 0; i < 4; ++i) {
    Play("0 ui_tap ButtonFPSLimit\n", 0.05);
    seen.push_back(eng::Time::targetFrameRate);
    labels.push_back(menu->textFPSLimit->text);
  }
  // After 120 the cycle reaches -1, and the button's label shows that number as it is.
  EXPECT_EQ(seen, (std::vector<int>{15, 30, 60, 120, -1}));
  EXPECT_EQ(labels, (std::vector<std::string>{"15", "30", "60", "120", "-1"}));
}

TEST_F(PauseMenuTest, ReplaceAndSpawnNewLoadTheChosenCarWithItsEditedColours) {
  // Colour 1 of car 1 edited to (51, 102, 255); colour 2 copied from colour 1.
  const std::string edit =
      "0.1 key_tap Escape\n0.2 ui_tap ButtonSpawnNewCar\n0.3 ui_tap ButtonCarModesMenu\n0.4 ui_tap ButtonCarMode1\n"
      "0.5 ui_tap ButtonColor1\n0.6 ui_type InputFieldR 51\n0.7 ui_type InputFieldG 102\n0.8 ui_type InputFieldB 255\n"
      "0.9 ui_tap ButtonAccept\n1.0 ui_tap ButtonColor2\n1.1 ui_tap ButtonCopy\n1.2 ui_tap ButtonAccept\n";
  // 51 / 255 = 0.2, 102 / 255 = 0.4 and 255 / 255 = 1.
  const Color edited(0.2f, 0.4f, 1.0f, 1);
  const struct {
    const char* button;
    int slots;
  } cases[] = {{"ButtonReplace", 1}, {"ButtonSpawnNew", 2}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.button);
    // Each round starts from one car in slot 0, so replacing must leave one slot and spawning must
    // leave two.
    control::ClearSlots();
    spawner->SpawnCar(0, Color::Red(), Color::Blue());
    // These colours are static and the round before has edited them; without this the second round
    // could pass on leftovers.
    menupause::bodyColors[1] = {Color::Green(), Color::Black()};
    loadedIds.clear();
    Play(edit + "1.3 ui_tap " + tc.button + "\n", 1.45);
    EXPECT_EQ(menupause::onoff, 0);
    EXPECT_EQ(loadedIds, std::vector<int>{1});
    // A fatal check, since the slot lists are indexed below.
    ASSERT_EQ(static_cast<int>(control::carsIDList.size()), tc.slots);
    const int slot = control::currentCarNumber;
    EXPECT_EQ(control::carsIDList[slot], 1);
    // Both colours are compared with the same value because colour 2 was copied from the edited
    // colour 1.
    for (const Color& c : {control::carsColorBody1[slot], control::carsColorBody2[slot]}) {
      EXPECT_NEAR(c.r, edited.r, 1e-6f);
      EXPECT_NEAR(c.g, edited.g, 1e-6f);
      EXPECT_NEAR(c.b, edited.b, 1e-6f);
    }
  }
}

TEST_F(PauseMenuTest, EveryPageHasABackButtonToTheMainPage) {
  const char* openers[] = {"ButtonRespawnMenu", "ButtonAutopilot", "ButtonCarOptions"};
  for (const char* opener : openers) {
    SCOPED_TRACE(opener);
    Play(std::string("0.05 key_tap Escape\n0.1 ui_tap ") + opener + "\n0.2 ui_tap ButtonBack\n", 0.3);
    EXPECT_EQ(menupause::onoff, menupause::kMain);
    EXPECT_TRUE(Shown(menu->mainMenuCanvas));
    // Closes the menu, so that the first Escape of the next round opens it instead of going back.
    Play("0 key_tap Escape\n", 0.05);
    EXPECT_EQ(menupause::onoff, 0);
  }
  // The log page goes back to the car list.
  Play("0.05 key_tap Escape\n0.1 ui_tap ButtonSpawnNewCar\n0.2 ui_tap ButtonCarModesMenu\n0.3 ui_tap ButtonLog\n", 0.4);
  EXPECT_EQ(menupause::onoff, menupause::kLog);
  EXPECT_TRUE(Shown(menu->LogScreenMenu));
  Play("0 ui_tap ButtonBack\n", 0.05);
  EXPECT_EQ(menupause::onoff, menupause::kCarMods);
  EXPECT_TRUE(Shown(menu->CarModesMenu));
  EXPECT_FALSE(Shown(menu->LogScreenMenu));
  // From the car list the first Escape leads to the main page and the second closes the menu.
  Play("0 key_tap Escape\n0.05 key_tap Escape\n", 0.1);
  EXPECT_EQ(menupause::onoff, 0);
  // The confirmations go back with No; garage Yes asks for the garage scene.
  Play("0.05 key_tap Escape\n0.1 ui_tap ButtonExit\n0.2 ui_tap ButtonExitNo\n0.3 ui_tap ButtonGarage\n0.4 ui_tap ButtonGarageYes\n",
       0.5);
  EXPECT_EQ(loadskr::level, 1);
  EXPECT_EQ(menupause::onoff, 0);
  // The fixture's static reset does not cover this field, so the request for the garage is taken
  // back here.
  loadskr::level = 0;
}

TEST_F(PauseMenuTest, AutopilotPanelSetsTheAutopilot) {
  Play("0.05 key_tap Escape\n0.1 ui_tap ButtonAutopilot\n0.2 ui_tap ButtonAutopilotChase\n"
       "0.3 ui_tap SliderThrottle 0.75 0.5\n0.4 ui_type InputFieldSpeedLimit 30\n",
       0.6);
  EXPECT_EQ(Autopilot::mode, Autopilot::Mode::Chase);
  // The tap lands three quarters along the slider and must give 0.5, as on a scale from -1 to 1: 2
  // * 0.75 - 1 = 0.5. The tolerance allows for the tap's position on screen.
  EXPECT_NEAR(Autopilot::fixedThrottle, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(Autopilot::speedLimitKmh, 30);
  auto* panel = menu->AutopilotMenu->GetComponent<AutopilotMenuController>();
  // The handler is called directly with text, without going through the input field.
  panel->OnSpeedLimitChanged("fast");
  EXPECT_FLOAT_EQ(Autopilot::speedLimitKmh, 30) << "a non-number leaves the limit as it was";
  // Button 2 belongs to the chase mode chosen above; the chosen one is green and button 0 stays
  // white.
  EXPECT_EQ(panel->modeButtons[2]->color, Color(0, 1, 0, 1));
  EXPECT_EQ(panel->modeButtons[0]->color, Color::White());
  EXPECT_EQ(panel->currentCarText->text, "Current car ID = 0");
  Autopilot::Reset();
}
