// SoftBodyModelLoader: turns a car mod into the soft-body car. This file holds the loader's frame and
// section readers: the frame file (vertices, edges, connecting edges, break groups and their relations,
// vertex-group colliders), the generated wheels and system vertices of a frame, and the powertrain,
// fuel, brake, steering, turn-signal and engine-sound sections of "parameters.xml". They run on the
// load's background task and log through the mod log; engine work goes through runOnMain.
//
// Mod input is untrusted. Structural errors end the body part (StopLoadingPart, "Stop loading part");
// attribute errors log and fall back to the default. Beyond the format's own rules, a value that is not
// finite, a vertex mass of 0 or below and a tyre radius of 0 or below count as unreadable, so they never
// reach the solver.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "carmods/read_attribute.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/xml.h"
#include "softbody/soft_body_records.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "softbody/world_collisions.h"

#include <atomic>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "engine/core/tasks.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/material.h"

namespace eng {
class GameObject;
}
class FolderPath;
class SoftBodyEngine;
class lights;
class PanelLights;
class CamCar;
class SoftBodyMesh;
struct VehicleEffects;

// Ends the current body part; the part loader logs it.
class StopLoadingPart : public std::runtime_error {
 public:
  StopLoadingPart() : std::runtime_error("Stop loading part") {}
};

// Ends a car load that a newer load replaced or whose queue closed (shutdown).
class LoadCancelled : public std::runtime_error {
 public:
  LoadCancelled() : std::runtime_error("Load cancelled") {}
};

// One car load as both threads see it: the main thread cancels it; the load counts as a running task
// (eng::TaskScope) until the main thread has marked the car loaded, or until its thread ends. Ending on
// the main thread matters with a set frame time: the frame after the car is loaded is then always the
// first one that advances game time, so the solver starts on the same step in every run.
struct CarLoadTicket {
  std::atomic<bool> cancelled{false};
  std::unique_ptr<eng::TaskScope> running = std::make_unique<eng::TaskScope>();
};

// Spring parameters of an "edge" or "connecting_edge".
struct DefaultSpringParameters {
  float SteeringMultiply = 0;
  float Spring = 200000;
  float Damper = 500;
  bool IsDeformable = true;
  float StartScale = 1;
  float Strength = 3.4028235e38f;
  bool HasBreakGroup = false;
  std::string BreakGroup;
  int Type = 0;
};

// Values of the powertrain and sound sections, as the engine component takes them.
struct SoftBodyEngineSettings {
  float mot = 100;              // torque
  float targetIdleObor = 1000;  // idle rpm
  std::vector<float> gearRatio = {3, 0, 3.6f, 2.2f, 1.4f, 1, 0.7f};  // reverse, neutral, gears 1..N
  float mainPairValue = 1;
  float gearUpOborotValue = 4000;
  float gearDownOborotValue = 2000;
  float maxbnz = 70, kolvobnz = 70;  // tank size, fuel now (starts full)
  float minkolvosignlamp = 10;
  float rashodbnz = 10;
  float brk = 500;
  float spbrk = 1000;
  float str = 35;
  float zvukStepen = 1.3f;
  bool isCustomEngineSound = false;
  std::string engineSoundFile = "engine_sound.wav";
};

struct SoftBodyLightsSettings {
  float migtime1 = 0.3f;  // turn signal on, s
  float migtime2 = 0.3f;  // turn signal off, s
};

// One body part named in "parameters.xml".
struct LoadMeshAndFrameStruct {
  std::string MeshFileName, FrameFileName, PartName;
};

// A material of the scene that replaces a mod material of the same name (+ " (Instance)").
struct ReservedMaterial {
  std::string name;
  eng::MaterialPtr material;
};

// One generated wheel as the pipeline needs it for the wheel's model.
struct SoftBodyLoadedWheel {
  std::shared_ptr<SoftBodyWheelDef> def;
  std::vector<SoftBodySpring2*> springs;  // the 320, table order
  std::string meshFile;
};

// Gear ratio array: reverse, neutral (0), then the forward gears.
std::vector<float> BuildGearRatioArray(float reverse, const std::vector<float>& forward);

