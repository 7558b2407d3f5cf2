// The garage in headless runs driven by scripted input: the car on display at rest on the floor in the
// colour file's colours, the light pads and keys switching its lamps, the orbit camera taking touches
// and the wheel only in the garage view, and the way to the map level and back through the pause menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_softcar.h"
#include "tests/support/temp_dir.h"
#include "tests/support/telemetry_line.h"

namespace fs = std::filesystem;
using testsupport::TelemetryNumber;

namespace {

// One telemetry line, with the fields that the tests filter on parsed once; other values are
// looked up in the raw text when a test asks for them.
struct Sample {
  std::string line;
  double t = 0;
  int scene = -1;
  bool loaded = false, lightsOn = false;
  double number(const char* key) const { return TelemetryNumber(line, key); }
  // A plain substring match, so the text must have the quotes and spacing of the telemetry
  // exactly, as in "loaded":true with no space.
  bool has(const std::string& text) const { return line.find(text) != std::string::npos; }
};

// Each Run starts the game afresh, but the scratch directory lasts for the whole test, so the
// cases of a loop share one data directory. dir refers into scratch, which is therefore declared
// first.
struct GarageRun : ::testing::Test {
  TempDir scratch;
  const fs::path& dir = scratch.path;

  // Runs from `scene` with the script; every telemetry line (every 5th frame).
  std::vector<Sample> Run(const std::string& script, double seconds, int scene = 1) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(dir / "script.txt") << script;
    const std::string tel = (dir / "t.jsonl").string();
    // Without this, a run that wrote no telemetry would be judged by the lines of the case before
    // it.
    fs::remove(tel);
    // At 60 frames a second, a line every 5th frame gives about 12 samples per simulated second;
    // the sample counts that the tests demand rest on this.
    const std::string args = "--headless --scene " + std::to_string(scene) + " --dt 0.0166667 --seconds " +
                             std::to_string(seconds) + " --input " + (dir / "script.txt").string() + " --telemetry " +
                             tel + " --telemetry-every 5 --data-dir " + (dir / "data").string();
    // EXPECT and not ASSERT, because a fatal assertion returns void and this function returns a
    // value.
    EXPECT_EQ(testsupport::RunSoftcar(args), 0) << args;
    std::vector<Sample> out;
    for (const std::string& l : testsupport::ReadLines(tel)) {
      Sample s;
      s.line = l;
      s.t = TelemetryNumber(l, "t");
      s.scene = static_cast<int>(TelemetryNumber(l, "scene"));
      s.loaded = s.has("\"loaded\":true");
      s.lightsOn = s.has("\"lights_on\":true");
      out.push_back(s);
    }
    return out;
  }
};

// Samples of the garage with its car loaded, from `from` seconds on.
std::vector<Sample> GarageWithCar(const std::vector<Sample>& run, double from = 0) {
  std::vector<Sample> out;
  for (const Sample& s : run)
    if (s.scene == 1 && s.loaded && s.t >= from) out.push_back(s);
  return out;
}

}  // namespace

TEST_F(GarageRun, ShowsCatalogueCarZeroAtRestOnTheFloorInTheColourFilesColours) {
  const auto run = GarageWithCar(Run("", 7));
  ASSERT_FALSE(run.empty());
  // The run lasts 7 s, so the car has to be loaded within about the first 2 s, and the checks
  // below cover at least 5 s of display.
  EXPECT_GE(run.back().t - run.front().t, 5);
  for (const Sample& s : run) {
    ASSERT_TRUE(s.has("\"car\":\"Example Hatchback\"")) << s.line;
    EXPECT_EQ(s.number("frame_moved"), 0) << s.line;
    EXPECT_EQ(s.number("steps_total"), 0) << s.line;
    EXPECT_NEAR(s.number("floor_gap"), 0, 1e-4) << s.line;
    double body[3];
    ASSERT_TRUE(testsupport::TelemetryVector(s.line, "body1_color", body)) << s.line;
    for (double c : body) EXPECT_NEAR(c, 195.0 / 255, 1e-6);
  }
  // With no built-in cars the start wrote the default colour file.
  std::string expected;
  // 195 / 255 = 0.76470588, which is 0.7647059 to seven digits: the same grey that the body colour
  // check above expects.
  for (int i = 0; i < 18; ++i) expected += "0.7647059\n";
  // Binary mode leaves line endings untouched, so the comparison covers every byte of the file.
  std::ifstream in(dir / "data" / "save.qmr", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), expected);
}

