// FileLoader: root of the mod library. It owns the mod directories in the data directory, copies the
// example mods from the app package, scans the mods on a background task (every engine step and
// header read goes through the main-thread action queue), and publishes the car and map catalogues.
// On the map level its start sequence also initialises the car loader, map loader, loading screen and
// spawner, then has the map loaded and the first car spawned.
//
// The other components it drives are optional and reached through Links (set per scene), so the mod
// library does not depend on the subsystems above it. The catalogue and scan state are process-wide.
// Published lists are new objects on every publication: a holder of an old list keeps a consistent one.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "mods/folder_path.h"

class MainThreadActionController;

class FileLoader : public eng::Component {
 public:
  // What the scene wires in; every entry may be empty (its step is skipped).
  struct Links {
    std::function<void()> initCarLoader;        // SoftBodyModelLoader.Init
    std::function<void()> initMapLoader;        // MapModLoader.Init
    std::function<void()> initLoadingScreen;    // NewLoadingScreenController.Init
    std::function<void()> initSpawn;            // spawn.Init
    std::function<void()> initUserFolder;       // SAFFileLoader.Init
    std::function<void()> processUserFolders;   // SAFFileLoader.ProcessFolders (main thread)
    std::function<void(std::function<void()> onLoaded)> loadMapMod;  // MapModLoader.LoadMapMod
    std::function<void()> setCurrentPositionAsDefaultPosition;        // car loader
    std::function<void()> firstSpawn;                                 // spawn.FirstSpawn
    std::function<void(const std::shared_ptr<const FolderList>&)> updateCarModesMenu;  // pause menu
    std::function<void(const std::shared_ptr<const FolderList>&)> updateMapModesMenu;  // main menu
    // Loading screen.
    std::function<void()> showLoadingScreen;
    std::function<void()> hideLoadingScreen;
    std::function<void(const std::string&)> setLoadingTitle;
    std::function<void(const std::string&)> setLoadingInfo;
  };
  Links links;
  eng::Handle<MainThreadActionController> mainThreadActionController;

  // The 84 example files, relative to the data directory and to the package's asset folder.
  static const std::array<std::string, 84>& fileList();

  // Catalogue (null until the first UpdateModesMenus).
  static inline std::shared_ptr<const FolderList> carModeDirectoryList;
  static inline std::shared_ptr<const FolderList> mapModeDirectoryList;
  static inline std::atomic<bool> isModsPersistentFirstUpdated{false};
  // Built by the scan task (persistent; replaced whole under a lock, read them through the Build
  // functions while a scan may run) and by the user-folder scan (SAF) on the main thread.
  static inline FolderList carModePersistentDirectoryList;
  static inline FolderList mapModePersistentDirectoryList;
  static inline FolderList carModeSAFDirectoryList;
  static inline FolderList mapModeSAFDirectoryList;

  std::string carsDirectory() const { return _carsDirectory; }
  std::string mapsDirectory() const { return _mapsDirectory; }

  void Start() override;
  // Starts the scan requested meanwhile once the running one has ended (also when that one's scene
  // is gone and its task was cancelled).
  void Update() override;

  // Rescans all mods and republishes; endFunction (may be empty) runs on the main thread afterwards.
  // A request while a scan runs (from this loader or another, in this scene or the next) is served by
  // one more scan right after it, on the latest requester still alive.
  void UpdateAllModsInfos(std::function<void()> endFunction);
  // Publishes the catalogue and hands it to the menus.
  void UpdateModesMenus();
  static bool IsScanRunning() { return scanRunning_.load(); }

  // The XML child lookups every mod reader shares (engine/io/xml.h): node model first match, element
  // tree single match (XmlError for two).
  static eng::XmlNode GetChildByName(eng::XmlNode p, std::string_view n) { return eng::GetChildByName(p, n); }
  static std::vector<eng::XmlNode> GetChildsByName(eng::XmlNode p, std::string_view n) { return eng::GetChildsByName(p, n); }
  static eng::XmlNode GetChildByNameAndAttribute(eng::XmlNode p, std::string_view n, std::string_view a, std::string_view v) {
    return eng::GetChildByNameAndAttribute(p, n, a, v);
  }
  static eng::XElement GetChildByName(eng::XElement p, std::string_view n) { return eng::GetChildByName(p, n); }
  static std::vector<eng::XElement> GetChildsByName(eng::XElement p, std::string_view n) { return eng::GetChildsByName(p, n); }
  static eng::XElement GetChildByNameAndAttribute(eng::XElement p, std::string_view n, std::string_view a,
                                                  std::string_view v) {
    return eng::GetChildByNameAndAttribute(p, n, a, v);
  }

  // Steps of the start sequence, callable on their own (tools and tests).
  // Creates the mod directories; returns false (after a log line) when the data directory is unusable.
  static bool CreateModDirectories(const std::string& dataDir);
  // Copies missing or outdated example files; returns how many were copied.
  static int CopyExampleFiles(const std::string& dataDir, const std::string& assetsDir);
  // Rebuilds the persistent lists; each header read is run through `onMain` (which must run the given
  // function on the main thread and may report cancellation by returning false).
  static void UpdateModsPersistentDirectoryLists(const std::string& carsDirectory, const std::string& mapsDirectory,
                                                 const std::function<bool(std::function<void()>)>& onMain);
  // Persistent entries first, then user-folder entries.
  static std::shared_ptr<const FolderList> BuildCarCatalogue();
  static std::shared_ptr<const FolderList> BuildMapCatalogue();
  // Forgets the process-wide state (tests).
  static void ResetForTesting();

 private:
  void AfterScan();
  void StartScan();
  void FinishScan(double startTime);

  std::string _carsDirectory;
  std::string _mapsDirectory;
  static inline std::atomic<bool> scanRunning_{false};
  static inline std::mutex listsMutex_;  // guards the persistent lists against the scan task
  // Starts one scan for every request made while the last one ran; main thread.
  static void StartQueuedScan();

  std::vector<std::function<void()>> pendingEnds_;  // endFunctions of the running scan
  // Requests made while a scan ran, by any loader: the scan state is process-wide, so a request is
  // too (one kept per loader was lost when another loader's scan ended). Main thread only.
  struct QueuedRequest {
    eng::Handle<FileLoader> loader;
    std::function<void()> end;
  };
  static inline std::vector<QueuedRequest> queuedRequests_;
};
