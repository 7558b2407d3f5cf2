/*
 * Checks one mod folder from start to end: it reads the options, settles whether the folder is a
 * car or a map, runs the matching load and prints the report. The loads return only counts; their
 * problems travel through the static mod log, which is cleared before the load and turned into
 * report lines after it. The summary is an ordered list of text pairs, so the order in which it is
 * built is the order printed. A cache folder of this process's own exists from before the load
 * until the report is out.
 */
#include "tools/softcar-mod/check_command.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/number_parse.h"
#include "engine/platform/paths.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "tools/softcar-mod/check_car.h"
#include "tools/softcar-mod/check_map.h"
#include "tools/softcar-mod/check_report.h"

namespace fs = std::filesystem;

namespace {

void Usage() { std::fprintf(stderr, "usage: softcar-mod check DIR [--car|--map] [--plain|--json]\n"); }

std::string Rgb(const eng::Color& c) {
  return eng::FormatFloat(c.r) + " " + eng::FormatFloat(c.g) + " " + eng::FormatFloat(c.b);
}

// Compares ASCII letters without regard to case, so "cars" and "CARS" both equal "Cars". The
// lengths are compared first, which keeps the indexing of both strings in range.
bool IEquals(const std::string& a, const char* b) {
  const std::string s(b);
  if (a.size() != s.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The colours and the camera distance come from the folder's parameters, so
// UpdateDataVariablesForCar has to run before this; the rest comes from the load's counts.
CheckSummary CarSummary(const FolderPath& f, const CarLoadSummary& car) {
  return {{"body color 1", Rgb(f.BodyColors.color1)},
          {"body color 2", Rgb(f.BodyColors.color2)},
          {"camera distance", eng::FormatFloat(f.CameraDistantion)},
          {"loaded", car.loaded ? "yes" : "no"},
          {"parts", std::to_string(car.parts)},
          {"failed parts", std::to_string(car.failedParts)},
          {"vertices", std::to_string(car.vertices)},
          {"springs", std::to_string(car.springs)},
          {"wheels", std::to_string(car.wheels)},
          {"meshes", std::to_string(car.meshes)},
          {"triangles", std::to_string(car.triangles)}};
}

CheckSummary MapSummary(const MapLoadSummary& map) {
  // With bySurface {2, 0, 1, 5}, 8 colliders and 1200 triangles this reads "8 (grass 2, sand 0,
  // dirt 1, asphalt 5), 1200 triangles".
  const std::string colliders = std::to_string(map.softBodyColliders) + " (grass " + std::to_string(map.bySurface[0]) +
                                ", sand " + std::to_string(map.bySurface[1]) + ", dirt " +
                                std::to_string(map.bySurface[2]) + ", asphalt " + std::to_string(map.bySurface[3]) +
                                "), " + std::to_string(map.colliderTriangles) + " triangles";
  return {{"model", map.model ? "map.dae" : "none"},
          {"meshes", std::to_string(map.meshes)},
          {"triangles", std::to_string(map.triangles)},
          {"soft-body colliders", colliders},
          {"physics colliders", std::to_string(map.physicsColliders)},
          {"hidden renderers", std::to_string(map.hiddenRenderers)},
          {"spawn point", map.spawnPoint ? "found" : "none"},
          {"water", map.water ? "found" : "none"}};
}

}  // namespace

int RunCheckCommand(int argc, char** argv) {
  std::string dir;
  CheckFormat format = CheckFormat::Tagged;
  int kind = -1;  // -1 from the folder, 0 car, 1 map
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Later options override earlier ones, so "--plain --json" gives JSON. An unknown option or a
    // second folder is a usage error.
    if (a == "--plain") format = CheckFormat::Plain;
    else if (a == "--json") format = CheckFormat::Json;
    else if (a == "--car") kind = 0;
    else if (a == "--map") kind = 1;
    else if (a.rfind("--", 0) == 0 || !dir.empty()) {
      Usage();
      return 2;
    } else {
      dir = a;
    }
  }
  std::error_code ec;
  // A missing argument gets only the usage text; a path that is not a directory is named first.
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    if (!dir.empty()) std::fprintf(stderr, "softcar-mod: %s is not a folder\n", dir.c_str());
    Usage();
    return 2;
  }
  fs::path folder = fs::absolute(dir, ec).lexically_normal();
  // A trailing slash leaves an empty last component: "Cars/foo/" has no filename, and its
  // parent_path is "Cars/foo". Without this step the parent looked at below would be "foo" instead
  // of "Cars".
  if (folder.filename().empty()) folder = folder.parent_path();
  if (kind < 0) {
    const std::string parent = folder.parent_path().filename().string();
    // The parent's name wins over the content: "Maps/x" is a map even without a map.dae, and
    // "Cars/x" is a car even with one. Only other parents lead to the file test.
    kind = IEquals(parent, "Maps") ? 1 : IEquals(parent, "Cars") ? 0 : fs::exists(folder / "map.dae", ec) ? 1 : 0;
  }

  eng::Log::SetStderr(false);
  // The process id in the name keeps checks running at the same time out of each other's cache.
  const fs::path cache = fs::temp_directory_path(ec) / ("softcar-mod-" + std::to_string(::getpid()));
  fs::create_directories(cache, ec);
  eng::Paths::SetCacheDir(cache.string());
  ModLog::Clear();

  auto f = FolderPath::MakeDefault(folder.string());
  CheckSummary summary;
  if (kind == 0) {
    f->UpdateDataVariablesForCar();
    const CarLoadSummary car = LoadCarLikeTheGame(f);
    summary = CarSummary(*f, car);
    // A failed load that logged nothing red gets a red line here, so the report and the exit code,
    // which count only red lines, show the failure too.
    if (!car.loaded && ModLog::RedLines() == 0) ModLog::Red("The car did not load");
  } else {
    f->UpdateDataVariablesForMap();
    summary = MapSummary(LoadMapLikeTheLevel(f));
  }
  const std::string preview =
      f->Preview ? "preview.png " + std::to_string(f->Preview->width()) + "x" + std::to_string(f->Preview->height())
                 : "none";
  // The general entries go in front of those of the car or map, giving both kinds the same first
  // four keys.
  summary.insert(summary.begin(), {{"kind", kind == 0 ? "car" : "map"},
                                   {"folder", f->Info()},
                                   {"title", f->Title},
                                   {"preview", preview}});
  // Taken after every step that may log, since both the summary and the exit code use it.
  const int red = ModLog::RedLines();
  summary.emplace_back("red lines", std::to_string(red));

  const std::vector<CheckLine> lines = ReadCheckLines(ModLog::Text(), folder.string());
  std::fputs(FormatCheckReport(lines, summary, format).c_str(), stdout);
  std::fflush(stdout);
  fs::remove_all(cache, ec);
  return red > 0 ? 1 : 0;
}
