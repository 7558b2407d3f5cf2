// SoftBodyWheel: the measuring and effects side of a soft-body wheel (the wheel itself is part of the
// frame and driven by the solver). At load it finds the wheel's radius; every frame, while the car is
// loaded, it reads the rolling speed and the ground contact that the last solver step left, switches
// the surface sounds and particles, decides whether the wheel skids, and lays skid marks paced by
// solver steps into one fixed mesh of 192 square marks whose slots wrap (the oldest is overwritten).
//
// The contact state is the solver's per-vertex arrays (IsNowCollided, NowCollidedSurfaceNormal,
// NowCollidedSpeedDirectionBySurfaceVector, NowCollidedSurfaceType), by solver index.
#pragma once

#include <array>
#include <climits>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_records.h"

namespace eng {
class AudioSource;
class GameObject;
class ParticleSystem;
}  // namespace eng
class SoftBodySolver;

// What the car loader hands every wheel: sounds, particle templates per surface and the mark material.
struct SoftBodyWheelAssets {
  eng::AudioClipPtr skidSound;
  std::array<eng::AudioClipPtr, 4> surfaceSounds;
  std::array<const eng::GameObject*, 4> surfaceParticles{};  // templates; null: a plain particle system
  eng::MaterialPtr skidMaterial;
};

class SoftBodyWheel : public eng::Component {
 public:
  static constexpr int maxCountMarks = 384;
  static constexpr float skidSize = 0.15f;

  SoftBodyVertex2* Point1 = nullptr;
  SoftBodyVertex2* Point2 = nullptr;
  std::vector<SoftBodyVertex2*> Vertices;
  float MotorForce = 100, BrakeForce = 100, HandbrakeForce = 0;

  float Radius = 0;
  SoftBodyVertex2* vertexForRPM = nullptr;
  float Speed = 0;  // km/h, signed
  float IsNowCollidedCount = 0;
  float SkidValue = 0;
  bool IsSkid = false;
  eng::Vec3 NowCollidedPosition{0, 0, 0};
  eng::Vec3 NowCollidedSurfaceNormal{0, 0, 0};
  eng::Vec3 NowCollidedSpeedDirectionBySurfaceVector{0, 0, 0};
  int NowCollidedSurfaceType = -1;
  int lastSurfaceType = INT_MIN;  // the first frame always switches

  int markSlot = 383;
  long lastStepCount = 0;
  eng::Vec3 lastMarkPosition{0, 0, 0};

  const SoftBodyWheelAssets* assets = nullptr;  // null: silent, plain particles, default mark material

  // The solver's view of this wheel.
  void SetFrom(const SoftBodyWheelDef& def);
  // Radius at load; effect objects and the mark mesh on the main thread.
  void Init(const SoftBodyRunOnMain& runOnMain = {});
  void Update() override;
  void OnDestroy() override;

  // The frame update from a solver's state: offset is its floating origin, stepsAfterStart its step
  // counter, frictions its four surface factors.
  void UpdateFrom(const SoftBodySolver& solver, const eng::Vec3& offset, long stepsAfterStart, const float* frictions);
  void SkidMesh(const eng::Vec3& position);

  // Effect objects (null before Init).
  eng::GameObject* effectsRoot() const { return effectsRoot_.get(); }
  eng::AudioSource* skidSource() const { return skidSource_; }
  eng::AudioSource* surfaceSource(int i) const { return surfaceSources_[i]; }
  eng::ParticleSystem* particles(int i) const { return particles_[i]; }
  eng::GameObject* markObject() const { return mark_.get(); }
  const std::vector<eng::Vec3>& markVertices() const { return markVertices_; }

 private:
  void SwitchSound(int type, bool on);
  void SetEmission(int i, float rate, float speed);
  void CreateEffects();

  eng::Handle<eng::GameObject> effectsRoot_;
  eng::Handle<eng::GameObject> mark_;
  eng::AudioSource* skidSource_ = nullptr;
  std::array<eng::AudioSource*, 4> surfaceSources_{};
  std::array<eng::ParticleSystem*, 4> particles_{};
  eng::MeshPtr markMesh_;
  std::vector<eng::Vec3> markVertices_;
};
