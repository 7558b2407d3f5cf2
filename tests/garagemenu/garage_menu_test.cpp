// The garage's menus driven by scripted taps, keys and the controller: the state machine and its
// panels, the settings screen and the options file, the language, the map mods list and the version.
#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/quality_settings.h"
#include "engine/platform/open_url.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "garage_menu_fixture.h"
#include "mapmods/map_mod_loader.h"
#include "mods/folder_path.h"
#include "ui/changer_ui_texts.h"
#include "ui/texts/ui_strings.h"

namespace {

// Builds a catalogue of count entries titled "Map 0", "Map 1" and so on. The tests below compare
// button texts and mapModeTitleList with the same strings, so a change to the title format here
// has to be made there too.
std::shared_ptr<const std::vector<std::shared_ptr<FolderPath>>> Maps(int count) {
  auto list = std::make_shared<std::vector<std::shared_ptr<FolderPath>>>();
  for (int i = 0; i < count; ++i) {
    auto f = FolderPath::MakeDefault("/nowhere/map" + std::to_string(i));
    f->Title = "Map " + std::to_string(i);
    list->push_back(f);
  }
  return list;
}

}  // namespace

// The state is set by writing menuoptions::ind directly, without taps. One frame must then bring
// lastind, the two canvases and the pages into line with it. For 0 the garage canvas is the active
// one and none of the listed pages is found; for the other states the menu canvas is active with a
// single page on it.
TEST_F(GarageMenuTest, EveryStateShowsExactlyItsPanel) {
  const struct {
    int ind;
    const char* shown;  // the one page of the menu canvas that is active; null: the garage view
  } cases[] = {{0, nullptr},    {1, "MainMenu"},    {2, "Settings"}, {5, "AboutTheDeveloper"},
               {6, "ExitMenu"}, {7, "MapModsMenu"}, {8, "LogMenu"},  {9, "ModsMenu"}};
  const char* pages[] = {"MainMenu", "Settings", "AboutTheDeveloper", "ExitMenu", "MapModsMenu", "LogMenu", "ModsMenu"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ind);
    menuoptions::ind = c.ind;
    Frame();
    EXPECT_EQ(m->lastind, c.ind);
    EXPECT_EQ(m->mainGarageCanvas->activeSelf(), c.shown == nullptr);
    EXPECT_EQ(m->menuCanvas->activeSelf(), c.shown != nullptr);
    // The check needs Find to give null for a page that is not showing. c.shown is tested before
    // the comparison because in state 0 it is null and must not be turned into a string; the
    // expected result is then false for all seven names.
    for (const char* p : pages) EXPECT_EQ(Find(p) != nullptr, c.shown && std::string(p) == c.shown) << p;
  }
}

