// What a camera draws and in which order: layers, frustum, sub-mesh materials, queues.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"

namespace eng {
namespace {

struct Pipeline : ::testing::Test {
  World world;
  Mat4 viewProj;
  MaterialPtr opaque = std::make_shared<Material>("Specular");
  MaterialPtr glass = std::make_shared<Material>("Transparent/Specular");
  void SetUp() override {
    World::SetCurrent(&world);
    // Camera at the origin looking along +Z.
    viewProj = PerspectiveLH(60, 1, 0.3f, 100) * Mat4(1.0f);
  }
  GameObject* Add(const char* name, Vec3 pos, int layer, MaterialPtr m) {
    GameObject* go = world.CreateObject(name);
    // Names finds an object by its mesh pointer, so each object needs a mesh of its own. With a
    // shared one, every item would list all the objects.
    go->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitiveMesh(PrimitiveType::Cube);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
    go->transform()->SetPosition(pos);
    go->SetLayer(layer);
    return go;
  }
  // Turns draw items back into object names, keeping the order of the items, so a test can compare
  // what is drawn and in which order at once. An object with several sub-meshes would appear once
  // per item.
  std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const DrawItem& it : items)
      for (GameObject* go : world.AllObjects())
        if (go->GetComponent<MeshFilter>() && go->GetComponent<MeshFilter>()->sharedMesh.get() == it.mesh)
          out.push_back(go->name());
    return out;
  }
};

TEST_F(Pipeline, CullingMaskSelectsLayers) {
  // The depths rise in the order of adding, so after the front-to-back sort the expected lists
  // keep this order whatever the mask leaves out.
  Add("default", {0, 0, 5}, 0, opaque);
  Add("ui", {0, 0, 6}, 5, opaque);
  Add("car", {0, 0, 7}, 31, opaque);
  struct Case {
    // Bit n stands for layer n. Layer 31 uses the top bit, hence the unsigned type and the 1u in
    // the shifts.
    uint32_t mask;
    std::vector<std::string> drawn;
  } cases[] = {
      {0xffffffffu, {"default", "ui", "car"}},
      {1u << 0, {"default"}},
      {~(1u << 5), {"default", "car"}},
      {1u << 31, {"car"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    auto items = RenderPipeline::CollectMeshes(world, c.mask, viewProj, Vec3(0));
    RenderPipeline::Sort(items);
    EXPECT_EQ(Names(items), c.drawn) << std::hex << c.mask;
  }
}

TEST_F(Pipeline, ObjectsOutsideTheFrustumAreCulled) {
  // With 60 degrees and aspect 1 the view is about 5.8 wide to each side at depth 10. The cube at
  // x = -50 is far outside, while "wide" spans x from -22 to -2 and reaches in. "straddling near"
  // covers z from -0.5 to 0.5, across the near plane at 0.3.
  Add("ahead", {0, 0, 10}, 0, opaque);
  Add("behind", {0, 0, -10}, 0, opaque);
  Add("beyond far", {0, 0, 150}, 0, opaque);
  Add("far left", {-50, 0, 10}, 0, opaque);
  Add("straddling near", {0, 0, 0}, 0, opaque);
  // A big object whose centre is off to the side but whose box reaches into view.
  Add("wide", {-12, 0, 10}, 0, opaque)->transform()->SetLocalScale(Vec3(20, 1, 1));
  int culled = 0;
  auto items = RenderPipeline::CollectMeshes(world, ~0u, viewProj, Vec3(0), &culled);
  RenderPipeline::Sort(items);
  // The centre of "wide" is about 15.6 from the eye and that of "ahead" is 10, so "wide" comes
  // last.
  EXPECT_EQ(Names(items), (std::vector<std::string>{"straddling near", "ahead", "wide"}));
  // The three are "behind", "beyond far" and "far left".
  EXPECT_EQ(culled, 3);
}

TEST_F(Pipeline, OpaqueFrontToBackThenTransparentBackToFront) {
  // Objects are added out of draw order on purpose, so the expected list can only come from the
  // sort.
  Add("glass near", {0, 0, 3}, 0, glass);
  Add("wall far", {0, 0, 20}, 0, opaque);
  Add("glass far", {0, 0, 15}, 0, glass);
  Add("wall near", {0, 0, 4}, 0, opaque);
  auto overlay = std::make_shared<Material>("Specular");
  // The material's own queue overrides the one from its shader. At distance 30 the overlay is the
  // farthest object, and it still comes last, because the queue is compared before the distance.
  overlay->SetRenderQueue(4000);
  Add("overlay", {0, 0, 30}, 0, overlay);
  auto items = RenderPipeline::CollectMeshes(world, ~0u, viewProj, Vec3(0));
  RenderPipeline::Sort(items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"wall near", "wall far", "glass far", "glass near", "overlay"}));
}

