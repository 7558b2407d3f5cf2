// A GL ES device on Mesa (surfaceless EGL) shared by the body shader tests, with a world, a camera that
// renders on request into a render texture, and image comparison.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gles3/egl_context.h"
#include "engine/render/gles3/gl_device.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

class GlScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Renders the camera and returns its pixels, bottom row first.
  std::vector<eng::Color32> Render();
  eng::GameObject* AddMeshObject(eng::MeshPtr mesh, eng::MaterialPtr mat, const std::string& name = "obj");
  void AimCamera(const eng::Vec3& from, const eng::Vec3& at);
  // Builds the frame driver for a frame at rest at `rest` (global ids = indices) and publishes `current`
  // to the vertex texture, passed in solver coordinates (world + offset) as the solver does. Returns the
  // published world positions.
  std::vector<eng::Vec3> PublishFrame(const std::vector<eng::Vec3>& rest, const std::vector<eng::Vec3>& current,
                                      const eng::Vec3& offset = eng::Vec3(0));
  // Writes an image as PNG under the build folder's test output (for a failing comparison).
  void SaveImage(const std::vector<eng::Color32>& px, const std::string& name) const;

  static inline eng::EglContext* ctx_ = nullptr;
  static inline eng::GlesDevice* device_ = nullptr;
  static inline bool ok_ = false;
  static inline std::string error_;
  int width = 128, height = 96;
  eng::World world;
  std::shared_ptr<eng::RenderTexture> target;
  eng::Camera* cam = nullptr;
};

struct ImageDiff {
  int maxChannel = 0;   // largest difference of one channel over all pixels
  int over = 0;         // pixels with a channel difference above the tolerance
  int covered = 0;      // pixels that differ from the background in either image
};
ImageDiff Compare(const std::vector<eng::Color32>& a, const std::vector<eng::Color32>& b, int tolerance,
                  eng::Color32 background);
