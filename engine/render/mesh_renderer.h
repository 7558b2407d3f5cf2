// MeshFilter holds the mesh an object draws; MeshRenderer holds its materials, one per sub-mesh.
// sharedMaterials are shared with other renderers; materials() makes per-renderer copies on first use,
// each named after its source with " (Instance)", as mods and the game expect when they repaint one car.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshFilter : public Component {
 public:
  MeshPtr sharedMesh;
};

class Renderer : public Component {
 public:
  std::vector<MaterialPtr> sharedMaterials;
  bool castShadows = true;
  bool receiveShadows = true;
  // A world-space box that replaces the mesh's bounds (through the object's matrix) for frustum culling
  // and draw order. For meshes whose vertices the GPU places, such as the car body skinned from its
  // frame: their mesh bounds say nothing about where they are drawn. Unset: the mesh's bounds.
  std::optional<Bounds> worldBounds;

  MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void SetSharedMaterial(MaterialPtr m);
  // Instance materials (created on first call).
  std::vector<MaterialPtr>& materials();
  MaterialPtr material() { auto& m = materials(); return m.empty() ? nullptr : m[0]; }
  bool hasInstanceMaterials() const { return instanced_; }

  // Enabled renderers are listed for the cameras; a subclass that overrides these calls them.
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool instanced_ = false;
};

class MeshRenderer : public Renderer {};

}  // namespace eng
