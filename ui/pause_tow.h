// Call 911: the soft-body car is towed to the nearest repair station. The whole frame moves rigidly
// (every position and saved position by one rotation and translation, velocities zeroed), so dents and
// broken parts come along; the price is taken from the balance without a check; fuel below 20 becomes
// 20; health below 10 is raised to 10 by restoring every deformed rest length towards its start length
// by one fraction, the smallest that gives 10. Broken groups and glass stay broken.
// The stations come from the map's level content; a map without any gets one log line and no tow.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math.h"

class SoftBodySolver;
class SoftBodyEngine;

struct RepairStation {
  eng::Vec3 position{0, 0, 0};
  eng::Quat rotation{1, 0, 0, 0};  // the towed car's forward is this rotation's Z
};

// The towed car as the tow sees it.
struct TowCar {
  SoftBodySolver* solver = nullptr;
  eng::Vec3 offset{0, 0, 0};  // the solver's floating origin (solver = world + offset)
  eng::Vec3 centre{0, 0, 0};  // world pose from the orientation vertices
  eng::Quat rotation{1, 0, 0, 0};
  eng::Vec3 followed{0, 0, 0};  // where the chase camera's target is: distances are measured from here
  float* fuel = nullptr;        // the engine's fuel, litres; null: none
};

class TowService {
 public:
  static constexpr int kPrice = 5000;
  static constexpr float kMinFuel = 20;
  static constexpr float kMinHealth = 10;

  // Filled by the level from the map's stations.
  std::vector<RepairStation> RepairStations;
  // The car's health (0..100) from its frame; unset while no health is kept, and the health step is
  // skipped then.
  std::function<float(const SoftBodySolver&)> health;

  // Tows the current car. False (after one log line) when there is no station or no loaded car.
  bool Call911();
  bool Call911(TowCar& car);
  // The level's current car; false without a loaded one.
  static bool CurrentCar(TowCar& out);

  // The station nearest to `from` (a later one wins only when strictly nearer); -1 for none.
  static int NearestStation(const std::vector<RepairStation>& stations, const eng::Vec3& from);
  // Moves the frame rigidly so the pose (centre, rotation) lands on the station; `offset` is the
  // solver's floating origin (solver = world + offset).
  static void MoveFrame(SoftBodySolver& s, const eng::Vec3& offset, const eng::Vec3& centre, const eng::Quat& rotation,
                        const RepairStation& station);
  // Restores the deformed rest lengths by the smallest fraction that brings `health` to `target`;
  // returns the fraction (0 when it is already there).
  static float RestoreHealth(SoftBodySolver& s, const std::function<float(const SoftBodySolver&)>& health, float target);
};
