// The example car drawn by the body shaders from the published vertex texture, against the same car
// drawn by the plain lit shaders from positions, normals and tangents rebuilt on the CPU from the same
// deformed frame. The two share materials, lighting, fog and the reflection cube; only the vertex stage
// differs, so the images must agree pixel for pixel within a small tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "example_car.h"
#include "gl_scene.h"
#include "import/model_folder.h"
#include "softbody/soft_body_shader_springs_controller.h"

using namespace eng;

namespace {

// The lit shader a body shader stands for: the same variant without the texture-driven vertex stage.
ShaderPtr ReferenceShader(const ShaderPtr& body) {
  ShaderDesc d = body->desc();
  d.name = "Test/Reference/" + d.name;
  d.defines.erase(std::remove(d.defines.begin(), d.defines.end(), "SOFTBODY"), d.defines.end());
  if (!Shader::Exists(d.name)) Shader::Register(d);
  return Shader::Find(d.name);
}

// The look the loader and the colour menu give the car: body colours, the frame file's special
// materials, a lit head lamp and a reflection cube on every material that takes one.
void DressCar(const ExampleCar& car) {
  DirectoryModelFolder folder(SOFTCAR_SOURCE_DIR "/assets/Mods/Cars/CarModExample");
  bool cached = false;
  TexturePtr grilleNormal = folder.LoadTexture("grilleNormal.png", "Car", cached);
  auto cube = std::make_shared<Cubemap>(4);
  const Color32 faces[6] = {{200, 60, 60, 255}, {60, 200, 60, 255}, {90, 140, 230, 255},
                            {70, 50, 40, 255},  {230, 200, 60, 255}, {160, 60, 200, 255}};
  for (int f = 0; f < 6; ++f) cube->SetFace(static_cast<CubemapFace>(f), std::vector<Color32>(16, faces[f]));
  cube->Apply();
  for (const MaterialPtr& m : car.materials) {
    const std::string& n = m->name;
    if (n == "body1") m->SetColor(Color(0.78f, 0.12f, 0.1f, 1));
    if (n == "body2") m->SetColor(Color(0.16f, 0.16f, 0.17f, 1));
    if (n == "grille") {
      m->SetShader(Shader::Find("SoftBody/SoftBodySpecularBumped"));
      m->SetTexture("_BumpMap", grilleNormal);
    }
    if (n == "dashboard_arrow" || n.rfind("ind_", 0) == 0) m->SetShader(Shader::Find("SoftBody/SoftBodyAlphaSelfillum"));
    if (n == "ind_green") m->SetFloat("_isSelfIllumination", 1);
    if (n == "lamp_head") {
      m->SetFloat("_isSelfIllumination", 1);
      m->SetColor(Color(1, 1, 0.92f, 1));
    }
    if (m->HasProperty("_Cube")) m->SetTexture("_Cube", cube);
  }
}

// A crash-like shape: the front pushed in, the body twisted and sagging, the whole car turned and moved.
std::vector<Vec3> Deformed(const std::vector<Vec3>& rest) {
  std::vector<Vec3> out;
  const Quat turn = Euler(Vec3(0, 25, 0));
  for (Vec3 p : rest) {
    p.z -= 0.35f * std::max(0.0f, p.z - 1.1f) * (1.2f - std::min(1.0f, std::abs(p.x)));
    const float a = 0.06f * p.z;
    p = Vec3(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z);
    p.y -= 0.04f * std::sin(3.0f * p.x) * std::cos(1.5f * p.z);
    out.push_back(turn * p + Vec3(0.4f, 0, -0.3f));
  }
  return out;
}

class ExampleCarRender : public GlScene {
 protected:
  void SetUp() override {
    width = 240;
    height = 180;
    GlScene::SetUp();
  }
};

TEST_F(ExampleCarRender, BodyFromTheVertexTextureMatchesTheCpuRebuild) {
  ExampleCar car = LoadExampleCarBody(world);
  ASSERT_TRUE(car.error.empty()) << car.error;
  DressCar(car);

  // Publish the deformed frame in solver coordinates with a floating origin.
  const std::vector<Vec3> published = PublishFrame(car.restPositions, Deformed(car.restPositions), {-120.5f, 3.25f, 64.0f});
  ASSERT_EQ(SoftBodyShaderSpringsController::GlobalVerticesTextureSize, 32);  // 650 vertices

  // The reference: every bound mesh rebuilt on the CPU, drawn with its materials on the lit shaders.
  std::vector<GameObject*> body, reference;
  for (const ExampleCarPart& part : car.parts)
    for (SoftBodyMesh* m : part.meshes) {
      const Mesh& bound = *m->MeshFilter->sharedMesh;
      SoftBodyBinding::Channels ch{bound.vertices(), bound.normals(), bound.tangents(), bound.colors()};
      std::vector<Vec3> pos, nrm;
      std::vector<Vec4> tan;
      SoftBodyBinding::RebuildFromChannels(ch, published, pos, nrm, tan);
      auto mesh = std::make_shared<Mesh>();
      mesh->indexFormat = bound.indexFormat;
      mesh->SetVertices(pos);
      mesh->SetNormals(nrm);
      mesh->SetTangents(tan);
      mesh->SetUVs(bound.uv());
      mesh->SetSubMeshCount(bound.subMeshCount());
      for (int s = 0; s < bound.subMeshCount(); ++s) mesh->SetTriangles(bound.GetTriangles(s), s);
      mesh->SetBounds(bound.bounds());  // the same sort distances as the body
      GameObject* go = AddMeshObject(mesh, nullptr, m->gameObject()->name() + " reference");
      auto* r = go->GetComponent<MeshRenderer>();
      r->sharedMaterials.clear();
      for (const MaterialPtr& src : m->materials) {
        // Identity model matrices on both sides: the reference cannot draw a mirrored part.
        ASSERT_EQ(src->GetFloat("_Cull"), 2.0f) << m->gameObject()->name();
        auto copy = std::make_shared<Material>(*src);
        copy->SetShader(ReferenceShader(src->shader()));
        r->sharedMaterials.push_back(copy);
      }
      body.push_back(m->gameObject());
      reference.push_back(go);
    }

  RenderSettings::ambientLight = Color(0.25f, 0.25f, 0.3f, 1);
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.55f, 0.6f, 0.7f, 1);
  RenderSettings::fogStartDistance = 3;
  RenderSettings::fogEndDistance = 30;
  GameObject* sun = world.CreateObject("sun");
  sun->AddComponent<Light>()->intensity = 1.1f;
  sun->transform()->SetRotation(LookRotation(Vec3(-0.4f, -0.8f, 0.45f)));

