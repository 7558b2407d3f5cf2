#include "app/map_level_scene.h"

#include "app/level_telemetry.h"
#include "app/level_ui.h"
#include "app/mod_authoring.h"
#include "app/headlight_beams.h"
#include "app/map_day_cycle.h"
#include "app/map_reflections.h"

#include "carmods/soft_body_model_loader.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/lens_flare.h"
#include "environment/planar_water.h"
#include "engine/render/render_settings.h"
#include "engine/render/shadow_map.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "mods/mod_log.h"
#include "vehicle/lights.h"
#include "vehicle/panel_lights.h"
#include "vehicle/player_car_body.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/vehicle_effects.h"
#include "engine/platform/paths.h"
#include "player/cam_car.h"
#include "player/control.h"
#include "player/spawn.h"
#include "softbody/soft_body_mesh_collider.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "softbody/time_speed_controller.h"
#include "traffic/bot_car_contact.h"
#include "economy/car_health.h"
#include "economy/economy_level.h"
#include "economy/save_progress.h"
#include "economy/stations.h"
#include "traffic/bot_playertrigger.h"
#include "traffic/level_traffic.h"
#include "ui/menupause.h"

namespace app {

namespace {

// Keeps the car's effect templates and sounds alive as long as the level.
class EffectsOwner : public eng::Component {
 public:
  std::shared_ptr<VehicleEffects> effects;
};

// Centres the sun's shadow map on the followed car each frame (on the camera while there is none).
class ShadowFollowsCar : public eng::Component {
 public:
  void LateUpdate() override {
    eng::Transform* car = CamCar::Instance ? CamCar::Instance->Car() : nullptr;
    eng::ShadowFocus::set = car != nullptr;
    if (car) eng::ShadowFocus::point = car->position();
  }
  void OnDestroy() override { eng::ShadowFocus::set = false; }
};

// A flat ground that stands in until the map mod is loaded (the map loader destroys it then).
eng::GameObject* PlaceholderGround(eng::World& w) {
  eng::GameObject* g = w.CreateObject("PlaceholderGround");
  g->transform()->SetLocalScale({100, 1, 100});
  g->AddComponent<eng::MeshFilter>()->sharedMesh = eng::CreatePrimitiveMesh(eng::PrimitiveType::Plane);
  auto mat = std::make_shared<eng::Material>("Legacy Shaders/Diffuse");
  mat->SetColor(eng::Color(0.35f, 0.38f, 0.35f, 1));
  g->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
  g->AddComponent<SoftBodyMeshCollider>();
  return g;
}

eng::GameObject* Sun(eng::World& w) {
  eng::GameObject* sun = w.CreateObject("Sun");
  sun->transform()->SetRotation(eng::Euler(50, -30, 0));
  auto* light = sun->AddComponent<eng::Light>();
  light->color = eng::Color(1.0f, 0.96f, 0.84f);
  // A warm spot with two faint ghosts towards the screen centre.
  auto flare = std::make_shared<eng::Flare>();
  flare->name = "Sun";
  flare->elements = {{0.0f, 0.30f, eng::Color(1, 0.95f, 0.8f, 1)},
                     {0.6f, 0.06f, eng::Color(0.6f, 0.7f, 1, 0.35f)},
                     {1.3f, 0.10f, eng::Color(1, 0.8f, 0.6f, 0.25f)}};
  light->flare = flare;
  eng::RenderSettings::Reset();
  eng::RenderSettings::ambientLight = eng::Color(0.3f, 0.3f, 0.3f, 1);
  return sun;
}

// The sky used when a map names no faces of its own: a vertical gradient, light at the horizon.
eng::Texture2DPtr SkyFace(bool up, bool down) {
  constexpr int kSize = 64;
  auto tex = std::make_shared<eng::Texture2D>(kSize, kSize, eng::TextureFormat::RGBA32, false);
  const eng::Color zenith(0.32f, 0.52f, 0.85f), horizon(0.80f, 0.87f, 0.95f), ground(0.45f, 0.47f, 0.45f);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float v = (y + 0.5f) / kSize;  // 0 bottom .. 1 top
      eng::Color c = up ? zenith : down ? ground : v >= 0.5f ? eng::Color::Lerp(horizon, zenith, (v - 0.5f) * 2)
                                                             : eng::Color::Lerp(ground, horizon, v * 2);
      tex->SetPixel(x, y, c);
    }
  tex->SetWrapMode(eng::TextureWrapMode::Clamp);
  tex->Apply();
  return tex;
}

// The pause menu's 911 call tows to the map's repair stations and keeps the health the economy reads.
void GiveTowTheRepairStations(eng::World& w) {
  menupause* menu = menupause::Instance;
  if (!menu) return;
  menu->tow.RepairStations.clear();
  for (STO* station : w.FindObjectsOfType<STO>(true))
    menu->tow.RepairStations.push_back({station->transform()->position(), station->transform()->rotation()});
  menu->tow.health = [](const SoftBodySolver& s) { return CarHealth(s); };
}

}  // namespace

