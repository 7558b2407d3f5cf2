/*
 * Keeps control's slot lists and the car loader in step. SpawnCar appends a slot, while the
 * respawn methods reuse the current one through LoadInto; both record the slot first and then
 * start the load, whose end calls AfterLoadActions to store the car's handle, measure its camera
 * offset and paint it. PoseHere later uses that offset to get from the camera target back to the
 * car's origin. Init has to run before FirstSpawn because it empties the lists.
 */
#include "player/spawn.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "player/cam_car.h"
#include "player/control.h"
#include "ui/menupause.h"

using eng::Quat;
using eng::Vec3;

void spawn::Init() {
  // A second instance removes itself before touching the lists, which belong to the first.
  if (Instance && Instance != this) {
    gameObject()->world()->Destroy(this);
    return;
  }
  Instance = this;
  control::ClearSlots();
  numbcar = 0;
  lastnumbcar = -1;
}

void spawn::OnDestroy() {
  // The duplicate that Init removes must not clear the pointer to the live instance.
  if (Instance == this) Instance = nullptr;
}

void spawn::FirstSpawn() {
  int id = numbcar;
  if (firstSpawnOverride >= 0) id = firstSpawnOverride;
  if (firstSpawnStart) {
    eng::Transform* t = transform();
    // Multiplying the yaw from the left turns about the world's vertical, so the marker's own tilt
    // is kept, as is its height.
    t->SetPositionAndRotation({firstSpawnStart->x, t->position().y, firstSpawnStart->z},
                              eng::AngleAxis(firstSpawnStart->yaw, eng::kUp) * t->rotation());
  }
  const menupause::BodyColors colors =
      id >= 0 && id < static_cast<int>(menupause::bodyColors.size()) ? menupause::bodyColors[id] : menupause::BodyColors{};
  SpawnCar(id, colors.color1, colors.color2);
}

void spawn::SpawnCar(int selectedCarID, const eng::Color& colorBody1, const eng::Color& colorBody2) {
  Vec3 pos = transform()->position();
  Quat rot = transform()->rotation();
  if (control::currentCarNumber != -1) {
    if (eng::GameObject* car = control::CurrentCar()) {
      const eng::Transform* t = car->transform();
      pos = t->position() + 2.0f * t->right() + 0.25f * t->up();
      rot = t->rotation();
    } else if (loader.defaultSpawnPosition) {
      // The current slot's car is gone (a failed load): start beside the level's start pose.
      pos = loader.defaultSpawnPosition();
      rot = loader.defaultSpawnRotation();
    }
  }
  if (loader.setFolder) loader.setFolder(selectedCarID);
  // All six lists grow together before the load starts, because AfterLoadActions indexes them by
  // currentCarNumber. The car handle stays empty until then.
  control::carsList.emplace_back();
  control::carsPositionList.push_back(pos);
  control::carsRotationList.push_back(rot);
  control::carsIDList.push_back(selectedCarID);
  control::currentCarNumber = static_cast<int>(control::carsIDList.size()) - 1;
  control::carsColorBody1.push_back(colorBody1);
  control::carsColorBody2.push_back(colorBody2);
  if (loader.load) loader.load([this] { AfterLoadActions(); });
  lastnumbcar = numbcar;
}

void spawn::LoadInto(int selectedCarID, const Vec3& pos, const Quat& rot) {
  const int slot = control::currentCarNumber;
  if (slot < 0 || slot >= static_cast<int>(control::carsIDList.size())) return;
  if (loader.setFolder) loader.setFolder(selectedCarID);
  if (loader.loaderTransform) loader.loaderTransform()->SetPositionAndRotation(pos, rot);
  // The slot's colours stay, so the replacement is painted like the car before it.
  control::carsIDList[slot] = selectedCarID;
  if (loader.load) loader.load([this] { AfterLoadActions(); });
}

void spawn::RespawnCar(int selectedCarID) {
  const int slot = control::currentCarNumber;
  if (slot < 0 || slot >= static_cast<int>(control::carsPositionList.size())) return;
  LoadInto(selectedCarID, control::carsPositionList[slot], control::carsRotationList[slot]);
}

