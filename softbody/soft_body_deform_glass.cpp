/*
 * Switches a pane between whole and shattered. DestroyGlass rebuilds the current vertices from the
 * solver state, feeds them to the particles and the sound, then hides the renderer; RestoreGlass
 * reverses the flag, the lights and the renderer. Init supplies the renderer and mesh that both
 * depend on.
 */
#include "softbody/soft_body_deform_glass.h"

#include <algorithm>
#include <random>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

void SoftBodyDeformGlass::Init() {
  if (!gameObject()) return;
  meshRenderer = gameObject()->GetComponent<eng::MeshRenderer>();
  softBodyMesh = gameObject()->GetComponent<SoftBodyMesh>();
}

void SoftBodyDeformGlass::DestroyGlass() {
  isBroke_ = true;
  for (auto& f : GameObjLights)
    if (auto* l = f.get()) l->SetEnabled(false);

  // Current shape of the pane from the solver.
  positions_.clear();
  velocities_.clear();
  // Without a controller or mesh the arrays stay empty, so no particle is emitted and no sound
  // plays, but the pane is still hidden.
  if (const SoftBodyPBDController* pbd = SoftBodyPBDController::Instance; pbd && softBodyMesh) {
    const SoftBodySolver& s = pbd->solver;
    solverPositions_.assign(s.Position.begin(), s.Position.end());
    solverVelocities_.assign(s.Velocity.begin(), s.Velocity.end());
    softBodyMesh->GetCurrentVerticesParams(solverPositions_, solverVelocities_, pbd->OffsetVector, positions_,
                                           velocities_);
  }

  eng::World* w = gameObject() ? gameObject()->world() : nullptr;
  if (w && ParticleGlass) {
    eng::GameObject* shards = w->Instantiate(ParticleGlass, gameObject()->transform());
    shards->SetActive(true);
    lastShards_ = shards;
    if (auto* ps = shards->GetComponentInChildren<eng::ParticleSystem>(true)) {
      // The seed depends only on the vertex count, so a given pane draws the same random sequence
      // at each break.
      std::mt19937 rng(static_cast<uint32_t>(positions_.size() * 2654435761u + 1));
      std::uniform_real_distribution<float> u01(0, 1), u11(-1, 1);
      // Draws from the cube until a point falls inside the unit ball, which keeps the directions
      // evenly spread.
      auto inUnitSphere = [&] {
        for (;;) {
          eng::Vec3 p(u11(rng), u11(rng), u11(rng));
          if (glm::dot(p, p) <= 1) return p;
        }
      };
      // The limit is only ever raised, to leave room for one particle per vertex.
      ps->maxParticles = std::max(ps->maxParticles, static_cast<int>(positions_.size()));
      for (size_t i = 0; i < positions_.size(); ++i) {
        eng::EmitParams e;
        e.position = positions_[i];
        e.startSize = 0.03f;
        e.startLifetime = 1.0f;
        e.startColor = Color;
        e.angularVelocity = u01(rng) * 1000;
        e.velocity = inUnitSphere() + velocities_[i];
        ps->Emit(e, 1);
      }
      ps->colorOverLifetimeEnabled = true;
      // Alpha goes from 1 to 0 over the particle's life while the colour stays white.
      ps->colorOverLifetime.SetKeys({{eng::Color::White(), 0}, {eng::Color::White(), 1}}, {{1, 0}, {0, 1}});
    }
    // The delay equals startLifetime, so the object goes when its particles have faded.
    w->Destroy(shards, 1.0f);
  }
  if (BrokeGlassSound && !positions_.empty()) eng::AudioSource::PlayClipAtPoint(BrokeGlassSound, positions_[0], 0.3f);
  if (meshRenderer) meshRenderer->SetEnabled(false);
}

void SoftBodyDeformGlass::RestoreGlass() {
  isBroke_ = false;
  for (auto& f : GameObjLights)
    if (auto* l = f.get()) l->SetEnabled(true);
  if (meshRenderer) meshRenderer->SetEnabled(true);
}

void SoftBodyDeformGlass::OnDestroy() {
  auto& list = SoftBodyShaderSpringsController::DeformGlassList;
  // Drops this pane from the shared list, which would otherwise keep a pointer to a destroyed
  // component.
  list.erase(std::remove(list.begin(), list.end(), static_cast<SoftBodyGlassPane*>(this)), list.end());
}
