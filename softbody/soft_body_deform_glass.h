// SoftBodyDeformGlass: a window pane of the car body (an ordinary bound mesh) that shatters when its
// glass break group breaks. Breaking hides the pane, switches off the lamp flares that shine through it,
// bursts one shard per mesh vertex at the vertex's current position and velocity, and plays the glass
// sound once; a respawn restores the pane. The solver's frame driver calls DestroyGlass for every
// unbroken pane of a broken group at the start of a frame, so a break happens within one frame.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "softbody/soft_body_records.h"

namespace eng {
class GameObject;
class LensFlare;
class MeshRenderer;
}  // namespace eng
class SoftBodyMesh;

class SoftBodyDeformGlass : public eng::Component, public SoftBodyGlassPane {
 public:
  std::vector<eng::Handle<eng::LensFlare>> GameObjLights;  // may hold empty entries
  const eng::GameObject* ParticleGlass = nullptr;          // shard template with a particle system
  eng::Color Color = eng::Color::White();
  GlassBreakGroup* glassBreakGroup_ = nullptr;  // null: never breaks
  eng::AudioClipPtr BrokeGlassSound;

  eng::MeshRenderer* meshRenderer = nullptr;
  SoftBodyMesh* softBodyMesh = nullptr;

  // Takes the renderer and the soft-body mesh of its own object.
  void Init();
  bool IsBroke() const override { return isBroke_; }
  const GlassBreakGroup* glassBreakGroup() const override { return glassBreakGroup_; }
  void DestroyGlass() override;
  void RestoreGlass() override;
  void OnDestroy() override;

  // The shard burst of the last break (null when none is alive).
  eng::GameObject* lastShards() const { return lastShards_.get(); }

 private:
  bool isBroke_ = false;
  eng::Handle<eng::GameObject> lastShards_;
  std::vector<eng::Vec3> positions_, velocities_, solverPositions_, solverVelocities_;
};
