// menuoptions: the player's settings (process-wide statics) and the options file "/option.qmr" in the
// data directory: 10 to 12 lines, one decimal number each (quallvl, reflect, lang, bots, water, sfps,
// rulen, gear, mirrors, deformMode, [limitfps], [soundVolume]). Lines 1 to 11 are 16-bit integers,
// line 12 a decimal with ".". A file with another line count, or with a line that is not a number,
// is replaced by the defaults (with a log line for the latter). The file is written atomically.
//
// Every instance reads the file at start, applies the quality preset and keeps the master volume on
// `soundVolume`. The garage's instance (`garage`) also runs the garage menus, an integer state machine
// on the static `ind` (0 garage view, 1 main menu, 2 settings, 5 about, 6 exit, 7 map mods, 8 log,
// 9 mods panel) that shows exactly the panel of the state. What the menus reach above this library
// (ads, the map level, built-in counts, the mods panel's content) comes in through `links`, so the
// settings stay usable below the player and the map loader. Garage operations: menuoptions_garage.cpp.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

class FileLoader;
class FolderPath;
namespace eng {
class GameObject;
}
namespace eng::ui {
class RectTransform;
class ScrollRect;
class Slider;
class Text;
}  // namespace eng::ui

class menuoptions : public eng::Component {
 public:
  static inline int quallvl = 2;    // 0..5
  static inline int reflect = 2;    // 0..4
  static inline int water = 1;      // 0..2
  static inline int sfps = 0;       // 0..1
  static inline int limitfps = 1;   // 0..3: 30, 60, 90, 120 frames a second
  static inline int mirrors = 0;    // 0..1
  static inline int deformMode = 0; // 0..1
  static inline int rulen = 0;      // 0 arcade, 1 realistic, 2 accelerometer
  static inline int gear = 0;       // 0 automatic, 1 manual
  static inline int bots = 1;
  static inline float soundVolume = 1.0f;  // 0..1
  static inline int ind = 0;        // garage menu state

  static void SetDefaults();
  static std::string OptionsPath();
  // Reads the file into the settings; false (settings untouched, reason in `error`) when it is missing,
  // has a wrong line count or a line that is not a number.
  static bool ReadOptions(std::string* error = nullptr);
  // Writes all 12 lines; false when the file cannot be written.
  static bool WriteOptions();
  // Start steps: replace a missing or invalid file by the defaults, read it, apply the quality preset.
  static void LoadOrCreateOptions();

  // The nine settings the settings screen cycles, in the order of their buttons.
  enum class Setting { QualityLevel, Reflection, Mirrors, Water, ShowFPS, LimitFPS, DamageCalculation, Steering, Gearbox };
  static constexpr int kSettingCount = 9;
  // The largest value of a setting; one press past it wraps to 0.
  static int SettingMax(Setting s);
  static int& SettingValue(Setting s);
  // "ver " + version + " (GooglePlay)".
  static std::string VersionLabel(const std::string& version);

  // Garage menu states.
  static constexpr int kGarageView = 0, kMainMenu = 1, kSettings = 2, kAbout = 5, kExit = 6, kMapMods = 7, kLog = 8,
                       kMods = 9;

  // What the garage menus call outside this library; every entry may be empty (its step is skipped).
  struct Links {
    std::function<void()> showBanner, hideBanner;
    std::function<void()> showConsentDialog;  // the ads manager's consent dialogue
    std::function<bool()> consentRulesApply;  // whether consent rules apply to this user
    std::function<void(int mapId)> changeMap; // MapModLoader.currentMapID = id, then menu.GoToMapLevel
    std::function<void(int count)> setMapModCount;  // consts.countMapMode
    std::function<void(int car)> setSpawnCar;       // spawn.numbcar
    std::function<void()> updateModsCanvas;         // the mods panel's lines
    std::function<void()> quit;
  };
  // The addresses the about screen opens (settings of the build).
  struct Addresses {
    std::string privacyPolicy, vk, facebook, twitter, youTube, googlePlay;
  };

