/*
 * Builds the dials and the gear window from pictures and labels, and hands their needles and texts
 * to UIPriborka. The tachometer and speedometer are created without a face or numbers;
 * DashboardScales::Update supplies both, first during the build and later whenever the car's
 * limits differ. Apply derives the needle factors from the same scale that Rescale draws, so
 * needle and numbers agree only while both are changed together. DashboardFit works separately,
 * scaling the finished dashboard to the width left over.
 */
#include "app/level_dashboard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/level_ui_widgets.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "player/cam_car.h"
#include "ui/level_ui_art.h"
#include "ui/ui_priborka.h"
#include "vehicle/instrument_values.h"

namespace app {

namespace {

using eng::Color;
using eng::Transform;
using eng::Vec2;
using eng::ui::RawImage;
using eng::ui::RectTransform;
using level_ui::Label;
using level_ui::Picture;
using level_ui::Rect;

// Numbers around a dial's arc, in the dial's container for them (made first, so drawn under the needle
// and hub); a new scale replaces them all.
void PlaceNumbers(ScaledDial& d, float startDeg, float sweepDeg, const std::vector<std::string>& numbers) {
  RawImage* face = d.face.get();
  eng::GameObject* box = d.numbers.get();
  // The old numbers are destroyed immediately because the loop below waits for the child count to
  // fall; with a deferred destroy it would never end.
  if (!face || !box) return;
  while (box->transform()->childCount() > 0) box->world()->DestroyImmediate(box->transform()->GetChild(0)->gameObject());
  const float r = d.diameter / 2;
  // A 260-unit dial gets size 22; the 120-unit one would get 10, so the minimum of 20 applies.
  const int font = std::max(20, static_cast<int>(d.diameter * 0.085f));
  for (size_t i = 0; i < numbers.size(); ++i) {
    // The first number sits at the start of the arc and the last at its end. A lone number stays
    // at the start, which also avoids dividing by zero.
    const float along = numbers.size() > 1 ? static_cast<float>(i) / static_cast<float>(numbers.size() - 1) : 0;
    // Angles count anticlockwise from the right, so subtracting the sweep runs the scale
    // clockwise. With 9 numbers from 210 over 240 degrees, number 4 lands at 210 - 120 = 90, the
    // top of the dial.
    const float a = (startDeg - sweepDeg * along) * 3.14159265f / 180;
    Label(face->gameObject()->name() + "Number", box->transform(), numbers[i], font, {0.5f, 0.5f},
          {std::cos(a) * r * 0.56f, std::sin(a) * r * 0.56f}, {60, 30}, Color(0.85f, 0.88f, 0.95f, 1));
  }
}

// One dial with its needle, hub, value label, caption and scale numbers. Returns the needle.
RawImage* Gauge(const std::string& name, Transform* parent, Vec2 centre, float diameter, eng::TexturePtr face,
                float startDeg, float sweepDeg, const std::vector<std::string>& numbers, ScaledDial* scaled,
                eng::Handle<eng::ui::Text>* value, const std::string& caption) {
  RawImage* dial = Picture(name, parent, std::move(face), {0.5f, 0}, centre, {diameter, diameter}, {0.5f, 0.5f});
  Transform* t = dial->transform();
  const float r = diameter / 2;
  // A dial that is never rescaled passes no ScaledDial; the local one then serves just for placing
  // its numbers below.
  ScaledDial local;
  ScaledDial& d = scaled ? *scaled : local;
  d.face = dial;
  d.diameter = diameter;
  d.numbers = Rect("Numbers", t, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f})->gameObject();
  if (value) *value = Label(name + "Value", t, "0", static_cast<int>(diameter * 0.15f), {0.5f, 0.5f}, {0, -r * 0.42f}, {diameter * 0.7f, 50});
  if (!caption.empty())
    Label(name + "Caption", t, caption, static_cast<int>(diameter * 0.075f), {0.5f, 0.5f}, {0, -r * 0.68f}, {diameter * 0.6f, 30},
          Color(0.7f, 0.74f, 0.8f, 1));
  // The pivot lies 8 percent up the needle on the dial's centre, so it turns about the hub with a
  // short tail behind.
  RawImage* needle =
      Picture(name + "Needle", t, level_ui_art::Needle(), {0.5f, 0.5f}, {0, 0}, {r * 0.11f, r * 0.9f}, {0.5f, 0.08f});
  Picture(name + "Hub", t, level_ui_art::Disc(), {0.5f, 0.5f}, {0, 0}, {r * 0.2f, r * 0.2f}, {0.5f, 0.5f},
          Color(0.16f, 0.17f, 0.2f, 1));
  PlaceNumbers(d, startDeg, sweepDeg, numbers);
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
    // A safe area 1440 wide leaves 440 units, giving 440 / 640 = 0.69. From 1640 up the dashboard
    // has full size; below 1384 it stays at the minimum scale and reaches into the clusters'
    // space.
    const float room = safe->rect().width - 2 * kClusterWidth;
    const float s = std::clamp(room / dashboard->sizeDelta.x, kMinScale, 1.0f);
    if (dashboard->transform()->localScale().x != s) dashboard->transform()->SetLocalScale({s, s, 1});
  }
};

