// The car load pipeline of SoftBodyModelLoader: one background task reads "parameters.xml" and every
// body part, builds the solver and reports the car loaded; engine work hops to the main thread through
// the loader's queue. An error that escapes after "parameters.xml" was read hides the loading screen and
// forgets the last folder, so the next load starts clean.
#include <chrono>
#include <set>

#include "carmods/read_attribute.h"
#include "carmods/soft_body_model_loader.h"
#include "carmods/vehicle_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "environment/render_cubemap_reflection.h"
#include "import/dae_loader2.h"
#include "import/model_folder.h"
#include "mods/folder_path.h"
#include "player/cam_car.h"
#include "mods/mod_log.h"
#include "mods/new_loading_screen_controller.h"
#include "softbody/soft_body_body_points.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "ui/texts/ui_strings.h"
#include "vehicle/lights.h"
#include "vehicle/panel_lights.h"
#include "vehicle/soft_body_engine.h"
#include "vehicle/soft_body_wheel.h"
#include "vehicle/vehicle_effects.h"

using carmods::Quoted;
using C = SoftBodyShaderSpringsController;

namespace {

std::string Text(int row) {
  const auto& t = UIStrings::textstr();
  return row >= 0 && row < static_cast<int>(t.size()) ? t[row] : std::string();
}

// The model reader's view of a mod folder.
class FolderModelFolder : public ModelFolder {
 public:
  explicit FolderModelFolder(FolderPath& f) : f_(f) {}
  std::string Info() const override { return f_.Info(); }
  bool ReadFile(const std::string& name, std::string& out) override { return f_.ReadFileBytes(name, out); }
  eng::TexturePtr LoadTexture(const std::string& name, const std::string& tag, bool& cached) override {
    return f_.LoadTexture(name, tag, cached);
  }

 private:
  FolderPath& f_;
};

// A wheel model's file +x side (its local -X once read) is its outer face. Local X runs from Point1 to
// Point2, so on a wheel whose Point1 is the outer axle vertex that face already looks away from the
// car's centre plane; on the others the model is mirrored (-1), so both sides of the car show the rim
// face. Point positions are world positions; the centre plane is the car root's local x = 0.
float OutwardMirror(const eng::Vec3& point1, const eng::Vec3& point2) {
  const eng::Mat4 toRoot = C::carRoot ? C::carRoot->worldToLocalMatrix() : eng::Mat4(1.0f);
  const eng::Vec3 a = eng::TransformPoint(toRoot, point1), b = eng::TransformPoint(toRoot, point2);
  const float outward = (a.x + b.x) >= 0 ? 1.0f : -1.0f;  // along root x, away from the centre plane
  return (a.x - b.x) * outward >= 0 ? 1.0f : -1.0f;     // local -X points from Point2 to Point1
}

void SetLayerToObjectAndChilds(eng::GameObject* go, int layer) {
  go->SetLayer(layer);
  for (eng::Transform* c : go->transform()->children()) SetLayerToObjectAndChilds(c->gameObject(), layer);
}

void CollectDepthFirst(eng::GameObject* go, std::vector<eng::GameObject*>& out) {
  out.push_back(go);
  for (eng::Transform* c : go->transform()->children()) CollectDepthFirst(c->gameObject(), out);
}

// Every renderer's instance materials, reserved ones replaced by a copy of the scene's material.
void SwapAndCollectMaterials(const std::vector<eng::GameObject*>& objects, const std::vector<ReservedMaterial>& reserved,
                             std::vector<eng::MaterialPtr>& collected) {
  for (eng::GameObject* go : objects)
    if (auto* r = go->GetComponent<eng::MeshRenderer>()) {
      for (auto& m : r->materials()) {
        for (const ReservedMaterial& res : reserved)
          if (m && res.material && m->name == res.name + " (Instance)") m = std::make_shared<eng::Material>(*res.material);
        collected.push_back(m);
      }
    }
}

}  // namespace

SoftBodyModelLoader::~SoftBodyModelLoader() { StopLoadTask(); }

