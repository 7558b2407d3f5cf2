/*
 * Simulates the powertrain and steering in two passes that share the object's fields: a fixed-step
 * pass for torque, brakes and fuel, and a frame pass for steering and displays. Within Drive the
 * order matters. The mean driven-wheel speed sets the target revs, the gearbox picks the ratio the
 * engine stage uses, and the brake stage may then cancel the torque just computed. Sound and lamps
 * read the brake flag of the same step, while running out of fuel stops the engine stage from the
 * next step on.
 */
#include "vehicle/soft_body_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "mods/mod_log.h"
#include "player/control.h"
#include "softbody/soft_body_pbd_controller.h"
#include "ui/menuoptions.h"
#include "vehicle/instrument_values.h"
#include "vehicle/lights.h"
#include "vehicle/panel_lights.h"
#include "vehicle/soft_body_wheel.h"
#include "vehicle/vehicle_gate.h"

void SoftBodyEngine::Init(const SoftBodyRunOnMain& runOnMain) {
  gear = 1;
  lastgear = 1;
  obor = obor1 = targetIdleObor;
  noDrivenWheelsLogged_ = false;
  // Used only when the car supplied no ratios: index 0 is reverse, 1 neutral, and 2 to 6 are five
  // forward gears, so topGear() is 6.
  if (gearRatio.empty()) gearRatio = {3, 0, 3.6f, 2.2f, 1.4f, 1, 0.7f};
  auto onMain = [this] {
    SKRaudiosource = audio1 ? audio1->GetComponent<eng::AudioSource>() : nullptr;
    if (rul) rulStartAngle = rul->localEulerAngles();
    wheelsArray.clear();
    if (gameObject())
      for (auto* w : gameObject()->GetComponentsInChildren<SoftBodyWheel>(true)) wheelsArray.emplace_back(w);
    if (auto* pbd = SoftBodyPBDController::Instance) {
      // A lambda without captures, so the engine is passed through the context pointer set on the
      // next line.
      pbd->onReset = [](void* ctx) { static_cast<SoftBodyEngine*>(ctx)->ResetValuesAfterRespawn(); };
      pbd->onResetCtx = this;
    }
    // Takes the solver's driver only if no other engine has claimed it.
    if (auto* d = SoftBodyShaderSpringsController::Instance; d && !d->engine) d->engine = this;
  };
  if (runOnMain)
    runOnMain(onMain);
  else
    onMain();
  if (!engwork && kolvobnz > 0) engwork = true;
  autogear = menuoptions::gear == 0;
}

void SoftBodyEngine::FixedUpdate() {
  if (!VehicleGate::CarLoaded()) return;
  PhysicsStep(eng::Time::deltaTime);
}

void SoftBodyEngine::Update() {
  if (!VehicleGate::CarLoaded()) return;
  FrameStep(eng::Time::deltaTime);
}

void SoftBodyEngine::SetRealSpeed(float kmh) {
  realSpeed = kmh;
  realSpeedAbs = std::fabs(kmh);
  // Serves as the standstill test elsewhere: anything from -0.5 to 0.5 km/h rounds to 0, which a
  // jittering soft body needs to count as stopped.
  realSpeedRound = static_cast<int>(eng::RoundHalfEven(kmh));
}

void SoftBodyEngine::PhysicsStep(float dt) {
  isUnderControl = control::isUnderControl(transform());
  UpdateControlValues();
  const SoftBodyShaderSpringsController* f = frame ? frame : SoftBodyShaderSpringsController::Instance;
  float kmh = 0;
  if (f) {
    const eng::Vec3 dir = f->GetOrientationVectorFromCenterToFront();
    const float len = glm::length(dir);
    // Projecting the velocity on the centre-to-front direction makes reversing negative and
    // ignores sideways sliding. A collapsed direction would divide by zero, so the speed stays 0.
    if (len > 0.00001f) kmh = glm::dot(f->GetVelocityOfOrientationCenterVertex(), dir / len) * 3.6f;
  }
  SetRealSpeed(kmh);
  Drive(dt);
}

