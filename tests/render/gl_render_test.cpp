// The GL ES 3.0 device on Mesa through a surfaceless EGL context: draws into render textures and
// reads the pixels back.
#include <gtest/gtest.h>

#include "engine/core/quality_settings.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

// Checks the renderer by drawing small scenes and comparing pixels of the result with colours
// worked out by hand. The fixture supplies the camera, target and device; a test adds meshes and
// materials, renders and looks at the centre or at points beside it. Several tests keep one scene
// and change only a material value, a rotation or a switch between renders, so each table row is a
// separate draw. The fixture clears the render settings before each test, but the quality level
// has to be put back by the test that changes it.
TEST_F(GlRender, VertexPositionsFromFloatTextureThroughTexelFetch) {
  RegisterTestShader("Test/VertexTexture", "vertex_texture");
  // A quad covering the left half of the view at depth 5: x from -10 to 0, y from -10 to 10. The
  // values lie outside 0..1, so they only survive in a float texture.
  auto verts = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBAFloat, false);
  const Vec3 corners[4] = {{-10, -10, 5}, {-10, 10, 5}, {0, 10, 5}, {0, -10, 5}};
  // Vertex i goes to texel (i % 2, i / 2), so vertex 2 is at (0, 1) and vertex 3 at (1, 1).
  for (int i = 0; i < 4; ++i) verts->SetPixel(i % 2, i / 2, Color(corners[i].x, corners[i].y, corners[i].z, 1));
  verts->Apply();
  Material::SetGlobalTexture("_globalVerticesTexture", verts);
  Material::SetGlobalFloat("_globalVerticesTextureSize", 2);

  auto mesh = std::make_shared<Mesh>();
  // Four equal points form no visible triangle, so anything drawn proves that the positions came
  // from the texture.
  mesh->SetVertices(std::vector<Vec3>(4, Vec3(0)));  // the mesh itself says nothing about positions
  mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  // Bounds computed from these vertices would be a single point at the camera, so a wide box is
  // set by hand to keep the mesh from being culled.
  mesh->SetBounds({Vec3(0), Vec3(1e4f)});
  auto mat = std::make_shared<Material>("Test/VertexTexture");
  mat->SetColor(Color(1, 0, 0, 1));
  AddObject(mesh, mat, Vec3(0));

  RenderAndRead();
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(device_->programErrors().empty()) << device_->programErrors().front();
  EXPECT_TRUE(IsColor(Pixel(8, 32), 255, 0, 0));
  EXPECT_TRUE(IsColor(Pixel(30, 5), 255, 0, 0));
  EXPECT_TRUE(IsColor(Pixel(34, 32), 0, 0, 0));
  EXPECT_TRUE(IsColor(Pixel(60, 60), 0, 0, 0));

  // Moving the frame moves the drawing: the quad now covers the right half.
  for (int i = 0; i < 4; ++i) verts->SetPixel(i % 2, i / 2, Color(corners[i].x + 10, corners[i].y, corners[i].z, 1));
  // The changed texels need another Apply before the render, as after the first fill.
  verts->Apply();
  RenderAndRead();
  EXPECT_TRUE(IsColor(Pixel(8, 32), 0, 0, 0));
  EXPECT_TRUE(IsColor(Pixel(48, 32), 255, 0, 0));
}

TEST_F(GlRender, CullPropertySelectsTheHiddenSide) {
  // A quad facing the camera (clockwise on screen) and one facing away, side by side.
  auto facing = std::make_shared<Mesh>(*CreatePrimitiveMesh(PrimitiveType::Quad));
  auto away = std::make_shared<Mesh>(*facing);
  // Swapping the last two indices of each triangle reverses its winding, which turns the front
  // side away from the camera.
  away->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
  auto mat = std::make_shared<Material>("Unlit/Color");
  mat->SetColor(Color(0, 1, 0, 1));
  AddObject(facing, mat, Vec3(-0.6f, 0, 3));
  AddObject(away, mat, Vec3(0.6f, 0, 3));
  // A value of 2 hides back faces, 1 hides front faces and 0 hides none; both quads share the
  // material, so one SetFloat serves both.
  struct Case {
    float cull;
    bool facingShown, awayShown;
  } cases[] = {{2, true, false}, {1, false, true}, {0, true, true}};
  for (const Case& c : cases) {
    mat->SetFloat("_Cull", c.cull);
    RenderAndRead();
    // Left of the centre: the facing quad; right of it: the other one.
    EXPECT_EQ(IsColor(Pixel(kSize / 2 - 10, kSize / 2), 0, 255, 0), c.facingShown) << "_Cull " << c.cull;
    EXPECT_EQ(IsColor(Pixel(kSize / 2 + 10, kSize / 2), 0, 255, 0), c.awayShown) << "_Cull " << c.cull;
  }
}

