/*
 * Loads a map mod, its map.dae model and its parameters.xml, into the running level. LoadMapMod
 * does this on a worker task and posts the scene steps to the main thread; LoadMapModNow runs the
 * same LoadMapModFunction in place. That function picks the folder from the catalogue, builds the
 * model and then calls ApplyParameters, which adds colliders, swaps objects and sets sky, light,
 * fog, materials and water. An exception ends the load as a red log line, and the loaded flag is
 * set even then.
 */
#include "mapmods/map_mod_loader.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "environment/planar_water.h"
#include "import/dae_loader2.h"
#include "import/model_folder.h"
#include "mapmods/map_parameters.h"
#include "mods/file_loader.h"
#include "mods/folder_path.h"
#include "mods/main_thread_action_controller.h"
#include "mods/mod_log.h"
#include "mods/new_loading_screen_controller.h"
#include "softbody/soft_body_mesh_collider.h"
#include "ui/menuoptions.h"
#include "ui/texts/ui_strings.h"

using namespace mapmods;

namespace {

std::string Text(int row) {
  const auto& t = UIStrings::textstr();
  return row >= 0 && row < static_cast<int>(t.size()) ? t[row] : std::string();
}

// Lists a parent before its children, depth first; FirstNamed depends on this order when several
// objects share a name.
void CollectTransforms(eng::Transform* t, std::vector<eng::Transform*>& out) {
  out.push_back(t);
  for (eng::Transform* c : t->children()) CollectTransforms(c, out);
}

// Whether `t` or one of its ancestors up to the scene root carries a name of `names`.
bool SelfOrAncestorNamed(eng::Transform* t, const std::vector<std::string>& names) {
  if (names.empty()) return false;
  for (; t; t = t->parent())
    if (std::find(names.begin(), names.end(), t->gameObject()->name()) != names.end()) return true;
  return false;
}

eng::Transform* FirstNamed(const std::vector<eng::Transform*>& all, const std::string& name) {
  for (eng::Transform* t : all)
    if (t->gameObject()->name() == name) return t;
  return nullptr;
}

bool HasMesh(eng::GameObject* go) {
  auto* mf = go->GetComponent<eng::MeshFilter>();
  return mf && mf->sharedMesh;
}

// Removes the soft-body and the engine colliders at once, so none is left when ApplyParameters
// puts a copy in the same place.
void DestroyCollidersNow(eng::GameObject* go) {
  eng::World* w = go->world();
  for (auto* c : go->GetComponents<SoftBodyMeshCollider>()) w->DestroyImmediate(c);
  for (auto* c : go->GetComponents<eng::Collider>()) w->DestroyImmediate(c);
}

// A replaced object takes its children with it, so their colliders must go too.
void DestroyCollidersInTreeNow(eng::GameObject* go) {
  DestroyCollidersNow(go);
  for (eng::Transform* c : go->transform()->children()) DestroyCollidersInTreeNow(c->gameObject());
}

// Mean colour of the sky, from a sparse grid of every face: the ambient light a sky of that colour
// gives. Null faces are left out; no face at all keeps the current ambient colour.
void AmbientFromSky(const MapModLoader::SkyFaces& faces) {
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (const auto& f : faces) {
    if (!f || f->width() <= 0 || f->height() <= 0) continue;
    // Takes about 32 steps along the longer side: a 1024 by 1024 face gives step 32 and 1024
    // samples. A 20 by 20 face gives 20 / 32 = 0, raised to 1 because a zero step would loop
    // forever.
    const int step = std::max(1, std::max(f->width(), f->height()) / 32);
    for (int y = 0; y < f->height(); y += step)
      for (int x = 0; x < f->width(); x += step) {
        const eng::Color c = f->GetPixel(x, y);
        sum[0] += c.r;
        sum[1] += c.g;
        sum[2] += c.b;
        ++n;
      }
  }
  if (n == 0) return;
  eng::RenderSettings::ambientLight = eng::Color(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1);
}

}  // namespace

void MapModLoader::Log(const std::string& s, const std::string& color) { ModLog::Log(s, color); }
void MapModLoader::Log(const std::string& s) { ModLog::Log(s); }

