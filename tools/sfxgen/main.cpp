// sfxgen ASSETS_DIR: writes the game's sound effects into ASSETS_DIR/sounds.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sfxgen/sfx.h"

// Generates the sounds and writes them one by one; a failure stops the run with 1 and leaves the
// files already written, while wrong usage returns 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sfxgen ASSETS_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "sounds";
  std::error_code ec;
  // The error code is not examined here; a missing directory shows up when the first file fails to
  // open.
  std::filesystem::create_directories(dir, ec);
  for (const sfxgen::Sfx& s : sfxgen::GenerateVehicleSounds()) {
    const auto bytes = sfxgen::WavBytes(s);
    std::ofstream f(dir / s.fileName, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      std::fprintf(stderr, "cannot write %s\n", (dir / s.fileName).c_str());
      return 1;
    }
    std::printf("%s: %zu samples\n", s.fileName.c_str(), s.samples.size());
  }
  return 0;
}