// Each row presses its button as often as it has labels and checks value and text after every
// press. The label lists assume the default options, so a changed default shifts them. The last
// press of the steering row wraps round to Arcade, the label it started from.
TEST_F(GarageMenuTest, SettingButtonsStepThroughTheirValuesAndRelabel) {
  const struct {
    const char* button;
    menuoptions::Setting setting;
    std::vector<const char*> labels;  // after each press, from the default value
  } cases[] = {
      {"ButtonSteering",
       menuoptions::Setting::Steering,
       {"Steering: Realistic", "Steering: Accelerometer", "Steering: Arcade"}},
      {"ButtonQualityLevel",
       menuoptions::Setting::QualityLevel,
       {"Quality level: Good", "Quality level: Beautiful", "Quality level: Fantastic", "Quality level: Fastest"}},
      {"ButtonLimitFPS", menuoptions::Setting::LimitFPS, {"FPS limit: High", "FPS limit: Ultra", "FPS limit: Low"}},
      {"ButtonMirrors", menuoptions::Setting::Mirrors, {"Mirrors: Yes", "Mirrors: No"}},
      {"ButtonWater", menuoptions::Setting::Water, {"Water: Beautiful", "Water: Fast"}},
  };
  // The second tap comes later than the first because ButtonSettings can only be hit once the main
  // menu is showing.
  ASSERT_TRUE(Script("0.1 ui_tap ButtonMenu\n0.3 ui_tap ButtonSettings"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const int start = menuoptions::SettingValue(c.setting);
    for (size_t i = 0; i < c.labels.size(); ++i) {
      ASSERT_TRUE(TapListed(c.button));
      // Values count up by one and wrap after the maximum. With a start of 0 and a maximum of 2,
      // three presses give 1, 2 and 0. The start is read from the live setting, so only the labels
      // depend on the default.
      EXPECT_EQ(menuoptions::SettingValue(c.setting),
                (start + 1 + static_cast<int>(i)) % (menuoptions::SettingMax(c.setting) + 1));
      EXPECT_EQ(Label(c.button), c.labels[i]);
    }
  }
}

// Goes through the settings screen twice. The first visit ends with Accept, which must apply the
// choices and write the file; the second ends with Cancel, which must bring back the result of the
// first.
TEST_F(GarageMenuTest, AcceptWritesTheOptionsFileAndCancelRestoresIt) {
  ASSERT_TRUE(Script("0.1 ui_tap ButtonMenu\n0.3 ui_tap ButtonSettings"));
  ASSERT_TRUE(TapListed("ButtonSteering"));
  ASSERT_TRUE(TapListed("ButtonQualityLevel"));
  ASSERT_TRUE(TapListed("SliderVolume", "0.25 0.5"));
  ASSERT_TRUE(Script("0 ui_tap ButtonSettingsAccept"));
  EXPECT_EQ(menuoptions::ind, 1);
  EXPECT_EQ(eng::QualitySettings::Current().level, 3);
  const std::string saved = OptionsFile();
  // Seven one-digit values with a line feed each make up the 14 characters compared. What follows
  // them in the file is not checked here. The third value, 0, is the language, which the next test
  // sees change to 1.
  EXPECT_EQ(saved.substr(0, 14), "3\n2\n0\n1\n1\n0\n1\n") << saved;  // quality 3, steering 1
  EXPECT_NEAR(menuoptions::soundVolume, 0.25f, 0.05f);
  // The tap hits 0.25 only within a tolerance, so the value really reached is kept. Cancel has to
  // restore exactly this one, not roughly 0.25.
  const float savedVolume = menuoptions::soundVolume;

  // Change everything again, then leave by Cancel: the saved values come back, the volume too.
  ASSERT_TRUE(Script("0 ui_tap ButtonSettings"));
  ASSERT_TRUE(TapListed("ButtonSteering"));
  ASSERT_TRUE(TapListed("ButtonQualityLevel"));
  ASSERT_TRUE(TapListed("SliderVolume", "0.9 0.5"));
  EXPECT_NEAR(eng::AudioListener::volume(), 0.9f, 0.05f);  // heard while choosing
  // The slider has already changed the listener's volume, so Cancel must reset the listener as
  // well as the stored option. The quality level is likewise checked in both the option and the
  // engine.
  ASSERT_TRUE(Script("0 ui_tap ButtonSettingsCancel"));
  EXPECT_EQ(menuoptions::ind, 1);
  EXPECT_EQ(menuoptions::rulen, 1);
  EXPECT_EQ(menuoptions::quallvl, 3);
  EXPECT_EQ(eng::QualitySettings::Current().level, 3);
  EXPECT_FLOAT_EQ(menuoptions::soundVolume, savedVolume);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), savedVolume);
  EXPECT_EQ(OptionsFile(), saved);
}