void SoftBodyEngine::Drive(float dt) {
  MeasureDrivenWheels();
  WorkGearbox(dt);
  WorkEngine(dt);
  WorkBrake(dt);
  WorkSound();
  WorkLight(dt);
  WorkBenzine(dt);
}

void SoftBodyEngine::FrameStep(float dt) {
  isUnderControl = control::isUnderControl(transform());
  UpdateControlValues();
  WorkSteering(dt);
  WorkSteeringWheel();
  UpdateUI();
}

void SoftBodyEngine::UpdateControlValues() {
  // Without control the last inputs stay in force; they are not cleared.
  if (!isUnderControl) return;
  Hor = control::H;
  Ver = control::V;
  Sp = control::Spac;
  if (control::switch_startengine) {
    // Cleared on use, because both the physics and the frame pass come through here and one press
    // must toggle the engine once.
    control::switch_startengine = false;
    if (kolvobnz > 0) engwork = !engwork;
  }
}

void SoftBodyEngine::MeasureDrivenWheels() {
  sumspdprivwhs = 0;
  nbsprivwhs = 0;
  for (const auto& h : wheelsArray) {
    const SoftBodyWheel* w = h.get();
    if (!w) continue;
    if (w->MotorForce > 0) {
      sumspdprivwhs += w->Speed;
      ++nbsprivwhs;
    } else if (w->MotorForce < 0) {
      // A negative MotorForce marks a wheel whose Speed has the opposite sign, so it is
      // subtracted. Speeds 30 (force 1) and -28 (force -1) average to 29.
      sumspdprivwhs -= w->Speed;
      ++nbsprivwhs;
    }
  }
  if (nbsprivwhs > 0) {
    srspd = sumspdprivwhs / static_cast<float>(nbsprivwhs);
    return;
  }
  // No driven wheel: the mean is undefined; the engine idles instead of feeding NaN to the solver.
  srspd = 0;
  if (!noDrivenWheelsLogged_) {
    noDrivenWheelsLogged_ = true;
    ModLog::Log("The car has no driven wheels (every wheel's torque_ratio is 0): the engine only idles", "orange");
  }
}

void SoftBodyEngine::WorkGearbox(float dt) {
  const int top = topGear();
  // Road speed in km/h at which gear g turns the engine at 90% of the shift-up revs. With the
  // default values, second index gear 2 gives 4250 * 0.9 / (3.6 * 45) = 23.6. Requiring it as well
  // as the revs keeps spinning wheels alone from shifting up.
  auto limitUp = [&](int g) { return gearUpOborotValue * 0.9f / (Ratio(g) * mainPairValue * 45); };
  auto limitDown = [&](int g) { return gearDownOborotValue * 1.1f / (Ratio(g) * mainPairValue * 45); };
  if (autogear) {
    bool forward = false;
    if (gear == 1) {
      if (Ver > 0 && !Sp && top >= 2) {
        gear = 2;
        forward = true;
      } else if (Ver < 0 && !Sp) {
        gear = 0;
      }
    } else if (gear >= 2) {
      forward = true;
    } else if (gear == 0) {
      // Reverse is left only once the car has stopped and the driver no longer asks to go
      // backwards.
      if (realSpeedRound == 0 && Ver >= 0) gear = 1;
    }
    if (forward && gear <= top) {
      if (obor1 > gearUpOborotValue && gear<top&& static_cast<float>(realSpeedRound)> limitUp(gear)) ++gear;
      // Gear 2 is the lowest forward gear, so it is not shifted down here; the next line drops it
      // to neutral at standstill.
      if (obor1 < gearDownOborotValue && gear != 2 && static_cast<float>(realSpeedRound) < limitDown(gear)) --gear;
      if (gear == 2 && Ver <= 0 && realSpeedRound == 0) gear = 1;
    }
  } else if (isUnderControl) {
    if (control::GearUp) {
      control::GearUp = false;
      GearUp();
    }
    if (control::GearDown) {
      control::GearDown = false;
      GearDown();
    }
  }

  if (gear != lastgear) {
    // Leaving neutral needs no pause. Any other change starts the timer, during which WorkEngine
    // gives no torque.
    if (lastgear != 1) {
      perekl = true;
      timeperekl = perekltimer;
    }
    lastgear = gear;
  }
  if (perekl) {
    timeperekl -= dt;
    if (timeperekl <= 0) perekl = false;
  }
}

