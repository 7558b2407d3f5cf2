// softcar-mod: checks mod files the way the game reads them. Each command lives in its own file.
#include <cstdio>
#include <string>

#include "tools/softcar-mod/car_command.h"
#include "tools/softcar-mod/catalogue_command.h"
#include "tools/softcar-mod/check_command.h"
#include "tools/softcar-mod/dae_command.h"
#include "tools/softcar-mod/level_command.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: softcar-mod check DIR [--car|--map] [--plain]\n"
               "       softcar-mod catalogue DATA_DIR [--package DIR]\n"
               "       softcar-mod dae [--car|--map] FILE\n"
               "       softcar-mod car DIR\n"
               "       softcar-mod level DIR [--png FILE] [--plain]\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "check") return RunCheckCommand(argc - 1, argv + 1);
  if (command == "catalogue") return RunCatalogueCommand(argc - 1, argv + 1, argv[0]);
  if (command == "dae") return RunDaeCommand(argc - 1, argv + 1);
  if (command == "car") return RunCarCommand(argc - 1, argv + 1);
  if (command == "level") return RunLevelCommand(argc - 1, argv + 1);
  Usage();
  return 2;
}
