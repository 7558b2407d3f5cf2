/*
 * Turns driver requests into lamp group states and applies them to meshes, flares and materials.
 * WorkLights only computes states and copies them to the dashboard; UpdateLights then compares
 * each state with its last applied copy and calls ApplyGroup where they differ. Init and
 * ResetLists set every copy to the opposite of its state, which makes the next UpdateLights touch
 * all groups.
 */
#include "vehicle/lights.h"

#include "engine/core/game_object.h"
#include "mods/mod_log.h"
#include "player/control.h"
#include "vehicle/panel_lights.h"
#include "vehicle/soft_body_engine.h"

void LightMeshObject::StartFunc() {
  if (!MeshRend) MeshRend = gameObject() ? gameObject()->GetComponent<eng::MeshRenderer>() : nullptr;
  // Recorded once only. A repeated call while the lamp is lit would otherwise take MaterialON for
  // the default, and the lamp could not go dark again.
  if (MeshRend && !DefaultMaterial) DefaultMaterial = MeshRend->sharedMaterial();
}

void LightMeshObject::Switch(bool on) {
  if (!MeshRend) return;
  eng::MaterialPtr m = on ? MaterialON : DefaultMaterial;
  // With no material for the wanted state the mesh keeps the one it has.
  if (!m) return;
  if (MeshRend->sharedMaterials.empty())
    MeshRend->sharedMaterials.push_back(m);
  else
    MeshRend->sharedMaterials[0] = m;
}

void StepTurnSignalBlink(bool signalOn, float litSeconds, float darkSeconds, float dt, bool& lit, float& secondsLeft) {
  if (!signalOn) {
    lit = false;
    secondsLeft = 0;
    return;
  }
  // A new signal lights at once, since the off state leaves lit false and no time. With 0.5 s
  // phases and steps of 0.2 s the time left runs 0.3, 0.1, -0.1, so the flip comes on the fourth
  // step. The overshoot is dropped, making a phase last a whole number of steps.
  if (secondsLeft <= 0) {
    lit = !lit;
    secondsLeft = lit ? litSeconds : darkSeconds;
  }
  secondsLeft -= dt;
}

void lights::LightMaterial::Switch(bool on) {
  if (!material) return;
  material->SetFloat("_isSelfIllumination", on ? 1.0f : 0.0f);
  material->SetColor(on ? colorOn : colorOff);
}

bool& lights::State(LightType t) {
  switch (t) {
    case LightType::Stop:
      return stop;
    case LightType::Reverse:
      return reverse;
    case LightType::TurnRight:
      return turnRight;
    case LightType::TurnLeft:
      return turnLeft;
    case LightType::SvetGabarit:
      return svetGabarit;
    case LightType::SvetBlizh:
      return svetBlizh;
    case LightType::SvetDaln:
      return svetDaln;
    case LightType::SvetBlizhAndDaln:
      break;
  }
  // Reached for SvetBlizhAndDaln and also for a value outside the enum, so a valid reference is
  // returned in either case.
  return svetBlizhAndDaln;
}

bool& lights::Last(LightType t) {
  switch (t) {
    case LightType::Stop:
      return stopLast;
    case LightType::Reverse:
      return reverseLast;
    case LightType::TurnRight:
      return turnRightLast;
    case LightType::TurnLeft:
      return turnLeftLast;
    case LightType::SvetGabarit:
      return svetGabaritLast;
    case LightType::SvetBlizh:
      return svetBlizhLast;
    case LightType::SvetDaln:
      return svetDalnLast;
    case LightType::SvetBlizhAndDaln:
      break;
  }
  return svetBlizhAndDalnLast;
}

void lights::Init() {
  if (gameObject()) {
    if (auto* e = gameObject()->GetComponentInChildren<SoftBodyEngine>(true)) {
      SKRengine = e;
      e->lightControl = this;
    }
    // Meshes and flares are collected again from the children, so calling Init twice files no
    // duplicates. ListOfMaterial is left alone because AddLightMaterial fills it and nothing here
    // could rebuild it.
    for (auto& l : ListOfMesh) l.clear();
    for (auto& l : ListOfFlare) l.clear();
    for (auto* m : gameObject()->GetComponentsInChildren<LightMeshObject>(true)) {
      // Must run before the UpdateLights below, which may switch the mesh and needs its default
      // material recorded.
      m->StartFunc();
      ListOfMesh[static_cast<int>(m->Type)].emplace_back(m);
    }
    for (auto* f : gameObject()->GetComponentsInChildren<LightFlareObject>(true))
      ListOfFlare[static_cast<int>(f->Type)].emplace_back(f);
  }
  for (int t = 0; t < kLightTypeCount; ++t) Last(LightType(t)) = !State(LightType(t));
  UpdateLights();
}

