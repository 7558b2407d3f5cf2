// softcar-mod: checks mod files the way the game reads them.
#include <cstdio>
#include <string>

#include "tools/softcar-mod/car_command.h"
#include "tools/softcar-mod/dae_command.h"

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "dae") return RunDaeCommand(argc - 1, argv + 1);
  if (command == "car") return RunCarCommand(argc - 1, argv + 1);
  std::fprintf(stderr, "usage: softcar-mod dae [--car|--map] FILE\n       softcar-mod car FOLDER\n");
  return 2;
}
