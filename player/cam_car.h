// CamCar: the map level's chase camera with five view modes (0 chase, 1 free orbit, 2 cabin, 3 front,
// 4 back). It runs late, after the car's pose for the frame is final. The car loader sets the followed
// object and the three view points; missing view points are skipped.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class CamCar : public eng::Component {
 public:
  static inline CamCar* Instance = nullptr;
  static constexpr int kCabinMode = 2;

  int CameraMode() const { return _cameraMode; }
  // Whether the level's camera looks from the driver's seat (HUD parts that cover the car's own
  // dashboard or mirrors give way then).
  static bool InCabinView() { return Instance && Instance->CameraMode() == kCabinMode; }
  eng::Transform* Car() const;
  // A new car starts with the chase view already behind it instead of swinging round to it.
  void SetCar(eng::GameObject* car);
  eng::GameObject* CarObject() const { return _car.get(); }
  void SetCameraCabinTransform(eng::GameObject* t) { _cameraCabinTransform = t; }
  void SetCameraFrontTransform(eng::GameObject* t) { _cameraFrontTransform = t; }
  void SetCameraBackTransform(eng::GameObject* t) { _cameraBackTransform = t; }
  eng::GameObject* CameraCabinTransform() const { return _cameraCabinTransform.get(); }
  eng::GameObject* CameraFrontTransform() const { return _cameraFrontTransform.get(); }
  eng::GameObject* CameraBackTransform() const { return _cameraBackTransform.get(); }

  // Advances the mode by one (after 4 comes 0), without skipping missing view points.
  void ChangeCameraMode();
  // Back to the chase view (leaving the level).
  void ResetCameraMode() { _cameraMode = 0; }
  // Sets the orbit distance to the current slot's car's default.
  void UpdateDistance();
  float distance() const { return _distance; }
  float headTurn() const { return _last_povor_head; }

  // Scene values.
  float _distance = 5;
  float _defaultFOV = 60;
  float _lowPassFilterFactor = 0.1f;
  float _xSpeed = 20, _ySpeed = 10;
  float _speedPlavnAuto = 2;
  float _speedPlavnManual = 10;
  float _last_povor_head_mnozh = 0.4f;
  // The "Mouse ScrollWheel" axis: wheel notches times this.
  float scrollAxisPerNotch = 0.1f;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Advance() { _cameraMode = _cameraMode >= 4 ? 0 : _cameraMode + 1; }
  void Orbit(float dt, float rate);

  int _cameraMode = 0;
  eng::Handle<eng::GameObject> _car, _cameraCabinTransform, _cameraFrontTransform, _cameraBackTransform;
  eng::Vec3 _lowPassValue{0, 0, 0};
  float _x = 0, _y = 0, _x2 = 0, _y2 = 0;
  // Seconds left in which the chase view jumps to the car instead of easing: a new car is placed at
  // its spawn pose, and its camera target turned with it, only after it is handed over.
  float _snapSeconds = 0;
  float _last_povor_head = 0;
};