void lights::AddLightMaterial(const std::string& type, const eng::MaterialPtr& material,
                              const eng::Color& selfIllumColor, const std::string& frameFileName) {
  LightMaterial lm;
  lm.material = material;
  // The current colour becomes the "off" colour, so the material has to be filed while it still
  // shows its unlit look.
  lm.colorOff = material ? material->color() : eng::Color::White();
  lm.colorOn = selfIllumColor;
  auto t = LightTypeFromWord(type);
  if (!t) {
    ModLog::Log("Wrong type '" + type + "' in <light_material> in <light_materials> in " + frameFileName, "red");
    t = LightType::SvetGabarit;
  }
  ListOfMaterial[static_cast<int>(*t)].push_back(lm);
}

void lights::WorkLights(bool isUnderControl, float dt) {
  // Requests are consumed, each flag being cleared as it is read, only while the car is under
  // control. Blinking and headlight modes go on either way.
  if (isUnderControl) {
    if (control::povorL) {
      control::povorL = false;
      // The same request again cancels the signal, and another one replaces it: left then right
      // goes 1 to 2. As povorot stays nonzero in that change, the blink phase carries on without a
      // restart.
      povorot = povorot == 1 ? 0 : 1;
    }
    if (control::povorR) {
      control::povorR = false;
      povorot = povorot == 2 ? 0 : 2;
    }
    if (control::povorA) {
      control::povorA = false;
      povorot = povorot == 3 ? 0 : 3;
    }
    if (control::svet) {
      control::svet = false;
      svet = svet >= 3 ? 0 : svet + 1;
    }
  }

  StepTurnSignalBlink(povorot != 0, migtime1, migtime2, dt, povormig, povmigotch);
  turnLeft = povormig && (povorot == 1 || povorot == 3);
  turnRight = povormig && (povorot == 2 || povorot == 3);

  // Mode 1 lights the markers, 2 adds the low beam and 3 has the high beam instead. The combined
  // group stays on between 2 and 3, so UpdateLights does not touch it on that change.
  svetGabarit = svet >= 1 && svet <= 3;
  svetBlizh = svet == 2;
  svetDaln = svet == 3;
  svetBlizhAndDaln = svet == 2 || svet == 3;

  if (panelLightsControl) {
    // The panel receives the blinked states, not povorot, which keeps its arrows in phase with the
    // outside lamps.
    panelLightsControl->turnLeft = turnLeft;
    panelLightsControl->turnRight = turnRight;
    panelLightsControl->svetGabarit = svetGabarit;
    panelLightsControl->svetBlizh = svetBlizh;
    panelLightsControl->svetDaln = svetDaln;
  }
}

void lights::ApplyGroup(LightType t, bool on) {
  const int i = static_cast<int>(t);
  for (auto& h : ListOfMesh[i])
    if (LightMeshObject* m = h.get()) m->Switch(on);
  auto& flares = ListOfFlare[i];
  for (size_t k = 0; k < flares.size();) {
    LightFlareObject* f = flares[k].get();
    if (!f || !f->gameObject() || f->gameObject()->destroyed()) {
      // Erasing moves the next flare into slot k, so k advances only when an entry is kept.
      flares.erase(flares.begin() + static_cast<long>(k));
      continue;
    }
    f->gameObject()->SetActive(on);
    ++k;
  }
  for (auto& m : ListOfMaterial[i]) m.Switch(on);
}

void lights::UpdateLights() {
  static constexpr LightType kOrder[] = {LightType::Stop,      LightType::Reverse,         LightType::TurnLeft,
                                         LightType::TurnRight, LightType::SvetGabarit,     LightType::SvetBlizh,
                                         LightType::SvetDaln,  LightType::SvetBlizhAndDaln};
  for (LightType t : kOrder) {
    const bool s = State(t);
    if (s == Last(t)) continue;
    ApplyGroup(t, s);
    Last(t) = s;
  }
}

void lights::ResetLists() {
  for (auto& l : ListOfMesh) l.clear();
  for (auto& l : ListOfFlare) l.clear();
  for (auto& l : ListOfMaterial) l.clear();
  // Only the lists and the copies change; the states themselves survive the reset. An UpdateLights
  // before the lists are refilled uses up this forced apply, but Init forces another after
  // collecting the lamps.
  for (int t = 0; t < kLightTypeCount; ++t) Last(LightType(t)) = !State(LightType(t));
}
