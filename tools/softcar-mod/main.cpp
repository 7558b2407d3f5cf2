// softcar-mod: checks mod files the way the game reads them. Each command lives in its own file; a new
// command is one more row of kCommands.
#include <cstdio>
#include <string>

#include "tools/softcar-mod/car_command.h"
#include "tools/softcar-mod/catalogue_command.h"
#include "tools/softcar-mod/check_command.h"
#include "tools/softcar-mod/dae_command.h"
#include "tools/softcar-mod/new_command.h"
#include "tools/softcar-mod/level_command.h"

namespace {

struct Command {
  const char* name;
  const char* usage;  // the arguments after the name
  int (*run)(int argc, char** argv, const char* executable);
};

const Command kCommands[] = {
    {"check", "DIR [--car|--map] [--plain|--json]", [](int c, char** v, const char*) { return RunCheckCommand(c, v); }},
    {"catalogue", "DATA_DIR [--package DIR]", RunCatalogueCommand},
    {"dae", "[--car|--map] FILE", [](int c, char** v, const char*) { return RunDaeCommand(c, v); }},
    {"car", "DIR", [](int c, char** v, const char*) { return RunCarCommand(c, v); }},
    {"new", "car|map DIR [options]", [](int c, char** v, const char*) { return RunNewCommand(c, v); }},
    {"level", "DIR [--png FILE] [--plain]", [](int c, char** v, const char*) { return RunLevelCommand(c, v); }},
};

void Usage() {
  bool first = true;
  for (const Command& c : kCommands) {
    std::fprintf(stderr, "%s softcar-mod %s %s\n", first ? "usage:" : "      ", c.name, c.usage);
    first = false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "";
  for (const Command& c : kCommands)
    if (name == c.name) return c.run(argc - 1, argv + 1, argv[0]);
  Usage();
  return 2;
}