class SoftBodyModelLoader : public eng::Component {
 public:
  static inline SoftBodyModelLoader* Instance = nullptr;
  // A car is loaded and running; the car's per-frame components do nothing while it is false.
  static inline std::atomic<bool> IsLoaded{false};
  // Layer of the car's objects ("Car").
  static constexpr int kCarLayer = 8;

  std::shared_ptr<FolderPath> folder;      // set by the caller before Load
  std::shared_ptr<FolderPath> lastFolder;  // the car loaded last; null before and after a failed read
  std::vector<LoadMeshAndFrameStruct> loadMeshAndFrameStructs;
  std::vector<eng::MaterialPtr> materials;  // of the part being loaded
  std::vector<ReservedMaterial> reservedMaterials;
  eng::AudioClipPtr engineSoundClip;  // the mod's own engine sound, when it has one

  // The level's start pose, stored by SetCurrentPositionAsDefaultPosition (read by spawning).
  eng::Vec3 DefaultSpawnPosition{0, 0, 0};
  eng::Quat DefaultSpawnRotation{1, 0, 0, 0};
  void SetCurrentPositionAsDefaultPosition();

  // Scene configuration: the car's vehicle components, the chase camera and the effect templates
  // (any may be null: its steps are skipped).
  SoftBodyEngine* SoftBodyEngineComponent = nullptr;
  lights* LightsComponent = nullptr;
  PanelLights* _panelLights = nullptr;
  CamCar* _camCar = nullptr;
  const VehicleEffects* effects = nullptr;
  // Templates of the mirror cameras (null: the mirror points get empty objects).
  const eng::GameObject* mirrorCameraLPrefab = nullptr;
  const eng::GameObject* mirrorCameraRPrefab = nullptr;
  eng::Handle<eng::GameObject> _createdCameraMirrorLeftObject, _createdCameraMirrorRightObject;
  // Meshes to bind after the last part, and the frame edges of the part being loaded.
  std::vector<SoftBodyMesh*> softBodyMeshes;
  SoftBodySpringList lastPartEdges;

  ~SoftBodyModelLoader() override;
  // Becomes Instance; remembers its object as the car root; private copies of the reserved materials.
  void Init();
  // Starts loading `folder` (main thread); endFunction runs on the main thread when the car is ready.
  // The folder loaded last only resets the frame and glass and calls endFunction at once. A load still
  // running is cancelled (its endFunction never runs) and the new one starts once it has stopped.
  void Load(std::function<void()> endFunction = {});
  // Background task only: runs the action on the main thread and waits for it.
  eng::PostResult MainThreadAction(std::function<void()> action) { return queue_->Post(std::move(action)); }
  // The queue itself, for the other loaders that post to it (the map loader); shared, so a task that
  // outlives the car loader finds it closed rather than gone.
  const std::shared_ptr<eng::MainThreadQueue>& queue() const { return queue_; }
  void Update() override { queue_->Drain(); }
  // Runs on the main thread when a load fails after the loading screen was shown (the level opens
  // its log panel, so the player sees the red lines instead of an empty sky).
  std::function<void()> onLoadFailed;
  // Whether a load task is running (or waiting for a cancelled one to stop).
  bool loading() const { return loads_.load() > 0; }

  // Runs an engine action on the main thread and returns when it has run; empty: in place.
  std::function<void(const std::function<void()>&)> runOnMain;
  // The car root's local-to-world matrix, taken at the start of every part.
  eng::Mat4 carRootMatrix{1.0f};

  std::map<std::string, SoftBodyVertexList> DictionaryOfVertexForEveryObject;
  std::vector<SoftBodyVerticesGroupCollider> softBodyVerticesGroupColliders;
  std::vector<SoftBodyLoadedWheel> loadedWheels;
  // What the current load read: parts whose frame loaded, and their connecting edges.
  std::vector<std::string> loadedParts;
  int connectingEdgesCount = 0;
  int failedParts = 0;  // body parts whose frame stopped loading (rolled back)
  std::vector<eng::GameObject*> allLoadedObjects;
  SoftBodyEngineSettings engineSettings;
  SoftBodyLightsSettings lightsSettings;
  SoftBodyAerodynamics aerodynamicsSettings;

