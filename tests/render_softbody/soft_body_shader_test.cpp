// The body shaders on small bound meshes: a frame at rest draws the model exactly as the plain lit
// shader draws it through its transform (mirrored parts included), the paint reflects "_Cube", lamps
// glow with "_isSelfIllumination", normal maps stay the right way up on mirrored parts, and a corner
// outside the vertex texture draws nothing.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "gl_scene.h"
#include "softbody/soft_body_mesh.h"

using namespace eng;

namespace {

// An octahedron of radius r around c: eight frame triangles enclosing a sphere of radius below r / 2.
std::shared_ptr<SoftBodyPartFrame> Octahedron(const Vec3& c, float r) {
  auto f = std::make_shared<SoftBodyPartFrame>();
  const Vec3 dirs[6] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
  for (int i = 0; i < 6; ++i) {
    f->positions.push_back(c + dirs[i] * r);
    f->globalIDs.push_back(i);
  }
  for (int i = 0; i < 4; ++i) {
    f->springs.push_back({i, (i + 1) % 4});
    f->springs.push_back({i, 4});
    f->springs.push_back({i, 5});
  }
  return f;
}

// A square of side 3 at depth z facing the camera, as two frame triangles.
std::shared_ptr<SoftBodyPartFrame> Square(float z) {
  auto f = std::make_shared<SoftBodyPartFrame>();
  f->positions = {{-1.5f, -1.5f, z}, {-1.5f, 1.5f, z}, {1.5f, 1.5f, z}, {1.5f, -1.5f, z}};
  f->globalIDs = {0, 1, 2, 3};
  f->springs = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
  return f;
}

class BodyShader : public GlScene {
 protected:
  // An object drawing `mesh` with `shader`, placed by position, rotation and scale.
  GameObject* Place(MeshPtr mesh, const std::string& shader, const Vec3& pos, const Vec3& euler, const Vec3& scale) {
    auto mat = std::make_shared<Material>(shader);
    mat->SetColor(Color(0.9f, 0.7f, 0.2f, 1));
    GameObject* go = AddMeshObject(std::move(mesh), mat);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    return go;
  }
  // Binds the object's mesh to `frame` and publishes the frame at rest.
  SoftBodyMesh* Bind(GameObject* go, std::shared_ptr<SoftBodyPartFrame> frame) {
    auto* m = go->AddComponent<SoftBodyMesh>();
    m->frame = frame;
    EXPECT_TRUE(m->Init());
    PublishFrame(frame->positions, frame->positions);
    return m;
  }
  Color32 Centre(const std::vector<Color32>& px) const { return px[static_cast<size_t>(height / 2) * width + width / 2]; }
};

TEST_F(BodyShader, FrameAtRestDrawsTheModelAsTheLitShaderDoes) {
  RenderSettings::ambientLight = Color(0.15f, 0.15f, 0.15f, 1);
  GameObject* sun = world.CreateObject("sun");
  sun->AddComponent<Light>();
  sun->transform()->SetRotation(LookRotation(Vec3(0.7f, -0.3f, 0.6f)));  // lights the left side
  const Vec3 centre(0, 0, 4);
  struct Case {
    const char* name;
    Vec3 euler, scale;
    float cull;
  } cases[] = {{"plain", {0, 30, 0}, {1.6f, 1.6f, 1.6f}, 2},
               {"mirrored in x", {10, -20, 0}, {-1.6f, 1.6f, 1.6f}, 1},
               {"mirrored in x and y", {0, 0, 15}, {-1.6f, -1.6f, 1.6f}, 2}};
  for (const Case& c : cases) {
    MeshPtr sphere = CreatePrimitiveMesh(PrimitiveType::Sphere);
    GameObject* model = Place(sphere, "Specular", centre, c.euler, c.scale);
    model->GetComponent<MeshRenderer>()->sharedMaterial()->SetFloat("_Cull", c.cull);
    const std::vector<Color32> lit = Render();
    model->SetActive(false);

    GameObject* body = Place(std::make_shared<Mesh>(*sphere), "SoftBody/SoftBodySpecular", centre, c.euler, c.scale);
    SoftBodyMesh* m = Bind(body, Octahedron(centre, 1.3f));
    ASSERT_EQ(m->materials.size(), 1u);
    EXPECT_EQ(m->materials[0]->GetFloat("_Cull"), c.cull) << c.name;
    const std::vector<Color32> skinned = Render();

    const ImageDiff d = Compare(lit, skinned, 2, Color32(0, 0, 0, 255));
    EXPECT_GT(d.covered, width * height / 20) << c.name;
    EXPECT_EQ(d.over, 0) << c.name << ": largest difference " << d.maxChannel;
    // The sun's side is the bright one in both.
    const Color32 left = skinned[static_cast<size_t>(height / 2) * width + width / 2 - 12];
    const Color32 right = skinned[static_cast<size_t>(height / 2) * width + width / 2 + 12];
    EXPECT_GT(left.r, right.r + 40) << c.name;
    world.DestroyImmediate(model);
    world.DestroyImmediate(body);
  }
}

TEST_F(BodyShader, PaintReflectsTheCubeAndLampsGlow) {
  RenderSettings::ambientLight = Color::Black();  // no sun either: only reflection and glow show
  auto cube = std::make_shared<Cubemap>(2);
  for (int f = 0; f < 6; ++f) cube->SetFace(static_cast<CubemapFace>(f), std::vector<Color32>(4, Color32(200, 100, 50, 255)));
  cube->Apply();
  struct Case {
    const char* shader;
    bool withCube;
    float selfIllumination;
    float alpha;
    Color32 seen;
  } cases[] = {
      {"SoftBody/SoftBodySpecular", false, 0, 1, {0, 0, 0, 255}},
      {"SoftBody/SoftBodySpecular", true, 0, 1, {60, 30, 15, 255}},  // the default reflection strength 0.3
      {"SoftBody/SoftBodySpecularBumped", true, 0, 1, {60, 30, 15, 255}},
      {"SoftBody/SoftBodySpecular", true, 1, 1, {51, 230, 77, 255}},  // a lit lamp shows its own colour
      {"SoftBody/SoftBodyTransparentSpecular", false, 1, 0.5f, {26, 115, 38, 255}},
      {"SoftBody/SoftBodyAlphaSelfillum", false, 1, 1, {51, 230, 77, 255}},
      {"SoftBody/SoftBodyAlphaSelfillum", false, 0, 1, {0, 0, 0, 255}},
      {"SoftBody/SoftBodyAlpha", false, 1, 0.5f, {26, 115, 38, 255}},
  };
  for (const Case& c : cases) {
    GameObject* go = Place(CreatePrimitiveMesh(PrimitiveType::Quad), c.shader, Vec3(0, 0, 3), Vec3(0), Vec3(2));
    MaterialPtr mat = go->GetComponent<MeshRenderer>()->sharedMaterial();
    mat->SetColor(Color(0.2f, 0.9f, 0.3f, c.alpha));
    mat->SetFloat("_isSelfIllumination", c.selfIllumination);
    if (c.withCube) mat->SetTexture("_Cube", cube);
    Bind(go, Square(3));
    const Color32 p = Centre(Render());
    EXPECT_LE(std::abs(p.r - c.seen.r), 2) << c.shader << " " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    EXPECT_LE(std::abs(p.g - c.seen.g), 2) << c.shader << " " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    EXPECT_LE(std::abs(p.b - c.seen.b), 2) << c.shader << " " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    world.DestroyImmediate(go);
  }
}

TEST_F(BodyShader, MirroredPartsKeepTheirNormalMapTheRightWayUp) {
  RenderSettings::ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
  GameObject* sun = world.CreateObject("sun");
  sun->AddComponent<Light>();
  sun->transform()->SetRotation(LookRotation(Vec3(0, -0.9f, 0.44f)));  // from high above the camera
  // Every texel tilts the surface towards +v (up on the quad); mirroring in x must not turn it down.
  auto upMap = std::make_shared<Texture2D>(4, 4);
  for (int i = 0; i < 16; ++i) upMap->SetPixel32(i % 4, i / 4, Color32(128, 230, 180, 255));
  upMap->Apply();
  struct Case {
    const char* shader;
    bool bound;
  } cases[] = {{"Bumped Specular", false}, {"SoftBody/SoftBodySpecularBumped", true}};
  for (const Case& c : cases) {
    auto brightness = [&](float scaleX, bool tilted) {
      GameObject* go = Place(CreatePrimitiveMesh(PrimitiveType::Quad), c.shader, Vec3(0, 0, 3), Vec3(0), Vec3(scaleX, 2, 2));
      MaterialPtr mat = go->GetComponent<MeshRenderer>()->sharedMaterial();
      mat->SetFloat("_Cull", scaleX < 0 ? 1 : 2);
      mat->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
      mat->SetColor("_SpecColor", Color::Black());
      if (tilted) mat->SetTexture("_BumpMap", upMap);
      if (c.bound) Bind(go, Square(3));
      const int r = Centre(Render()).r;
      world.DestroyImmediate(go);
      return r;
    };
    const int flat = brightness(2, false), up = brightness(2, true), mirrored = brightness(-2, true);
    EXPECT_GT(up, flat + 10) << c.shader;
    EXPECT_NEAR(mirrored, up, 3) << c.shader;
  }
}

TEST_F(BodyShader, CornerOutsideTheVertexTextureDrawsNothing) {
  RenderSettings::ambientLight = Color::White();
  GameObject* go = Place(CreatePrimitiveMesh(PrimitiveType::Quad), "SoftBody/SoftBodySpecular", Vec3(0, 0, 3), Vec3(0),
                         Vec3(2));
  Bind(go, Square(3));
  ASSERT_GT(Centre(Render()).r, 100);
  // A corner id past the 2 x 2 texture (a binding from another frame) or negative collapses its vertex.
  Mesh& mesh = *go->GetComponent<MeshFilter>()->sharedMesh;
  for (float bad : {4.0f, -1.0f}) {
    std::vector<Vec3> ids = mesh.vertices();
    for (Vec3& v : ids) v.y = bad;
    mesh.SetVertices(ids);
    EXPECT_EQ(Centre(Render()).r, 0) << bad;
  }
}

}  // namespace
