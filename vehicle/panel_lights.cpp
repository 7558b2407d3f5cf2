/*
 * Shows the car's state on its dashboard by toggling indicator objects and turning needles. Init
 * hands this component to the engine and the `lights` found among the children; `lights` then
 * writes the lamp states, and UpdatePanelLights applies them. Indicators are touched only on a
 * change, whereas needles are set on every call.
 */
#include "vehicle/panel_lights.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "mods/mod_log.h"
#include "vehicle/lights.h"
#include "vehicle/soft_body_engine.h"

bool& PanelLights::State(Indicator i) {
  switch (i) {
    case TurnLeft:
      return turnLeft;
    case TurnRight:
      return turnRight;
    case SvetGabarit:
      return svetGabarit;
    case SvetBlizh:
      return svetBlizh;
    case SvetDaln:
      return svetDaln;
    case Handbrake:
      return handbrake;
    case CheckEngine:
      return checkEngine;
    default:
      break;
  }
  // EndBenzin has no case of its own and is served here, along with any unlisted value.
  return endBenzin;
}

void PanelLights::Init() {
  if (gameObject()) {
    if (auto* e = gameObject()->GetComponentInChildren<SoftBodyEngine>(true)) e->panelLightsControl = this;
    if (auto* l = gameObject()->GetComponentInChildren<lights>(true)) l->panelLightsControl = this;
  }
  // Takes the present pose as the rest pose, so it must run before UpdatePanelLights has turned
  // the needles; otherwise the turned angle would become the new base.
  for (Needle* n : {&speedNeedle, &tahomNeedle, &fuelNeedle})
    if (auto* o = n->object.get()) n->startEuler = o->transform()->localEulerAngles();
}

void PanelLights::AddDashboardIndicatorObject(eng::GameObject* object, const std::string& type,
                                              const std::string& info) {
  Indicator i;
  if (type == "marker")
    i = SvetGabarit;
  else if (type == "low_beam")
    i = SvetBlizh;
  else if (type == "high_beam")
    i = SvetDaln;
  else if (type == "turn_left")
    i = TurnLeft;
  else if (type == "turn_right")
    i = TurnRight;
  else if (type == "handbrake")
    i = Handbrake;
  else if (type == "fuel_level")
    i = EndBenzin;
  else {
    ModLog::Log("Wrong type '" + type + "' in <dashboard_indicator> in <dashboard_indicators>" + info, "red");
    // An unknown word is logged but the object is still filed, so it lights with the markers.
    i = SvetGabarit;
  }
  indicatorObjects[i].emplace_back(object);
}

void PanelLights::SetNeedle(Needle& n, eng::GameObject* object, float startAngle, float multiplier) {
  n.object = object;
  n.startAngle = startAngle;
  n.multiplier = multiplier;
  if (object) n.startEuler = object->transform()->localEulerAngles();
}

void PanelLights::UpdatePanelLights() {
  for (int i = 0; i < kCount; ++i) {
    const bool s = State(Indicator(i));
    if (s == last[i]) continue;
    for (auto& h : indicatorObjects[i])
      if (auto* o = h.get()) o->SetActive(s);
    last[i] = s;
  }
  auto turn = [](Needle& n, float input) {
    eng::GameObject* o = n.object.get();
    if (!o) return;
    // Starting from the rest pose each time keeps turns from adding up. With startAngle 10 and
    // multiplier 2, an input of 30 lowers y by 70 however often this runs.
    eng::Vec3 e = n.startEuler;
    e.y -= input * n.multiplier + n.startAngle;
    o->transform()->SetLocalEulerAngles(e);
  };
  // The magnitude is used, so reversing moves the needle the same way as driving forward.
  turn(speedNeedle, std::fabs(speedValue));
  turn(tahomNeedle, tahomValue);
  turn(fuelNeedle, fuelValue);
}

void PanelLights::Reset() {
  for (auto& l : indicatorObjects) l.clear();
  for (int i = 0; i < kCount; ++i) State(Indicator(i)) = false;
  // The states are now false, so the opposite value here makes the next UpdatePanelLights switch
  // off every indicator filed after the reset, whatever its initial active state.
  last.fill(true);
  speedNeedle = tahomNeedle = fuelNeedle = Needle{};
}
