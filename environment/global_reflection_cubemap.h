// GlobalReflectionCubemapController: the level's sky cube map, rebuilt from the map's six skybox faces
// at every map load. Faces of any size are scaled to 128 x 128 (bilinear, on the CPU, so the same runs
// headless) and flipped vertically: the face textures it keeps are stored top row first, the way cube
// faces are laid out. The cube map is the global "_Cube" of the scene's materials, so reflective paint
// shows the sky until the reflection probe hands over its own texture.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/texture.h"

class GlobalReflectionCubemapController : public eng::Component {
 public:
  static constexpr int kSize = 128;
  // The face textures the last rebuild created (front, back, left, right, up, down; null for a face
  // the map lacked).
  static inline std::vector<eng::Texture2DPtr> createdTextures;

  std::shared_ptr<eng::Cubemap> _cubeMap;

  void Awake() override;
  void OnDestroy() override;

  void UpdateCubemapWithNewTextures(const eng::Texture2DPtr& front, const eng::Texture2DPtr& back,
                                    const eng::Texture2DPtr& left, const eng::Texture2DPtr& right,
                                    const eng::Texture2DPtr& up, const eng::Texture2DPtr& down);
  // Mirrors the rows of `texture` in place (row r takes row height - 1 - r).
  static void FlipTextureVertically(eng::Texture2D& texture);
  // `source` drawn into a new size x size texture with bilinear filtering.
  static eng::Texture2DPtr Scaled(const eng::Texture2D& source, int size);
};
