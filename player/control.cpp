/*
 * Merges the on-screen buttons' pressed flags, the keys and the game controller into the static
 * control values, with tilt and the autopilot as further sources. Update zeroes the held axes,
 * filters the tilt, stops there while paused or loading, then sums the devices and lets the
 * autopilot overwrite the sum. One-shot requests are raised but not cleared here. The slot
 * functions work on the same statics that spawn fills.
 */
#include "player/control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/graphic.h"
#include "player/autopilot.h"
#include "player/cam_car.h"
#include "player/gamepad_input.h"
#include "softbody/time_speed_controller.h"
#include "ui/loadskr.h"
#include "ui/menuoptions.h"

using eng::Input;
using eng::Key;

// Steps through the slots in a ring: with three slots, 2 becomes 3 and wraps to 0. On empty lists
// -1 becomes 0, which CurrentCar still answers with null.
void control::SwitchNextCar() {
  currentCarNumber += 1;
  if (currentCarNumber >= static_cast<int>(carsIDList.size())) currentCarNumber = 0;
}

void control::ClearSlots() {
  carsList.clear();
  carsPositionList.clear();
  carsRotationList.clear();
  carsIDList.clear();
  carsColorBody1.clear();
  carsColorBody2.clear();
  // -1 tells spawn::SpawnCar that no slot exists yet, so it starts from the spawn object's own
  // pose.
  currentCarNumber = -1;
}

eng::GameObject* control::CurrentCar() {
  if (currentCarNumber < 0 || currentCarNumber >= static_cast<int>(carsList.size())) return nullptr;
  return carsList[currentCarNumber].get();
}

void control::DriveByAutopilot() {
  AutopilotCar car;
  if (!Autopilot::ReadCurrentCar(car)) return;
  const int t = Autopilot::targetSlot;
  // A target slot that is out of range, or is the current car itself, is passed on as null.
  const bool hasTarget = t >= 0 && t < static_cast<int>(carsPositionList.size()) && t != currentCarNumber;
  const AutopilotOutput out = Autopilot::Drive(car, hasTarget ? &carsPositionList[t] : nullptr);
  H = out.H;
  V = out.V;
  Spac = out.handbrake;
}

void control::Tint(const eng::Handle<eng::ui::RawImage>& img, const eng::Color& c) {
  if (img) img->color = c;
}

void control::SetShown(const eng::Handle<eng::ui::RawImage>& img, bool shown) {
  if (img) img->gameObject()->SetActive(shown);
}

void control::Start() {
  Autopilot::Reset();  // every level starts with the player driving
  // Starting the filter at the present reading spares the steering a swing from the stored value.
  lowPassValue = Input::acceleration();
  UpdateButtonsActive();
  UpdateTimeButtonActive();
}

void control::ButtonUpPause() {
  Tint(rawImagePause, buttonUp);
  pauseRequest = true;
}

void control::ButtonDownTimeUp() {
  Tint(rawImageTimeUp, buttonDown);
  if (!TimeUpAction.empty()) TimeUpAction.Invoke();
}

void control::ButtonDownTimeDown() {
  Tint(rawImageTimeDown, buttonDown);
  if (!TimeDownAction.empty()) TimeDownAction.Invoke();
}

void control::ResetControlButtonsAndVariables() {
  // A pressed flag stays set until its ButtonUp handler runs, so it is dropped here in case no
  // release arrives. One-shot requests, H and V are left as they are.
  isButtonWPressed = isButtonSPressed = isButtonAPressed = isButtonDPressed = false;
  isButtonSpaPressed = isButtonPovorCamLPressed = isButtonPovorCamRPressed = false;
  for (auto* img : {&rawImageW, &rawImageS, &rawImageW2, &rawImageS2, &rawImageA, &rawImageD, &rawImageSpa,
                    &rawImageSvet, &rawImageCam, &rawImagePovorCamL, &rawImagePovorCamR, &rawImagePovorL,
                    &rawImagePovorR, &rawImagePovorA, &rawImageEngine, &rawImageGearUp, &rawImageGearDown,
                    &rawImagePause, &rawImageTimeUp, &rawImageTimeDown})
    Tint(*img, buttonUp);
}

// Touches the images only when a setting differs from the remembered one. The remembered values
// start at -1, so the first call applies any setting of 0 or more.
void control::UpdateButtonsActive() {
  if (menuoptions::rulen != lastMenuoptionsRulen) {
    lastMenuoptionsRulen = menuoptions::rulen;
    const bool tilt = menuoptions::rulen == 2;
    for (auto* img : {&rawImageW, &rawImageS, &rawImageA, &rawImageD}) SetShown(*img, !tilt);
    SetShown(rawImageW2, tilt);
    SetShown(rawImageS2, tilt);
  }
  const int camMode = CamCar::Instance ? CamCar::Instance->CameraMode() : 0;
  if (camMode != lastZadCam) {
    lastZadCam = camMode;
    SetShown(rawImagePovorCamL, camMode == 2);
    SetShown(rawImagePovorCamR, camMode == 2);
    // A finger may still rest on a button that is being hidden; without this its flag could keep
    // the view turned.
    isButtonPovorCamLPressed = isButtonPovorCamRPressed = false;
    Tint(rawImagePovorCamL, buttonUp);
    Tint(rawImagePovorCamR, buttonUp);
  }
  if (menuoptions::gear != lastMenuoptionsGear) {
    lastMenuoptionsGear = menuoptions::gear;
    SetShown(rawImageGearUp, menuoptions::gear == 1);
    SetShown(rawImageGearDown, menuoptions::gear == 1);
  }
}

