// The reflection probe's update rules and the global sky cube map, headless: a recording device shows
// every face the probe renders, so the cost of each quality is checked face by face.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "environment/global_reflection_cubemap.h"
#include "environment/render_cubemap_reflection.h"
#include "tests/support/recording_device.h"
#include "ui/menuoptions.h"

namespace {

// Drives one probe by hand: SetUp builds it in a fresh world, a test sets the quality and the two
// load flags, and each Frame call steps the clock, runs LateUpdate and returns the passes that
// went into the shared texture. The texture, the probe instance, the receiver list and the quality
// setting are static, so they outlive a test and TearDown has to clear up behind it. The later
// tests need no probe: they feed small two-coloured faces to the sky cube map controller and read
// back single pixels to prove orientation and side.
class ReflectionProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::SetCurrent(&world);
    eng::Time::Reset();
    probe = world.CreateObject("probe")->AddComponent<RenderCubemapReflection>();
    probe->sceneLayerMask = 0x0f;
    // Both callbacks read the fixture's flags when called, so a test can finish a load between two
    // frames.
    probe->mapLoaded = [this] { return mapLoaded; };
    probe->carLoaded = [this] { return carLoaded; };
  }
  // Destroying the probe clears the static Instance; otherwise the next test's probe would count
  // as a second one.
  void TearDown() override {
    world.DestroyImmediate(probe->gameObject());
    menuoptions::reflect = 2;
  }
  // One frame of `dt` seconds; returns the faces rendered into the shared texture in it.
  std::vector<eng::RenderPass> Frame(float dt = 0.02f) {
    ++eng::Time::frameCount;
    eng::Time::deltaTime = dt;
    rec.device.passes.clear();
    probe->LateUpdate();
    // Looked up after LateUpdate, because a changed setting replaces the texture within that call.
    return rec.device.Into(RenderCubemapReflection::rtex.get());
  }

  // Declared before the world so that it is destroyed after it: whatever the world still holds is
  // released while the recording device exists.
  RecordingDeviceScope rec;
  eng::World world;
  RenderCubemapReflection* probe = nullptr;
  bool mapLoaded = false, carLoaded = false;
};

TEST_F(ReflectionProbe, FastQualityRendersTheSkyAtMapLoadAfterTheCarAndThenEvery10000Seconds) {
  menuoptions::reflect = 0;
  EXPECT_TRUE(Frame().empty()) << "nothing before the map has loaded";
  mapLoaded = true;
  const auto first = Frame();
  ASSERT_EQ(first.size(), 6u);
  for (const eng::RenderPass& p : first) EXPECT_EQ(p.width, 64);
  EXPECT_EQ(probe->probeCamera()->cullingMask, 0u) << "sky only";
  EXPECT_TRUE(Frame().empty()) << "waiting for the car";
  carLoaded = true;
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(Frame().size(), 6u) << "the second frame with the car";
  double waited = 0;
  size_t faces = 0;
  // Steps of 100 seconds keep this to about a hundred frames. 100 steps make exactly 10000, which
  // is not yet past the limit, so the render is due on step 101 or 102; the 20000 cap ends the
  // loop if none comes.
  while (faces == 0 && waited < 20000) {
    faces = Frame(100).size();
    waited += 100;
  }
  EXPECT_EQ(faces, 6u);
  EXPECT_GT(waited, 10000);
  EXPECT_LE(waited, 10200);
  // The probe's own counts agree (they are all a null device leaves to look at).
  EXPECT_EQ(probe->renders, 3);
  // Three full renders of six faces: at map load, after the car, and when the timer ran out.
  EXPECT_EQ(probe->facesRendered, 18);
  EXPECT_EQ(probe->lastFaceMask, RenderCubemapReflection::kAllFaces);
}