TEST_F(Pipeline, WorldBoundsReplaceTheMeshBoundsForCullingAndOrder) {
  // GPU-placed meshes: every object sits at the origin, the box says where it is drawn.
  auto at = [&](const char* name, Vec3 centre) {
    GameObject* go = Add(name, {0, 0, 0}, 0, glass);
    // Only the box moves and the transform stays at the origin. Judged by their transforms, all
    // three would straddle the near plane and none would be culled.
    go->GetComponent<MeshRenderer>()->worldBounds = Bounds{centre, Vec3(1)};
  };
  at("windscreen", {0, 0, 5});
  at("rear window", {0, 0, 12});
  at("behind the camera", {0, 0, -10});
  int culled = 0;
  auto items = RenderPipeline::CollectMeshes(world, ~0u, viewProj, Vec3(0), &culled);
  RenderPipeline::Sort(items);
  // Glass sorts back to front, so the box at 12 comes before the one at 5. Distances taken from
  // the transforms would all be equal.
  EXPECT_EQ(Names(items), (std::vector<std::string>{"rear window", "windscreen"}));
  EXPECT_EQ(culled, 1);
}

TEST_F(Pipeline, OneItemPerSubMeshWithItsMaterial) {
  GameObject* go = Add("two", {0, 0, 5}, 0, opaque);
  // A copy of the primitive, so that splitting it into sub-meshes changes this mesh alone.
  auto mesh = std::make_shared<Mesh>(*CreatePrimitiveMesh(PrimitiveType::Cube));
  // This is a copy of the indices, taken before sub-mesh 0 is overwritten, since both new lists
  // are cut from it. The first six indices make two triangles and the rest go to sub-mesh 1.
  const auto all = mesh->GetTriangles(0);
  mesh->SetTriangles(std::vector<uint32_t>(all.begin(), all.begin() + 6), 0);
  mesh->SetTriangles(std::vector<uint32_t>(all.begin() + 6, all.end()), 1);
  mesh->SetSubMeshCount(3);  // the third sub-mesh is empty and draws nothing
  go->GetComponent<MeshFilter>()->sharedMesh = mesh;
  go->GetComponent<MeshRenderer>()->sharedMaterials = {opaque, glass};
  auto items = RenderPipeline::CollectMeshes(world, ~0u, viewProj, Vec3(0));
  ASSERT_EQ(items.size(), 2u);
  // There is no Sort here: the items are checked in the order they were collected, which follows
  // the sub-mesh index, and material i belongs to sub-mesh i.
  EXPECT_EQ(items[0].subMesh, 0);
  EXPECT_EQ(items[0].material, opaque.get());
  EXPECT_EQ(items[1].subMesh, 1);
  EXPECT_EQ(items[1].material, glass.get());
  // Disabled renderers and renderers without a mesh draw nothing.
  go->GetComponent<MeshRenderer>()->SetEnabled(false);
  GameObject* empty = world.CreateObject("empty");
  empty->AddComponent<MeshRenderer>()->SetSharedMaterial(opaque);
  EXPECT_TRUE(RenderPipeline::CollectMeshes(world, ~0u, viewProj, Vec3(0)).empty());
}

TEST_F(Pipeline, CubeFacesLookAlongTheirAxes) {
  // The faces follow the cube map order of OpenGL: +X, -X, +Y, -Y, +Z, -Z. A face rotation that
  // breaks this order would render a view into the wrong side of the map.
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    const Vec3 fwd = RenderPipeline::CubeFaceRotation(f) * kForward;
    EXPECT_NEAR(glm::length(fwd - axes[f]), 0, 1e-5f) << "face " << f;
  }
}

}  // namespace
}  // namespace eng