TEST_F(GlRender, TransparentDrawsBlendOverOpaqueAndFogTintsFarSurfaces) {
  auto quad = CreatePrimitiveMesh(PrimitiveType::Quad);
  auto red = std::make_shared<Material>("Unlit/Color");
  red->SetColor(Color(1, 0, 0, 1));
  auto blue = std::make_shared<Material>("Unlit/Transparent");
  blue->SetColor(Color(0, 0, 1, 0.5f));
  // The transparent quad is nearer; it must draw after the opaque one whatever the object order.
  AddObject(quad, blue, Vec3(0, 0, 2))->transform()->SetLocalScale(Vec3(4));
  AddObject(quad, red, Vec3(0, 0, 4))->transform()->SetLocalScale(Vec3(8));
  RenderAndRead();
  // Half of the blue over the red leaves 255 * 0.5 in each channel, and the tolerance covers the
  // rounding either way.
  EXPECT_TRUE(IsColor(Pixel(32, 32), 128, 0, 127)) << int(Pixel(32, 32).r) << "," << int(Pixel(32, 32).b);

  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0, 1, 0, 1);
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 8;  // the opaque quad at depth 4 is half fogged
  // With alpha 0 the nearer quad adds nothing, so the pixel shows the opaque one alone: fog 4 / 8
  // = 0.5 turns red 255 into 128 and adds 128 green.
  blue->SetColor(Color(0, 0, 1, 0));
  RenderAndRead();
  EXPECT_TRUE(IsColor(Pixel(32, 32), 128, 128, 0)) << int(Pixel(32, 32).r) << "," << int(Pixel(32, 32).g);
}

TEST_F(GlRender, SunLightsTheSideItShinesOnMirroredOrSeenFromBehind) {
  // Without ambient light, a surface the sun does not reach must come out black.
  RenderSettings::ambientLight = Color::Black();
  GameObject* sunObj = world.CreateObject("sun");
  sunObj->AddComponent<Light>();
  auto mat = std::make_shared<Material>("Legacy Shaders/Diffuse");
  GameObject* q = AddObject(CreatePrimitiveMesh(PrimitiveType::Quad), mat, Vec3(0, 0, 3));
  // A scale of -1 in x reverses the winding on screen, so culling front faces is what leaves the
  // mirrored quad visible. At yaw 180 the camera sees the back, which needs culling off. In each
  // pair the result follows the sun alone: lit when it travels along +Z, the way the camera looks.
  struct Case {
    const char* name;
    Vec3 scale;
    float yaw;    // 180: the quad faces away from the camera
    float cull;
    Vec3 sunTravels;
    bool lit;
  } cases[] = {
      {"facing the camera and the sun", {1, 1, 1}, 0, 2, {0, 0, 1}, true},
      {"sun behind it", {1, 1, 1}, 0, 2, {0, 0, -1}, false},
      {"mirrored, front faces culled", {-1, 1, 1}, 0, 1, {0, 0, 1}, true},
      {"mirrored, sun behind", {-1, 1, 1}, 0, 1, {0, 0, -1}, false},
      {"back side, two-sided", {1, 1, 1}, 180, 0, {0, 0, 1}, true},
      {"back side, sun behind", {1, 1, 1}, 180, 0, {0, 0, -1}, false},
  };
  for (const Case& c : cases) {
    q->transform()->SetLocalScale(c.scale * 2.0f);
    q->transform()->SetEulerAngles(Vec3(0, c.yaw, 0));
    mat->SetFloat("_Cull", c.cull);
    sunObj->transform()->SetRotation(LookRotation(c.sunTravels));
    RenderAndRead();
    const Color32 p = Pixel(kSize / 2, kSize / 2);
    EXPECT_EQ(p.r > 200, c.lit) << c.name << ": " << int(p.r);
    // Anything between dark and bright fails too, so a partly lit surface cannot pass as unlit.
    EXPECT_TRUE(p.r > 200 || p.r < 5) << c.name << ": " << int(p.r);
  }
}

