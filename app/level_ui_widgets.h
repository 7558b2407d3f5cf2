// Small builders the level UI's files share: a placed rect, a picture and a one-line label, each in
// units of the 1080-high safe area.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace app::level_ui {

eng::ui::RectTransform* Rect(const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                             eng::Vec2 size, eng::Vec2 pivot);
// A picture that lets touches through to what lies under it.
eng::ui::RawImage* Picture(const std::string& name, eng::Transform* parent, eng::TexturePtr tex, eng::Vec2 anchor,
                           eng::Vec2 pos, eng::Vec2 size, eng::Vec2 pivot, eng::Color color = eng::Color::White());
// A label centred on `pos` that overflows its box sideways instead of wrapping.
eng::ui::Text* Label(const std::string& name, eng::Transform* parent, const std::string& s, int fontSize,
                     eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, eng::Color color = eng::Color::White(),
                     eng::ui::TextAnchor align = eng::ui::TextAnchor::MiddleCenter);

}  // namespace app::level_ui
