// Headless runs of the map level: the example car loads and rests, and a run is repeatable.
#include <gtest/gtest.h>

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
