#include "tools/softcar-mod/check_command.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/platform/paths.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_mesh_collider.h"

namespace fs = std::filesystem;

namespace {

void Usage() { std::fprintf(stderr, "usage: softcar-mod check DIR [--car|--map] [--plain]\n"); }

std::string Rgb(const eng::Color& c) {
  return eng::FormatFloat(c.r) + " " + eng::FormatFloat(c.g) + " " + eng::FormatFloat(c.b);
}

bool IEquals(const std::string& a, const char* b) {
  const std::string s(b);
  if (a.size() != s.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// What the map level would make of a map: the model loaded and the parameters applied exactly as the
// game does, in a world of its own, then counted.
struct MapSummary {
  int meshes = 0;
  long triangles = 0;
  int softBodyColliders = 0;
  int bySurface[4] = {0, 0, 0, 0};
  long colliderTriangles = 0;
  int physicsColliders = 0;
  int hiddenRenderers = 0;
  bool model = false, spawnPoint = false, water = false;
};

MapSummary LoadMapLikeTheLevel(const std::shared_ptr<FolderPath>& folder) {
  MapSummary s;
  eng::World* previous = eng::World::Current();
  const auto catalogue = FileLoader::mapModeDirectoryList;
  const int mapID = MapModLoader::currentMapID;
  {
    eng::World world;
    eng::World::SetCurrent(&world);
    FileLoader::mapModeDirectoryList = std::make_shared<FolderList>(FolderList{folder});
    MapModLoader::currentMapID = 0;
    auto* loader = world.CreateObject("MapModLoader")->AddComponent<MapModLoader>();
    loader->Init();
    loader->LoadMapModNow();
    world.EndOfFrame();
    if (eng::GameObject* root = loader->mapRoot.get()) {
      s.model = true;
      for (eng::GameObject* go : world.AllObjects()) {
        if (go->destroyed() || !go->transform()->IsChildOf(root->transform())) continue;
        s.spawnPoint |= go->name() == "SpawnPoint";
        s.water |= go->name() == "Water";
        if (auto* mf = go->GetComponent<eng::MeshFilter>(); mf && mf->sharedMesh) {
          ++s.meshes;
          for (int i = 0; i < mf->sharedMesh->subMeshCount(); ++i)
            s.triangles += static_cast<long>(mf->sharedMesh->GetTriangles(i).size() / 3);
        }
        if (auto* r = go->GetComponent<eng::MeshRenderer>(); r && !r->enabled()) ++s.hiddenRenderers;
        for (SoftBodyMeshCollider* c : go->GetComponents<SoftBodyMeshCollider>()) {
          ++s.softBodyColliders;
          ++s.bySurface[c->SurfaceType >= 0 && c->SurfaceType <= 3 ? c->SurfaceType : 3];
          c->Init();
          s.colliderTriangles += static_cast<long>(c->Triangles.size());
        }
        s.physicsColliders += static_cast<int>(go->GetComponents<eng::Collider>().size());
      }
    }
    if (MapModLoader::Instance == loader) MapModLoader::Instance = nullptr;
    world.Clear();
    eng::World::SetCurrent(previous);
  }
  DaeLoader2::DestroyLoadedMapImages();
  FileLoader::mapModeDirectoryList = catalogue;
  MapModLoader::currentMapID = mapID;
  return s;
}

}  // namespace

std::string StripColorTags(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 7, "<color=") == 0) {
      const size_t end = text.find('>', i);
      if (end != std::string::npos) {
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

int RunCheckCommand(int argc, char** argv) {
  std::string dir;
  bool plain = false;
  int kind = -1;  // -1 from the folder, 0 car, 1 map
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--plain") plain = true;
    else if (a == "--car") kind = 0;
    else if (a == "--map") kind = 1;
    else if (a.rfind("--", 0) == 0 || !dir.empty()) {
      Usage();
      return 2;
    } else {
      dir = a;
    }
  }
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    if (!dir.empty()) std::fprintf(stderr, "softcar-mod: %s is not a folder\n", dir.c_str());
    Usage();
    return 2;
  }
  const fs::path abs = fs::absolute(dir, ec).lexically_normal();
  fs::path folder = abs;
  if (folder.filename().empty()) folder = folder.parent_path();
  if (kind < 0) {
    const std::string parent = folder.parent_path().filename().string();
    kind = IEquals(parent, "Maps") ? 1 : IEquals(parent, "Cars") ? 0 : fs::exists(folder / "map.dae", ec) ? 1 : 0;
  }

  eng::Log::SetStderr(false);
  const fs::path cache = fs::temp_directory_path(ec) / ("softcar-mod-" + std::to_string(::getpid()));
  fs::create_directories(cache, ec);
  eng::Paths::SetCacheDir(cache.string());
  ModLog::Clear();

  auto f = FolderPath::MakeDefault(folder.string());
  if (kind == 0)
    f->UpdateDataVariablesForCar();
  else
    f->UpdateDataVariablesForMap();
  MapSummary map;
  if (kind == 1) map = LoadMapLikeTheLevel(f);

  const std::string log = ModLog::Text();
  std::fputs((plain ? StripColorTags(log) : log).c_str(), stdout);
  std::printf("kind: %s\n", kind == 0 ? "car" : "map");
  std::printf("folder: %s\n", f->Info().c_str());
  std::printf("title: %s\n", f->Title.c_str());
  if (f->Preview)
    std::printf("preview: preview.png %dx%d\n", f->Preview->width(), f->Preview->height());
  else
    std::printf("preview: none\n");
  if (kind == 0) {
    std::printf("body color 1: %s\n", Rgb(f->BodyColors.color1).c_str());
    std::printf("body color 2: %s\n", Rgb(f->BodyColors.color2).c_str());
    std::printf("camera distance: %s\n", eng::FormatFloat(f->CameraDistantion).c_str());
  }
  if (kind == 1) {
    std::printf("model: %s\n", map.model ? "map.dae" : "none");
    std::printf("meshes: %d\n", map.meshes);
    std::printf("triangles: %ld\n", map.triangles);
    std::printf("soft-body colliders: %d (grass %d, sand %d, dirt %d, asphalt %d), %ld triangles\n",
                map.softBodyColliders, map.bySurface[0], map.bySurface[1], map.bySurface[2], map.bySurface[3],
                map.colliderTriangles);
    std::printf("physics colliders: %d\n", map.physicsColliders);
    std::printf("hidden renderers: %d\n", map.hiddenRenderers);
    std::printf("spawn point: %s\n", map.spawnPoint ? "found" : "none");
    std::printf("water: %s\n", map.water ? "found" : "none");
  }
  const int red = ModLog::RedLines();
  std::printf("red lines: %d\n", red);
  std::fflush(stdout);
  fs::remove_all(cache, ec);
  return red > 0 ? 1 : 0;
}