void SoftBodyEngine::GearUp() {
  if (gear < topGear()) ++gear;
}

void SoftBodyEngine::GearDown() {
  if (gear > 0) --gear;
}

// A toggle, despite the name: it also stops a running engine, and does nothing on an empty tank.
void SoftBodyEngine::EngStart() {
  if (kolvobnz > 0) engwork = !engwork;
}

void SoftBodyEngine::WorkEngine(float dt) {
  if (!engwork) {
    moment = 0;
    mottorq = 0;
    obor = 0;
    // Spins down by a tenth per call: 1000, 900, 810. WorkSound listens to this value to decide
    // when to mute.
    obor1 -= obor1 * 0.1f;
    return;
  }
  const bool brakesOn = Brakeonoff == 1;  // left by the previous step's brake decision
  float limit = maxObor;
  // In neutral the wheels say nothing about the revs, so the pedal moves them directly, between
  // idle and the neutral limit.
  if (gear == 1) {
    if (Ver != 0 && obor < maxOborOnNeutralGear && !brakesOn) obor += 5500 * dt;
    if (Ver <= 0 && obor > targetIdleObor) obor -= 4000 * dt;
    obor = std::max(obor, targetIdleObor);
    limit = maxOborOnNeutralGear;
  } else if (gear >= 2) {
    // Wheel speed converted to revs: 20 km/h at ratio 3.6 and main pair 1 gives 3240. At 5 km/h
    // the result is 810, so idle (1000) is used instead.
    obor = std::max(targetIdleObor, srspd * Ratio(gear) * mainPairValue * 45);
  } else {
    // The wheels turn backwards in reverse, hence the negative factor: -10 km/h at ratio 3 gives
    // 1350.
    obor = std::max(targetIdleObor, srspd * Ratio(0) * mainPairValue * -45);
  }
  obor = std::min(obor, limit);
  // obor is the target and obor1 the smoothed revs that torque, sound and gauges use. With dt 0.02
  // and the default rate 2, each step closes 4% of the gap.
  obor1 += (obor - obor1) * dt * speedChangeObor1;
  moment = GetMomentFromRPM(obor1);

  if (gear == 1 || perekl) {
    // With the brakes on, neither this nor the next branch runs, and mottorq keeps the 0 WorkBrake
    // left in the previous step.
    mottorq = 0;
  } else if (!brakesOn) {
    // The automatic drives backwards on a negative Ver, which already gives the right sign. In
    // manual reverse the driver presses forward, so the sign is flipped.
    if (gear >= 2 || autogear)
      mottorq = moment * mot * Ver;
    else
      mottorq = moment * mot * -Ver;
  }
}

// Interpolates the torque curve linearly and scales it by the current gear. At 2000 rpm the
// default curve gives 0.65; with ratio 3.6 and main pair 1 the result is 0.65 * 5.6 = 3.64. Revs
// outside the table give 0, including the last point itself. Points must be in rising rpm order.
float SoftBodyEngine::GetMomentFromRPM(float rpm) const {
  const auto& c = engineTorqueMultiplierOnRPM;
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i].rpm <= rpm && rpm < c[i + 1].rpm) {
      const float t = (rpm - c[i].rpm) / (c[i + 1].rpm - c[i].rpm);
      const float m = c[i].torqueMultiplier + t * (c[i + 1].torqueMultiplier - c[i].torqueMultiplier);
      return m * (Ratio(gear) * mainPairValue + 2);
    }
  }
  return 0;
}

