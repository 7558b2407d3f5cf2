/*
 * Loads one car and prints the whole mod log on stdout, followed by one labelled count per line.
 * Both the load result and the number of red lines decide the exit code, so a car that loads with
 * a red line still gives 1.
 */
#include "tools/softcar-mod/car_command.h"

#include <cstdio>

#include "engine/core/log.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "tools/softcar-mod/check_car.h"

int RunCarCommand(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: softcar-mod car FOLDER\n");
    return 2;
  }
  eng::Log::SetStderr(false);
  // The log is shared static state, so it is emptied before the load and read only after it.
  ModLog::Clear();
  const CarLoadSummary s = LoadCarLikeTheGame(FolderPath::MakeDefault(argv[1]));
  std::fputs(ModLog::Text().c_str(), stdout);
  std::printf("loaded: %s\nparts: %zu\nfailed parts: %zu\nvertices: %d\nsprings: %d\nconnecting edges: %d\n"
              "break groups: %zu\nwheels: %zu\ncolliders: %zu\nmeshes: %ld\ntriangles: %ld\nred lines: %d\n",
              s.loaded ? "yes" : "no", s.parts, s.failedParts, s.vertices, s.springs, s.connectingEdges,
              s.breakGroups, s.wheels, s.colliders, s.meshes, s.triangles, ModLog::RedLines());
  return s.loaded && ModLog::RedLines() == 0 ? 0 : 1;
}
