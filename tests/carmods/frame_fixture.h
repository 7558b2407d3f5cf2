// A loader on a fresh world with empty shared lists and mod log, and small frame texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_shader_springs_controller.h"

// Gives each test a loader on its own world and lets it feed in a frame as text and then inspect
// the result. Vertices and springs land in static lists of the controller and messages in the
// global mod log, so SetUp resets the loader and the log and TearDown empties the lists; otherwise
// ids and counts would carry over into the next test.
struct FrameFixture : ::testing::Test {
  eng::World world;
  SoftBodyModelLoader* loader = nullptr;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    loader = world.CreateObject("car")->AddComponent<SoftBodyModelLoader>();
    loader->ClearForLoad();
    ModLog::Clear();
  }
  void TearDown() override { SoftBodyShaderSpringsController::ClearShared(); }

  // The body holds just the sections, as the root element is added here. The part name keys the
  // vertex dictionary, while the file name appears in messages.
  bool Load(const std::string& body, const std::string& part = "body", const std::string& file = "body.qmpfrm") {
    return loader->LoadFrameText("<root>" + body + "</root>", part, file);
  }
  static std::string Log() { return ModLog::Text(); }
  // Matches the whole red line with its colour tags, so a fragment of a message is not enough.
  static bool Logged(const std::string& line) {
    return Log().find("<color=red>" + line + "</color>") != std::string::npos;
  }
  // n vertices in a row along x, each with every attribute.
  static std::string Vertices(int n, float step = 1) {
    std::string s = "<vertices>";
    for (int i = 0; i < n; ++i)
      s += "<vertex pos_x='" + std::to_string(i * step) + "' pos_y='0' pos_z='0' mass='1' is_collision='true'/>";
    return s + "</vertices>";
  }
  // The extra text goes into the tag unchanged, so it must be complete attributes.
  static std::string Edge(int a, int b, const std::string& extra = "") {
    return "<edge vertex_id_1='" + std::to_string(a) + "' vertex_id_2='" + std::to_string(b) + "' " + extra + "/>";
  }
  static SoftBodyVertexList& GlobalVertices() { return SoftBodyShaderSpringsController::SoftBodyVerticesStatic; }
  static SoftBodySpringList& GlobalSprings() { return SoftBodyShaderSpringsController::SoftBodySpringsStatic; }
};