void SoftBodyModelLoader::Init() {
  if (Instance && Instance != this) {
    if (auto* w = gameObject() ? gameObject()->world() : nullptr) w->Destroy(gameObject());
    return;
  }
  Instance = this;
  C::carLoaded = &IsLoaded;
  ConnectVehicleToLoader();
  if (gameObject()) C::carRoot = transform();
  for (ReservedMaterial& r : reservedMaterials) {
    if (!r.material) continue;
    auto copy = std::make_shared<eng::Material>(*r.material);
    copy->name = r.name;
    r.material = copy;
  }
}

void SoftBodyModelLoader::SetCurrentPositionAsDefaultPosition() {
  DefaultSpawnPosition = transform()->position();
  DefaultSpawnRotation = transform()->rotation();
}

void SoftBodyModelLoader::Load(std::function<void()> endFunction) {
  IsLoaded = false;
  if (!loading() && folder && lastFolder && SameFolder(folder.get(), lastFolder.get())) {
    if (auto* pbd = SoftBodyPBDController::Instance) {
      pbd->ResetVerticesAndSpringsToDefault();
      pbd->RestoreGlasses();
    }
    IsLoaded = true;
    if (endFunction) endFunction();
    return;
  }
  // A load still running is told to stop at its next safe point. The new task waits for it on its own
  // thread: the main thread must keep draining the queue the old task may be waiting on.
  if (ticket_) ticket_->cancelled = true;
  // Counted as running from here, before the thread starts, so a frame never sees the load as idle.
  ticket_ = std::make_shared<CarLoadTicket>();
  lastFolder = nullptr;  // the car it names is destroyed by this load
  ++loads_;
  std::thread previous = std::move(task_);
  task_ = std::thread([this, ticket = ticket_, target = folder, previous = std::move(previous),
                       endFunction = std::move(endFunction)]() mutable {
    if (previous.joinable()) previous.join();
    try {
      if (ticket->cancelled) throw LoadCancelled();
      loadFolder_ = std::move(target);
      LoadCoroutine(endFunction, *ticket);
    } catch (const LoadCancelled&) {
      ModLog::Log("Car load cancelled", "orange");
    } catch (const std::exception& e) {
      ModLog::Red(std::string("Error: ") + e.what());
    }
    --loads_;
    ticket->running.reset();  // unless the main thread ended it already
  });
}

void SoftBodyModelLoader::StopLoadTask() {
  if (ticket_) ticket_->cancelled = true;
  queue_->Close();
  if (task_.joinable()) task_.join();
}

