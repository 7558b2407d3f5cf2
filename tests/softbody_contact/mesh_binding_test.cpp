// Frame triangles and the binding of points to them: results must equal the plain search's, byte for
// byte, including which of equally near triangles wins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "bench/softbody_contact/binding_reference.h"
#include "softbody/mesh_binding.h"
#include "softbody/soft_body_geometry.h"

using eng::Vec3;
using Tri = SoftBodyFrameTriangle;

namespace {

std::shared_ptr<SoftBodyPartFrame> MakeFrame(std::vector<Vec3> positions, std::vector<SoftBodyFrameEdge> springs) {
  auto f = std::make_shared<SoftBodyPartFrame>();
  f->positions = std::move(positions);
  for (size_t i = 0; i < f->positions.size(); ++i) f->globalIDs.push_back(static_cast<int32_t>(100 + i));
  f->springs = std::move(springs);
  return f;
}

// Binds single points with unit +y normals and +x tangents.
std::vector<VerticesAdditionalParameters> Bind(const SoftBodyPartFrame& f, const std::vector<Vec3>& x) {
  std::vector<Vec3> np, tp;
  std::vector<float> tw(x.size(), -1.0f);
  for (const auto& p : x) {
    np.push_back(p + Vec3(0, 1, 0));
    tp.push_back(p + Vec3(1, 0, 0));
  }
  std::vector<VerticesAdditionalParameters> out;
  EXPECT_TRUE(SoftBodyBinding::BindVertices(f, x, np, tp, tw, out));
  return out;
}

// A lattice of n x n points 0.25 apart in the xz plane (y = 0), springs along both axes and one diagonal.
std::shared_ptr<SoftBodyPartFrame> Lattice(int n) {
  std::vector<Vec3> p;
  std::vector<SoftBodyFrameEdge> s;
  auto id = [n](int i, int j) { return i * n + j; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) p.push_back(Vec3(i * 0.25f, 0, j * 0.25f));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i + 1 < n) s.push_back({id(i, j), id(i + 1, j)});
      if (j + 1 < n) s.push_back({id(i, j), id(i, j + 1)});
      if (i + 1 < n && j + 1 < n) s.push_back({id(i, j), id(i + 1, j + 1)});
    }
  return MakeFrame(p, s);
}

}  // namespace

TEST(FrameTriangles, CyclesOfTheSpringGraph) {
  const std::vector<Vec3> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  struct Case {
    const char* name;
    std::vector<Vec3> positions;
    std::vector<SoftBodyFrameEdge> springs;
    std::vector<Tri> expected;
  };
  const std::vector<Case> cases = {
      {"one triangle, corners in offer order", square, {{0, 1}, {1, 2}, {2, 0}}, {{0, 2, 1}}},
      {"springs listed twice give one triangle", square, {{0, 1}, {1, 2}, {2, 0}, {1, 0}, {2, 1}}, {{0, 2, 1}}},
      {"square with a diagonal", square, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}, {{0, 2, 1}, {2, 0, 3}}},
      {"an open chain has none", square, {{0, 1}, {1, 2}, {2, 3}}, {}},
      {"coincident corners are dropped", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {{0, 1}, {1, 2}, {2, 0}}, {}},
      {"a spring to itself and ends outside the list are ignored",
       square,
       {{1, 1}, {0, 1}, {1, 2}, {2, 0}, {0, 9}, {-1, 2}},
       {{0, 2, 1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFullTrianglesFromSprings(c.positions, c.springs), c.expected) << c.name;
    EXPECT_EQ(SoftBodyBindingReference::GetFullTrianglesFromSprings(c.positions, c.springs), c.expected) << c.name;
  }
}

TEST(FrameTriangles, SameListAsThePlainSearchOnARandomGraph) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, 39);
  std::uniform_real_distribution<float> coord(-1, 1);
  std::vector<Vec3> p(40);
  for (auto& v : p) v = Vec3(coord(rng), coord(rng), coord(rng));
  p[5] = p[4];  // a coincident pair
  std::vector<SoftBodyFrameEdge> s;
  for (int i = 0; i < 300; ++i) s.push_back({pick(rng), pick(rng)});
  const auto fast = GetFullTrianglesFromSprings(p, s);
  EXPECT_GT(fast.size(), 50u);
  EXPECT_EQ(fast, SoftBodyBindingReference::GetFullTrianglesFromSprings(p, s));
}