// Keeps a single loader: a later one destroys its own game object and leaves Instance alone. The
// live one remembers the sun's flare, so ApplyEnvironment can restore it after a map without a
// flare.
void MapModLoader::Init() {
  if (Instance && Instance != this) {
    if (auto* w = gameObject() ? gameObject()->world() : nullptr) w->Destroy(gameObject());
    return;
  }
  Instance = this;
  if (auto* sun = _sunLight.get()) _defaultSunLightFlare = sun->flare;
}

void MapModLoader::OnDestroy() {
  // A second loader that destroyed itself leaves the live one's textures alone.
  if (Instance != this) return;
  Instance = nullptr;
  DaeLoader2::DestroyLoadedMapImages();
}

// ---- load ----

void MapModLoader::LoadMapMod(std::function<void()> endFunction) {
  // Cleared before the task starts, so a caller who polls right after this call does not see the
  // flag of the previous load.
  state_->isLoaded = false;
  if (auto* screen = NewLoadingScreenController::Instance()) {
    screen->Show();
    screen->SetTitleText(Text(89));
    screen->SetInfoText("");
  }
  std::shared_ptr<eng::MainThreadQueue> queue = mainThreadQueue;
  if (!queue) {
    auto* own = gameObject()->GetComponent<MainThreadActionController>();
    if (!own) own = gameObject()->AddComponent<MainThreadActionController>();
    queue = own->queue();
  }
  // The task may outlive this loader, so it gets a handle that can turn empty, the shared state
  // and a copy of the default id, and does not capture this.
  eng::Handle<MapModLoader> self(this);
  std::shared_ptr<SharedState> state = state_;
  const int defaultMapID = _defaultMapID;
  eng::Tasks::Run("map load", [self, state, queue, defaultMapID, end = std::move(endFunction)] {
    const RunOnMain onMain = [queue](const std::function<void()>& f) {
      return queue->Post(f) != eng::PostResult::Cancelled;
    };
    try {
      LoadMapModFunction(self, defaultMapID, onMain, queue.get());
    } catch (const std::exception& e) {
      ModLog::Red(std::string("Error: ") + e.what());
    }
    // Set after success and failure alike, or whoever waits for the flag would wait forever after
    // a failed load.
    state->isLoaded = true;
    // The handle is tested when the callback runs on the main thread: endFunction is dropped if
    // the loader has gone by then.
    if (end) onMain([self, end] {
        if (self) end();
      });
  });
}

// The same load on the calling thread, which must be the main thread because the scene steps run
// in place. endFunction has run when this returns.
void MapModLoader::LoadMapModNow(std::function<void()> endFunction) {
  state_->isLoaded = false;
  const RunOnMain inPlace = [](const std::function<void()>& f) {
    f();
    return true;
  };
  try {
    LoadMapModFunction(eng::Handle<MapModLoader>(this), _defaultMapID, inPlace, nullptr);
  } catch (const std::exception& e) {
    ModLog::Red(std::string("Error: ") + e.what());
  }
  state_->isLoaded = true;
  if (endFunction) endFunction();
}

