// SoftBodyEngine: turns the driver's inputs into the four values the soft-body solver reads once per
// frame (drive torque `mottorq`, brake `brktorq`, handbrake `sptorq`, steering angle `strangl`, kept in
// the SoftBodyDriveOutputs base so the solver's driver reads them without knowing the engine).
//
// The physics update runs every fixed step: speed from the frame, driven-wheel speed, gearbox, engine,
// brakes, sound, lamps, fuel. The frame update steers, turns the steering-wheel model and feeds the
// dashboards. Drive() is the physics update after the speed has been measured, so a caller (the tests,
// a tool) can give the speed itself with SetRealSpeed.
//
// Gears: 0 reverse, 1 neutral, 2 and up forward; gearRatio holds one ratio per gear index.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_shader_springs_controller.h"

namespace eng {
class AudioSource;
class GameObject;
class Transform;
}  // namespace eng
class SoftBodyWheel;
class lights;
class PanelLights;

struct EngineTorqueMultiplierOnRPM {
  float rpm;
  float torqueMultiplier;
};

class SoftBodyEngine : public eng::Component, public SoftBodyDriveOutputs {
 public:
  // Parameters (the car loader overrides them from the car mod).
  float mot = 50;
  float brk = 40;
  float spbrk = 100;
  float str = 45;
  float gearUpOborotValue = 4250;
  float gearDownOborotValue = 2000;
  float mainPairValue = 1;
  std::vector<float> gearRatio;  // index 0 reverse, 1 neutral, 2.. forward
  std::vector<EngineTorqueMultiplierOnRPM> engineTorqueMultiplierOnRPM{{0, 0.3f}, {4000, 1},  {4500, 1},
                                                                       {5500, 0}, {6500, -1}, {10000, -1}};
  float targetIdleObor = 1000;
  float maxObor = 8000;
  float maxOborOnNeutralGear = 5500;
  float speedChangeObor1 = 2;
  float perekltimer = 0.5f;
  float speedstr = 70;
  float arcadeSteeringSpeed = 75;
  float forceback = 0.05f;
  float forcehands = 20;
  float minpovorspeed = 7.5f;
  float zvukStepen = 1.3f;
  float maxbnz = 70;
  float kolvobnz = 70;
  float rashodbnz = 17;
  float minkolvosignlamp = 10;
  float rulStepen = 1;

  // State.
  int gear = 1;
  int lastgear = 1;
  bool perekl = false;
  float timeperekl = 0;
  bool engwork = false;
  bool autogear = true;
  float obor = 0;
  float obor1 = 0;
  float moment = 0;
  bool stopsign = false;
  bool zadsign = false;
  int Brakeonoff = 0;
  bool zapravl = false;
  bool isUnderControl = false;
  float Hor = 0, Ver = 0;
  bool Sp = false;
  float realSpeed = 0, realSpeedAbs = 0;
  int realSpeedRound = 0;
  float srspd = 0;
  int nbsprivwhs = 0;
  float sumspdprivwhs = 0;
  float zvukaccel = 0;
  static constexpr float kSilentBelowRpm = 100;  // a stopped engine is heard until it spins below this
  float glush = 0;  // exhaust smoke strength
  float maxstr = 0, backSteering = 0, handSteering = 0;

  // References.
  std::vector<eng::Handle<SoftBodyWheel>> wheelsArray;
  eng::GameObject* audio1 = nullptr;
  eng::AudioSource* SKRaudiosource = nullptr;
  eng::Transform* rul = nullptr;  // steering-wheel model, may be none
  eng::Vec3 rulStartAngle{0, 0, 0};
  lights* lightControl = nullptr;
  PanelLights* panelLightsControl = nullptr;
  // The frame whose centre and front vertices give the speed; null: the scene's driver.
  const SoftBodyShaderSpringsController* frame = nullptr;

  // Fuel station rules: fuel units per second while refuelling, price per unit, and the account that
  // pays (empty: free). The economy points these at its own values.
  static inline float SpeedZapravki = 3;
  static inline float StoimBenzLitr = 50;
  static inline std::function<void(float amount)> PayForFuel;

  // Called by the loader's task after the solver and meshes are built.
  void Init(const SoftBodyRunOnMain& runOnMain = {});
  void FixedUpdate() override;
  void Update() override;

  // The physics update with the time step; PhysicsStep measures the speed first.
  void PhysicsStep(float dt);
  void Drive(float dt);
  void FrameStep(float dt);
  void SetRealSpeed(float kmh);

  void ResetValuesAfterRespawn();
  void SetFuelLevel(float value) { kolvobnz = maxbnz * value; }
  void EngStart();
  void GearUp();
  void GearDown();
  float GetMomentFromRPM(float rpm) const;
  // Where the torque curve falls to no drive past its peak (the end of useful revs), at most maxObor.
  float RedlineRpm() const;
  // The speed at which the top gear reaches RedlineRpm: as fast as the engine drives the car on the flat.
  float TopSpeed() const;
  int topGear() const { return static_cast<int>(gearRatio.size()) - 1; }
  float Ratio(int g) const { return g >= 0 && g < static_cast<int>(gearRatio.size()) ? gearRatio[g] : 0.0f; }

  // Stages of the physics update, in order.
  void UpdateControlValues();
  void MeasureDrivenWheels();
  void WorkGearbox(float dt);
  void WorkEngine(float dt);
  void WorkBrake(float dt);
  void WorkSound();
  void WorkLight(float dt);
  void WorkBenzine(float dt);
  // Stages of the frame update.
  void WorkSteering(float dt);
  void WorkSteeringWheel();
  void UpdateUI();

 private:
  bool noDrivenWheelsLogged_ = false;
};
