// Layout in units of the 1080-high safe area. The light pads keep the light demo's squares: with
// a = 250 and b = 125, four b-sized squares along the bottom edge whose left edges lie 2a (left signal),
// 1.5a (hazard), a (right signal) and b (lights) in from the right edge. Pads glow while their lamp
// state is on, so the player sees what the car shows even when the camera looks at its back.
#include "app/garage_ui.h"

#include <string>

#include "app/menu_widgets.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"
#include "player/control_gar.h"
#include "ui/car_color.h"
#include "ui/level_ui_art.h"
#include "ui/menuoptions.h"

namespace app {

namespace {

using eng::Color;
using eng::Handle;
using eng::Transform;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::RawImage;
using eng::ui::RectTransform;
using level_ui_art::Icon;

constexpr float kA = 250, kB = kA / 2;
const Color kPadOff(1, 1, 1, 0.55f), kPadOn(1.0f, 0.82f, 0.3f, 1);

// One pad of the light demo; `lit` says whether its lamp state is on.
struct LightPad {
  const char* name;
  Icon icon;
  float leftFromRight;  // left edge, units in from the right edge
  void (*toggle)();
  bool (*lit)();
};

const LightPad kLightPads[] = {
    {"ButtonGarageTurnLeft", Icon::TurnLeft, 2 * kA, [] { controlGar::ToggleSignal(1); }, [] { return controlGar::povor == 1; }},
    {"ButtonGarageHazard", Icon::Hazard, 1.5f * kA, [] { controlGar::ToggleSignal(3); }, [] { return controlGar::povor == 3; }},
    {"ButtonGarageTurnRight", Icon::TurnRight, kA, [] { controlGar::ToggleSignal(2); }, [] { return controlGar::povor == 2; }},
    {"ButtonGarageLights", Icon::Lights, kB, &controlGar::ToggleLights, [] { return controlGar::svet; }},
};

// Tints each light pad by its lamp state.
class LightPadTint : public eng::Component {
 public:
  Handle<RawImage> images[std::size(kLightPads)];
  void LateUpdate() override {
    for (size_t i = 0; i < std::size(kLightPads); ++i)
      if (images[i]) images[i]->color = kLightPads[i].lit() ? kPadOn : kPadOff;
  }
};

void BuildLightPads(eng::GameObject* host, Transform* view) {
  auto* tint = host->AddComponent<LightPadTint>();
  for (size_t i = 0; i < std::size(kLightPads); ++i) {
    const LightPad& p = kLightPads[i];
    RectTransform* r = eng::ui::CreateRect(p.name, view);
    r->Place({1, 0}, {-p.leftFromRight, 0}, {kB, kB}, {0, 0});
    RawImage* img = r->gameObject()->AddComponent<RawImage>();
    img->texture = level_ui_art::Pad(p.icon);
    img->color = kPadOff;
    tint->images[i] = img;
    Button* b = r->gameObject()->AddComponent<Button>();
    b->colors.pressed = b->colors.disabled = b->colors.normal;
    // The view is hidden while a menu is open; a tap during a scene load still does nothing.
    b->onClick.AddListener([toggle = p.toggle] {
      if (controlGar::Accepting()) toggle();
    });
  }
}

// The swap buttons step through the built-in cars; with none they would select car -1, so they hide.
void BuildSwaps(Transform* view, menuoptions* options, CarColor* colors) {
  RectTransform* swaps = eng::ui::CreateRect("Swaps", view);
  if (colors) colors->Swaps = swaps->gameObject();
  const bool any = options && options->carLenght > 0;
  const struct {
    const char* name;
    const char* label;
    Vec2 anchor, pos;
    void (menuoptions::*fn)();
  } buttons[] = {{"ButtonSwapLeft", "<", {0, 0.5f}, {40, 0}, &menuoptions::ClickButtonSwapLeft},
                 {"ButtonSwapRight", ">", {1, 0.5f}, {-40, 0}, &menuoptions::ClickButtonSwapRight}};
  for (const auto& s : buttons) {
    Button* b = MenuButton(s.name, swaps->transform(), s.label, s.anchor, s.pos, {130, 200}, Call(options, s.fn), 90,
                           s.anchor);
    b->gameObject()->SetActive(any);
  }
}

}  // namespace

void BuildGarageUi(menuoptions* options, CarColor* colors) {
  if (!options || !options->mainGarageCanvas) return;
  Transform* view = options->mainGarageCanvas->transform();
  BuildLightPads(view->gameObject(), view);
  BuildSwaps(view, options, colors);
}

}  // namespace app
