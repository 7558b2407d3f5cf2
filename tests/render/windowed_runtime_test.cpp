// The windowed runtime end to end under Xvfb: a window, the GL device, the showcase scene and
// --screenshot. Skipped where xvfb-run is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/io/image.h"
#include "tests/support/bin_command.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file into memory before decoding. A file that cannot be opened yields zero
// bytes, so the result is then whatever DecodeImage makes of an empty buffer.
bool LoadPng(const fs::path& p, eng::Image& img) {
  std::ifstream in(p, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return eng::DecodeImage(bytes.data(), bytes.size(), img);
}

// Runs the built program as a child process and judges it from outside, by exit status and by the
// files it leaves behind.
TEST(WindowedRuntime, ScreenshotsOfTheShowcaseUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run not installed";
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("softcar-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // With -a, xvfb-run picks a free display number, so parallel runs do not collide. At 0.05 per
  // step, 0.6 seconds is 12 steps, and the pictures due at 0.2 and 0.5 fall at steps 4 and 10,
  // before the run ends. Both output streams go to out.txt for the failure message below.
  const std::string cmd = "xvfb-run -a -s \"-screen 0 640x480x24\" " + testsupport::BinCommand("softcar") +
                          " --scene 3 --width 320 --height 200 --dt 0.05 --seconds 0.6 --screenshot " +
                          (dir / "a.png").string() + "@0.2 --screenshot " + (dir / "b.png").string() +
                          "@0.5 --data-dir " + (dir / "data").string() + " >" + (dir / "out.txt").string() + " 2>&1";
  const int st = std::system(cmd.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so this check has to come first.
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << std::ifstream(dir / "out.txt").rdbuf();
  for (const char* name : {"a.png", "b.png"}) {
    eng::Image img;
    ASSERT_TRUE(LoadPng(dir / name, img)) << name;
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 200);
    // A real frame: many colours, sky on top (blue over red), fully opaque.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      // Packs red, green and blue into one key and leaves alpha out, so the set counts distinct
      // colours only.
      colours.insert(img.rgba[i] | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16);
      EXPECT_EQ(img.rgba[i + 3], 255);
    }
    EXPECT_GT(colours.size(), 100u) << name;
    // Row 5, middle column: (5 * 320 + 160) * 4 = byte 7040. Rows run from the top, so this pixel
    // lies near the upper edge.
    const uint8_t* top = &img.rgba[(5 * img.width + img.width / 2) * 4];
    EXPECT_GT(top[2], top[0]) << name;
    // No temporary file may remain beside the finished picture.
    EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".tmp")));
  }
  // A failed ASSERT returns before this line, which leaves the pictures and out.txt on disk for
  // inspection.
  fs::remove_all(dir);
}

// The map level in a window: the loading screen first (the game's cameras are not drawn under it, and
// a screenshot due then still gets a drawn frame), the game's picture once the car has loaded.
TEST(WindowedRuntime, MapLevelShowsTheLoadingScreenThenTheGame) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run not installed";
  const fs::path dir = fs::temp_directory_path() / ("softcar-window-level-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The first picture is due at time 0, the second at 0.9 of a 1 second run, which is step 18 of
  // 20.
  const std::string cmd = "xvfb-run -a -s \"-screen 0 640x480x24\" " + std::string(SOFTCAR_BIN_DIR) +
                          "/softcar --scene 2 --no-ads --width 320 --height 200 --dt 0.05 --seconds 1 --screenshot " +
                          (dir / "loading.png").string() + "@0 --screenshot " + (dir / "game.png").string() +
                          "@0.9 --data-dir " + (dir / "data").string() + " >" + (dir / "out.txt").string() + " 2>&1";
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st));
  std::ifstream out(dir / "out.txt");
  // Read before the exit status is checked, so that a failing run prints its own output.
  const std::string log((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  ASSERT_EQ(WEXITSTATUS(st), 0) << log;
  EXPECT_NE(log.find("Car loaded in"), std::string::npos) << log;

  eng::Image loading, game;
  ASSERT_TRUE(LoadPng(dir / "loading.png", loading));
  ASSERT_TRUE(LoadPng(dir / "game.png", game));
  // Counts distinct colours without alpha. The count separates a plain loading screen from a
  // detailed game picture.
  auto colours = [](const eng::Image& img) {
    std::set<uint32_t> c;
    for (size_t i = 0; i < img.rgba.size(); i += 4) c.insert(img.rgba[i] | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16);
    return c.size();
  };
  // The screen's dark backdrop in every corner, nothing of the city behind it.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{318, 1}, std::pair{1, 198}, std::pair{318, 198}}) {
    // Each point lies one pixel in from two edges of the 320 x 200 picture. For (318, 198) the
    // byte offset is (198 * 320 + 318) * 4 = 254712, inside the 256000 bytes.
    const uint8_t* px = &loading.rgba[(static_cast<size_t>(y) * loading.width + x) * 4];
    EXPECT_LE(px[0], 20) << x << "," << y;
    EXPECT_LE(px[2], 30) << x << "," << y;
  }
  EXPECT_GT(colours(game), 2 * colours(loading)) << "the game is drawn once the car has loaded";
  EXPECT_GT(colours(game), 200u);
  fs::remove_all(dir);
}

// Expects a deliberate exit with status 1 and a message that mentions --headless. A crash fails
// either the normal exit check or the status check, since a shell reports a child killed by a
// signal as 128 plus the signal number.
TEST(WindowedRuntime, NoDisplayIsAnErrorNotACrash) {
  const fs::path dir = fs::temp_directory_path() / ("softcar-nodisplay-" + std::to_string(::getpid()));
  // Pinning SDL to x11 with both display variables unset stops it from falling back to another
  // video driver. The output goes beside the directory, not into it, because the shell opens that
  // file before the program starts and nothing here has created the directory.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + testsupport::BinCommand("softcar") +
                          " --frames 1 --data-dir " + (dir / "data").string() + " >" + (dir.string() + ".txt") +
                          " 2>&1";
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 1);
  std::ifstream in(dir.string() + ".txt");
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  // remove_all accepts a path that does not exist, so this works whether or not the program
  // created its data directory.
  fs::remove_all(dir);
  fs::remove(dir.string() + ".txt");
}

}  // namespace
