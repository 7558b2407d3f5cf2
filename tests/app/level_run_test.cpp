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
