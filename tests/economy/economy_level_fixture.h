// The guide's economy built as the map level builds it (real panels, zones, GPS) with a "Player" car
// body that can be parked in any zone, standing or rolling, and buttons clicked by object name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/economy_level.h"
#include "economy/minimap_gps.h"
#include "economy/money.h"
#include "economy/save_progress.h"
#include "economy/sklads.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/ui/selectable.h"
#include "tests/economy/economy_fixture.h"
#include "traffic/realspeed.h"

namespace econfix {

namespace fs = std::filesystem;

struct EconomyLevel : ::testing::Test {
  eng::World w;
  fs::path dir;
  std::string savedDir;
  eng::GameObject* cam = nullptr;
  eng::GameObject* car = nullptr;
  Sklads* sklads = nullptr;

  void SetUp() override {
    eng::World::SetCurrent(&w);
    savedDir = eng::Paths::dataDir();
    dir = fs::temp_directory_path() / ("softcar-economy-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Paths::SetDataDir(dir.string());
  }
  void TearDown() override {
    eng::World::SetCurrent(nullptr);
    fs::remove_all(dir);
    eng::Paths::SetDataDir(savedDir);
  }

  // Builds the level from `level` with the progress file `progress` (empty: none).
  void Build(const std::string& level = kGuideEconomy, const std::string& progress = "") {
    if (!progress.empty()) std::ofstream(save_progress::FilePath()) << progress;
    cam = w.CreateObject("cam");
    cam->AddComponent<save_progress>();
    sklads = BuildLevelEconomy(w, Read(level), nullptr, cam);
    car = w.CreateObject("PlayerCarBody");
    car->SetTag("Player");
    car->transform()->SetPosition({0, 50, 0});
    car->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    car->AddComponent<eng::BoxCollider>()->SetSize({1.8f, 1.4f, 4});
    car->AddComponent<realspeed>();
    Frames(1);
  }
  // Parks the car at a map point (x, y), rolling at `speed` speedometer units, for a few frames.
  void Park(float x, float y, float speed = 0, int frames = 3) {
    car->transform()->SetPosition(mapmods::MapToEngine({x, y, 1}));
    car->GetComponent<realspeed>()->Feed(speed / realspeed::kUnitPerMetrePerSecond);
    cam->transform()->SetPosition(car->transform()->position());
    Frames(frames);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      eng::Time::deltaTime = 0.02f;
      eng::PhysicsWorld::Of(w).Step(0.02f);
      w.RunUpdate();
      w.RunLateUpdate();
    }
  }
  bool Shown(const char* name) const { return w.Find(name) != nullptr; }
  // Clicks the active button of that object name; false when there is none.
  bool Click(const char* name) {
    eng::GameObject* b = w.Find(name);
    auto* button = b ? b->GetComponent<eng::ui::Button>() : nullptr;
    if (!button) return false;
    button->onClick.Invoke();
    return true;
  }
  std::string Label(const char* panel, int row) const {
    eng::GameObject* p = w.Find(panel);
    eng::Transform* t = p ? p->transform()->Find("Value" + std::to_string(row)) : nullptr;
    auto* text = t ? t->gameObject()->GetComponent<eng::ui::Text>() : nullptr;
    return text ? text->text : std::string();
  }
  size_t Segments() const { return sklads->minimap ? sklads->minimap->arrgpsway.size() : 0; }
};

}  // namespace econfix
