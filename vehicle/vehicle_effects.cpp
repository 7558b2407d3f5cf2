/*
 * Builds in code the templates, textures and material behind the car's visible and audible
 * effects. BuildVehicleEffects drives the work: it loads the sounds, creates an inactive holder,
 * hangs the particle and lamp templates under it, makes the skid material and returns the lot in
 * one VehicleEffects. From that, wheelAssets picks out the part a wheel needs, while
 * InstallCrashSound separately ties a clip to the solver's hit callback. The surface and exhaust
 * templates start from one shared looping, fading set-up and then add their own look.
 */
#include "vehicle/vehicle_effects.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/particle_system.h"
#include "softbody/soft_body_solver.h"
#include "vehicle/lamp_effects.h"
#include "vehicle/lights.h"

using eng::Color;
using eng::GameObject;

namespace {

eng::ParticleSystem* AddFadingParticles(GameObject* go) {
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->loop = true;
  ps->playOnAwake = true;
  // With a zero rate the system loops without emitting, so a surface template stays silent until
  // its instance is given a rate; the exhaust maker overrides this with 12.
  ps->emissionRate = 0;
  ps->startSpeed = 0;
  ps->colorOverLifetimeEnabled = true;
  ps->colorOverLifetime.SetKeys({{Color::White(), 0}, {Color::White(), 1}}, {{1, 0}, {0, 1}});
  return ps;
}

// A soft, lumpy puff: a few overlapping round blobs (fixed, so every run looks the same) whose
// alpha falls smoothly to nothing at the edge, so overlapping puffs blend into a plume, not a disc.
eng::Texture2DPtr SmokePuffTexture() {
  // The static runs the lambda once, on the first call. Later calls return the same texture, so
  // every exhaust material shares it and a change to its pixels would show in all of them.
  static eng::Texture2DPtr tex = [] {
    constexpr int n = 64;
    struct Blob {
      float x, y, r;
    };
    static const Blob kBlobs[] = {{0, 0, 0.62f},       {-0.3f, 0.22f, 0.4f}, {0.32f, 0.18f, 0.38f},
                                  {0.05f, -0.3f, 0.42f}, {-0.22f, -0.2f, 0.3f}, {0.28f, -0.22f, 0.3f}};
    auto t = std::make_shared<eng::Texture2D>(n, n, eng::TextureFormat::RGBA32, true);
    t->name = "smoke_puff";
    t->wrapMode = eng::TextureWrapMode::Clamp;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Samples at pixel centres, mapped to -1..1: x = 0 gives u = -0.984 and x = 63 gives
        // 0.984, so the puff is symmetrical about the middle.
        const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
        float density = 0;
        for (const Blob& b : kBlobs) {
          const float d = std::hypot(u - b.x, v - b.y) / b.r;
          // The squared falloff reaches zero with no visible step at the blob's rim; d = 0.5 adds
          // 0.5625. The d < 1 test is needed because the square would grow again outside the rim.
          if (d < 1) density += (1 - d * d) * (1 - d * d);
        }
        const float edge = std::clamp(1.0f - std::hypot(u, v), 0.0f, 1.0f);  // nothing reaches the quad's rim
        // Overlapping blobs can sum past 1, hence the clamp. The edge factor only bites in the
        // outer third: at radius 0.9, edge is 0.1 and the alpha is cut to 0.3 of its value.
        const float a = std::clamp(density * 0.6f, 0.0f, 1.0f) * std::min(edge * 3, 1.0f);
        t->SetPixel(x, y, Color(1, 1, 1, a));
      }
    t->Apply();
    return t;
  }();
  return tex;
}

}  // namespace