void SoftBodyEngine::WorkBrake(float dt) {
  bool brake;
  if (autogear) {
    // Under the automatic, Ver means direction, so it brakes only when it opposes the motion:
    // backwards while rolling in neutral or a forward gear, or forwards while the wheels or the
    // car still go back.
    brake = (gear > 0 && Ver < 0 && realSpeedAbs != 0) || (Ver > 0 && eng::RoundHalfEven(srspd) < -5) ||
            (gear == 0 && Ver > 0 && realSpeedAbs != 0);
  } else {
    brake = Ver < 0;
  }
  // Stored before the standstill hold is added, so a parked car shows no stop lamp and its engine
  // is not held back in the next step.
  stopsign = brake;
  Brakeonoff = brake ? 1 : 0;
  if (realSpeed > -0.5f && realSpeed < 0.5f && Ver == 0) brake = true;  // hold at standstill
  if (brake) {
    // The brake bites at half strength and then builds up: with brk 40 and dt 0.02 it goes 20, 26,
    // 32, 38, 40.
    brktorq = brktorq == 0 ? brk * 0.5f : std::min(brktorq + 300 * dt, brk);
    mottorq = 0;
  } else {
    brktorq = 0;
  }
  sptorq = Sp ? spbrk : 0;
  if (panelLightsControl) panelLightsControl->handbrake = Sp;
}

void SoftBodyEngine::WorkSound() {
  // The clamp matters because a negative base with a fractional power gives NaN. At 1500 rpm and
  // the default 1.3 the result is about 1.2.
  zvukaccel = std::pow(std::max(obor1, 0.0f) / 1500 * zvukStepen, 0.7f);
  if (SKRaudiosource) {
    SKRaudiosource->pitch = zvukaccel;
    // Quieter off load: at zvukaccel 1.2 the volume is 0.58 when coasting, braking or shifting,
    // and 0.9 under power.
    SKRaudiosource->volume = (Ver == 0 || stopsign || perekl) ? zvukaccel * 0.15f + 0.4f : zvukaccel * 0.25f + 0.6f;
    // A stopped engine falls silent once it has spun down, instead of humming at the lowest pitch.
    SKRaudiosource->mute = !engwork && obor1 < kSilentBelowRpm;
  }
  glush = engwork ? zvukaccel + 1 : 0;
}

void SoftBodyEngine::WorkLight(float dt) {
  zadsign = gear == 0 && !perekl;
  if (!lightControl) return;
  lightControl->stop = stopsign;
  lightControl->reverse = zadsign;
  lightControl->WorkLights(isUnderControl, dt);
  lightControl->UpdateLights();
}

void SoftBodyEngine::WorkBenzine(float dt) {
  // Consumption follows the smoothed revs, not the pedal: 3000 rpm at rate 17 burns 0.051 units
  // per second.
  kolvobnz -= dt * obor1 * rashodbnz * 0.000001f;
  if (kolvobnz < 0) {
    engwork = false;
    kolvobnz = 0;
  }
  if (!zapravl) return;
  // The rounded speed, as the station zones judge standing still: a resting soft body is never exactly 0.
  if (realSpeedRound != 0) {
    zapravl = false;
    if (kolvobnz >= maxbnz) kolvobnz = maxbnz;
    return;
  }
  if (kolvobnz < maxbnz) {
    kolvobnz += SpeedZapravki * dt;
    // Billed as it flows: with the defaults, 3 units a second at 50 each, so 150 per second.
    if (PayForFuel) PayForFuel(dt * StoimBenzLitr * SpeedZapravki);
  }
  if (kolvobnz >= maxbnz) {
    kolvobnz = maxbnz;
    zapravl = false;
  }
}

void SoftBodyEngine::WorkSteering(float dt) {
  const int mode = menuoptions::rulen;
  if (mode == 2) {
    strangl = str * Hor;
  } else if (mode == 0) {
    // The lock shrinks with speed down to a third: with the defaults, 45 degrees at rest, 22.5 at
    // 35 km/h and 14.85 from about 47 km/h up.
    maxstr = str * std::max(1 - std::fabs(realSpeed / speedstr), 0.33f);
    const float target = Hor == 0 ? 0 : Hor * maxstr;
    strangl = eng::MoveTowards(strangl, target, arcadeSteeringSpeed * dt);
  } else {
    // Any other mode balances two forces: the wheels pull back harder with angle and speed, while
    // the hands push with a fixed force.
    backSteering = strangl * forceback * realSpeedAbs;
    handSteering = forcehands * Hor;
    const float d = handSteering - backSteering;
    // Guarantees progress against a strong pull. At 20 degrees and 40 km/h the pull is 40 against
    // a hand force of 20, yet the angle still grows by minpovorspeed per second.
    if (Hor > 0 && d < minpovorspeed)
      strangl += minpovorspeed * dt;
    else if (Hor < 0 && d > -minpovorspeed)
      strangl -= minpovorspeed * dt;
    else
      strangl += d * dt;
    strangl = std::clamp(strangl, -str, str);
  }
}

