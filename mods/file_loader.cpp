/*
 * Sets up the mod folders, fills them with the example files, scans them and publishes the
 * resulting lists to the menus. Start runs the component hooks, then either republishes lists left
 * by an earlier scene or requests a scan; after that it loads the map and spawns the first car. A
 * scan goes from StartScan through UpdateModsPersistentDirectoryLists to FinishScan, which
 * publishes before it runs the waiting end functions. The running flag, the request queue and the
 * lists are static and shared by all loaders, while pending end functions belong to the loader
 * that scans.
 */
#include "mods/file_loader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "mods/main_thread_action_controller.h"
#include "mods/tagged_texture_cache.h"
#include "ui/texts/ui_strings.h"

namespace fs = std::filesystem;

namespace {

std::array<std::string, 84> MakeFileList() {
  std::array<std::string, 84> out;
  size_t n = 0;
  auto add = [&](const std::string& folder, std::initializer_list<const char*> files) {
    for (const char* f : files) out[n++] = folder + f;
  };
  add("Mods/Cars/CarModExample/",
      {"colors.png",          "preview.png",          "parameters.xml",        "body.png",
       "grille.png",          "grilleNormal.png",     "skid01.png",            "dashboard.png",
       "dashboard_arrow.png", "engine_sound.wav",     "wheelmesh.dae",         "body.dae",
       "body.qmpfrm",         "hood.dae",             "hood.qmpfrm",           "bumper_front.dae",
       "bumper_front.qmpfrm", "bumper_back.dae",      "bumper_back.qmpfrm",    "trunk.dae",
       "trunk.qmpfrm",        "fender_left.dae",      "fender_left.qmpfrm",    "fender_right.dae",
       "fender_right.qmpfrm", "door_front_left.dae",  "door_front_left.qmpfrm", "door_front_right.dae",
       "door_front_right.qmpfrm", "door_back_left.dae", "door_back_left.qmpfrm", "door_back_right.dae",
       "door_back_right.qmpfrm", "mirror_left.dae",   "mirror_left.qmpfrm",    "mirror_right.dae",
       "mirror_right.qmpfrm"});
  add("Mods/Cars/CarModExampleLight/",
      {"colors.png", "preview.png", "parameters.xml", "body.png", "grille.png", "grilleNormal.png", "skid01.png",
       "dashboard.png", "dashboard_arrow.png", "engine_sound.wav", "wheelmesh.dae", "body.dae", "body.qmpfrm"});
  add("Mods/Maps/CityMapModExample/",
      {"map.dae", "parameters.xml", "preview.png", "asp.jpg", "asp01.jpg", "asp04.jpg", "asp09.jpg",
       "asp11.jpg", "bardur.jpg", "dirt.jpg", "grass.jpg", "grille.png", "grilleNormal.png", "sand.jpg",
       "with_alpha.png", "skybox_front.png", "skybox_back.png", "skybox_left.png", "skybox_right.png",
       "skybox_up.png", "skybox_down.png", "level.xml", "bot_sedan.dae", "bot_hatch.dae", "bot_van.dae",
       "bot_engine.wav", "minimap.png"});
  add("Mods/Maps/TestMapModExample/",
      {"map.dae", "parameters.xml", "preview.png", "cells.png", "level.xml", "bot_sedan.dae", "minimap.png"});
  // The folders give 37 + 13 + 27 + 7 = 84 names. The array size is repeated in the return types,
  // so adding or removing a file means changing it in each place; with too few names the tail
  // would be empty paths.
  if (n != out.size()) std::abort();
  return out;
}

// Seconds since the first call, so only differences mean something. The steady clock keeps them
// right when the system time is changed.
double RealSeconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Subfolders in listing order; throws on a folder that cannot be listed.
std::vector<std::string> ListSubfolders(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    // The error code makes an unreadable entry count as no folder, instead of ending the whole
    // listing with an exception.
    std::error_code ec;
    if (e.is_directory(ec)) out.push_back(e.path().string());
  }
  // Catalogue ids follow this order: by name, not in whatever order the file system lists them.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

const std::array<std::string, 84>& FileLoader::fileList() {
  static const std::array<std::string, 84> list = MakeFileList();
  return list;
}

// scanRunning_ is not reset, so call this between scans; one still running would fill the lists
// again.
void FileLoader::ResetForTesting() {
  std::lock_guard<std::mutex> lock(listsMutex_);
  carModeDirectoryList.reset();
  mapModeDirectoryList.reset();
  isModsPersistentFirstUpdated = false;
  carModePersistentDirectoryList.clear();
  mapModePersistentDirectoryList.clear();
  carModeSAFDirectoryList.clear();
  mapModeSAFDirectoryList.clear();
  queuedRequests_.clear();
}

// ---- start sequence ----

void FileLoader::Start() {
  // Numbers are parsed locale-independently everywhere ("." always), so there is no format to fix.
  const std::string data = eng::Paths::dataDir();
  if (data.empty()) {
    eng::Log::Error("FileLoader: no data directory");
    return;
  }
  _carsDirectory = data + "/Mods/Cars";
  _mapsDirectory = data + "/Mods/Maps";
  // The hooks run before any scan because StartScan already shows the loading screen, and the map
  // loader and spawner are used right after it.
  for (auto* init : {&links.initCarLoader, &links.initMapLoader, &links.initLoadingScreen, &links.initSpawn})
    if (*init) (*init)();
  // Folders come first, then the files that go into them, and both precede the scan so that it
  // finds the examples. Failures are logged and the start goes on.
  CreateModDirectories(data);
  CopyExampleFiles(data, eng::Paths::assetsDir());
  if (links.initUserFolder) links.initUserFolder();
  // The flag is static and survives a level change, so a later scene republishes the existing
  // lists and goes straight to its map.
  if (isModsPersistentFirstUpdated) {
    UpdateModesMenus();
    AfterScan();
  } else {
    eng::Handle<FileLoader> self(this);
    UpdateAllModsInfos([self] {
      if (self) self->AfterScan();
    });
  }
}

void FileLoader::AfterScan() {
  if (!links.loadMapMod) return;
  eng::Handle<FileLoader> self(this);
  // Position and first car wait for the map, whose loading can move the spawn point. Without a
  // loadMapMod link neither step runs.
  links.loadMapMod([self] {
    if (!self) return;
    if (self->links.setCurrentPositionAsDefaultPosition) self->links.setCurrentPositionAsDefaultPosition();
    if (self->links.firstSpawn) self->links.firstSpawn();
  });
}

bool FileLoader::CreateModDirectories(const std::string& dataDir) {
  bool ok = true;
  // Parents are listed before their children because create_directory makes one level only. The
  // loop continues after a failure so that each failing folder gets its own log line.
  for (const char* rel : {"/Mods", "/Mods/Cars", "/Mods/Cars/CarModExample", "/Mods/Cars/CarModExampleLight",
                          "/Mods/Maps", "/Mods/Maps/CityMapModExample", "/Mods/Maps/TestMapModExample"}) {
    const std::string dir = dataDir + rel;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) continue;
    if (!fs::create_directory(dir, ec) && !fs::is_directory(dir)) {
      eng::Log::Error("cannot create the folder " + dir + ": " + ec.message());
      ok = false;
    }
  }
  return ok;
}

