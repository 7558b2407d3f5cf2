// The garage's mods panel built on a bare canvas and driven by input scripts: its lines for every
// state of the user mods folder, and the desktop folder chooser whose answer reaches the panel as a
// document tree address, rescans the mods and replaces the previous choice.
#include "ui/mods_panel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/folder_chooser_ui.h"
#include "app/mods_panel_ui.h"
#include "app/ui_tap.h"
#include "engine/core/log.h"
#include "engine/core/scripted_input.h"
#include "engine/platform/document_tree.h"
#include "engine/platform/settings_store.h"
#include "mods/file_loader.h"
#include "mods/mod_log.h"
#include "mods/saf_file_loader.h"
#include "ui/languages.h"
#include "ui/menuoptions.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;
using eng::DocumentTree;

namespace {

struct ModsPanelTest : UiTest {
  fs::path root;
  std::string oldHome;
  FileLoader* loader = nullptr;
  ModsPanel* panel = nullptr;
  eng::ScriptedInput script;
  double now = 0;

  void SetUp() override {
    UiTest::SetUp();
    eng::Log::SetStderr(false);
    root = fs::temp_directory_path() / ("softcar-modspanel-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* d : {"data", "cache", "home/Music", "home/.hidden", "home/games/Cars/Mine/tex", "home/games/Maps",
                          "home/other"})
      fs::create_directories(root / d);
    std::ofstream(root / "home/games/Cars/Mine/parameters.xml") << "<car><title>Mine</title></car>";
    std::ofstream(root / "home/games/Cars/Mine/tex/A.png") << "not a picture";
    eng::Paths::SetDataDir((root / "data").string());
    eng::Paths::SetCacheDir((root / "cache").string());
    if (const char* h = std::getenv("HOME")) oldHome = h;
    ::setenv("HOME", (root / "home").c_str(), 1);
    FileLoader::ResetForTesting();
    SAFFileLoader::ResetForTesting();
    ModLog::Clear();
    languages::lang = 0;
    menuoptions::ind = 1;

    // The mod library scans on the main thread here (no queue), the user folder included; its start
    // puts the example mods into the data folder and scans once.
    loader = world.CreateObject("FileLoader")->AddComponent<FileLoader>();
    loader->links.processUserFolders = [] { SAFFileLoader::ProcessFolders(); };
    panel = app::BuildModsPanel(Panel(), loader);
    Frame();
  }
  void TearDown() override {
    UiTest::TearDown();
    SAFFileLoader::ResetForTesting();
    FileLoader::ResetForTesting();
    ::setenv("HOME", oldHome.c_str(), 1);
    fs::remove_all(root);
    eng::Log::SetStderr(true);
  }
  std::string Tree(const std::string& rel) const { return DocumentTree::TreeUriForFolder((root / rel).string()); }
  app::FolderChooser* chooser() { return world.FindObjectOfType<app::FolderChooser>(true); }

  void Run(const std::string& text, double seconds) {
    std::string err;
    ASSERT_TRUE(script.Parse(text, err)) << err;
    script.SetUiLocator([this](const std::string& name, eng::Vec2 at, bool typing, eng::Vec2& screen, std::string& why) {
      return app::LocateUiTap(world, name, at, typing, screen, why);
    });
    for (double end = now + seconds; now < end && script.failure().empty(); now += 1.0 / 60) {
      eng::Input::BeginFrame();
      script.Feed(now);
      Frame();
    }
    EXPECT_TRUE(script.failure().empty()) << script.failure();
  }
  // The times of a script that starts now.
  std::string At(double dt) const { return std::to_string(now + dt) + " "; }
};

}  // namespace

