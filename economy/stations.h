// Service stations. STO (repair) and Zapravka (fuel) are zones: while the player's car stands still
// inside, the station's button panel shows and its button learns the car's object; moving or leaving
// hides it. STOButton.STOwork repairs the car to health 100 for (100 - health) x StoimRemont;
// ZapravkaButton.ZapravlBenz toggles the engine's refuel flag, and the engine's fuel step fills the
// tank and takes the money while the car stands still.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class StationZone : public eng::Component {
 public:
  eng::Handle<eng::GameObject> Buttons;  // the station's button panel

  void OnTriggerStay(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;

 protected:
  virtual void GivePlayerCar(eng::GameObject* car) = 0;
};

class STO : public StationZone {
 protected:
  void GivePlayerCar(eng::GameObject* car) override;
};

class Zapravka : public StationZone {
 protected:
  void GivePlayerCar(eng::GameObject* car) override;
};

class STOButton : public eng::Component {
 public:
  eng::Handle<eng::GameObject> PlayerCar;
  void STOwork();
  // The price of repairing a car at health h.
  static float RepairCost(float h);
};

class ZapravkaButton : public eng::Component {
 public:
  eng::Handle<eng::GameObject> PlayerCar;
  void ZapravlBenz();
};

// The repair stations of the level, for services that bring the car to one (the 911 call): the pose
// of the station nearest to `from`; false when the level has none.
bool NearestRepairStation(const eng::Vec3& from, eng::Vec3& position, eng::Quat& rotation);