TEST_F(ReflectionProbe, FantasticQualityRendersOne512PixelFaceAFrameCyclingThroughAllSix) {
  menuoptions::reflect = 4;
  mapLoaded = true;
  EXPECT_EQ(Frame().size(), 6u) << "the first full render";
  carLoaded = true;
  std::set<int> seen;
  // Twelve frames make two cycles, but only the first six enter the set, so six entries mean that
  // no face repeats within a cycle.
  for (int i = 0; i < 12; ++i) {
    const auto faces = Frame();
    ASSERT_EQ(faces.size(), 1u) << "frame " << i;
    EXPECT_EQ(faces[0].width, 512);
    // The frame count picks the face: frame 8, for example, renders face 2.
    EXPECT_EQ(faces[0].cubeFace, eng::Time::frameCount % 6);
    if (i < 6) seen.insert(faces[0].cubeFace);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(probe->probeCamera()->cullingMask, 0x0fu) << "the scene's layers";
  EXPECT_FLOAT_EQ(probe->probeCamera()->farClipPlane, 150);
}

TEST_F(ReflectionProbe, ASettingChangeRebuildsTheCubeWithTheNewRow) {
  menuoptions::reflect = 4;
  mapLoaded = carLoaded = true;
  Frame();
  Frame();
  // A weak pointer, so that the test does not itself keep the old texture alive and expiry shows
  // that the probe let go of it.
  const std::weak_ptr<eng::RenderTexture> old = RenderCubemapReflection::rtex;
  menuoptions::reflect = 1;
  EXPECT_TRUE(Frame().empty()) << "the timer starts again from 0";
  EXPECT_TRUE(old.expired());
  const auto faces = Frame();
  ASSERT_EQ(faces.size(), 6u) << "a new texture starts with every face";
  EXPECT_EQ(faces[0].width, 128);
  EXPECT_EQ(probe->probeCamera()->cullingMask, 0u);
}

TEST_F(ReflectionProbe, ReceiversTakeTheTextureOnlyWhenHandedOver) {
  mapLoaded = true;
  // Lets the probe run with the map loaded before the hand-over; a null shared texture would equal
  // an unset slot in the last comparison.
  Frame();
  eng::GameObject* car = world.CreateObject("paint");
  auto paint = std::make_shared<eng::Material>("SoftBody/SoftBodySpecular");
  auto glass = std::make_shared<eng::Material>("Legacy Shaders/Diffuse");  // no "_Cube"
  car->AddComponent<eng::MeshRenderer>()->sharedMaterials = {paint, glass};
  auto* receiver = car->AddComponent<RenderCubemapReflectionObject>();
  receiver->Init();
  ASSERT_EQ(receiver->materialsWithReflections.size(), 1u);
  EXPECT_EQ(paint->GetTexture("_Cube"), nullptr);
  RenderCubemapReflection::UpdateCubemapOnAllObjects();
  EXPECT_EQ(paint->GetTexture("_Cube"), RenderCubemapReflection::rtex);
  world.DestroyImmediate(car);
  // The list is static, so a receiver has to leave it when its object is destroyed.
  EXPECT_TRUE(RenderCubemapReflection::listOfRenderCubemapReflectionObjects.empty());
}

TEST_F(ReflectionProbe, ASecondProbeDestroysItself) {
  eng::GameObject* second = world.CreateObject("second");
  second->AddComponent<RenderCubemapReflection>();
  EXPECT_EQ(RenderCubemapReflection::Instance, probe);
  world.DestroyImmediate(probe->gameObject());
  // Null rather than the second probe: that one did not stay behind to take over.
  EXPECT_EQ(RenderCubemapReflection::Instance, nullptr);
  probe = world.CreateObject("probe")->AddComponent<RenderCubemapReflection>();  // for TearDown
}

// ---- global sky cube map ----

eng::Texture2DPtr Face(int w, int h, eng::Color32 bottom, eng::Color32 top) {
  auto t = std::make_shared<eng::Texture2D>(w, h);
  // Row 0 is the bottom. For the 3-row faces below h / 2 is 1, so one row is dark and two carry
  // the top colour.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, y < h / 2 ? bottom : top);
  t->Apply();
  return t;
}

TEST(GlobalReflectionCubemap, NonSquareFacesAreScaledTo128FlippedAndPutOnTheirSides) {
  eng::World world;
  eng::World::SetCurrent(&world);
  auto* controller = world.CreateObject("sky")->AddComponent<GlobalReflectionCubemapController>();
  EXPECT_EQ(eng::Material::GetGlobalTexture("_Cube"), controller->_cubeMap);
  const eng::Color32 dark(10, 10, 10, 255);
  // Front, back, left, right, up, down: each a 6 x 3 face, its own colour in the upper half.
  const eng::Color32 tops[6] = {{250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255},
                                {250, 250, 0, 255}, {250, 0, 250, 255}, {0, 250, 250, 255}};
  std::vector<eng::Texture2DPtr> faces;
  for (const eng::Color32& top : tops) faces.push_back(Face(6, 3, dark, top));
  controller->UpdateCubemapWithNewTextures(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);

  using F = eng::CubemapFace;
  // In the argument order of the update call: left goes to positive X and right to negative X.
  const F cubeFace[6] = {F::PositiveZ, F::NegativeZ, F::PositiveX, F::NegativeX, F::PositiveY, F::NegativeY};
  const auto& created = GlobalReflectionCubemapController::createdTextures;
  ASSERT_EQ(created.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const eng::Texture2D& t = *created[i];
    ASSERT_EQ(t.width(), 128);
    ASSERT_EQ(t.height(), 128);
    // Flipped: the source's top comes first.
    EXPECT_EQ(t.GetPixel32(64, 0), tops[i]) << "face " << i;
    EXPECT_EQ(t.GetPixel32(64, 127), dark) << "face " << i;
    // The cube map keeps the picture upright: its bottom row is the source's bottom.
    const auto& px = controller->_cubeMap->face(cubeFace[i]);
    EXPECT_EQ(px[64], dark) << "face " << i;
    // Pixels are stored row by row, so this is column 64 of the last row, 127.
    EXPECT_EQ(px[127 * 128 + 64], tops[i]) << "face " << i;
  }
  // A rebuild replaces the faces it made before.
  const std::weak_ptr<eng::Texture2D> old = created[0];
  // Front and back are swapped, so positive Z must now show the second colour.
  controller->UpdateCubemapWithNewTextures(faces[1], faces[0], faces[2], faces[3], faces[4], faces[5]);
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(controller->_cubeMap->face(F::PositiveZ)[127 * 128], tops[1]);
  world.DestroyImmediate(controller->gameObject());
  EXPECT_EQ(eng::Material::GetGlobalTexture("_Cube"), nullptr);
}

// Each pixel stores its own x in red and y in green. After the flip row 0 holds green 2, the
// middle row of the odd height keeps 1, and red still equals x.
TEST(GlobalReflectionCubemap, FlipMirrorsRowsInPlace) {
  eng::Texture2D t(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) t.SetPixel32(x, y, eng::Color32(uint8_t(x), uint8_t(y), 0, 255));
  GlobalReflectionCubemapController::FlipTextureVertically(t);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(t.GetPixel32(x, y), eng::Color32(uint8_t(x), uint8_t(2 - y), 0, 255));
}

}  // namespace