GameObject* MakeSurfaceParticlesTemplate(eng::World& world, int surfaceType, GameObject* parent) {
  struct Look {
    const char* name;
    Color color;
    float size, lifetime, gravity, angle;
  };
  // Indexed by surface type, so the rows must keep the order of kSurfaceSoundFiles. The negative
  // gravity in the last row makes tyre smoke drift up while the other three fall.
  static const Look kLooks[4] = {
      {"grass_particles", {0.33f, 0.45f, 0.18f, 0.7f}, 0.12f, 0.7f, 0.6f, 35},      // torn grass
      {"sand_particles", {0.86f, 0.77f, 0.55f, 0.6f}, 0.25f, 1.0f, 0.4f, 30},       // sand spray
      {"dirt_particles", {0.42f, 0.31f, 0.2f, 0.75f}, 0.2f, 0.9f, 0.7f, 30},        // clods
      {"asphalt_particles", {0.85f, 0.85f, 0.85f, 0.45f}, 0.6f, 1.6f, -0.03f, 20},  // tyre smoke
  };
  // Out-of-range types take the nearest row: -1 looks like grass, 7 like asphalt.
  const Look& l = kLooks[std::clamp(surfaceType, 0, 3)];
  GameObject* go = world.CreateObject(l.name, parent ? parent->transform() : nullptr);
  auto* ps = AddFadingParticles(go);
  ps->startColor = l.color;
  ps->startSize = l.size;
  ps->startLifetime = l.lifetime;
  ps->gravityModifier = l.gravity;
  ps->shapeAngle = l.angle;
  ps->maxParticles = 600;
  ps->randomSeed = static_cast<uint32_t>(11 + surfaceType);
  return go;
}

GameObject* MakeBrokeGlassParticlesTemplate(eng::World& world, GameObject* parent) {
  GameObject* go = world.CreateObject("broke_glass_particles", parent ? parent->transform() : nullptr);
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->loop = false;
  ps->playOnAwake = true;
  // Neither looping nor emitting by itself: shards appear only when other code emits them, up to
  // the limit of 20000 below.
  ps->emissionRate = 0;
  ps->duration = 1;
  ps->startLifetime = 1;
  ps->startSize = 0.03f;
  ps->gravityModifier = 1;
  ps->maxParticles = 20000;
  ps->startColor = Color(0.8f, 0.9f, 1, 0.9f);
  return go;
}

GameObject* MakeExhaustTemplate(eng::World& world, GameObject* parent) {
  GameObject* go = world.CreateObject("exhaust_smoke", parent ? parent->transform() : nullptr);
  auto* ps = AddFadingParticles(go);
  // Small thin puffs that swell, spin, lighten a little and rise as they fade. The engine sets their
  // start size, speed and opacity every frame, so the over-lifetime keys keep even an opaque start
  // faint (the particles are unlit: anything stronger glows in the dark).
  ps->emissionRate = 12;
  ps->startLifetime = 1.8f;
  ps->startSize = 0.25f;
  ps->startSpeed = 0.3f;
  ps->startColor = Color(0.42f, 0.42f, 0.44f, 0.35f);
  ps->gravityModifier = -0.03f;
  ps->shapeAngle = 15;
  ps->sizeOverLifetimeEnd = 3;
  ps->startRotationRange = 360;
  ps->angularVelocityRange = 40;
  // Alpha keys are value, then time: the puff starts invisible, peaks at 0.1 a tenth of the way
  // through its life (0.18 s of 1.8 s), halves by mid-life and ends at zero, so it neither pops in
  // nor out.
  ps->colorOverLifetime.SetKeys({{Color::White(), 0}, {Color(1.2f, 1.2f, 1.2f, 1), 1}},
                                {{0, 0}, {0.1f, 0.1f}, {0.05f, 0.5f}, {0, 1}});
  ps->maxParticles = 200;
  auto mat = std::make_shared<eng::Material>(std::string("Particles/Alpha Blended"));
  mat->name = "ExhaustSmoke";
  mat->SetMainTexture(SmokePuffTexture());
  ps->material = mat;
  go->AddComponent<glushit>();
  return go;
}

GameObject* MakeLampTemplate(eng::World& world, GameObject* parent) {
  GameObject* go = world.CreateObject("lamp_flare", parent ? parent->transform() : nullptr);
  auto* flare = go->AddComponent<eng::LensFlare>();
  // Starts dark, so a new instance shows no flare until its brightness is raised.
  flare->brightness = 0;
  go->AddComponent<LightFlareObject>();
  go->AddComponent<lightsSkr>();
  return go;
}

