// bot_engine: turns a bot's pedal and steering into motor torque, brake torque and steering angle for
// its wheels, lights the brake lamps while braking and pitches the engine sound with the speed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class bot_AI;
class realspeed;

class bot_engine : public eng::Component {
 public:
  float Hor = 0, Ver = 0;     // copies of the AI's outputs
  float mottorq = 0;          // N·m on driven wheels
  float brktorq = 0;          // N·m on braked wheels
  float strangl = 0;          // degrees on steered wheels
  float mot = 50;             // motor torque at full throttle
  float brk = 40;             // brake torque at full brake
  float str = 45;             // steering angle at full lock
  int sp = 0;                 // rounded speed
  eng::Handle<eng::GameObject> com;       // centre-of-mass marker
  eng::Handle<eng::GameObject> audio1;    // engine sound object (an AudioSource), or none
  eng::Handle<eng::GameObject> stopsign;  // brake lamps

  void Start() override;
  void OnEnable() override;  // a bot placed again starts its engine sound
  void Update() override;
  void OnCloned(const eng::CloneMap& map) override;
  // One frame from the given AI outputs and rounded speed.
  void Apply(float horizon, float vertic, int speed);

 private:
  bot_AI* ai_ = nullptr;
  realspeed* speed_ = nullptr;
};