TEST(MeshBinding, PointOnAndAboveATriangle) {
  // Triangle (0,0,0) (2,0,0) (0,0,2); e1 x e2 points to -y.
  auto f = MakeFrame({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, {{0, 1}, {1, 2}, {2, 0}});
  ASSERT_EQ(f->Triangles(), (std::vector<Tri>{{0, 2, 1}}));  // e1 = P3 - P1 along z, e2 along x: normal +y
  struct Case {
    Vec3 x;
    float coef1, coef2, distance;
  };
  const Case cases[] = {
      {{0.5f, 0, 0.5f}, 0.25f, 0.25f, 0},      // on the triangle: coordinates along the two edges
      {{1.0f, 0, 0.5f}, 0.25f, 0.5f, 0},       //
      {{0.5f, 0.3f, 1.0f}, 0.5f, 0.25f, -0.3f},  // 0.3 along the unit normal: stored as Q - X = -0.3
  };
  for (const auto& c : cases) {
    const auto b = Bind(*f, {c.x})[0];
    EXPECT_EQ(b.Point1ID, 0);
    EXPECT_EQ(b.Point2ID, 2);
    EXPECT_EQ(b.Point3ID, 1);
    EXPECT_FLOAT_EQ(b.coef1, c.coef1);
    EXPECT_FLOAT_EQ(b.coef2, c.coef2);
    EXPECT_NEAR(b.perpendicularFromVertexToPlaneDistance, c.distance, 1e-6f);
    EXPECT_NEAR(b.perpendicularFromVertexToPlaneDistanceNormal, c.distance - 1.0f, 1e-6f);  // normal point 1 up
    EXPECT_EQ(b.tangentW, -1.0f);
  }
}

TEST(MeshBinding, EquidistantTrianglesBindToTheEarlierOne) {
  // Two triangles meeting at the edge (0,0,0)-(0,0,1); a point straight above that edge is equally near
  // both. Which one wins depends only on the list order.
  const std::vector<Vec3> p = {{0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
  struct Case {
    std::vector<SoftBodyFrameEdge> springs;
    int expectedThirdCorner;
  };
  const Case cases[] = {
      {{{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 0}}, 2},  // left triangle found first
      {{{0, 1}, {1, 3}, {3, 0}, {1, 2}, {2, 0}}, 3},  // right triangle found first
  };
  for (const auto& c : cases) {
    auto f = MakeFrame(p, c.springs);
    ASSERT_EQ(f->Triangles().size(), 2u);
    for (const Vec3& x : {Vec3(0, 0.5f, 0.5f), Vec3(0, -0.5f, 0.25f), Vec3(0, 0, 0.5f)}) {
      const auto b = Bind(*f, {x})[0];
      const int third = b.Point1ID + b.Point2ID + b.Point3ID - 1;
      EXPECT_EQ(third, c.expectedThirdCorner) << x.y;
    }
  }
}

TEST(MeshBinding, DegenerateTriangleIsNeverChosen) {
  // 0, 1, 2 are collinear and listed first; every point must still bind to the real triangle 0 1 3,
  // with finite coefficients.
  auto f = MakeFrame({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}}, {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 0}});
  ASSERT_EQ(f->Triangles().size(), 2u);
  for (const Vec3& x : {Vec3(1.5f, 0.2f, -0.1f), Vec3(0.2f, 0.1f, 0.2f), Vec3(5, 5, 5)}) {
    const auto b = Bind(*f, {x})[0];
    EXPECT_EQ(b.Point1ID + b.Point2ID + b.Point3ID, 0 + 1 + 3);
    EXPECT_TRUE(std::isfinite(b.coef1) && std::isfinite(b.coef2) && std::isfinite(b.coef1Tangent));
  }
  auto onlyDegenerate = MakeFrame({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1}, {1, 2}, {2, 0}});
  std::vector<VerticesAdditionalParameters> out;
  const std::vector<Vec3> x = {{0, 1, 0}};
  EXPECT_FALSE(SoftBodyBinding::BindVertices(*onlyDegenerate, x, x, x, {}, out));
}

TEST(MeshBinding, TreeSearchGivesTheScanBytes) {
  // A lattice has many equally near triangles for points on its grid lines and nodes; random points and
  // points far outside cover the rest. Shifted far from the origin, rounding is coarser.
  for (const Vec3 shift : {Vec3(0), Vec3(700, -20, 1300)}) {
    auto f = Lattice(12);
    for (auto& p : f->positions) p += shift;
    std::vector<Vec3> x;
    for (int i = -2; i < 30; ++i)
      for (int j = -2; j < 30; ++j) x.push_back(shift + Vec3(i * 0.125f, (i + j) % 3 * 0.1f, j * 0.125f));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> c(-2, 5);
    for (int i = 0; i < 500; ++i) x.push_back(shift + Vec3(c(rng), c(rng) * 0.3f, c(rng)));
    x.push_back(shift + Vec3(40, 3, -60));  // outside the tree's bounds: scanned
    std::vector<Vec3> np, tp;
    for (const auto& p : x) {
      np.push_back(p + Vec3(0.1f, 0.9f, 0));
      tp.push_back(p + Vec3(0, 0.1f, 1));
    }
    std::vector<VerticesAdditionalParameters> fast, ref;
    ASSERT_TRUE(SoftBodyBinding::BindVertices(*f, x, np, tp, {}, fast));
    ASSERT_TRUE(SoftBodyBindingReference::BindVertices(f->positions, f->Triangles(), x, np, tp, {}, ref));
    ASSERT_EQ(fast.size(), ref.size());
    int differing = 0;
    for (size_t i = 0; i < fast.size(); ++i) differing += std::memcmp(&fast[i], &ref[i], sizeof(fast[i])) != 0;
    EXPECT_EQ(differing, 0) << "shift " << shift.x;
  }
}

