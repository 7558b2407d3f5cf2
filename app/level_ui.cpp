// Layout is in units of the 1080-high safe area (1440 wide on a 4:3 screen, 2400 on a long phone). Pedals
// and steering sit in the bottom corners under the thumbs, with handbrake, engine and gears above the
// right thumb; the other one-shot buttons run along the top edge where a reaching thumb does not hit them
// by accident, and the dashboard sits in the bottom centre between the thumbs. The switch buttons carry
// lamps that show the car's state. Each button press is counted per finger: the hub hears the first
// finger going down and the last one lifting, so a second thumb sliding onto a held pedal and off again
// does not release it.
#include "app/level_ui.h"

#include "app/level_dashboard.h"
#include "app/level_hud_lamps.h"
#include "app/level_ui_widgets.h"
#include "app/pause_menu_ui.h"

#include "ui/menupause.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "player/control.h"
#include "softbody/time_speed_controller.h"
#include "ui/changer_ui_texts.h"
#include "ui/languages.h"
#include "ui/level_ui_art.h"
#include "ui/safe_area_controller.h"
#include "ui/seefps.h"
#include "ui/ui_debug_log.h"

namespace app {

namespace {

using eng::Color;
using eng::Handle;
using eng::Transform;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::RawImage;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::TextAnchor;
using level_ui::Label;
using level_ui::Rect;
using level_ui_art::Icon;

constexpr Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kTopLeft{0, 1}, kTopRight{1, 1}, kTopCentre{0.5f, 1};

struct PadDef {
  const char* name;
  Icon icon;
  Handle<RawImage> control::*image;
  void (control::*down)();
  void (control::*up)();
  Vec2 anchor, pos, size;
};

// The 20 buttons. W2/S2 share the places of W and S2 that of A: only one set shows at a time. The look
// buttons sit above the steering buttons, higher than the band (300 to 430 units up) where the cabin
// view shows the left side mirror on every screen shape (the view keeps its height, so the mirror does
// too).
const PadDef kPads[] = {
    {"ButtonA", Icon::Left, &control::rawImageA, &control::ButtonDownA, &control::ButtonUpA, kBottomLeft, {40, 40}, {210, 210}},
    {"ButtonD", Icon::Right, &control::rawImageD, &control::ButtonDownD, &control::ButtonUpD, kBottomLeft, {280, 40}, {210, 210}},
    {"ButtonS2", Icon::Brake, &control::rawImageS2, &control::ButtonDownS2, &control::ButtonUpS2, kBottomLeft, {40, 40}, {250, 200}},
    {"ButtonPovorCamL", Icon::LookLeft, &control::rawImagePovorCamL, &control::ButtonDownPovorCamL, &control::ButtonUpPovorCamL, kBottomLeft, {40, 450}, {150, 150}},
    {"ButtonPovorCamR", Icon::LookRight, &control::rawImagePovorCamR, &control::ButtonDownPovorCamR, &control::ButtonUpPovorCamR, kBottomLeft, {220, 450}, {150, 150}},
    {"ButtonW", Icon::Gas, &control::rawImageW, &control::ButtonDownW, &control::ButtonUpW, kBottomRight, {-40, 40}, {180, 270}},
    {"ButtonW2", Icon::Gas, &control::rawImageW2, &control::ButtonDownW2, &control::ButtonUpW2, kBottomRight, {-40, 40}, {180, 270}},
    {"ButtonS", Icon::Brake, &control::rawImageS, &control::ButtonDownS, &control::ButtonUpS, kBottomRight, {-250, 40}, {240, 200}},
    {"ButtonSpa", Icon::Handbrake, &control::rawImageSpa, &control::ButtonDownSpa, &control::ButtonUpSpa, kBottomRight, {-300, 270}, {150, 150}},
    {"ButtonGearDown", Icon::GearDown, &control::rawImageGearDown, &control::ButtonDownGearDown, &control::ButtonUpGearDown, kBottomRight, {-40, 340}, {180, 130}},
    {"ButtonGearUp", Icon::GearUp, &control::rawImageGearUp, &control::ButtonDownGearUp, &control::ButtonUpGearUp, kBottomRight, {-40, 490}, {180, 130}},
    {"ButtonPause", Icon::Pause, &control::rawImagePause, &control::ButtonDownPause, &control::ButtonUpPause, kTopRight, {-30, -30}, {130, 130}},
    {"ButtonCam", Icon::Camera, &control::rawImageCam, &control::ButtonDownCam, &control::ButtonUpCam, kTopRight, {-180, -30}, {130, 130}},
    {"ButtonSvet", Icon::Lights, &control::rawImageSvet, &control::ButtonDownSvet, &control::ButtonUpSvet, kTopRight, {-330, -30}, {130, 130}},
    {"ButtonEngine", Icon::Engine, &control::rawImageEngine, &control::ButtonDownEngine, &control::ButtonUpEngine, kBottomRight, {-300, 440}, {150, 130}},
    {"ButtonPovorL", Icon::TurnLeft, &control::rawImagePovorL, &control::ButtonDownPovorL, &control::ButtonUpPovorL, kTopCentre, {-150, -30}, {130, 120}},
    {"ButtonPovorA", Icon::Hazard, &control::rawImagePovorA, &control::ButtonDownPovorA, &control::ButtonUpPovorA, kTopCentre, {0, -30}, {130, 120}},
    {"ButtonPovorR", Icon::TurnRight, &control::rawImagePovorR, &control::ButtonDownPovorR, &control::ButtonUpPovorR, kTopCentre, {150, -30}, {130, 120}},
    {"ButtonTimeDown", Icon::TimeDown, &control::rawImageTimeDown, &control::ButtonDownTimeDown, &control::ButtonUpTimeDown, kTopLeft, {30, -30}, {120, 120}},
    {"ButtonTimeUp", Icon::TimeUp, &control::rawImageTimeUp, &control::ButtonDownTimeUp, &control::ButtonUpTimeUp, kTopLeft, {330, -30}, {120, 120}},
};

void BuildPads(Transform* root, control* c) {
  Handle<control> hc(c);
  for (const PadDef& d : kPads) {
    RectTransform* r = Rect(d.name, root, d.anchor, d.pos, d.size, d.anchor);
    RawImage* img = r->gameObject()->AddComponent<RawImage>();
    img->texture = level_ui_art::Pad(d.icon);
    img->color = c->buttonUp;
    c->*d.image = img;
    Button* b = r->gameObject()->AddComponent<Button>();
    // The hub tints the picture itself; the button's own state tint stays neutral.
    b->colors.pressed = b->colors.disabled = b->colors.normal;
    // Keys and the controller drive directly; the menu focus never lands on a pedal.
    b->navigable = false;
    b->onPress.AddListener([hc, b, fn = d.down] {
      if (hc && b->pressCount() == 1) (hc.get()->*fn)();
    });
    b->onRelease.AddListener([hc, b, fn = d.up] {
      if (hc && b->pressCount() == 0) (hc.get()->*fn)();
    });
  }
}

void BuildTimeSpeed(eng::World& w, Transform* controls) {
  Handle<Text> label = Label("TimeSpeedText", controls, TimeSpeedController::FormatSpeed(1), 44, kTopLeft, {240, -90},
                             {180, 120});
  // The controller subscribes to the hub's time actions when it starts.
  TimeSpeedController::timeUpEvent = &control::TimeUpAction;
  TimeSpeedController::timeDownEvent = &control::TimeDownAction;
  if (auto* speed = w.FindObjectOfType<TimeSpeedController>(true))
    speed->speedLabel = [label](const std::string& s) {
      if (label) label->text = s;
    };
}

void BuildFpsCounter(eng::GameObject* host, Transform* safe) {
  RectTransform* box = Rect("FpsCounter", safe, kTopLeft, {30, -165}, {200, 50}, kTopLeft);
  auto* fps = host->AddComponent<seefps>();
  fps->counter = box->gameObject();
  fps->fpsText = Label("FpsText", box->transform(), "", 34, {0, 0.5f}, {0, 0}, {200, 50}, Color(0.6f, 1.0f, 0.6f, 1),
                       TextAnchor::MiddleLeft);
  fps->fpsText->rectTransform()->pivot = {0, 0.5f};
  box->gameObject()->SetActive(false);
}

// The mod log is for mod authors: a small, dim "Log" button on the left edge, above the look buttons
// and clear of the top row's one-shot buttons, shows and hides its panel beside it. Both go with the
// driving buttons, so the pause menu (which has its own log) is not covered.
void BuildLogPanel(Transform* controls) {
  RectTransform* panel = Rect("LogPanel", controls, kTopLeft, {160, -180}, {760, 380}, kTopLeft);
  UIDebugLog::Create(panel->transform(), 26);
  panel->gameObject()->SetActive(false);
  Button* toggle = eng::ui::CreateButton("ButtonLog", controls, "string_from_language 71", 24);
  toggle->gameObject()->GetComponent<RectTransform>()->Place(kTopLeft, {30, -420}, {110, 46}, kTopLeft);
  toggle->navigable = false;
  if (auto* img = toggle->gameObject()->GetComponent<eng::ui::Image>()) img->color = Color(0.07f, 0.08f, 0.11f, 0.35f);
  if (auto* label = toggle->gameObject()->GetComponentInChildren<Text>()) label->color = Color(1, 1, 1, 0.6f);
  Handle<eng::GameObject> hp(panel->gameObject());
  toggle->onClick.AddListener([hp] {
    if (!hp) return;
    hp->SetActive(!hp->activeSelf());
    if (hp->activeSelf()) UIDebugLog::UpdateTextOnGUI();
  });
}

}  // namespace

void ShowLogPanel(eng::World& w) {
  for (eng::GameObject* go : w.AllObjects())
    if (!go->destroyed() && go->name() == "LogPanel") {
      go->SetActive(true);
      UIDebugLog::UpdateTextOnGUI();
      return;
    }
}

void BuildLevelUi(eng::World& w, control* c) {
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(w, "LevelUI", 10);
  RectTransform* safe = eng::ui::CreateRect("SafeArea", canvas->transform());
  safe->gameObject()->AddComponent<SafeAreaController>();

  RectTransform* controls = eng::ui::CreateRect("ControlButtons", safe->transform());
  if (c) {
    c->controlRoot = controls->gameObject();
    BuildPads(controls->transform(), c);
    AddHudLamps(canvas->gameObject(), c);
  }
  BuildTimeSpeed(w, controls->transform());
  BuildDashboard(canvas->gameObject(), safe->transform());
  BuildFpsCounter(canvas->gameObject(), safe->transform());
  BuildLogPanel(controls->transform());
  if (auto* menu = c ? c->gameObject()->GetComponent<menupause>() : nullptr) BuildPauseMenu(w, safe->transform(), menu);

  auto* texts = canvas->gameObject()->AddComponent<ChangerUITexts>();
  if (auto* lang = w.FindObjectOfType<languages>(true); lang && !lang->changerUITexts) lang->changerUITexts = texts;
}

}  // namespace app