void SoftBodyModelLoader::LoadCoroutine(std::function<void()> endFunction, CarLoadTicket& ticket) {
  if (!loadFolder_) throw std::runtime_error("No car mod folder to load");
  auto onMain = [this](const std::function<void()>& f) {
    if (MainThreadAction(f) == eng::PostResult::Cancelled) throw LoadCancelled();
  };
  // A superseded load stops only here, where everything it created is in allLoadedObjects, so the
  // next load destroys it.
  auto stopIfCancelled = [&] {
    if (ticket.cancelled) throw LoadCancelled();
  };
  runOnMain = onMain;
  const auto started = std::chrono::steady_clock::now();
  ModLog::Log("Load car mod from " + loadFolder_->Info(), "yellow");
  // The bar: parameters to 5 %, body parts to 65 %, mesh bindings to 95 %, the rest to the end.
  auto showStep = [](const std::string& info, float share) {
    if (auto* screen = NewLoadingScreenController::Instance()) {
      screen->SetInfoText(info);
      screen->SetProgress(share);
    }
  };
  onMain([&] {
    if (auto* screen = NewLoadingScreenController::Instance()) {
      screen->Show();
      screen->SetTitleText(Text(84));
      screen->SetInfoText(Text(88));
      screen->SetPreview(loadFolder_->Preview);
      screen->SetProgress(0);
    }
    DaeLoader2::DestroyLoadedCarImages();
  });
  auto hideScreen = [&] {
    onMain([] {
      if (auto* screen = NewLoadingScreenController::Instance()) screen->Hide();
    });
  };
  // A failed load closes the loading screen onto the mod log.
  auto failLoad = [&](const std::string& why) {
    hideScreen();
    if (onLoadFailed) onMain(onLoadFailed);
    lastFolder = nullptr;
    throw std::runtime_error(why);
  };
  ClearForLoad();
  loadMeshAndFrameStructs.clear();
  onMain([&] {
    if (SoftBodyEngineComponent) StopEngineSound(*SoftBodyEngineComponent);
    if (_panelLights) _panelLights->Reset();
    if (LightsComponent) LightsComponent->ResetLists();
    if (_camCar) {
      _camCar->SetCameraCabinTransform(nullptr);
      _camCar->SetCameraFrontTransform(nullptr);
      _camCar->SetCameraBackTransform(nullptr);
    }
    for (auto* h : {&_createdCameraMirrorLeftObject, &_createdCameraMirrorRightObject})
      if (*h) (*h)->world()->DestroyImmediate(h->get());
  });
  onMain([&] {
    for (eng::GameObject* go : allLoadedObjects)
      if (go && !go->destroyed() && go->world()) go->world()->DestroyImmediate(go);
    allLoadedObjects.clear();
  });

  if (!LoadParameters()) failLoad("parameters.xml loading error!");
  if (loadMeshAndFrameStructs.empty()) failLoad("parameters.xml has 0 body parts!");
  if (SoftBodyEngineComponent) ApplyEngineSettings(*SoftBodyEngineComponent, engineSettings, runOnMain);
  if (LightsComponent) ApplyLightsSettings(*LightsComponent, lightsSettings, runOnMain);
  try {
    std::set<std::string> names;
    for (const auto& p : loadMeshAndFrameStructs)
      if (!names.insert(p.PartName).second) throw std::runtime_error("Two body parts named " + Quoted(p.PartName));
    const size_t n = loadMeshAndFrameStructs.size();
    for (size_t i = 0; i < n; ++i) {
      const LoadMeshAndFrameStruct& p = loadMeshAndFrameStructs[i];
      stopIfCancelled();
      onMain([&] {
        showStep(Text(85) + " " + std::to_string(i + 1) + "/" + std::to_string(n) + ": " + p.PartName,
                 0.05f + 0.6f * static_cast<float>(i) / static_cast<float>(n));
        if (gameObject()) carRootMatrix = transform()->localToWorldMatrix();
      });
      LoadMeshAndFrame(p.MeshFileName, p.FrameFileName, p.PartName);
    }
    if (loadedParts.empty()) throw std::runtime_error("No body part loaded");
    const std::pair<const char*, int> ids[] = {
        {"center_camera_vertex", C::cameraTargetVertexID},       {"center_reflections_vertex", C::reflectionsVertexID},
        {"orientation_center_vertex", C::orientationCenterVertexID}, {"orientation_front_vertex", C::orientationFrontVertexID},
        {"orientation_up_vertex", C::orientationUpVertexID},     {"engine_sound_vertex", C::engineSoundVertexID}};
    for (const auto& [name, id] : ids)
      if (id == -1) ModLog::Red(std::string("Not found <") + name + ">");
    onMain([&] {
      if (!_camCar) return;
      const std::pair<const char*, eng::GameObject*> points[] = {{"camera_front_point", _camCar->CameraFrontTransform()},
                                                                 {"camera_back_point", _camCar->CameraBackTransform()},
                                                                 {"camera_cabin_point", _camCar->CameraCabinTransform()}};
      for (const auto& [name, point] : points)
        if (!point) ModLog::Log(std::string("Not found <") + name + ">", "orange");
    });
    if (gameObject()) {
      const SoftBodyWheelAssets assets = effects ? effects->wheelAssets() : SoftBodyWheelAssets{};
      AddSoftBodyWheels(gameObject(), loadedWheels, &assets, allLoadedObjects, runOnMain);
    }

    C* driver = nullptr;
    onMain([&] {
      driver = C::Instance;
      if (driver) driver->verticesGroupColliders = softBodyVerticesGroupColliders;
    });
    if (!driver) throw std::runtime_error("No soft-body driver in the scene");
    driver->Init(onMain);
    onMain([&] {
      if (effects && driver->pbd) InstallCrashSound(driver->pbd->solver, &effects->crashSound);
    });

    const size_t m = softBodyMeshes.size();
    for (size_t j = 0; j < m; ++j) {
      SoftBodyMesh* mesh = softBodyMeshes[j];
      stopIfCancelled();
      onMain([&] {
        showStep(Text(86) + " " + std::to_string(j + 1) + "/" + std::to_string(m) + ": " + mesh->name(),
                 0.65f + 0.3f * static_cast<float>(j) / static_cast<float>(m));
      });
      mesh->Init(onMain);
    }
    if (SoftBodyEngineComponent) SoftBodyEngineComponent->Init(onMain);
    onMain([&] {
      if (LightsComponent) LightsComponent->Init();
      if (_panelLights) _panelLights->Init();
    });
    DictionaryOfVertexForEveryObject.clear();
    softBodyMeshes.clear();
    loadMeshAndFrameStructs.clear();
  } catch (const LoadCancelled&) {
    throw;  // the load that replaces this one shows its own screen
  } catch (const std::exception& e) {
    failLoad(e.what());
  }
  // On the main thread, where Load marks a load superseded, so a superseded load never ends as loaded.
  onMain([&] {
    if (ticket.cancelled) return;
    eng::Log::Info("Car loaded in " +
                   std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()) +
                   " s");
    ticket.running.reset();  // the car runs from the next frame on; the thread only returns now
    IsLoaded = true;
    lastFolder = loadFolder_;
    if (SoftBodyEngineComponent)
      PlayEngineSound(*SoftBodyEngineComponent, engineSoundClip, effects ? effects->engineSound : nullptr);
    if (auto* screen = NewLoadingScreenController::Instance()) screen->Hide();
    RenderCubemapReflection::UpdateCubemapOnAllObjects();
    if (endFunction) endFunction();
  });
}

