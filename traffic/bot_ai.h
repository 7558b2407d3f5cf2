// bot_AI: a traffic bot's driver. Every frame it steers towards its target waypoint, picks the next
// waypoint by its turn preference when the target is reached, looks ahead with three rays for
// obstacles, and sets the pedal from the lowest of three limits: the obstacle's distance, the
// distance to a waypoint that says stop, and the waypoint's speed limit. It blinks its indicators
// while it turns. Speeds are in the realspeed unit.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "traffic/point_next.h"

class realspeed;

class bot_AI : public eng::Component {
 public:
  float Vertic = 0;    // pedal: > 0 throttle, < 0 brake or reverse, -1..1
  float Horizon = 0;   // steering, -1..1 (positive right)
  bool stop = false;   // holding still this frame
  bool prepyatstvie = false;
  float Distprepyatstvie = 999;
  float maxSpeed = 60;  // limit of this frame
  eng::Handle<pointNext> target;
  float distFromPoint = 10;  // a waypoint counts as reached within this, metres
  float heigh = 0.6f;        // sensor origin above the car's origin, metres
  float sensorLength = 5;
  float frontSensorStartPoint = 5;
  float frontSensorSideDist = 5;
  float frontSensorAngle = 30, sidewaySensorLength = 5, sidewaySensorStartPoint = 5;  // not used
  int16_t viborpovor = 0;  // next choice: 0 left, 1 straight, 2 right
  int povor = 0;           // turn signal: 0 off, 1 left, 2 right
  eng::Handle<eng::GameObject> PovorL, PovorR;
  float migtime1 = 0.5f, migtime2 = 0.5f;
  bool povormig = false;
  float povmigotch = 0;
  float defaultVer = 0.5f;  // throttle ceiling, 0.5..0.9

  void Start() override;
  void Update() override;
  void OnCloned(const eng::CloneMap& map) override;

  // One frame of `dt` seconds (Update's body).
  void Drive(float dt);
  // The pedal for speed limit d at speed s (realspeed.Speed) and rounded speed spe; sets stop for d = 0.
  float Pedal(float d, float s, int spe);
  // Takes the successor chosen by viborpovor, or keeps the target when it has none.
  void ChooseNext();

 private:
  void Sensors();
  void Indicators(float dt);
  realspeed* speed_ = nullptr;
};
