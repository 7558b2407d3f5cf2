// Sun shadows through the GL device: a blocker above a lit ground darkens the ground where the sun's
// shadow map says it is hidden, for plain meshes and for a car body skinned from its frame.
#include <gtest/gtest.h>

#include "engine/core/quality_settings.h"
#include "engine/render/shadow_map.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

MeshPtr Ground() {
  auto m = std::make_shared<Mesh>();
  m->SetVertices({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}});
  m->SetNormals(std::vector<Vec3>(4, kUp));
  m->SetUVs({Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  m->RecalculateBounds();
  return m;
}

// A level 2 x 2 m square at height 3 whose corners come from the frame texture, the way a car body is
// bound: corner ids in the position, (a, b, d) of the vertex, of its normal point and of its tangent point.
MeshPtr SkinnedSquare() {
  auto frame = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBAFloat, false);
  const Vec3 corners[3] = {{-1, 3, -1}, {-1, 3, 1}, {1, 3, -1}};
  for (int i = 0; i < 3; ++i) frame->SetPixel(i / 2, i % 2, Color(corners[i].x, corners[i].y, corners[i].z, 1));
  frame->Apply();
  Material::SetGlobalTexture("_globalVerticesTexture", frame);
  Material::SetGlobalFloat("_globalVerticesTextureSize", 2);
  auto m = std::make_shared<Mesh>();
  m->SetVertices(std::vector<Vec3>(4, Vec3(0, 1, 2)));
  m->SetNormals({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m->SetTangents(std::vector<Vec4>(4, Vec4(0, 0, -1, 1)));
  m->SetColors(std::vector<Color>(4, Color(1, 0, 0, 1)));
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  m->SetBounds({Vec3(0), Vec3(1e4f)});
  return m;
}

int Brightness(Color32 c) { return c.r + c.g + c.b; }

TEST_F(GlRender, BlockerShadowsTheGroundOnlyWithShadowsOn) {
  RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
  GameObject* sunObj = world.CreateObject("sun");
  sunObj->AddComponent<Light>();
  // Slanted from the -x side: the shadow of a blocker at height 3 falls 3 m towards +x.
  sunObj->transform()->SetRotation(LookRotation(glm::normalize(Vec3(1, -1, 0)), kForward));
  auto groundMat = std::make_shared<Material>("Legacy Shaders/Diffuse");
  groundMat->SetFloat("_Cull", 0);
  AddObject(Ground(), groundMat, Vec3(0));
  cam->transform()->SetPosition(Vec3(0, 10, 0));
  cam->transform()->SetRotation(LookRotation(-kUp, kForward));
  ShadowFocus::set = true;
  ShadowFocus::point = Vec3(0);

  struct Case {
    const char* what;
    bool skinned;
    int quality;
    bool darker;
  };
  const Case cases[] = {
      {"cube, shadows off", false, 0, false},  {"cube, hard", false, 2, true},   {"cube, soft", false, 3, true},
      {"car body, shadows off", true, 0, false}, {"car body, hard", true, 2, true},
      {"car body, soft", true, 5, true},
  };
  for (const Case& c : cases) {
    GameObject* blocker =
        c.skinned ? AddObject(SkinnedSquare(), std::make_shared<Material>("SoftBody/SoftBodySpecular"), Vec3(0))
                  : AddObject(CreatePrimitiveMesh(PrimitiveType::Cube), std::make_shared<Material>("Unlit/Color"),
                              Vec3(0, 3, 0));
    if (!c.skinned) blocker->transform()->SetLocalScale(Vec3(2, 0.2f, 2));
    QualitySettings::SetQualityLevel(c.quality);
    RenderAndRead();
    const Vec3 shade = cam->WorldToViewportPoint(Vec3(3, 0, 0)), lit = cam->WorldToViewportPoint(Vec3(-3, 0, 0));
    const Color32 under = Pixel(static_cast<int>(shade.x * kSize), static_cast<int>(shade.y * kSize));
    const Color32 beside = Pixel(static_cast<int>(lit.x * kSize), static_cast<int>(lit.y * kSize));
    if (c.darker)
      EXPECT_LT(Brightness(under) * 2, Brightness(beside))
          << c.what << ": " << Brightness(under) << " vs " << Brightness(beside);
    else
      EXPECT_EQ(Brightness(under), Brightness(beside)) << c.what;
    blocker->SetActive(false);
  }
  EXPECT_TRUE(device_->programErrors().empty()) << device_->programErrors().front();
  ShadowFocus::set = false;
  QualitySettings::SetQualityLevel(2);
}

}  // namespace
}  // namespace eng