bool SoftBodyModelLoader::LoadParameters() {
  std::unique_ptr<eng::XDocument> doc;
  runOnMain([&] { doc = loadFolder_->LoadXDocument("parameters.xml"); });
  if (!doc) {
    ModLog::Red("File parameters.xml not loaded from " + loadFolder_->Info() + "!");
    return false;
  }
  try {
    const eng::XElement root = doc->Root();
    if (!root || root.LocalName() != "parameters") throw std::runtime_error("Not found <parameters>");
    SetEngine(root);
    SetTransmission(root);
    SetFuel(root);
    SetBrakes(root);
    SetSteering(root);
    SetLightsParameters(root);
    SetAerodynamics(root);
    SetBodyParts(root);
    SetEngineSound(root);
    engineSoundClip = nullptr;  // the last car's own sound is not this one's
    if (engineSettings.isCustomEngineSound) {
      const std::string file = engineSettings.engineSoundFile;
      runOnMain([&] { engineSoundClip = loadFolder_->LoadSound(file); });
      if (!engineSoundClip) ModLog::Log("File " + Quoted(file) + " not loaded from " + loadFolder_->Info() + "!", "red");
    }
  } catch (const LoadCancelled&) {
    throw;  // not a fault of the mod: the load is ending
  } catch (const std::exception& e) {
    ModLog::Red("Error in \"parameters.xml\" in" + loadFolder_->Info() + ": " + e.what());
    return false;
  }
  return true;
}

