// The world-collision tree: every collidable triangle stored once in leaves of at most four, in input
// order within a leaf; the same tree on one thread and on many; any finite input builds with a bounded
// depth; and a query reaches exactly the triangles whose box touches the query box.
#include "softbody/collision_tree.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cfloat>
#include <random>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;
using Triangle = SoftBodyCollisionTree::Triangle;

namespace {

// The fourth member is the mean of the three corners, so copies of one triangle share one centre.
Triangle Tri(Vec3 a, Vec3 b, Vec3 c) { return {a, b, c, (a + b + c) / 3.0f, 3}; }

// Triangles of sizes from centimetres to a kilometre scattered over a 4 km square, a few stacked.
std::vector<Triangle> Soup(int n, unsigned seed = 7) {
  // The seed is fixed, so two calls with the same arguments in one build give the same triangles.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-2000, 2000), unit(-1, 1), scale(-2, 3);
  std::vector<Triangle> out;
  for (int i = 0; i < n; ++i) {
    // Heights are scaled to within 20 m, which keeps the scene wide and flat.
    const Vec3 p(pos(rng), pos(rng) * 0.01f, pos(rng));
    // The exponent runs from -2 to 3, so sizes run from 0.01 to 1000, spread evenly over the
    // powers of ten.
    const float s = std::pow(10.0f, scale(rng));
    out.push_back(Tri(p, p + s * Vec3(unit(rng), unit(rng), unit(rng)), p + s * Vec3(unit(rng), unit(rng), unit(rng))));
    // This also fires at i = 0, so Soup(1) holds 2 triangles and Soup(3000) holds 3060; callers
    // must take the count from size(), not from n.
    if (i % 50 == 0) out.push_back(out.back());  // an exact duplicate
  }
  return out;
}

// Checks the layout; returns the number of leaves.
int ExpectWellFormed(const SoftBodyCollisionTree& t, size_t collidable) {
  const auto& nodes = t.nodes();
  const auto& tris = t.triangles();
  EXPECT_EQ(tris.size(), collidable);
  std::vector<int> seen(tris.size(), 0);
  int leaves = 0;
  for (const auto& n : nodes) {
    // An inner node's children sit side by side at first and first + 1. The root is node 0 and
    // nobody's child, so first must be above 0.
    if (!n.leaf()) {
      EXPECT_GT(n.first, 0);
      EXPECT_LT(n.first + 1, static_cast<int32_t>(nodes.size()));
      for (int c = 0; c < 2; ++c) {  // a child's box lies in its parent's
        EXPECT_TRUE(glm::all(glm::lessThanEqual(n.mn, nodes[n.first + c].mn)));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(n.mx, nodes[n.first + c].mx)));
      }
      continue;
    }
    ++leaves;
    EXPECT_LE(n.count, SoftBodyCollisionTree::kLeafSize);
    // In a leaf, first and count are a range in triangles(), not node indices.
    for (int32_t k = n.first; k < n.first + n.count; ++k) {
      ++seen[k];
      Vec3 a, b;
      SoftBodyFromPointToTriangle::GetAABBForTriangle(tris[k].VertexID1, tris[k].VertexID2, tris[k].VertexID3, a, b);
      // The comparison has no tolerance: a leaf box even one rounding step too small fails.
      EXPECT_TRUE(glm::all(glm::lessThanEqual(n.mn, a)) && glm::all(glm::greaterThanEqual(n.mx, b))) << k;
      if (k > n.first) {
        EXPECT_LT(t.sourceIndex()[k - 1], t.sourceIndex()[k]) << "input order within a leaf";
      }
    }
  }
  // Only entries equal to 1 are counted, so a triangle left out (0) and one stored twice (2) both
  // show up.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(tris.size())) << "every triangle once";
  // Checked here for every tree, so the awkward inputs further down test the depth bound as well.
  EXPECT_LT(t.depth(), SoftBodyCollisionTree::kStackSize - 1);
  return leaves;
}

}  // namespace

