#include "app/map_day_cycle.h"

#include <algorithm>

#include "app/sky_discs.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/mesh_renderer.h"
#include "environment/game_time.h"
#include "environment/street_lamps.h"
#include "mapmods/level_content.h"
#include "mapmods/level_time_of_day.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"

namespace app {

namespace {

// A dark blue night face with a few fixed stars (the same on every run); the bottom face is ground.
eng::Texture2DPtr NightFace(int face) {
  constexpr int kSize = 64;
  auto tex = std::make_shared<eng::Texture2D>(kSize, kSize, eng::TextureFormat::RGBA32, false);
  const eng::Color zenith(0.01f, 0.015f, 0.05f), horizon(0.05f, 0.06f, 0.12f), ground(0.02f, 0.02f, 0.025f);
  uint32_t seed = 12345u + static_cast<uint32_t>(face) * 7919u;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float v = (y + 0.5f) / kSize;
      eng::Color c;
      if (face == 4) c = zenith;
      else if (face == 5 || v < 0.5f) c = ground;  // below the horizon
      else c = eng::Color::Lerp(horizon, zenith, (v - 0.5f) * 2);
      const bool sky = face == 4 || (face != 5 && v > 0.55f);
      seed = seed * 1664525u + 1013904223u;
      if (sky && (seed >> 24) < 3) c = eng::Color(0.9f, 0.9f, 1.0f);
      tex->SetPixel(x, y, c);
    }
  tex->SetWrapMode(eng::TextureWrapMode::Clamp);
  tex->Apply();
  return tex;
}

// The state in force at `hour`: the enabled transition that started last before it (wrapping to the
// previous evening); -1 when none is enabled.
int StateAt(const std::vector<TimeOfDayTransition>& list, float hour) {
  int best = -1;
  float bestSince = 1e9f;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (!list[i].enabled) continue;
    float since = hour - list[i].startHour;
    if (since < 0) since += 24;
    if (since < bestSince) {
      bestSince = since;
      best = i;
    }
  }
  return best;
}

// The loaded map's folder, or null.
std::shared_ptr<FolderPath> LoadedMapFolder() {
  const int index = MapModLoader::currentMapID - MapModLoader::KolvoMap;
  const auto maps = FileLoader::mapModeDirectoryList;
  return maps && index >= 0 && index < static_cast<int>(maps->size()) ? (*maps)[index] : nullptr;
}

}  // namespace

void StartMapDayCycle(eng::World& w, eng::GameObject* sun, double startHour) {
  if (GameTime* old = w.FindObjectOfType<GameTime>(true)) {
    if (sun) sun->transform()->SetParent(nullptr);  // it lives on below the next clock
    w.Destroy(old->gameObject());
  }
  const std::shared_ptr<FolderPath> folder = LoadedMapFolder();
  if (!folder || !sun || !folder->IsFileExists("level.xml")) return;
  const std::unique_ptr<eng::XmlDocument> doc = folder->LoadXmlDocument("level.xml");
  if (!doc) return;
  std::vector<std::string> warnings;
  const LevelTimeOfDay section = ReadLevelTimeOfDay(doc->DocumentElement(), warnings);
  for (const std::string& m : warnings) ModLog::Red(m);
  if (!section.present) return;

  eng::GameObject* clockObj = w.CreateObject("DayCycle");
  // Midnight has the light pointing up from below the horizon; a quarter day later it rises.
  const SkyDiscs discs = AddSkyDiscs(clockObj, sun, eng::Euler(-90, 0, 0));
  if (eng::Material* sky = eng::RenderSettings::skybox.get()) {
    static const char* const kNight[6] = {"_FrontTex2", "_BackTex2", "_LeftTex2",
                                          "_RightTex2", "_UpTex2",   "_DownTex2"};
    for (int f = 0; f < 6; ++f)
      if (!sky->GetTexture(kNight[f])) sky->SetTexture(kNight[f], NightFace(f));
  }
  auto* clock = clockObj->AddComponent<GameTime>();
  clock->sun = discs.sun;
  clock->moon = discs.moon;
  if (eng::Camera* cam = eng::Camera::main()) {
    clock->playerCamera = cam;
    clock->attachedTo = cam->gameObject();
  }
  clock->timeOfDayTransitions = section.transitions;
  clock->InitialStateIndex = section.initialStateIndex;
  clock->dayCycleInMinutes = section.dayCycleInMinutes;
  clock->timeInHours = section.startHour;
  if (startHour >= 0) {
    // A forced hour starts in the state that hour would have reached.
    clock->timeInHours = static_cast<float>(startHour);
    const int state = StateAt(section.transitions, clock->timeInHours);
    if (state >= 0) clock->InitialStateIndex = state;
  }
}

void StartStreetLamps(eng::World& w, const mapmods::LevelStreetLamps& lamps) {
  if (StreetLamps* old = w.FindObjectOfType<StreetLamps>(true)) w.Destroy(old->gameObject());
  if (lamps.heads.empty()) return;
  auto* s = w.CreateObject("StreetLamps")->AddComponent<StreetLamps>();
  if (!lamps.material.empty())
    for (eng::MeshRenderer* r : w.FindObjectsOfType<eng::MeshRenderer>(true))
      for (const eng::MaterialPtr& m : r->sharedMaterials)
        if (m && m->name == lamps.material) s->headMaterial = m;
  for (const eng::Vec3& head : lamps.heads) s->AddLamp(head);
}

}  // namespace app