// One colour in every texel makes the result independent of filtering and of the exact texture
// coordinates.
Texture2DPtr Solid(Color c) {
  auto t = std::make_shared<Texture2D>(4, 4);
  for (int i = 0; i < 16; ++i) t->SetPixel(i % 4, i / 4, c);
  t->Apply();
  return t;
}

TEST_F(GlRender, SkyboxFacesSitWhereMapsExpectThem) {
  auto sky = std::make_shared<Material>("Mobile/Skybox");
  // A tint of one half is the neutral value here: the faces are expected at their full colours,
  // not at half.
  sky->SetColor("_Tint", Color(0.5f, 0.5f, 0.5f, 0.5f));
  const struct {
    const char* prop;
    Color c;
  } faces[] = {{"_FrontTex", Color::Red()},   {"_BackTex", Color::Green()},    {"_LeftTex", Color::Blue()},
               {"_RightTex", Color(1, 1, 0)}, {"_UpTex", Color(1, 0, 1)},      {"_DownTex", Color(0, 1, 1)}};
  for (const auto& f : faces) sky->SetTexture(f.prop, Solid(f.c));
  RenderSettings::skybox = sky;
  cam->clearFlags = CameraClearFlags::Skybox;
  // Yaw 90 looks along +X and must show _LeftTex, and yaw -90 must show _RightTex, so the names
  // are opposite to the turn. Pitch -90 looks up.
  struct Case {
    Vec3 euler;
    Color32 seen;
  } cases[] = {{{0, 0, 0}, {255, 0, 0}},   {{0, 180, 0}, {0, 255, 0}}, {{0, 90, 0}, {0, 0, 255}},
               {{0, -90, 0}, {255, 255, 0}}, {{-90, 0, 0}, {255, 0, 255}}, {{90, 0, 0}, {0, 255, 255}}};
  for (const Case& c : cases) {
    cam->transform()->SetEulerAngles(c.euler);
    RenderAndRead();
    const Color32 p = Pixel(kSize / 2, kSize / 2);
    EXPECT_TRUE(IsColor(p, c.seen.r, c.seen.g, c.seen.b))
        << c.euler.x << "," << c.euler.y << " -> " << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }
}

TEST_F(GlRender, SunFlareHidesBehindGeometryLampFlareDoesNot) {
  RenderSettings::ambientLight = Color::Black();
  GameObject* sunObj = world.CreateObject("sun");
  Light* sun = sunObj->AddComponent<Light>();
  sun->flare = std::make_shared<Flare>();
  sun->flare->elements = {{0, 0.1f, Color::White()}};
  sunObj->transform()->SetRotation(LookRotation(Vec3(0, 0, -1)));  // shines at the camera from ahead
  auto wallMat = std::make_shared<Material>("Unlit/Color");
  // Blue 0.2 is about 51, well under the limit of 150, so the wall alone does not count as bright.
  wallMat->SetColor(Color(0, 0, 0.2f, 1));
  GameObject* wall = AddObject(CreatePrimitiveMesh(PrimitiveType::Quad), wallMat, Vec3(0, 0, 10));
  wall->transform()->SetLocalScale(Vec3(30));
  GameObject* lamp = world.CreateObject("lamp");
  LensFlare* lf = lamp->AddComponent<LensFlare>();
  lf->flare = sun->flare;
  // The lamp reuses the sun's white flare element, so its own colour leaves red only. Red together
  // with blue therefore means the sun, and red alone the lamp.
  lf->color = Color(1, 0, 0, 1);
  lamp->transform()->SetPosition(Vec3(0, 0, 20));  // behind the wall as well
  struct Case {
    bool wallShown, sunFlare, lampFlare;
    bool red, blue;  // bright in the centre pixel
  } cases[] = {
      {false, true, false, true, true},  // the sun's white spot
      {true, true, false, false, false},  // the wall hides the sun
      {true, false, true, true, false},   // the lamp's red spot shows over the wall
  };
  for (const Case& c : cases) {
    // Each case sets all three switches, so nothing carries over from the case before.
    wall->SetActive(c.wallShown);
    sun->SetEnabled(c.sunFlare);
    lf->SetEnabled(c.lampFlare);
    RenderAndRead();
    const Color32 p = Pixel(kSize / 2, kSize / 2);
    EXPECT_EQ(p.r > 150, c.red) << c.wallShown << c.sunFlare << c.lampFlare << ": " << int(p.r);
    EXPECT_EQ(p.b > 150, c.blue) << c.wallShown << c.sunFlare << c.lampFlare << ": " << int(p.b);
  }
}

