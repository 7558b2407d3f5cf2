/*
 * Creates the garage's menu pages in code and ties their widgets to menuoptions. BuildGarageMenu
 * finds or adds that component, WireLinks gives it its constants and callbacks, and then one
 * function per page creates the page and stores its objects in menuoptions' fields. WireLinks has
 * to run first, because BuildMods reads the file loader it sets. Callbacks written here hold
 * handles and test them, so they do nothing once their target is gone. The pages share one dimmed
 * parent that starts hidden, while the garage view lies outside it.
 */
#include "app/garage_menu_ui.h"

#include <string>
#include <vector>

#include "app/build_settings.h"
#include "ui/menu.h"
#include "app/menu_widgets.h"
#include "app/mods_panel_ui.h"
#include "economy/consts.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/telemetry.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "player/spawn.h"
#include "services/general_ads_manager.h"
#include "ui/changer_ui_texts.h"
#include "ui/languages.h"
#include "ui/menuoptions.h"
#include "ui/mods_panel.h"
#include "ui/safe_area_controller.h"

namespace app {

namespace {

using eng::Color;
using eng::Transform;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::TextAnchor;
using M = menuoptions;

constexpr Vec2 kBackSize{300, 130};
constexpr float kSettingRow = 110;  // settings list: one button or caption per row

// Publishes the garage menu's state and the language for scripted runs.
class GarageTelemetry : public eng::Component {
 public:
  void LateUpdate() override {
    // With telemetry off, the check is all this costs per frame.
    if (!eng::Telemetry::enabled()) return;
    eng::Telemetry::Set("garage_menu", menuoptions::ind);
    eng::Telemetry::Set("lang", languages::lang.load());
  }
};

// Escape and the controller's B press it.
Button* Cancel(Button* b) {
  // The button is handed back, so a creation call can be wrapped in place.
  b->isCancel = true;
  return b;
}

// Does not make the button answer Escape; the pages wrap the result in Cancel for that.
Button* BackButton(Transform* page, std::function<void()> action) {
  return MenuButton("ButtonBack", page, Row(59), {1, 0}, kMenuBackPos, kBackSize, std::move(action), 44, {1, 0});
}

// One button of a grid: its object name, the string-table row of its label and the menuoptions
// method it calls.
struct Cell {
  const char* name;
  int row;
  void (M::*fn)();
};

// Buttons of 560 x 140 in two columns from `top` down, row after row.
std::vector<Button*> TwoColumns(Transform* page, M* m, std::initializer_list<Cell> cells, float top) {
  std::vector<Button*> out;
  for (const Cell& c : cells) {
    // The index is the number of buttons made so far: even ones go left, odd ones right, and i / 2
    // is the row. With top 250, index 3 lands at (300, 250 - 170) = (300, 80).
    const int i = static_cast<int>(out.size());
    const Vec2 pos(i % 2 == 0 ? -300.0f : 300.0f, top - 170.0f * static_cast<float>(i / 2));
    out.push_back(MenuButton(c.name, page, Row(c.row), kMenuCentre, pos, {560, 140}, Call(m, c.fn), 40));
  }
  return out;
}

// The two buttons have different targets: Menu calls menuoptions, while Go calls the menu
// component, which changes the level.
void BuildGarageView(Transform* root, M* m, menu* go) {
  RectTransform* page = Page("GarageView", root);
  m->mainGarageCanvas = page->gameObject();
  MenuButton("ButtonMenu", page->transform(), Row(2), {0, 1}, {40, -40}, kBackSize, Call(m, &M::ClickButtonOpenMenu),
             44, {0, 1});
  // Bottom centre, narrow enough to clear the garage's light pads on a 4:3 screen (1440 units wide).
  Button* play = MenuButton("ButtonGo", page->transform(), Row(28), {0.5f, 0}, {0, 40}, {420, 130},
                            Call(go, &menu::ClickButtonGo), 56, {0.5f, 0});
  if (auto* img = play->gameObject()->GetComponent<eng::ui::Image>()) img->color = Color(0.12f, 0.45f, 0.2f, 0.92f);
}

void BuildMainMenu(Transform* root, M* m) {
  RectTransform* page = Page("MainMenu", root);
  m->mainMenuCanvas = page->gameObject();
  PageTitle(page->transform(), Row(2));
  // Six buttons from 250 down take rows at 250, 80 and -90; the personalization button below
  // continues the same spacing at -260.
  const std::vector<Button*> grid = TwoColumns(page->transform(), m,
                                               {{"ButtonContinue", 3, &M::ClickButtonContinue},
                                                {"ButtonMapMods", 73, &M::ClickButtonOpenMenuMapMods},
                                                {"ButtonSettings", 4, &M::ClickButtonSettings},
                                                {"ButtonMods", 92, &M::ClickButtonMods},
                                                {"ButtonAbout", 25, &M::ClickButtonAboutTheDeveloper},
                                                {"ButtonExit", 5, &M::ClickButtonExit}},
                                               250);
  // The first cell is ButtonContinue, so Escape on the main menu does what Continue does. Another
  // cell put in front of it would take that role.
  Cancel(grid.front());
  // Shown only where consent rules apply, so alone in the last row.
  m->PersonalizationAdsButton = MenuButton("ButtonAdsPersonalization", page->transform(), Row(87), kMenuCentre,
                                           {0, -260}, {560, 140}, Call(m, &M::ClickButtonAdsPersonalization), 40)
                                    ->gameObject();
  Text* version = Caption("VersionText", page->transform(), "", 32, {0, 0}, {40, 40}, {700, 50}, kMenuCaptionColor,
                          TextAnchor::MiddleLeft);
  // With the pivot in the bottom left corner, the offset (40, 40) is the distance of that corner
  // from the page's corner.
  version->rectTransform()->pivot = {0, 0};
  m->VersionText = version;
}

// The settings list: captions and the nine setting buttons (their labels are the setting labels), the
// volume slider and the language buttons, in a scroll view; Accept and Cancel beside it.
void BuildSettings(Transform* root, M* m) {
  RectTransform* page = Page("Settings", root);
  m->menuSettingsCanvas = page->gameObject();
  PageTitle(page->transform(), Row(4));
  eng::ui::ScrollRect* view = MenuListView("SettingsScroll", page->transform());
  m->settingsScroll = view;
  Transform* content = view->content->transform();
  // The centre of the next row, counted down from the content's top; the first is half a row down,
  // at -55.
  float y = -kSettingRow / 2;
  // Returns the current row's centre and steps one row down, so the order of the calls below is
  // the order on screen. A row with several widgets calls it once and shares the result, as
  // volumeY and langY do.
  const auto next = [&y] {
    const float at = y;
    y -= kSettingRow;
    return at;
  };
  const auto caption = [&](const char* name, int row) {
    Caption(name, content, Row(row), 40, {0.5f, 1}, {0, next()}, {960, 80}, kMenuCaptionColor);
  };
  // The label starts empty and is stored in settingTexts under the setting's enum value, not its
  // place in the list, so rows can be moved without breaking the lookup. A new Setting needs room
  // in that array.
  const auto setting = [&](const char* name, M::Setting s) {
    Button* b = MenuButton(
        name, content, "", {0.5f, 1}, {0, next()}, {960, 96},
        [h = eng::Handle<M>(m), s] {
          if (h) h->ClickButtonSetting(s);
        },
        38);
    Text* label = b->gameObject()->GetComponentInChildren<Text>(true);
    label->alignment = TextAnchor::MiddleLeft;
    label->rectTransform()->Stretch(30);
    m->settingTexts[static_cast<size_t>(s)] = label;
  };
  caption("CaptionGraphics", 64);
  setting("ButtonQualityLevel", M::Setting::QualityLevel);
  setting("ButtonReflection", M::Setting::Reflection);
  setting("ButtonMirrors", M::Setting::Mirrors);
  setting("ButtonWater", M::Setting::Water);
  setting("ButtonShowFPS", M::Setting::ShowFPS);
  setting("ButtonLimitFPS", M::Setting::LimitFPS);
  caption("CaptionPhysics", 65);
  setting("ButtonDamageCalculation", M::Setting::DamageCalculation);
  caption("CaptionControl", 29);
  setting("ButtonSteering", M::Setting::Steering);
  setting("ButtonGearbox", M::Setting::Gearbox);
  caption("CaptionSound", 68);
  const float volumeY = next();
  Caption("VolumeLabel", content, Row(69), 38, {0.5f, 1}, {-330, volumeY}, {300, 80}, Color::White());
  eng::ui::Slider* volume = eng::ui::CreateSlider("SliderVolume", content);
  volume->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 1}, {150, volumeY}, {600, 80});
  // The range is set before the listener is attached, so setting it can't reach ChangeSoundVolume.
  volume->minValue = 0;
  volume->maxValue = 1;
  volume->onValueChanged.AddListener([h = eng::Handle<M>(m)](float v) {
    if (h) h->ChangeSoundVolume(v);
  });
  m->soundVolumeSlider = volume;
  caption("CaptionLanguage", 61);
  const float langY = next();
  MenuButton("ButtonENG", content, Row(62), {0.5f, 1}, {-245, langY}, {470, 96}, Call(m, &M::ClickButtonENG), 38);
  MenuButton("ButtonRUS", content, Row(63), {0.5f, 1}, {245, langY}, {470, 96}, Call(m, &M::ClickButtonRUS), 38);
  // After the last row, y is the centre of a row that doesn't exist, and half a row above it is
  // the end of the list. The 16 rows here leave y at -1815, so the height is 1815 - 55 = 1760, or
  // 16 * 110. Rows added above are counted by themselves.
  view->content->SetSizeWithCurrentAnchors(1, -y - kSettingRow / 2);

