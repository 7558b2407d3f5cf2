// ParticleSystem: CPU particles emitted from the object's position into a cone around its forward
// axis, simulated in LateUpdate and drawn as camera-facing quads with one material. Emission comes
// from the rate over time, timed bursts within each cycle of `duration`, and Emit() calls; Emit with
// parameters places given particles (glass shards at mesh vertices). Particles live in world space
// unless `simulationSpace` is Local, in which case they move with the object.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

struct GradientColorKey {
  Color color;
  float time = 0;
};
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

// Colour and alpha keys interpolated linearly (blended); outside the keys the end values hold.
class Gradient {
 public:
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  Color Evaluate(float t) const;

 private:
  std::vector<GradientColorKey> colors_{{Color::White(), 0}, {Color::White(), 1}};
  std::vector<GradientAlphaKey> alphas_{{1, 0}, {1, 1}};
};

struct Particle {
  Vec3 position{0, 0, 0};  // in the simulation space
  Vec3 velocity{0, 0, 0};
  float startSize = 1;
  Color startColor = Color::White();
  float rotation = 0;         // degrees about the view axis
  float angularVelocity = 0;  // degrees per second
  float startLifetime = 1;
  float remainingLifetime = 1;
  Color color = Color::White();  // start colour times the colour over lifetime
  float size = 1;                // start size times the size over lifetime

  // 0 when emitted, 1 at the end of its life.
  float age() const;
};

struct EmitParams {
  std::optional<Vec3> position;  // set: the shape is skipped
  std::optional<Vec3> velocity;
  std::optional<float> startSize;
  std::optional<float> startLifetime;
  std::optional<Color> startColor;
  std::optional<float> angularVelocity;
};

enum class SimulationSpace { World, Local };

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

class ParticleSystem : public Component {
 public:
  // Main settings.
  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::White();
  float gravityModifier = 0;  // times 9.81 m/s^2 downwards
  SimulationSpace simulationSpace = SimulationSpace::World;
  int maxParticles = 1000;
  // Emission.
  float emissionRate = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  // Shape: a cone around local +Z with this half angle (degrees), from a disc of this radius.
  float shapeAngle = 25;
  float shapeRadius = 0;
  // Colour over lifetime (multiplies the start colour).
  bool colorOverLifetimeEnabled = false;
  Gradient colorOverLifetime;
  // Size at the end of a particle's life as a multiple of its start size, reached linearly (1: constant).
  float sizeOverLifetimeEnd = 1;
  // Start rotation drawn from 0..this many degrees, spin from -..+ this many degrees per second (0: none
  // drawn, so systems without them keep their random sequence).
  float startRotationRange = 0;
  float angularVelocityRange = 0;
  // Null: "Particles/Alpha Blended" with a soft round spot.
  MaterialPtr material;
  uint32_t randomSeed = 1;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void Play();
  void Stop(bool clear = false);  // stops emitting; live particles finish unless cleared
  void Pause();
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void Emit(int count);
  void Emit(const EmitParams& params, int count);
  const std::vector<Particle>& particles() const { return particles_; }
  void SetParticles(std::vector<Particle> p);

  // Advances by `dt` seconds: emission, ageing, motion. LateUpdate calls it with the frame time.
  void Simulate(float dt);

  // Camera-facing quads of the live particles in world space, for the renderer.
  void BuildMesh(const Vec3& camRight, const Vec3& camUp, Mesh& out) const;
  const MaterialPtr& renderMaterial();
  Mesh& renderMesh() { return mesh_.get(); }

 private:
  void EmitOne(const EmitParams& p);
  float SizeOf(const Particle& p) const;
  float Rand01();

  std::vector<Particle> particles_;
  std::mt19937 rng_{1};
  bool seeded_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;  // within the cycle
  float emitCarry_ = 0;
  MaterialPtr defaultMaterial_;
  DynamicMesh mesh_;
};

// The soft round spot particles and flares use when no texture is set.
TexturePtr DefaultSpotTexture();

}  // namespace eng