  // Scene-editor values of the garage's instance.
  bool garage = false;
  int numbCar = 0;     // the garage's selected built-in car
  int carLenght = 0;   // built-in cars
  int builtInMaps = 0; // consts.KolvoMap: map ids of the list start after them
  std::string appVersion;
  Links links;
  Addresses addresses;
  eng::Handle<eng::GameObject> mainGarageCanvas, menuCanvas, mainMenuCanvas, menuSettingsCanvas, menuModsCanvas,
      menuAboutTheDeveloperCanvas, menuExitCanvas, menuMapMods, menuLog;
  eng::Handle<eng::GameObject> PersonalizationAdsButton;
  eng::Handle<eng::ui::Slider> soundVolumeSlider;
  eng::Handle<eng::ui::ScrollRect> settingsScroll;  // scrolled to its top when the settings open
  // Labels of the nine settings, in Setting order.
  std::array<eng::Handle<eng::ui::Text>, kSettingCount> settingTexts;
  eng::Handle<eng::ui::Text> VersionText, _modsInfoText, _modsInfo2Text;
  eng::Handle<FileLoader> _fileLoader;
  // The map mods list.
  eng::Handle<eng::ui::RectTransform> mapModesMenuContent;
  eng::Handle<eng::GameObject> mapModeButtonPrefab;  // inactive; children "CarModeImage", "CarModeText"
  int columnCount = 2;
  float buttonWidth = 520, buttonHeight = 350;
  std::vector<std::string> mapModeTitleList;
  std::vector<eng::TexturePtr> mapMenuImages;
  std::vector<eng::Handle<eng::GameObject>> createdButtons;
  int lastind = -1;
  float lastSoundVolume = -1;

  void Start() override;
  void Update() override;

  // Garage buttons.
  void ClickButtonOpenMenu() { ind = kMainMenu; }
  void ClickButtonContinue();
  void ClickButtonSettings();
  void ClickButtonSetting(Setting s);
  void ClickButtonQualityLevel() { ClickButtonSetting(Setting::QualityLevel); }
  void ClickButtonReflection() { ClickButtonSetting(Setting::Reflection); }
  void ClickButtonMirrors() { ClickButtonSetting(Setting::Mirrors); }
  void ClickButtonWater() { ClickButtonSetting(Setting::Water); }
  void ClickButtonShowFPS() { ClickButtonSetting(Setting::ShowFPS); }
  void ClickButtonLimitFPS() { ClickButtonSetting(Setting::LimitFPS); }
  void ClickButtonDamageCalculation() { ClickButtonSetting(Setting::DamageCalculation); }
  void ClickButtonSteering() { ClickButtonSetting(Setting::Steering); }
  void ClickButtonGearbox() { ClickButtonSetting(Setting::Gearbox); }
  void ChangeSoundVolume(float value) { soundVolume = value; }
  void ClickButtonSettingsAccept();
  void ClickButtonSettingsCancel();
  void ClickButtonENG();
  void ClickButtonRUS();
  void ClickButtonMods();
  void ClickButtonOpenMenuMapMods() { ind = kMapMods; }
  void ButtonChangeMap(int i);
  void ClickButtonLog();
  void ClickButtonAboutTheDeveloper() { ind = kAbout; }
  void ClickButtonExit() { ind = kExit; }
  void ClickButtonExitYes();
  void ClickButtonBack();
  void ClickButtonAdsPersonalization();
  void ClickButtonPrivacyPolicy();
  void ClickButtonVK();
  void ClickButtonFacebook();
  void ClickButtonTwitter();
  void ClickButtonYouTube();
  void ClickButtonGooglePlay();
  void ClickButtonSwapLeft();
  void ClickButtonSwapRight();

  // Slider to `soundVolume`, and every setting label = its label row + its value's row.
  void UpdateSettingsTexts();
  // Rebuilds the map mods list from the catalogue (called by the mod library).
  void UpdateMapModesMenu(const std::shared_ptr<const std::vector<std::shared_ptr<FolderPath>>>& list);

 private:
  void ApplyGarageState();
  // The value strings last built per setting: a value outside its table keeps the previous one.
  std::array<std::string, kSettingCount> valueStrings_;
};
