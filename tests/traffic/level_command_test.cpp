// `softcar-mod level`: the example city's level reads clean and draws; a level with a fault exits 1.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/bin_command.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out;
};

Result Level(const std::string& args) {
  Result r;
  // Standard error is dropped, so the text searched for in the tests has to come out on standard
  // output.
  const std::string cmd = testsupport::BinCommand("softcar-mod") + " level " + args + " --plain 2>/dev/null";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int st = pclose(p);
    // A command ended by a signal gives -1, the same as a popen that failed, so neither can pass
    // for the expected 0 or 1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

TEST(LevelCommand, CityReadsCleanAndDrawsTheGraph) {
  // The process id keeps test runs side by side from writing the same picture.
  const fs::path png = fs::temp_directory_path() / ("softcar-level-" + std::to_string(::getpid()) + ".png");
  const Result r = Level(std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Maps/CityMapModExample --png " + png.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("waypoints, 9 traffic lights"), std::string::npos) << r.out;
  std::ifstream in(png, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG file starts with one non-letter byte and then the letters, hence sig + 1. The zeroed
  // buffer makes a missing picture fail the comparison.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  fs::remove(png);
}

TEST(LevelCommand, AFaultExitsWithOne) {
  const fs::path dir = fs::temp_directory_path() / ("softcar-level-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "level.xml") << R"(<level><waypoints>
    <waypoint id="a" x="0" y="0" nextP="b"/><waypoint id="b" x="0" y="20"/>
  </waypoints></level>)";
  const Result r = Level(dir.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Waypoint 'b' has no successor"), std::string::npos) << r.out;
  // A folder without the file: no traffic, nothing wrong.
  const Result none = Level((dir / "plain").string());
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.out.find("level: none"), std::string::npos) << none.out;
  fs::remove_all(dir);
}

}  // namespace