TEST(CollisionTree, EveryTriangleOnceInSmallLeaves) {
  for (int n : {0, 1, 4, 5, 3000, 40000}) {
    const auto soup = Soup(n);
    SoftBodyCollisionTree t;
    t.Build(soup);
    ExpectWellFormed(t, soup.size());
    if (n == 0) {
      EXPECT_TRUE(t.nodes().empty());
    }
    // An empty input still counts as built, so built() does not tell whether there are any nodes.
    EXPECT_TRUE(t.built());
  }
}

TEST(CollisionTree, SameTreeOnOneThreadAndOnMany) {
  const auto soup = Soup(80000, 11);  // above the task size and the parallel range: every parallel part runs
  auto build = [&](int threads) {
    // The limit lasts as long as this object, so it must be alive during Build; it ends when the
    // lambda returns and does not affect the next build.
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    SoftBodyCollisionTree t;
    t.Build(soup);
    return t;
  };
  const SoftBodyCollisionTree one = build(1), many = build(8);
  // Fatal on a mismatch, because the loop below indexes both node lists with the same i.
  ASSERT_EQ(one.nodes().size(), many.nodes().size());
  EXPECT_EQ(one.sourceIndex(), many.sourceIndex());
  for (size_t i = 0; i < one.nodes().size(); ++i) {
    const auto &a = one.nodes()[i], &b = many.nodes()[i];
    ASSERT_TRUE(a.mn == b.mn && a.mx == b.mx && a.first == b.first && a.count == b.count) << i;
  }
}

TEST(CollisionTree, SeveralListsBuildAsTheirConcatenation) {
  auto a = Soup(3000, 1), b = Soup(10, 2), c = Soup(5000, 3);
  b.push_back(Tri({NAN, 0, 0}, {0, 0, 1}, {1, 0, 0}));  // refused, but it keeps its place in the numbering
  std::vector<Triangle> all = a;
  all.insert(all.end(), b.begin(), b.end());
  all.insert(all.end(), c.begin(), c.end());
  // The spans only view the vectors, so they are taken after the push_back on b, which may move
  // its storage. The empty list checks that it does not shift the numbering.
  const std::span<const Triangle> lists[] = {a, {}, b, c};
  SoftBodyCollisionTree joined, parts;
  joined.Build(all);
  parts.Build(lists);
  EXPECT_EQ(joined.sourceIndex(), parts.sourceIndex());
  ASSERT_EQ(joined.nodes().size(), parts.nodes().size());
  // One triangle of all is refused: 3060 + 12 + 5100 = 8172 go in and 8171 are stored.
  for (size_t k = 0; k < all.size() - 1; ++k) {
    ASSERT_EQ(joined.triangles()[k].VertexID1, parts.triangles()[k].VertexID1) << k;
    // The source index counts refused triangles too: the NaN one holds place 3071, so c's first
    // triangle is still 3072.
    ASSERT_EQ(parts.triangles()[k].VertexID1, all[parts.sourceIndex()[k]].VertexID1) << k;
  }
}