int FileLoader::CopyExampleFiles(const std::string& dataDir, const std::string& assetsDir) {
  int copied = 0;
  for (const std::string& e : fileList()) {
    const std::string dest = dataDir + "/" + e;
    const std::string src = assetsDir + "/" + e;
    std::error_code ec;
    const bool srcOk = fs::is_regular_file(src, ec);
    if (srcOk && fs::exists(dest, ec)) {
      const auto srcTime = fs::last_write_time(src, ec);
      // A separate code is needed because a successful call clears the one it is given, which
      // would hide a failure to read the source time.
      std::error_code ec2;
      const auto destTime = fs::last_write_time(dest, ec2);
      // A copy at least as new as its source stays, which keeps a user's later edits: source 10:00
      // and copy 10:05 is skipped, while a source from 10:10 overwrites the copy. If either time
      // is unreadable, the file is copied again.
      if (!ec && !ec2 && srcTime <= destTime) continue;
    }
    std::string bytes;
    if (!srcOk || !eng::ReadFileBytes(src, bytes)) {
      eng::Log::Error("ERROR: the file DB named " + e + " is missing from the app package's asset folder (" + assetsDir +
                      "); copy it there.");
      continue;
    }
    std::string error;
    if (!eng::WriteFileAtomic(dest, bytes, &error)) {
      eng::Log::Error("cannot copy the example file " + e + ": " + error);
      continue;
    }
    ++copied;
  }
  return copied;
}