// Holds the load itself for both entry points. It reaches the loader only through self, so the
// blocks that need it ask again whether it still exists.
void MapModLoader::LoadMapModFunction(eng::Handle<MapModLoader> self, int defaultMapID, const RunOnMain& onMain,
                                      eng::MainThreadQueue* daeQueue) {
  // Blocks passed here capture locals by reference and the code below reads folder straight
  // afterwards, so onMain has to return only when the block has run.
  auto main = [&](const std::function<void()>& f) {
    if (!onMain(f)) throw std::runtime_error("Map load cancelled: the level was closed");
  };
  int expected = -1;
  // Takes the default id only while no map is chosen, marked by -1; an id already chosen stays.
  currentMapID.compare_exchange_strong(expected, defaultMapID);
  const int mapID = currentMapID;
  // Catalogue maps are numbered from KolvoMap up: if it were 10, id 12 would be entry 2. Smaller
  // ids belong to no catalogue entry and end the load here without an error.
  const int index = mapID - KolvoMap;
  if (index < 0) return;

  std::shared_ptr<FolderPath> folder;
  int catalogueSize = 0;
  main([&] {
    if (MapModLoader* loader = self.get()) {
      for (auto& h : loader->disableObjects)
        if (eng::GameObject* go = h.get()) go->world()->Destroy(go);
      loader->disableObjects.clear();
    }
    DaeLoader2::DestroyLoadedMapImages();
    // The published catalogue is written on the main thread only: read it there.
    auto list = FileLoader::mapModeDirectoryList;
    const int count = list ? static_cast<int>(list->size()) : 0;
    catalogueSize = count;
    // The copied shared pointer keeps the folder alive for the rest of the load. An index past the
    // end leaves it null, which is thrown as an error below.
    if (index < count) folder = (*list)[index];
  });
  if (!folder)
    throw std::runtime_error("Map id " + std::to_string(mapID) + " is not in the map catalogue (" +
                             std::to_string(catalogueSize) + " maps)");

  const auto started = std::chrono::steady_clock::now();
  auto progress = [&](float share) {
    main([&] {
      if (auto* screen = NewLoadingScreenController::Instance()) {
        screen->SetPreview(folder->Preview);
        screen->SetProgress(share);
      }
    });
  };
  progress(0);
  ModLog::Log("Load map mod from " + folder->Info(), "yellow");
  FolderPathModelFolder modelFolder(*folder);
  std::vector<eng::MaterialPtr> mats;
  // Called outside main: the model loader gets the queue to reach the main thread itself, or null
  // from LoadMapModNow.
  eng::GameObject* root = DaeLoader2::LoadFile(modelFolder, "map.dae", mats, true, daeQueue);
  progress(0.8f);
  main([&] {
    // The model was built in this level; with the loader gone the level (and the model) is gone too.
    MapModLoader* loader = self.get();
    if (!loader) return;
    // ApplyMaterialSettings looks materials up in this member, so it must be filled before
    // ApplyParameters runs.
    loader->materials = mats;
    loader->mapRoot = root;
    loader->ApplyParameters(*folder, root);
    if (auto* screen = NewLoadingScreenController::Instance()) screen->SetProgress(1);
  });
  eng::Log::Info("Map loaded in " +
                 std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()) + " s");
}

// ---- parameters ----

void MapModLoader::ApplyParameters(FolderPath& folder, eng::GameObject* root) {
  std::unique_ptr<eng::XmlDocument> doc = folder.LoadXmlDocument("parameters.xml");
  if (!doc) ModLog::Red("File parameters.xml not loaded from " + folder.Info() + "!");
  // Without parameters.xml or without a model nothing below runs, so the map gets no colliders and
  // the level keeps its sky and light.
  if (!root || !doc) return;
  const eng::XmlNode xml = doc->DocumentElement();
  try {
    // Gathered once, before objects are replaced, so the steps below walk the model's own objects
    // and not the copies.
    std::vector<eng::Transform*> all;
    CollectTransforms(root->transform(), all);
    // Goes first because later steps take colliders away again: object replacement and ApplyWater
    // remove those made here.
    ApplyColliders(all, folder, xml);

    eng::Transform* spawnMarker = FirstNamed(all, "SpawnPoint");
    if (!spawnMarker) ModLog::Log("Not found object \"SpawnPoint\" in map.dae: the car starts at the origin", "orange");
    if (eng::Transform* marker = spawnMarker)
      if (eng::GameObject* spawn = SpawnPoint.get()) {
        spawn->transform()->SetPositionAndRotation(marker->position(), marker->rotation());
        // The marker's rotation is followed by a quarter turn about X, -90 degrees here and +90
        // for the sun.
        spawn->transform()->Rotate(eng::Vec3(1, 0, 0), -90.0f);
      }

    for (eng::Transform* t : all) {
      for (const ReplaceObject& r : replaceObjects) {
        const eng::GameObject* original = r.gameObject.get();
        // An entry without a name would replace every object of the map.
        if (!original || r.name.empty() || !IsNameStartedWithPrefix(t->gameObject()->name(), r.name)) continue;
        eng::World* w = t->gameObject()->world();
        DestroyCollidersInTreeNow(t->gameObject());
        // The copy takes the place, parent, scale and name of the model's object; since an entry
        // matches by prefix, it can serve a whole row of numbered objects.
        eng::GameObject* copy = w->Instantiate(original, t->position(), t->rotation(), t->parent());
        copy->SetName(t->gameObject()->name());
        copy->transform()->SetLocalScale(t->localScale());
        w->Destroy(t->gameObject());
      }
    }

    ApplySky(folder, xml);
    ApplyEnvironment(xml);

    eng::Transform* sunMarker = FirstNamed(all, "Sun");
    if (!sunMarker) ModLog::Log("Not found object \"Sun\" in map.dae: the sun keeps its default direction", "orange");
    if (eng::Transform* marker = sunMarker) {
      if (eng::GameObject* sun = Sun.get()) {
        sun->transform()->SetRotation(marker->rotation());
        sun->transform()->Rotate(eng::Vec3(1, 0, 0), 90.0f);
      }
      marker->gameObject()->world()->Destroy(marker->gameObject());
    }

    // Only the renderer is switched off. The collider from ApplyColliders stays, so a Barrier_
    // mesh is an unseen wall unless object_without_collision names it.
    for (eng::Transform* t : all)
      if (IsNameStartedWithPrefix(t->gameObject()->name(), "Barrier_"))
        if (auto* r = t->gameObject()->GetComponent<eng::MeshRenderer>()) r->SetEnabled(false);

    ApplyMaterialSettings(folder, xml);
    ApplyWater(all);
  } catch (const std::exception& e) {
    // A throw in one step skips the steps after it, while what was already applied stays; a map
    // can then have its colliders but the old sky.
    ModLog::Red("Error in parameters.xml in " + folder.Info() + ": " + e.what());
  }
}

