// The mod checker's "dae" command: JSON of what the game reads, exit 1 on a red log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/import/dae_fixture.h"
#include "tools/softcar-mod/dae_command.h"

namespace fs = std::filesystem;

TEST(DaeCommand, PrintsTheModelAndFailsOnRedLines) {
  // The process id keeps test processes running at the same time from writing into each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("softcar_dae_command_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fixture::Dae good;
  // The matrix moves the node by (1, 2, 3) in the file's axes. The command must print the engine's
  // position, (-x, z, -y), which is [-1, 3, -2].
  good.nodes = fixture::Node("Body", "Tri-mesh", "", "1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1");
  fixture::Dae bad;
  // Three numbers where a matrix needs sixteen make the reader fail with a message that gives both
  // counts.
  bad.nodes = fixture::Node("Body", "Tri-mesh", "", "1 0 0");
  std::ofstream(dir / "good.dae") << good.Text();
  std::ofstream(dir / "bad.dae") << bad.Text();

  struct Case {
    std::string file;
    int exit;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"good.dae", 0,
       {"\"loaded\": true", "{\"name\": \"Body\", \"parent\": null, \"position\": [-1, 3, -2]",
        "{\"node\": \"Body\", \"vertices\": 3, \"triangles\": 1, \"indexFormat\": \"UInt16\", \"subMeshes\": "
        "[{\"triangles\": 1, \"material\": \"Mat\"}]}",
        "\"shader\": \"SoftBody/SoftBodySpecular\", \"color\": [0.8, 0.2, 0.1, 1]", "\"log\": []"}},
      {"bad.dae", 1,
       {"\"loaded\": false", "\"error\": \"Expected 16 numbers in <matrix> of node 'Body', found 3\"",
        "\"-<color=red>Error in load mesh: Expected 16 numbers"}},
      {"missing.dae", 1, {"\"-<color=red>File not found: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // path and cmd are named variables because argv takes pointers to writable characters, which
    // must stay valid during the call.
    std::string path = (dir / c.file).string();
    std::string cmd = "dae";
    char* argv[] = {cmd.data(), path.data()};
    testing::internal::CaptureStdout();
    const int code = RunDaeCommand(2, argv);
    // The capture ends before the checks, so their failure messages are printed normally and not
    // swallowed into out.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, c.exit);
    for (const std::string& e : c.expected) EXPECT_NE(out.find(e), std::string::npos) << e << "\n" << out;
  }
  fs::remove_all(dir);
}
