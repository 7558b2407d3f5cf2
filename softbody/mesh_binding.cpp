/*
 * Turns points into triangle-relative coordinates and back. The bind calls first look for a usable
 * triangle, which also makes the frame build its triangles and search index, then workers pick a
 * triangle for each point and fill that point's preallocated record. MakeChannels repacks the
 * records with part-local corner indices swapped for global ones, and RebuildFromChannels decodes
 * them against moved corners. PointCoordinates and RebuildPoint must keep the same basis and the
 * same sign for the plane distance.
 */
#include "softbody/mesh_binding.h"

#include <algorithm>
#include <cmath>

#include "engine/core/tasks.h"
#include "softbody/soft_body_geometry.h"

using eng::Vec3;
namespace geo = SoftBodyFromPointToTriangle;

// Runs once however many threads arrive; latecomers wait until both members are filled. The index
// is built from triangles_, so the order is fixed, and later edits to positions or springs do not
// regenerate the triangles.
void SoftBodyPartFrame::Prepare() const {
  std::call_once(once_, [this] {
    triangles_ = GetFullTrianglesFromSprings(positions, springs);
    index_.Build(positions, triangles_);
  });
}

const std::vector<SoftBodyFrameTriangle>& SoftBodyPartFrame::Triangles() const {
  Prepare();
  return triangles_;
}

const SoftBodyNearestTriangle& SoftBodyPartFrame::Index() const {
  Prepare();
  return index_;
}

