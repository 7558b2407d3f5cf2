// Two headless runs of the map level with the same fixed time step and input script write the same
// telemetry, byte for byte: the car load, the solver and everything fed from it are deterministic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(LevelDeterminism, SameDtAndInputScriptWriteIdenticalTelemetry) {
  const fs::path root = fs::path(::testing::TempDir()) / ("level_determinism_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  {
    std::ofstream script(root / "drive.txt");
    script << "0.5 key_down W\n1.0 key_down A\n2.0 key_up A\n2.2 key_down D\n3.0 key_up W\n3.1 key_down Space\n";
  }
  std::string telemetry[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path data = root / ("data" + std::to_string(run));
    fs::create_directories(data);
    const fs::path out = root / ("telemetry" + std::to_string(run) + ".txt");
    const std::string cmd = std::string(SOFTCAR_BIN_DIR) + "/softcar --headless --scene 2 --dt 0.02 --seconds 4 " +
                            "--data-dir " + data.string() + " --input " + (root / "drive.txt").string() +
                            " --telemetry " + out.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    telemetry[run] = ReadAll(out);
  }
  ASSERT_FALSE(telemetry[0].empty());
  EXPECT_NE(telemetry[0].find("\"loaded\":true"), std::string::npos);
  EXPECT_EQ(telemetry[0].find("\"nan\":true"), std::string::npos);
  EXPECT_EQ(telemetry[0], telemetry[1]);
  fs::remove_all(root);
}
