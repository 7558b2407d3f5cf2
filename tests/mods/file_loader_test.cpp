/*
 * Drives FileLoader through its start sequence: copying the example mods out of the package,
 * scanning the mod folders, publishing the car and map catalogues, then loading the map and
 * spawning. The scan runs as a task that posts its header reads to a main-thread queue, so a test
 * has to keep running frames for it to finish. The loader reports to the scene through links,
 * which the fixture replaces with lambdas that record events in order. Catalogues and scan state
 * are static and outlive a world, so tests reset them and join the tasks before they end.
 */
#include "mods/file_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/core/frame_loop.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "mod_fixture.h"
#include "mods/main_thread_action_controller.h"

namespace fs = std::filesystem;

namespace {

struct FileLoaderTest : ::testing::Test {
  fixture::Root root;
  eng::World world;
  std::vector<std::string> events;  // what the scene's links saw, in order

  // The reset comes first because the loader's static lists and flags would otherwise carry over
  // from the test before.
  void SetUp() override {
    fixture::ResetLibrary(root);
    eng::World::SetCurrent(&world);
  }
  void TearDown() override {
    // The order matters: clearing the world removes the queue component, which lets a running scan
    // end, and only then are the tasks joined. Joining first could wait for header reads that no
    // frame will run.
    world.Clear();
    eng::Tasks::JoinAll();
    eng::World::SetCurrent(nullptr);
    eng::Log::SetStderr(true);
  }

  // The result is the writable data folder, or a path in it when rel is given; rel has to begin
  // with a slash.
  std::string Data(const std::string& rel = "") const { return root / ("data" + rel); }

  // Builds a loader whose links append to events. Without withMapLoader the links for loading the
  // map, setting the default position and the first spawn stay unset.
  FileLoader* AddLoader(bool withQueue = true, bool withMapLoader = false) {
    eng::GameObject* go = world.CreateObject("FileLoader");
    auto* loader = go->AddComponent<FileLoader>();
    if (withQueue) loader->mainThreadActionController = go->AddComponent<MainThreadActionController>();
    auto& l = loader->links;
    l.initCarLoader = [this] { events.push_back("initCarLoader"); };
    l.initMapLoader = [this] { events.push_back("initMapLoader"); };
    l.initLoadingScreen = [this] { events.push_back("initLoadingScreen"); };
    l.initSpawn = [this] { events.push_back("initSpawn"); };
    l.initUserFolder = [this] { events.push_back("initUserFolder"); };
    l.processUserFolders = [this] { events.push_back("processUserFolders"); };
    l.showLoadingScreen = [this] { events.push_back("show"); };
    l.hideLoadingScreen = [this] { events.push_back("hide"); };
    l.setLoadingTitle = [this](const std::string& t) { events.push_back("title " + t); };
    // The catalogue size goes into the event, so "cars 2" checks the order and the content at
    // once.
    l.updateCarModesMenu = [this](const std::shared_ptr<const FolderList>& c) {
      events.push_back("cars " + std::to_string(c->size()));
    };
    l.updateMapModesMenu = [this](const std::shared_ptr<const FolderList>& c) {
      events.push_back("maps " + std::to_string(c->size()));
    };
    if (withMapLoader) {
      // Calling done at once makes the map load finish inside the call, so the steps after it need
      // no further frames.
      l.loadMapMod = [this](std::function<void()> done) {
        events.push_back("loadMapMod");
        done();
      };
      l.setCurrentPositionAsDefaultPosition = [this] { events.push_back("defaultPosition"); };
      l.firstSpawn = [this] { events.push_back("firstSpawn"); };
    }
    return loader;
  }

  // Runs frames until the scan is over (bounded).
  void RunUntilScanned() {
    auto& loop = eng::FrameLoop::Instance();
    // The first frame runs the loader's Start, which begins the scan. Without it the loop
    // condition could be false at once and nothing would be tested.
    loop.RunFrame(world, 0.02);
    // Each frame gives the queue a chance to run posted reads, and the short sleep lets the scan
    // task post more. The bound of 5000 rounds turns a hang into a failure.
    for (int i = 0; i < 5000 && FileLoader::IsScanRunning(); ++i) {
      loop.RunFrame(world, 0.02);
      eng::Tasks::SleepMs(1);
    }
    ASSERT_FALSE(FileLoader::IsScanRunning());
  }