TEST_F(ModsPanelTest, LinesShowTheFolderAndWhatItsSubfoldersHold) {
  panel->ClickButtonMods();
  EXPECT_EQ(menuoptions::ind, 9);
  EXPECT_EQ(panel->_modsInfoText->text, "Folder not selected");
  EXPECT_EQ(panel->_modsInfo2Text->text, "");

  const struct {
    const char* folder;
    int lang;
    const char* second;
  } cases[] = {
      {"home/games", 0, "Mods found in subfolder \"Cars\": 1\n\nMods found in subfolder \"Maps\": 0\n\n"},
      {"home/games/Cars", 0,
       "<color=red>Subfolder \"Cars\" not found!</color>\n\n<color=red>Subfolder \"Maps\" not found!</color>\n\n"},
      {"home/games", 1, "В подпапке \"Cars\" найдено модов: 1\n\nВ подпапке \"Maps\" найдено модов: 0\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    languages::lang = c.lang;
    panel->OnFolderSelected(Tree(c.folder));
    Frame();
    EXPECT_EQ(panel->_modsInfoText->text, Tree(c.folder));
    EXPECT_EQ(panel->_modsInfo2Text->text, c.second);
  }
  // A language change relabels the lines without a rescan.
  languages::lang = 0;
  Frame();
  EXPECT_EQ(panel->_modsInfo2Text->text.rfind("Mods found in subfolder \"Cars\": 1", 0), 0u);

  panel->ClickButtonModsClearSelection();
  EXPECT_EQ(panel->_modsInfoText->text, "Folder not selected");
  EXPECT_EQ(panel->_modsInfo2Text->text, "");
  EXPECT_TRUE(FileLoader::carModeSAFDirectoryList.empty());
}

TEST_F(ModsPanelTest, ChooserOpensAtHomeAndItsChoiceRescansTheMods) {
  panel->ClickButtonMods();
  Run(At(0.1) + "ui_tap ButtonModsSelect\n", 0.3);
  ASSERT_TRUE(chooser()->isOpen());
  EXPECT_EQ(chooser()->current(), (root / "home").string());
  // Sorted without regard to case, hidden folders left out.
  EXPECT_EQ(chooser()->subfolders(), (std::vector<std::string>{"games", "Music", "other"}));

  // Into "games" by its row, up again, a typed path, then Select.
  Run(At(0.1) + "ui_tap FolderRow0\n" + At(0.3) + "ui_tap ButtonFolderUp\n" + At(0.5) + "ui_type InputFolderPath " +
          (root / "home/games").string() + "\n",
      0.8);
  EXPECT_EQ(chooser()->current(), (root / "home/games").string());
  EXPECT_EQ(chooser()->subfolders(), (std::vector<std::string>{"Cars", "Maps"}));
  Run(At(0.1) + "ui_tap ButtonFolderChoose\n", 0.3);
  EXPECT_FALSE(chooser()->isOpen());
  EXPECT_EQ(SAFFileLoader::PlayerFolderURI(), Tree("home/games"));
  ASSERT_TRUE(FileLoader::carModeDirectoryList);
  EXPECT_EQ(FileLoader::carModeDirectoryList->back()->Title, "Mine");  // after the example cars
  EXPECT_EQ(panel->_modsInfo2Text->text.rfind("Mods found in subfolder \"Cars\": 1", 0), 0u);

  // A second choice gives the first folder's access back before it is stored.
  Run(At(0.1) + "ui_tap ButtonModsSelect\n" + At(0.3) + "ui_tap ButtonFolderHome\n" + At(0.5) +
          "ui_tap ButtonFolderChoose\n",
      0.8);
  EXPECT_EQ(SAFFileLoader::PlayerFolderURI(), Tree("home"));
  EXPECT_EQ(DocumentTree::GetPersistedUriPermissions(), std::vector<std::string>{Tree("home")});
  EXPECT_EQ(eng::SettingsStore::Default().GetString(SAFFileLoader::SAVE_URI_KEY), Tree("home"));

  // Cancel keeps the choice; a path that is no folder leaves the chooser where it was.
  Run(At(0.1) + "ui_tap ButtonModsSelect\n" + At(0.3) + "ui_type InputFolderPath " + (root / "nowhere").string() + "\n",
      0.6);
  EXPECT_EQ(chooser()->current(), (root / "home").string());
  Run(At(0.1) + "ui_tap ButtonFolderCancel\n", 0.3);
  EXPECT_FALSE(chooser()->isOpen());
  EXPECT_EQ(SAFFileLoader::PlayerFolderURI(), Tree("home"));

  // Leaving the panel with the chooser open cancels it: it is closed when the panel comes back.
  Run(At(0.1) + "ui_tap ButtonModsSelect\n", 0.3);
  ASSERT_TRUE(chooser()->isOpen());
  panel->gameObject()->SetActive(false);
  panel->gameObject()->SetActive(true);
  EXPECT_FALSE(chooser()->isOpen());
  Run(At(0.1) + "ui_tap ButtonModsSelect\n" + At(0.3) + "ui_tap ButtonFolderChoose\n", 0.5);
  // Choosing the same folder again keeps its grant: the old one is released before the new is taken.
  EXPECT_EQ(SAFFileLoader::PlayerFolderURI(), Tree("home"));
  EXPECT_EQ(DocumentTree::GetPersistedUriPermissions(), std::vector<std::string>{Tree("home")});
  EXPECT_EQ(eng::SettingsStore::Default().GetString(SAFFileLoader::SAVE_URI_KEY), Tree("home"));
}

TEST_F(ModsPanelTest, WithoutAFolderChooserSelectWritesOneLineAndDoesNothing) {
  world.DestroyImmediate(chooser()->gameObject());
  ASSERT_FALSE(DocumentTree::HasPicker());
  const auto catalogue = FileLoader::carModeDirectoryList;
  eng::Log::OpenFile((root / "engine.log").string());
  panel->ClickButtonModsSelect();
  eng::Log::CloseFile();
  std::ifstream in(root / "engine.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("no folder picker"), std::string::npos) << log;
  EXPECT_TRUE(SAFFileLoader::PlayerFolderURI().empty());
  EXPECT_EQ(FileLoader::carModeDirectoryList, catalogue);  // no rescan
}

TEST_F(ModsPanelTest, TypedPathsAreTakenFromTheShownFolderOrHome) {
  app::FolderChooser* c = chooser();
  const std::string home = (root / "home").string();
  const struct {
    const char* from;  // below home
    const char* typed;
    const char* shown;  // below home afterwards
  } cases[] = {
      {"", "games/Cars", "games/Cars"},  {"games", "..", ""},         {"games/Cars", "~", ""},
      {"other", "~/games", "games"},     {"games", "Nowhere", "games"}, {"games", "", "games"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.from) + " + " + tc.typed);
    ASSERT_TRUE(c->GoTo(home + "/" + tc.from));
    c->GoToTyped(tc.typed);
    EXPECT_EQ(c->current(), *tc.shown ? home + "/" + tc.shown : home);
  }
}