  // Accept stands 160 above Cancel, which leaves a gap of 30 between buttons 130 high.
  MenuButton("ButtonSettingsAccept", page->transform(), Row(14), {1, 0}, {kMenuBackPos.x, kMenuBackPos.y + 160},
             kBackSize, Call(m, &M::ClickButtonSettingsAccept), 44, {1, 0});
  // Escape takes the Cancel path, so leaving the page that way doesn't run Accept.
  Cancel(MenuButton("ButtonSettingsCancel", page->transform(), Row(15), {1, 0}, kMenuBackPos, kBackSize,
                    Call(m, &M::ClickButtonSettingsCancel), 44, {1, 0}));
}

void BuildAbout(Transform* root, M* m) {
  RectTransform* page = Page("AboutTheDeveloper", root);
  m->menuAboutTheDeveloperCanvas = page->gameObject();
  PageTitle(page->transform(), Row(25));
  // The six buttons fill three rows, at 200, 30 and -140.
  TwoColumns(page->transform(), m,
             {{"ButtonVK", 26, &M::ClickButtonVK},
              {"ButtonFacebook", 27, &M::ClickButtonFacebook},
              {"ButtonTwitter", 37, &M::ClickButtonTwitter},
              {"ButtonYouTube", 38, &M::ClickButtonYouTube},
              {"ButtonGooglePlay", 39, &M::ClickButtonGooglePlay},
              {"ButtonPrivacyPolicy", 43, &M::ClickButtonPrivacyPolicy}},
             200);
  Cancel(BackButton(page->transform(), Call(m, &M::ClickButtonBack)));
}

