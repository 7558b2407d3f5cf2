// Glass panes with the solver's frame driver: two panes of one group break in the same frame, a broken
// pane is not broken again, a pane without a group never breaks, and a respawn restores them.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "softbody/soft_body_deform_glass.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

namespace {

// Builds a triangle of three edges in the solver, hangs glass panes on it and steps the solver by
// hand. Breaking starts from a flag on the solver's copy of edge 0, which the tests set directly;
// the next Step marks the group broken, and its panes in DeformGlassList are hidden, lose their
// flares and get shards. Groups and panes are reached through static lists, so they are cleared on
// both sides of each test.
struct GlassTest : ::testing::Test {
  eng::World world;
  SoftBodyPBDController* pbd = nullptr;
  eng::GameObject* shardTemplate = nullptr;
  std::shared_ptr<GlassBreakGroup> group = std::make_shared<GlassBreakGroup>();
  double t = 0;

  void SetUp() override {
    SoftBodyShaderSpringsController::ClearShared();
    pbd = world.CreateObject("solver")->AddComponent<SoftBodyPBDController>();
    // A triangle frame: a (0,0,0), b (1,0,0), c (0,0,1); the edge a-b is watched.
    const eng::Vec3 pos[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
      auto v = std::make_shared<SoftBodyVertex2>();
      v->Position = pos[i];
      // The id equals the index in the list. Edges are numbered the same way, which is why
      // springsCold[0] stands for edges_[0] in the tests.
      v->IDInGlobalList = i;
      keep_.push_back(v);
    }
    for (int i = 0; i < 3; ++i) {
      auto e = std::make_shared<SoftBodySpring2>();
      e->VertexA = keep_[i].get();
      // The modulo closes the triangle: for i = 2 it gives 0, so the last edge runs from c back to
      // a. Edges hold raw pointers, and keep_ owns the vertices behind them.
      e->VertexB = keep_[(i + 1) % 3].get();
      e->IDInGlobalList = i;
      edges_.push_back(e);
    }
    edges_[0]->IsCheckGlassBreak = true;
    pbd->g = eng::Vec3(0);
    pbd->Build(keep_, edges_, {}, {}, {}, eng::Mat4(1));
    group->GroupName = "body_front";
    group->EdgesList = {edges_[0].get()};
    SoftBodyShaderSpringsController::GlassBreakGroupsList.push_back(group);

    shardTemplate = world.CreateObject("shards");
    // With no emission of its own, a shard system holds just the particles of the burst, so the
    // count of four below can be exact.
    shardTemplate->AddComponent<eng::ParticleSystem>()->emissionRate = 0;
    shardTemplate->SetActive(false);
    Step();  // the first frame only starts the clock
  }
  void TearDown() override { SoftBodyShaderSpringsController::ClearShared(); }

  SoftBodyDeformGlass* Pane(const char* name, GlassBreakGroup* g) {
    auto* go = world.CreateObject(name);
    go->AddComponent<eng::MeshRenderer>();
    auto* flareObj = world.CreateObject(std::string(name) + "_lamp");
    auto* glass = go->AddComponent<SoftBodyDeformGlass>();
    glass->glassBreakGroup_ = g;
    glass->ParticleGlass = shardTemplate;
    // The second entry is left empty on purpose of the test: Init, breaking and restoring all have
    // to cope with a reference to no flare.
    glass->GameObjLights = {flareObj->AddComponent<eng::LensFlare>(), {}};
    glass->Init();
    // Registration is done by hand here; a pane outside this list would not be reached when its
    // group breaks.
    SoftBodyShaderSpringsController::DeformGlassList.push_back(glass);
    return glass;
  }
  void Step() {
    // IterationAt takes an absolute time, so `t` must keep growing through the test.
    t += 0.02;
    pbd->IterationAt(t);
  }
  static bool Visible(SoftBodyDeformGlass* g) { return g->meshRenderer->enabled(); }
  static bool FlareOn(SoftBodyDeformGlass* g) { return g->GameObjLights[0]->enabled(); }

 private:
  SoftBodyVertexList keep_;
  SoftBodySpringList edges_;