TEST(MeshBinding, ChannelsRebuildTheMeshAfterARigidMove) {
  // Bind points around a lattice, move the frame rigidly, rebuild from the channels: positions, normals
  // and tangents follow the move.
  auto f = Lattice(5);
  std::vector<Vec3> x, np, tp;
  std::vector<float> tw;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> c(-0.2f, 1.2f);
  for (int i = 0; i < 50; ++i) {
    const Vec3 p(c(rng), c(rng) * 0.2f, c(rng));
    const Vec3 n = glm::normalize(Vec3(c(rng), 1, c(rng)));
    const Vec3 t = glm::normalize(glm::cross(n, Vec3(0, 0, 1)));
    x.push_back(p);
    np.push_back(p + n);
    tp.push_back(p + t);
    tw.push_back(i % 2 ? 1.0f : -1.0f);
  }
  std::vector<VerticesAdditionalParameters> binding;
  ASSERT_TRUE(SoftBodyBinding::BindVertices(*f, x, np, tp, tw, binding));
  const auto ch = SoftBodyBinding::MakeChannels(binding, f->globalIDs);
  EXPECT_EQ(ch.position[0].x, static_cast<float>(f->globalIDs[binding[0].Point1ID]));
  EXPECT_EQ(ch.color[0].a, 0.0f);

  const eng::Mat4 m = eng::TRS(Vec3(3, 1, -2), eng::Euler(20, 75, -10), Vec3(1));
  std::vector<Vec3> world(100 + f->positions.size(), Vec3(0));  // by global index
  for (size_t i = 0; i < f->positions.size(); ++i) world[f->globalIDs[i]] = eng::TransformPoint(m, f->positions[i]);
  std::vector<Vec3> pos, nor;
  std::vector<eng::Vec4> tan;
  SoftBodyBinding::RebuildFromChannels(ch, world, pos, nor, tan);
  for (size_t i = 0; i < x.size(); ++i) {
    const Vec3 ep = eng::TransformPoint(m, x[i]);
    const Vec3 en = eng::TransformVector(m, np[i] - x[i]), et = eng::TransformVector(m, tp[i] - x[i]);
    EXPECT_NEAR(glm::length(pos[i] - ep), 0, 1e-4f) << i;
    EXPECT_NEAR(glm::length(nor[i] - en), 0, 1e-4f) << i;
    EXPECT_NEAR(glm::length(Vec3(tan[i]) - et), 0, 1e-4f) << i;
    EXPECT_EQ(tan[i].w, tw[i]);
  }
}

TEST(MeshBinding, FrameFromTheLoadersRecords) {
  // Records as the loader keeps them: vertices owned by shared pointers, springs pointing at them.
  struct Vertex {
    Vec3 Position;
    int IDInGlobalList;
  };
  struct Spring {
    Vertex* VertexA;
    Vertex* VertexB;
  };
  auto v = [](Vec3 p, int g) { return std::make_shared<Vertex>(Vertex{p, g}); };
  std::vector<std::shared_ptr<Vertex>> part = {v({0, 0, 0}, 7), v({1, 0, 0}, 8), v({0, 0, 1}, 9)};
  Vertex otherPart{{5, 5, 5}, 2};
  std::vector<std::shared_ptr<Spring>> springs = {
      std::make_shared<Spring>(Spring{part[2].get(), part[0].get()}),
      std::make_shared<Spring>(Spring{part[0].get(), &otherPart}),  // end outside the part: dropped
      std::make_shared<Spring>(Spring{part[0].get(), part[1].get()}),
      std::make_shared<Spring>(Spring{part[1].get(), part[2].get()}),
  };
  const auto f = SoftBodyPartFrame::FromRecords(part, springs);
  EXPECT_EQ(f->globalIDs, (std::vector<int32_t>{7, 8, 9}));
  ASSERT_EQ(f->springs.size(), 3u);
  EXPECT_EQ(f->springs[0].a, 2);
  EXPECT_EQ(f->springs[0].b, 0);
  EXPECT_EQ(f->Triangles().size(), 1u);
}
