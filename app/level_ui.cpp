// Layout is in units of the 1080-high safe area (1440 wide on a 4:3 screen, 2400 on a long phone). Pedals
// and steering sit in the bottom corners under the thumbs, with handbrake, engine and gears above the
// right thumb; the other one-shot buttons run along the top edge where a reaching thumb does not hit them
// by accident, and the dashboard sits in the bottom centre between the thumbs. Each button press is counted per finger: the
// hub hears the first finger going down and the last one lifting, so a second thumb sliding onto a held
// pedal and off again does not release it.
#include "app/level_ui.h"

#include "app/pause_menu_ui.h"

#include "ui/menupause.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "player/cam_car.h"
#include "player/control.h"
#include "softbody/time_speed_controller.h"
#include "ui/changer_ui_texts.h"
#include "ui/languages.h"
#include "ui/level_ui_art.h"
#include "ui/safe_area_controller.h"
#include "ui/seefps.h"
#include "ui/ui_debug_log.h"
#include "ui/ui_priborka.h"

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

// The 20 buttons. W2/S2 share the places of W and S2 that of A: only one set shows at a time.
const PadDef kPads[] = {
    {"ButtonA", Icon::Left, &control::rawImageA, &control::ButtonDownA, &control::ButtonUpA, kBottomLeft, {40, 40}, {210, 210}},
    {"ButtonD", Icon::Right, &control::rawImageD, &control::ButtonDownD, &control::ButtonUpD, kBottomLeft, {280, 40}, {210, 210}},
    {"ButtonS2", Icon::Brake, &control::rawImageS2, &control::ButtonDownS2, &control::ButtonUpS2, kBottomLeft, {40, 40}, {250, 200}},
    {"ButtonPovorCamL", Icon::LookLeft, &control::rawImagePovorCamL, &control::ButtonDownPovorCamL, &control::ButtonUpPovorCamL, kBottomLeft, {40, 290}, {150, 150}},
    {"ButtonPovorCamR", Icon::LookRight, &control::rawImagePovorCamR, &control::ButtonDownPovorCamR, &control::ButtonUpPovorCamR, kBottomLeft, {220, 290}, {150, 150}},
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

RectTransform* Rect(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
  RectTransform* r = eng::ui::CreateRect(name, parent);
  r->Place(anchor, pos, size, pivot);
  return r;
}

RawImage* Picture(const std::string& name, Transform* parent, eng::TexturePtr tex, Vec2 anchor, Vec2 pos, Vec2 size,
                  Vec2 pivot, Color color = Color::White()) {
  RawImage* img = Rect(name, parent, anchor, pos, size, pivot)->gameObject()->AddComponent<RawImage>();
  img->texture = std::move(tex);
  img->color = color;
  img->raycastTarget = false;
  return img;
}

Text* Label(const std::string& name, Transform* parent, const std::string& s, int fontSize, Vec2 anchor, Vec2 pos,
            Vec2 size, Color color = Color::White(), TextAnchor align = TextAnchor::MiddleCenter) {
  Text* t = eng::ui::CreateText(name, parent, s, fontSize, color, align);
  t->rectTransform()->Place(anchor, pos, size, {0.5f, 0.5f});
  t->horizontalOverflow = eng::ui::HorizontalWrapMode::Overflow;
  return t;
}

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
    b->onPress.AddListener([hc, b, fn = d.down] {
      if (hc && b->pressCount() == 1) (hc.get()->*fn)();
    });
    b->onRelease.AddListener([hc, b, fn = d.up] {
      if (hc && b->pressCount() == 0) (hc.get()->*fn)();
    });
  }
}

// One dial with its needle, hub, value label, caption and scale numbers. Returns the needle.
RawImage* Gauge(const std::string& name, Transform* parent, Vec2 centre, float diameter, eng::TexturePtr face,
                float startDeg, float sweepDeg, const std::vector<std::string>& numbers, Handle<Text>* value,
                const std::string& caption) {
  RawImage* dial = Picture(name, parent, std::move(face), {0.5f, 0}, centre, {diameter, diameter}, {0.5f, 0.5f});
  Transform* t = dial->transform();
  const float r = diameter / 2;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const float a = (startDeg - sweepDeg * static_cast<float>(i) / static_cast<float>(numbers.size() - 1)) * 3.14159265f / 180;
    Label(name + "Number", t, numbers[i], std::max(20, static_cast<int>(diameter * 0.085f)), {0.5f, 0.5f},
          {std::cos(a) * r * 0.56f, std::sin(a) * r * 0.56f}, {60, 30}, Color(0.85f, 0.88f, 0.95f, 1));
  }
  if (value) *value = Label(name + "Value", t, "0", static_cast<int>(diameter * 0.15f), {0.5f, 0.5f}, {0, -r * 0.42f}, {diameter * 0.7f, 50});
  if (!caption.empty())
    Label(name + "Caption", t, caption, static_cast<int>(diameter * 0.075f), {0.5f, 0.5f}, {0, -r * 0.68f}, {diameter * 0.6f, 30},
          Color(0.7f, 0.74f, 0.8f, 1));
  RawImage* needle =
      Picture(name + "Needle", t, level_ui_art::Needle(), {0.5f, 0.5f}, {0, 0}, {r * 0.11f, r * 0.9f}, {0.5f, 0.08f});
  Picture(name + "Hub", t, level_ui_art::Disc(), {0.5f, 0.5f}, {0, 0}, {r * 0.2f, r * 0.2f}, {0.5f, 0.5f},
          Color(0.16f, 0.17f, 0.2f, 1));
  return needle;
}

