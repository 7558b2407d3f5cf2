// A small map mod on disk and a map level around a MapModLoader: a spawn point, a sun with a flare and
// a placeholder. The model has a ground, a tree group with a leaf, two spawn markers (a prefix-only one
// first), a sun marker, a barrier, a lamp marker, water, and a fence and a glass material.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "mapmods/map_mod_loader.h"
#include "mods/file_loader.h"
#include "mods/mod_log.h"
#include "tests/import/dae_fixture.h"
#include "tests/mods/mod_fixture.h"
#include "ui/menuoptions.h"

namespace mapfix {

inline std::string Quad(const std::string& id, const std::string& material) {
  // A 2 x 2 floor square at height 0 (file axes, Z up), two triangles.
  return fixture::Geometry(id, "-1 -1 0 1 -1 0 1 1 0 -1 1 0", "0 0 1", "0 0 1 0 1 1 0 1",
                           fixture::Triangles("0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3", material));
}

inline std::string Translate(float x, float y, float z) {
  return "1 0 0 " + std::to_string(x) + " 0 1 0 " + std::to_string(y) + " 0 0 1 " + std::to_string(z) + " 0 0 0 1";
}

inline fixture::Dae MapDae() {
  using fixture::Effect;
  using fixture::Lambert;
  using fixture::Material;
  using fixture::Node;
  fixture::Dae d;
  d.effects = Effect("ground-effect", Lambert("0.5 0.5 0.5 1")) + Effect("leaf-effect", Lambert("0 1 0 1")) +
              Effect("fence-effect", Lambert("1 1 1 1")) +
              Effect("glass-effect", Lambert("1 1 1 0.5", "<transparent opaque=\"A_ONE\"><color sid=\"alpha\">1 1 1 0.5</color></transparent>"));
  d.materials = Material("ground-material", "asph", "ground-effect") + Material("leaf-material", "leaf", "leaf-effect") +
                Material("fence-material", "fence", "fence-effect") + Material("fence2-material", "fence2", "fence-effect") +
                Material("glass-material", "glass", "glass-effect");
  d.geometries = Quad("ground-mesh", "ground-material") + Quad("leaf-mesh", "leaf-material") +
                 Quad("fence-mesh", "fence-material") + Quad("fence2-mesh", "fence2-material") +
                 Quad("glass-mesh", "glass-material");
  d.nodes = Node("Ground", "ground-mesh") + Node("Trees", "ground-mesh", Node("Leaf", "leaf-mesh")) +
            Node("SpawnPoint_A", "", "", Translate(5, 5, 1)) + Node("SpawnPoint", "", "", Translate(1, 2, 3)) +
            // Rotated 90 degrees about the file's x axis.
            Node("Sun", "", "", "1 0 0 0 0 0 -1 0 0 1 0 0 0 0 0 1") + Node("Barrier_1", "fence-mesh") +
            Node("Lamp_01", "ground-mesh", "", Translate(-4, 0, 0)) + Node("Fence", "fence-mesh") +
            Node("Fence2", "fence2-mesh") + Node("Glass", "glass-mesh") + Node("Water", "leaf-mesh");
  return d;
}

// Red lines of the mod log so far, without their colour markup.
inline std::vector<std::string> RedLines() {
  std::vector<std::string> out;
  const std::string text = ModLog::Text();
  const std::string open = "-<color=red>", close = "</color>";
  size_t pos = 0;
  while ((pos = text.find(open, pos)) != std::string::npos) {
    const size_t start = pos + open.size();
    const size_t end = text.find(close + "\n", start);
    out.push_back(text.substr(start, end - start));
    pos = end;
  }
  return out;
}

inline bool Logged(const std::string& line) {
  for (const std::string& l : RedLines())
    if (l == line) return true;
  return false;
}

class MapLevel : public ::testing::Test {
 protected:
  fixture::Root root;
  eng::World world;
  MapModLoader* loader = nullptr;
  eng::GameObject* spawn = nullptr;
  eng::GameObject* sun = nullptr;
  eng::Light* light = nullptr;
  eng::GameObject* placeholder = nullptr;
  std::string mapDir;

  void SetUp() override {
    fixture::ResetLibrary(root);
    world.Clear();
    eng::World::SetCurrent(&world);
    eng::RenderSettings::Reset();
    MapModLoader::currentMapID = -1;
    MapModLoader::Instance = nullptr;
    menuoptions::water = 1;
    mapDir = root / "maps/Test";
    spawn = world.CreateObject("spawn");
    sun = world.CreateObject("sun");
    light = sun->AddComponent<eng::Light>();
    light->flare = std::make_shared<eng::Flare>();
    placeholder = world.CreateObject("placeholder");
    loader = world.CreateObject("MapModLoader")->AddComponent<MapModLoader>();
    loader->SpawnPoint = spawn;
    loader->Sun = sun;
    loader->_sunLight = light;
    loader->disableObjects.push_back(placeholder);
    loader->Init();
  }
  void TearDown() override {
    FileLoader::ResetForTesting();
    MapModLoader::currentMapID = -1;
    eng::World::SetCurrent(nullptr);
  }

  // Writes the map folder (model unless empty, parameters) and publishes it as map 0.
  void WriteMap(const std::string& parameters, const std::string& dae = MapDae().Text()) {
    if (!dae.empty()) root.Write("maps/Test/map.dae", dae);
    root.Write("maps/Test/parameters.xml", parameters);
    Publish({mapDir});
  }
  static void Publish(const std::vector<std::string>& dirs) {
    auto list = std::make_shared<FolderList>();
    for (const auto& d : dirs) list->push_back(FolderPath::MakeDefault(d));
    FileLoader::mapModeDirectoryList = list;
  }
  // Loads map 0 on the calling thread and ends the frame (deferred destruction).
  void Load() {
    loader->LoadMapModNow();
    world.EndOfFrame();
  }
  eng::GameObject* Find(const std::string& name) const {
    for (eng::GameObject* go : world.AllObjects())
      if (!go->destroyed() && go->name() == name) return go;
    return nullptr;
  }
};

}  // namespace mapfix