namespace {

// Names in parameters.xml that match nothing in the model: the author's intent silently fails.
void ReportUnknownNames(const std::vector<eng::Transform*>& all, const std::map<std::string, int>& surfaces,
                        const std::vector<std::string>& noCollision, const std::vector<std::string>& invisible) {
  // Material names are taken from the mesh renderers in the scene, so a material that the file
  // defines but no object uses is reported as not found.
  std::set<std::string> objects, materialNames;
  for (eng::Transform* t : all) {
    objects.insert(t->gameObject()->name());
    if (auto* r = t->gameObject()->GetComponent<eng::MeshRenderer>())
      for (const eng::MaterialPtr& m : r->sharedMaterials)
        if (m) materialNames.insert(m->name);
  }
  for (const auto& [name, type] : surfaces)
    if (!materialNames.count(name))
      ModLog::Red("<material_surface_type> in parameters.xml - Not found material with name '" + name + "' in map.dae");
  const std::pair<const std::vector<std::string>*, const char*> lists[] = {{&noCollision, "object_without_collision"},
                                                                          {&invisible, "invisible_object"}};
  for (const auto& [names, entry] : lists)
    for (const std::string& name : *names)
      if (!objects.count(name))
        ModLog::Red(std::string("<") + entry + "> in parameters.xml - Not found object with name '" + name + "' in map.dae");
}

}  // namespace

void MapModLoader::ApplyColliders(const std::vector<eng::Transform*>& all, FolderPath&, eng::XmlNode xml) {
  const std::map<std::string, int> surfaces = ReadSurfaceTypes(xml);
  const std::vector<std::string> noCollision = ReadObjectsWithoutCollision(xml);
  const std::vector<std::string> invisible = ReadInvisibleObjects(xml);
  ReportUnknownNames(all, surfaces, noCollision, invisible);
  int colliders = 0;
  for (eng::Transform* t : all) {
    eng::GameObject* go = t->gameObject();
    auto* renderer = go->GetComponent<eng::MeshRenderer>();
    // Naming a parent in either list covers its whole subtree, because the ancestors are searched
    // too.
    if (HasMesh(go) && !SelfOrAncestorNamed(t, noCollision)) {
      auto* collider = go->AddComponent<SoftBodyMeshCollider>();
      ++colliders;
      if (renderer) {
        const eng::MaterialPtr m = renderer->sharedMaterial();
        auto it = surfaces.find(m ? m->name : std::string());
        if (it != surfaces.end()) collider->SurfaceType = it->second;
      }
      // The same mesh for the rigid bodies: traffic cars, triggers and ray casts meet the map too.
      go->AddComponent<eng::MeshCollider>();
    }
    if (renderer) {
      if (SelfOrAncestorNamed(t, invisible))
        renderer->SetEnabled(false);
      else
        renderer->receiveShadows = true;
    }
  }
  if (colliders == 0) ModLog::Red("No mesh of map.dae has a collider: the car falls through the map");
}

