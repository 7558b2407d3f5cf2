// spawn: where, with which car mod and which colours the player's car is (re)loaded on the map level.
// It never builds a car: it records the slot in control's lists, places the car loader, points it at a
// catalogue entry and starts its load with AfterLoadActions as the end function. One per level.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

// What spawning needs of the car loader; the level wires it to SoftBodyModelLoader.
struct CarLoaderPort {
  std::function<eng::Transform*()> loaderTransform;         // the loader's object (the car is built there)
  std::function<void(int carId)> setFolder;                  // folder = car catalogue entry carId
  std::function<void(std::function<void()> end)> load;       // Load(endFunction)
  std::function<eng::Vec3()> defaultSpawnPosition;
  std::function<eng::Quat()> defaultSpawnRotation;
  // Current world position of the camera-target vertex; false when the car has none.
  std::function<bool(eng::Vec3&)> cameraTargetVertex;
  // The loaded car's camera-target object (what the chase camera follows), or null.
  std::function<eng::GameObject*()> cameraTargetObject;
};

class spawn : public eng::Component {
 public:
  static inline spawn* Instance = nullptr;
  static inline int numbcar = 1;
  int lastnumbcar = -1;
  eng::Vec3 _offsetFromSpawnPoint{0, 0, 0};
  // --car: the first spawn of a level uses this catalogue id instead of 0 (testing); -1: off.
  static inline int firstSpawnOverride = -1;
  // --start: the first spawn stands at world (x, spawn height, z), turned yaw degrees about the vertical
  // from the map's start heading (testing); unset: the map's spawn marker.
  struct StartPose {
    float x = 0, z = 0, yaw = 0;
  };
  static inline std::optional<StartPose> firstSpawnStart;

  CarLoaderPort loader;

  void Init();
  void FirstSpawn();
  void SpawnCar(int selectedCarID, const eng::Color& colorBody1, const eng::Color& colorBody2);
  void RespawnCar(int selectedCarID);
  void RespawnCarHere(int selectedCarID);
  void RespawnCarDefaultPosition(int selectedCarID);
  // The pose a respawn "here" uses: the current car's position `lift` metres up, turned upright with
  // its heading kept. Without a current car: the level's start pose, and false.
  bool PoseHere(eng::Vec3& p, eng::Quat& q, float lift);
  // Reloads the current slot with car `selectedCarID` at the given pose.
  void RespawnCarAt(int selectedCarID, const eng::Vec3& p, const eng::Quat& q);
  void AfterLoadActions();
  // Paints every material named "body1"/"body2" (or with " (Instance)") in the scene.
  static void SetCarColor(eng::GameObject* car, const eng::Color& colorBody1, const eng::Color& colorBody2);

  void OnDestroy() override;

 private:
  void LoadInto(int selectedCarID, const eng::Vec3& pos, const eng::Quat& rot);
};
