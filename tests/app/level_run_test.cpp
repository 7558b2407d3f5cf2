// Headless runs of the map level: the example car loads and rests, and a run is repeatable.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_softcar.h"

namespace fs = std::filesystem;
using testsupport::ReadLines;
using testsupport::RunSoftcar;

namespace {

struct LevelRun : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("softcar-level-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "drive.txt")
        << "0.5 key_down W\n1.0 key_down A\n2.0 key_up A\n2.2 key_down D\n3.0 key_up W\n3.1 key_down Space\n3.5 key_tap C\n";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> Run(const std::string& name) {
    const std::string tel = (dir / (name + ".jsonl")).string();
    const std::string args = "--headless --scene 2 --seconds 4 --dt 0.0166667 --telemetry " + tel +
                             " --telemetry-every 30 --input " + (dir / "drive.txt").string() + " --data-dir " +
                             (dir / name).string();
    EXPECT_EQ(RunSoftcar(args), 0) << args;
    return ReadLines(tel);
  }
};

}  // namespace

TEST_F(LevelRun, TwoRunsWithTheSameInputWriteTheSameTelemetry) {
  const auto a = Run("a");
  const auto b = Run("b");
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a, b);
  // The car is loaded from the first line on (game time waits for the load) and never explodes.
  for (const std::string& line : a) {
    EXPECT_NE(line.find("\"loaded\":true"), std::string::npos) << line;
    EXPECT_NE(line.find("\"nan\":false"), std::string::npos) << line;
    EXPECT_NE(line.find("\"car\":\"Example Hatchback\""), std::string::npos) << line;
  }
}

TEST_F(LevelRun, APausedRunFollowsItsScriptAndEnds) {
  // Escape opens the pause menu (game time stops) and the script, on unscaled time, closes it again;
  // a second run stays paused to the end and still stops at --seconds, paced rather than spinning.
  std::ofstream(dir / "pause.txt") << "1.0 key_tap Escape\n2.0 key_tap Escape\n";
  std::ofstream(dir / "stay.txt") << "1.0 key_tap Escape\n";
  struct Case {
    const char* script;
    bool resumes;
  } cases[] = {{"pause.txt", true}, {"stay.txt", false}};
  for (const auto& c : cases) {
    const std::string tel = (dir / (std::string(c.script) + ".jsonl")).string();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunSoftcar("--headless --scene 2 --seconds 3 --dt 0.0166667 --telemetry " + tel + " --input " +
                         (dir / c.script).string() + " --data-dir " + (dir / "pause").string()),
              0)
        << c.script;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto lines = ReadLines(tel);
    ASSERT_EQ(lines.size(), 180u) << c.script;  // one line a frame, 3 s of frames
    auto gameTime = [&](size_t frame) { return std::stod(lines[frame - 1].substr(5)); };
    EXPECT_NEAR(gameTime(60), 1.0, 0.02) << c.script;
    EXPECT_NEAR(gameTime(110), gameTime(70), 1e-6) << c.script << ": paused";
    EXPECT_EQ(gameTime(180) > gameTime(110) + 0.5, c.resumes) << c.script;
    EXPECT_LT(seconds, 60) << c.script;
  }
}

TEST_F(LevelRun, BrokenModFilesAreReportedAndTheGameGoesOn) {
  // The example car with a texture that overflowed the old JPEG decoder, an engine sound whose data
  // chunk claims 4 GiB in a 68-byte file, and a parameters.xml linked to a file outside the mod.
  const fs::path data = dir / "broken";
  ASSERT_EQ(RunSoftcar("--headless --scene 2 --frames 1 --data-dir " + data.string()), 0);
  const fs::path car = data / "Mods/Cars/CarModExample";
  std::string wav = "RIFF";
  auto put32 = [&](uint32_t x) {
    for (int i = 0; i < 4; ++i) wav += char(x >> (8 * i));
  };
  put32(60);
  wav += std::string("WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data", 32);
  put32(0xffffffffu);
  wav += std::string(24, '\0');
  ASSERT_EQ(wav.size(), 68u);
  std::ofstream(car / "body.png", std::ios::binary) << std::string("\xff\xd8\xff\xc4\x01\xa2\x00\xff\xd9", 9);
  std::ofstream(car / "engine_sound.wav", std::ios::binary) << wav;
  const fs::path light = data / "Mods/Cars/CarModExampleLight";
  fs::rename(light / "parameters.xml", dir / "outside.xml");
  fs::create_symlink(dir / "outside.xml", light / "parameters.xml");
  // Newer than the package's copies, so the start does not restore them.
  for (const fs::path& p : {car / "body.png", car / "engine_sound.wav"})
    fs::last_write_time(p, fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));

  const std::string tel = (dir / "broken.jsonl").string();
  const std::string log = (dir / "broken.log").string();
  ASSERT_EQ(RunSoftcar("--headless --scene 2 --seconds 2 --dt 0.0166667 --telemetry " + tel + " --telemetry-every 60" +
                       " --data-dir " + data.string() + " --log " + log),
            0);
  const auto lines = ReadLines(tel);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"loaded\":true"), std::string::npos) << lines.back();
  std::string text;
  for (const auto& l : ReadLines(log)) text += l + "\n";
  for (const std::string& expected :
       {std::string("ERROR   Texture not loaded: ") + (car / "body.png").string() + ": JPEG: ",
        std::string("ERROR   Error with load sound: \"engine_sound.wav\" in ") + car.string() + ": data chunk",
        std::string("ERROR   File \"parameters.xml\" in ") + light.string() + " leads outside the mod folder"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}
