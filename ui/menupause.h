// The map level's pause menu: an integer state machine (`onoff`) over panels the level builds. The
// statics are shared with the rest of the level: whether the menu is open, and the per-car-id default
// body colours and chase-camera distances that the mod library fills from the car catalogue.
// Actions that reload a car or leave the level first try a full-screen ad (state 999 while it runs).
// The colour editor's handlers are in menupause_colors.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "player/control.h"
#include "ui/pause_tow.h"
#include "ui/pause_transparent_body.h"

class FolderPath;
class spawn;

namespace eng::ui {
class InputField;
class RawImage;
class RectTransform;
class Slider;
class Text;
struct PointerEventData;
}  // namespace eng::ui

class menupause : public eng::Component {
 public:
  struct BodyColors {
    eng::Color color1 = eng::Color::White();
    eng::Color color2 = eng::Color::White();
  };

  // Menu states.
  enum : int {
    kClosed = 0, kMain = 1, kGarage = 2, kExit = 4, kRespawn = 6, kAutopilot = 7, kCarOptions = 8,
    kBuiltInCars = 50, kCarPage = 51, kColorEditor = 52, kCarMods = 53, kLog = 54, kWaitingForAd = 999
  };

  static inline menupause* Instance = nullptr;
  // 0 closed, otherwise the open menu state; kept by the input hub below, which hides its buttons by it.
  static inline int& onoff = control::pauseMenuState;
  static inline std::vector<BodyColors> bodyColors;           // per car id
  static inline std::vector<float> defaultCameraDistantions;  // per car id, metres
  // Built-in cars (ids below this count); the game has none, every car is a mod.
  static constexpr int kKolvoCar = 0;

  // Panels (the level builds them; each may be absent).
  eng::Handle<eng::GameObject> menuPauseCanvas, mainMenuCanvas, menuGarageCanvas, menuExitCanvas, CarMenuMain,
      CarModesMenu, CarMenuCar, CarMenuColor, LogScreenMenu, RespawnMenu, AutopilotMenu, CarOptionsMenu, screenWait;
  // The car list: buttons made from the template under the content, on a grid of `columnCount` columns.
  eng::Handle<eng::ui::RectTransform> carModesMenuContent;
  eng::Handle<eng::GameObject> carModeButtonPrefab;  // inactive; children "CarModeImage", "CarModeText"
  int columnCount = 2;
  float buttonWidth = 520, buttonHeight = 350;
  std::vector<std::string> carModeTitleList;
  std::vector<eng::TexturePtr> carMenuImages;  // per car id
  int selectedCarID = 0;
  // Car page and colour editor.
  eng::Handle<eng::ui::RawImage> CarPreviewImage, ColorImage1, ColorImage2, ColorChange;
  eng::Handle<eng::ui::Text> CarTitleText;
  eng::Handle<eng::ui::Slider> RColorSlider, GColorSlider, BColorSlider;  // 0..255
  eng::Handle<eng::ui::InputField> RColorInputField, GColorInputField, BColorInputField;
  eng::Texture2DPtr palitra;
  eng::Handle<eng::ui::RectTransform> palitraRect;
  int changeColorID = 1;
  eng::Color previewColor = eng::Color::White();
  // Frame-rate cap: 0..4 = no cap, 15, 30, 60, 120.
  int intFPSLimit = 0;
  eng::Handle<eng::ui::Text> textFPSLimit;
  // Refreshes the autopilot panel when it opens; set by the level.
  std::function<void()> updateAutopilotMenu;
  TowService tow;  // Call911's tow; its stations come from the map

  void OpenPause();
  void ClosePause();
  // State 999, banner hidden, then a full-screen ad with the waiting screen; afterwards ClosePause and
  // `onComplete`.
  void TryShowAdAndClosePause(std::function<void()> onComplete);

  void ClickButtonContinue() { ClosePause(); }
  void ClickButtonGarage() { onoff = kGarage; }
  void ClickButtonGarageNo() { onoff = kMain; }
  void ClickButtonGarageYes();
  void ClickButtonExit() { onoff = kExit; }
  void ClickButtonExitNo() { onoff = kMain; }
  void ClickButtonExitYes();
  void ClickButtonOpenRespawnMenu() { onoff = kRespawn; }
  void ClickButtonRespawn();
  void ClickButtonRespawnHere();
  void ClickButtonRespawnAtTheStart();
  void ClickButtonSwitchToNext();
  void ClickButtonSpawnNewCar();
  void ButtonGoToCarModesMenu();
  void ButtonLogScreenMenu();
  void ButtonChangeCar(int i);
  void ButtonReplace();
  void ButtonSpawnNew();
  void ClickButtonOpenAutopilotMenu() { onoff = kAutopilot; }
  void ClickButtonOpenCarOptionsMenu() { onoff = kCarOptions; }
  void ClickButtonTransparentBody() { transparentBody_.Toggle(); }
  void Call911();
  void ButtonChangeFPSLimit();
  // The Back action: Escape, the controller's Back button and every Back button.
  void ButtonCancelFromCarMenu();

  // Colour editor (menupause_colors.cpp).
  void ButtonChangeColor(int colorID);
  void SetColorPreview(float r, float g, float b, float a);
  void OnSliderValueChanged();
  void OnInputFieldValueChanged();
  void GetColorFromTexture(const eng::ui::PointerEventData& eventData);
  void ButtonCopyColor();
  void ButtonAcceptColor();
  // An input field's channel: 0 when empty, else its integer value / 255 limited to [0, 1].
  static float ChannelFromField(const std::string& text);

  // Appends each catalogue car's default body colours, camera distance, preview and title (index = car
  // id) and, with a menu, its button in the car list. The lists start empty with each pause menu.
  static void UpdateCarModesMenu(const std::shared_ptr<const std::vector<std::shared_ptr<FolderPath>>>& list);

  bool transparentBodyOn() const { return transparentBody_.on(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void AddCarModeButton(int index, const FolderPath& folder);
  void ApplyState();
  void ShowSwatches();
  static int CurrentSlotCarId();
  // Reloads the current slot's car through `how` after the ad.
  void RespawnCurrentCar(void (spawn::*how)(int));

  int lastOnOff = -1;
  PauseTransparentBody transparentBody_;
};
