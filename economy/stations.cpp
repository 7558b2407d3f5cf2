/*
 * Shows a station's button panel while the player's car stands still in its zone and carries out
 * the repair and refuel buttons. StationZone holds the shared zone logic, and the derived stations
 * differ only in which button receives the car. The button actions themselves work through
 * player_car, not through the stored car object.
 */
#include "economy/stations.h"

#include "economy/consts.h"
#include "economy/money.h"
#include "economy/player_car.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "traffic/realspeed.h"
#include "vehicle/soft_body_engine.h"

void StationZone::OnTriggerStay(eng::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  const realspeed* speed = other->gameObject()->GetComponent<realspeed>();
  const bool moving = speed && speed->spe != 0;
  // The panel should be shown exactly when the car is not moving, so equal values mean it is in
  // the wrong state and has to be switched.
  if (Buttons && Buttons->activeSelf() == moving) Buttons->SetActive(!moving);
  if (!moving) GivePlayerCar(other->gameObject());
}

void StationZone::OnTriggerExit(eng::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (Buttons) Buttons->SetActive(false);
}

void STO::GivePlayerCar(eng::GameObject* car) {
  if (auto* b = Buttons ? Buttons->GetComponentInChildren<STOButton>(true) : nullptr) b->PlayerCar = car;
}

void Zapravka::GivePlayerCar(eng::GameObject* car) {
  if (auto* b = Buttons ? Buttons->GetComponentInChildren<ZapravkaButton>(true) : nullptr) b->PlayerCar = car;
}

// Linear in the missing health: at health 70 the price is 30 x StoimRemont.
float STOButton::RepairCost(float h) { return (100 - h) * consts::StoimRemont; }

void STOButton::STOwork() {
  // Read before Repair changes it, since the price depends on the health lost. A refused repair
  // costs nothing.
  const float h = player_car::Health();
  if (!player_car::Repair()) return;
  Money::klvmoney -= RepairCost(h);
}

void ZapravkaButton::ZapravlBenz() {
  if (SoftBodyEngine* e = player_car::Engine()) e->zapravl = !e->zapravl;
}

bool NearestRepairStation(const eng::Vec3& from, eng::Vec3& position, eng::Quat& rotation) {
  eng::World* w = eng::World::Current();
  if (!w) return false;
  bool found = false;
  float best = 0;
  for (STO* s : w->FindObjectsOfType<STO>(true)) {
    const eng::Vec3 p = s->transform()->position();
    // Squared distances order the stations just as well and save the root. On a tie the first one
    // found stays.
    const float d = glm::dot(p - from, p - from);
    if (!found || d < best) {
      found = true, best = d;
      position = p;
      rotation = s->transform()->rotation();
    }
  }
  return found;
}
