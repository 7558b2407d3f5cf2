// Main-thread CPU time per frame of the map level: the city map, 30 s of scripted driving at a fixed
// 60 frames per second, headless, for the full and the light example car. Runs the game with
// --profile and reports the median and 95th percentile of the frame, the solver (collisions included)
// and the collision passes, and the rest of the frame. Pin it to a core for steady figures:
//   taskset -c 2 build/bin/level_frame_time
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

double Field(const std::string& line, const char* key) {
  const std::string k = std::string("\"") + key + "\":";
  const size_t at = line.find(k);
  return at == std::string::npos ? -1 : std::strtod(line.c_str() + at + k.size(), nullptr);
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("softcar-frame-time-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string script = (dir / "drive.txt").string();
  std::ofstream(script) << "0.5 key_down W\n6 key_down D\n7 key_up D\n12 key_down A\n13 key_up A\n"
                           "20 key_up W\n20 key_down S\n23 key_up S\n23 key_down W\n";
  std::printf("%-22s %8s %8s | %8s %8s | %8s %8s | %8s %8s   (ms)\n", "car", "frame", "p95", "solver", "p95",
              "collide", "p95", "rest", "p95");
  for (int car : {0, 1}) {
    const std::string tel = (dir / ("t" + std::to_string(car) + ".jsonl")).string();
    const std::string cmd = std::string(SOFTCAR_BIN_DIR) + "/softcar --headless --scene 2 --map 0 --car " +
                            std::to_string(car) + " --seconds 30 --dt 0.0166667 --profile --input " + script +
                            " --telemetry " + tel + " --data-dir " + (dir / "data").string() + " >/dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      std::fprintf(stderr, "softcar failed: %s\n", cmd.c_str());
      return 1;
    }
    std::vector<double> frame, solver, collide, rest;
    std::ifstream in(tel);
    for (std::string l; std::getline(in, l);) {
      if (l.find("\"loaded\":true") == std::string::npos) continue;
      const double f = Field(l, "frame_ms"), s = Field(l, "solver_ms"), c = Field(l, "collision_ms");
      if (f < 0 || s < 0 || c < 0) continue;
      frame.push_back(f);
      solver.push_back(s);
      collide.push_back(c);
      rest.push_back(f - s);
    }
    std::printf("%-22s %8.3f %8.3f | %8.3f %8.3f | %8.3f %8.3f | %8.3f %8.3f   (%zu frames)\n",
                car == 0 ? "CarModExample" : "CarModExampleLight", Quantile(frame, 0.5), Quantile(frame, 0.95),
                Quantile(solver, 0.5), Quantile(solver, 0.95), Quantile(collide, 0.5), Quantile(collide, 0.95),
                Quantile(rest, 0.5), Quantile(rest, 0.95), frame.size());
  }
  fs::remove_all(dir);
  return 0;
}