void SoftBodyModelLoader::SetBodyParts(const eng::XElement& xRoot) {
  const eng::XElement parts = eng::GetChildByName(xRoot, "body_parts");
  if (!parts) {
    ModLog::Red("Not found <body_parts> in parameters.xml");
    return;
  }
  for (const eng::XElement& x : eng::GetChildsByName(parts, "body_part")) {
    const char* values[3] = {nullptr, nullptr, nullptr};
    const char* names[3] = {"mesh_file", "frame_file", "name"};
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
      values[i] = carmods::ReadText(x, names[i]);
      if (!values[i]) {
        ModLog::Red(std::string("Not found or error in '") + names[i] +
                    "' in <body_part> in <body_parts> in parameters.xml");
        ok = false;
      }
    }
    if (!ok) continue;
    LoadMeshAndFrameStruct p{values[0], values[1], values[2]};
    bool meshExists = false, frameExists = false;
    runOnMain([&] {
      meshExists = loadFolder_->IsFileExists(p.MeshFileName);
      frameExists = loadFolder_->IsFileExists(p.FrameFileName);
    });
    if (!meshExists || !frameExists) {
      ModLog::Red("File " + Quoted(meshExists ? p.FrameFileName : p.MeshFileName) + " not exists in " + loadFolder_->Info());
      continue;
    }
    loadMeshAndFrameStructs.push_back(std::move(p));
  }
}

void SoftBodyModelLoader::LoadMeshAndFrame(const std::string& meshFileName, const std::string& frameFileName,
                                           const std::string& partName) {
  materials.clear();
  std::unique_ptr<eng::XDocument> doc;
  runOnMain([&] { doc = loadFolder_->LoadXDocument(frameFileName); });
  if (!doc) {
    ModLog::Red("File " + Quoted(frameFileName) + " not loaded from " + loadFolder_->Info() + "!");
    return;
  }
  const size_t wheelsBefore = loadedWheels.size();
  if (!LoadFrame(doc->Root(), partName, frameFileName)) return;
  for (size_t i = wheelsBefore; i < loadedWheels.size(); ++i) LoadWheelModel(loadedWheels[i], partName);

  try {
    FolderModelFolder modelFolder(*loadFolder_);
    std::vector<eng::MaterialPtr> mats;
    eng::GameObject* model = DaeLoader2::LoadFile(modelFolder, meshFileName, mats, false, queue_.get());
    if (model) {
      const auto partFrame = SoftBodyPartFrame::FromRecords(DictionaryOfVertexForEveryObject[partName], lastPartEdges);
      SoftBodyBodyPoints* bodyPoints = nullptr;
      runOnMain([&] {
        model->transform()->SetParent(gameObject() ? transform() : nullptr, false);
        model->transform()->SetLocalPosition(eng::Vec3(0));
        model->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
        model->transform()->Rotate(eng::Vec3(1, 0, 0), 90);
        model->transform()->SetLocalScale(eng::Vec3(1));
        allLoadedObjects.push_back(model);
        std::vector<eng::GameObject*> objects;
        CollectDepthFirst(model, objects);
        SwapAndCollectMaterials(objects, reservedMaterials, materials);
        SetLayerToObjectAndChilds(model, kCarLayer);
        // Unique names among the mesh objects, each compared with the names as changed so far.
        std::vector<eng::GameObject*> meshes;
        for (eng::GameObject* go : objects)
          if (go->GetComponent<eng::MeshRenderer>()) meshes.push_back(go);
        for (eng::GameObject* go : meshes) {
          auto taken = [&](const std::string& n) {
            for (eng::GameObject* o : meshes)
              if (o != go && o->name() == n) return true;
            return false;
          };
          if (!taken(go->name())) continue;
          const std::string base = go->name();
          int k = 2;
          while (taken(base + std::to_string(k))) ++k;
          go->SetName(base + std::to_string(k));
        }
        for (eng::GameObject* go : meshes) allLoadedObjects.push_back(go);
        // Every mesh is bound to the part's frame after the last part; the model root carries the
        // body points (objects that ride on the frame: lamps, mirrors, the steering wheel).
        for (eng::GameObject* go : meshes) {
          auto* m = go->AddComponent<SoftBodyMesh>();
          m->PartName = loadFolder_->Info() + " : " + partName;
          m->frame = partFrame;
          softBodyMeshes.push_back(m);
          go->AddComponent<RenderCubemapReflectionObject>()->Init();
        }
        bodyPoints = model->AddComponent<SoftBodyBodyPoints>();
        bodyPoints->frame = partFrame;
      });
      CarSectionContext ctx = SectionContext();
      SetBodySections(doc->Root(), partName, model, bodyPoints, lastPartEdges, frameFileName, meshFileName, ctx);
      bodyPoints->Init(runOnMain);
    }
  } catch (const LoadCancelled&) {
    throw;  // not a fault of the mod: the load is ending
  } catch (const std::exception& e) {
    ModLog::Red(std::string("Error in load mesh: ") + e.what() + " in " + Quoted(meshFileName));
  }
}

