// Vertex-group colliders: the split limit, every vertex in exactly one collider, coincident vertices.
#include <map>

#include "frame_fixture.h"

namespace {
// How many colliders hold each vertex.
std::map<int, int> Membership(const SoftBodyModelLoader& l) {
  std::map<int, int> m;
  for (const auto& c : l.softBodyVerticesGroupColliders)
    for (int v : c.Vertices) ++m[v];
  return m;
}
}  // namespace

TEST_F(FrameFixture, GroupsAboveTheLimitSplitIntoOctants) {
  struct Case {
    int vertices;
    size_t colliders;
  } cases[] = {{127, 1}, {128, 2}, {300, 4}};
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(Load(Vertices(c.vertices) + "<edges/>"));
    EXPECT_EQ(loader->softBodyVerticesGroupColliders.size(), c.colliders) << c.vertices;
    const auto m = Membership(*loader);
    EXPECT_EQ(m.size(), static_cast<size_t>(c.vertices));  // the lowest vertex too
    for (const auto& [v, n] : m) EXPECT_EQ(n, 1);
    for (const auto& col : loader->softBodyVerticesGroupColliders) EXPECT_LE(col.Vertices.size(), 127u);
  }
}

TEST_F(FrameFixture, OctantsFollowTheirOrderAndKeepListOrder) {
  // 128 vertices at the corners of a box: 16 per corner, listed corner by corner in reverse order.
  std::string s = "<vertices>";
  for (int corner = 7; corner >= 0; --corner)
    for (int k = 0; k < 16; ++k) {
      // Frame x is mirrored: corner bit 0 = high x in the car root's space means frame x = -1.
      const int x = (corner & 1) ? -1 : 0, z = (corner & 2) ? 1 : 0, y = (corner & 4) ? 1 : 0;
      s += "<vertex pos_x='" + std::to_string(x) + "' pos_y='" + std::to_string(y) + "' pos_z='" +
           std::to_string(z) + "' mass='1' is_collision='true'/>";
    }
  ASSERT_TRUE(Load(s + "</vertices><edges/>"));
  const auto& cols = loader->softBodyVerticesGroupColliders;
  ASSERT_EQ(cols.size(), 8u);
  const auto& v = GlobalVertices();
  for (int o = 0; o < 8; ++o) {
    ASSERT_EQ(cols[o].Vertices.size(), 16u);
    EXPECT_EQ(cols[o].Vertices[0], v[(7 - o) * 16]->IDInGlobalList) << o;
  }
}

TEST_F(FrameFixture, CoincidentVerticesMakeOneLargeCollider) {
  std::string s = "<vertices>";
  for (int i = 0; i < 200; ++i) s += "<vertex pos_x='1' pos_y='1' pos_z='1' mass='1' is_collision='true'/>";
  s += "<vertex pos_x='5' pos_y='1' pos_z='1' mass='1' is_collision='true'/>";
  ASSERT_TRUE(Load(s + "</vertices><edges/>"));
  ASSERT_EQ(loader->softBodyVerticesGroupColliders.size(), 2u);
  EXPECT_EQ(loader->softBodyVerticesGroupColliders[0].Vertices.size() +
                loader->softBodyVerticesGroupColliders[1].Vertices.size(),
            201u);
}
