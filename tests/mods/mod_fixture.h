// Small mod folders on disk for the mod library tests: a temporary root, helpers to write files, a
// tiny PNG and WAV, and a fake app package with the 84 example files.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/image.h"
#include "engine/platform/paths.h"
#include "mods/file_loader.h"
#include "mods/mod_log.h"
#include "mods/tagged_texture_cache.h"

namespace fixture {

// Prepares the files and the process-wide state that a mod library test starts from. Png, Wav and
// CarXml return file contents as strings, and Root writes such strings below its own directory,
// adding parent folders as needed. ResetLibrary then points the engine's data, cache and package
// paths into that directory, so a Root must exist first and outlive the library calls that use
// those paths.
inline std::string Png(uint8_t r = 10, uint8_t g = 20, uint8_t b = 30) {
  eng::Image img;
  img.width = img.height = 2;
  for (int i = 0; i < 4; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
  const auto bytes = eng::EncodePng(img);
  return std::string(bytes.begin(), bytes.end());
}

// Mono 16-bit PCM at 8000 Hz, written little-endian. The RIFF size of 40 counts what follows the
// first eight bytes, and the data size of 4 is two samples of two bytes.
inline std::string Wav() {
  std::string v = "RIFF";
  auto put32 = [&](uint32_t x) { for (int i = 0; i < 4; ++i) v += char(x >> (8 * i)); };
  auto put16 = [&](uint16_t x) { v += char(x); v += char(x >> 8); };
  put32(36 + 4);
  v += "WAVEfmt ";
  put32(16); put16(1); put16(1); put32(8000); put32(16000); put16(2); put16(16);
  v += "data";
  put32(4);
  // 65436 is 65536 - 100, the 16-bit form of -100.
  put16(100); put16(65436);
  return v;
}

// The title goes in unescaped, so it must not contain characters such as & or <.
inline std::string CarXml(const std::string& title) {
  return "<car><title>" + title +
         "</title><default_body_colors><default_body_color_1 color_r=\"0.5\" color_g=\"0.25\" color_b=\"1\"/>"
         "<default_body_color_2 color_r=\"0\" color_g=\"0\" color_b=\"0\"/></default_body_colors>"
         "<camera default_camera_distance=\"6.5\"/></car>";
}

struct Root {
  std::filesystem::path path;
  Root() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("softcar-mods-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~Root() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& rel) const { return (path / rel).string(); }
  void Write(const std::string& rel, const std::string& bytes) const {
    // An ofstream does not create missing folders, so the parents must come first.
    std::filesystem::create_directories((path / rel).parent_path());
    std::ofstream(path / rel, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(path / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A package folder with all 82 example files: valid headers and previews for the four mods.
  void WritePackage(const std::string& rel) const {
    for (const std::string& e : FileLoader::fileList()) {
      const std::string name = std::filesystem::path(e).filename().string();
      std::string bytes = "data of " + e;
      if (name == "preview.png") bytes = Png();
      if (name == "parameters.xml") {
        const std::string mod = std::filesystem::path(e).parent_path().filename().string();
        // The folder holding the file gives the title, and a path through /Cars/ selects the car
        // format.
        bytes = e.find("/Cars/") != std::string::npos ? CarXml(mod) : "<map><title>" + mod + "</title></map>";
      }
      Write(rel + "/" + e, bytes);
    }
  }
};

// Fresh process-wide state, quiet logs, data and cache folders inside `root`.
inline void ResetLibrary(const Root& root) {
  eng::Log::SetStderr(false);
  FileLoader::ResetForTesting();
  ModLog::Clear();
  for (const char* tag : {"Car", "Map", "CarModesMenu", "MapModesMenu"}) TaggedTextureCache::DestroyLoadedCustomImages(tag);
  std::filesystem::create_directories(root.path / "data");
  std::filesystem::create_directories(root.path / "cache");
  eng::Paths::SetDataDir(root / "data");
  eng::Paths::SetCacheDir(root / "cache");
  // Only the path is set here; a test that needs files there calls WritePackage("package").
  eng::Paths::SetPackageDir(root / "package");
}

}  // namespace fixture
