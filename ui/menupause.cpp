/*
 * Runs the pause menu of the map level. Buttons and the Back action change the shared state
 * number, and Update turns a changed number into visible panels, while the car list, car page,
 * colour and log panels are switched by their own handlers. Opening freezes game time and sound,
 * and closing releases them. Respawning, replacing or adding a car and leaving for the garage pass
 * through one helper that tries an advertisement, closes the menu and only then runs the action.
 * The car catalogue fills static lists indexed by car id, which those actions read for colours.
 */
#include "ui/menupause.h"

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "mods/folder_path.h"
#include "player/cam_car.h"
#include "player/spawn.h"
#include "services/general_ads_manager.h"
#include "softbody/time_speed_controller.h"
#include "ui/loadskr.h"
#include "ui/mod_list_grid.h"
#include "ui/ui_debug_log.h"

namespace {

void Show(const eng::Handle<eng::GameObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

}  // namespace

// The static state and per-car lists outlive a level, so they are reset here before the catalogue
// appends to them; leftovers would shift each car id.
void menupause::Awake() {
  if (!Instance) Instance = this;
  onoff = kClosed;
  bodyColors.clear();
  defaultCameraDistantions.clear();
  // ApplyState does not touch the first five of these panels, so they have to start hidden here.
  for (auto* p : {&CarMenuMain, &CarModesMenu, &CarMenuCar, &CarMenuColor, &LogScreenMenu, &RespawnMenu, &AutopilotMenu,
                  &CarOptionsMenu})
    Show(*p, false);
}

// These flags are process-wide and would otherwise stay as the menu left them. Instance is cleared
// only by the component that holds it.
void menupause::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  TimeSpeedController::paused = false;
  eng::ui::Navigation::controllerNavigates = true;
}

// The soft-body flag, the engine's time scale and the audio are paused separately, and ClosePause
// must undo all three. The controls are reset so that input held at this moment does not stay in
// force.
void menupause::OpenPause() {
  onoff = kMain;
  TimeSpeedController::paused = true;
  eng::Time::timeScale = 0;
  eng::AudioListener::SetPause(true);
  if (auto* c = gameObject()->GetComponent<control>()) c->ResetControlButtonsAndVariables();
  if (GeneralAdsManager::instance) GeneralAdsManager::instance->ShowBanner();
}

void menupause::ClosePause() {
  onoff = kClosed;
  TimeSpeedController::paused = false;
  eng::Time::timeScale = 1;
  eng::AudioListener::SetPause(false);
  if (GeneralAdsManager::instance) GeneralAdsManager::instance->HideBanner();
}

// The menu may be destroyed before the callback runs. ClosePause is then skipped but `onComplete`
// is still called, so the actions passed in capture plain values and reach other objects through
// their static instances, never through `this`.
void menupause::TryShowAdAndClosePause(std::function<void()> onComplete) {
  onoff = kWaitingForAd;
  if (GeneralAdsManager::instance) GeneralAdsManager::instance->HideBanner();
  eng::Handle<menupause> self(this);
  GeneralAdsManager::TryShowVideoAdOrContinue(screenWait, [self, onComplete = std::move(onComplete)] {
    if (self) self->ClosePause();
    if (onComplete) onComplete();
  });
}

void menupause::ClickButtonGarageYes() {
  TryShowAdAndClosePause([] {
    // Repeats what ClosePause does, for the case where the menu no longer exists when the callback
    // runs.
    eng::AudioListener::SetPause(false);
    if (CamCar::Instance) CamCar::Instance->ResetCameraMode();
    loadskr::level = 1;
  });
}

void menupause::ClickButtonExitYes() { eng::FrameLoop::Instance().RequestQuit(); }

// Gives 0 when the current slot has no entry in the list.
int menupause::CurrentSlotCarId() {
  const int slot = control::currentCarNumber;
  return slot >= 0 && slot < static_cast<int>(control::carsIDList.size()) ? control::carsIDList[slot] : 0;
}

// `how` selects which respawn method of spawn is called. The transparent body is restored before
// the car is reloaded, and the id is read now, so a slot change during the advertisement does not
// alter which car is respawned.
void menupause::RespawnCurrentCar(void (spawn::*how)(int)) {
  transparentBody_.Restore();
  const int id = CurrentSlotCarId();
  TryShowAdAndClosePause([id, how] {
    if (spawn::Instance) (spawn::Instance->*how)(id);
  });
}

