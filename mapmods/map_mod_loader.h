// MapModLoader: loads the chosen map mod into the map level. The model ("map.dae") is read on a
// background task; every scene change runs on the main thread through a main-thread queue (the car
// loader's when the scene gives it, otherwise one the loader owns), and the task waits for each.
// On the main thread the loader turns the model into a drivable world: soft-body and physics mesh
// colliders with surface types, hidden objects, the spawn point and the sun moved to the map's markers,
// ready-made objects dropped on marker objects, the skybox, sun, ambient light, fog, material changes
// and the water.
//
// The background task never touches the component directly: it keeps what it needs by value and
// reaches the component only inside main-thread actions, through a handle that reads null once the
// level is gone. A queue closed with its scene ends the task instead of leaving it waiting.
//
// Scene references are handles: a reference the scene leaves empty skips its step.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/io/xml.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

class FolderPath;

class MapModLoader : public eng::Component {
 public:
  // A marker-name prefix and the ready-made object that replaces such markers.
  struct ReplaceObject {
    std::string name;
    eng::Handle<eng::GameObject> gameObject;
  };
  // Skybox faces in the order front, back, left, right, up, down.
  using SkyFaces = std::array<eng::Texture2DPtr, 6>;

  // Map chosen for the level; -1: the level's default map. Outlives the level. Atomic: the load task
  // resolves -1 while menus may read it.
  static inline std::atomic<int> currentMapID{-1};
  // Built-in maps before the catalogue's ids (none).
  static constexpr int KolvoMap = 0;
  static inline MapModLoader* Instance = nullptr;

  // ---- set by the scene ----
  int _defaultMapID = 0;
  eng::Handle<eng::GameObject> SpawnPoint;  // moved to the map's "SpawnPoint" marker
  eng::Handle<eng::GameObject> Sun;         // turned to the map's "Sun" marker
  eng::Handle<eng::Light> _sunLight;
  eng::MaterialPtr WaterMaterialLow, WaterMaterialHight;
  // The global reflection cubemap's UpdateCubemapWithNewTextures; empty: no global cubemap.
  std::function<void(const SkyFaces&)> GlobalReflectionCubemapController;
  std::vector<ReplaceObject> replaceObjects;
  std::vector<eng::Handle<eng::GameObject>> disableObjects;  // placeholders, destroyed when a map loads
  eng::Texture2DPtr _skyboxDefaultFrontTexture, _skyboxDefaultBackTexture, _skyboxDefaultLeftTexture,
      _skyboxDefaultRightTexture, _skyboxDefaultUpTexture, _skyboxDefaultDownTexture;
  // The queue the load's main-thread steps go through (the car loader's). Null: the loader adds its
  // own MainThreadActionController to its object at the first load.
  std::shared_ptr<eng::MainThreadQueue> mainThreadQueue;

  // ---- set by the loader ----
  eng::FlarePtr _defaultSunLightFlare;     // the sun's flare as the scene set it
  std::vector<eng::MaterialPtr> materials;  // every material of the map model
  eng::Handle<eng::GameObject> mapRoot;     // the model's root object; null before a load or when unread

  // Becomes Instance (a second loader destroys itself) and remembers the sun's flare.
  void Init();
  // Starts the load on a background task; endFunction runs on the main thread when the map is ready
  // (also after a failed load).
  void LoadMapMod(std::function<void()> endFunction);
  // The same steps on the calling (main) thread, for tools.
  void LoadMapModNow(std::function<void()> endFunction = {});
  bool IsLoaded() const { return state_->isLoaded.load(); }

  // Applies "parameters.xml" of `folder` to the model under `root` (main thread): the completion of a
  // load once the model is in the scene.
  void ApplyParameters(FolderPath& folder, eng::GameObject* root);

  // The mod log, as the map loader's callers reach it.
  static void Log(const std::string& s, const std::string& color);
  static void Log(const std::string& s);

  void OnDestroy() override;

 private:
  struct SharedState {
    std::atomic<bool> isLoaded{false};
  };
  // Runs work on the main thread and waits; false when the queue was closed.
  using RunOnMain = std::function<bool(const std::function<void()>&)>;
  static void LoadMapModFunction(eng::Handle<MapModLoader> self, int defaultMapID, const RunOnMain& onMain,
                                 eng::MainThreadQueue* daeQueue);

  void ApplyColliders(const std::vector<eng::Transform*>& all, FolderPath& folder, eng::XmlNode root);
  void ApplySky(FolderPath& folder, eng::XmlNode root);
  void ApplyEnvironment(eng::XmlNode root);
  void ApplyMaterialSettings(FolderPath& folder, eng::XmlNode root);
  void ApplyWater(const std::vector<eng::Transform*>& all);

  std::shared_ptr<SharedState> state_ = std::make_shared<SharedState>();
};
