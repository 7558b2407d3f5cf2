// The template mods in the game: the template car drives 0-50 km/h on the template map, and a hot
// reload (F5) after parameters.xml changed gives the car its new torque where it stands.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_softcar.h"
#include "tools/modgen/template_mods.h"

namespace fs = std::filesystem;

namespace {

struct Sample {
  double t = 0, speed = 0, z = 0;
};

double Number(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return NAN;
  return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

std::vector<Sample> ReadTelemetry(const std::string& path) {
  std::vector<Sample> out;
  for (const std::string& l : testsupport::ReadLines(path)) {
    if (l.find("\"loaded\":true") == std::string::npos || l.back() != '}') continue;
    Sample s{Number(l, "t"), Number(l, "speed_kmh"), 0};
    const size_t p = l.find("\"pos\":[");
    double x = 0, y = 0;
    if (p != std::string::npos) std::sscanf(l.c_str() + p + 7, "%lf,%lf,%lf", &x, &y, &s.z);
    out.push_back(s);
  }
  return out;
}

// Game time of the last telemetry line, loaded or not (-1: none yet).
double LastTime(const std::string& path) {
  const auto lines = testsupport::ReadLines(path);
  return lines.empty() || lines.back().back() != '}' ? -1 : Number(lines.back(), "t");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A data directory with the template car and map installed, and their catalogue ids.
class TemplateData {
 public:
  // `mapSize`: the template map's side; its north wall is 0.75 of it ahead of the car.
  explicit TemplateData(const std::string& name, double mapSize = 200)
      : dir_(fs::temp_directory_path() / ("softcar-template-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(dir_);
    std::string error;
    modgen::CarTemplate car;
    car.title = "TemplateCar";
    modgen::MapTemplate map;
    map.title = "TemplateMap";
    map.size = mapSize;
    EXPECT_TRUE(modgen::WriteFileSet(modgen::BuildTemplateCar(car), carDir(), error)) << error;
    EXPECT_TRUE(modgen::WriteFileSet(modgen::BuildTemplateMap(map), (dir_ / "data/Mods/Maps/TemplateMap").string(),
                                     error))
        << error;
    // The catalogue ids follow the folder listing: ask the game's own scan.
    const std::string cmd = testsupport::BinCommand("softcar-mod") + " catalogue " + data() + " --package " +
                            SOFTCAR_PACKAGE_DIR + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    char line[1024];
    while (p && std::fgets(line, sizeof line, p)) {
      int id = -1;
      char kind[8] = {0};
      if (std::sscanf(line, "%7s %d", kind, &id) != 2) continue;
      const std::string l = line;
      if (l.find("TemplateCar\t") != std::string::npos) carId = id;
      if (l.find("TemplateMap\t") != std::string::npos) mapId = id;
    }
    if (p) pclose(p);
  }
  ~TemplateData() { fs::remove_all(dir_); }

  std::string data() const { return (dir_ / "data").string(); }
  std::string carDir() const { return (dir_ / "data/Mods/Cars/TemplateCar").string(); }
  std::string telemetry() const { return (dir_ / "t.jsonl").string(); }
  std::string script(const std::string& text) const {
    const std::string path = (dir_ / "input.txt").string();
    std::ofstream(path) << text;
    return path;
  }
  std::string args(const std::string& input, double seconds) const {
    return "--headless --scene 2 --map " + std::to_string(mapId) + " --car " + std::to_string(carId) +
           " --dt 0.0166667 --seconds " + std::to_string(seconds) + " --input " + input + " --telemetry " +
           telemetry() + " --data-dir " + data();
  }
  int carId = -1, mapId = -1;

 private:
  fs::path dir_;
};

// Speed `after` seconds after `from`.
double SpeedAt(const std::vector<Sample>& run, double t) {
  for (const Sample& s : run)
    if (s.t >= t - 1e-6) return s.speed;
  return NAN;
}


// Runs the game with full throttle from 0.5 s and F5 at kKeyAt s, in the background; once it has
// driven 2.5 s it is stopped, `edit` changes the mod's files, and it goes on. False when the game ran
// past the key press before it could be stopped (the caller sets the files up again and retries).
constexpr double kKeyAt = 8, kRunSeconds = 11;
bool RunWithEditBeforeKeyPress(const TemplateData& d, const std::function<void()>& edit) {
  const std::string cmd = "exec " + testsupport::BinCommand("softcar") + " " +
                          d.args(d.script("0.5 key_down W\n" + std::to_string(kKeyAt) + " key_tap F5\n"), kRunSeconds) +
                          " >/dev/null 2>&1";
  std::remove(d.telemetry().c_str());
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  double stoppedAt = -1;
  for (int i = 0; i < 30000 && stoppedAt < 0; ++i) {
    if (LastTime(d.telemetry()) >= 2.5) {
      kill(pid, SIGSTOP);
      stoppedAt = LastTime(d.telemetry());
      edit();
      kill(pid, SIGCONT);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return stoppedAt >= 0 && stoppedAt < kKeyAt - 0.5;
}

// Up to three runs until one changes the files in time; `setUp` writes the files the run starts from.
void RunEditedInTime(const TemplateData& d, const std::function<void()>& setUp, const std::function<void()>& edit) {
  bool inTime = false;
  for (int attempt = 0; attempt < 3 && !inTime; ++attempt) {
    setUp();
    inTime = RunWithEditBeforeKeyPress(d, edit);
  }
  ASSERT_TRUE(inTime) << "the game ran past the key press before the files changed";
}

}  // namespace

TEST(TemplateMods, TemplateCarDrivesZeroToFiftyOnTheTemplateMap) {
  TemplateData d("drive");
  ASSERT_GE(d.carId, 0);
  ASSERT_GE(d.mapId, 0);
  EXPECT_EQ(testsupport::RunSoftcar(d.args(d.script("0.5 key_down W\n"), 10)), 0);
  double t50 = -1;
  for (const Sample& s : ReadTelemetry(d.telemetry()))
    if (t50 < 0 && s.speed >= 50) t50 = s.t - 0.5;
  RecordProperty("seconds_to_50", std::to_string(t50));
  EXPECT_GT(t50, 0) << "never reached 50 km/h";
  EXPECT_LE(t50, 8.0);
  const std::string log = ReadFile(d.data() + "/softcar.log");
  EXPECT_NE(log.find("Load car mod from " + d.carDir()), std::string::npos);
  EXPECT_EQ(log.find("ERROR "), std::string::npos) << log;
}

// The frame view on the template car: F3 at 1 s, full throttle into the map's north wall, F3 again at
// 14 s and 15 s. The view's counts come with the telemetry.
TEST(TemplateMods, FrameViewShowsTheFrameTheContactsAndTheDentsOfACrash) {
  TemplateData d("frameview");
  ASSERT_GE(d.carId, 0);
  EXPECT_EQ(testsupport::RunSoftcar(d.args(d.script("0.5 key_down W\n1.0 key_tap F3\n12 key_up W\n14 key_tap F3\n"
                                                    "15 key_tap F3\n"),
                                           16)),
            0);
  auto at = [&](double t) {
    for (const std::string& l : testsupport::ReadLines(d.telemetry()))
      if (Number(l, "t") >= t - 1e-6) return l;
    return std::string();
  };
  const std::string off = at(0.5), resting = at(1.5), crashed = at(13.5), groups = at(14.5), offAgain = at(15.5);
  EXPECT_EQ(Number(off, "frame_view"), 0);
  EXPECT_EQ(Number(resting, "frame_view"), 1);
  EXPECT_GT(Number(resting, "frame_view_springs"), 1000);
  EXPECT_GT(Number(resting, "frame_view_vertices"), 100);
  EXPECT_GT(Number(resting, "frame_view_contacts"), 4) << "every tyre touches the ground";
  EXPECT_GE(Number(resting, "frame_view_markers"), 16) << "lamps, camera points, exhaust and special vertices";
  EXPECT_EQ(Number(resting, "frame_view_dented"), 0);
  EXPECT_GT(Number(crashed, "frame_view_dented"), 10) << "the crash dents the front";
  EXPECT_EQ(Number(groups, "frame_view"), 2);
  EXPECT_EQ(Number(groups, "frame_view_springs"), Number(resting, "frame_view_springs"));
  EXPECT_EQ(Number(offAgain, "frame_view"), 0);
  EXPECT_EQ(Number(offAgain, "frame_view_springs"), 0);
}

// Full throttle from 0.5 s; F5 at kKeyAt s after parameters.xml got its new torque.
TEST(TemplateMods, HotReloadTakesTheNewTorqueAndKeepsThePlace) {
  struct Case {
    double torqueFactor;
    // Of the speed 2 s after the reload to the speed 2 s after the start (the reload drops the car
    // 10 cm, which costs a little).
    double minRatio, maxRatio;
  } cases[] = {{1.0, 0.75, 1.1}, {0.2, 0.0, 0.45}};
  for (const Case& c : cases) {
    TemplateData d("reload", 400);
    ASSERT_GE(d.carId, 0);
    const std::string params = d.carDir() + "/parameters.xml";
    const std::string original = ReadFile(params);
    const size_t at = original.find("torque=\"");
    ASSERT_NE(at, std::string::npos);
    const double torque = std::strtod(original.c_str() + at + 8, nullptr);
    const std::string changed = original.substr(0, at + 8) + std::to_string(torque * c.torqueFactor) +
                                original.substr(original.find('"', at + 8));
    RunEditedInTime(d, [&] { std::ofstream(params) << original; }, [&] { std::ofstream(params) << changed; });

    const auto run = ReadTelemetry(d.telemetry());
    const double before = SpeedAt(run, 2.5), after = SpeedAt(run, kKeyAt + 2);
    RecordProperty("speed_ratio_" + std::to_string(c.torqueFactor), std::to_string(after / before));
    EXPECT_GE(after / before, c.minRatio) << before << " " << after;
    EXPECT_LE(after / before, c.maxRatio) << before << " " << after;
    // The car comes back where it was at the key press, not at the spawn point.
    double zPress = NAN, zReloaded = NAN;
    for (const Sample& s : run) {
      if (s.t <= kKeyAt) zPress = s.z;
      if (std::isnan(zReloaded) && s.t > kKeyAt + 0.05) zReloaded = s.z;
    }
    EXPECT_NEAR(zReloaded, zPress, 2.0);
    const std::string log = ReadFile(d.data() + "/softcar.log");
    EXPECT_NE(log.find("Hot reload: car"), std::string::npos);
  }
}

// A changed map file: F5 rebuilds the map as well, and the car comes back standing on the new ground.
TEST(TemplateMods, HotReloadRebuildsAChangedMap) {
  TemplateData d("mapreload", 400);
  ASSERT_GE(d.mapId, 0);
  const std::string params = d.data() + "/Mods/Maps/TemplateMap/parameters.xml";
  const std::string original = ReadFile(params);
  RunEditedInTime(d, [&] { std::ofstream(params) << original; },
                  [&] { std::ofstream(params, std::ios::app) << "<!-- edited -->\n"; });
  const std::string log = ReadFile(d.data() + "/softcar.log");
  EXPECT_NE(log.find("Hot reload: map and car"), std::string::npos);
  size_t mapLoads = 0;
  for (size_t at = log.find("Load map mod from"); at != std::string::npos; at = log.find("Load map mod from", at + 1))
    ++mapLoads;
  EXPECT_EQ(mapLoads, 2u);
  EXPECT_EQ(log.find("ERROR "), std::string::npos) << log;
  const auto run = ReadTelemetry(d.telemetry());
  ASSERT_FALSE(run.empty());
  EXPECT_GT(run.back().t, kRunSeconds - 0.1);
  EXPECT_GT(run.back().speed, 20) << "it drives off again on the rebuilt ground";
}

// The author's loop: a car that did not load (here: no body parts) loads once its file is mended and
// F5 is pressed, at the level's start pose as there was no car to take a pose from.
TEST(TemplateMods, HotReloadLoadsACarThatFailedBefore) {
  TemplateData d("mended", 400);
  ASSERT_GE(d.carId, 0);
  const std::string params = d.carDir() + "/parameters.xml";
  const std::string good = ReadFile(params);
  std::string broken = good;
  for (const char* tag : {"<body_parts>", "</body_parts>"})
    broken.replace(broken.find(tag), std::strlen(tag), "<!---->");
  RunEditedInTime(d, [&] { std::ofstream(params) << broken; }, [&] { std::ofstream(params) << good; });
  const auto run = ReadTelemetry(d.telemetry());
  ASSERT_FALSE(run.empty()) << "never loaded";
  EXPECT_GT(run.front().t, kKeyAt) << "loaded before the key press";
  EXPECT_GT(run.back().speed, 20);
  EXPECT_NE(ReadFile(d.data() + "/softcar.log").find("Hot reload: car"), std::string::npos);
}
