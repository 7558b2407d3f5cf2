/*
 * Parses the command line, then either prints a text and exits or hands over to RunGame, whose
 * result becomes the exit code.
 */
#include <cstdio>

#if defined(__ANDROID__)
#include <SDL_main.h>  // main becomes SDL_main, which SDL's Android activity calls
#endif

#include "app/options.h"
#include "app/runtime.h"

int main(int argc, char** argv) {
  app::Options o;
  std::string error;
  // Parsing errors win over help and version.
  if (!app::ParseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "softcar: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::puts(app::VersionText());
    return 0;
  }
  return app::RunGame(o, argv[0]);
}
