// Binding of points to a body part's frame: the core of the visual mesh binding and of the body points.
// Plain data in, plain records out; no engine object is touched, so the per-point work runs on worker
// threads (eng::ParallelFor), each point writing only its own record.
//
// A bound point is stored against its nearest frame triangle (P1, P2, P3 at load time) as (a, b, d):
// its projection Q on the triangle's plane is P1 + a e1 + b e2 (e1 = P2 - P1, e2 = P3 - P1) and it lies
// d behind Q along the unit normal. Rebuilding from moved corners uses the same formula, so the point
// follows the triangle's translation, rotation and stretch. Direction points (one unit along a normal,
// a tangent or an up vector) are bound to the same triangle, and a rebuilt direction is its rebuilt
// point minus the rebuilt position.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "softbody/frame_triangles.h"
#include "softbody/nearest_triangle.h"

// The binding of one mesh vertex. Thirteen four-byte fields, no padding: two bindings are equal when
// their bytes are.
struct VerticesAdditionalParameters {
  int32_t Point1ID = -1, Point2ID = -1, Point3ID = -1;  // corners, as indices into the part's list (IDInList)
  float coef1 = 0, coef2 = 0, perpendicularFromVertexToPlaneDistance = 0;
  float coef1Normal = 0, coef2Normal = 0, perpendicularFromVertexToPlaneDistanceNormal = 0;
  float coef1Tangent = 0, coef2Tangent = 0, perpendicularFromVertexToPlaneDistanceTangent = 0;
  float tangentW = 0;  // handedness of the vertex tangent
};
static_assert(sizeof(VerticesAdditionalParameters) == 52, "binding record is 52 bytes");

// A body point's binding: the normal fields hold its forward direction, the up fields its up direction.
struct CustomVerticesAdditionalParameters : VerticesAdditionalParameters {
  float coef1Up = 0, coef2Up = 0, perpendicularFromVertexToPlaneDistanceUp = 0;
};

// The frame of one body part as the binding sees it: load-time positions and global indices by IDInList,
// and the springs (frame edges of the part, or a wheel's springs) as IDInList pairs. Its triangles and
// their search tree are built once, on first use, and shared by every mesh bound to the part.
class SoftBodyPartFrame {
 public:
  std::vector<eng::Vec3> positions;  // world positions at load time
  std::vector<int32_t> globalIDs;    // IDInGlobalList
  std::vector<SoftBodyFrameEdge> springs;

  // Builds the frame from the loader's records: `vertices` and `springs` are ranges of (smart) pointers
  // to records with Position and IDInGlobalList (vertices) and VertexA / VertexB (springs). A spring end
  // missing from the vertex list is dropped with its spring.
  template <class VertexRange, class SpringRange>
  static std::shared_ptr<SoftBodyPartFrame> FromRecords(const VertexRange& vertices, const SpringRange& springs);

  const std::vector<SoftBodyFrameTriangle>& Triangles() const;
  const SoftBodyNearestTriangle& Index() const;

 private:
  void Prepare() const;
  mutable std::once_flag once_;
  mutable std::vector<SoftBodyFrameTriangle> triangles_;
  mutable SoftBodyNearestTriangle index_;
};

namespace SoftBodyBinding {

// (a, b, d) of point y against the triangle p1 p2 p3 (see the file comment).
void PointCoordinates(const eng::Vec3& y, const eng::Vec3& p1, const eng::Vec3& p2, const eng::Vec3& p3, float& a,
                      float& b, float& d);
// The point rebuilt from (a, b, d) and the current corners.
eng::Vec3 RebuildPoint(const eng::Vec3& p1, const eng::Vec3& p2, const eng::Vec3& p3, float a, float b, float d);

// Fills the corner ids and the three coordinate triples of one mesh vertex against triangle `t`.
void BindToTriangle(const SoftBodyPartFrame& frame, const SoftBodyFrameTriangle& t, const eng::Vec3& x,
                    const eng::Vec3& normalPoint, const eng::Vec3& tangentPoint, VerticesAdditionalParameters& out);

// Binds every mesh vertex in parallel. x, normalPoints and tangentPoints are world positions (the
// vertex, the vertex plus its normal, the vertex plus its tangent); tangentW the tangents' w. Returns
// false (and nothing) when the frame has no bindable triangle.
bool BindVertices(const SoftBodyPartFrame& frame, std::span<const eng::Vec3> x, std::span<const eng::Vec3> normalPoints,
                  std::span<const eng::Vec3> tangentPoints, std::span<const float> tangentW,
                  std::vector<VerticesAdditionalParameters>& out);
// The same for body points (forward points in the normal fields, up points in the up fields).
bool BindBodyPoints(const SoftBodyPartFrame& frame, std::span<const eng::Vec3> x,
                    std::span<const eng::Vec3> forwardPoints, std::span<const eng::Vec3> upPoints,
                    std::vector<CustomVerticesAdditionalParameters>& out);

// The four vertex channels of a bound mesh: corner global ids as floats; (coef1, coef2, distance);
// the normal point's triple and tangentW; the tangent point's triple and 0.
struct Channels {
  std::vector<eng::Vec3> position, normal;
  std::vector<eng::Vec4> tangent;
  std::vector<eng::Color> color;
};
Channels MakeChannels(std::span<const VerticesAdditionalParameters> binding, std::span<const int32_t> globalIDs);

// What the body shader computes, on the CPU: per vertex the world position, unit normal and tangent
// (w from the channel) rebuilt from the channels and the frame's world positions by global index. A
// corner id outside `worldPositions` gives a zero vertex.
void RebuildFromChannels(const Channels& channels, std::span<const eng::Vec3> worldPositions,
                         std::vector<eng::Vec3>& positions, std::vector<eng::Vec3>& normals,
                         std::vector<eng::Vec4>& tangents);

}  // namespace SoftBodyBinding

// ---- template ----

#include <unordered_map>

template <class VertexRange, class SpringRange>
std::shared_ptr<SoftBodyPartFrame> SoftBodyPartFrame::FromRecords(const VertexRange& vertices,
                                                                  const SpringRange& springs) {
  auto frame = std::make_shared<SoftBodyPartFrame>();
  std::unordered_map<const void*, int32_t> index;
  for (const auto& v : vertices) {
    index.emplace(static_cast<const void*>(std::to_address(v)), static_cast<int32_t>(frame->positions.size()));
    frame->positions.push_back(v->Position);
    frame->globalIDs.push_back(v->IDInGlobalList);
  }
  for (const auto& s : springs) {
    if (!s) continue;
    auto a = index.find(static_cast<const void*>(std::to_address(s->VertexA)));
    auto b = index.find(static_cast<const void*>(std::to_address(s->VertexB)));
    if (a == index.end() || b == index.end()) continue;
    frame->springs.push_back({a->second, b->second});
  }
  return frame;
}