TEST_F(GlRender, PresetDrawDistanceCutsFarSurfaces) {
  // The camera's own far plane lies well beyond the quad at 700, so only the preset's draw
  // distance can cut it off.
  cam->farClipPlane = 2000;
  auto mat = std::make_shared<Material>("Unlit/Color");
  mat->SetColor(Color(0, 1, 0, 1));
  GameObject* far = AddObject(CreatePrimitiveMesh(PrimitiveType::Quad), mat, Vec3(0, 0, 700));
  far->transform()->SetLocalScale(Vec3(400));
  struct Case {
    int level;  // draw distance 600 m at level 2, 1500 m at level 5
    bool seen;
  };
  // The quad at 700 lies past 600 and short of 1500, so the two levels must disagree.
  for (const Case c : {Case{2, false}, Case{5, true}}) {
    QualitySettings::SetQualityLevel(c.level);
    RenderAndRead();
    EXPECT_EQ(IsColor(Pixel(kSize / 2, kSize / 2), 0, 255, 0), c.seen) << c.level;
  }
  // The quality level is static and would stay at 5 for the tests that follow.
  QualitySettings::SetQualityLevel(2);
}

TEST_F(GlRender, IndicesPastTheVerticesDrawNothing) {
  auto mesh = std::make_shared<Mesh>(*CreatePrimitiveMesh(PrimitiveType::Quad));
  // The mesh has four vertices, so 40000 points far past them. The first triangle is valid, yet
  // the centre must stay black: the draw is dropped rather than read outside the buffer.
  mesh->SetTriangles({0, 1, 2, 0, 2, 40000}, 0);  // a broken model file
  auto mat = std::make_shared<Material>("Unlit/Color");
  AddObject(mesh, mat, Vec3(0, 0, 3));
  RenderAndRead();
  EXPECT_TRUE(IsColor(Pixel(kSize / 2, kSize / 2), 0, 0, 0));
}

TEST_F(GlRender, EveryRegisteredShaderCompiles) {
  auto quad = CreatePrimitiveMesh(PrimitiveType::Quad);
  GameObject* go = AddObject(quad, nullptr, Vec3(0, 0, 3));
  for (const std::string& name : Shader::RegisteredNames()) {
    // Names under "Test/" come from other tests, so whether they are registered depends on which
    // tests ran before.
    if (name.rfind("Test/", 0) == 0) continue;
    // Each shader is put on a visible quad and rendered, because drawing with it is what makes the
    // device build its program.
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(name));
    RenderAndRead();
  }
  // Adds one failure per message, so a single run lists all the broken shaders.
  for (const std::string& e : device_->programErrors()) ADD_FAILURE() << e;
}