// Keeps the dashboard between the two thumb clusters: on narrow screens (4:3) it shrinks to fit.
class DashboardFit : public eng::Component {
 public:
  static constexpr float kClusterWidth = 500;  // units each bottom corner's buttons take, with a margin
  static constexpr float kMinScale = 0.6f;
  RectTransform* safe = nullptr;
  RectTransform* dashboard = nullptr;
  void LateUpdate() override {
    if (!safe || !dashboard) return;
    const float room = safe->rect().width - 2 * kClusterWidth;
    const float s = std::clamp(room / dashboard->sizeDelta.x, kMinScale, 1.0f);
    if (dashboard->transform()->localScale().x != s) dashboard->transform()->SetLocalScale({s, s, 1});
  }
};

void BuildDashboard(eng::GameObject* host, Transform* safe) {
  RectTransform* root = Rect("Dashboard", safe, {0.5f, 0}, {0, 20}, {640, 270}, {0.5f, 0});
  auto* ui = host->AddComponent<UIPriborka>();
  ui->root = root->gameObject();
  ui->hiddenByView = [] { return CamCar::Instance && CamCar::Instance->CameraMode() == CamCar::kCabinMode; };
  auto* fit = host->AddComponent<DashboardFit>();
  fit->safe = safe->gameObject()->GetComponent<RectTransform>();
  fit->dashboard = root;

  // Tachometer 0..8000 a minute over 240 degrees, red from 6500; speedometer 0..240 km/h.
  constexpr float kStart = 210, kSweep = 240;
  ui->StartTahomStrelPosition = kStart - 90;
  ui->MnozhTahomStrel = -kSweep / 8000;
  ui->StartSpeedStrelPosition = kStart - 90;
  ui->MnozhSpeedStrel = -kSweep / 240;
  ui->TahomStrelImage = Gauge("Tahom", root->transform(), {-190, 135}, 260,
                              level_ui_art::Dial(kStart, kSweep, 8, 2, 1500.0f / 8000), kStart, kSweep,
                              {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, &ui->TahomText, "rpm");
  ui->SpeedStrelImage = Gauge("Speed", root->transform(), {190, 135}, 260, level_ui_art::Dial(kStart, kSweep, 12, 2, 0),
                              kStart, kSweep, {"0", "40", "80", "120", "160", "200", "240"}, &ui->SpeedText, "km/h");
  // Fuel: a quarter arc over the top, empty on the left.
  ui->StartFuelStrelPosition = 45;
  ui->MnozhFuelStrel = -90;
  ui->FuelStrelImage = Gauge("Fuel", root->transform(), {0, 205}, 120, level_ui_art::Dial(135, 90, 2, 2, 0), 135, 90,
                             {"E", "", "F"}, nullptr, "");

  RawImage* window = Picture("GearWindow", root->transform(), nullptr, {0.5f, 0}, {0, 70}, {86, 100}, {0.5f, 0.5f},
                             Color(0.05f, 0.06f, 0.08f, 0.75f));
  ui->GearText = Label("GearText", window->transform(), UIPriborka::GearLetter(UIPriborka::gear), 70, {0.5f, 0.5f}, {0, 0},
                       {86, 100}, Color(1.0f, 0.85f, 0.35f, 1));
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

// A small "Log" button that shows and hides the mod log panel; both go with the driving buttons, so the
// pause menu (which has its own log) is not covered.
void BuildLogPanel(Transform* controls) {
  RectTransform* panel = Rect("LogPanel", controls, kTopLeft, {30, -300}, {760, 380}, kTopLeft);
  UIDebugLog::Create(panel->transform(), 26);
  panel->gameObject()->SetActive(false);
  Button* toggle = eng::ui::CreateButton("ButtonLog", controls, "string_from_language 71", 30);
  toggle->gameObject()->GetComponent<RectTransform>()->Place(kTopLeft, {30, -225}, {130, 60}, kTopLeft);
  if (auto* img = toggle->gameObject()->GetComponent<eng::ui::Image>()) img->color = Color(0.07f, 0.08f, 0.11f, 0.55f);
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