void MapModLoader::ApplySky(FolderPath& folder, eng::XmlNode xml) {
  auto sky = std::make_shared<eng::Material>("Mobile/Skybox");
  sky->name = "MapSkybox";
  // The order front, back, left, right, up, down has to match kSkyboxFaceAttributes and
  // kSkyboxFaceProperties, which are indexed with the same i.
  SkyFaces faces = {_skyboxDefaultFrontTexture, _skyboxDefaultBackTexture, _skyboxDefaultLeftTexture,
                    _skyboxDefaultRightTexture, _skyboxDefaultUpTexture,   _skyboxDefaultDownTexture};
  if (eng::XmlNode settings = eng::GetChildByName(xml, "skybox_settings")) {
    for (int i = 0; i < 6; ++i) {
      const char* file = AttributeText(settings, kSkyboxFaceAttributes[i]);
      eng::Texture2DPtr tex = file ? folder.LoadTexture(file, "Map") : nullptr;
      // A bad face is reported and keeps its default texture. With no skybox_settings at all, the
      // six defaults are used without a message.
      if (!tex) {
        ModLog::Red(std::string("Not found or error in '") + kSkyboxFaceAttributes[i] +
                    "' in <skybox_settings> in parameters.xml");
        continue;
      }
      tex->SetWrapMode(eng::TextureWrapMode::Clamp);
      faces[i] = tex;
    }
  }
  for (int i = 0; i < 6; ++i)
    if (faces[i]) sky->SetTexture(kSkyboxFaceProperties[i], faces[i]);
  eng::RenderSettings::skybox = sky;
  // Needs the final faces, after the mod's textures have replaced the defaults, so that ambient
  // light and reflections match the visible sky.
  AmbientFromSky(faces);
  if (GlobalReflectionCubemapController) GlobalReflectionCubemapController(faces);
}

void MapModLoader::ApplyEnvironment(eng::XmlNode xml) {
  const MapEnvironment env = ReadEnvironment(xml);
  if (eng::Light* sun = _sunLight.get()) {
    sun->SetEnabled(env.sunActive);
    // Colour, intensity and flare are written only for an active sun, and the fog values below
    // only for active fog; otherwise the previous values remain in place.
    if (env.sunActive) {
      sun->color = eng::Color(env.sunColor.r, env.sunColor.g, env.sunColor.b, 1);
      sun->intensity = env.sunIntensity;
      sun->flare = env.sunFlare ? _defaultSunLightFlare : nullptr;
    }
  }
  eng::RenderSettings::ambientIntensity = env.ambientIntensity;
  eng::RenderSettings::fog = env.fogActive;
  if (env.fogActive) {
    eng::RenderSettings::fogColor = eng::Color(env.fogColor.r, env.fogColor.g, env.fogColor.b, 1);
    eng::RenderSettings::fogStartDistance = env.fogStart;
    eng::RenderSettings::fogEndDistance = env.fogEnd;
  }
}

