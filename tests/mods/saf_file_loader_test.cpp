// The user mods folder against real folder trees served by the document tree provider: what a scan
// lists, the stored choice across restarts, and the permission protocol.
#include "mods/saf_file_loader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/document_tree.h"
#include "engine/platform/settings_store.h"
#include "mod_fixture.h"

namespace fs = std::filesystem;
using eng::DocumentTree;

namespace {

// Runs the user folder loader on trees written to disk. A test writes files below root, turns the
// folder into a tree URI, picks it and calls ProcessFolders, then reads the results from static
// members of SAFFileLoader and FileLoader. As that state outlives a test, SetUp resets both
// loaders and TearDown resets SAFFileLoader again. Messages are checked in two places: the engine
// log, a file inside root, and the text kept by ModLog.
struct SAFFileLoaderTest : ::testing::Test {
  fixture::Root root;
  void SetUp() override {
    fixture::ResetLibrary(root);
    SAFFileLoader::ResetForTesting();
    eng::Log::OpenFile(root / "engine.log");
  }
  void TearDown() override {
    // gtest calls TearDown before root is destroyed, so the log is closed before its folder is
    // removed. Some platforms refuse to delete an open file.
    eng::Log::CloseFile();
    SAFFileLoader::ResetForTesting();
    // ResetLibrary switched stderr off for the whole process, so it is switched back on for tests
    // that follow.
    eng::Log::SetStderr(true);
  }
  std::string Tree(const std::string& rel) const { return DocumentTree::TreeUriForFolder(root / rel); }
  std::string EngineLog() const { return root.Read("engine.log"); }
  static std::vector<std::string> Names(const std::vector<SAFFileInfo>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.name);
    std::sort(out.begin(), out.end());  // the provider's order is its own
    return out;
  }
  // Picking a folder as the menu does: the old choice goes first.
  void Pick(const std::string& tree) {
    SAFFileLoader::ClearFolderSelection();
    SAFFileLoader::OnFolderSelected(tree);
  }
};

}  // namespace

TEST_F(SAFFileLoaderTest, ScanListsModFoldersWithLowerCasePathsBelowThem) {
  root.Write("user/Cars/MyCar/parameters.xml", fixture::CarXml("Saf car"));
  // The scan lists this as textures/paint/body.png, while the mod folder name MyCar keeps its
  // case. LoadTexture below is given the original spelling and must still find the file.
  root.Write("user/Cars/MyCar/Textures/Paint/Body.PNG", fixture::Png());
  root.Write("user/Cars/readme.txt", "a file directly in Cars");
  // A folder tree without a single file does not count as a mod.
  fs::create_directories(root.path / "user/Cars/Empty/Nothing");
  root.Write("user/Maps/Town/parameters.xml", "<map><title>Town</title></map>");
  Pick(Tree("user"));
  SAFFileLoader::ProcessFolders();

  EXPECT_TRUE(SAFFileLoader::IsCarsFolderFound);
  EXPECT_TRUE(SAFFileLoader::IsMapsFolderFound);
  ASSERT_EQ(SAFFileLoader::CarsData.size(), 1u);  // no "Empty", no "readme.txt"
  // find returns a pointer, null for an unknown name, and the next check dereferences it. The
  // assertion ends the test before that could happen.
  ASSERT_NE(SAFFileLoader::CarsData.find("MyCar"), nullptr);
  EXPECT_EQ(Names(*SAFFileLoader::CarsData.find("MyCar")),
            (std::vector<std::string>{"parameters.xml", "textures/paint/body.png"}));

  ASSERT_EQ(FileLoader::carModeSAFDirectoryList.size(), 1u);
  FolderPath& car = *FileLoader::carModeSAFDirectoryList[0];
  EXPECT_EQ(car.PathType, PathTypeEnum::SAF);
  EXPECT_EQ(car.Info(), "\"UserModsFolder\"/Cars/MyCar");
  EXPECT_EQ(car.Title, "Saf car");
  EXPECT_FLOAT_EQ(car.CameraDistantion, 6.5f);
  EXPECT_TRUE(car.LoadTexture("Textures/Paint/Body.PNG", "Car"));
  ASSERT_EQ(FileLoader::mapModeSAFDirectoryList.size(), 1u);
  EXPECT_EQ(FileLoader::mapModeSAFDirectoryList[0]->Title, "Town");

  // The catalogue puts them after the mods of the data directory.
  FileLoader::carModePersistentDirectoryList = {FolderPath::MakeDefault(root / "data/Mods/Cars/CarModExample")};
  // The data directory list is filled by hand, so the catalogue has one entry from each source:
  // index 0 is the data mod and index 1 the user mod.
  const auto cars = FileLoader::BuildCarCatalogue();
  ASSERT_EQ(cars->size(), 2u);
  EXPECT_EQ((*cars)[1]->Info(), "\"UserModsFolder\"/Cars/MyCar");
}