void menupause::ClickButtonRespawn() { RespawnCurrentCar(&spawn::RespawnCar); }
void menupause::ClickButtonRespawnHere() { RespawnCurrentCar(&spawn::RespawnCarHere); }
void menupause::ClickButtonRespawnAtTheStart() { RespawnCurrentCar(&spawn::RespawnCarDefaultPosition); }

void menupause::ClickButtonSwitchToNext() {
  control::SwitchNextCar();
  if (CamCar::Instance) CamCar::Instance->UpdateDistance();
  ClosePause();
}

void menupause::ClickButtonSpawnNewCar() {
  onoff = kBuiltInCars;
  Show(CarMenuMain, true);
}

void menupause::ButtonGoToCarModesMenu() {
  Show(CarMenuMain, false);
  Show(CarModesMenu, true);
  onoff = kCarMods;
}

void menupause::ButtonLogScreenMenu() {
  Show(CarModesMenu, false);
  Show(LogScreenMenu, true);
  onoff = kLog;
  UIDebugLog::UpdateTextOnGUI();
}

// An id without catalogue colours leaves the swatches as they were.
void menupause::ShowSwatches() {
  if (selectedCarID < 0 || selectedCarID >= static_cast<int>(bodyColors.size())) return;
  if (ColorImage1) ColorImage1->color = bodyColors[selectedCarID].color1;
  if (ColorImage2) ColorImage2->color = bodyColors[selectedCarID].color2;
}

void menupause::ButtonChangeCar(int i) {
  selectedCarID = i;
  // Hides the list the page was opened from. As kKolvoCar is 0, the range test fails for each id
  // and it is the mods list that closes.
  Show(i >= 0 && i < kKolvoCar ? CarMenuMain : CarModesMenu, false);
  Show(CarMenuCar, true);
  if (CarPreviewImage && i >= 0 && i < static_cast<int>(carMenuImages.size())) CarPreviewImage->texture = carMenuImages[i];
  if (CarTitleText && i >= 0 && i < static_cast<int>(carModeTitleList.size())) CarTitleText->text = carModeTitleList[i];
  ShowSwatches();
  onoff = kCarPage;
}

void menupause::ButtonReplace() {
  Show(CarMenuCar, false);
  transparentBody_.Restore();
  const int id = selectedCarID;
  // The car id was fixed when the button was pressed, but the slot is read after the
  // advertisement.
  TryShowAdAndClosePause([id] {
    const int slot = control::currentCarNumber;
    if (id >= 0 && id < static_cast<int>(bodyColors.size()) && slot >= 0 &&
        slot < static_cast<int>(control::carsColorBody1.size())) {
      // The slot's colours are stored before the respawn call below, so they are in place when the
      // car is reloaded.
      control::carsColorBody1[slot] = bodyColors[id].color1;
      control::carsColorBody2[slot] = bodyColors[id].color2;
    }
    if (spawn::Instance) spawn::Instance->RespawnCarHere(id);
  });
}

void menupause::ButtonSpawnNew() {
  Show(CarMenuCar, false);
  transparentBody_.Restore();
  const int id = selectedCarID;
  TryShowAdAndClosePause([id] {
    // An id outside the catalogue gets the default pair, white and white.
    const BodyColors c = id >= 0 && id < static_cast<int>(bodyColors.size()) ? bodyColors[id] : BodyColors{};
    if (spawn::Instance) spawn::Instance->SpawnCar(id, c.color1, c.color2);
  });
}

void menupause::Call911() { tow.Call911(); }

// Steps through the table and wraps: index 0 goes to 1, a cap of 15, and index 4 goes back to 0,
// where -1 means no cap and is also the text shown.
void menupause::ButtonChangeFPSLimit() {
  static constexpr int kCaps[5] = {-1, 15, 30, 60, 120};
  intFPSLimit = intFPSLimit >= 4 ? 0 : intFPSLimit + 1;
  eng::Time::targetFrameRate = kCaps[intFPSLimit];
  if (textFPSLimit) textFPSLimit->text = std::to_string(kCaps[intFPSLimit]);
}