void BuildExit(Transform* root, M* m) {
  // Both answers are menuoptions calls: Yes has its own, No uses the ClickButtonBack that other
  // pages have on their Back button.
  const ConfirmPage c = Confirm("ExitMenu", root, 5, "ButtonExitYes", Call(m, &M::ClickButtonExitYes), "ButtonExitNo",
                                Call(m, &M::ClickButtonBack));
  m->menuExitCanvas = c.page->gameObject();
  // Escape on this page answers No.
  Cancel(c.no);
}

void BuildMapMods(Transform* root, M* m) {
  RectTransform* page = Page("MapModsMenu", root);
  m->menuMapMods = page->gameObject();
  PageTitle(page->transform(), Row(73));
  m->mapModesMenuContent = MenuListView("MapModesScroll", page->transform())->content;
  MenuButton("ButtonLog", page->transform(), Row(71), {1, 0}, {kMenuBackPos.x, kMenuBackPos.y + 160}, kBackSize,
             Call(m, &M::ClickButtonLog), 44, {1, 0});
  // Back goes through ClickButtonOpenMenu here, not through ClickButtonBack as on the about, log
  // and mods pages.
  Cancel(BackButton(page->transform(), Call(m, &M::ClickButtonOpenMenu)));
  // The template takes its size from menuoptions, so buttonWidth and buttonHeight must hold their
  // values before this page is built.
  m->mapModeButtonPrefab = ModButtonTemplate("MapModeButton", page->transform(), m->buttonWidth, m->buttonHeight);
}

void BuildLog(Transform* root, M* m) {
  // LogPage supplies the page; only its Back button is added here.
  RectTransform* page = LogPage("LogMenu", root);
  m->menuLog = page->gameObject();
  Cancel(BackButton(page->transform(), Call(m, &M::ClickButtonBack)));
}

// The mods panel's page: its lines and buttons come from the user mods folder's menu.
void BuildMods(Transform* root, M* m) {
  RectTransform* page = Page("ModsMenu", root);
  m->menuModsCanvas = page->gameObject();
  PageTitle(page->transform(), Row(92));
  Cancel(BackButton(page->transform(), Call(m, &M::ClickButtonBack)));
  // Needs the _fileLoader that WireLinks looks up, so this can't move ahead of it.
  ModsPanel* panel = BuildModsPanel(page->transform(), m->_fileLoader.get());
  // The panel and menuoptions share these two texts: a change made through either shows in the
  // same widget.
  m->_modsInfoText = panel->_modsInfoText;
  m->_modsInfo2Text = panel->_modsInfo2Text;
  m->links.updateModsCanvas = [h = eng::Handle<ModsPanel>(panel)] {
    if (h) h->UpdateModsCanvas();
  };
}