  // Empties the shared lists, the special ids and the per-load lists (start of a car load).
  void ClearForLoad();

  // Frame file operations (xRoot: the frame's "root" element).
  SoftBodyVertexList SetVertices(const eng::XElement& xRoot, const std::string& frameFileName);
  SoftBodySpringList SetEdges(const eng::XElement& xRoot, const SoftBodyVertexList& vertices,
                              const std::string& frameFileName);
  SoftBodySpringList SetConnectingEdges(const eng::XElement& xRoot, const SoftBodyVertexList& vertices,
                                        const std::string& frameFileName);
  DefaultSpringParameters GetDefaultSpringParametersFromXml(const eng::XElement& edge, const carmods::ElementAt& at);
  void GenerateBreakEdgesGroup(const SoftBodySpringList& springs, const std::string& partName);
  void GenerateBreakGroupByBreakGroups(const eng::XElement& xRoot, const std::string& partName,
                                       const std::string& frameFileName);
  // Appends the world-collision groups of these vertices (split into octants above 127 vertices).
  void AddNewSoftBodyVerticesGroupCollider(const std::vector<SoftBodyVertex2*>& vertices);
  void SetWheels(const eng::XElement& xRoot, SoftBodyVertexList& vertices, const std::string& frameFileName);
  void SetSystemVertices(const eng::XElement& xRoot, const std::string& frameFileName);

  // The frame steps of one body part in one error scope: a failure logs "Error in "<file>": <text>"
  // and returns false without registering the part.
  bool LoadFrame(const eng::XElement& frameRoot, const std::string& partName, const std::string& frameFileName);
  bool LoadFrameText(const std::string& xml, const std::string& partName, const std::string& frameFileName);

  // "parameters.xml" sections (xRoot: the "parameters" element).
  void SetEngine(const eng::XElement& xRoot);
  void SetTransmission(const eng::XElement& xRoot);
  void SetFuel(const eng::XElement& xRoot);
  void SetBrakes(const eng::XElement& xRoot);
  void SetSteering(const eng::XElement& xRoot);
  void SetLightsParameters(const eng::XElement& xRoot);
  // Optional "aerodynamics": air drag and rolling resistance, handed to the solver component.
  void SetAerodynamics(const eng::XElement& xRoot);
  // Reads the section; loading and playing a custom sound is the pipeline's (it has the folder).
  void SetEngineSound(const eng::XElement& xRoot);

  void Awake() override;
  void OnDestroy() override;

  // Pipeline steps (background task).
  void LoadCoroutine(std::function<void()> endFunction, CarLoadTicket& ticket);
  bool LoadParameters();
  void SetBodyParts(const eng::XElement& xRoot);
  void LoadMeshAndFrame(const std::string& meshFileName, const std::string& frameFileName, const std::string& partName);
  // What the body sections of a part need from the loader and the scene.
  struct CarSectionContext SectionContext();
  // The model of a generated wheel, mounted between its axle vertices.
  // The wheel's model, mounted between its axle vertices, every mesh bound to the wheel's springs.
  void LoadWheelModel(const SoftBodyLoadedWheel& wheel, const std::string& partName);

 private:
  std::shared_ptr<eng::MainThreadQueue> queue_ = std::make_shared<eng::MainThreadQueue>();
  std::thread task_;  // the newest load; it joins the one it replaced before it starts
  std::shared_ptr<CarLoadTicket> ticket_;      // the newest load's
  std::atomic<int> loads_{0};                  // load tasks not yet ended
  std::shared_ptr<FolderPath> loadFolder_;     // what the running task reads (`folder` may change meanwhile)

  // Cancels the running load, closes the queue and joins the task (the loader is going away).
  void StopLoadTask();

  void OnMain(const std::function<void()>& f) {
    if (runOnMain)
      runOnMain(f);
    else
      f();
  }
};
