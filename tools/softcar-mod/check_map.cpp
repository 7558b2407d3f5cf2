/*
 * Loads one map through the game's MapModLoader in a temporary world, counts what stands under the
 * model's root and then runs the extra checks while that world still exists. The loader finds its
 * map through static state, a catalogue and a current id, so both are swapped for a one-entry list
 * and id 0 and put back afterwards. The checks return nothing: their findings go to the mod log.
 */
#include "tools/softcar-mod/check_map.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mapmods/level_content.h"
#include "mapmods/level_time_of_day.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_mesh_collider.h"

namespace {

// The level content ("level.xml"): what its reader refuses, then what the graph check finds.
void CheckLevelContent(FolderPath& folder, eng::GameObject*) {
  // The findings of the graph check are logged even when no level content is present; the
  // time-of-day section is read only when it is.
  const mapmods::LevelContent content = mapmods::LoadLevelContent(folder);
  for (const mapmods::LevelFinding& f : mapmods::ValidateLevelContent(content))
    ModLog::Log(f.message, f.error ? "red" : "orange");
  // The time-of-day section, read as the map level reads it.
  if (!content.present) return;
  // The document is loaded a second time because the time-of-day reader works on the XML itself,
  // not on the parsed content.
  if (const std::unique_ptr<eng::XmlDocument> doc = folder.LoadXmlDocument(mapmods::kLevelContentFile)) {
    std::vector<std::string> warnings;
    ReadLevelTimeOfDay(doc->DocumentElement(), warnings);
    for (const std::string& m : warnings) ModLog::Red(m);
  }
}

}  // namespace

std::vector<MapCheck>& MapChecks() {
  // A function-local static is built on first use, so code that adds a check during static
  // initialisation finds the list ready, with the level content check already first.
  static std::vector<MapCheck> checks = {CheckLevelContent};
  return checks;
}

namespace {

// Walks every object of the world but counts only those under the model's root. That keeps out the
// SpawnPoint that LoadMapLikeTheLevel creates itself, so spawnPoint tells whether the map brought
// its own.
void Count(eng::World& world, eng::GameObject* root, MapLoadSummary& s) {
  s.model = true;
  for (eng::GameObject* go : world.AllObjects()) {
    if (go->destroyed() || !go->transform()->IsChildOf(root->transform())) continue;
    s.spawnPoint |= go->name() == "SpawnPoint";
    s.water |= go->name() == "Water";
    if (auto* mf = go->GetComponent<eng::MeshFilter>(); mf && mf->sharedMesh) {
      ++s.meshes;
      // Each submesh holds a flat index list, three indices to a triangle: 36 indices add 12.
      for (int i = 0; i < mf->sharedMesh->subMeshCount(); ++i)
        s.triangles += static_cast<long>(mf->sharedMesh->GetTriangles(i).size() / 3);
    }
    if (auto* r = go->GetComponent<eng::MeshRenderer>(); r && !r->enabled()) ++s.hiddenRenderers;
    for (SoftBodyMeshCollider* c : go->GetComponents<SoftBodyMeshCollider>()) {
      ++s.softBodyColliders;
      // A surface type outside 0 to 3 is counted in slot 3, so the index stays inside the array
      // and the four slots add up to softBodyColliders.
      ++s.bySurface[c->SurfaceType >= 0 && c->SurfaceType <= 3 ? c->SurfaceType : 3];
      // Init comes before the triangle list is read, as the collider fills it there.
      c->Init();
      s.colliderTriangles += static_cast<long>(c->Triangles.size());
    }
    s.physicsColliders += static_cast<int>(go->GetComponents<eng::Collider>().size());
  }
}

}  // namespace

MapLoadSummary LoadMapLikeTheLevel(const std::shared_ptr<FolderPath>& folder) {
  MapLoadSummary s;
  eng::World* previous = eng::World::Current();
  // The shared pointer keeps the earlier catalogue alive while the static points at the one-entry
  // list.
  const auto catalogue = FileLoader::mapModeDirectoryList;
  const int mapID = MapModLoader::currentMapID;
  {
    eng::World world;
    eng::World::SetCurrent(&world);
    FileLoader::mapModeDirectoryList = std::make_shared<FolderList>(FolderList{folder});
    MapModLoader::currentMapID = 0;
    auto* loader = world.CreateObject("MapModLoader")->AddComponent<MapModLoader>();
    // The level's spawn point and sun, which the map's markers move.
    loader->SpawnPoint = world.CreateObject("SpawnPoint");
    loader->Sun = world.CreateObject("Sun");
    loader->Init();
    loader->LoadMapModNow();
    world.EndOfFrame();
    eng::GameObject* root = loader->mapRoot.get();
    // Without a root the counts keep their zeros and model stays false, but the checks below still
    // run and get null.
    if (root) Count(world, root, s);
    for (const MapCheck& check : MapChecks()) check(*folder, root);
    // The loader dies with this world, so the static must not go on pointing at it.
    if (MapModLoader::Instance == loader) MapModLoader::Instance = nullptr;
    world.Clear();
    eng::World::SetCurrent(previous);
  }
  // The images are released only after the world that used them is gone.
  DaeLoader2::DestroyLoadedMapImages();
  FileLoader::mapModeDirectoryList = catalogue;
  MapModLoader::currentMapID = mapID;
  return s;
}