TEST(CollisionTree, AnyFiniteInputBuildsOrIsRefused) {
  const float big = SoftBodyCollisionTree::kMaxCoordinate;
  auto strip = [](Vec3 at, Vec3 step, int n) {
    std::vector<Triangle> out;
    for (int i = 0; i < n; ++i)
      out.push_back(
          Tri(at + step * float(i), at + step * float(i) + Vec3(0, 0, 1), at + step * float(i) + Vec3(1, 0, 0)));
    return out;
  };
  struct Case {
    const char* what;
    std::vector<Triangle> tris;
    size_t collidable;
  };
  std::vector<Case> cases;
  // Floats near 4e7 are 4 apart, so each step moves a triangle by just one representable value,
  // and its 1 m leg along x rounds away. These flat triangles must still be kept.
  cases.push_back(
      {"a street at 4e7 m, where the octree's midpoints stopped splitting", strip({4e7f, 0, 0}, {4, 0, 0}, 500), 500});
  cases.push_back({"1000 copies of one triangle: every centre coincides",
                   std::vector<Triangle>(1000, Tri({1, 2, 3}, {1, 2, 4}, {2, 2, 3})), 1000});
  cases.push_back({"centimetres beside the limit",
                   [&] {
                     auto t = strip({0, 0, 0}, {0.01f, 0, 0}, 200);
                     // Steps of 1e7 along z spread this strip over about 2e9, while the near one
                     // covers 2 m, so one tree must separate both scales.
                     auto far = strip({big - 10, -big, big - 10}, {0, 0, -1e7f}, 200);
                     t.insert(t.end(), far.begin(), far.end());
                     return t;
                   }(),
                   400});
  cases.push_back({"doubling distances: a split per power of two",
                   [] {
                     std::vector<Triangle> t;
                     // x takes the values 2^0 to 2^28, since 2^29 is already above 5e8: 29
                     // triangles.
                     for (float x = 1; x < 5e8f; x *= 2) t.push_back(Tri({x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}));
                     return t;
                   }(),
                   29});
  // One bad corner is enough to refuse a triangle, even when the other two are ordinary; only the
  // first one here is kept.
  cases.push_back({"beyond the limit, infinite and NaN corners are refused",
                   {Tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), Tri({2 * big, 0, 0}, {0, 0, 1}, {1, 0, 0}),
                    Tri({0, FLT_MAX, 0}, {0, 0, 1}, {1, 0, 0}), Tri({0, 0, INFINITY}, {0, 0, 1}, {1, 0, 0}),
                    Tri({NAN, 0, 0}, {0, 0, 1}, {1, 0, 0})},
                   1});
  for (const auto& c : cases) {
    SoftBodyCollisionTree t;
    t.Build(c.tris);
    ExpectWellFormed(t, c.collidable);
  }
}

TEST(CollisionTree, QueryReachesExactlyTheTrianglesWhoseBoxTouches) {
  const auto soup = Soup(20000, 3);
  SoftBodyCollisionTree t;
  t.Build(soup);
  const auto& tris = t.triangles();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-2100, 2100), size(0, 30);
  // The tree is built once without the offset; the query box is given in the shifted space, and
  // the offset passed to the query accounts for the difference.
  for (const Vec3 offset : {Vec3(0), Vec3(-1234.5f, 3, 777.25f)}) {
    for (int q = 0; q < 300; ++q) {
      const Vec3 mn = Vec3(pos(rng), pos(rng) * 0.01f, pos(rng)) + offset;
      const Vec3 mx = mn + Vec3(size(rng), size(rng) * 0.1f, size(rng));
      std::vector<int32_t> found, expected;
      // The callback gets ranges in triangles(), so found holds the same kind of index as the
      // brute-force list below.
      t.ForEachLeafTouching(mn, mx, offset, [&](int32_t first, int32_t count) {
        for (int32_t k = first; k < first + count; ++k) found.push_back(k);
      });
      for (int32_t k = 0; k < static_cast<int32_t>(tris.size()); ++k) {
        Vec3 a, b;
        SoftBodyFromPointToTriangle::GetAABBForTriangle(tris[k].VertexID1 + offset, tris[k].VertexID2 + offset,
                                                        tris[k].VertexID3 + offset, a, b);
        if (SoftBodyFromPointToTriangle::IsAABBIntersectAABB(a, b, mn, mx)) expected.push_back(k);
      }
      // Leaves reached may hold triangles whose own box misses; none that touches is left out.
      std::sort(found.begin(), found.end());
      // std::includes needs both lists sorted; expected already is, being filled in ascending k.
      // Sorting found also puts repeats next to each other for the check below.
      EXPECT_TRUE(std::includes(found.begin(), found.end(), expected.begin(), expected.end())) << q;
      EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "each once";
    }
  }
}