void SoftBodyEngine::WorkSteeringWheel() {
  if (!rul) return;
  // Computed from the start rotation each time, so no error builds up over frames.
  rul->SetLocalEulerAngles(rulStartAngle + eng::Vec3(0, strangl * rulStepen, 0));
}

float SoftBodyEngine::RedlineRpm() const {
  const auto& c = engineTorqueMultiplierOnRPM;
  size_t peak = 0;
  for (size_t i = 1; i < c.size(); ++i)
    if (c[i].torqueMultiplier > c[peak].torqueMultiplier) peak = i;
  // Searches from the first highest point for the segment where the multiplier crosses from
  // positive to zero or less, and interpolates the crossing. The default curve peaks at 4000 and
  // reaches 0 at 5500. A curve that never crosses yields maxObor.
  for (size_t i = peak; i + 1 < c.size(); ++i) {
    const EngineTorqueMultiplierOnRPM a = c[i], b = c[i + 1];
    if (a.torqueMultiplier > 0 && b.torqueMultiplier <= 0) {
      const float rpm = a.rpm + (b.rpm - a.rpm) * a.torqueMultiplier / (a.torqueMultiplier - b.torqueMultiplier);
      return std::clamp(rpm, 0.0f, maxObor);
    }
  }
  return maxObor;
}

float SoftBodyEngine::TopSpeed() const {
  // WorkEngine's engine speed from the driven wheels' speed, solved for the speed.
  const float perKmh = Ratio(topGear()) * mainPairValue * 45;
  // No usable ratio gives 0 instead of infinity. With the defaults: 5500 / (0.7 * 45), about 175
  // km/h.
  return perKmh > 0 && std::isfinite(perKmh) ? RedlineRpm() / perKmh : 0.0f;
}

void SoftBodyEngine::UpdateUI() {
  if (panelLightsControl) panelLightsControl->endBenzin = kolvobnz < minkolvosignlamp;
  // InstrumentValues is shared, so only the car being driven writes to it; the panel below belongs
  // to this car and is fed regardless.
  if (isUnderControl) {
    InstrumentValues::SpeedValue = realSpeedAbs;
    InstrumentValues::TahomValue = obor1;
    InstrumentValues::FuelValue = maxbnz > 0 ? kolvobnz / maxbnz : 0;
    InstrumentValues::gear = gear;
    InstrumentValues::TopSpeed = TopSpeed();
    InstrumentValues::RevLimit = maxObor;
    InstrumentValues::RedlineRpm = RedlineRpm();
    InstrumentValues::engineOn = engwork;
    InstrumentValues::handbrake = Sp;
    InstrumentValues::headlightMode = lightControl ? lightControl->svet : 0;
    InstrumentValues::turnSignal = lightControl ? lightControl->povorot : 0;
    InstrumentValues::signalLit = lightControl && lightControl->povormig;
  }
  if (panelLightsControl) {
    panelLightsControl->speedValue = realSpeedAbs;
    panelLightsControl->tahomValue = obor1;
    // The needle expects 0..70 whatever the tank size, unlike the 0..1 fraction above: 25 of 50
    // units gives 35.
    panelLightsControl->fuelValue = maxbnz > 0 ? kolvobnz * 70 / maxbnz : 0;
    panelLightsControl->UpdatePanelLights();
  }
}

// Reached through the solver controller's reset callback set in Init. The revs start from 0 with
// the engine running, so WorkEngine brings them up to idle gradually.
void SoftBodyEngine::ResetValuesAfterRespawn() {
  mottorq = brktorq = sptorq = strangl = 0;
  obor = obor1 = 0;
  gear = 1;
  kolvobnz = maxbnz;
  engwork = true;
}
