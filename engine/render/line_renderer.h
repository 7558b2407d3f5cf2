// LineRenderer: a polyline drawn as a camera-facing strip, width and colour interpolated from start to
// end. Points are world positions, or local to the object when useWorldSpace is off. The material
// defaults to "Particles/Alpha Blended" untextured, so the vertex colours show as they are.
// With `segments` on, the positions are taken in pairs, each pair a separate straight segment of
// startWidth with the colours of its two positions (positionColors, else startColor and endColor):
// thousands of debug lines in one renderer, rebuilt every frame without allocating once sized.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::White(), endColor = Color::White();
  bool segments = false;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n) { positions_.resize(n > 0 ? n : 0, Vec3(0)); }
  void SetPosition(int i, const Vec3& p) {
    if (i >= 0 && i < positionCount()) positions_[i] = p;
  }
  Vec3 GetPosition(int i) const { return i >= 0 && i < positionCount() ? positions_[i] : Vec3(0); }
  void SetPositions(std::vector<Vec3> p) { positions_ = std::move(p); }
  const std::vector<Vec3>& positions() const { return positions_; }
  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColors(const Color& a, const Color& b) { startColor = a, endColor = b; }
  // Filled in place by the owner (segment lists): one colour per position, or empty.
  std::vector<Vec3>& EditPositions() { return positions_; }
  std::vector<Color>& EditPositionColors() { return positionColors_; }

  // The strip in world space facing a camera at `cameraPos`.
  void BuildMesh(const Vec3& cameraPos, Mesh& out) const;
  MaterialPtr renderMaterial();
  Mesh& renderMesh() { return mesh_.get(); }

 private:
  void BuildSegments(const Vec3& cameraPos, Mesh& out) const;

  std::vector<Vec3> positions_;
  std::vector<Color> positionColors_;
  DynamicMesh mesh_;
};

}  // namespace eng
