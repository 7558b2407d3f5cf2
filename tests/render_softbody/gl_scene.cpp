/*
 * Gives body shader tests a shared GL context and device, plus a fresh world and camera for each
 * test. The suite setup creates the context before the device, and the suite teardown removes them
 * in reverse. A test places objects, aims the camera, calls Render for the pixels and compares two
 * pictures with Compare. PublishFrame feeds deformed positions to the body shaders through static
 * controller state, which is cleared between tests.
 */
#include "gl_scene.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "softbody/soft_body_shader_springs_controller.h"

using namespace eng;

void GlScene::SetUpTestSuite() {
  ctx_ = new EglContext;
  ok_ = ctx_->Create(error_);
  // On failure the device stays null and nothing is installed; each SetUp then fails with the
  // stored error instead of using it.
  if (!ok_) return;
  device_ = new GlesDevice;
  device_->AddShaderDirectory(SOFTCAR_SOURCE_DIR "/assets/shaders");
  RenderDevice::Install(device_);
}

void GlScene::TearDownTestSuite() {
  // Uninstalled before deletion so the engine keeps no dangling device pointer. The device goes
  // before the context because its GL objects live in that context.
  RenderDevice::Install(nullptr);
  delete device_;
  delete ctx_;
  device_ = nullptr;
  ctx_ = nullptr;
}

void GlScene::SetUp() {
  // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
  ASSERT_TRUE(ok_) << "no GL ES 3.0 context: " << error_;
  RenderSettings::Reset();
  Material::ClearGlobals();
  World::SetCurrent(&world);
  // The size is read here, so a derived fixture must set width and height before calling this
  // SetUp.
  target = std::make_shared<RenderTexture>(width, height);
  GameObject* go = world.CreateObject("cam");
  cam = go->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::Black();
  cam->targetTexture = target;
  cam->nearClipPlane = 0.1f;
  // Disabled so that it draws only when Render asks.
  cam->SetEnabled(false);
}

void GlScene::TearDown() {
  SoftBodyShaderSpringsController::ClearShared();
  Material::ClearGlobals();
  World::SetCurrent(nullptr);
}

std::vector<Color32> GlScene::Render() {
  cam->Render();
  EXPECT_TRUE(device_->ReadPixels(*target));
  // A shader program that fails to build becomes a test failure, even if a picture was drawn.
  for (const std::string& e : device_->programErrors()) ADD_FAILURE() << e;
  return target->readback;
}

GameObject* GlScene::AddMeshObject(MeshPtr mesh, MaterialPtr mat, const std::string& name) {
  GameObject* go = world.CreateObject(name);
  go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return go;
}

void GlScene::AimCamera(const Vec3& from, const Vec3& at) {
  // The two points must differ, and the view must not run straight up or down, where the up vector
  // gives no roll.
  cam->transform()->SetPosition(from);
  cam->transform()->SetRotation(LookRotation(at - from, Vec3(0, 1, 0)));
}

std::vector<Vec3> GlScene::PublishFrame(const std::vector<Vec3>& rest, const std::vector<Vec3>& current,
                                        const Vec3& offset) {
  // The vertex list is static. Vertices left from an earlier frame would shift the new ones away
  // from their ids.
  SoftBodyShaderSpringsController::ClearShared();
  for (size_t i = 0; i < rest.size(); ++i) {
    auto v = std::make_shared<SoftBodyVertex2>();
    v->Position = rest[i];
    v->IDInGlobalList = static_cast<int>(i);
    SoftBodyShaderSpringsController::SoftBodyVerticesStatic.push_back(v);
  }
  auto* driver = world.CreateObject("driver")->AddComponent<SoftBodyShaderSpringsController>();
  driver->Init();
  std::vector<SoftBodyVec3> solver;
  // With an offset of -120.5 in x, a world x of 0.4 is handed over as -120.1.
  for (const Vec3& p : current) solver.push_back(p + offset);
  driver->PublishPositions(solver, offset);
  std::vector<Vec3> published;
  // Read back from the driver rather than copied from the input, so a CPU rebuild starts from the
  // same rounded values that were published.
  for (const auto& v : driver->verticesArray) published.push_back(Vec3(v.x, v.y, v.z));
  return published;
}

void GlScene::SaveImage(const std::vector<Color32>& px, const std::string& name) const {
  Texture2D t(width, height, TextureFormat::RGBA32, false);
  t.SetPixels32(px);
  const std::vector<uint8_t> png = t.EncodeToPNG();
  const std::string path = std::string(SOFTCAR_BIN_DIR) + "/" + name + ".png";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
}

ImageDiff Compare(const std::vector<Color32>& a, const std::vector<Color32>& b, int tolerance, Color32 bg) {
  ImageDiff d;
  if (a.size() != b.size()) {
    // A count of -1 makes a check for zero differing pixels fail when the sizes do not match.
    d.over = -1;
    return d;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    const int dr = std::abs(a[i].r - b[i].r), dg = std::abs(a[i].g - b[i].g), db = std::abs(a[i].b - b[i].b);
    const int m = std::max(dr, std::max(dg, db));
    d.maxChannel = std::max(d.maxChannel, m);
    if (m > tolerance) ++d.over;
    // Coverage is an exact comparison without the tolerance, and alpha is ignored. On a black
    // background, (3, 0, 0) against (0, 0, 0) with tolerance 2 counts once as over and once as
    // covered.
    const bool fa = a[i].r != bg.r || a[i].g != bg.g || a[i].b != bg.b;
    const bool fb = b[i].r != bg.r || b[i].g != bg.g || b[i].b != bg.b;
    if (fa || fb) ++d.covered;
  }
  return d;
}
