/*
 * Copies the garage's state into named telemetry values once per frame while telemetry is enabled,
 * changing nothing in the scene. The light demo's and orbit's values go out with or without a car;
 * the frame, colour and lamp values need a loaded car with published positions. Without one, the
 * early return clears the rest pose and the step count, so both start again with the next car.
 */
#include "app/garage_telemetry.h"

#include <algorithm>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/telemetry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "mods/folder_path.h"
#include "player/camorbit.h"
#include "player/control_gar.h"
#include "softbody/soft_body_pbd_controller.h"
#include "vehicle/lights.h"

namespace {

// Parts of a lamp group that show lit: glowing materials, shown flares, meshes wearing their lit material.
int LitParts(const lights& l, LightType t) {
  // The enum value indexes all three lists, so each list needs an entry for every type passed in.
  // Empty handles inside a list count as 0.
  const int i = static_cast<int>(t);
  int lit = 0;
  for (const auto& m : l.ListOfMaterial[i]) lit += m.material && m.material->GetFloat("_isSelfIllumination") > 0.5f;
  for (const auto& f : l.ListOfFlare[i]) lit += f && f->gameObject()->activeSelf();
  // A mesh counts when its first material slot holds MaterialON itself; a different material of
  // the same look does not.
  for (const auto& h : l.ListOfMesh[i])
    lit += h && h->MeshRend && !h->MeshRend->sharedMaterials.empty() && h->MaterialON &&
           h->MeshRend->sharedMaterials[0] == h->MaterialON;
  return lit;
}

// The colour of the first material named body1 in the scene.
bool Body1Color(eng::World& w, eng::Color& out) {
  // The search stops at the first match. On false, out is left untouched, so the caller publishes
  // the colour only on true.
  for (eng::MeshRenderer* r : w.FindObjectsOfType<eng::MeshRenderer>(true))
    for (const auto& m : r->sharedMaterials)
      if (m && (m->name == "body1" || m->name == "body1 (Instance)")) {
        out = m->color();
        return true;
      }
  return false;
}

}  // namespace

void GarageTelemetry::LateUpdate() {
  if (!eng::Telemetry::enabled()) return;
  eng::Telemetry::SetBool("lights_on", controlGar::svet);
  eng::Telemetry::Set("signal", controlGar::povor);
  if (orbit) {
    eng::Telemetry::Set("orbit_yaw", orbit->x);
    eng::Telemetry::Set("orbit_pitch", orbit->y);
    eng::Telemetry::Set("orbit_distance", orbit->distance);
  }

  const bool loaded = SoftBodyModelLoader::IsLoaded;
  eng::Telemetry::SetBool("loaded", loaded);
  const auto* loader = SoftBodyModelLoader::Instance;
  eng::Telemetry::Set("car", loader && loader->lastFolder ? loader->lastFolder->Title : std::string());
  const auto positions = SoftBodyShaderSpringsController::PublishedWorldPositions();
  if (!loaded || positions.empty()) {
    // An empty rest pose differs in size from the next car's points, so the first frame published
    // after loading becomes the new reference.
    restPositions_.clear();
    steps_ = 0;
    return;
  }
  if (restPositions_.size() != positions.size()) restPositions_.assign(positions.begin(), positions.end());
  // The positions are known not to be empty here, so index 0 exists. The figure is the largest
  // shift of a single point, not an average: shifts of 0.01 and 0.03 give 0.03.
  float moved = 0, lowest = positions[0].y;
  for (size_t i = 0; i < positions.size(); ++i) {
    moved = std::max(moved, glm::length(positions[i] - restPositions_[i]));
    lowest = std::min(lowest, positions[i].y);
  }
  eng::Telemetry::Set("frame_moved", moved);
  // How far the car's lowest frame point stands above the room's floor.
  if (room) eng::Telemetry::Set("floor_gap", lowest - room->transform()->position().y);
  // The solver reports the steps of one frame, so the total is right only if this runs once per
  // frame.
  if (const auto* pbd = SoftBodyPBDController::Instance) steps_ += pbd->ThisFramePhysicIterationsCount();
  eng::Telemetry::Set("steps_total", static_cast<double>(steps_));
  eng::Color body;
  if (Body1Color(*gameObject()->world(), body)) eng::Telemetry::Set("body1_color", body.r, body.g, body.b);
  if (const lights* l = loader ? loader->LightsComponent : nullptr) {
    eng::Telemetry::Set("lamps_head", LitParts(*l, LightType::SvetBlizh) + LitParts(*l, LightType::SvetBlizhAndDaln));
    eng::Telemetry::Set("lamps_turn_left", LitParts(*l, LightType::TurnLeft));
    eng::Telemetry::Set("lamps_turn_right", LitParts(*l, LightType::TurnRight));
  }
}