// ---- scan ----

void FileLoader::UpdateAllModsInfos(std::function<void()> endFunction) {
  // A request without an end function is queued too, since the rescan itself is still wanted.
  if (scanRunning_) {
    queuedRequests_.push_back({eng::Handle<FileLoader>(this), std::move(endFunction)});
    return;
  }
  // Empty functions are filtered out here because FinishScan calls the pending ones without
  // checking them.
  if (endFunction) pendingEnds_.push_back(std::move(endFunction));
  StartScan();
}

void FileLoader::StartScan() {
  scanRunning_ = true;
  const double t0 = RealSeconds();
  if (links.showLoadingScreen) links.showLoadingScreen();
  if (links.setLoadingTitle) links.setLoadingTitle(UIStrings::textstr()[99]);
  if (links.setLoadingInfo) links.setLoadingInfo("");
  TaggedTextureCache::DestroyLoadedCustomImages("CarModesMenu");
  TaggedTextureCache::DestroyLoadedCustomImages("MapModesMenu");

  std::shared_ptr<eng::MainThreadQueue> queue;
  if (auto* c = mainThreadActionController.get()) queue = c->queue();
  // On this path everything, including the end functions, has run by the time the call returns.
  if (!queue) {
    // No queue in this scene: scan on the main thread (tools).
    UpdateModsPersistentDirectoryLists(_carsDirectory, _mapsDirectory, [](std::function<void()> f) {
      f();
      return true;
    });
    if (links.processUserFolders) links.processUserFolders();
    FinishScan(t0);
    return;
  }

  // The task gets copies because the component may be destroyed while it runs. The shared pointer
  // keeps the queue alive, and self is looked at only inside main-thread actions.
  eng::Handle<FileLoader> self(this);
  std::function<void()> processUser = links.processUserFolders;
  const std::string cars = _carsDirectory, maps = _mapsDirectory;
  eng::Tasks::Run("mod scan", [queue, self, processUser, cars, maps, t0] {
    auto onMain = [queue](std::function<void()> f) { return queue->Post(std::move(f)) != eng::PostResult::Cancelled; };
    // A cancellation in here is not returned; the posts that follow get their own result from the
    // queue.
    UpdateModsPersistentDirectoryLists(cars, maps, onMain);
    bool alive = true;
    if (processUser) alive = onMain(processUser);
    if (alive)
      alive = onMain([self, t0] {
        // The loader can be gone while its queue still runs actions. The static flag must be
        // cleared even then, or later requests would be queued forever.
        if (self)
          self->FinishScan(t0);
        else
          scanRunning_ = false;
      });
    if (!alive) {
      eng::Log::Warning("mod scan cancelled: its scene was unloaded");
      scanRunning_ = false;
    }
  });
}

void FileLoader::FinishScan(double startTime) {
  if (links.hideLoadingScreen) links.hideLoadingScreen();
  isModsPersistentFirstUpdated = true;
  // Cleared before the end functions run, so one that asks for a rescan starts it at once instead
  // of being queued. Menus are updated first so that those functions find the new catalogue.
  scanRunning_ = false;
  UpdateModesMenus();
  std::vector<std::function<void()>> ends;
  // Swapped out because an end function may request another scan, which adds to pendingEnds_
  // during the loop.
  ends.swap(pendingEnds_);
  for (auto& f : ends) f();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", RealSeconds() - startTime);
  eng::Log::Info(std::string("UpdateAllModsInfos time: ") + buf);
  // If an end function has started a scan, the queued requests wait for that one to finish.
  if (!scanRunning_) StartQueuedScan();
}

void FileLoader::Update() {
  // FinishScan normally starts the queued requests itself. This check covers a scan that ended
  // without it, where only the flag was cleared.
  if (!scanRunning_ && !queuedRequests_.empty()) StartQueuedScan();
}

