// Headless runs of the map level with a user mods folder stored by an earlier run: a car mod from it
// (every file name in capitals, to be found case-blind) is in the catalogue after the example cars,
// loads and drives; a stored folder that has gone gives its error line and the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/document_tree.h"
#include "engine/platform/settings_store.h"
#include "tests/support/run_softcar.h"
#include "tests/support/temp_dir.h"
#include "tests/support/telemetry_line.h"

namespace fs = std::filesystem;
using testsupport::TelemetryNumber;

namespace {

struct UserModsRun : ::testing::Test {
  TempDir scratch;
  const fs::path& dir = scratch.path;
  void SetUp() override { fs::create_directories(dir / "data"); }

  // The light example car as a user mod "UserCar" with its file names in capitals and its own title.
  void WriteUserCar() {
    const fs::path src = fs::path(SOFTCAR_SOURCE_DIR) / "assets/Mods/Cars/CarModExampleLight";
    const fs::path dst = dir / "user/Cars/UserCar";
    fs::create_directories(dst);
    for (const auto& e : fs::directory_iterator(src)) {
      std::string name = e.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
      fs::copy_file(e.path(), dst / name);
    }
    std::ifstream in(dst / "PARAMETERS.XML");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string title = "<title>Example Hatchback Light</title>";
    ASSERT_NE(xml.find(title), std::string::npos);
    xml.replace(xml.find(title), title.size(), "<title>User Car</title>");
    std::ofstream(dst / "PARAMETERS.XML", std::ios::binary) << xml;
  }
  // What a run that picked the folder leaves behind: the stored setting and the grant.
  void StoreChoice(const fs::path& folder) {
    const std::string tree = eng::DocumentTree::TreeUriForFolder(folder.string());
    eng::SettingsStore store((dir / "data/settings.txt").string());
    store.SetString("saved_player_folder_uri", tree);
    ASSERT_TRUE(store.Save());
    std::ofstream(dir / "data/document_grants.txt") << tree << "\n";
  }
  std::vector<std::string> Run(const std::string& car, const std::string& script, double seconds) {
    std::ofstream(dir / "script.txt") << script;
    const std::string tel = (dir / "t.jsonl").string();
    const std::string args = "--headless --scene 2 --map 1 --car " + car + " --dt 0.0166667 --seconds " +
                             std::to_string(seconds) + " --input " + (dir / "script.txt").string() + " --telemetry " + tel +
                             " --telemetry-every 6 --data-dir " + (dir / "data").string();
    EXPECT_EQ(testsupport::RunSoftcar(args), 0) << args;
    return testsupport::ReadLines(tel);
  }
  std::string Log() const {
    std::string all;
    for (const std::string& l : testsupport::ReadLines((dir / "data/softcar.log").string())) all += l + "\n";
    return all;
  }
};

}  // namespace

TEST_F(UserModsRun, StoredFolderCarLoadsAfterTheExamplesAndDrives) {
  WriteUserCar();
  StoreChoice(dir / "user");
  // Catalogue: the two example cars, then the user folder's.
  const auto lines = Run("2", "1.0 key_down W\n6.0 key_up W\n", 7);
  double topSpeed = 0;
  int loaded = 0;
  for (const std::string& l : lines) {
    if (l.find("\"loaded\":true") == std::string::npos) continue;
    ++loaded;
    EXPECT_NE(l.find("\"car\":\"User Car\""), std::string::npos) << l;
    topSpeed = std::max(topSpeed, TelemetryNumber(l, "speed_kmh"));
  }
  EXPECT_GT(loaded, 10);
  EXPECT_GT(topSpeed, 15.0);
  const std::string log = Log();
  EXPECT_EQ(log.find("SAFFileLoader.ProcessFolders error"), std::string::npos) << log;
  EXPECT_EQ(log.find("Texture not found"), std::string::npos) << log;
  EXPECT_NE(log.find("Not found \"Maps\" folder in directory"), std::string::npos);
}

TEST_F(UserModsRun, StoredFolderThatHasGoneGivesItsErrorAndTheGameGoesOn) {
  StoreChoice(dir / "gone");
  const auto lines = Run("0", "", 4);
  const bool loaded = std::any_of(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("\"loaded\":true") != std::string::npos; });
  EXPECT_TRUE(loaded);
  const std::string log = Log();
  EXPECT_NE(log.find("SAFFileLoader.ProcessFolders error: "), std::string::npos) << log;
}
