// Graphics: what a UI object draws into the frame's 2D draw list. Graphic is the base (colour, raycast
// target, state tint from a Selectable); Image draws a texture region given in pixels, RawImage one given
// in normalised coordinates; without a texture both draw a plain tinted rectangle. RectMask2D clips its
// descendants, in drawing and in hit testing, to its own rectangle.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/draw2d.h"
#include "engine/ui/ui_types.h"

namespace eng::ui {

class RectTransform;

// Where a graphic draws this frame: its local-to-screen matrix, its rectangle and the clip (screen
// pixels) that masks above it impose; `clipped` false means no mask.
struct DrawContext {
  Mat3 toScreen{1.0f};
  Rect rect;
  Rect clip;
  bool clipped = false;
  DrawList2D* out = nullptr;

  ClipRect clipRect() const { return clipped ? ClipRect{clip.x, clip.y, clip.width, clip.height} : ClipRect{}; }
  // Adds a quad for local rectangle `r` with texture coordinates uv = (u0, v0, u1, v1), skipped when it
  // lies entirely outside the clip.
  void Quad(const Rect& r, Vec4 uv, Color32 color, const TexturePtr& tex) const;
  // False when a local rectangle cannot be seen through the clip.
  bool Visible(const Rect& r) const;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Multiplied with `color`; set by a Selectable to show its state.
  Color stateTint = Color::White();

  Color drawColor() const { return color * stateTint; }
  RectTransform* rectTransform() const;
  virtual void Populate(const DrawContext& ctx) = 0;
};

class Image : public Graphic {
 public:
  TexturePtr texture;
  Rect textureRect;  // pixels of `texture`; a zero size means the whole texture
  void Populate(const DrawContext& ctx) override;
};

class RawImage : public Graphic {
 public:
  TexturePtr texture;
  Rect uvRect{0, 0, 1, 1};  // normalised texture coordinates
  void Populate(const DrawContext& ctx) override;
};

class RectMask2D : public Component {};

}  // namespace eng::ui