// Sets the values and callbacks through which menuoptions reaches ads, maps, spawning and the
// frame loop. It needs the menu component to exist already, as changeMap keeps a handle to it.
void WireLinks(eng::World& w, M* m, menu* go) {
  m->garage = true;
  m->carLenght = consts::KolvoCar;
  m->builtInMaps = consts::KolvoMap;
  m->appVersion = build::kVersion;
  // The addresses go in by position, privacy policy first, which is not the order of the buttons
  // on the about page.
  m->addresses = {build::kPrivacyPolicyUrl, build::kVkUrl,      build::kFacebookUrl,
                  build::kTwitterUrl,       build::kYouTubeUrl, build::kGooglePlayUrl};
  M::Links& l = m->links;
  // The ads links look the manager up on each call and keep no pointer, so it may be created after
  // the menu. Without a manager they do nothing, and consentRulesApply answers false.
  l.showBanner = [] {
    if (auto* ads = GeneralAdsManager::instance) ads->ShowBanner();
  };
  l.hideBanner = [] {
    if (auto* ads = GeneralAdsManager::instance) ads->HideBanner();
  };
  l.showConsentDialog = [] {
    if (auto* ads = GeneralAdsManager::instance) ads->ShowGDPRConsentDialogAndWait();
  };
  l.consentRulesApply = [] { return GeneralAdsManager::instance && GeneralAdsManager::instance->consentRulesApply(); };
  l.changeMap = [h = eng::Handle<menu>(go)](int id) {
    // The id is stored before the level change begins, so GoToMapLevel runs with the new map
    // already selected.
    MapModLoader::currentMapID = id;
    if (h) h->GoToMapLevel();
  };
  l.setMapModCount = [](int n) { consts::countMapMode = n; };
  l.setSpawnCar = [](int car) { spawn::numbcar = car; };
  l.quit = [] { eng::FrameLoop::Instance().RequestQuit(); };
  // In a world without a FileLoader, _fileLoader keeps the value it had and no list callback is
  // installed.
  if (auto* loader = w.FindObjectOfType<FileLoader>()) {
    m->_fileLoader = loader;
    // Assigned, not added to a list: a menu built later with the same loader takes its updates
    // over from this one.
    loader->links.updateMapModesMenu = [h = eng::Handle<M>(m)](const std::shared_ptr<const FolderList>& list) {
      if (h) h->UpdateMapModesMenu(list);
    };
  }
}

}  // namespace

menuoptions* BuildGarageMenu(eng::World& w) {
  // A menuoptions already in the world is reused with the values it holds; a new object is made
  // only when there is none.
  M* m = w.FindObjectOfType<M>();
  if (!m) m = w.CreateObject("menuoptions")->AddComponent<M>();
  // This component and the telemetry are added without looking for existing ones, so the function
  // is meant to run once per world.
  menu* go = m->gameObject()->AddComponent<menu>();
  m->gameObject()->AddComponent<GarageTelemetry>();
  WireLinks(w, m, go);

  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(w, "GarageMenu", 20);
  RectTransform* safe = eng::ui::CreateRect("SafeArea", canvas->transform());
  safe->gameObject()->AddComponent<SafeAreaController>();
  // Parented to the safe area and not to MenuCanvas, so the garage view can show while the menus
  // are hidden.
  BuildGarageView(safe->transform(), m, go);
  RectTransform* menus = eng::ui::CreateRect("MenuCanvas", safe->transform());
  menus->gameObject()->AddComponent<eng::ui::Image>()->color = Color(0, 0, 0, 0.6f);
  // With the parent inactive no page shows, whatever its own state, until menuCanvas is activated.
  menus->gameObject()->SetActive(false);
  m->menuCanvas = menus->gameObject();
  BuildMainMenu(menus->transform(), m);
  BuildSettings(menus->transform(), m);
  BuildAbout(menus->transform(), m);
  BuildExit(menus->transform(), m);
  BuildMapMods(menus->transform(), m);
  BuildLog(menus->transform(), m);
  BuildMods(menus->transform(), m);
  // Also outside MenuCanvas, so the waiting screen doesn't depend on the menus being open.
  go->screenWait = WaitingScreen(safe->transform());

  auto* texts = canvas->gameObject()->AddComponent<ChangerUITexts>();
  texts->updateSettingsTexts = [h = eng::Handle<M>(m)] {
    if (h) h->UpdateSettingsTexts();
  };
  // Only an empty link is filled; a ChangerUITexts that languages already has stays in place.
  if (auto* lang = w.FindObjectOfType<languages>(true); lang && !lang->changerUITexts) lang->changerUITexts = texts;
  return m;
}

}  // namespace app
