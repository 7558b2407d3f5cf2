// The component's start and per-frame steps (the master volume for every instance) and the garage's
// menus: the screen state machine, the settings screen's buttons and labels, the map mods list and the
// about screen's links. The options file itself is menuoptions.cpp.
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/quality_settings.h"
#include "engine/core/world.h"
#include "engine/platform/open_url.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "mods/folder_path.h"
#include "ui/menuoptions.h"
#include "ui/mod_list_grid.h"
#include "ui/texts/ui_strings.h"
#include "ui/ui_debug_log.h"

namespace {

// Per setting: its largest value, its label row and the row of each value's name.
struct SettingRows {
  // Equals valueRows.size() - 1 in each row below, so cycling a setting from 0 to max stays inside
  // its names.
  int max;
  int labelRow;
  std::vector<int> valueRows;
};

// The enum's integer value is the index, so the entries must stay in the order of Setting. The
// label and value numbers are indices into the table from UIStrings::textstr(), and settings share
// value rows: 1 and 0 are used by both mirrors and show FPS.
const SettingRows& Rows(menuoptions::Setting s) {
  static const SettingRows rows[menuoptions::kSettingCount] = {
      {5, 12, {6, 7, 8, 9, 10, 11}},  // quality level
      {4, 13, {7, 8, 9, 10, 11}},     // reflection
      {1, 47, {1, 0}},                // mirrors: No, Yes
      {2, 35, {7, 9, 10}},            // water
      {1, 36, {1, 0}},                // show FPS: No, Yes
      {3, 66, {22, 23, 24, 72}},      // FPS limit
      {1, 55, {56, 57}},              // damage calculation
      {2, 30, {31, 51, 32}},          // steering
      {1, 44, {45, 46}},              // gearbox
  };
  return rows[static_cast<int>(s)];
}

void Show(const eng::Handle<eng::GameObject>& panel, bool shown) {
  // A panel already in the wanted state is left alone, so repeated calls cause no further
  // SetActive.
  if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

void Open(const std::string& url) {
  if (!eng::OpenURL(url)) eng::Log::Warning("link not opened: '" + url + "'");
}

}  // namespace

int menuoptions::SettingMax(Setting s) { return Rows(s).max; }

// Returns a reference to the static itself, so the caller can change the setting in place. Gearbox
// leaves the switch by break and is served by the final return, which also gives the function a
// result for a value outside the enum.
int& menuoptions::SettingValue(Setting s) {
  switch (s) {
    case Setting::QualityLevel:
      return quallvl;
    case Setting::Reflection:
      return reflect;
    case Setting::Mirrors:
      return mirrors;
    case Setting::Water:
      return water;
    case Setting::ShowFPS:
      return sfps;
    case Setting::LimitFPS:
      return limitfps;
    case Setting::DamageCalculation:
      return deformMode;
    case Setting::Steering:
      return rulen;
    case Setting::Gearbox:
      break;
  }
  return gear;
}

std::string menuoptions::VersionLabel(const std::string& version) { return "ver " + version + " (GooglePlay)"; }

// Each instance loads the options, but only the garage's goes on to select the car and fill in the
// version. The car must be set in numbCar before this runs, since it is passed on as it stands.
void menuoptions::Start() {
  LoadOrCreateOptions();
  if (!garage) return;
  if (links.setSpawnCar) links.setSpawnCar(numbCar);
  if (VersionText) VersionText->text = VersionLabel(appVersion);
  // An empty consentRulesApply link counts as false and hides the button.
  Show(PersonalizationAdsButton, links.consentRulesApply && links.consentRulesApply());
}

void menuoptions::Update() {
  if (garage && ind != lastind) ApplyGarageState();
  // lastSoundVolume starts at -1, so a volume of 0 or more is applied on the first frame; after
  // that the listener is called only when the value changes.
  if (soundVolume != lastSoundVolume) {
    eng::AudioListener::SetVolume(soundVolume);
    lastSoundVolume = soundVolume;
  }
}

// Button handlers only set `ind`; the panels follow here on the next Update. lastind starts at -1,
// so the first pass sets each panel but shows no banner. The banner appears when state 0 is left,
// and the handlers that return to state 0 hide it themselves.
void menuoptions::ApplyGarageState() {
  if (lastind == kGarageView && links.showBanner) links.showBanner();
  Show(mainGarageCanvas, ind == kGarageView);
  // The common parent view of the menus: on for each state except 0, together with the one panel
  // of that state.
  Show(menuCanvas, ind != kGarageView);
  Show(mainMenuCanvas, ind == kMainMenu);
  Show(menuSettingsCanvas, ind == kSettings);
  Show(menuAboutTheDeveloperCanvas, ind == kAbout);
  Show(menuExitCanvas, ind == kExit);
  Show(menuMapMods, ind == kMapMods);
  Show(menuLog, ind == kLog);
  Show(menuModsCanvas, ind == kMods);
  lastind = ind;
}

void menuoptions::ClickButtonContinue() {
  ind = kGarageView;
  if (links.hideBanner) links.hideBanner();
}

void menuoptions::ClickButtonSettings() {
  ind = kSettings;
  if (settingsScroll) settingsScroll->SetVerticalNormalizedPosition(1);
  UpdateSettingsTexts();
}

// The reference changes the static at once, while the file is written only on accept. A limitfps
// of 3 becomes 4, which exceeds its maximum 3, and wraps to 0.
void menuoptions::ClickButtonSetting(Setting s) {
  int& v = SettingValue(s);
  if (++v > SettingMax(s)) v = 0;
  UpdateSettingsTexts();
}

// The quality level takes effect here, not while the button is being pressed. A failed write is
// logged by WriteOptions and the menu still returns to the main page with the new values in
// memory.
void menuoptions::ClickButtonSettingsAccept() {
  WriteOptions();
  eng::QualitySettings::SetQualityLevel(quallvl);
  ind = kMainMenu;
}

void menuoptions::ClickButtonSettingsCancel() {
  // Reading the file again undoes every unsaved change, the volume too (applied on the next frame).
  LoadOrCreateOptions();
  ind = kMainMenu;
}

void menuoptions::ClickButtonENG() { UIStrings::lang = 0; }
void menuoptions::ClickButtonRUS() { UIStrings::lang = 1; }

void menuoptions::ClickButtonMods() {
  ind = kMods;
  if (links.updateModsCanvas) links.updateModsCanvas();
}

// `i` is a map id that counts the built-in maps first, as the list's buttons pass it, not an index
// into the mod list.
void menuoptions::ButtonChangeMap(int i) {
  ind = kGarageView;
  if (links.hideBanner) links.hideBanner();
  if (links.changeMap) links.changeMap(i);
}

void menuoptions::ClickButtonLog() {
  ind = kLog;
  // Shown here rather than on the next Update, so the panel is already active when its text is
  // refreshed.
  Show(menuLog, true);
  UIDebugLog::UpdateTextOnGUI();
}

void menuoptions::ClickButtonExitYes() {
  if (links.quit) links.quit();
}

// The log is opened from the map mods page, so it goes back there; the other three go to the main
// menu. The remaining states are left unchanged, and settings has its own accept and cancel.
void menuoptions::ClickButtonBack() {
  if (ind == kAbout || ind == kExit || ind == kMods)
    ind = kMainMenu;
  else if (ind == kLog)
    ind = kMapMods;
}

void menuoptions::ClickButtonAdsPersonalization() {
  ind = kGarageView;
  if (links.hideBanner) links.hideBanner();
  if (links.showConsentDialog) links.showConsentDialog();
}

void menuoptions::ClickButtonPrivacyPolicy() { Open(addresses.privacyPolicy); }
void menuoptions::ClickButtonVK() { Open(addresses.vk); }
void menuoptions::ClickButtonFacebook() { Open(addresses.facebook); }
void menuoptions::ClickButtonTwitter() { Open(addresses.twitter); }
void menuoptions::ClickButtonYouTube() { Open(addresses.youTube); }
void menuoptions::ClickButtonGooglePlay() { Open(addresses.googlePlay); }

// Without built-in cars there is nothing to step through: the wrap would select car -1.
void menuoptions::ClickButtonSwapLeft() {
  if (carLenght <= 0) return;
  // With 3 cars, stepping left from 0 gives -1 and wraps to 2.
  if (--numbCar < 0) numbCar = carLenght - 1;
  if (links.setSpawnCar) links.setSpawnCar(numbCar);
}

void menuoptions::ClickButtonSwapRight() {
  if (carLenght <= 0) return;
  // With 3 cars, stepping right from 2 gives 3, which is above 2, and wraps to 0.
  if (++numbCar > carLenght - 1) numbCar = 0;
  if (links.setSpawnCar) links.setSpawnCar(numbCar);
}

void menuoptions::UpdateSettingsTexts() {
  // Moved without notification, so refreshing the screen does not come back through the slider's
  // change handler.
  if (soundVolumeSlider) soundVolumeSlider->SetValueWithoutNotify(soundVolume);
  const auto& table = UIStrings::textstr();
  for (int i = 0; i < kSettingCount; ++i) {
    const auto s = static_cast<Setting>(i);
    const SettingRows& r = Rows(s);
    const int v = SettingValue(s);
    // The options file accepts any 16-bit number, so a value may lie outside the table. A quality
    // level of 7 has no name among its 6 rows, and the label keeps the last string built, empty at
    // first.
    if (v >= 0 && v < static_cast<int>(r.valueRows.size())) valueStrings_[i] = table[r.valueRows[v]];
    if (auto* t = settingTexts[i].get()) t->text = table[r.labelRow] + valueStrings_[i];
  }
}

// Replaces the whole list: old buttons are destroyed before their handles are dropped, then
// titles, previews and buttons are built anew. A null list counts as empty, which clears the page
// and reports 0 maps.
void menuoptions::UpdateMapModesMenu(const std::shared_ptr<const std::vector<std::shared_ptr<FolderPath>>>& list) {
  for (auto& b : createdButtons)
    if (b) b->world()->DestroyImmediate(b.get());
  createdButtons.clear();
  mapMenuImages.clear();
  const int count = list ? static_cast<int>(list->size()) : 0;
  if (links.setMapModCount) links.setMapModCount(count);
  mapModeTitleList.assign(static_cast<size_t>(count), std::string());
  const modlist::Grid grid{columnCount, buttonWidth, buttonHeight};
  eng::Transform* content = mapModesMenuContent ? mapModesMenuContent->transform() : nullptr;
  // The buttons' callbacks hold this handle and test it, so a press after the component is gone
  // does nothing.
  eng::Handle<menuoptions> self(this);
  for (int i = 0; i < count; ++i) {
    const FolderPath* folder = (*list)[static_cast<size_t>(i)].get();
    const eng::TexturePtr preview = folder ? folder->Preview : nullptr;
    const std::string title = folder ? folder->Title : std::string();
    // A null folder still adds an entry, which keeps images and titles at the same index as the
    // catalogue.
    mapMenuImages.push_back(preview);
    mapModeTitleList[static_cast<size_t>(i)] = title;
    // The button passes its index shifted past the built-in maps: with 2 of them, the first mod
    // gets id 2.
    eng::GameObject* b =
        modlist::AddButton(mapModeButtonPrefab.get(), content, grid, i, "ButtonMapMode" + std::to_string(i), preview,
                           title, [self, id = i + builtInMaps] {
                             if (self) self->ButtonChangeMap(id);
                           });
    if (b) createdButtons.emplace_back(b);
  }
  if (mapModesMenuContent) mapModesMenuContent->SetSizeWithCurrentAnchors(1, modlist::ContentHeight(grid, count));
}