void spawn::RespawnCarDefaultPosition(int selectedCarID) {
  const int slot = control::currentCarNumber;
  if (slot < 0 || !loader.loaderTransform || !loader.defaultSpawnPosition) return;
  eng::Transform* l = loader.loaderTransform();
  // The loader is moved first so that its right axis is that of the start pose; slot 3 then lands
  // 6 units to the right.
  l->SetPositionAndRotation(loader.defaultSpawnPosition(), loader.defaultSpawnRotation());
  const Vec3 pos = loader.defaultSpawnPosition() + l->right() * 2.0f * static_cast<float>(slot);
  const Quat rot = loader.defaultSpawnRotation();
  control::carsPositionList[slot] = pos;
  control::carsRotationList[slot] = rot;
  LoadInto(selectedCarID, pos, rot);
}

bool spawn::PoseHere(Vec3& p, Quat& q, float lift) {
  // Filled before the car test, so p and q hold the start pose even when false is returned.
  p = loader.defaultSpawnPosition ? loader.defaultSpawnPosition() : transform()->position();
  q = loader.defaultSpawnRotation ? loader.defaultSpawnRotation() : transform()->rotation();
  eng::Transform* c = CamCar::Instance ? CamCar::Instance->Car() : nullptr;
  if (!c) return false;
  // Level first, then go back from the camera target to the car's origin: the offset is measured on
  // an upright car, so taken through a rolled frame it would put the car up to twice its height up.
  const Vec3 e = c->localEulerAngles();
  // Drops pitch and roll: local angles (10, 40, 5) become (0, 40, 0). This turns the live target
  // object, not a copy, and it stays turned after the return.
  c->SetLocalRotation(eng::Euler(0, e.y, 0));
  c->Rotate(Vec3(-90, 0, 0));
  p = c->TransformPoint(-_offsetFromSpawnPoint) + Vec3(0, lift, 0);
  q = eng::Euler(c->eulerAngles());
  return true;
}

void spawn::RespawnCarAt(int selectedCarID, const Vec3& p, const Quat& q) {
  const int slot = control::currentCarNumber;
  if (slot < 0 || slot >= static_cast<int>(control::carsPositionList.size())) return;
  // Stored as well as used, so a later RespawnCar returns to this pose.
  control::carsPositionList[slot] = p;
  control::carsRotationList[slot] = q;
  LoadInto(selectedCarID, p, q);
}

void spawn::RespawnCarHere(int selectedCarID) {
  const int slot = control::currentCarNumber;
  if (slot < 0 || slot >= static_cast<int>(control::carsPositionList.size())) return;
  Vec3 p;
  Quat q;
  // The result can be ignored: without a car, p and q are the start pose, with no lift added.
  PoseHere(p, q, 0.3f);
  RespawnCarAt(selectedCarID, p, q);
}

void spawn::AfterLoadActions() {
  Vec3 vertex;
  // Kept in the loader's local frame, so the offset does not depend on where the car was placed.
  // Without such a vertex the previous offset remains.
  if (loader.cameraTargetVertex && loader.cameraTargetVertex(vertex) && loader.loaderTransform)
    _offsetFromSpawnPoint = loader.loaderTransform()->InverseTransformPoint(vertex);
  const int slot = control::currentCarNumber;
  if (slot >= 0 && slot < static_cast<int>(control::carsList.size()) && loader.cameraTargetObject)
    control::carsList[slot] = loader.cameraTargetObject();
  if (CamCar::Instance) CamCar::Instance->UpdateDistance();
  if (slot >= 0 && slot < static_cast<int>(control::carsColorBody1.size()))
    SetCarColor(nullptr, control::carsColorBody1[slot], control::carsColorBody2[slot]);
}

void spawn::SetCarColor(eng::GameObject*, const eng::Color& colorBody1, const eng::Color& colorBody2) {
  eng::World* w = eng::World::Current();
  if (!w) return;
  for (eng::MeshRenderer* r : w->FindObjectsOfType<eng::MeshRenderer>(true)) {
    // Names are compared exactly; other materials keep their colour.
    for (auto& m : r->sharedMaterials) {
      if (!m) continue;
      if (m->name == "body1 (Instance)" || m->name == "body1") m->SetColor(colorBody1);
      else if (m->name == "body2 (Instance)" || m->name == "body2") m->SetColor(colorBody2);
    }
  }
}
