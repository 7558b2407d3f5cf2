// The collision pass inside the real solver step: the sample car frame dropped on a floor of collider
// triangles settles on its tyres, records tyre contacts with the floor's surface, and behaves the same
// under a floating origin; a single point landing on it loses energy at every bounce.
#include <gtest/gtest.h>

#include <numeric>

#include "softbody/collision_tree.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_solver.h"
#include "softbody/testing/sample_car_frame.h"
#include "softbody/world_collisions.h"
#include "softbody/world_collisions_hook.h"

using eng::Vec3;

namespace {

// A 10 x 10 m sand floor of 1 m quads facing up at height y.
void BuildFloor(SoftBodyCollisionTree& tree, float y) {
  std::vector<Vec3> points;
  std::vector<uint32_t> indices;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) points.push_back(Vec3(i - 5.0f, y, j - 5.0f));
  for (uint32_t i = 0; i < 10; ++i)
    for (uint32_t j = 0; j < 10; ++j) {
      const uint32_t a = i * 11 + j;
      indices.insert(indices.end(), {a, a + 1, a + 11, a + 11, a + 1, a + 12});
    }
  SoftBodyMeshCollider floor;
  floor.SurfaceType = 1;
  floor.InitFromTriangles(points, indices);
  tree.Build(floor.Triangles);
}

// Every vertex of the solver in vertex groups that collide with `tree`.
void CollideWith(SoftBodySolver& solver, const SoftBodyVertexList& vertices, SoftBodyCollisionTree& tree,
                 SoftBodyWorldCollisions& collisions) {
  std::vector<Vec3> positions;
  for (const auto& v : vertices) positions.push_back(v->Position);
  std::vector<int32_t> ids(positions.size());
  std::iota(ids.begin(), ids.end(), 0);
  std::vector<SoftBodyVerticesGroupCollider> groups;
  SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(positions, ids, groups);
  collisions.SetGroups(std::move(groups), solver.vertexCount());
  collisions.SetTree(&tree);
  solver.collisionFn = SoftBodyWorldCollisionsHook;
  solver.collisionCtx = &collisions;
}

struct CarOnFloor {
  SampleCar car = MakeSampleCar();
  SoftBodySolver solver;
  SoftBodyCollisionTree tree;
  SoftBodyWorldCollisions collisions;

  explicit CarOnFloor(Vec3 offset) {
    // The floor 2 cm below the tyres' lowest point.
    float low = 1e9f;
    for (const auto& v : car.vertices) low = std::min(low, v->Position.y);
    BuildFloor(tree, low - 0.02f);

    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    std::vector<const SoftBodyWheelDef*> wheels;
    for (auto& w : car.wheels) wheels.push_back(w.get());
    solver.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), st);
    solver.OffsetVector = offset;
    solver.ApplyOffsetChange();

    CollideWith(solver, car.vertices, tree, collisions);
  }
  float Lowest(int first, int end) const {
    float y = 1e9f;
    for (int i = first; i < end; ++i) y = std::min(y, solver.Position[i].y - solver.OffsetVector.y);
    return y;
  }
};

}  // namespace

TEST(SolverContact, CarSettlesOnItsTyresUnderAFloatingOrigin) {
  float restingFloor[2];
  int k = 0;
  for (const Vec3 offset : {Vec3(0), Vec3(130, -4, -75)}) {
    CarOnFloor c(offset);
    const float floorY = c.Lowest(0, c.solver.vertexCount()) - 0.02f;
    for (int i = 0; i < 2000; ++i) c.solver.Step();
    const int n = c.solver.vertexCount();
    EXPECT_GT(c.Lowest(0, n), floorY - 0.01f) << "a vertex fell through the floor";
    EXPECT_GT(c.Lowest(0, c.car.frameVertexCount), floorY + 0.15f) << "the frame sits on its tyres";
    int contacts = 0;
    for (int i = 0; i < n; ++i)
      if (c.solver.IsNowCollided[i]) {
        ++contacts;
        EXPECT_EQ(c.solver.NowCollidedSurfaceType[i], 1);
        EXPECT_EQ(c.solver.MaterialType[i], 1);
      }
    EXPECT_GE(contacts, 4);
    restingFloor[k++] = c.Lowest(0, c.car.frameVertexCount);
  }
  EXPECT_NEAR(restingFloor[0], restingFloor[1], 2e-3f);
}

// A point that lands keeps at most a fifth of its speed (the push-out is a fifth of the depth), so it
// rebounds to at most a twenty-fifth of its drop and never higher than on the bounce before: the contact
// takes energy, it never gives it. A body point, a tyre point, and one sliding as it lands.
TEST(SolverContact, LandingPointNeverGainsEnergy) {
  struct Case {
    VertexMaterialTypeEnum material;
    float friction;
    float sideways;  // m/s along the floor
  };
  for (const Case& c : {Case{VertexMaterialTypeEnum::Metal, 200, 0}, Case{VertexMaterialTypeEnum::Rubber, 2500, 0},
                        Case{VertexMaterialTypeEnum::Rubber, 2500, 8}}) {
    SoftBodyVertexList vertices{std::make_shared<SoftBodyVertex2>()};
    vertices[0]->Position = Vec3(-3, 1, 0);
    vertices[0]->Mass = 0.1f;
    vertices[0]->Friction = c.friction;
    vertices[0]->MaterialType = c.material;
    SoftBodySolver solver;
    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    solver.Build(vertices, {}, {}, {}, {}, eng::Mat4(1), st);
    solver.Velocity[0] = Vec3(c.sideways, 0, 0);
    SoftBodyCollisionTree tree;
    BuildFloor(tree, 0);
    SoftBodyWorldCollisions collisions;
    CollideWith(solver, vertices, tree, collisions);
    float peak = 1, risen = 0;
    bool rising = false;
    for (int i = 0; i < 3000; ++i) {
      solver.Step();
      const float y = solver.Position[0].y, vy = solver.Velocity[0].y;
      ASSERT_GT(y, -0.01f) << "fell through at step " << i;
      if (vy > 0) {
        rising = true;
        risen = std::max(risen, y);
      } else if (rising) {
        EXPECT_LE(risen, peak / 25 + 1e-4f) << "bounced higher than a fifth of its landing speed allows";
        peak = risen;
        rising = false;
        risen = 0;
      }
    }
  }
}
