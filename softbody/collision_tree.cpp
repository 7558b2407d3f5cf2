#include "softbody/collision_tree.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

static_assert(SoftBodyCollisionTree::kSahDepth + 32 < SoftBodyCollisionTree::kStackSize,
              "median splits below kSahDepth halve a range of at most 2^31 triangles in 31 levels");

namespace {

constexpr int kBins = 16;
constexpr int32_t kParallelRange = 65536;  // ranges this long fill their bounds and bins in parallel

struct Box {
  Vec3 mn{FLT_MAX}, mx{-FLT_MAX};
  void Grow(const Vec3& a, const Vec3& b) {
    mn = glm::min(mn, a);
    mx = glm::max(mx, b);
  }
  void Grow(const Box& o) { Grow(o.mn, o.mx); }
  // Half the surface, in doubles: a box of any finite corners has a finite area.
  double Area() const {
    const double dx = double(mx.x) - mn.x, dy = double(mx.y) - mn.y, dz = double(mx.z) - mn.z;
    return dx * dy + dy * dz + dz * dx;
  }
};

struct Bounds {
  Box box, centres;
  void Grow(const Bounds& o) {
    box.Grow(o.box);
    centres.Grow(o.centres);
  }
};

// One axis cut into `used` slabs (at most kBins) of the centres' range: per slab the triangles, their box
// and their centres' box. A small range uses as many slabs as it has triangles, so the many nodes near
// the leaves do not each set up and sweep sixteen.
struct Bins {
  int used = kBins;
  int32_t count[kBins];
  Bounds bounds[kBins];
  Bins() : Bins(kBins) {}
  explicit Bins(int slabs) : used(slabs) {
    for (int i = 0; i < used; ++i) {
      count[i] = 0;
      bounds[i] = Bounds();
    }
  }
  void Grow(const Bins& o) {
    for (int i = 0; i < used; ++i) {
      count[i] += o.count[i];
      bounds[i].Grow(o.bounds[i]);
    }
  }
};

// Min/max and integer sums join exactly in any order, so the parallel reduction is deterministic.
template <class Acc, class Body>
Acc Reduce(int32_t begin, int32_t end, bool parallel, Body body, const Acc& empty = Acc()) {
  if (!parallel || end - begin < kParallelRange) {
    Acc acc = empty;
    body(begin, end, acc);
    return acc;
  }
  return tbb::parallel_reduce(
      tbb::blocked_range<int32_t>(begin, end, kParallelRange / 4), empty,
      [&](const tbb::blocked_range<int32_t>& r, Acc acc) {
        body(r.begin(), r.end(), acc);
        return acc;
      },
      [](Acc a, const Acc& b) {
        a.Grow(b);
        return a;
      });
}

}  // namespace

// The collidable input triangles as the splits move them: box and input index side by side, so a
// split reads and partitions one array front to back (an index permutation would gather from all over
// a large map's boxes).
struct SoftBodyCollisionTree::Input {
  struct Item {
    Vec3 mn;
    int32_t index;  // in the input list
    Vec3 mx;
    float centre(int a) const { return mn[a] * 0.5f + mx[a] * 0.5f; }  // halves first: no overflow at the float limit
    Vec3 centre() const { return mn * 0.5f + mx * 0.5f; }
  };
  std::vector<Item> items;  // in tree order once built

  Bounds Measure(int32_t begin, int32_t end, bool parallel) const {
    return Reduce<Bounds>(begin, end, parallel, [&](int32_t i0, int32_t i1, Bounds& acc) {
      for (int32_t k = i0; k < i1; ++k) {
        const Item& t = items[k];
        acc.box.Grow(t.mn, t.mx);
        const Vec3 c = t.centre();
        acc.centres.Grow(c, c);
      }
    });
  }

  struct Split {
    int32_t mid = -1;  // -1: a leaf
    Bounds left, right;
  };

