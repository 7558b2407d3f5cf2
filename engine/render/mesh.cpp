/*
 * Implements the editing and derived data of a CPU mesh: bounds, normals and tangents computed
 * from its vertices and triangle lists. Changes to channels or indices raise version_, whereas
 * setting or recalculating bounds does not. Tangents build on normals and texture coordinates, so
 * normals must be in place first.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/render/device.h"

namespace eng {

// Goes through corners because the box is stored as centre and half size. A box at 0 with extents
// 1, grown by (3, 0, 0), gets centre (1, 0, 0) and extents (2, 1, 1).
void Bounds::Encapsulate(const Vec3& p) {
  const Vec3 mn = glm::min(min(), p), mx = glm::max(max(), p);
  *this = FromMinMax(mn, mx);
}

bool Bounds::Contains(const Vec3& p) const {
  const Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Mesh::Mesh() : id_(NextResourceId()) {}
Mesh::~Mesh() { RenderDevice::Current()->ReleaseMesh(id_); }

// The copy takes a fresh id because the destructor releases by id; sharing one would release the
// other mesh's entry too. Its version starts again at 1.
Mesh::Mesh(const Mesh& o)
    : name(o.name), indexFormat(o.indexFormat), id_(NextResourceId()), vertices_(o.vertices_), normals_(o.normals_),
      tangents_(o.tangents_), colors_(o.colors_), uv_(o.uv_), subMeshes_(o.subMeshes_), bounds_(o.bounds_) {}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) return;
  // Skipped sub-meshes are created empty: setting index 2 on an empty mesh makes three.
  if (subMesh >= subMeshCount()) subMeshes_.resize(subMesh + 1);
  subMeshes_[subMesh] = std::move(indices);
  ++version_;
}

std::vector<uint32_t>& Mesh::EditTriangles(int subMesh) {
  if (subMesh >= subMeshCount()) subMeshes_.resize(subMesh + 1);
  // Counted once per call, before the caller writes, so fetch the reference again for each round
  // of edits. It becomes invalid when the sub-mesh list reallocates.
  ++version_;
  return subMeshes_.at(subMesh);
}

std::vector<uint32_t> Mesh::triangles() const {
  std::vector<uint32_t> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (const auto& s : subMeshes_) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 mn = vertices_[0], mx = vertices_[0];
  for (const Vec3& v : vertices_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_ = Bounds::FromMinMax(mn, mx);
}

// Sums the face normals around each vertex. The cross product's length is twice the triangle's
// area, so large faces weigh more.
void Mesh::RecalculateNormals() {
  std::vector<Vec3> n(vertices_.size(), Vec3(0));
  for (const auto& s : subMeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
      if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
      // Clockwise front faces in a left-handed system: (b - a) x (c - a) points out of the front.
      const Vec3 fn = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      n[a] += fn;
      n[b] += fn;
      n[c] += fn;
    }
  for (Vec3& v : n) {
    const float l = glm::length(v);
    // Unused vertices and cancelling faces have no direction, so they get up.
    v = l > 1e-20f ? v / l : Vec3(0, 1, 0);
  }
  normals_ = std::move(n);
  ++version_;
}

void Mesh::RecalculateTangents() {
  const size_t nv = vertices_.size();
  // Without matching normals and uv the existing tangents are left alone.
  if (normals_.size() != nv || uv_.size() != nv) return;
  std::vector<Vec3> t(nv, Vec3(0)), b(nv, Vec3(0));
  for (const auto& s : subMeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const uint32_t i0 = s[i], i1 = s[i + 1], i2 = s[i + 2];
      if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
      const Vec3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
      const Vec2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
      const float det = d1.x * d2.y - d2.x * d1.y;
      // Triangles with no area in texture space have no tangent direction, and det is a divisor
      // below.
      if (std::abs(det) < 1e-20f) continue;
      const float r = 1.0f / det;
      // Solves the edges for the directions in which u and v grow. With d1 = (1, 0) and d2 = (0,
      // 1) they are simply e1 and e2.
      const Vec3 sdir = (e1 * d2.y - e2 * d1.y) * r, tdir = (e2 * d1.x - e1 * d2.x) * r;
      for (uint32_t k : {i0, i1, i2}) {
        t[k] += sdir;
        b[k] += tdir;
      }
    }
  tangents_.resize(nv);
  for (size_t i = 0; i < nv; ++i) {
    const Vec3& n = normals_[i];
    // Removes the part along the normal, so that the tangent lies in the surface.
    Vec3 tt = t[i] - n * glm::dot(n, t[i]);
    const float l = glm::length(tt);
    // With nothing left, any perpendicular will do; a normal close to X uses Z, since its cross
    // product with X would be near zero.
    tt = l > 1e-20f ? tt / l : (std::abs(n.x) < 0.9f ? glm::normalize(glm::cross(n, Vec3(1, 0, 0))) : Vec3(0, 0, 1));
    // The sign records mirrored texture coordinates, so the bitangent can be rebuilt as cross(n,
    // t) * w.
    const float w = glm::dot(glm::cross(n, tt), b[i]) < 0.0f ? -1.0f : 1.0f;
    tangents_[i] = Vec4(tt, w);
  }
  ++version_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  uv_.clear();
  subMeshes_.clear();
  bounds_ = {};
  ++version_;
}

}  // namespace eng
