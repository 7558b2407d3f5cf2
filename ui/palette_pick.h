// The palette pick shared by the colour editors of the garage and the pause menu: the palette pixel
// under a pointer, with the pointer mapped across the palette picture's on-screen rectangle and held
// inside the texture.
#pragma once

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace eng {
class Texture2D;
namespace ui {
class RectTransform;
}
}  // namespace eng

// False (nothing picked) for an empty texture or a rectangle with no area.
bool PickPaletteColor(const eng::Texture2D& palette, const eng::ui::RectTransform& rect, eng::Vec2 pointer,
                      eng::Color& out);
