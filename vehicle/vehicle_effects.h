// The effects the car loader hands out, built in code: particle templates for the four surfaces, glass
// shards and exhaust smoke, the lamp flare template, the skid-mark material, and the sounds generated
// into assets/sounds. Templates are children of one inactive holder object, so they never run
// themselves; their instances are ordinary active objects.
//
// A sound file that is missing or unreadable gives no clip (that sound is silent, with one log line);
// nothing ever waits for a sound.
#pragma once

#include <array>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/render/material.h"
#include "vehicle/soft_body_wheel.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng
class SoftBodySolver;

struct VehicleEffects {
  eng::AudioClipPtr crashSound, skidSound, brokeGlassSound;
  eng::AudioClipPtr engineSound;  // the built-in engine, for a car without its own
  std::array<eng::AudioClipPtr, 4> surfaceSounds;  // grass, sand, dirt, asphalt

  eng::GameObject* holder = nullptr;  // inactive parent of the templates
  std::array<eng::GameObject*, 4> surfaceParticles{};
  eng::GameObject* brokeGlassParticles = nullptr;
  eng::GameObject* exhaust = nullptr;  // particle smoke with a glushit
  eng::GameObject* lamp = nullptr;     // LensFlare, LightFlareObject, lightsSkr
  eng::MaterialPtr skidMaterial;

  SoftBodyWheelAssets wheelAssets() const;
};

// Sound file names under assets/sounds.
inline constexpr const char* kCrashSoundFile = "crash.wav";
inline constexpr const char* kSkidSoundFile = "skid.wav";
inline constexpr const char* kBrokeGlassSoundFile = "glass_break.wav";
inline constexpr const char* kEngineSoundFile = "engine.wav";
inline constexpr std::array<const char*, 4> kSurfaceSoundFiles{"surface_grass.wav", "surface_sand.wav",
                                                               "surface_dirt.wav", "surface_asphalt.wav"};

// Builds the templates in `world` and loads the sounds from `soundsDir` (the package's assets/sounds).
VehicleEffects BuildVehicleEffects(eng::World& world, const std::string& soundsDir);
// A WAV file as a clip, or null (logged).
eng::AudioClipPtr LoadSoundFile(const std::string& path);
// The particle templates alone (tests and tools).
eng::GameObject* MakeSurfaceParticlesTemplate(eng::World& world, int surfaceType, eng::GameObject* parent);
eng::GameObject* MakeBrokeGlassParticlesTemplate(eng::World& world, eng::GameObject* parent);
eng::GameObject* MakeExhaustTemplate(eng::World& world, eng::GameObject* parent);
eng::GameObject* MakeLampTemplate(eng::World& world, eng::GameObject* parent);
eng::MaterialPtr MakeSkidMarkMaterial();
// Plays `clip` at the solver's hard hits (volume as the solver gives it, at most 1). The clip must
// outlive the solver's use of it.
void InstallCrashSound(SoftBodySolver& solver, const eng::AudioClipPtr* clip);
