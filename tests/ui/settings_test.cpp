// Settings, the options file and scene switching.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/quality_settings.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "ui/languages.h"
#include "ui/loadskr.h"
#include "ui/menuoptions.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty data directory of its own. The settings are static and outlive a test,
// so they are also set to their defaults each time.
struct OptionsTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("softcar-options-" + std::to_string(rd()));
    fs::create_directories(dir);
    // Has to come before the first load or save, so that the tests work on the temporary
    // directory.
    eng::Paths::SetDataDir(dir.string());
    eng::Log::SetStderr(false);
    menuoptions::SetDefaults();
  }
  void TearDown() override {
    eng::Log::SetStderr(true);
    fs::remove_all(dir);
  }
  // Binary mode here and in ReadFile keeps line ends as they are, which the byte-for-byte
  // comparisons need. The temporary stream closes at the end of the statement, so the file is
  // complete on return.
  void WriteFile(const std::string& text) { std::ofstream(dir / "option.qmr", std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream in(dir / "option.qmr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// One value per line, in the order quallvl, reflect, lang, bots, water, sfps, rulen, gear,
// mirrors, deformMode, limitfps, soundVolume.
const char* kDefaults = "2\n2\n0\n1\n1\n0\n0\n0\n0\n0\n1\n1\n";

}  // namespace

TEST_F(OptionsTest, StartReadsValidFilesAndReplacesInvalidOnes) {
  // Files of 10 to 12 lines are accepted; a missing limitfps or volume line gives 1 and 1.0. One
  // bad line rejects the whole file: with 40000, above the signed 16-bit maximum of 32767, the
  // valid lines after it are dropped as well.
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    bool keeps;        // the file's values are read and the file is left as it was
    int quallvl, lang, limitfps;
    float volume;
  } cases[] = {
      {"missing", "", false, 2, 0, 1, 1.0f},
      {"10 lines", "5\n3\n1\n0\n2\n1\n2\n1\n1\n1\n", true, 5, 1, 1, 1.0f},
      {"11 lines", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n3\n", true, 0, 0, 3, 1.0f},
      {"12 lines, CRLF", "4\r\n2\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n0.25\r\n", true, 4, 1, 2, 0.25f},
      {"no final line end", "1\n2\n1\n1\n1\n0\n0\n0\n0\n0", true, 1, 1, 1, 1.0f},
      {"9 lines", "1\n1\n1\n1\n1\n1\n1\n1\n1\n", false, 2, 0, 1, 1.0f},
      {"13 lines", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n", false, 2, 0, 1, 1.0f},
      {"not a number", "1\n1\nabc\n1\n1\n1\n1\n1\n1\n1\n", false, 2, 0, 1, 1.0f},
      {"decimal comma volume", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n0,5\n", false, 2, 0, 1, 1.0f},
      {"beyond 16 bits", "40000\n1\n1\n1\n1\n1\n1\n1\n1\n1\n", false, 2, 0, 1, 1.0f},
      {"empty line", "1\n\n1\n1\n1\n1\n1\n1\n1\n1\n", false, 2, 0, 1, 1.0f},
  };
  for (const auto& c : cases) {
    // Clears the previous case's file, so that an empty text really means a missing file.
    fs::remove(dir / "option.qmr");
    if (!c.file.empty()) WriteFile(c.file);
    menuoptions::quallvl = 99;  // stale values from an earlier scene must not survive a replacement
    menuoptions::LoadOrCreateOptions();
    EXPECT_EQ(menuoptions::quallvl, c.quallvl) << c.what;
    EXPECT_EQ(languages::lang, c.lang) << c.what;
    EXPECT_EQ(menuoptions::limitfps, c.limitfps) << c.what;
    EXPECT_FLOAT_EQ(menuoptions::soundVolume, c.volume) << c.what;
    // A valid file must not be rewritten in the current format: its CRLF line ends, shorter length
    // or missing final line end are still there afterwards.
    EXPECT_EQ(ReadFile(), c.keeps ? c.file : kDefaults) << c.what;
    // Loading also applies the quality level to the engine, for default values as well as for
    // values read.
    EXPECT_EQ(eng::QualitySettings::Current().level, c.quallvl) << c.what;
  }
}

TEST_F(OptionsTest, WriteThenReadRoundTripsEverySetting) {
  // Every value differs from its default, so a setting that is skipped or swapped when writing
  // shows up in the text below.
  menuoptions::quallvl = 5, menuoptions::reflect = 4, languages::lang = 1, menuoptions::bots = 7;
  menuoptions::water = 2, menuoptions::sfps = 1, menuoptions::rulen = 2, menuoptions::gear = 1;
  menuoptions::mirrors = 1, menuoptions::deformMode = 1, menuoptions::limitfps = 3, menuoptions::soundVolume = 0.3f;
  ASSERT_TRUE(menuoptions::WriteOptions());
  EXPECT_EQ(ReadFile(), "5\n4\n1\n7\n2\n1\n2\n1\n1\n1\n3\n0.3\n");
  menuoptions::SetDefaults();
  ASSERT_TRUE(menuoptions::ReadOptions());
  EXPECT_EQ(menuoptions::bots, 7);
  EXPECT_EQ(menuoptions::mirrors, 1);
  EXPECT_EQ(languages::lang, 1);
  EXPECT_FLOAT_EQ(menuoptions::soundVolume, 0.3f);
  // The language is static; later tests expect it to be 0.
  languages::lang = 0;
}

TEST_F(OptionsTest, LanguageChangeSavesTheFileOncePerChangeAndOnSceneEntry) {
  eng::World world;
  auto* lang = world.CreateObject("languages")->AddComponent<languages>();
  (void)lang;
  auto& loop = eng::FrameLoop::Instance();
  loop.RunFrame(world, 0.02);  // first frame of the scene: written although nothing changed
  EXPECT_EQ(ReadFile(), kDefaults);
  // With the file gone, the next frame shows whether anything was written: without a change it
  // must not come back.
  fs::remove(dir / "option.qmr");
  loop.RunFrame(world, 0.02);
  EXPECT_FALSE(fs::exists(dir / "option.qmr"));
  languages::lang = 1;
  loop.RunFrame(world, 0.02);
  // Only the third line, the language, differs from the defaults.
  EXPECT_EQ(ReadFile(), "2\n2\n1\n1\n1\n0\n0\n0\n0\n0\n1\n1\n");
  EXPECT_EQ(languages::textstr()[33], "Поехали!");
  languages::lang = 0;
  world.Clear();
}

TEST(Scenes, StartLoadsTheGarageAndLoadskrFollowsRequests) {
  eng::World world;
  // Logs each scene build in order, which shows both unwanted reloads and missing ones.
  std::vector<int> built;
  world.RegisterScene(0, [&](eng::World& w) {
    built.push_back(0);
    w.CreateObject("start")->AddComponent<start>();
  });
  for (int i : {1, 2})
    world.RegisterScene(i, [&, i](eng::World& w) {
      built.push_back(i);
      eng::GameObject* picture = w.CreateObject("loading picture");
      auto* l = w.CreateObject("loadskr")->AddComponent<loadskr>();
      l->loadingScreen = picture;
    });
  auto& loop = eng::FrameLoop::Instance();
  world.LoadSceneNow(0);
  // Two frames are enough for scene 0's start component to bring up scene 1 and for the loadskr
  // there to start.
  loop.RunFrame(world, 0.02);
  loop.RunFrame(world, 0.02);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(loadskr::level, 1);
  EXPECT_FALSE(world.Find("loading picture"));  // hidden at start (Find sees active objects only)

  loop.RunFrame(world, 0.02);  // requesting the loaded scene does nothing
  EXPECT_EQ(built, (std::vector<int>{0, 1}));
  EXPECT_FALSE(loadskr::loading);

  eng::Time::timeScale = 0;  // the pause menu's garage button runs with the game stopped
  // Writing the static level is the whole request; the running loadskr notices that it differs
  // from the loaded scene.
  loadskr::level = 2;
  loop.RunFrame(world, 0.02);
  // The switch sets time running again, otherwise the new scene would begin frozen.
  EXPECT_EQ(eng::Time::timeScale, 1.0f);
  EXPECT_EQ(world.activeSceneIndex(), 2);
  loop.RunFrame(world, 0.02);  // the new scene's loadskr starts
  EXPECT_EQ(loadskr::level, 2);
  loadskr::level = 1;
  loop.RunFrame(world, 0.02);
  // The flag is still up after the frame that handles the request, and down one frame later, with
  // scene 1 active.
  EXPECT_TRUE(loadskr::loading);
  loop.RunFrame(world, 0.02);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_FALSE(loadskr::loading);
  // Going back to scene 1 builds it a second time; scenes are not kept.
  EXPECT_EQ(built, (std::vector<int>{0, 1, 2, 1}));
  world.Clear();
}

TEST(QualityPresets, LevelsGrowInCostAndClamp) {
  // Starts at 1 because each level is compared with the one below it.
  for (int l = 1; l < eng::QualitySettings::levelCount(); ++l) {
    const auto a = eng::QualitySettings::Preset(l - 1), b = eng::QualitySettings::Preset(l);
    EXPECT_LE(a.shadowQuality, b.shadowQuality);
    EXPECT_LE(a.reflectionResolution, b.reflectionResolution);
    // Only the draw distance has to grow at each step; the others may stay equal. The mip offset
    // runs the other way, as a larger one means coarser textures.
    EXPECT_LT(a.drawDistance, b.drawDistance);
    EXPECT_GE(a.textureMipOffset, b.textureMipOffset);
  }
  // Levels out of range go to the nearest end, so -3 gives 0 and 17 gives 5, the highest.
  EXPECT_EQ(eng::QualitySettings::Preset(-3).level, 0);
  EXPECT_EQ(eng::QualitySettings::Preset(17).level, 5);
}