void FileLoader::StartQueuedScan() {
  std::vector<QueuedRequest> requests;
  requests.swap(queuedRequests_);
  FileLoader* next = nullptr;
  // The last live requester wins. With requests from A, B and C where B is gone, C scans and runs
  // the end functions of A and C in request order.
  for (const QueuedRequest& r : requests)
    if (r.loader) next = r.loader.get();
  // The end functions of a scene that is gone went with it.
  if (!next) return;
  for (QueuedRequest& r : requests)
    if (r.loader && r.end) next->pendingEnds_.push_back(std::move(r.end));
  next->StartScan();
}

void FileLoader::UpdateModsPersistentDirectoryLists(const std::string& carsDirectory, const std::string& mapsDirectory,
                                                    const std::function<bool(std::function<void()>)>& onMain) {
  // Lists are built privately and swapped in under the lock, so a scene that republishes the
  // catalogue meanwhile (on the main thread) never sees a list being edited.
  FolderList cars;
  // One block covers cars and maps: if the car folder cannot be listed, the exception leaves both
  // published lists as they were.
  try {
    const std::vector<std::string> listed = ListSubfolders(carsDirectory);
    // The two examples are put first whether listed or not, so they hold positions 0 and 1 and
    // other cars follow by name.
    for (const char* ex : {"/CarModExample", "/CarModExampleLight"})
      cars.push_back(FolderPath::MakeDefault(eng::Paths::NormalizedAbsolute(carsDirectory + ex)));
    for (const std::string& c : listed) {
      const std::string p = eng::Paths::NormalizedAbsolute(c);
      bool known = false;
      // The listing normally contains the examples too, so paths are compared in normalised form
      // to avoid adding them twice.
      for (const auto& e : cars) known = known || e->Path == p;
      if (!known) cars.push_back(FolderPath::MakeDefault(p));
    }
    {
      std::lock_guard<std::mutex> lock(listsMutex_);
      // The copied list shares its folder objects with cars, so the data read below also reaches
      // the published entries.
      carModePersistentDirectoryList = cars;
    }
    // A false result means the queue was cancelled; the return then skips the remaining cars and
    // all maps.
    for (const auto& e : cars)
      if (!onMain([e] { e->UpdateDataVariablesForCar(); })) return;

    FolderList maps;
    // Maps have no entries pinned in front: their order is by path alone.
    for (const std::string& m : ListSubfolders(mapsDirectory)) maps.push_back(FolderPath::MakeDefault(m));
    {
      std::lock_guard<std::mutex> lock(listsMutex_);
      mapModePersistentDirectoryList = maps;
    }
    for (const auto& e : maps)
      if (!onMain([e] { e->UpdateDataVariablesForMap(); })) return;
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("UpdateModsPersistentDirectoryLists error: ") + e.what());
  }
}

// ---- publication ----

std::shared_ptr<const FolderList> FileLoader::BuildCarCatalogue() {
  // The lock covers the copy because the scan task may be replacing the persistent list.
  // User-folder entries are appended, so with five persistent cars the first of them has index 5.
  std::lock_guard<std::mutex> lock(listsMutex_);
  auto list = std::make_shared<FolderList>(carModePersistentDirectoryList);
  list->insert(list->end(), carModeSAFDirectoryList.begin(), carModeSAFDirectoryList.end());
  return list;
}

std::shared_ptr<const FolderList> FileLoader::BuildMapCatalogue() {
  std::lock_guard<std::mutex> lock(listsMutex_);
  auto list = std::make_shared<FolderList>(mapModePersistentDirectoryList);
  list->insert(list->end(), mapModeSAFDirectoryList.begin(), mapModeSAFDirectoryList.end());
  return list;
}

void FileLoader::UpdateModesMenus() {
  // The static list is replaced before the menu is called, so a menu that reads it sees the same
  // list it is handed.
  carModeDirectoryList = BuildCarCatalogue();
  if (links.updateCarModesMenu) links.updateCarModesMenu(carModeDirectoryList);
  mapModeDirectoryList = BuildMapCatalogue();
  if (links.updateMapModesMenu) links.updateMapModesMenu(mapModeDirectoryList);
}
