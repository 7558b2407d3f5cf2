/*
 * Answers the economy's questions about the current car by looking up the loader, the soft-body
 * controller and the chase camera on each call. Nothing is cached here, so a changed car is picked
 * up by the next call.
 */
#include "economy/player_car.h"

#include "carmods/soft_body_model_loader.h"
#include "economy/car_health.h"
#include "engine/core/transform.h"
#include "player/cam_car.h"
#include "softbody/soft_body_pbd_controller.h"

namespace player_car {

namespace {

// Needs the loaded flag, a controller and at least one vertex; Health and Repair both take their
// no-car result from a null here.
SoftBodyPBDController* Frame() {
  auto* pbd = SoftBodyPBDController::Instance;
  return SoftBodyModelLoader::IsLoaded && pbd && pbd->solver.vertexCount() > 0 ? pbd : nullptr;
}

}  // namespace

SoftBodyEngine* Engine() {
  auto* loader = SoftBodyModelLoader::Instance;
  return SoftBodyModelLoader::IsLoaded && loader ? loader->SoftBodyEngineComponent : nullptr;
}

float Health() {
  const SoftBodyPBDController* pbd = Frame();
  return pbd ? CarHealth(pbd->solver) : 100.0f;
}

bool Repair() {
  SoftBodyPBDController* pbd = Frame();
  if (!pbd) return false;
  RepairInPlace(*pbd);
  return true;
}

bool Pose(eng::Vec3& position, eng::Vec3& eulerDegrees) {
  const eng::Transform* car = CamCar::Instance ? CamCar::Instance->Car() : nullptr;
  if (!car) return false;
  position = car->position();
  eulerDegrees = eng::EulerAngles(car->rotation());
  return true;
}

}  // namespace player_car
