/*
 * Lays a lamp picture over each switch button of the HUD and recolours it by the switch states of
 * the car under control. AddHudLamps creates the overlays once; from then on LateUpdate takes one
 * SwitchState per frame and asks LampColor for each lamp's colour. LampColor depends on its
 * arguments alone, so the same state gives the same colours.
 */
#include "app/level_hud_lamps.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "player/control.h"
#include "ui/level_ui_art.h"
#include "vehicle/instrument_values.h"

namespace app {

namespace {

using eng::Color;

// Zero alpha makes an unlit lamp invisible, leaving the button beneath as it is.
const Color kDark(0, 0, 0, 0);
const Color kGreen(0.35f, 1.0f, 0.45f, 1);
const Color kBlue(0.45f, 0.75f, 1.0f, 1);
const Color kAmber(1.0f, 0.72f, 0.2f, 1);
const Color kRed(1.0f, 0.3f, 0.25f, 1);

Color Dimmed(Color c, float a) {
  c.a = a;
  return c;
}

}  // namespace

SwitchState SwitchState::OfCarUnderControl() {
  // The values are matched to SwitchState's fields by position, so this order must follow their
  // declaration.
  return {InstrumentValues::headlightMode, InstrumentValues::turnSignal, InstrumentValues::signalLit,
          InstrumentValues::engineOn, InstrumentValues::handbrake};
}

Color HudLamps::LampColor(Lamp lamp, const SwitchState& s) {
  // Both signals and the hazard lamp share this blink phase. With turnSignal 3, a lit phase shows
  // both arrows green and the hazard full red; the unlit phase hides the arrows and dims the
  // hazard to 0.45.
  const bool blink = s.signalLit;
  switch (lamp) {
    case Lights:
      if (s.headlightMode == 1) return Dimmed(kGreen, 0.5f);
      if (s.headlightMode == 2) return kGreen;
      if (s.headlightMode == 3) return kBlue;
      return kDark;
    case TurnLeft: return blink && (s.turnSignal == 1 || s.turnSignal == 3) ? kGreen : kDark;
    case TurnRight: return blink && (s.turnSignal == 2 || s.turnSignal == 3) ? kGreen : kDark;
    // The hazard switch glows steadily while on and brightens with the lamps.
    case Hazard: return s.turnSignal == 3 ? (blink ? kRed : Dimmed(kRed, 0.45f)) : kDark;
    case Engine: return s.engineOn ? kAmber : kDark;
    case Handbrake: return s.handbrake ? kRed : kDark;
    case kCount: break;
  }
  return kDark;
}

void HudLamps::LateUpdate() {
  const SwitchState s = SwitchState::OfCarUnderControl();
  // Lamps whose button was absent at build time have an empty handle and are skipped.
  for (int i = 0; i < kCount; ++i)
    if (eng::ui::RawImage* img = lamps[i].get()) {
      const Color c = LampColor(static_cast<Lamp>(i), s);
      if (img->color != c) img->color = c;
    }
}

HudLamps* AddHudLamps(eng::GameObject* host, control* c) {
  auto* hud = host->AddComponent<HudLamps>();
  // Pairs each lamp with the control field holding its button image, so a new lamp needs a row
  // here and a case in LampColor. The control passed in must not be null.
  const std::pair<HudLamps::Lamp, eng::Handle<eng::ui::RawImage> control::*> pads[] = {
      {HudLamps::Lights, &control::rawImageSvet},     {HudLamps::TurnLeft, &control::rawImagePovorL},
      {HudLamps::TurnRight, &control::rawImagePovorR}, {HudLamps::Hazard, &control::rawImagePovorA},
      {HudLamps::Engine, &control::rawImageEngine},   {HudLamps::Handbrake, &control::rawImageSpa}};
  for (const auto& [lamp, image] : pads) {
    eng::ui::RawImage* pad = (c->*image).get();
    if (!pad) continue;
    eng::ui::RectTransform* r = eng::ui::CreateRect("Lamp", pad->transform());
    r->Stretch();
    auto* img = r->gameObject()->AddComponent<eng::ui::RawImage>();
    img->texture = level_ui_art::PadLamp();
    img->color = kDark;
    // The overlay covers its whole button, so as a raycast target it could catch the taps meant
    // for the button.
    img->raycastTarget = false;
    hud->lamps[lamp] = img;
  }
  return hud;
}

}  // namespace app
