// The softcar binary's command line and headless runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_softcar.h"

namespace fs = std::filesystem;

namespace {

using testsupport::RunSoftcar;

// Each test gets an empty scratch directory that is deleted afterwards. The process id in its name
// keeps test processes running side by side out of each other's files.
struct Cli : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("softcar-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Starts with a space so that it can be appended straight to an argument string.
  std::string DataDir() const { return " --data-dir " + dir.string() + "/data"; }
};

}  // namespace

TEST_F(Cli, ExitStatuses) {
  const std::string script = (dir / "bad.txt").string();
  // The second line misspells its event, so the script must be refused. The temporary stream
  // closes at the end of this statement, which puts the text on disk before the binary reads it.
  std::ofstream(script) << "0 key_down W\n1 key_dwn W\n";
  // Status 0 is a completed run and 2 a refused command line. In the bare --frames case the next
  // word is --data-dir, which is no number. --start needs exactly three numbers: two, four, an
  // empty one or letters are refused.
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"--headless --frames 10" + DataDir(), 0},
      {"--headless --seconds 0.5 --dt 0.02" + DataDir(), 0},
      {"--help", 0},
      {"--version", 0},
      {"--bogus", 2},
      {"--headless --frames" + DataDir(), 2},
      {"--headless --frames ten" + DataDir(), 2},
      {"--headless --dt 0" + DataDir(), 2},
      {"--headless --screenshot nofile" + DataDir(), 2},
      {"--headless --frames 3 --input " + script + DataDir(), 2},
      {"--headless --frames 3 --start 100,-20.5,90" + DataDir(), 0},
      {"--headless --frames 3 --start 100,20" + DataDir(), 2},
      {"--headless --frames 3 --start 1,2,3,4" + DataDir(), 2},
      {"--headless --frames 3 --start 1,,3" + DataDir(), 2},
      {"--headless --frames 3 --start a,b,c" + DataDir(), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSoftcar(c.args), c.status) << c.args;
}

TEST_F(Cli, TelemetryLinesEveryNFrames) {
  const std::string tel = (dir / "tel.jsonl").string();
  // Ten frames with a line every fifth give two lines, for frames 5 and 10.
  ASSERT_EQ(RunSoftcar("--headless --frames 10 --dt 0.02 --telemetry " + tel + " --telemetry-every 5" + DataDir()), 0);
  std::ifstream in(tel);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    EXPECT_NE(line.find("\"t\":"), std::string::npos) << line;
    EXPECT_NE(line.find("\"frame\":" + std::to_string(lines * 5)), std::string::npos) << line;
    // A fixed step of 0.02 s is 1 / 0.02 = 50 frames per second.
    EXPECT_NE(line.find("\"fps\":50"), std::string::npos) << line;
  }
  EXPECT_EQ(lines, 2);
  EXPECT_TRUE(fs::exists(dir / "data" / "softcar.log"));
}

// Ids follow folder order and shift when a folder is added; a folder name does not.
TEST_F(Cli, CarAndMapByFolderName) {
  const std::string tel = (dir / "tel.jsonl").string();
  ASSERT_EQ(RunSoftcar("--headless --scene 2 --seconds 1 --dt 0.02 --map TestMapModExample --car CarModExampleLight"
                       " --telemetry " + tel + DataDir()),
            0);
  std::ifstream in(tel);
  // Only the final line is examined; if no telemetry was written, last stays empty and both checks
  // fail.
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find("\"car\":\"Example Hatchback Light\""), std::string::npos) << last;
  EXPECT_NE(last.find("\"map\":\"Test Ground\""), std::string::npos) << last;
}