TEST_F(SAFFileLoaderTest, MissingSubfolderWarnsAndEachScanStartsAfresh) {
  root.Write("user/Cars/A/parameters.xml", fixture::CarXml("A"));
  Pick(Tree("user"));
  SAFFileLoader::ProcessFolders();
  EXPECT_TRUE(SAFFileLoader::IsCarsFolderFound);
  EXPECT_FALSE(SAFFileLoader::IsMapsFolderFound);
  // A missing subfolder costs only its own half of the scan: the message names the folder and the
  // tree, and the cars are still found.
  EXPECT_NE(EngineLog().find("Not found \"Maps\" folder in directory " + Tree("user")), std::string::npos);

  fs::remove_all(root.path / "user/Cars");
  // The flag, CarsData and the car list must all be cleared by the second scan; a leftover entry
  // would offer a mod whose files are gone.
  SAFFileLoader::ProcessFolders();
  EXPECT_FALSE(SAFFileLoader::IsCarsFolderFound);
  EXPECT_TRUE(SAFFileLoader::CarsData.empty());
  EXPECT_TRUE(FileLoader::carModeSAFDirectoryList.empty());
}

TEST_F(SAFFileLoaderTest, RestartUsesTheStoredFolderWithoutAsking) {
  root.Write("user/Cars/A/parameters.xml", fixture::CarXml("A"));
  SAFFileLoader::Init();
  Pick(Tree("user"));
  EXPECT_EQ(eng::SettingsStore::Default().GetString(SAFFileLoader::SAVE_URI_KEY), Tree("user"));

  // A new process: a fresh store read from the file, no picker installed.
  SAFFileLoader::ResetForTesting();
  eng::SettingsStore::Default().Load();
  DocumentTree::SetPicker(nullptr);
  SAFFileLoader::Init();
  EXPECT_EQ(SAFFileLoader::PlayerFolderURI(), Tree("user"));
  SAFFileLoader::ProcessFolders();
  EXPECT_EQ(FileLoader::carModeSAFDirectoryList.size(), 1u);
  EXPECT_EQ(DocumentTree::GetPersistedUriPermissions(), std::vector<std::string>{Tree("user")});
}

TEST_F(SAFFileLoaderTest, NewChoiceReleasesThePreviousPermissionBeforeStoringTheNewOne) {
  fs::create_directories(root.path / "first");
  fs::create_directories(root.path / "second");
  Pick(Tree("first"));
  EXPECT_EQ(DocumentTree::GetPersistedUriPermissions(), std::vector<std::string>{Tree("first")});
  // Pick clears before it selects, so the first grant is released while its URI is still known.
  // Comparing the whole list proves that exactly one grant remains.
  Pick(Tree("second"));
  EXPECT_EQ(DocumentTree::GetPersistedUriPermissions(), std::vector<std::string>{Tree("second")});
  EXPECT_EQ(eng::SettingsStore::Default().GetString(SAFFileLoader::SAVE_URI_KEY), Tree("second"));
  EXPECT_NE(EngineLog().find("Release permission success: " + Tree("first")), std::string::npos);

  SAFFileLoader::ClearFolderSelection();
  EXPECT_TRUE(SAFFileLoader::PlayerFolderURI().empty());
  EXPECT_FALSE(eng::SettingsStore::Default().HasKey(SAFFileLoader::SAVE_URI_KEY));
  EXPECT_TRUE(DocumentTree::GetPersistedUriPermissions().empty());
  SAFFileLoader::ClearFolderSelection();  // nothing chosen: nothing to release
  EXPECT_EQ(ModLog::Text().find("Release permission error"), std::string::npos);
}

TEST_F(SAFFileLoaderTest, FailuresOfTheProviderAreReportedAndTheGameGoesOn) {
  // A grant that cannot be taken: the choice holds for this run only.
  SAFFileLoader::OnFolderSelected("content://elsewhere/tree/x");
  EXPECT_EQ(SAFFileLoader::PlayerFolderURI(), "content://elsewhere/tree/x");
  EXPECT_NE(ModLog::Text().find("Safe permission error: "), std::string::npos);
  // The URI is usable in memory, but without a lasting grant it must not be stored for the next
  // start.
  EXPECT_FALSE(eng::SettingsStore::Default().HasKey(SAFFileLoader::SAVE_URI_KEY));

  // A stored folder that has gone: the scan ends with its error line and no user mods.
  root.Write("user/Cars/A/parameters.xml", fixture::CarXml("A"));
  Pick(Tree("user"));
  SAFFileLoader::ProcessFolders();
  // The car has to be listed once, or the empty list after the removal would prove nothing.
  ASSERT_EQ(FileLoader::carModeSAFDirectoryList.size(), 1u);
  // Here the picked folder itself disappears, not just a subfolder, so the scan logs an error
  // instead of the "Not found" line.
  fs::remove_all(root.path / "user");
  SAFFileLoader::ProcessFolders();
  EXPECT_TRUE(FileLoader::carModeSAFDirectoryList.empty());
  EXPECT_NE(EngineLog().find("SAFFileLoader.ProcessFolders error: "), std::string::npos);
}
