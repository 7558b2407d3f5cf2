// bot_SpeedSektor: a trigger zone that sets the speed limit of bots (tag "AI") entering and leaving it;
// the bot's next frame recomputes its limit from the waypoints.
#pragma once

#include "engine/core/component.h"

class bot_SpeedSektor : public eng::Component {
 public:
  float inspeed = 10;
  float outspeed = 20;

  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;
};