TEST_F(GarageRun, LightPadsAndKeysSwitchTheCarsLamps) {
  // Each case gives the state expected once its last input, at 1.2 s at the latest, has taken
  // effect. A second press of the same control undoes the first, while left after right replaces
  // it.
  const struct {
    const char* what;
    const char* script;
    bool lightsOn;
    int signal;  // 0 off, 1 left, 2 right, 3 hazard
  } cases[] = {
      {"lights pad", "1 ui_tap ButtonGarageLights\n", true, 0},
      {"lights pad twice", "1 ui_tap ButtonGarageLights\n1.2 ui_tap ButtonGarageLights\n", false, 0},
      {"left pad", "1 ui_tap ButtonGarageTurnLeft\n", false, 1},
      {"right pad, then left", "1 ui_tap ButtonGarageTurnRight\n1.2 ui_tap ButtonGarageTurnLeft\n", false, 1},
      {"hazard pad twice", "1 ui_tap ButtonGarageHazard\n1.2 ui_tap ButtonGarageHazard\n", false, 0},
      {"keys L and F", "1 key_tap L\n1.2 key_tap F\n", true, 3},
      {"key E twice", "1 key_tap E\n1.2 key_tap E\n", false, 0},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    // Samples start at 1.5 s, after the last input. The 2.5 s that remain give about 30 of them,
    // enough for the bound of 20 below.
    const auto run = GarageWithCar(Run(tc.script, 4), 1.5);
    ASSERT_GT(run.size(), 20u);
    // Where a blink stands in a given sample is not fixed, so lit and dark samples are counted
    // over the run and judged at the end.
    int leftLit = 0, rightLit = 0, dark = 0;
    for (const Sample& s : run) {
      EXPECT_EQ(s.lightsOn, tc.lightsOn);
      EXPECT_EQ(s.number("signal"), tc.signal);
      EXPECT_EQ(s.number("lamps_head") > 0, tc.lightsOn) << s.line;
      const bool left = s.number("lamps_turn_left") > 0, right = s.number("lamps_turn_right") > 0;
      leftLit += left;
      rightLit += right;
      // Counts samples with both sides off. With only the left signal on, the right side stays
      // unlit, so these are the left lamp's off phases.
      dark += !left && !right;
      if (tc.signal == 3) EXPECT_EQ(left, right) << "hazard lamps blink together";
    }
    // Hazard (3) sets both flags, and signal 0 sets neither, which demands that no turn lamp is
    // lit in any sample.
    const bool leftBlinks = tc.signal == 1 || tc.signal == 3, rightBlinks = tc.signal == 2 || tc.signal == 3;
    EXPECT_EQ(leftLit > 0, leftBlinks);
    EXPECT_EQ(rightLit > 0, rightBlinks);
    if (tc.signal != 0) EXPECT_GT(dark, 0) << "a signal blinks, it is not steadily lit";
  }
}

