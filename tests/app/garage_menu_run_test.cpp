// The garage in headless runs of the game: the main menu's map list, fed by the mod library, starts the
// map level on the map chosen, and the settings screen saves what the player changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_softcar.h"
#include "tests/support/temp_dir.h"
#include "tests/support/telemetry_line.h"

namespace fs = std::filesystem;

namespace {

struct GarageMenuRun : ::testing::Test {
  TempDir scratch;
  const fs::path& dir = scratch.path;
  void SetUp() override { fs::create_directories(dir / "data"); }

  // Runs scene 1 with the script; the telemetry lines.
  std::vector<std::string> Run(const std::string& script, double seconds) {
    std::ofstream(dir / "script.txt") << script;
    const std::string tel = (dir / "t.jsonl").string();
    const std::string args = "--headless --scene 1 --dt 0.0166667 --seconds " + std::to_string(seconds) + " --input " +
                             (dir / "script.txt").string() + " --telemetry " + tel +
                             " --telemetry-every 6 --data-dir " + (dir / "data").string();
    EXPECT_EQ(testsupport::RunSoftcar(args), 0) << args;
    return testsupport::ReadLines(tel);
  }
};

}  // namespace

// A third map mod (a copy of the test ground with its own title) gets the third button; tapping it
// leaves the garage for the map level on that map.
TEST_F(GarageMenuRun, TheThirdMapModsButtonStartsTheLevelOnIt) {
  const fs::path copy = dir / "data" / "Mods" / "Maps" / "ZThirdMap";
  fs::create_directories(copy);
  const fs::path example = fs::path(SOFTCAR_PACKAGE_DIR) / "assets" / "Mods" / "Maps" / "TestMapModExample";
  for (const auto& e : fs::directory_iterator(example)) fs::copy_file(e.path(), copy / e.path().filename());
  std::ifstream in(copy / "parameters.xml");
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = xml.find("Test Ground");
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, 11, "Third Ground");
  std::ofstream(copy / "parameters.xml", std::ios::trunc) << xml;

  const auto lines = Run("0.5 ui_tap ButtonMenu\n1.0 ui_tap ButtonMapMods\n1.5 ui_tap ButtonMapMode2\n", 8);
  ASSERT_FALSE(lines.empty());
  bool sawMapList = false;
  for (const std::string& l : lines) sawMapList = sawMapList || l.find("\"garage_menu\":7") != std::string::npos;
  EXPECT_TRUE(sawMapList);
  EXPECT_NE(lines.back().find("\"map\":\"Third Ground\""), std::string::npos) << lines.back();
}

// Settings: steering three times around, the volume down, Russian, Accept; the file keeps them.
TEST_F(GarageMenuRun, AcceptedSettingsAreInTheOptionsFile) {
  const auto lines =
      Run("0.5 ui_tap ButtonMenu\n1.0 ui_tap ButtonSettings\n1.2 scroll -40\n"
          "1.5 ui_tap ButtonSteering\n1.7 ui_tap ButtonSteering\n1.9 ui_tap ButtonSteering\n2.1 ui_tap ButtonSteering\n"
          "2.3 ui_tap SliderVolume 0 0.5\n2.5 ui_tap ButtonRUS\n2.8 ui_tap ButtonSettingsAccept\n",
          3.5);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"garage_menu\":1"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("\"lang\":1"), std::string::npos) << lines.back();
  const auto file = testsupport::ReadLines((dir / "data" / "option.qmr").string());
  ASSERT_EQ(file.size(), 12u);
  EXPECT_EQ(file[2], "1");               // Russian
  EXPECT_EQ(file[6], "1");               // steering: 0 -> 1 -> 2 -> 0 -> 1
  EXPECT_LT(std::stod(file[11]), 0.01);  // volume: the slider's left end
}