void BuildMapLevel(eng::World& w, const Options& o) {
  eng::GameObject* sun = Sun(w);
  eng::GameObject* ground = PlaceholderGround(w);

  // The camera follows the car's camera-target object.
  eng::GameObject* camObj = w.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->farClipPlane = 1500;
  camObj->AddComponent<eng::AudioListener>();
  CamCar* camCar = camObj->AddComponent<CamCar>();
  camObj->AddComponent<save_progress>();  // reads the progress file now

  // The spawn point carries the car root: loader, solver driver and shared lists.
  eng::GameObject* spawnPoint = w.CreateObject("SpawnPoint");
  spawnPoint->transform()->SetRotation(eng::Euler(-90, 0, 0));
  spawnPoint->transform()->SetPosition({0, 1.0f, 0});
  spawnPoint->AddComponent<SoftBodyPBDController>();
  auto* driver = spawnPoint->AddComponent<SoftBodyShaderSpringsController>();
  auto* carLoader = spawnPoint->AddComponent<SoftBodyModelLoader>();
  carLoader->SoftBodyEngineComponent = spawnPoint->AddComponent<SoftBodyEngine>();
  // The engine is heard from its frame vertex: the driver moves this object there every frame.
  eng::GameObject* engineSound = w.CreateObject("EngineSound");
  auto* engineSource = engineSound->AddComponent<eng::AudioSource>();
  engineSource->loop = true;
  engineSource->spatialBlend = 1;
  engineSource->minDistance = 3;
  carLoader->SoftBodyEngineComponent->audio1 = engineSound;
  driver->engineSoundObject = engineSound->transform();
  carLoader->LightsComponent = spawnPoint->AddComponent<lights>();
  carLoader->_panelLights = spawnPoint->AddComponent<PanelLights>();
  carLoader->_camCar = camCar;
  // Triggers, sensors and traffic see the car through a kinematic box tagged "Player". It hangs under
  // the car root, whose lights component the traffic's player triggers read the turn signal from.
  eng::GameObject* playerBody = w.CreateObject("PlayerCarBody", spawnPoint->transform());
  playerBody->SetLayer(BotCarContact::kPlayerBodyLayer);
  playerBody->AddComponent<PlayerCarBody>()->engine = carLoader->SoftBodyEngineComponent;
  bot_playertrigger::TurnSignalOf = [](eng::GameObject* player) {
    eng::Transform* parent = player ? player->transform()->parent() : nullptr;
    const lights* l = parent ? parent->gameObject()->GetComponent<lights>() : nullptr;
    return l ? l->povorot : 0;
  };
  // Sounds, particle and lamp templates of the car, kept for the level.
  auto effects = std::make_shared<VehicleEffects>(BuildVehicleEffects(w, eng::Paths::assetsDir() + "/sounds"));
  carLoader->effects = effects.get();
  w.CreateObject("VehicleEffectsOwner")->AddComponent<EffectsOwner>()->effects = effects;
  auto* spawner = spawnPoint->AddComponent<spawn>();
  spawn::firstSpawnOverride = o.carId;
  if (o.start.size() == 3)
    spawn::firstSpawnStart = spawn::StartPose{static_cast<float>(o.start[0]), static_cast<float>(o.start[1]),
                                              static_cast<float>(o.start[2])};

  eng::Handle<SoftBodyModelLoader> hl(carLoader);
  eng::Handle<CamCar> hc(camCar);
  CarLoaderPort& port = spawner->loader;
  port.loaderTransform = [hl] { return hl ? hl->transform() : nullptr; };
  port.setFolder = [hl](int id) {
    const auto list = FileLoader::carModeDirectoryList;
    if (hl && list && id >= 0 && id < static_cast<int>(list->size())) hl->folder = (*list)[id];
  };
  // The chase camera follows the loaded car's camera-target object.
  port.load = [hl, hc](std::function<void()> end) {
    if (!hl) return;
    hl->Load([hc, end = std::move(end)] {
      if (hc && SoftBodyShaderSpringsController::cameraTarget)
        hc->SetCar(SoftBodyShaderSpringsController::cameraTarget->gameObject());
      if (end) end();
    });
  };
  port.defaultSpawnPosition = [hl] { return hl ? hl->DefaultSpawnPosition : eng::Vec3(0); };
  port.defaultSpawnRotation = [hl] { return hl ? hl->DefaultSpawnRotation : eng::Quat(1, 0, 0, 0); };
  port.cameraTargetVertex = [](eng::Vec3& v) {
    auto* c = SoftBodyShaderSpringsController::Instance;
    const int id = c ? c->UsableID(SoftBodyShaderSpringsController::cameraTargetVertexID) : -1;
    if (id < 0) return false;
    const auto& p = c->verticesArray[id];
    v = {p.x, p.y, p.z};
    return true;
  };
  port.cameraTargetObject = [] {
    eng::Transform* t = SoftBodyShaderSpringsController::cameraTarget;
    return t ? t->gameObject() : nullptr;
  };

  // UI and input hub.
  eng::GameObject* uiRoot = w.CreateObject("UI");
  auto* input = uiRoot->AddComponent<control>();
  uiRoot->AddComponent<menupause>();
  // Game speed: the input hub's time buttons and keys step it.
  TimeSpeedController::timeUpEvent = &control::TimeUpAction;
  TimeSpeedController::timeDownEvent = &control::TimeDownAction;
  w.CreateObject("TimeSpeedController")->AddComponent<TimeSpeedController>();
  BuildLevelUi(w, input);
  carLoader->onLoadFailed = [&w] { ShowLogPanel(w); };
  w.CreateObject("Telemetry")->AddComponent<LevelTelemetry>();
  AddModAuthoringTools(w, carLoader);
  w.CreateObject("ShadowFocus")->AddComponent<ShadowFollowsCar>();
  w.CreateObject("HeadlightBeams")->AddComponent<HeadlightBeams>();

  // The map mod: loaded by the level start into the placeholders' place.
  eng::GameObject* mapObj = w.CreateObject("MapModLoader");
  auto* mapLoader = mapObj->AddComponent<MapModLoader>();
  if (o.mapId >= 0) MapModLoader::currentMapID = o.mapId;
  mapLoader->SpawnPoint = spawnPoint;
  mapLoader->Sun = sun;
  mapLoader->_sunLight = sun->GetComponent<eng::Light>();
  mapLoader->disableObjects.push_back(ground);
  const eng::Texture2DPtr side = SkyFace(false, false);
  mapLoader->_skyboxDefaultFrontTexture = mapLoader->_skyboxDefaultBackTexture = side;
  mapLoader->_skyboxDefaultLeftTexture = mapLoader->_skyboxDefaultRightTexture = side;
  mapLoader->_skyboxDefaultUpTexture = SkyFace(true, false);
  mapLoader->_skyboxDefaultDownTexture = SkyFace(false, true);
  mapLoader->WaterMaterialLow = PlanarWater::CreateLowMaterial();
  mapLoader->WaterMaterialHight = PlanarWater::CreateHighMaterial();
  mapLoader->mainThreadQueue = carLoader->queue();  // the map load shares the car loader's queue
  BuildReflectionsAndMirrors(w, *mapLoader, *carLoader, *driver);

  // The mod library drives the level start.
  auto* lib = w.FindObjectOfType<FileLoader>(true);
  if (!lib) return;
  eng::Handle<spawn> hs(spawner);
  lib->links.initCarLoader = [hl] { if (hl) hl->Init(); };
  lib->links.initSpawn = [hs] { if (hs) hs->Init(); };
  lib->links.setCurrentPositionAsDefaultPosition = [hl] {
    if (hl) hl->SetCurrentPositionAsDefaultPosition();
  };
  // A mod named by its folder on the command line: its id once the catalogue is scanned.
  auto resolveFolder = [](const std::string& name, const std::shared_ptr<const FolderList>& list, const char* kind) {
    if (name.empty()) return -1;
    const int id = list ? FindFolderByName(*list, name) : -1;
    if (id < 0) ModLog::Red(std::string("No ") + kind + " mod folder named \"" + name + "\" in the catalogue");
    return id;
  };
  lib->links.firstSpawn = [hs, resolveFolder, carFolder = o.carFolder] {
    if (const int id = resolveFolder(carFolder, FileLoader::carModeDirectoryList, "car"); id >= 0)
      spawn::firstSpawnOverride = id;
    if (hs) hs->FirstSpawn();
  };
  lib->links.updateCarModesMenu = [](const std::shared_ptr<const FolderList>& list) { menupause::UpdateCarModesMenu(list); };
  eng::Handle<MapModLoader> hm(mapLoader);
  eng::Handle<eng::GameObject> hp(playerBody);
  lib->links.initMapLoader = [hm] { if (hm) hm->Init(); };
  // The map's traffic is built once the map is in the scene, before the first car spawns.
  eng::Handle<eng::GameObject> hcam(camObj);
  eng::Handle<eng::GameObject> hsun(sun);
  const double startHour = o.timeOfDay;
  lib->links.loadMapMod = [hm, hp, hcam, hsun, startHour, &w, resolveFolder,
                           mapFolder = o.mapFolder](std::function<void()> onLoaded) {
    if (const int id = resolveFolder(mapFolder, FileLoader::mapModeDirectoryList, "map"); id >= 0)
      MapModLoader::currentMapID = id + MapModLoader::KolvoMap;
    if (!hm) return;
    hm->LoadMapMod([hp, hcam, hsun, startHour, &w, onLoaded = std::move(onLoaded)] {
      const int index = MapModLoader::currentMapID - MapModLoader::KolvoMap;
      const auto maps = FileLoader::mapModeDirectoryList;
      eng::GameObject* player = hp.get();
      FolderPath* folder = maps && index >= 0 && index < static_cast<int>(maps->size()) ? (*maps)[index].get() : nullptr;
      const mapmods::LevelContent content = folder ? mapmods::LoadLevelContent(*folder) : mapmods::LevelContent();
      if (player && folder) LoadLevelTraffic(*player->world(), content, *folder, player);
      if (player && hcam) BuildLevelEconomy(*player->world(), content, folder, hcam.get());
      if (player) GiveTowTheRepairStations(*player->world());
      if (hsun) StartMapDayCycle(w, hsun.get(), startHour);
      StartStreetLamps(w, content.streetLamps);
      if (onLoaded) onLoaded();
    });
  };
}

}  // namespace app