void control::UpdateTimeButtonActive() {
  TimeSpeedController* speed = TimeSpeedController::Instance;
  if (!speed) return;
  // The cast comes before the subtraction to keep the result signed. With five speeds last is 4:
  // at 4 the up button is greyed and takes no touches, at 0 the down button.
  const int last = static_cast<int>(speed->TimeSpeedArray().size()) - 1;
  const bool upAccepts = speed->TimeSpeedNumber() != last;
  const bool downAccepts = speed->TimeSpeedNumber() != 0;
  if (rawImageTimeUp) {
    rawImageTimeUp->raycastTarget = upAccepts;
    rawImageTimeUp->color = upAccepts ? buttonUp : buttonDown;
  }
  if (rawImageTimeDown) {
    rawImageTimeDown->raycastTarget = downAccepts;
    rawImageTimeDown->color = downAccepts ? buttonUp : buttonDown;
  }
}

void control::Update() {
  UpdateButtonsActive();
  H = 0;
  V = 0;
  povor_cam = 0;

  if (menuoptions::rulen == 2) {
    const float f = std::clamp(LowPassFilterFactor, 0.0f, 1.0f);
    // Moves a fraction f of the way to the new reading: at 0.2, a jump from 0 to 1 gives 0.2, then
    // 0.36. Running before the pause check keeps the filter following the device during a pause.
    lowPassValue += (Input::acceleration() - lowPassValue) * f;
    // abs comes first because pow of a negative base with exponent 1.3 is NaN; the sign is put
    // back below. A tilt of 0.5 gives 0.406 * 1.5 = 0.61, and full lock is reached near 0.73.
    H = std::min(std::pow(std::abs(lowPassValue.x), 1.3f) * 1.5f, 1.0f);
    if (lowPassValue.x < 0) H = -H;
  }

  if (pauseMenuState != 0 || loadskr::loading) {
    if (controlRoot) controlRoot->SetActive(false);
    return;
  }
  if (controlRoot) controlRoot->SetActive(true);

  // The game controller adds to the keys and buttons like one more pair of hands.
  const GamepadFrame pad = gamepad_input::Read();
  // Key and button are joined with OR, so both together count once, while W and S together cancel
  // to 0.
  if (Input::GetKey(Key::W) || isButtonWPressed) V += 1;
  if (Input::GetKey(Key::S) || isButtonSPressed) V -= 1;
  if (Input::GetKey(Key::D) || isButtonDPressed) H += 1;
  if (Input::GetKey(Key::A) || isButtonAPressed) H -= 1;
  V += pad.pedal;
  // With tilt steering the display backend already turns the left stick into the device's tilt.
  if (menuoptions::rulen != 2) H += pad.steer;
  if (Input::GetKeyDown(Key::X) || pad.gearUp) GearUp = true;
  if (Input::GetKeyDown(Key::Z) || pad.gearDown) GearDown = true;
  Spac = Input::GetKey(Key::Space) || isButtonSpaPressed || pad.handbrake;
  if (Input::GetKeyDown(Key::L) || pad.lights) svet = true;
  if (Input::GetKeyDown(Key::C) || pad.camera) cam = true;
  if (Input::GetKeyDown(Key::I) || pad.engine) switch_startengine = true;
  if (Input::GetKeyDown(Key::LeftBracket) || pad.turnLeft) povorL = true;
  if (Input::GetKeyDown(Key::RightBracket) || pad.turnRight) povorR = true;
  if (Input::GetKeyDown(Key::P) || pad.hazard) povorA = true;
  if (Input::GetKey(Key::Q) || isButtonPovorCamLPressed || pad.lookAround == 1) povor_cam = 1;
  if (Input::GetKey(Key::E) || isButtonPovorCamRPressed || pad.lookAround == 2) povor_cam = 2;
  if (pad.pause) pauseRequest = true;
  // Must follow the sums above, since it replaces H, V and Spac rather than adding to them.
  if (Autopilot::mode != Autopilot::Mode::Off) DriveByAutopilot();
  if (Input::GetKeyDown(Key::KeypadMultiply)) {
    if (!TimeUpAction.empty()) TimeUpAction.Invoke();
    UpdateTimeButtonActive();
  }
  if (Input::GetKeyDown(Key::KeypadDivide)) {
    if (!TimeDownAction.empty()) TimeDownAction.Invoke();
    UpdateTimeButtonActive();
  }
}