TEST_F(GlRender, CubeRenderTextureShowsEachDirectionTheRightWayUp) {
  RegisterTestShader("Test/CubeLookup", "cube_lookup");
  auto quad = CreatePrimitiveMesh(PrimitiveType::Quad);
  auto Colored = [&](Color c, Vec3 pos, Vec3 facing, float size) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    m->SetFloat("_Cull", 0);
    GameObject* go = AddObject(quad, m, pos);
    // The up vector must not be parallel to the facing direction, so quads facing up or down take
    // +Z instead of +Y.
    go->transform()->SetRotation(LookRotation(facing, std::abs(facing.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
    go->transform()->SetLocalScale(Vec3(size));
    // Layer 1 is drawn only by the probe, whose mask is 1 << 1. The screen camera is later limited
    // to layer 0, so these quads cannot cover the lookup quad.
    go->SetLayer(1);
  };
  // Along each axis a big quad, with a small marker in one corner of the +Z, +X and +Y views.
  Colored(Color::Red(), {0, 0, 10}, {0, 0, 1}, 30);
  // Covers x and y from 3 to 7 at z = 9. The direction (0.5, 0.5, 1) meets that plane at (4.5,
  // 4.5) and sees green, while (-0.5, 0.5, 1) passes it and sees red, so a flipped face would be
  // noticed.
  Colored(Color::Green(), {5, 5, 9}, {0, 0, 1}, 4);
  Colored(Color::Blue(), {10, 0, 0}, {1, 0, 0}, 30);
  Colored(Color(1, 1, 0), {9, 5, 5}, {1, 0, 0}, 4);
  Colored(Color(1, 0, 1), {0, 10, 0}, {0, 1, 0}, 30);
  Colored(Color(0, 1, 1), {0, 9, 5}, {0, 1, 0}, 4);
  Colored(Color(1, 1, 1), {0, -10, 0}, {0, -1, 0}, 30);
  Colored(Color(0.5f, 0.5f, 0.5f), {-10, 0, 0}, {-1, 0, 0}, 30);
  Colored(Color(0.5f, 0, 0), {0, 0, -10}, {0, 0, -1}, 30);

  GameObject* probe = world.CreateObject("probe");
  Camera* pc = probe->AddComponent<Camera>();
  pc->cullingMask = 1u << 1;
  pc->clearFlags = CameraClearFlags::SolidColor;
  pc->nearClipPlane = 0.1f;
  pc->SetEnabled(false);
  probe->transform()->SetEulerAngles(Vec3(0, 77, 0));  // the faces ignore the probe's rotation
  auto cube = std::make_shared<RenderTexture>(32, 32, true);
  ASSERT_TRUE(pc->RenderToCubemap(*cube));

  auto look = std::make_shared<Material>("Test/CubeLookup");
  look->SetTexture("_Cube", cube);
  AddObject(quad, look, Vec3(0, 0, 2))->transform()->SetLocalScale(Vec3(10));
  cam->cullingMask = 1u;
  // Directions towards a marker are paired with mirrored ones that must miss it; the plain axis
  // directions check that each face is in its place.
  struct Case {
    Vec3 dir;
    Color32 seen;
  } cases[] = {
      {{0, 0, 1}, {255, 0, 0}},       {{0.5f, 0.5f, 1}, {0, 255, 0}},  {{-0.5f, 0.5f, 1}, {255, 0, 0}},
      {{0.5f, -0.5f, 1}, {255, 0, 0}}, {{1, 0, 0}, {0, 0, 255}},       {{1, 0.5f, 0.5f}, {255, 255, 0}},
      {{1, 0.5f, -0.5f}, {0, 0, 255}}, {{0, 1, 0}, {255, 0, 255}},     {{0, 1, 0.5f}, {0, 255, 255}},
      {{0, 1, -0.5f}, {255, 0, 255}},  {{0, -1, 0}, {255, 255, 255}},  {{-1, 0, 0}, {128, 128, 128}},
      {{0, 0, -1}, {128, 0, 0}},
  };
  for (const Case& c : cases) {
    // The quad takes its colour from this one direction, so the centre pixel is enough to judge a
    // case.
    look->SetVector("_Dir", Vec4(c.dir, 0));
    RenderAndRead();
    const Color32 p = Pixel(kSize / 2, kSize / 2);
    EXPECT_TRUE(IsColor(p, c.seen.r, c.seen.g, c.seen.b))
        << c.dir.x << "," << c.dir.y << "," << c.dir.z << " -> " << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }
}

TEST_F(GlRender, CubemapFacesUploadAsSeenFromTheCentre) {
  RegisterTestShader("Test/CubeLookup", "cube_lookup");
  // Every face: bottom half dark, top half bright, in the face's own colour channel.
  constexpr int n = 8;
  auto cube = std::make_shared<Cubemap>(n);
  // Indexed by face number, which the cases below take as +X, -X, +Y, -Y, +Z, -Z.
  const Color32 bright[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
  for (int f = 0; f < 6; ++f) {
    std::vector<Color32> px(n * n, Color32(0, 0, 0, 255));
    // Rows run from the bottom up, so of the 64 texels the indices 32 to 63 form the upper half.
    for (int i = n * n / 2; i < n * n; ++i) px[i] = bright[f];
    cube->SetFace(static_cast<CubemapFace>(f), px);
  }
  cube->Apply();
  auto look = std::make_shared<Material>("Test/CubeLookup");
  look->SetTexture("_Cube", cube);
  AddObject(CreatePrimitiveMesh(PrimitiveType::Quad), look, Vec3(0, 0, 2))->transform()->SetLocalScale(Vec3(10));
  // On the side faces top means +Y. On the upper face the top edge lies towards -Z and on the
  // lower face towards +Z, which is why the z signs differ between those rows.
  struct Case {
    Vec3 dir;
    int face;
    bool top;
  } cases[] = {{{0, 0.5f, 1}, 4, true},   {{0, -0.5f, 1}, 4, false}, {{1, 0.5f, 0}, 0, true},
               {{-1, -0.5f, 0}, 1, false}, {{0, 1, -0.5f}, 2, true},  {{0, 1, 0.5f}, 2, false},
               {{0, -1, 0.5f}, 3, true},   {{0, -1, -0.5f}, 3, false}, {{0, 0.5f, -1}, 5, true}};
  for (const Case& c : cases) {
    look->SetVector("_Dir", Vec4(c.dir, 0));
    RenderAndRead();
    const Color32 p = Pixel(kSize / 2, kSize / 2);
    const Color32 want = c.top ? bright[c.face] : Color32(0, 0, 0, 255);
    EXPECT_TRUE(IsColor(p, want.r, want.g, want.b))
        << c.dir.x << "," << c.dir.y << "," << c.dir.z << " -> " << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }
}

TEST_F(GlRender, SixteenBitMeshWithLargeIndicesDrawsWith32Bits) {
  // The quad sits at the end of a mesh with more vertices than 16 bits can index.
  auto quad = CreatePrimitiveMesh(PrimitiveType::Quad);
  std::vector<Vec3> v(70000, Vec3(0));
  // The four real corners take places 69996 to 69999; all other vertices stay at the origin.
  std::copy(quad->vertices().begin(), quad->vertices().end(), v.end() - 4);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(v));
  std::vector<uint32_t> idx;
  // Index 0 becomes 69996. Cut to 16 bits it would be 4460, one of the vertices at the origin, and
  // the quad would collapse to nothing.
  for (uint32_t i : quad->GetTriangles(0)) idx.push_back(i + 69996);
  mesh->SetTriangles(std::move(idx), 0);
  mesh->RecalculateBounds();
  auto mat = std::make_shared<Material>("Unlit/Color");
  AddObject(mesh, mat, Vec3(0, 0, 1));
  RenderAndRead();
  // No colour was set, so the quad shows the material's default white.
  EXPECT_TRUE(IsColor(Pixel(kSize / 2, kSize / 2), 255, 255, 255));
}

TEST_F(GlRender, DrawListClipsToItsScissorRectangle) {
  DrawList2D list;
  ClipRect clip{0, 0, 32, 64};  // the left half
  // The rectangle covers the whole target, so only the clip can keep the right half black.
  list.AddRect(0, 0, kSize, kSize, Color32(255, 255, 0, 255), nullptr, Vec4(0, 0, 1, 1), clip);
  RenderPass p;
  p.target = target.get();
  p.width = p.height = kSize;
  // The list is drawn without a camera, so the test opens and closes the pass itself and reads the
  // pixels only after the pass has ended.
  device_->BeginPass(p);
  device_->Draw2D(list, kSize, kSize);
  device_->EndPass();
  ASSERT_TRUE(device_->ReadPixels(*target));
  EXPECT_TRUE(IsColor(Pixel(10, 10), 255, 255, 0));
  EXPECT_TRUE(IsColor(Pixel(40, 10), 0, 0, 0));
}

}  // namespace
}  // namespace eng