TEST_F(GarageRun, OrbitCameraTakesTouchesAndTheWheelOnlyInTheGarageView) {
  // The same drag and wheel input runs in both cases, so the open menu is the only difference
  // between them.
  const std::string drag = "3.0 touch_down 1 900 650\n3.1 touch_move 1 940 650\n3.2 touch_move 1 980 650\n3.3 touch_up 1\n";
  const std::string wheel = "3.5 scroll 1\n3.6 scroll 1\n";
  const struct {
    const char* what;
    bool menuOpen;
  } cases[] = {{"garage view", false}, {"main menu open", true}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    const std::string open = tc.menuOpen ? "2.5 ui_tap ButtonMenu\n" : "";
    // The cut at 2.8 s falls after the menu tap at 2.5 s and before the first touch at 3.0 s, so
    // the first sample shows the camera before any input and the last one shows it after all of
    // it.
    const auto run = GarageWithCar(Run(open + drag + wheel, 4.5), 2.8);
    ASSERT_GT(run.size(), 10u);
    const Sample& before = run.front();
    const Sample& after = run.back();
    EXPECT_EQ(after.number("garage_menu"), tc.menuOpen ? 1 : 0);
    const double turned = after.number("orbit_yaw") - before.number("orbit_yaw");
    const double zoomed = after.number("orbit_distance") - before.number("orbit_distance");
    if (tc.menuOpen) {
      EXPECT_EQ(turned, 0) << "no drag and no idle turn while a menu is open";
      EXPECT_EQ(zoomed, 0);
    } else {
      EXPECT_GT(turned, 100) << "80 pixels of drag at 25 degrees a pixel";
      // Scrolling by 1 twice shortens the distance by 1.0 in total, 0.5 a notch.
      EXPECT_NEAR(zoomed, -1.0, 1e-4) << "two notches of the wheel";
    }
  }
}

// A script's tap fails (exit 2) on an element that is not shown.
TEST_F(GarageRun, LightPadsHideWhileAMenuIsOpenAndSwapsWithoutBuiltInCars) {
  // The first two cases tap the same pad, so the exit status of 2 in the second comes from the
  // open menu and not from a wrong element name.
  const struct {
    const char* what;
    const char* script;
    int status;
  } cases[] = {
      {"lights pad in the garage view", "1 ui_tap ButtonGarageLights\n", 0},
      {"lights pad with the main menu open", "1 ui_tap ButtonMenu\n1.2 ui_tap ButtonGarageLights\n", 2},
      {"swap with no built-in cars", "1 ui_tap ButtonSwapLeft\n", 2},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    std::ofstream(dir / "script.txt") << tc.script;
    // Calls the game directly because Run expects exit status 0 each time, and a failing tap is
    // the expected result here.
    EXPECT_EQ(testsupport::RunSoftcar("--headless --scene 1 --dt 0.0166667 --seconds 2 --input " +
                                      (dir / "script.txt").string() + " --data-dir " + (dir / "data").string()),
              tc.status);
  }
}

TEST_F(GarageRun, PlayGoesToTheMapLevelAndThePauseMenusGarageComesBack) {
  // Starts from scene 0, not the default garage. The last tap at 6.6 s leaves 3.4 s for the garage
  // to load again.
  const auto run = Run("1.0 ui_tap ButtonGo\n6.0 key_tap Escape\n6.3 ui_tap ButtonGarage\n6.6 ui_tap ButtonGarageYes\n", 10,
                       0);
  std::vector<int> scenes;
  // Collapses repeats, so samples of scenes 1, 1, 2, 2, 1 become 1, 2, 1.
  for (const Sample& s : run)
    if (scenes.empty() || scenes.back() != s.scene) scenes.push_back(s.scene);
  // Has to be fatal: the next line steps back three elements from the end, and run.back() below
  // needs a sample.
  ASSERT_GE(scenes.size(), 3u);
  // Only the last three scenes are compared, so whatever the run showed before the garage does not
  // matter.
  EXPECT_EQ(std::vector<int>(scenes.end() - 3, scenes.end()), (std::vector<int>{1, 2, 1}));
  bool drove = false;
  for (const Sample& s : run) drove |= s.scene == 2 && s.loaded && s.has("\"map\":\"Example City\"");
  EXPECT_TRUE(drove) << "the default map with the car";
  // Back in the garage: the car on display stands on the room's floor, with no map level figures.
  const Sample& last = run.back();
  EXPECT_EQ(last.scene, 1);
  EXPECT_TRUE(last.loaded && last.has("\"car\":\"Example Hatchback\"")) << last.line;
  EXPECT_NEAR(last.number("floor_gap"), 0, 1e-4) << last.line;
  EXPECT_FALSE(last.has("\"map\":")) << last.line;
}
