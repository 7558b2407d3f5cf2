// The garage's menus as scene 1 builds them (settings, language, the menu canvas) in a world of the
// test's own with a data directory of its own, on a 1920 x 1080 screen, driven by an input script
// through whole frames as the runtime drives them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/garage_menu_ui.h"
#include "app/ui_tap.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui/languages.h"
#include "ui/loadskr.h"
#include "ui/menuoptions.h"

struct GarageMenuTest : ::testing::Test {
  eng::World world;
  std::filesystem::path dir;
  menuoptions* m = nullptr;
  eng::ScriptedInput script;
  double now = 0;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("softcar-garage-menu-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    eng::Paths::SetDataDir(dir.string());
    eng::Paths::SetPackageDir(SOFTCAR_PACKAGE_DIR);
    eng::Log::SetStderr(false);
    eng::Time::Reset();
    eng::Input::Reset();
    eng::Input::SetScreenSize(1920, 1080);
    eng::ui::Screen::ClearSafeArea();
    eng::ui::EventSystem::Reset();
    menuoptions::SetDefaults();
    menuoptions::ind = 0;
    loadskr::level = 1;
    world.CreateObject("menuoptions")->AddComponent<menuoptions>();
    world.CreateObject("languages")->AddComponent<languages>();
    m = app::BuildGarageMenu(world);
  }
  void TearDown() override {
    eng::Input::Reset();
    eng::Input::BeginFrame();
    eng::ui::EventSystem::Reset();
    world.Clear();
    menuoptions::SetDefaults();
    menuoptions::ind = 0;
    eng::Log::SetStderr(true);
    std::filesystem::remove_all(dir);
  }

  void Frame() { eng::FrameLoop::Instance().RunFrame(world, 1.0 / 60); }
  // Runs `text` (times relative to now) to its end and a few frames more; false with the script's
  // failure when an element could not be tapped.
  ::testing::AssertionResult Script(const std::string& text) {
    std::string shifted, line, err;
    std::istringstream in(text);
    double last = 0;
    while (std::getline(in, line)) {
      const size_t sp = line.find(' ');
      const double t = std::stod(line.substr(0, sp));
      last = std::max(last, t);
      shifted += std::to_string(now + t) + line.substr(sp) + "\n";
    }
    if (!script.Parse(shifted, err)) return ::testing::AssertionFailure() << err;
    script.SetUiLocator([this](const std::string& name, eng::Vec2 at, bool typing, eng::Vec2& screen,
                               std::string& why) { return app::LocateUiTap(world, name, at, typing, screen, why); });
    for (const double end = now + last + 0.1; now < end && script.failure().empty(); now += 1.0 / 60) {
      eng::Input::BeginFrame();
      script.Feed(now);
      Frame();
    }
    if (!script.failure().empty()) return ::testing::AssertionFailure() << script.failure();
    return ::testing::AssertionSuccess();
  }
  eng::GameObject* Find(const std::string& name) { return world.Find(name); }
  // Scrolls the list that holds `name` so a finger can reach it.
  void ScrollTo(const std::string& name) {
    eng::GameObject* go = Find(name);
    ASSERT_NE(go, nullptr) << name;
    m->settingsScroll->ScrollIntoView(go->GetComponent<eng::ui::RectTransform>());
  }
  // Scrolls the settings list to `name` and taps it.
  ::testing::AssertionResult TapListed(const std::string& name, const std::string& at = "") {
    ScrollTo(name);
    return Script("0 ui_tap " + name + (at.empty() ? "" : " " + at));
  }
  std::string Label(const std::string& button) {
    eng::GameObject* go = Find(button);
    return go ? go->GetComponentInChildren<eng::ui::Text>(true)->text : "(none)";
  }
  std::string OptionsFile() {
    std::ifstream in(dir / "option.qmr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};
