// Mesh: CPU-side vertex channels and sub-meshes of triangle indices. Channels are set whole; every
// setter bumps the version so the device re-uploads. Indices are stored as 32-bit; indexFormat says
// how the mesh is meant to be drawn (16-bit meshes hold at most 65535 vertices).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace eng {

enum class IndexFormat { UInt16, UInt32 };

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  void Encapsulate(const Vec3& p);
  bool Contains(const Vec3& p) const;
  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh& other);  // deep copy with a new id
  Mesh& operator=(const Mesh&) = delete;

  uint64_t id() const { return id_; }
  std::string name;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec4>& tangents() const { return tangents_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  void SetVertices(std::vector<Vec3> v) { vertices_ = std::move(v); ++version_; }
  void SetNormals(std::vector<Vec3> v) { normals_ = std::move(v); ++version_; }
  void SetTangents(std::vector<Vec4> v) { tangents_ = std::move(v); ++version_; }
  void SetColors(std::vector<Color> v) { colors_ = std::move(v); ++version_; }
  void SetUVs(std::vector<Vec2> v) { uv_ = std::move(v); ++version_; }
  // Channels rebuilt in place every frame (debug lines): their storage is kept from frame to frame.
  // Each call counts as a change.
  std::vector<Vec3>& EditVertices() { ++version_; return vertices_; }
  std::vector<Color>& EditColors() { ++version_; return colors_; }
  std::vector<Vec2>& EditUVs() { ++version_; return uv_; }
  std::vector<uint32_t>& EditTriangles(int subMesh);

  IndexFormat indexFormat = IndexFormat::UInt16;
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int n) { subMeshes_.resize(n > 0 ? n : 0); ++version_; }
  const std::vector<uint32_t>& GetTriangles(int subMesh) const { return subMeshes_.at(subMesh); }
  void SetTriangles(std::vector<uint32_t> indices, int subMesh);
  // All sub-meshes' indices in order.
  std::vector<uint32_t> triangles() const;
  size_t triangleCount() const;

  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  void RecalculateNormals();
  void RecalculateTangents();  // needs normals and uv
  void Clear();

  uint64_t version() const { return version_; }
  void MarkModified() { ++version_; }

 private:
  uint64_t id_;
  std::vector<Vec3> vertices_, normals_;
  std::vector<Vec4> tangents_;
  std::vector<Color> colors_;
  std::vector<Vec2> uv_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  Bounds bounds_;
  uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// A mesh that a component rebuilds for drawing (particles, lines). Copying the component gives the
// copy its own mesh, created on first use.
class DynamicMesh {
 public:
  DynamicMesh() = default;
  DynamicMesh(const DynamicMesh&) {}
  DynamicMesh& operator=(const DynamicMesh&) { return *this; }
  Mesh& get() {
    if (!mesh_) mesh_ = std::make_unique<Mesh>();
    return *mesh_;
  }

 private:
  std::unique_ptr<Mesh> mesh_;
};

}  // namespace eng
