// The rule components that sit on a waypoint (`me`, found on their own object at start) and rewrite
// its stop flag every frame: occupied crossings, the player waiting in a trigger zone, right and left
// turns that yield to the oncoming lane, and give-way. Apply() is one frame's rule; Update calls it.
// Several writers may touch one waypoint; the last to run in a frame wins.
// Missing references count as empty: a lane nobody drives on, a trigger the player never enters.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "traffic/bot_playertrigger.h"
#include "traffic/point_next.h"

using PointRef = eng::Handle<pointNext>;
using TriggerRef = eng::Handle<bot_playertrigger>;

class WaypointRule : public eng::Component {
 public:
  PointRef me;
  void Start() override;
  void Update() override { Apply(); }
  virtual void Apply() = 0;
};

// Stop while a bot heads to any of `ifzanyatstop`.
class bot_ifzanyat : public WaypointRule {
 public:
  std::vector<PointRef> ifzanyatstop;
  void Apply() override;
};

// Stop while the player goes straight through the trigger; the stop is released once when that ends.
class bot_check_player_trigger : public WaypointRule {
 public:
  TriggerRef player_trigger;
  bool now = false, old = false;
  void Apply() override;
};

// A right turn that yields to the oncoming lane (`vstr_end`, `vstr_start`) and to the player going
// straight in the trigger.
class bot_turnright1x1 : public WaypointRule {
 public:
  PointRef vstr_end, vstr_start;
  TriggerRef player_trigger;
  void Apply() override;
};

// A left turn across one oncoming lane; an oncoming bot that also turns left (`vstr_turn`) lets both go.
class bot_turnleft1x1 : public WaypointRule {
 public:
  PointRef vstr_end, vstr_start;
  bool checkvstrturn = true;
  PointRef vstr_turn;
  TriggerRef player_trigger;
  void Apply() override;
};

// A left turn that also yields to the lane coming from the right.
class bot_turnleft : public WaypointRule {
 public:
  PointRef vstr_left_end, vstr_left_start;
  bool checkright = true;
  PointRef vstr_right_end, vstr_right_start;
  bool checkvstrturn = true;
  PointRef vstr_turn;
  TriggerRef player_trigger;
  void Apply() override;
};

// Give way: stop while any of `ifzanyatstop` is occupied or the player waits in either trigger going
// straight or signalling left.
class bot_turn_ustup_1x1 : public WaypointRule {
 public:
  std::vector<PointRef> ifzanyatstop;
  TriggerRef left_player_trigger, right_player_trigger;
  void Apply() override;
};

// The shared left-turn steps: stop for the oncoming lane unless its bot turns left too, else for the
// player going straight while the oncoming lane may drive.
bool LeftTurnStops(const PointRef& end, const PointRef& start, bool checkvstrturn, const PointRef& turn,
                   const TriggerRef& trigger);