  // Needs a published catalogue, since the list pointer is dereferenced unchecked.
  std::vector<std::string> CarTitles() const {
    std::vector<std::string> t;
    for (const auto& f : *FileLoader::carModeDirectoryList) t.push_back(f->Title);
    return t;
  }
};

size_t CountFiles(const std::string& dir) {
  size_t n = 0;
  for (auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

}  // namespace

TEST_F(FileLoaderTest, FirstStartCopiesTheExamplesAndLaterStartsKeepEdits) {
  root.WritePackage("package/assets");
  AddLoader(true, true);
  RunUntilScanned();

  for (const char* dir : {"/Mods/Cars/CarModExample", "/Mods/Cars/CarModExampleLight", "/Mods/Maps/CityMapModExample",
                          "/Mods/Maps/TestMapModExample"})
    EXPECT_TRUE(fs::is_directory(Data(dir))) << dir;
  EXPECT_EQ(CountFiles(Data("/Mods")), 84u);
  // The packaged file's content names its own path, so this also shows that the bytes came from
  // the matching source file.
  EXPECT_EQ(root.Read("data/Mods/Cars/CarModExampleLight/body.qmpfrm"),
            "data of Mods/Cars/CarModExampleLight/body.qmpfrm");
  ASSERT_TRUE(FileLoader::carModeDirectoryList);
  ASSERT_GE(FileLoader::carModeDirectoryList->size(), 2u);
  EXPECT_EQ(CarTitles(), (std::vector<std::string>{"CarModExample", "CarModExampleLight"}));
  EXPECT_EQ((*FileLoader::carModeDirectoryList)[0]->Path, Data("/Mods/Cars/CarModExample"));
  EXPECT_EQ(FileLoader::mapModeDirectoryList->size(), 2u);
  EXPECT_EQ(ModLog::RedLines(), 0) << ModLog::Text();
  // The init links come first, the loading screen encloses the scan, the catalogues are published
  // after it is hidden, and the map load and first spawn come last.
  EXPECT_EQ(events, (std::vector<std::string>{"initCarLoader", "initMapLoader", "initLoadingScreen", "initSpawn",
                                              "initUserFolder", "show", "title Searching and loading mods",
                                              "processUserFolders", "hide", "cars 2", "maps 2", "loadMapMod",
                                              "defaultPosition", "firstSpawn"}));

  // Second start: nothing copied, an edited example survives.
  root.Write("data/Mods/Cars/CarModExample/parameters.xml", fixture::CarXml("Edited"));
  // The return value is the number of files copied. The edited file is left alone because the
  // package's copy is not newer than it.
  EXPECT_EQ(FileLoader::CopyExampleFiles(Data(), root / "package/assets"), 0);
  EXPECT_EQ(root.Read("data/Mods/Cars/CarModExample/parameters.xml"), fixture::CarXml("Edited"));

  // A newer package file (an app update) is copied again, replacing the edit.
  const std::string src = root / "package/assets/Mods/Cars/CarModExample/parameters.xml";
  // Moving one source file's time an hour ahead makes it newer than its copy, so exactly one file
  // is copied again.
  fs::last_write_time(src, fs::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_EQ(FileLoader::CopyExampleFiles(Data(), root / "package/assets"), 1);
  EXPECT_EQ(root.Read("data/Mods/Cars/CarModExample/parameters.xml"), fixture::CarXml("CarModExample"));
}

TEST_F(FileLoaderTest, LaterScenesRepublishWithoutRescanning) {
  root.WritePackage("package/assets");
  AddLoader();
  RunUntilScanned();
  // The first scene and its loader go, while the static catalogues stay for the next loader.
  world.Clear();
  events.clear();
  AddLoader(true, true);
  // One frame is enough because nothing is scanned: compared with a first start, the events lack
  // "show", the title, "processUserFolders" and "hide".
  eng::FrameLoop::Instance().RunFrame(world, 0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"initCarLoader", "initMapLoader", "initLoadingScreen", "initSpawn",
                                              "initUserFolder", "cars 2", "maps 2", "loadMapMod", "defaultPosition",
                                              "firstSpawn"}));
}

TEST_F(FileLoaderTest, MissingPackageFileIsReportedAndTheRestCopied) {
  root.WritePackage("package/assets");
  fs::remove(root / "package/assets/Mods/Maps/TestMapModExample/cells.png");
  // No scan runs here, so the target folders are created by hand before the copy.
  FileLoader::CreateModDirectories(Data());
  EXPECT_EQ(FileLoader::CopyExampleFiles(Data(), root / "package/assets"), static_cast<int>(FileLoader::fileList().size()) - 1);
  EXPECT_FALSE(fs::exists(Data("/Mods/Maps/TestMapModExample/cells.png")));
}

TEST_F(FileLoaderTest, CatalogueOrderExamplesFirstOthersInListingOrder) {
  FileLoader::CreateModDirectories(Data());
  root.Write("data/Mods/Cars/Zeta/parameters.xml", fixture::CarXml("Zeta"));
  root.Write("data/Mods/Cars/Alpha/parameters.xml", fixture::CarXml("Alpha"));
  root.Write("data/Mods/Cars/loose-file.txt", "not a mod");
  root.Write("data/Mods/Maps/Town/parameters.xml", "<map><title>Town</title></map>");
  // User-folder entries are set directly, without a user-folder scan. They must end up after the
  // entries from the data folder.
  FileLoader::carModeSAFDirectoryList = {FolderPath::MakeSAF("\"UserModsFolder\"/Cars/U", {})};
  FileLoader::mapModeSAFDirectoryList = {FolderPath::MakeSAF("\"UserModsFolder\"/Maps/V", {})};
  // The callback stands in for the main-thread queue and runs each header read at once on the
  // calling thread.
  FileLoader::UpdateModsPersistentDirectoryLists(Data("/Mods/Cars"), Data("/Mods/Maps"), [](std::function<void()> f) {
    f();
    return true;
  });

  // Directory iteration has no promised order, so the expected order is taken from the file system
  // instead of assuming Alpha before Zeta.
  std::vector<std::string> listed;  // the file system's order, examples included
  for (auto& e : fs::directory_iterator(Data("/Mods/Cars")))
    if (e.is_directory()) listed.push_back(e.path().filename().string());
  std::vector<std::string> expected = {"CarModExample", "CarModExampleLight"};
  for (const auto& n : listed)
    if (n != "CarModExample" && n != "CarModExampleLight") expected.push_back(n);
  auto cars = FileLoader::BuildCarCatalogue();
  // The two example folders made by CreateModDirectories, Zeta, Alpha and the user folder's U make
  // five. The loose text file does not count.
  ASSERT_EQ(cars->size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fs::path((*cars)[i]->Path).filename().string(), expected[i]);
  EXPECT_EQ((*cars)[4]->Info(), "\"UserModsFolder\"/Cars/U");

  auto maps = FileLoader::BuildMapCatalogue();
  ASSERT_EQ(maps->size(), 4u);  // the two example folders, Town, then the user folder's map
  EXPECT_EQ((*maps)[3]->PathType, PathTypeEnum::SAF);
  size_t examples = 0;
  // Counts the examples among the first three maps without fixing their order; "Town" is the one
  // without "Example" in its name.
  for (size_t i = 0; i < 3; ++i) examples += fs::path((*maps)[i]->Path).filename().string().find("Example") != std::string::npos;
  EXPECT_EQ(examples, 2u);

  // A published list is a new object: a holder of the old one keeps it unchanged.
  auto held = cars;
  FileLoader::carModeSAFDirectoryList.clear();
  EXPECT_EQ(held->size(), 5u);
  EXPECT_EQ(FileLoader::BuildCarCatalogue()->size(), 4u);
}

TEST_F(FileLoaderTest, UnlistableDirectoryStopsTheScanWithAnError) {
  // This entry is a marker: if it is still there afterwards, the failed listing did not replace
  // the earlier list.
  FileLoader::mapModePersistentDirectoryList = {FolderPath::MakeDefault("/kept")};
  int reads = 0;
  FileLoader::UpdateModsPersistentDirectoryLists(Data("/nope/Cars"), Data("/nope/Maps"), [&](std::function<void()> f) {
    ++reads;
    f();
    return true;
  });
  // The scan stops before the first header read is handed out.
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(FileLoader::mapModePersistentDirectoryList.size(), 1u);
  // An empty maps directory gives an empty map catalogue.
  FileLoader::CreateModDirectories(Data());
  // CreateModDirectories has also made the example map folders, so the directory is removed and
  // made anew to be empty.
  fs::remove_all(Data("/Mods/Maps"));
  fs::create_directories(Data("/Mods/Maps"));
  FileLoader::UpdateModsPersistentDirectoryLists(Data("/Mods/Cars"), Data("/Mods/Maps"), [](std::function<void()> f) {
    f();
    return true;
  });
  EXPECT_TRUE(FileLoader::BuildMapCatalogue()->empty());
  EXPECT_EQ(FileLoader::BuildCarCatalogue()->size(), 2u);
}

TEST_F(FileLoaderTest, UnloadingTheSceneDuringAScanEndsTheTask) {
  root.WritePackage("package/assets");
  // Together with the examples this gives 22 car headers to read, so the scan is still under way
  // after a single frame.
  for (int i = 0; i < 20; ++i) root.Write("data/Mods/Cars/Extra" + std::to_string(i) + "/parameters.xml", "<car/>");
  AddLoader();
  eng::FrameLoop::Instance().RunFrame(world, 0.02);  // Start: the scan task begins posting header reads
  ASSERT_TRUE(FileLoader::IsScanRunning());
  world.Clear();  // the queue's component goes with its scene
  // This returns only if the task gives up on reads that no queue will run any more.
  eng::Tasks::JoinAll();
  EXPECT_FALSE(FileLoader::IsScanRunning());
  // A scan that was cut short does not count as the first update.
  EXPECT_FALSE(FileLoader::isModsPersistentFirstUpdated);
}

TEST_F(FileLoaderTest, ARequestDuringAScanIsServedByAnotherScan) {
  root.WritePackage("package/assets");
  FileLoader* loader = AddLoader();
  eng::FrameLoop::Instance().RunFrame(world, 0.02);
  ASSERT_TRUE(FileLoader::IsScanRunning());
  // Written after the scan began, so the running scan may already have listed the directory
  // without it.
  root.Write("data/Mods/Cars/Late/parameters.xml", fixture::CarXml("Late"));
  bool ended = false;
  // The request is neither dropped nor answered with the running scan's result: its callback
  // comes, and the new folder is in the catalogue.
  loader->UpdateAllModsInfos([&] { ended = true; });
  RunUntilScanned();
  EXPECT_TRUE(ended);
  // The examples lead the catalogue and Late is the one other car folder, so it is last.
  EXPECT_EQ(CarTitles().back(), "Late");
}

TEST_F(FileLoaderTest, PackagedExamplesAreCompleteAndCopyOnce) {
  const std::string assets = std::string(SOFTCAR_SOURCE_DIR) + "/assets";
  if (!fs::is_directory(assets + "/Mods")) GTEST_SKIP() << "no example mods in assets/Mods yet";
  FileLoader::CreateModDirectories(Data());
  // A complete package gives 84 copies into an empty data folder; the second call finds them all
  // up to date and copies none.
  EXPECT_EQ(FileLoader::CopyExampleFiles(Data(), assets), 84);
  EXPECT_EQ(CountFiles(Data("/Mods")), 84u);
  EXPECT_EQ(FileLoader::CopyExampleFiles(Data(), assets), 0);
}

// The scan state is process-wide: the start sequence of a second loader (the next scene's) asks for a
// scan while the first loader's runs, and its completion (map load, first spawn) must still come, also
// when the first loader's scene is unloaded mid-scan.
TEST_F(FileLoaderTest, ASecondLoadersRequestDuringAScanIsServed) {
  root.WritePackage("package/assets");
  for (int i = 0; i < 20; ++i) root.Write("data/Mods/Cars/Extra" + std::to_string(i) + "/parameters.xml", "<car/>");
  auto& loop = eng::FrameLoop::Instance();
  // Both variants must reach the same end: once the first loader's scene goes on running, once it
  // is cleared in the middle of its scan.
  for (const bool unloadFirst : {false, true}) {
    SCOPED_TRACE(unloadFirst ? "first scene unloaded" : "same scene");
    events.clear();
    FileLoader::ResetForTesting();  // a first scan per process
    eng::World first;
    eng::World::SetCurrent(&first);
    eng::GameObject* go = first.CreateObject("FileLoader");
    // This loader gets a queue but no recording links, so every event seen below comes from the
    // second loader.
    go->AddComponent<FileLoader>()->mainThreadActionController = go->AddComponent<MainThreadActionController>();
    loop.RunFrame(first, 0.02);  // its Start begins the scan
    ASSERT_TRUE(FileLoader::IsScanRunning());
    eng::World::SetCurrent(&world);
    AddLoader(true, true);
    loop.RunFrame(world, 0.02);  // its Start asks while the first scan runs
    // Clearing takes away the queue the running scan posts to, so the second loader's request
    // can't rely on that scan finishing.
    if (unloadFirst) first.Clear();
    // "firstSpawn" is the last step of the start sequence, so waiting for it covers the scan, the
    // publishing and the map load.
    for (int i = 0; i < 5000 && std::find(events.begin(), events.end(), "firstSpawn") == events.end(); ++i) {
      // While the first scene lives, its queue runs the first scan's reads, so it needs frames as
      // well.
      if (!unloadFirst) loop.RunFrame(first, 0.02);
      loop.RunFrame(world, 0.02);
      eng::Tasks::SleepMs(1);
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "firstSpawn"), events.end());
    // No task may outlive this pass, since the first world is destroyed at its end and the next
    // pass resets the loader.
    world.Clear();
    eng::Tasks::JoinAll();
  }
}