void MapModLoader::ApplyMaterialSettings(FolderPath& folder, eng::XmlNode xml) {
  eng::XmlNode list = eng::GetChildByName(xml, "material_settings");
  if (!list) {
    ModLog::Red("Not found <material_settings> in parameters.xml");
    return;
  }
  // Entries are applied in file order. One with an unknown material or a missing type is reported
  // and skipped, and the next is still read.
  for (eng::XmlNode e : eng::GetChildsByName(list, "material_setting")) {
    const char* nameText = AttributeText(e, "material");
    if (!nameText) {
      ModLog::Red("Not found or error in 'material' in <material_setting> in parameters.xml");
      continue;
    }
    const std::string name = nameText;
    eng::MaterialPtr mat;
    for (const eng::MaterialPtr& m : materials)
      if (m && m->name == name) {
        mat = m;
        break;
      }
    if (!mat) {
      ModLog::Red("<material_setting> - Not found material with name '" + name + "' in 3D model");
      continue;
    }
    const char* typeText = AttributeText(e, "type");
    if (!typeText) {
      ModLog::Red("Not found or error in 'type' in <material_setting> with name='" + name +
                  "' in <material_settings> in parameters.xml");
      continue;
    }
    const std::string type = typeText;
    if (type == "WithAlpha") {
      mat->SetShader(eng::Shader::Find("Legacy Shaders/Transparent/Diffuse"));
    } else if (type == "AlphaSelfIllumination") {
      mat->SetShader(eng::Shader::Find("Custom/selfillum+alpha"));
    } else if (type == "Diffuse") {
      mat->SetShader(eng::Shader::Find("Legacy Shaders/Diffuse"));
    } else if (type == "Specular") {
      float rgb[3] = {0.5f, 0.5f, 0.5f}, shininess = 0.3f;
      const char* attrs[3] = {"specular_color_r", "specular_color_g", "specular_color_b"};
      for (int i = 0; i < 3; ++i)
        if (!ReadFloatAttribute(e, attrs[i], rgb[i]))
          ModLog::Red(std::string("Not found or error in '") + attrs[i] + "' in <material_setting> with material='" +
                      name + "' in <material_settings> in parameters.xml");
      if (!ReadFloatAttribute(e, "shininess", shininess))
        ModLog::Red("Not found or error in 'shininess' in <material_setting> with material='" + name +
                    "' in <material_settings> in parameters.xml");
      mat->SetColor("_SpecColor", eng::Color(rgb[0], rgb[1], rgb[2], 1));
      mat->SetFloat("_Shininess", shininess);
    } else if (type == "WithNormalMap") {
      auto attrError = [&](const char* attr) {
        return std::string("Not found or error in '") + attr + "' in <material_setting> with name='" + name +
               "' in <material_settings> in parameters.xml";
      };
      const char* file = AttributeText(e, "normalmap_texture");
      if (!file) {
        ModLog::Red(attrError("normalmap_texture"));
        continue;
      }
      bool flags[2] = {false, false};
      const char* flagAttrs[2] = {"is_normalmap_revert_r", "is_normalmap_revert_g"};
      for (int i = 0; i < 2; ++i) {
        const char* t = AttributeText(e, flagAttrs[i]);
        if (!t)
          ModLog::Red(attrError(flagAttrs[i]));
        else
          flags[i] = eng::ParseFlagExactTrue(t);
      }
      bool fromCache = false;
      eng::Texture2DPtr tex = folder.LoadTexture(file, "Map", fromCache);
      if (!tex) {
        ModLog::Red("<material_setting> with name '" + name + "' - Texture not found: " + file + " in " +
                    folder.Info());
        continue;
      }
      // The conversion works on the texture itself, so one that comes from the cache must not go
      // through it a second time.
      if (!fromCache) ConvertNormalMap(*tex, flags[0], flags[1]);
      // Only a material whose shader is currently named Specular takes the normal map; with
      // another shader it stays as it was.
      if (mat->shader()->name() == "Specular") {
        mat->SetShader(eng::Shader::Find("Bumped Specular"));
        mat->SetTexture("_BumpMap", tex);
      }
    } else {
      ModLog::Red("Wrong type '" + type + "' in <material_setting> with name '" + name +
                  "' in <material_settings> in parameters.xml");
    }
  }
}

void MapModLoader::ApplyWater(const std::vector<eng::Transform*>& all) {
  eng::Transform* t = FirstNamed(all, "Water");
  if (!t) return;
  eng::GameObject* go = t->gameObject();
  // Has to follow ApplyColliders, which gives the water mesh colliders like any other. They go
  // before the setting is read, so this holds for each water quality.
  DestroyCollidersNow(go);
  auto* renderer = go->GetComponent<eng::MeshRenderer>();
  const int setting = menuoptions::water;
  // Outside 0 to 2 the model's own look stays. 0 puts on the low material and stops below, 1 adds
  // PlanarWater in Simple mode, 2 in Refractive mode.
  if (setting < 0 || setting > 2) return;
  // A scene without the material keeps the model's own rather than drawing nothing.
  const eng::MaterialPtr& material = setting == 0 ? WaterMaterialLow : WaterMaterialHight;
  if (renderer && material) renderer->SetSharedMaterial(material);
  if (setting == 0) return;
  auto* water = go->GetComponent<PlanarWater>();
  if (!water) water = go->AddComponent<PlanarWater>();
  water->waterMode = setting == 1 ? PlanarWater::WaterMode::Simple : PlanarWater::WaterMode::Refractive;
  water->textureSize = 512;
  water->clipPlaneOffset = 0.07f;
  water->reflectLayers = 0;
  water->refractLayers = 0;
}
