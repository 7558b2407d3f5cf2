// control: the map level's input hub and car-slot list. Every frame it turns the on-screen buttons, the
// accelerometer, the keyboard and a game controller (read beside the keys, player/gamepad_input.h) into
// the static control values and one-shot requests the current car reads; requests stay set until their
// consumer clears them.
// The six slot lists always have the same length; slots are only appended during a level.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/multicast.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Transform;
namespace ui {
class RawImage;
}
}  // namespace eng

class control : public eng::Component {
 public:
  // Car slots. A slot's carsList entry is the loaded car's camera-target object once its load has
  // finished (null before), so "the current car" reads through a handle that notices a replaced car.
  static inline std::vector<eng::Handle<eng::GameObject>> carsList;
  static inline std::vector<eng::Vec3> carsPositionList;
  static inline std::vector<eng::Quat> carsRotationList;
  static inline std::vector<int> carsIDList;
  static inline std::vector<eng::Color> carsColorBody1;
  static inline std::vector<eng::Color> carsColorBody2;
  static inline int currentCarNumber = -1;

  static inline float H = 0;  // steering, -1 full left .. +1 full right (up to +-2 with tilt and keys)
  static inline float V = 0;  // +1 forward pedal, -1 reverse/brake pedal
  static inline bool Spac = false;
  static inline bool svet = false;
  static inline bool cam = false;
  static inline bool povorL = false;
  static inline bool povorR = false;
  static inline bool povorA = false;
  static inline bool GearUp = false;
  static inline bool GearDown = false;
  static inline int povor_cam = 0;  // 0 none, 1 look left, 2 look right
  static inline bool switch_startengine = false;
  // The pause menu sits above this hub. Its state (0 closed) hides and silences the driving buttons; the
  // pause button and the controller's Start set the open request, which the menu clears.
  static inline int pauseMenuState = 0;
  static inline bool pauseRequest = false;
  static inline eng::MulticastAction TimeUpAction;
  static inline eng::MulticastAction TimeDownAction;

  // Scene values.
  float LowPassFilterFactor = 0.2f;
  eng::Vec3 lowPassValue{0, 0, 0};
  eng::Color buttonUp{1, 1, 1, 1};
  eng::Color buttonDown{0.5f, 0.5f, 0.5f, 1};
  eng::Handle<eng::ui::RawImage> rawImageW, rawImageS, rawImageW2, rawImageS2, rawImageA, rawImageD, rawImageSpa,
      rawImageSvet, rawImageCam, rawImagePovorCamL, rawImagePovorCamR, rawImagePovorL, rawImagePovorR, rawImagePovorA,
      rawImageEngine, rawImageGearUp, rawImageGearDown, rawImagePause, rawImageTimeUp, rawImageTimeDown;
  eng::Handle<eng::GameObject> controlRoot;

  bool isButtonWPressed = false, isButtonSPressed = false, isButtonAPressed = false, isButtonDPressed = false,
       isButtonSpaPressed = false, isButtonPovorCamLPressed = false, isButtonPovorCamRPressed = false;
  int lastMenuoptionsRulen = -1, lastZadCam = -1, lastMenuoptionsGear = -1;

  static bool isUnderControl(const eng::Transform*) { return true; }
  static void SwitchNextCar();
  // Empties the slot lists (start of a level).
  static void ClearSlots();
  // The current slot's car object, or null.
  static eng::GameObject* CurrentCar();

  void Start() override;
  void Update() override;

  void ButtonDownW() { isButtonWPressed = true; Tint(rawImageW, buttonDown); }
  void ButtonUpW() { isButtonWPressed = false; Tint(rawImageW, buttonUp); }
  void ButtonDownS() { isButtonSPressed = true; Tint(rawImageS, buttonDown); }
  void ButtonUpS() { isButtonSPressed = false; Tint(rawImageS, buttonUp); }
  void ButtonDownW2() { isButtonWPressed = true; Tint(rawImageW2, buttonDown); }
  void ButtonUpW2() { isButtonWPressed = false; Tint(rawImageW2, buttonUp); }
  void ButtonDownS2() { isButtonSPressed = true; Tint(rawImageS2, buttonDown); }
  void ButtonUpS2() { isButtonSPressed = false; Tint(rawImageS2, buttonUp); }
  void ButtonDownA() { isButtonAPressed = true; Tint(rawImageA, buttonDown); }
  void ButtonUpA() { isButtonAPressed = false; Tint(rawImageA, buttonUp); }
  void ButtonDownD() { isButtonDPressed = true; Tint(rawImageD, buttonDown); }
  void ButtonUpD() { isButtonDPressed = false; Tint(rawImageD, buttonUp); }
  void ButtonDownSpa() { isButtonSpaPressed = true; Tint(rawImageSpa, buttonDown); }
  void ButtonUpSpa() { isButtonSpaPressed = false; Tint(rawImageSpa, buttonUp); }
  void ButtonDownSvet() { svet = true; Tint(rawImageSvet, buttonDown); }
  void ButtonUpSvet() { Tint(rawImageSvet, buttonUp); }
  void ButtonDownCam() { cam = true; Tint(rawImageCam, buttonDown); }
  void ButtonUpCam() { Tint(rawImageCam, buttonUp); }
  void ButtonDownPovorCamL() { isButtonPovorCamLPressed = true; Tint(rawImagePovorCamL, buttonDown); }
  void ButtonUpPovorCamL() { isButtonPovorCamLPressed = false; Tint(rawImagePovorCamL, buttonUp); }
  void ButtonDownPovorCamR() { isButtonPovorCamRPressed = true; Tint(rawImagePovorCamR, buttonDown); }
  void ButtonUpPovorCamR() { isButtonPovorCamRPressed = false; Tint(rawImagePovorCamR, buttonUp); }
  void ButtonDownPovorL() { povorL = true; Tint(rawImagePovorL, buttonDown); }
  void ButtonUpPovorL() { Tint(rawImagePovorL, buttonUp); }
  void ButtonDownPovorR() { povorR = true; Tint(rawImagePovorR, buttonDown); }
  void ButtonUpPovorR() { Tint(rawImagePovorR, buttonUp); }
  void ButtonDownPovorA() { povorA = true; Tint(rawImagePovorA, buttonDown); }
  void ButtonUpPovorA() { Tint(rawImagePovorA, buttonUp); }
  void ButtonDownEngine() { switch_startengine = true; Tint(rawImageEngine, buttonDown); }
  void ButtonUpEngine() { Tint(rawImageEngine, buttonUp); }
  void ButtonDownGearUp() { GearUp = true; Tint(rawImageGearUp, buttonDown); }
  void ButtonUpGearUp() { Tint(rawImageGearUp, buttonUp); }
  void ButtonDownGearDown() { GearDown = true; Tint(rawImageGearDown, buttonDown); }
  void ButtonUpGearDown() { Tint(rawImageGearDown, buttonUp); }
  void ButtonDownPause() { Tint(rawImagePause, buttonDown); }
  void ButtonUpPause();
  void ButtonDownTimeUp();
  void ButtonUpTimeUp() { UpdateTimeButtonActive(); }
  void ButtonDownTimeDown();
  void ButtonUpTimeDown() { UpdateTimeButtonActive(); }

  void ResetControlButtonsAndVariables();
  void UpdateButtonsActive();
  void UpdateTimeButtonActive();

 private:
  // The autopilot's steering, throttle and brake replace the player's.
  void DriveByAutopilot();
  void Tint(const eng::Handle<eng::ui::RawImage>& img, const eng::Color& c);
  void SetShown(const eng::Handle<eng::ui::RawImage>& img, bool shown);
};
