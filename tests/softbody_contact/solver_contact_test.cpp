// The collision pass inside the real solver step: the sample car frame dropped on a floor of collider
// triangles settles on its tyres, records tyre contacts with the floor's surface, and behaves the same
// under a floating origin.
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

struct CarOnFloor {
  SampleCar car = MakeSampleCar();
  SoftBodySolver solver;
  SoftBodyCollisionTree tree;
  SoftBodyWorldCollisions collisions;

  explicit CarOnFloor(Vec3 offset) {
    // A 10 x 10 m sand floor of 1 m quads facing up, 2 cm below the tyres' lowest point.
    float low = 1e9f;
    for (const auto& v : car.vertices) low = std::min(low, v->Position.y);
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) points.push_back(Vec3(i - 5.0f, low - 0.02f, j - 5.0f));
    for (uint32_t i = 0; i < 10; ++i)
      for (uint32_t j = 0; j < 10; ++j) {
        const uint32_t a = i * 11 + j;
        indices.insert(indices.end(), {a, a + 1, a + 11, a + 11, a + 1, a + 12});
      }
    SoftBodyMeshCollider floor;
    floor.SurfaceType = 1;
    floor.InitFromTriangles(points, indices);
    tree.Build(floor.Triangles);

    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    std::vector<const SoftBodyWheelDef*> wheels;
    for (auto& w : car.wheels) wheels.push_back(w.get());
    solver.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), st);
    solver.OffsetVector = offset;
    solver.ApplyOffsetChange();

    std::vector<Vec3> positions;
    for (const auto& v : car.vertices) positions.push_back(v->Position);
    std::vector<int32_t> ids(positions.size());
    std::iota(ids.begin(), ids.end(), 0);
    std::vector<SoftBodyVerticesGroupCollider> groups;
    SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(positions, ids, groups);
    collisions.SetGroups(std::move(groups), solver.vertexCount());
    collisions.SetTree(&tree);
    solver.collisionFn = SoftBodyWorldCollisionsHook;
    solver.collisionCtx = &collisions;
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