void Rescale(ScaledDial& d, const DialScale& s) {
  if (RawImage* face = d.face.get())
    face->texture = level_ui_art::Dial(DashboardScales::kStartDeg, DashboardScales::kSweepDeg, s.majorTicks(), 2,
                                       s.redFraction);
  PlaceNumbers(d, DashboardScales::kStartDeg, DashboardScales::kSweepDeg, s.numbers);
}

}  // namespace

void DashboardScales::Apply(float topSpeed, float revLimit, float redlineRpm) {
  // Exact comparison is enough, since the stored values are plain copies of earlier arguments. The
  // applied_ flag lets the first call through even if its values equal the initial zeros.
  if (applied_ && topSpeed == top_ && revLimit == rev_ && redlineRpm == red_) return;
  applied_ = true;
  top_ = topSpeed;
  rev_ = revLimit;
  red_ = redlineRpm;
  speedScale_ = SpeedometerScale(topSpeed);
  tahomScale_ = TachometerScale(revLimit, redlineRpm);
  Rescale(speed, speedScale_);
  Rescale(tahom, tahomScale_);
  if (UIPriborka* ui = dash.get()) {
    // The needle picture points up when unrotated, while dial angles count from the right, hence
    // the 90 degrees taken off: 210 becomes a rotation of 120.
    ui->StartTahomStrelPosition = ui->StartSpeedStrelPosition = kStartDeg - 90;
    // Degrees per unit, negative for clockwise. On a scale ending at 8000 this is -0.03, so 4000
    // turns the needle from 120 to 0, straight up.
    ui->MnozhTahomStrel = -kSweepDeg / tahomScale_.max;
    ui->MnozhSpeedStrel = -kSweepDeg / speedScale_.max;
    // A little past the last number, so a needle at the peg still reads as off the scale.
    ui->TahomStrelStop = tahomScale_.max * 1.04f;
    ui->SpeedStrelStop = speedScale_.max * 1.04f;
  }
}

void DashboardScales::Update() {
  // Until a car reports its limits: the scales of the engine's defaults.
  const bool reported = InstrumentValues::RevLimit > 0;
  // RevLimit decides for all three values at once, so reported and default limits are never mixed.
  Apply(reported ? InstrumentValues::TopSpeed : 240, reported ? InstrumentValues::RevLimit : 8000,
        reported ? InstrumentValues::RedlineRpm : 6500);
}

void BuildDashboard(eng::GameObject* host, Transform* safe) {
  RectTransform* root = Rect("Dashboard", safe, {0.5f, 0}, {0, 20}, {640, 270}, {0.5f, 0});
  auto* ui = host->AddComponent<UIPriborka>();
  ui->root = root->gameObject();
  ui->hiddenByView = &CamCar::InCabinView;
  auto* fit = host->AddComponent<DashboardFit>();
  fit->safe = safe->gameObject()->GetComponent<RectTransform>();
  fit->dashboard = root;
  auto* scales = host->AddComponent<DashboardScales>();
  scales->dash = ui;

  constexpr float kStart = DashboardScales::kStartDeg, kSweep = DashboardScales::kSweepDeg;
  // Gauge fills the ScaledDial it is given, which is how the scales component later finds this
  // face and number container.
  ui->TahomStrelImage = Gauge("Tahom", root->transform(), {-190, 135}, 260, nullptr, kStart, kSweep, {}, &scales->tahom,
                              &ui->TahomText, "rpm");
  ui->SpeedStrelImage = Gauge("Speed", root->transform(), {190, 135}, 260, nullptr, kStart, kSweep, {}, &scales->speed,
                              &ui->SpeedText, "km/h");
  // Must follow both Gauge calls: Apply remembers its values even when a dial has no face yet, and
  // a later call with the same ones would return without drawing.
  scales->Update();
  // Fuel: a quarter arc over the top, empty on the left.
  ui->StartFuelStrelPosition = 45;
  // A fuel value of 1 turns the needle from 45 to -45, matching the dial's arc from 135 to 45
  // degrees; 0.5 stands upright.
  ui->MnozhFuelStrel = -90;
  ui->FuelStrelImage = Gauge("Fuel", root->transform(), {0, 205}, 120, level_ui_art::Dial(135, 90, 2, 2, 0), 135, 90,
                             {"E", "", "F"}, nullptr, nullptr, "");

  RawImage* window = Picture("GearWindow", root->transform(), nullptr, {0.5f, 0}, {0, 70}, {86, 100}, {0.5f, 0.5f},
                             Color(0.05f, 0.06f, 0.08f, 0.75f));
  ui->GearText = Label("GearText", window->transform(), UIPriborka::GearLetter(UIPriborka::gear), 70, {0.5f, 0.5f}, {0, 0},
                       {86, 100}, Color(1.0f, 0.85f, 0.35f, 1));
}

}  // namespace app