// Switches the language in the settings screen and compares the bound labels with the second
// string table.
TEST_F(GarageMenuTest, RussianRelabelsEveryLabelAtOnceAndIsSaved) {
  ASSERT_TRUE(Script("0.1 ui_tap ButtonMenu\n0.3 ui_tap ButtonSettings"));
  ASSERT_TRUE(TapListed("ButtonRUS"));
  // The two lines before the language take characters 0 to 3, so its digit and line feed start at
  // 4. Accept has not been pressed: the language button saves by itself.
  EXPECT_EQ(OptionsFile().substr(4, 2), "1\n");
  const auto& ru = UIStrings::stringTables()[1];
  auto* texts = world.Find("GarageMenu")->GetComponent<ChangerUITexts>();
  int bound = 0;
  for (size_t i = 0; i < texts->texts.size(); ++i) {
    eng::ui::Text* t = texts->texts[i].get();
    ASSERT_NE(t, nullptr);
    // Stands before the skip below so that labels without a table entry are also checked for
    // leftover placeholder text.
    EXPECT_EQ(t->text.find("string_from_language"), std::string::npos) << t->gameObject()->name();
    // texts and textsID run in parallel. A negative id marks a label that has no entry in the
    // table and must not be used as an index.
    if (texts->textsID[i] < 0) continue;
    ++bound;
    EXPECT_EQ(t->text, ru[static_cast<size_t>(texts->textsID[i])]) << t->gameObject()->name();
  }
  // Makes sure the loop compared a real number of labels; with few or no bound texts it would pass
  // without proving much.
  EXPECT_GT(bound, 30);
  EXPECT_EQ(Label("ButtonSteering"), "Рулевое: Аркадный");
  EXPECT_EQ(Label("ButtonSettingsAccept"), "Принять");
}

TEST_F(GarageMenuTest, MapModsListsAGridAndAButtonStartsItsMap) {
  Frame();
  m->UpdateMapModesMenu(Maps(3));
  // Two columns at x -260 and 260, with rows 350 apart and the first centred at -175. Button i
  // sits in column i % 2 and row i / 2, so button 2 starts the second row at -175 - 350 = -525.
  const eng::Vec2 expected[] = {{-260, -175}, {260, -175}, {-260, -525}};
  for (int i = 0; i < 3; ++i) {
    eng::GameObject* b = m->createdButtons[static_cast<size_t>(i)].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<eng::ui::RectTransform>()->anchoredPosition, expected[i]) << i;
    EXPECT_EQ(b->transform()->Find("CarModeText")->gameObject()->GetComponent<eng::ui::Text>()->text,
              "Map " + std::to_string(i));
  }
  // Three buttons need two rows, and 2 * 350 = 700. The content height follows the rows, not the
  // number of buttons.
  EXPECT_FLOAT_EQ(m->mapModesMenuContent->size().y, 700);
  EXPECT_EQ(m->mapModeTitleList, (std::vector<std::string>{"Map 0", "Map 1", "Map 2"}));

  // A new catalogue replaces the buttons.
  m->UpdateMapModesMenu(Maps(2));
  // A frame passes before the old button is looked for, so that a removal completed during the
  // frame counts too.
  Frame();
  EXPECT_EQ(m->createdButtons.size(), 2u);
  EXPECT_EQ(world.Find("ButtonMapMode2"), nullptr);

  // The button's index becomes the map id: ButtonMapMode1 sets 1. The same tap takes the menu back
  // to the garage state and picks the level to load.
  ASSERT_TRUE(Script("0.1 ui_tap ButtonMenu\n0.3 ui_tap ButtonMapMods\n0.5 ui_tap ButtonMapMode1"));
  EXPECT_EQ(menuoptions::ind, 0);
  EXPECT_EQ(MapModLoader::currentMapID.load(), 1);
  EXPECT_EQ(loadskr::level, 2);
  // currentMapID lives outside the fixture's objects, so the chosen map could otherwise carry over
  // into a test that runs later.
  MapModLoader::currentMapID = -1;
}

