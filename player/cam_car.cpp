/*
 * Places the level camera from the followed car's pose, in one of five modes. LateUpdate first
 * takes a pending mode change, then steps past modes without a view point, then sets the pose.
 * Modes 0 and 1 go through Orbit, which eases the angles _x2 and _y2 towards the targets _x and
 * _y; modes 2 to 4 copy a view point. Accelerometer roll is added last, over whichever pose was
 * set. Without a car the camera stays where it is.
 */
#include "player/cam_car.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "player/control.h"
#include "ui/menuoptions.h"
#include "ui/menupause.h"

using eng::Euler;
using eng::Input;
using eng::Vec3;

namespace {
constexpr float kChasePitch = 16;  // degrees the chase view looks down on the car
}  // namespace

eng::Transform* CamCar::Car() const { return _car ? _car->transform() : nullptr; }

void CamCar::Awake() {
  if (Instance && Instance != this) {
    gameObject()->world()->Destroy(this);
    return;
  }
  Instance = this;
}

void CamCar::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the surviving camera's registration.
  if (Instance == this) Instance = nullptr;
}

void CamCar::Start() {
  // Seeding the filter with the current reading avoids a roll easing in from zero on the first
  // frames.
  _lowPassValue = Input::acceleration();
  _cameraMode = 0;
  if (auto* cam = gameObject()->GetComponent<eng::Camera>()) cam->fieldOfView = _defaultFOV;
}

void CamCar::ChangeCameraMode() { Advance(); }

void CamCar::SetCar(eng::GameObject* car) {
  _car = car;
  if (!car) return;
  _x = _x2 = car->transform()->eulerAngles().y;
  _y = _y2 = kChasePitch;
  _snapSeconds = 0.5f;
}

void CamCar::UpdateDistance() {
  const int slot = control::currentCarNumber;
  // A slot or id out of range leaves the distance as it was.
  if (slot < 0 || slot >= static_cast<int>(control::carsIDList.size())) return;
  const int id = control::carsIDList[slot];
  if (id >= 0 && id < static_cast<int>(menupause::defaultCameraDistantions.size()))
    _distance = menupause::defaultCameraDistantions[id];
}

// Callers must have checked that Car() is not null. One wheel notch up moves the camera 1 * 0.1 *
// 5 = 0.5 closer.
void CamCar::Orbit(float dt, float rate) {
  _distance += Input::mouseScrollDelta().y * scrollAxisPerNotch * -5.0f;
  // Capped at 1 so that a long frame lands on the target angle instead of overshooting it.
  const float t = std::clamp(dt * rate, 0.0f, 1.0f);
  _x2 = std::fmod(_x2 + t * eng::DeltaAngle(_x2, _x), 360.0f);
  _y2 = std::fmod(_y2 + t * eng::DeltaAngle(_y2, _y), 360.0f);
  const eng::Quat r = Euler(_y2, _x2, 0);
  eng::Transform* car = Car();
  transform()->SetPositionAndRotation(car->position() + r * Vec3(0, 0.5f, -_distance) + Vec3(0, -0.5f, 0), r);
}

void CamCar::LateUpdate() {
  eng::Transform* car = Car();
  if (!car) return;

  if (control::cam) {
    if (_cameraMode == 0) {
      // Takes over the eased angles as targets, so free orbit starts from the view on screen.
      _x = _x2;
      _y = _y2;
    }
    Advance();
    control::cam = false;
  }
  // Checked in ascending order, so with all three view points missing, mode 2 falls through 3 and
  // 4 to 0 within one frame.
  if (_cameraMode == 2 && !_cameraCabinTransform) Advance();
  if (_cameraMode == 3 && !_cameraFrontTransform) Advance();
  if (_cameraMode == 4 && !_cameraBackTransform) Advance();

  switch (_cameraMode) {
    case 0:
      _x = car->eulerAngles().y;
      _y = kChasePitch;
      if (_snapSeconds > 0) {
        _x2 = _x;
        _y2 = _y;
        _snapSeconds -= eng::Time::unscaledDeltaTime;
      }
      Orbit(eng::Time::deltaTime, _speedPlavnAuto);
      break;
    case 1:
      if (control::pauseMenuState == 0 && Input::touchCount() == 1 && Input::GetTouch(0).phase == eng::TouchPhase::Moved) {
        _x += Input::GetTouch(0).deltaPosition.x * 0.35f;
        _y += Input::GetTouch(0).deltaPosition.y * -0.15f;
      }
      _x = std::fmod(_x, 360.0f);
      _y = std::clamp(_y, -90.0f, 90.0f);
      // Unscaled time keeps the view easing even when game time is stopped.
      Orbit(eng::Time::unscaledDeltaTime, _speedPlavnManual);
      break;
    case 2: {
      eng::Transform* cab = _cameraCabinTransform->transform();
      transform()->SetPositionAndRotation(cab->position(), cab->rotation());
      const float h = control::povor_cam == 1 ? -60.0f : control::povor_cam == 2 ? 60.0f : 0.0f;
      // Covers 0.4 of the remaining turn each frame: towards 60 degrees it goes 0, 24, 38.4.
      _last_povor_head += (h - _last_povor_head) * _last_povor_head_mnozh;
      transform()->Rotate(Vec3(0, _last_povor_head, 0));
      break;
    }
    case 3:
    case 4: {
      eng::Transform* p = (_cameraMode == 3 ? _cameraFrontTransform : _cameraBackTransform)->transform();
      transform()->SetPositionAndRotation(p->position(), p->rotation());
      break;
    }
  }

  if (menuoptions::rulen == 2) {
    _lowPassValue += (Input::acceleration() - _lowPassValue) * std::clamp(_lowPassFilterFactor, 0.0f, 1.0f);
    Vec3 e = transform()->eulerAngles();
    // A filtered x of 0.25 rolls the view by -10 degrees, and 0.5 or more by the full -20. The
    // pose was set afresh above, so the roll does not add up over frames.
    e.z += std::clamp(2.0f * _lowPassValue.x, -1.0f, 1.0f) * -20.0f;
    transform()->SetRotation(Euler(e));
  }
}