 public:
  std::shared_ptr<SoftBodyPartFrame> Frame() const { return SoftBodyPartFrame::FromRecords(keep_, edges_); }
};

TEST_F(GlassTest, TwoPanesOfOneGroupBreakTogetherAndRestore) {
  auto* left = Pane("left", group.get());
  auto* right = Pane("right", group.get());
  auto* loose = Pane("loose", nullptr);
  Step();
  EXPECT_FALSE(left->IsBroke());

  // Set directly, so no edge has to be stretched to get a break.
  pbd->solver.springsCold[0].isGlassBreak = true;  // the watched edge left its band
  Step();
  EXPECT_TRUE(group->IsBroke);
  for (auto* p : {left, right}) {
    EXPECT_TRUE(p->IsBroke());
    EXPECT_FALSE(Visible(p));
    EXPECT_FALSE(FlareOn(p));
    ASSERT_NE(p->lastShards(), nullptr);
    EXPECT_EQ(p->lastShards()->transform()->parent(), p->transform());
  }
  EXPECT_FALSE(loose->IsBroke());
  EXPECT_TRUE(Visible(loose));

  // Breaking a pane again would give it a new shards object, so an unchanged pointer proves that
  // nothing happened.
  eng::GameObject* shards = left->lastShards();
  Step();
  EXPECT_EQ(left->lastShards(), shards) << "a broken pane is not broken again";

  // The reset clears the edge flag. If it stayed set, the next Step would break the restored panes
  // at once.
  pbd->ResetVerticesAndSpringsToDefault();
  pbd->RestoreGlasses();
  for (auto* p : {left, right}) {
    EXPECT_FALSE(p->IsBroke());
    EXPECT_TRUE(Visible(p));
    EXPECT_TRUE(FlareOn(p));
  }
  Step();
  EXPECT_FALSE(left->IsBroke()) << "the reset cleared the edge flag";
  pbd->solver.springsCold[0].isGlassBreak = true;
  Step();
  EXPECT_TRUE(left->IsBroke()) << "it can break again";
  EXPECT_NE(left->lastShards(), shards);
}

TEST_F(GlassTest, DestroyedPaneLeavesTheList) {
  auto* pane = Pane("pane", group.get());
  // The pane has to leave the static list as it is destroyed, or the next Step would reach a dead
  // object. The group itself still breaks without panes.
  world.DestroyImmediate(pane->gameObject());
  EXPECT_TRUE(SoftBodyShaderSpringsController::DeformGlassList.empty());
  pbd->solver.springsCold[0].isGlassBreak = true;
  Step();  // nothing dangling to break
  EXPECT_TRUE(group->IsBroke);
}

TEST_F(GlassTest, ShardsBurstFromTheMeshVerticesWithTheirVelocity) {
  auto* pane = Pane("windscreen", group.get());
  auto mesh = std::make_shared<eng::Mesh>();
  const std::vector<eng::Vec3> verts{{0.2f, 0, 0.2f}, {0.5f, 0, 0.1f}, {0.1f, 0, 0.6f}, {0.3f, 0, 0.3f}};
  mesh->SetVertices(verts);
  mesh->SetNormals(std::vector<eng::Vec3>(4, eng::Vec3(0, 1, 0)));
  mesh->SetSubMeshCount(1);
  mesh->SetTriangles({0, 1, 2, 1, 3, 2}, 0);
  pane->gameObject()->AddComponent<eng::MeshFilter>()->sharedMesh = mesh;
  auto* sbm = pane->gameObject()->AddComponent<SoftBodyMesh>();
  sbm->frame = Frame();
  ASSERT_TRUE(sbm->Init());
  // Init already ran inside Pane(), before the object had a mesh, so it is repeated now that the
  // soft-body mesh is ready.
  pane->Init();
  // All solver vertices get the same velocity, so the expected value is (0, 5, 0) whichever of
  // them a mesh vertex follows.
  for (auto& v : pbd->solver.Velocity) v = eng::Vec3(0, 5, 0);
  pane->Color = eng::Color(0.8f, 0.9f, 1, 1);

  pbd->solver.springsCold[0].isGlassBreak = true;
  Step();
  ASSERT_TRUE(pane->IsBroke());
  auto* ps = pane->lastShards()->GetComponent<eng::ParticleSystem>();
  ASSERT_EQ(ps->particleCount(), 4) << "one shard per mesh vertex";
  for (size_t i = 0; i < 4; ++i) {
    const eng::Particle& p = ps->particles()[i];
    EXPECT_NEAR(glm::distance(p.position, verts[i]), 0, 1e-4f) << i;
    // Each shard gets the vertex velocity plus an offset of length 1 at most, so its upward speed
    // lies between 4 and 6. The extra 0.0001 allows for rounding.
    EXPECT_LE(glm::distance(p.velocity, eng::Vec3(0, 5, 0)), 1.0001f) << "unit sphere around the vertex velocity";
    EXPECT_FLOAT_EQ(p.startSize, 0.03f);
    EXPECT_FLOAT_EQ(p.startLifetime, 1);
    EXPECT_EQ(p.startColor, pane->Color);
  }
  EXPECT_TRUE(ps->colorOverLifetimeEnabled);
  EXPECT_FLOAT_EQ(ps->colorOverLifetime.Evaluate(1).a, 0) << "shards fade out";
}

}  // namespace