  // Where items[begin, end), of bounds b, splits; partitions the range around the split. The binned
  // split works on the axis where the centres spread most; the slabs' bounds give the halves' bounds.
  Split Choose(int32_t begin, int32_t end, int depth, bool parallel, const Bounds& b) {
    Split s;
    if (end - begin <= kLeafSize) {
      std::sort(items.begin() + begin, items.begin() + end,  // a leaf lists its triangles in input order
                [](const Item& p, const Item& q) { return p.index < q.index; });
      return s;
    }
    double extent[3];
    for (int a = 0; a < 3; ++a) extent[a] = double(b.centres.mx[a]) - b.centres.mn[a];
    const int axis = extent[0] >= extent[1] && extent[0] >= extent[2] ? 0 : (extent[1] >= extent[2] ? 1 : 2);
    if (extent[axis] > 0 && depth < kSahDepth) {
      const int slabs = std::min(kBins, end - begin);
      const double low = b.centres.mn[axis], scale = slabs / extent[axis];
      auto binOf = [&](const Item& t) {
        return std::min(slabs - 1, static_cast<int>((double(t.centre(axis)) - low) * scale));
      };
      const Bins bins = Reduce<Bins>(
          begin, end, parallel,
          [&](int32_t i0, int32_t i1, Bins& acc) {
            for (int32_t k = i0; k < i1; ++k) {
              const Item& t = items[k];
              const int i = binOf(t);
              ++acc.count[i];
              acc.bounds[i].box.Grow(t.mn, t.mx);
              const Vec3 c = t.centre();
              acc.bounds[i].centres.Grow(c, c);
            }
          },
          Bins(slabs));
      // Left sides grown from the low end, then each plane's cost with the right side grown from the high
      // end; of equal costs the lower plane wins.
      double leftArea[kBins];
      int32_t leftCount[kBins];
      Box grown;
      int32_t n = 0;
      for (int i = 0; i < slabs; ++i) {
        grown.Grow(bins.bounds[i].box);
        n += bins.count[i];
        leftArea[i] = grown.Area();
        leftCount[i] = n;
      }
      int plane = -1;
      double best = 0;
      Box right;
      int32_t nr = 0;
      for (int i = slabs - 1; i > 0; --i) {
        right.Grow(bins.bounds[i].box);
        nr += bins.count[i];
        const int32_t nl = leftCount[i - 1];
        if (nl == 0 || nr == 0) continue;
        const double cost = nl * leftArea[i - 1] + nr * right.Area();
        if (plane < 0 || cost <= best) {
          plane = i - 1;
          best = cost;
        }
      }
      if (plane >= 0) {
        for (int i = 0; i < slabs; ++i) (i <= plane ? s.left : s.right).Grow(bins.bounds[i]);
        auto it = std::partition(items.begin() + begin, items.begin() + end,
                                 [&](const Item& t) { return binOf(t) <= plane; });
        s.mid = static_cast<int32_t>(it - items.begin());
        return s;
      }
    }
    // Median of the centres on that axis, ties by input order: a total order, so the halves are the same
    // sets whatever nth_element's arrangement.
    s.mid = begin + (end - begin) / 2;
    std::nth_element(items.begin() + begin, items.begin() + s.mid, items.begin() + end,
                     [&](const Item& p, const Item& q) {
                       const float a = p.centre(axis), b = q.centre(axis);
                       return a < b || (a == b && p.index < q.index);
                     });
    s.left = Measure(begin, s.mid, parallel);
    s.right = Measure(s.mid, end, parallel);
    return s;
  }

  // The subtree of items[begin, end) into out, its root at out[slot]. Returns its depth below `depth`.
  int Subtree(int32_t begin, int32_t end, int depth, const Bounds& b, std::vector<Node>& out, int32_t slot) {
    out[slot].mn = b.box.mn;
    out[slot].mx = b.box.mx;
    const Split s = Choose(begin, end, depth, false, b);
    if (s.mid < 0) {
      out[slot].first = begin;
      out[slot].count = end - begin;
      return 0;
    }
    const int32_t left = static_cast<int32_t>(out.size());
    out[slot].first = left;
    out[slot].count = 0;
    out.resize(out.size() + 2);
    const int l = Subtree(begin, s.mid, depth + 1, s.left, out, left);
    const int r = Subtree(s.mid, end, depth + 1, s.right, out, left + 1);
    return 1 + std::max(l, r);
  }
};

bool SoftBodyCollisionTree::IsCollidable(const Triangle& t) {
  for (const Vec3* p : {&t.VertexID1, &t.VertexID2, &t.VertexID3})
    for (int a = 0; a < 3; ++a)
      if (!(std::abs((*p)[a]) <= kMaxCoordinate)) return false;  // NaN fails too
  return true;
}

void SoftBodyCollisionTree::Clear() {
  nodes_ = {};
  tris_ = {};
  source_ = {};
  depth_ = 0;
  built_ = false;
}

void SoftBodyCollisionTree::Build(std::span<const Triangle> triangles) {
  const std::span<const Triangle> one[] = {triangles};
  Build(one);
}

