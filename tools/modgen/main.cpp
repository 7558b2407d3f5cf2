// modgen OUT_DIR: writes the four example mods under OUT_DIR/Mods/.
// modgen --counts: prints the example car's counts header (tools/modgen/example_counts.h).
#include <cstdio>
#include <string>

#include "tools/modgen/mods.h"
#include "tools/modgen/counts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: modgen OUT_DIR | modgen --counts\n");
    return 2;
  }
  std::string arg = argv[1];
  if (arg == "--counts") {
    std::fputs(modgen::CountsHeader().c_str(), stdout);
    return 0;
  }
  modgen::FileSet files = modgen::BuildExampleMods();
  std::string error;
  if (!modgen::WriteFileSet(files, arg, error)) {
    std::fprintf(stderr, "modgen: %s\n", error.c_str());
    return 1;
  }
  std::printf("modgen: %zu files written under %s/Mods\n", files.size(), arg.c_str());
  return 0;
}
