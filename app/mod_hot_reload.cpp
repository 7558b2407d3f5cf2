#include "app/mod_hot_reload.h"

#include <algorithm>
#include <filesystem>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/input.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "player/control.h"
#include "player/spawn.h"

namespace fs = std::filesystem;

namespace {

// The current map's folder in the catalogue, or null.
std::shared_ptr<FolderPath> CurrentMapFolder() {
  const auto list = FileLoader::mapModeDirectoryList;
  const int index = MapModLoader::currentMapID - MapModLoader::KolvoMap;
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
  return (*list)[index];
}

}  // namespace

ModHotReload::FolderStamp ModHotReload::StampOf(const std::string& folder) {
  FolderStamp s;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    const auto size = it->file_size(fe);
    const auto time = it->last_write_time(fe).time_since_epoch().count();
    s.entries.push_back(fs::relative(it->path(), folder, fe).generic_string() + " " + std::to_string(size) + " " +
                        std::to_string(time));
  }
  std::sort(s.entries.begin(), s.entries.end());
  return s;
}

void ModHotReload::Awake() { Instance = this; }

void ModHotReload::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ModHotReload::Update() {
  // The stamp of the map as the level loaded it, taken once its load has finished.
  MapModLoader* map = MapModLoader::Instance;
  if (map && map->IsLoaded()) {
    auto folder = CurrentMapFolder();
    if (folder != mapFolder_) {
      mapFolder_ = folder;
      mapStamp_ = folder && folder->PathType == PathTypeEnum::Default ? StampOf(folder->Path) : FolderStamp{};
    }
  }
  if (eng::Input::GetKeyDown(eng::Key::F5)) Reload();
}

bool ModHotReload::Reload() {
  SoftBodyModelLoader* car = SoftBodyModelLoader::Instance;
  MapModLoader* map = MapModLoader::Instance;
  if (!car || !spawn::Instance || control::currentCarNumber < 0 || car->loading() || (map && !map->IsLoaded())) {
    ModLog::Log("Hot reload: not now, a car or map is still loading", "orange");
    return false;
  }
  const auto folder = CurrentMapFolder();
  // A folder in the document tree cannot be stamped: it is always taken as changed.
  const bool mapChanged = map && folder &&
                          (folder->PathType != PathTypeEnum::Default || !(StampOf(folder->Path) == mapStamp_));
  if (!mapChanged) {
    ModLog::Log("Hot reload: car", "yellow");
    ReloadCar();
    return true;
  }
  ModLog::Log("Hot reload: map and car", "yellow");
  // The car stands still while its ground is rebuilt, and the map load moves the car root to the
  // map's spawn point: the pose is taken first.
  eng::Vec3 p;
  eng::Quat q;
  spawn::Instance->PoseHere(p, q, kLift);
  SoftBodyModelLoader::IsLoaded = false;
  if (map->mapRoot) map->disableObjects.push_back(map->mapRoot);
  mapFolder_.reset();  // stamped again once loaded
  eng::Handle<ModHotReload> self(this);
  map->LoadMapMod([self, p, q] {
    if (self) self->ReloadCarAt(p, q);
  });
  return true;
}

void ModHotReload::ReloadCar() {
  eng::Vec3 p;
  eng::Quat q;
  spawn::Instance->PoseHere(p, q, kLift);
  ReloadCarAt(p, q);
}

void ModHotReload::ReloadCarAt(const eng::Vec3& p, const eng::Quat& q) {
  SoftBodyModelLoader* car = SoftBodyModelLoader::Instance;
  const int slot = control::currentCarNumber;
  if (!car || !spawn::Instance || slot < 0 || slot >= static_cast<int>(control::carsIDList.size())) return;
  // A car load started meanwhile (the pause menu's car list, while the map reloaded) has the car.
  if (car->loading()) return;
  car->lastFolder = nullptr;  // read everything again rather than reset the frame
  spawn::Instance->RespawnCarAt(control::carsIDList[slot], p, q);
}
