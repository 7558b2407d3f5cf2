// Glass panes with the solver's frame driver: two panes of one group break in the same frame, a broken
// pane is not broken again, a pane without a group never breaks, and a respawn restores them.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "softbody/soft_body_deform_glass.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

namespace {

struct GlassTest : ::testing::Test {
  eng::World world;
  SoftBodyPBDController* pbd = nullptr;
  eng::GameObject* shardTemplate = nullptr;
  std::shared_ptr<GlassBreakGroup> group = std::make_shared<GlassBreakGroup>();
  double t = 0;

  void SetUp() override {
    SoftBodyShaderSpringsController::ClearShared();
    pbd = world.CreateObject("solver")->AddComponent<SoftBodyPBDController>();
    auto a = std::make_shared<SoftBodyVertex2>(), b = std::make_shared<SoftBodyVertex2>();
    b->Position = eng::Vec3(1, 0, 0);
    auto edge = std::make_shared<SoftBodySpring2>();
    edge->VertexA = a.get();
    edge->VertexB = b.get();
    edge->IsCheckGlassBreak = true;
    edge->IDInGlobalList = 0;
    pbd->g = eng::Vec3(0);
    pbd->Build({a, b}, {edge}, {}, {}, {}, eng::Mat4(1));
    group->GroupName = "body_front";
    group->EdgesList = {edge.get()};
    keep_ = {a, b};
    edge_ = edge;
    SoftBodyShaderSpringsController::GlassBreakGroupsList.push_back(group);

    shardTemplate = world.CreateObject("shards");
    shardTemplate->AddComponent<eng::ParticleSystem>()->emissionRate = 0;
    shardTemplate->SetActive(false);
    Frame();  // the first frame only starts the clock
  }
  void TearDown() override { SoftBodyShaderSpringsController::ClearShared(); }

  SoftBodyDeformGlass* Pane(const char* name, GlassBreakGroup* g) {
    auto* go = world.CreateObject(name);
    go->AddComponent<eng::MeshRenderer>();
    auto* flareObj = world.CreateObject(std::string(name) + "_lamp");
    auto* glass = go->AddComponent<SoftBodyDeformGlass>();
    glass->glassBreakGroup_ = g;
    glass->ParticleGlass = shardTemplate;
    glass->GameObjLights = {flareObj->AddComponent<eng::LensFlare>(), {}};
    glass->Init();
    SoftBodyShaderSpringsController::DeformGlassList.push_back(glass);
    return glass;
  }
  void Frame() {
    t += 0.02;
    pbd->IterationAt(t);
  }
  static bool Visible(SoftBodyDeformGlass* g) { return g->meshRenderer->enabled(); }
  static bool FlareOn(SoftBodyDeformGlass* g) { return g->GameObjLights[0]->enabled(); }

 private:
  std::vector<std::shared_ptr<SoftBodyVertex2>> keep_;
  std::shared_ptr<SoftBodySpring2> edge_;
};

TEST_F(GlassTest, TwoPanesOfOneGroupBreakTogetherAndRestore) {
  auto* left = Pane("left", group.get());
  auto* right = Pane("right", group.get());
  auto* loose = Pane("loose", nullptr);
  Frame();
  EXPECT_FALSE(left->IsBroke());

  pbd->solver.springsCold[0].isGlassBreak = true;  // the watched edge left its band
  Frame();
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

  eng::GameObject* shards = left->lastShards();
  Frame();
  EXPECT_EQ(left->lastShards(), shards) << "a broken pane is not broken again";

  pbd->ResetVerticesAndSpringsToDefault();
  pbd->RestoreGlasses();
  for (auto* p : {left, right}) {
    EXPECT_FALSE(p->IsBroke());
    EXPECT_TRUE(Visible(p));
    EXPECT_TRUE(FlareOn(p));
  }
  Frame();
  EXPECT_FALSE(left->IsBroke()) << "the reset cleared the edge flag";
  pbd->solver.springsCold[0].isGlassBreak = true;
  Frame();
  EXPECT_TRUE(left->IsBroke()) << "it can break again";
  EXPECT_NE(left->lastShards(), shards);
}

TEST_F(GlassTest, DestroyedPaneLeavesTheList) {
  auto* pane = Pane("pane", group.get());
  world.DestroyImmediate(pane->gameObject());
  EXPECT_TRUE(SoftBodyShaderSpringsController::DeformGlassList.empty());
  pbd->solver.springsCold[0].isGlassBreak = true;
  Frame();  // nothing dangling to break
  EXPECT_TRUE(group->IsBroke);
}

}  // namespace
