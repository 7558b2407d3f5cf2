// Layout in units of the 1080-high safe area. The light pads keep the light demo's squares: with
// a = 250 and b = 125, four b-sized squares along the bottom edge whose left edges lie 2a (left signal),
// 1.5a (hazard), a (right signal) and b (lights) in from the right edge. Pads glow while their lamp
// state is on, so the player sees what the car shows even when the camera looks at its back.
#include "app/garage_ui.h"

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"
#include "player/control_gar.h"
#include "ui/car_color.h"
#include "ui/changer_ui_texts.h"
#include "ui/languages.h"
#include "ui/level_ui_art.h"
#include "ui/menu.h"
#include "ui/menuoptions.h"
#include "ui/safe_area_controller.h"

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
const Color kButtonColor(0.08f, 0.1f, 0.14f, 0.78f);
const Color kPlayColor(0.12f, 0.45f, 0.2f, 0.92f);
const Color kPadOff(1, 1, 1, 0.55f), kPadOn(1.0f, 0.82f, 0.3f, 1);

std::string Row(int row) { return "string_from_language " + std::to_string(row); }

Button* TextButton(const std::string& name, Transform* parent, const std::string& label, Vec2 anchor, Vec2 pos,
                   Vec2 size, Color color, int fontSize, std::function<void()> action) {
  Button* b = eng::ui::CreateButton(name, parent, label, fontSize);
  b->gameObject()->GetComponent<RectTransform>()->Place(anchor, pos, size, anchor);
  if (auto* img = b->gameObject()->GetComponent<eng::ui::Image>()) img->color = color;
  b->onClick.AddListener(std::move(action));
  return b;
}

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
  Handle<menuoptions> h(options);
  const bool any = options && options->carLenght > 0;
  const struct {
    const char* name;
    const char* label;
    Vec2 anchor, pos;
    void (menuoptions::*fn)();
  } buttons[] = {{"ButtonSwapLeft", "<", {0, 0.5f}, {40, 0}, &menuoptions::ClickButtonSwapLeft},
                 {"ButtonSwapRight", ">", {1, 0.5f}, {-40, 0}, &menuoptions::ClickButtonSwapRight}};
  for (const auto& s : buttons) {
    Button* b = TextButton(s.name, swaps->transform(), s.label, s.anchor, s.pos, {130, 200}, kButtonColor, 90,
                           [h, fn = s.fn] {
                             if (h) (h.get()->*fn)();
                           });
    b->gameObject()->SetActive(any);
  }
}

void BuildWaitingScreen(Transform* safe, menu* play) {
  RectTransform* wait = eng::ui::CreateRect("ScreenWait", safe);
  wait->gameObject()->AddComponent<eng::ui::Image>()->color = Color(0, 0, 0, 0.85f);
  eng::ui::Text* t = eng::ui::CreateText("WaitText", wait->transform(), Row(60), 64, Color::White(),
                                         eng::ui::TextAnchor::MiddleCenter);
  t->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {900, 100}, {0.5f, 0.5f});
  wait->gameObject()->SetActive(false);
  if (play) play->screenWait = wait->gameObject();
}

}  // namespace

void BuildGarageUi(eng::World& w, menuoptions* options, menu* play, CarColor* colors) {
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(w, "GarageUI", 10);
  RectTransform* safe = eng::ui::CreateRect("SafeArea", canvas->transform());
  safe->gameObject()->AddComponent<SafeAreaController>();

  RectTransform* view = eng::ui::CreateRect("GarageView", safe->transform());
  if (options) options->mainGarageCanvas = view->gameObject();
  Handle<menuoptions> ho(options);
  TextButton("ButtonOpenMenu", view->transform(), Row(2), {0, 1}, {40, -40}, {300, 120}, kButtonColor, 48, [ho] {
    if (ho) ho->ClickButtonOpenMenu();
  });
  Handle<menu> hp(play);
  // Narrow enough to clear the light pads on a 4:3 screen (1440 units wide).
  TextButton("ButtonGo", view->transform(), Row(28), {0.5f, 0}, {0, 40}, {420, 130}, kPlayColor, 56, [hp] {
    if (hp) hp->ClickButtonGo();
  });
  BuildLightPads(canvas->gameObject(), view->transform());
  BuildSwaps(view->transform(), options, colors);
  BuildWaitingScreen(safe->transform(), play);

  auto* texts = canvas->gameObject()->AddComponent<ChangerUITexts>();
  if (auto* lang = w.FindObjectOfType<languages>(true); lang && !lang->changerUITexts) lang->changerUITexts = texts;
}

}  // namespace app
