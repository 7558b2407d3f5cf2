// The GL ES 3.0 device on Mesa through a surfaceless EGL context, shared by the GL tests: a camera
// drawing into a small render texture whose pixels are read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/device.h"
#include "engine/render/draw2d.h"
#include "engine/render/gles3/egl_context.h"
#include "engine/render/gles3/gl_device.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"

namespace eng {

// Gives the GL tests one context and device per suite, and a fresh world, camera and 64x64 target
// per test. A test adds objects with AddObject and calls RenderAndRead, which draws and copies the
// pixels into the target's readback; Pixel reads only that copy, so it needs a RenderAndRead or
// ReadPixels first. The camera is disabled and draws just when asked.
constexpr int kSize = 64;

inline void RegisterTestShader(const char* name, const char* program) {
  ShaderDesc d;
  d.name = name;
  d.program = program;
  // Culling is off, so test geometry shows whichever way its triangles wind.
  d.cull = CullMode::Off;
  Shader::Register(d);
}

class GlRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ctx_ = new EglContext;
    std::string err;
    ok_ = ctx_->Create(err);
    if (!ok_) {
      // Kept for SetUp, which fails each test with this text rather than using a device that was
      // not made.
      error_ = err;
      return;
    }
    device_ = new GlesDevice;
    device_->AddShaderDirectory(SOFTCAR_SOURCE_DIR "/assets/shaders");
    device_->AddShaderDirectory(SOFTCAR_SOURCE_DIR "/tests/render/shaders");
    RenderDevice::Install(device_);
  }
  static void TearDownTestSuite() {
    // Uninstalled before it is deleted, so no dangling pointer stays behind; the context goes last
    // because the device's GL objects belong to it.
    RenderDevice::Install(nullptr);
    delete device_;
    delete ctx_;
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no GL ES 3.0 context: " << error_;
    // Render settings and material globals are static, so fog or textures from one test would
    // otherwise show in the next.
    RenderSettings::Reset();
    Material::ClearGlobals();
    World::SetCurrent(&world);
    target = std::make_shared<RenderTexture>(kSize, kSize);
    GameObject* go = world.CreateObject("cam");
    cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    cam->targetTexture = target;
    cam->SetEnabled(false);  // renders on request
  }

  Color32 Pixel(int x, int y) const { return target->readback[static_cast<size_t>(y) * kSize + x]; }
  void RenderAndRead() {
    cam->Render();
    ASSERT_TRUE(device_->ReadPixels(*target));
    ASSERT_EQ(target->readback.size(), static_cast<size_t>(kSize * kSize));
  }

  // The material may be null at first if the caller sets one before rendering.
  GameObject* AddObject(MeshPtr mesh, MaterialPtr mat, Vec3 pos) {
    GameObject* go = world.CreateObject("obj");
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    go->transform()->SetPosition(pos);
    return go;
  }

  static inline EglContext* ctx_ = nullptr;
  static inline GlesDevice* device_ = nullptr;
  static inline bool ok_ = false;
  static inline std::string error_;
  World world;
  std::shared_ptr<RenderTexture> target;
  Camera* cam = nullptr;
};

// Allows 2 steps per channel for rounding, such as 127 or 128 for one half; alpha is not compared.
inline bool IsColor(Color32 c, int r, int g, int b) {
  return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2;
}

}  // namespace eng
