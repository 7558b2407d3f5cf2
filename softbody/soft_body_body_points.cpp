/*
 * Carries each point from a one-time binding to a placement per frame. Init stores position,
 * forward and up in the root's local space, turns them into three world points and binds those to
 * frame triangles; UpdatePoints rebuilds the three from the triangles' current corners and sets
 * the transform. Init must run first, since UpdatePoints handles no more points than there are
 * bindings.
 */
#include "softbody/soft_body_body_points.h"

#include "engine/core/game_object.h"
#include "mods/mod_log.h"

using eng::Vec3;

bool SoftBodyBodyPoints::Init(const SoftBodyRunOnMain& runOnMain) {
  verticesAdditionalParameters.clear();
  if (Points.empty()) return true;
  if (!frame) return false;
  // The callback must have finished when runOnMain returns: it captures locals by reference, and
  // the next step uses the results.
  auto onMain = [&](const std::function<void()>& f) { runOnMain ? runOnMain(f) : f(); };
  const size_t n = Points.size();
  onMain([&] {
    vertices.resize(n);
    normals.resize(n);
    ups.resize(n);
    eng::Transform* root = transform();
    for (size_t i = 0; i < n; ++i) {
      if (!Points[i]) {
        // A null entry still takes a slot, so the arrays keep the same indices as Points.
        vertices[i] = normals[i] = ups[i] = Vec3(0);
        continue;
      }
      vertices[i] = root->InverseTransformPoint(Points[i]->position());
      normals[i] = root->InverseTransformDirection(Points[i]->forward());
      ups[i] = root->InverseTransformDirection(Points[i]->up());
    }
  });
  frame->Triangles();  // built here, on the loader's task
  std::vector<Vec3> x(n), fwd(n), up(n);
  onMain([&] {
    eng::Transform* root = transform();
    for (size_t i = 0; i < n; ++i) {
      x[i] = root->TransformPoint(vertices[i]);
      // Directions are bound as points one step from the position, so they follow the triangle as
      // it deforms.
      fwd[i] = root->TransformPoint(vertices[i] + normals[i]);
      up[i] = root->TransformPoint(vertices[i] + ups[i]);
    }
  });
  if (!SoftBodyBinding::BindBodyPoints(*frame, x, fwd, up, verticesAdditionalParameters)) {
    ModLog::Log("No frame triangles to bind the points of " + gameObject()->name() + " to", "red");
    return false;
  }
  return true;
}

void SoftBodyBodyPoints::Update() {
  if (!PublishedPositions) return;
  const auto positions = PublishedPositions();
  if (!positions.empty()) UpdatePoints(positions);
}

void SoftBodyBodyPoints::UpdatePoints(std::span<const Vec3> worldPositions) {
  if (!frame) return;
  const size_t n = std::min(Points.size(), verticesAdditionalParameters.size());
  auto corner = [&](int32_t id, Vec3& p) {
    if (id < 0 || static_cast<size_t>(id) >= frame->globalIDs.size()) return false;
    const int32_t g = frame->globalIDs[id];
    if (g < 0 || static_cast<size_t>(g) >= worldPositions.size()) return false;
    p = worldPositions[g];
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    const auto& b = verticesAdditionalParameters[i];
    Vec3 p1, p2, p3;
    // A point with an unresolved corner keeps its last transform.
    if (!Points[i] || !corner(b.Point1ID, p1) || !corner(b.Point2ID, p2) || !corner(b.Point3ID, p3)) continue;
    const Vec3 pos = SoftBodyBinding::RebuildPoint(p1, p2, p3, b.coef1, b.coef2, b.perpendicularFromVertexToPlaneDistance);
    const Vec3 fwd = SoftBodyBinding::RebuildPoint(p1, p2, p3, b.coef1Normal, b.coef2Normal,
                                                   b.perpendicularFromVertexToPlaneDistanceNormal);
    const Vec3 up = SoftBodyBinding::RebuildPoint(p1, p2, p3, b.coef1Up, b.coef2Up,
                                                  b.perpendicularFromVertexToPlaneDistanceUp);
    Points[i]->SetPosition(pos);
    // The rebuilt up is a point, so subtracting pos turns it back into a direction.
    Points[i]->LookAt(fwd, up - pos);
  }
}