void SoftBodyCollisionTree::Build(std::span<const std::span<const Triangle>> lists) {
  Clear();
  built_ = true;
  // Map index i is triangle i - start[l] of list l, start[l] <= i < start[l + 1].
  std::vector<size_t> start{0};
  for (const auto& l : lists) start.push_back(start.back() + l.size());
  auto at = [&](int32_t i) -> const Triangle& {
    const size_t l = std::upper_bound(start.begin(), start.end(), size_t(i)) - start.begin() - 1;
    return lists[l][i - start[l]];
  };
  Input in;
  in.items.reserve(std::min<size_t>(start.back(), INT32_MAX));
  for (size_t l = 0; l < lists.size(); ++l)
    for (size_t i = 0; i < lists[l].size() && start[l] + i < INT32_MAX; ++i)
      if (IsCollidable(lists[l][i])) in.items.push_back({Vec3(0), static_cast<int32_t>(start[l] + i), Vec3(0)});
  const int32_t n = static_cast<int32_t>(in.items.size());
  if (n == 0) return;
  tbb::parallel_for(tbb::blocked_range<int32_t>(0, n, 4096), [&](const tbb::blocked_range<int32_t>& r) {
    for (int32_t k = r.begin(); k < r.end(); ++k) {
      Input::Item& it = in.items[k];
      const Triangle& t = at(it.index);
      geo::GetAABBForTriangle(t.VertexID1, t.VertexID2, t.VertexID3, it.mn, it.mx);
    }
  });

  // The top of the tree on this thread, down to ranges of kTaskSize; those become tasks.
  struct Task {
    int32_t slot, begin, end, depth;
    Bounds bounds;
  };
  std::vector<Task> tasks, work{{0, 0, n, 0, in.Measure(0, n, true)}};
  nodes_.resize(1);
  while (!work.empty()) {
    const Task w = work.back();
    work.pop_back();
    if (w.end - w.begin <= kTaskSize) {
      tasks.push_back(w);
      continue;
    }
    const Input::Split s = in.Choose(w.begin, w.end, w.depth, true, w.bounds);
    const int32_t left = static_cast<int32_t>(nodes_.size());
    nodes_[w.slot] = {w.bounds.box.mn, left, w.bounds.box.mx, 0};
    nodes_.resize(nodes_.size() + 2);
    work.push_back({left + 1, s.mid, w.end, w.depth + 1, s.right});
    work.push_back({left, w.begin, s.mid, w.depth + 1, s.left});
    depth_ = std::max(depth_, w.depth + 1);
  }

  // Subtrees in parallel, each into its own array, then appended in task order.
  std::vector<std::vector<Node>> sub(tasks.size());
  std::vector<int> subDepth(tasks.size());
  tbb::parallel_for(size_t(0), tasks.size(), [&](size_t k) {
    const Task& t = tasks[k];
    sub[k].resize(1);
    subDepth[k] = t.depth + in.Subtree(t.begin, t.end, t.depth, t.bounds, sub[k], 0);
  });
  size_t total = nodes_.size();
  for (const auto& s : sub) total += s.size() - 1;
  nodes_.reserve(total);
  for (size_t k = 0; k < tasks.size(); ++k) {
    // A subtree's node j >= 1 lands at base + j - 1; its root takes the slot left for it.
    const int32_t base = static_cast<int32_t>(nodes_.size()) - 1;
    auto placed = [base](Node node) {
      if (!node.leaf()) node.first += base;
      return node;
    };
    nodes_[tasks[k].slot] = placed(sub[k][0]);
    for (size_t j = 1; j < sub[k].size(); ++j) nodes_.push_back(placed(sub[k][j]));
    depth_ = std::max(depth_, subDepth[k]);
  }

  tris_.resize(n);
  source_.resize(n);
  tbb::parallel_for(tbb::blocked_range<int32_t>(0, n, 4096), [&](const tbb::blocked_range<int32_t>& r) {
    for (int32_t k = r.begin(); k < r.end(); ++k) {
      const int32_t i = in.items[k].index;
      const Triangle& t = at(i);
      tris_[k] = {t.VertexID1, t.VertexID2, t.VertexID3, t.SurfaceType >= 0 && t.SurfaceType <= 3 ? t.SurfaceType : 3};
      source_[k] = i;
    }
  });
}

size_t SoftBodyCollisionTree::bytes() const {
  return nodes_.capacity() * sizeof(Node) + tris_.capacity() * sizeof(Tri) + source_.capacity() * sizeof(int32_t);
}
