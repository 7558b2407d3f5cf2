// lights: the car's exterior lamps. Each lamp group (brake, reverse, turn signals, marker, low and high
// beam) has a state and a "...Last" copy of the state last applied; lamp meshes, flare objects and lamp
// materials are touched only when a group's state changes. The engine calls WorkLights and then
// UpdateLights every physics step after setting `stop` and `reverse`.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/light_type.h"

class SoftBodyEngine;
class PanelLights;

// A lamp mesh of the model: it swaps its first material for MaterialON while its group is lit.
class LightMeshObject : public eng::Component {
 public:
  LightType Type = LightType::SvetGabarit;
  eng::MaterialPtr MaterialON;
  eng::MeshRenderer* MeshRend = nullptr;
  eng::MaterialPtr DefaultMaterial;
  void StartFunc();
  void Switch(bool on);
};

// A lamp flare object: shown while its group is lit.
class LightFlareObject : public eng::Component {
 public:
  LightType Type = LightType::SvetGabarit;
};

// One step of the turn-signal blink: while a signal is on, the phase flips whenever its time runs out (lit
// for `litSeconds`, dark for `darkSeconds`); with none on it is dark and starts afresh.
void StepTurnSignalBlink(bool signalOn, float litSeconds, float darkSeconds, float dt, bool& lit, float& secondsLeft);

class lights : public eng::Component {
 public:
  using LightType = ::LightType;

  // A lamp material of the car body: its colour at load is the "off" state, the mod's colour "on".
  class LightMaterial {
   public:
    eng::MaterialPtr material;
    eng::Color colorOff;
    eng::Color colorOn;
    void Switch(bool on);
  };

  int svet = 2;           // headlight mode 0..3
  int povorot = 0;        // 0 off, 1 left, 2 right, 3 hazard
  bool povormig = false;  // blink phase: lit
  float povmigotch = 0;   // seconds left in the phase
  float migtime1 = 0.5f;  // lit phase, s
  float migtime2 = 0.5f;  // dark phase, s

  bool stop = false, reverse = false, turnLeft = false, turnRight = false, svetGabarit = false, svetBlizh = false,
       svetDaln = false, svetBlizhAndDaln = false;
  bool stopLast = true, reverseLast = true, turnLeftLast = true, turnRightLast = true, svetGabaritLast = true,
       svetBlizhLast = true, svetDalnLast = true, svetBlizhAndDalnLast = true;

  // Per group, indexed by LightType.
  std::array<std::vector<eng::Handle<LightMeshObject>>, kLightTypeCount> ListOfMesh;
  std::array<std::vector<eng::Handle<LightFlareObject>>, kLightTypeCount> ListOfFlare;
  std::array<std::vector<LightMaterial>, kLightTypeCount> ListOfMaterial;

  SoftBodyEngine* SKRengine = nullptr;
  PanelLights* panelLightsControl = nullptr;

  // After the car is assembled: registers with the engine, collects lamp meshes and flares of the
  // children, forces a full apply.
  void Init();
  // Files a lamp material under a type word; other words go to the marker group with a red line.
  void AddLightMaterial(const std::string& type, const eng::MaterialPtr& material, const eng::Color& selfIllumColor,
                        const std::string& frameFileName);
  // Player requests (when under control), blinking and headlight modes; dt is the step time.
  void WorkLights(bool isUnderControl, float dt);
  void UpdateLights();
  // Empties every list and forces a full apply on the next update (start of a car load).
  void ResetLists();

  bool& State(LightType t);
  bool& Last(LightType t);

 private:
  void ApplyGroup(LightType t, bool on);
};