  auto show = [](const std::vector<GameObject*>& on, const std::vector<GameObject*>& off) {
    for (GameObject* g : off) g->SetActive(false);
    for (GameObject* g : on) g->SetActive(true);
  };
  struct View {
    const char* name;
    Vec3 from, at;
  } views[] = {{"front_left", {2.5f, 1.5f, 3.1f}, {0.2f, 0.6f, 0}},
               {"rear_right", {-2.3f, 1.9f, -3.2f}, {0.2f, 0.5f, 0}},
               {"through_the_roof", {0.6f, 5.0f, 0.8f}, {0.4f, 0.4f, 0}}};
  for (const View& v : views) {
    AimCamera(v.from, v.at);
    show(body, reference);
    const std::vector<Color32> gpu = Render();
    show(reference, body);
    const std::vector<Color32> cpu = Render();
    const ImageDiff d = Compare(gpu, cpu, 2, Color32(0, 0, 0, 255));
    EXPECT_GT(d.covered, width * height / 8) << v.name << ": the car should fill the view";
    EXPECT_EQ(d.over, 0) << v.name << ": " << d.over << " pixels differ by more than 2 (largest " << d.maxChannel << ")";
    if (d.over != 0 || std::getenv("SOFTCAR_SAVE_IMAGES")) {
      SaveImage(gpu, std::string("body_gpu_") + v.name);
      SaveImage(cpu, std::string("body_cpu_") + v.name);
    }
  }
}

}  // namespace