CarSectionContext SoftBodyModelLoader::SectionContext() {
  CarSectionContext ctx;
  ctx.runOnMain = runOnMain;
  ctx.materials = &materials;
  ctx.registerLoaded = [this](eng::GameObject* go) { allLoadedObjects.push_back(go); };
  ctx.softBodyMeshes = &softBodyMeshes;
  ctx.engine = SoftBodyEngineComponent;
  ctx.lightsComponent = LightsComponent;
  ctx.panelLights = _panelLights;
  ctx.camCar = _camCar;
  if (effects) {
    ctx.exhaustPrefab = effects->exhaust;
    ctx.lightPrefab = effects->lamp;
    ctx.BrokeGlassParticlesPrefab = effects->brokeGlassParticles;
    ctx.BrokeGlassSound = effects->brokeGlassSound;
  }
  ctx.mirrorCameraLPrefab = mirrorCameraLPrefab;
  ctx.mirrorCameraRPrefab = mirrorCameraRPrefab;
  ctx.createdCameraMirrorLeftObject = &_createdCameraMirrorLeftObject;
  ctx.createdCameraMirrorRightObject = &_createdCameraMirrorRightObject;
  ctx.loadCarTexture = [this](const std::string& fileName, bool& fromCache) {
    return loadFolder_->LoadTexture(fileName, "Car", fromCache);
  };
  ctx.folderInfo = loadFolder_->Info();
  return ctx;
}

void SoftBodyModelLoader::LoadWheelModel(const SoftBodyLoadedWheel& wheel, const std::string& partName) {
  try {
    FolderModelFolder modelFolder(*loadFolder_);
    std::vector<eng::MaterialPtr> mats;
    eng::GameObject* model = DaeLoader2::LoadFile(modelFolder, wheel.meshFile, mats, false, queue_.get());
    if (!model) return;
    const auto wheelFrame = SoftBodyPartFrame::FromRecords(DictionaryOfVertexForEveryObject[partName], wheel.springs);
    runOnMain([&] {
      std::vector<eng::GameObject*> objects;
      CollectDepthFirst(model, objects);
      SwapAndCollectMaterials(objects, reservedMaterials, materials);
      eng::Transform* t = model->transform();
      t->SetParent(gameObject() ? transform() : nullptr, false);
      const eng::Vec3 a = wheel.def->Point1->Position, b = wheel.def->Point2->Position;
      t->SetPosition((a + b) * 0.5f);
      t->LookAt(b, eng::kUp);
      t->Rotate(eng::kUp, -90);  // local X along the axle, from Point1 towards Point2
      t->SetLocalScale(eng::Vec3(OutwardMirror(a, b), 1, 1));
      SetLayerToObjectAndChilds(model, kCarLayer);
      allLoadedObjects.push_back(model);
      for (eng::GameObject* go : objects) {
        if (!go->GetComponent<eng::MeshRenderer>()) continue;
        if (go != model) allLoadedObjects.push_back(go);
        // The model rides on the tyre: each mesh is bound to the wheel's springs like a body part's mesh
        // to its frame, so it turns, steers and flexes with the ring. No part name: every wheel of a car
        // shares its mesh names, so wheel bindings are never cached.
        auto* m = go->AddComponent<SoftBodyMesh>();
        m->frame = wheelFrame;
        softBodyMeshes.push_back(m);
        go->AddComponent<RenderCubemapReflectionObject>()->Init();
      }
    });
  } catch (const LoadCancelled&) {
    throw;  // not a fault of the mod: the load is ending
  } catch (const std::exception& e) {
    ModLog::Red(std::string("Error in load mesh: ") + e.what() + " in " + Quoted(wheel.meshFile));
  }
}