// Back (the button, Escape or the controller's B) returns to the screen the player came from.
TEST_F(GarageMenuTest, BackReturnsToTheScreenBefore) {
  // The log is reached through the map mods page and must go back there, to 7, and not to the main
  // menu. The row with an empty path stays in the main menu, where going back leads to the garage,
  // 0.
  const struct {
    const char* path;  // taps that lead to the screen
    const char* back;  // the script event that goes back
    int before, after;
  } cases[] = {
      {"ButtonMapMods ButtonLog", "ui_tap ButtonBack", 8, 7},
      {"ButtonMapMods ButtonLog", "key_tap Escape", 8, 7},
      {"ButtonMapMods", "pad_tap B", 7, 1},
      {"ButtonAbout", "ui_tap ButtonBack", 5, 1},
      {"ButtonExit", "ui_tap ButtonExitNo", 6, 1},
      {"ButtonMods", "key_tap Escape", 9, 1},
      {"ButtonSettings", "key_tap Escape", 2, 1},
      {"", "key_tap Escape", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + c.back);
    // Each row starts afresh in the main menu, so it does not depend on where the row before it
    // ended.
    menuoptions::ind = 1;
    std::string taps;
    std::istringstream in(c.path);
    double t = 0.1;
    // Spaces the taps 0.2 apart so that each page is open before the next button is looked for.
    // "ButtonMapMods ButtonLog" becomes taps at 0.1 and 0.3, which leaves t at 0.5 for the key
    // after them.
    for (std::string name; in >> name; t += 0.2) taps += std::to_string(t) + " ui_tap " + name + "\n";
    // The F1 tap keeps the script running for a while after the last page tap and gives the empty
    // path an event of its own. The state checked next must not be affected by it.
    ASSERT_TRUE(Script(taps + std::to_string(t) + " key_tap F1"));
    EXPECT_EQ(menuoptions::ind, c.before);
    ASSERT_TRUE(Script(std::string("0 ") + c.back));
    EXPECT_EQ(menuoptions::ind, c.after);
  }
}

// Without a touch screen: keys and the controller reach the main menu and a page from the garage.
TEST_F(GarageMenuTest, KeysAndTheControllerNavigateTheMenus) {
  ASSERT_TRUE(Script("0.1 key_tap Down\n0.2 key_tap Return"));  // the focus shows on Menu, Return presses it
  EXPECT_EQ(menuoptions::ind, 1);
  // The focus went on to Continue; Map Mods is right of it, Settings below.
  ASSERT_TRUE(Script("0.1 pad_tap DpadRight\n0.2 pad_tap A"));
  EXPECT_EQ(menuoptions::ind, 7);
  // One script covers both moves: B has to bring the main menu back before Down and Return can
  // reach Settings.
  ASSERT_TRUE(Script("0.1 pad_tap B\n0.2 pad_tap DpadDown\n0.3 key_tap Return"));
  EXPECT_EQ(menuoptions::ind, 2);
  // Opening a page must also move the focus onto it, or the next key would have nothing on that
  // page to act on.
  EXPECT_EQ(eng::ui::EventSystem::currentSelected()->name(), "ButtonQualityLevel");
}

TEST_F(GarageMenuTest, StartShowsTheVersionAndTheConsentButtonWhereRulesApply) {
  for (bool rulesApply : {false, true}) {
    SCOPED_TRACE(rulesApply);
    // The fixture's menu goes away with the world, so m must not be used again until it is
    // assigned the newly built one.
    world.Clear();
    world.CreateObject("languages")->AddComponent<languages>();
    m = app::BuildGarageMenu(world);
    m->appVersion = "1.2.3";
    // Version and consent rule are set after the build but before the first frame, which is when
    // the menu has to read them. The flag is captured by value because the function stays in the
    // menu after the loop variable is gone.
    m->links.consentRulesApply = [rulesApply] { return rulesApply; };
    menuoptions::ind = 1;
    Frame();
    EXPECT_EQ(m->VersionText->text, "ver 1.2.3 (GooglePlay)");
    EXPECT_EQ(Find("ButtonAdsPersonalization") != nullptr, rulesApply);
  }
}

TEST_F(GarageMenuTest, TheAboutScreensAddressesCanBeOpened) {
  const menuoptions::Addresses& a = m->addresses;
  // Only asks whether the addresses are acceptable to the opener; nothing is opened.
  for (const std::string& url : {a.privacyPolicy, a.vk, a.facebook, a.twitter, a.youTube, a.googlePlay})
    EXPECT_TRUE(eng::IsOpenableURL(url)) << url;
}
