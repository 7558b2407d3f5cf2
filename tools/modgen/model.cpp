/*
 * Builds and turns triangle meshes. Boxes are made of quads, quads of flat triangles, and these
 * end in AddTriangle, which settles the corner order. TurnModel later rotates the finished tree,
 * either through a node's corners or through its matrix.
 */
#include "tools/modgen/model.h"

#include <cmath>

namespace modgen {

SubMesh& Node::Sub(const std::string& material) {
  for (auto& s : subs)
    if (s.material == material) return s;
  // subs is a deque, so adding at the end leaves references to earlier sub-meshes valid.
  subs.push_back(SubMesh{material, {}});
  return subs.back();
}

size_t Node::TriangleCount() const {
  size_t n = 0;
  for (const auto& s : subs) n += s.corners.size() / 3;
  for (const auto& c : children) n += c.TriangleCount();
  return n;
}

void Model::AddMaterial(const Material& m) {
  // The first material of a name stays; a later one with the same name is ignored.
  if (!HasMaterial(m.name)) materials.push_back(m);
}

bool Model::HasMaterial(const std::string& name) const {
  for (const auto& m : materials)
    if (m.name == name) return true;
  return false;
}

size_t Model::TriangleCount() const {
  size_t n = 0;
  for (const auto& nd : nodes) n += nd.TriangleCount();
  return n;
}

void AddTriangle(SubMesh& s, const Corner& a, const Corner& b, const Corner& c) {
  V3 n = glm::cross(b.p - a.p, c.p - a.p);
  V3 avg = a.n + b.n + c.n;
  // The corner order runs against the normals, so b and c change places; each corner keeps its own
  // normal and uv.
  if (glm::dot(n, avg) < 0) {
    s.corners.push_back(a);
    s.corners.push_back(c);
    s.corners.push_back(b);
  } else {
    s.corners.push_back(a);
    s.corners.push_back(b);
    s.corners.push_back(c);
  }
}

void AddFlatTriangle(SubMesh& s, V3 a, V3 b, V3 c, const V3& outward, V2 ua, V2 ub, V2 uc) {
  V3 n = glm::cross(b - a, c - a);
  double len = glm::length(n);
  // Corners on one line have no normal to divide out, so such a triangle is dropped.
  if (len < 1e-12) return;
  n /= len;
  // Only the side matters: outward need not be a unit vector or exactly perpendicular.
  if (glm::dot(n, outward) < 0) n = -n;
  AddTriangle(s, {a, n, ua}, {b, n, ub}, {c, n, uc});
}

void AddQuad(SubMesh& s, const V3& a, const V3& b, const V3& c, const V3& d, const V3& outward, V2 uv0,
             V2 uv1) {
  // uv0 belongs to a and uv1 to c; b and d mix the two. The quad is split along a-c, so the
  // corners must go round in order.
  V2 ua = uv0, ub = {uv1.x, uv0.y}, uc = uv1, ud = {uv0.x, uv1.y};
  AddFlatTriangle(s, a, b, c, outward, ua, ub, uc);
  AddFlatTriangle(s, a, c, d, outward, ua, uc, ud);
}

namespace {
// The far uv corner of a box face w x h metres (0 scale: the unit square).
V2 BoxFaceUV(double w, double h, double uvScale) { return uvScale > 0 ? V2(w * uvScale, h * uvScale) : V2(1, 1); }
}  // namespace

void AddWalls(SubMesh& s, const V3& lo, const V3& hi, double uvScale) {
  V3 size = hi - lo;
  // At scale 0.5 a face 4 m by 3 m ends at uv (2, 1.5).
  auto uv = [&](double w, double h) { return BoxFaceUV(w, h, uvScale); };
  // +x, -x
  AddQuad(s, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {1, 0, 0},
          {0, 0}, uv(size.y, size.z));
  AddQuad(s, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {-1, 0, 0},
          {0, 0}, uv(size.y, size.z));
  // +y, -y
  AddQuad(s, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0},
          {0, 0}, uv(size.x, size.z));
  AddQuad(s, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0},
          {0, 0}, uv(size.x, size.z));
}

void AddBox(SubMesh& s, const V3& lo, const V3& hi, double uvScale, bool withBottom) {
  AddWalls(s, lo, hi, uvScale);
  V3 size = hi - lo;
  auto uv = [&](double w, double h) { return BoxFaceUV(w, h, uvScale); };
  AddQuad(s, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, 1},
          {0, 0}, uv(size.x, size.y));
  if (withBottom)
    AddQuad(s, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1},
            {0, 0}, uv(size.x, size.y));
}

namespace {
void TurnNode(Node& n, const M3& r, const FileMatrix& rm) {
  if (n.matrix != IdentityMatrix()) {
    // Multiplying from the left turns the node's axes and position together. Its corners and
    // children follow through this matrix, so turning them too would apply the rotation twice.
    n.matrix = Multiply(rm, n.matrix);
    return;
  }
  for (auto& s : n.subs)
    for (auto& c : s.corners) {
      c.p = r * c.p;
      c.n = r * c.n;
    }
  // The parent stays at the identity and passes no turn on, so each child must be turned itself.
  for (auto& c : n.children) TurnNode(c, r, rm);
}
}  // namespace

void TurnModel(Model& m, const M3& r) {
  const FileMatrix rm = FileMatrixFromRotation(r, V3(0));
  for (auto& n : m.nodes) TurnNode(n, r, rm);
}

}  // namespace modgen