namespace SoftBodyBinding {

// With corners (0,0,0), (2,0,0), (0,2,0) and y = (1, 0.5, 3), q is (1, 0.5, 0) and u is (0,0,1),
// which gives a = 0.5, b = 0.25, d = -3: a point on the normal's side gets a negative d.
void PointCoordinates(const Vec3& y, const Vec3& p1, const Vec3& p2, const Vec3& p3, float& a, float& b, float& d) {
  const Vec3 e1 = p2 - p1, e2 = p3 - p1;
  const Vec3 n = geo::Cross(e1, e2);
  const Vec3 u = geo::Normalized(n);
  const Vec3 q = geo::ClosestPointFromPointToPlane(y, p1, p2, p3);
  d = geo::Dot(q - y, u);
  // q - p1 lies in the plane, so its component along n is zero up to rounding and c.z is dropped.
  const Vec3 c = geo::GetVectorThroughBasisVectors(e1, e2, n, q - p1);
  a = c.x;
  b = c.y;
}

// Subtracting u * d undoes the sign chosen in PointCoordinates. a and b scale with the edges while
// d is a plain length: moving p2 from (2,0,0) to (4,0,0) carries the point (1, 0.5, 3) to (2, 0.5,
// 3).
Vec3 RebuildPoint(const Vec3& p1, const Vec3& p2, const Vec3& p3, float a, float b, float d) {
  const Vec3 e1 = p2 - p1, e2 = p3 - p1;
  const Vec3 u = geo::Normalized(geo::Cross(e1, e2));
  return p1 + e1 * a + e2 * b - u * d;
}

void BindToTriangle(const SoftBodyPartFrame& frame, const SoftBodyFrameTriangle& t, const Vec3& x,
                    const Vec3& normalPoint, const Vec3& tangentPoint, VerticesAdditionalParameters& out) {
  const Vec3 &p1 = frame.positions[t.p1], &p2 = frame.positions[t.p2], &p3 = frame.positions[t.p3];
  out.Point1ID = t.p1;
  out.Point2ID = t.p2;
  out.Point3ID = t.p3;
  PointCoordinates(x, p1, p2, p3, out.coef1, out.coef2, out.perpendicularFromVertexToPlaneDistance);
  PointCoordinates(normalPoint, p1, p2, p3, out.coef1Normal, out.coef2Normal,
                   out.perpendicularFromVertexToPlaneDistanceNormal);
  PointCoordinates(tangentPoint, p1, p2, p3, out.coef1Tangent, out.coef2Tangent,
                   out.perpendicularFromVertexToPlaneDistanceTangent);
}

namespace {

// The nearest bindable triangle; the first bindable one when every distance overflows (no scan result).
// `hint` is the previous point's answer (points of a chunk are neighbours in the mesh).
int NearestOrFirst(const SoftBodyPartFrame& frame, const Vec3& x, int firstBindable, int& hint) {
  const int i = frame.Index().Nearest(x, hint);
  // Nearest ignores a negative hint, so a failed search only costs the next point its head start.
  hint = i;
  return i >= 0 ? i : firstBindable;
}

int FirstBindable(const SoftBodyPartFrame& frame) {
  const auto& tris = frame.Triangles();
  for (size_t i = 0; i < tris.size(); ++i)
    if (IsBindableTriangle(frame.positions, tris[i])) return static_cast<int>(i);
  return -1;
}

// Runs body(i, hint) for i in [0, n) on workers in chunks, so the per-call cost of the loop stays small;
// `hint` carries one point's answer to the next within a chunk.
template <class Body>
void ForEachChunked(size_t n, const Body& body) {
  // The chunk count rounds up: n = 300 gives 3 chunks, covering 0-127, 128-255 and 256-299, and n
  // = 0 gives none.
  constexpr size_t kChunk = 128;
  const size_t chunks = (n + kChunk - 1) / kChunk;
  eng::ParallelFor(0, chunks, [&](size_t c) {
    const size_t end = std::min(n, (c + 1) * kChunk);
    int hint = -1;
    for (size_t i = c * kChunk; i < end; ++i) body(i, hint);
  });
}

// Binds every point of `x` to its nearest bindable triangle: bind(i, triangle, out[i]) on workers. False
// (and `out` empty) when the frame has no bindable triangle.
template <class Record, class Bind>
bool BindEach(const SoftBodyPartFrame& frame, std::span<const Vec3> x, std::vector<Record>& out, const Bind& bind) {
  out.clear();
  // Runs before the workers start, so the triangles and index already exist when they search.
  const int first = FirstBindable(frame);
  if (first < 0) return false;
  const auto& tris = frame.Triangles();
  // Sized up front because workers write out[i] concurrently and the vector must not reallocate.
  out.resize(x.size());
  ForEachChunked(x.size(),
                 [&](size_t i, int& hint) { bind(i, tris[NearestOrFirst(frame, x[i], first, hint)], out[i]); });
  return true;
}

}  // namespace

bool BindVertices(const SoftBodyPartFrame& frame, std::span<const Vec3> x, std::span<const Vec3> normalPoints,
                  std::span<const Vec3> tangentPoints, std::span<const float> tangentW,
                  std::vector<VerticesAdditionalParameters>& out) {
  return BindEach(frame, x, out, [&](size_t i, const SoftBodyFrameTriangle& t, VerticesAdditionalParameters& r) {
    BindToTriangle(frame, t, x[i], normalPoints[i], tangentPoints[i], r);
    // A missing w falls back to 1; the point spans have no such fallback and need an entry for
    // each x.
    r.tangentW = i < tangentW.size() ? tangentW[i] : 1.0f;
  });
}

bool BindBodyPoints(const SoftBodyPartFrame& frame, std::span<const Vec3> x, std::span<const Vec3> forwardPoints,
                    std::span<const Vec3> upPoints, std::vector<CustomVerticesAdditionalParameters>& out) {
  return BindEach(frame, x, out, [&](size_t i, const SoftBodyFrameTriangle& t, CustomVerticesAdditionalParameters& r) {
    BindToTriangle(frame, t, x[i], forwardPoints[i], forwardPoints[i], r);
    // Body points have no tangent: only position, forward (normal fields) and up.
    r.coef1Tangent = r.coef2Tangent = r.perpendicularFromVertexToPlaneDistanceTangent = 0;
    PointCoordinates(upPoints[i], frame.positions[t.p1], frame.positions[t.p2], frame.positions[t.p3], r.coef1Up,
                     r.coef2Up, r.perpendicularFromVertexToPlaneDistanceUp);
  });
}

Channels MakeChannels(std::span<const VerticesAdditionalParameters> binding, std::span<const int32_t> globalIDs) {
  Channels c;
  const size_t n = binding.size();
  c.position.resize(n);
  c.normal.resize(n);
  c.tangent.resize(n);
  c.color.resize(n);
  // An unknown corner id becomes -1, which RebuildFromChannels rejects. Ids survive the trip
  // through float exactly up to 16777216.
  auto global = [&](int32_t id) {
    return static_cast<float>(id >= 0 && static_cast<size_t>(id) < globalIDs.size() ? globalIDs[id] : -1);
  };
  for (size_t i = 0; i < n; ++i) {
    const auto& b = binding[i];
    c.position[i] = Vec3(global(b.Point1ID), global(b.Point2ID), global(b.Point3ID));
    c.normal[i] = Vec3(b.coef1, b.coef2, b.perpendicularFromVertexToPlaneDistance);
    c.tangent[i] = eng::Vec4(b.coef1Normal, b.coef2Normal, b.perpendicularFromVertexToPlaneDistanceNormal, b.tangentW);
    c.color[i] = eng::Color(b.coef1Tangent, b.coef2Tangent, b.perpendicularFromVertexToPlaneDistanceTangent, 0);
  }
  return c;
}

void RebuildFromChannels(const Channels& channels, std::span<const Vec3> worldPositions, std::vector<Vec3>& positions,
                         std::vector<Vec3>& normals, std::vector<eng::Vec4>& tangents) {
  const size_t n = channels.position.size();
  // Zeroed first so that a vertex skipped below stays zero, tangent w included. The outputs must
  // not be the storage behind worldPositions, which is read afterwards.
  positions.assign(n, Vec3(0));
  normals.assign(n, Vec3(0));
  tangents.assign(n, eng::Vec4(0));
  auto corner = [&](float id, Vec3& p) {
    const long i = std::lround(id);
    if (i < 0 || static_cast<size_t>(i) >= worldPositions.size()) return false;
    p = worldPositions[i];
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    Vec3 p1, p2, p3;
    const Vec3& ids = channels.position[i];
    if (!corner(ids.x, p1) || !corner(ids.y, p2) || !corner(ids.z, p3)) continue;
    const Vec3& nc = channels.normal[i];
    const eng::Vec4& tc = channels.tangent[i];
    const eng::Color& cc = channels.color[i];
    const Vec3 pos = RebuildPoint(p1, p2, p3, nc.x, nc.y, nc.z);
    const Vec3 np = RebuildPoint(p1, p2, p3, tc.x, tc.y, tc.z);
    const Vec3 tp = RebuildPoint(p1, p2, p3, cc.r, cc.g, cc.b);
    positions[i] = pos;
    // Both points carry the same translation, so their difference is a direction; normalizing
    // removes any length change from triangle stretch.
    normals[i] = geo::Normalized(np - pos);
    tangents[i] = eng::Vec4(geo::Normalized(tp - pos), tc.w);
  }
}

}  // namespace SoftBodyBinding
