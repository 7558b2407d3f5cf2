/*
 * Gathers the example mods in memory and writes them to disk. The builders add their files to one
 * FileSet under relative paths, and WriteFileSet then stores that set below an output directory.
 * ExampleFileList is a separate list kept by hand and does not look at what the builders produce.
 */
#include "tools/modgen/mods.h"

#include <filesystem>
#include <fstream>

namespace modgen {

// A path that is already in the set has its contents replaced.
void AddBytes(FileSet& files, const std::string& path, std::vector<uint8_t> bytes) { files[path] = std::move(bytes); }

void AddText(FileSet& files, const std::string& path, const std::string& text) {
  // Copies just the characters; no terminating zero ends up in the file.
  files[path] = std::vector<uint8_t>(text.begin(), text.end());
}

FileSet BuildExampleMods() {
  FileSet files;
  BuildCarMod(files, false);
  BuildCarMod(files, true);
  BuildCityMap(files);
  BuildTestMap(files);
  return files;
}

const std::vector<std::string>& ExampleFileList() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l;
    const std::string car = "Mods/Cars/CarModExample/";
    // 37 files: 11 shared ones, then a .dae and a .qmpfrm for each of 13 parts. A file added to or
    // dropped from a builder has to be changed here as well.
    for (const char* f : {"colors.png", "preview.png", "parameters.xml", "body.png", "grille.png", "grilleNormal.png",
                          "skid01.png", "dashboard.png", "dashboard_arrow.png", "engine_sound.wav", "wheelmesh.dae",
                          "body.dae", "body.qmpfrm", "hood.dae", "hood.qmpfrm", "bumper_front.dae",
                          "bumper_front.qmpfrm", "bumper_back.dae", "bumper_back.qmpfrm", "trunk.dae", "trunk.qmpfrm",
                          "fender_left.dae", "fender_left.qmpfrm", "fender_right.dae", "fender_right.qmpfrm",
                          "door_front_left.dae", "door_front_left.qmpfrm", "door_front_right.dae",
                          "door_front_right.qmpfrm", "door_back_left.dae", "door_back_left.qmpfrm",
                          "door_back_right.dae", "door_back_right.qmpfrm", "mirror_left.dae", "mirror_left.qmpfrm",
                          "mirror_right.dae", "mirror_right.qmpfrm"})
      l.push_back(car + f);
    const std::string light = "Mods/Cars/CarModExampleLight/";
    // The same 11 shared files, but the body is the only part with a model and a frame.
    for (const char* f : {"colors.png", "preview.png", "parameters.xml", "body.png", "grille.png", "grilleNormal.png",
                          "skid01.png", "dashboard.png", "dashboard_arrow.png", "engine_sound.wav", "wheelmesh.dae",
                          "body.dae", "body.qmpfrm"})
      l.push_back(light + f);
    const std::string city = "Mods/Maps/CityMapModExample/";
    for (const char* f : {"map.dae", "parameters.xml", "preview.png", "asp.jpg", "asp01.jpg", "asp04.jpg", "asp09.jpg",
                          "asp11.jpg", "bardur.jpg", "dirt.jpg", "grass.jpg", "grille.png", "grilleNormal.png",
                          "sand.jpg", "with_alpha.png", "skybox_front.png", "skybox_back.png", "skybox_left.png",
                          "skybox_right.png", "skybox_up.png", "skybox_down.png", "level.xml", "bot_sedan.dae",
                          "bot_hatch.dae", "bot_van.dae", "bot_engine.wav", "minimap.png"})
      l.push_back(city + f);
    const std::string test = "Mods/Maps/TestMapModExample/";
    for (const char* f : {"map.dae", "parameters.xml", "preview.png", "cells.png", "level.xml", "bot_sedan.dae",
                          "minimap.png"})
      l.push_back(test + f);
    return l;
  }();
  return list;
}

// Stops at the first failure and describes it in error; files written before that stay on disk. On
// success error is left untouched.
bool WriteFileSet(const FileSet& files, const std::string& outDir, std::string& error) {
  namespace fs = std::filesystem;
  for (const auto& [rel, bytes] : files) {
    // Keys must be relative: joining an absolute path would discard outDir.
    fs::path p = fs::path(outDir) / rel;
    std::error_code ec;
    // Directories that already exist are no error, so the call can be repeated for each file in a
    // folder.
    fs::create_directories(p.parent_path(), ec);
    if (ec) {
      error = "cannot create " + p.parent_path().string() + ": " + ec.message();
      return false;
    }
    // Binary mode keeps line ends in text files as they were built, and an existing file is
    // replaced.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers opening as
    // well as writing.
    if (!out) {
      error = "cannot write " + p.string();
      return false;
    }
  }
  return true;
}

}  // namespace modgen