eng::MaterialPtr MakeSkidMarkMaterial() {
  // A dark rubber smear with tread bands across it, fading towards both edges.
  const int n = 64;
  auto tex = std::make_shared<eng::Texture2D>(n, n);
  tex->name = "skid_mark";
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
      const float edge = std::sin(u * 3.14159265f);                      // fades at the sides
      // Ranges from 0.5 to 1, one band per 16 rows. A whole number of periods lets the pattern
      // continue without a break when the texture repeats along v.
      const float tread = 0.75f + 0.25f * std::cos(v * 6.2831853f * 4);  // four bands along
      // A fixed speckle instead of random noise: the remainder 0..4 maps to 0.9..1.0, so x = 1, y
      // = 0 gives 2 and 0.95.
      const float grain = 0.9f + 0.1f * static_cast<float>((x * 7 + y * 13) % 5) / 4;
      const float a = std::clamp(edge * tread * grain * 0.8f, 0.0f, 1.0f);
      tex->SetPixel(x, y, Color(0.06f, 0.06f, 0.065f, a));
    }
  tex->Apply();
  auto m = std::make_shared<eng::Material>(std::string("Legacy Shaders/Transparent/Diffuse"));
  m->name = "SkidMark";
  m->SetMainTexture(tex);
  m->SetColor(Color(1, 1, 1, 0.85f));
  return m;
}

eng::AudioClipPtr LoadSoundFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    eng::Log::Warning("Sound not found: " + path);
    return nullptr;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string error;
  auto clip = eng::AudioClip::FromWav(bytes.data(), bytes.size(), path, error);
  if (!clip) eng::Log::Warning("Sound not readable: " + path + ": " + error);
  return clip;
}

VehicleEffects BuildVehicleEffects(eng::World& world, const std::string& soundsDir) {
  VehicleEffects fx;
  auto sound = [&](const char* file) { return LoadSoundFile(soundsDir + "/" + file); };
  fx.crashSound = sound(kCrashSoundFile);
  fx.skidSound = sound(kSkidSoundFile);
  fx.brokeGlassSound = sound(kBrokeGlassSoundFile);
  fx.engineSound = sound(kEngineSoundFile);
  for (int i = 0; i < 4; ++i) fx.surfaceSounds[i] = sound(kSurfaceSoundFiles[i]);

  fx.holder = world.CreateObject("vehicle_effect_templates");
  // Switched off before any child is made, because the particle templates set playOnAwake and
  // would otherwise start while being built.
  fx.holder->SetActive(false);
  for (int i = 0; i < 4; ++i) fx.surfaceParticles[i] = MakeSurfaceParticlesTemplate(world, i, fx.holder);
  fx.brokeGlassParticles = MakeBrokeGlassParticlesTemplate(world, fx.holder);
  fx.exhaust = MakeExhaustTemplate(world, fx.holder);
  fx.lamp = MakeLampTemplate(world, fx.holder);
  fx.skidMaterial = MakeSkidMarkMaterial();
  return fx;
}

SoftBodyWheelAssets VehicleEffects::wheelAssets() const {
  SoftBodyWheelAssets a;
  a.skidSound = skidSound;
  a.surfaceSounds = surfaceSounds;
  // Copied one by one because an array of plain pointers does not convert to an array of pointers
  // to const. They still point at the templates themselves, so the result is usable only while
  // those exist.
  for (int i = 0; i < 4; ++i) a.surfaceParticles[i] = surfaceParticles[i];
  a.skidMaterial = skidMaterial;
  return a;
}

// Keeps the address of the caller's clip pointer, not a copy, so assigning another clip to it
// later changes the sound. The lambda captures nothing, as a plain function pointer requires, and
// gets that address back through the context.
void InstallCrashSound(SoftBodySolver& solver, const eng::AudioClipPtr* clip) {
  solver.crashSoundCtx = const_cast<eng::AudioClipPtr*>(clip);
  solver.crashSoundFn = [](void* ctx, const eng::Vec3& position, float volume) {
    const auto* c = static_cast<const eng::AudioClipPtr*>(ctx);
    // Tested at every hit, so a null address or a clip that failed to load just plays nothing.
    // Volume is capped only from above: 1.7 becomes 1, 0.4 stays.
    if (c && *c) eng::AudioSource::PlayClipAtPoint(*c, position, std::min(volume, 1.0f));
  };
}