// Goes up one level, and from the closed state opens the menu. Pages handled by ApplyState need
// only the new state; the car panels must also be hidden and shown here. States without a case,
// such as the main page, close the menu.
void menupause::ButtonCancelFromCarMenu() {
  switch (onoff) {
    case kClosed: OpenPause(); break;
    case kRespawn: case kAutopilot: case kCarOptions: onoff = kMain; break;
    case kBuiltInCars:
      Show(CarMenuMain, false);
      onoff = kMain;
      break;
    case kCarPage:
      Show(CarMenuCar, false);
      // Picks the list the car page came from, by the same test as ButtonChangeCar.
      if (selectedCarID >= 0 && selectedCarID < kKolvoCar) {
        Show(CarMenuMain, true);
        onoff = kBuiltInCars;
      } else {
        Show(CarModesMenu, true);
        onoff = kCarMods;
      }
      break;
    case kColorEditor:
      Show(CarMenuCar, true);
      Show(CarMenuColor, false);
      onoff = kCarPage;
      break;
    case kCarMods:
      Show(CarModesMenu, false);
      onoff = kMain;
      break;
    case kLog:
      Show(CarModesMenu, true);
      Show(LogScreenMenu, false);
      onoff = kCarMods;
      break;
    default: ClosePause(); break;
  }
}

// Works only on a change; lastOnOff starts at -1, so the first call always applies. When closed,
// only the root canvas is hidden, and the pages below it are set again at the next opening. In the
// car states 50 to 54 all the pages here are hidden.
void menupause::ApplyState() {
  if (onoff == lastOnOff) return;
  lastOnOff = onoff;
  Show(menuPauseCanvas, onoff != kClosed);
  if (onoff == kClosed) return;
  Show(mainMenuCanvas, onoff == kMain);
  Show(menuGarageCanvas, onoff == kGarage);
  Show(menuExitCanvas, onoff == kExit);
  Show(RespawnMenu, onoff == kRespawn);
  Show(AutopilotMenu, onoff == kAutopilot);
  if (onoff == kAutopilot && updateAutopilotMenu) updateAutopilotMenu();
  Show(CarOptionsMenu, onoff == kCarOptions);
}

void menupause::Update() {
  if (control::pauseRequest) {
    // The request is used up even when the menu is already open, so it cannot reopen the menu
    // after it closes.
    control::pauseRequest = false;
    if (onoff == kClosed) OpenPause();
  }
  // B is the camera button while driving, so it goes back only inside the menu.
  if (eng::Input::GetKeyDown(eng::Key::Escape) || eng::Input::GetGamepadButtonDown(eng::GamepadButton::Back) ||
      (onoff != kClosed && eng::Input::GetGamepadButtonDown(eng::GamepadButton::B)))
    ButtonCancelFromCarMenu();
  // While the menu is closed the controller drives.
  eng::ui::Navigation::controllerNavigates = onoff != kClosed;
  // Comes last, so a state set by the request or the Back action above shows in the same frame.
  ApplyState();
}

// Colours and camera distances are stored even without a menu, since they are static. A null entry
// still adds defaults, white and 4.0, so the position in each list remains the car id.
void menupause::UpdateCarModesMenu(const std::shared_ptr<const std::vector<std::shared_ptr<FolderPath>>>& list) {
  if (!list) return;
  menupause* menu = Instance;
  if (menu) menu->carModeTitleList.assign(list->size(), std::string());
  for (size_t i = 0; i < list->size(); ++i) {
    const FolderPath* folder = (*list)[i].get();
    bodyColors.push_back(folder ? folder->BodyColors : BodyColors{});
    defaultCameraDistantions.push_back(folder ? folder->CameraDistantion : 4.0f);
    if (!menu) continue;
    menu->carMenuImages.push_back(folder ? folder->Preview : nullptr);
    if (folder) {
      menu->carModeTitleList[i] = folder->Title;
      menu->AddCarModeButton(static_cast<int>(i), *folder);
    }
  }
  // An empty catalogue leaves the content's size alone; otherwise the height is set once, after
  // the last button.
  if (menu && menu->carModesMenuContent && !list->empty()) {
    const modlist::Grid grid{menu->columnCount, menu->buttonWidth, menu->buttonHeight};
    menu->carModesMenuContent->SetSizeWithCurrentAnchors(1, modlist::ContentHeight(grid, static_cast<int>(list->size())));
  }
}

// The button passes the car id, the index plus the built-in count: with kKolvoCar at 0, entry 3
// has id 3 and matches its place in bodyColors.
void menupause::AddCarModeButton(int i, const FolderPath& folder) {
  eng::Handle<menupause> self(this);
  modlist::AddButton(carModeButtonPrefab.get(), carModesMenuContent ? carModesMenuContent->transform() : nullptr,
                     {columnCount, buttonWidth, buttonHeight}, i, "ButtonCarMode" + std::to_string(i), folder.Preview,
                     folder.Title, [self, id = i + kKolvoCar] {
                       if (self) self->ButtonChangeCar(id);
                     });
}
