// Builders for common UI objects: each creates the objects and components a widget needs, with
// reasonable looks (plain tinted rectangles, DejaVu Sans labels), under `parent`. Sizes are in the
// parent's UI units; every builder returns the widget so the caller can adjust its RectTransform.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace eng::ui {

// A root canvas object (covers the screen in pixels).
Canvas* CreateCanvas(World& world, const std::string& name, int sortingOrder = 0);
// An empty rectangle that fills its parent.
RectTransform* CreateRect(const std::string& name, Transform* parent);
Image* CreateImage(const std::string& name, Transform* parent, Color color = Color::White());
Text* CreateText(const std::string& name, Transform* parent, const std::string& text, int fontSize = 32,
                 Color color = Color::White(), TextAnchor alignment = TextAnchor::UpperLeft);
// A button: an image with a centred label child named "Text".
Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, int fontSize = 32);
// A scroll view: this object (raycast target background) > "Viewport" (RectMask2D) > "Content"
// (anchored to the viewport's top, stretched in width, pivot at its top-left).
ScrollRect* CreateScrollView(const std::string& name, Transform* parent, Color background = Color(0, 0, 0, 0.5f));
Slider* CreateSlider(const std::string& name, Transform* parent);
Toggle* CreateToggle(const std::string& name, Transform* parent, const std::string& label, int fontSize = 32);
InputField* CreateInputField(const std::string& name, Transform* parent, const std::string& placeholder, int fontSize = 32);
Dropdown* CreateDropdown(const std::string& name, Transform* parent, std::vector<std::string> options, int fontSize = 32);

}  // namespace eng::ui
