/*
 * Turns the command line into a car or map template, checks it, builds the mod's files as a set
 * and only then writes them. Each refusal before the writing returns through Usage, so bad input
 * leaves the disk untouched. Both templates exist whatever the kind, but options are accepted only
 * for the chosen one.
 */
#include "tools/softcar-mod/new_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/modgen/template_mods.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code, so callers can print the reason and leave in one statement. An empty
// reason prints the usage alone.
int Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "softcar-mod new: %s\n", why.c_str());
  std::fprintf(stderr,
               "usage: softcar-mod new car DIR [--length L] [--width W] [--height H] [--mass M] "
               "[--drive front|rear|all]\n"
               "       softcar-mod new map DIR [--size S]\n");
  return 2;
}

// The whole text as a finite number.
bool ParseNumber(const std::string& text, double& out) {
  // strtod reads nothing from an empty text and leaves end at its start, which would pass the test
  // below.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // "12m" fails because reading stops at the m; "nan", "inf" and an overflowing "1e999" fail as
  // not finite.
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// A path with a trailing slash has an empty file name, so "cars/foo/" takes its parent path and
// gives "foo".
std::string FolderTitle(const fs::path& dir) {
  fs::path p = dir.lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  return p.filename().string();
}

}  // namespace

int RunNewCommand(int argc, char** argv) {
  if (argc < 3) return Usage("");
  const std::string kind = argv[1];
  const fs::path dir = argv[2];
  if (kind != "car" && kind != "map") return Usage("unknown kind '" + kind + "' (car or map)");
  modgen::CarTemplate car;
  modgen::MapTemplate map;
  car.title = map.title = FolderTitle(dir);
  // Options come as pairs of name and value; when one is repeated, the last value stays.
  for (int i = 3; i < argc; i += 2) {
    const std::string opt = argv[i];
    if (i + 1 >= argc) return Usage(opt + " needs a value");
    const std::string value = argv[i + 1];
    if (kind == "car" && opt == "--drive") {
      if (value == "front") car.drive = modgen::Drive::kFront;
      else if (value == "rear") car.drive = modgen::Drive::kRear;
      else if (value == "all") car.drive = modgen::Drive::kAll;
      else return Usage("--drive " + value + " is not front, rear or all");
      continue;
    }
    // Stays null when the option does not belong to the kind, so --size for a car is reported as
    // unknown.
    double* target = nullptr;
    if (kind == "car" && opt == "--length") target = &car.length;
    else if (kind == "car" && opt == "--width") target = &car.width;
    else if (kind == "car" && opt == "--height") target = &car.height;
    else if (kind == "car" && opt == "--mass") target = &car.mass;
    else if (kind == "map" && opt == "--size") target = &map.size;
    if (!target) return Usage("unknown option " + opt + " for a " + kind);
    if (!ParseNumber(value, *target)) return Usage(opt + " " + value + " is not a number");
  }
  const std::string invalid = kind == "car" ? modgen::CheckCarTemplate(car) : modgen::CheckMapTemplate(map);
  if (!invalid.empty()) return Usage(invalid);
  std::error_code ec;
  // An existing empty folder is accepted; a plain file or a folder with content is refused.
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec)))
    return Usage(dir.string() + " exists and is not an empty folder");

  const modgen::FileSet files = kind == "car" ? modgen::BuildTemplateCar(car) : modgen::BuildTemplateMap(map);
  std::string error;
  if (!modgen::WriteFileSet(files, dir.string(), error)) {
    std::fprintf(stderr, "softcar-mod new: %s\n", error.c_str());
    return 1;
  }
  // car.title also holds a map's title, since both were set from the same folder name.
  std::printf("%s mod \"%s\" written to %s (%zu files)\n", kind.c_str(), car.title.c_str(), dir.string().c_str(),
              files.size());
  std::printf("copy it into DATA_DIR/Mods/%s/ and check it with: softcar-mod check %s\n",
              kind == "car" ? "Cars" : "Maps", dir.string().c_str());
  return 0;
}
