/*
 * Each rule reduces waypoint occupancy, stop flags and player triggers to one stop flag on its own
 * waypoint. The small predicates treat an empty handle as false, so the rules need no null checks.
 */
#include "traffic/waypoint_rules.h"

#include "engine/core/game_object.h"

namespace {

bool Occupied(const PointRef& p) {
  const pointNext* q = p.get();
  return q && q->zanyat > 0;
}

// Occupied by a bot that is not held there: it will come through.
bool Coming(const PointRef& p) {
  const pointNext* q = p.get();
  return q && q->zanyat > 0 && !q->stop;
}

bool Stopped(const PointRef& p) {
  const pointNext* q = p.get();
  return q && q->stop;
}

bool AnyOccupied(const std::vector<PointRef>& points) {
  for (const PointRef& p : points)
    if (Occupied(p)) return true;
  return false;
}

bool Straight(const TriggerRef& t) { return t && t->P; }
bool StraightOrLeft(const TriggerRef& t) { return t && (t->P || t->L); }

void SetStop(const PointRef& me, bool stop) {
  if (pointNext* p = me.get()) p->stop = stop;
}

}  // namespace

void WaypointRule::Start() { me = gameObject()->GetComponent<pointNext>(); }

void bot_ifzanyat::Apply() { SetStop(me, AnyOccupied(ifzanyatstop)); }

// While the player goes straight the stop is forced every frame. When that ends it is cleared just
// once, and afterwards other writers decide the flag.
void bot_check_player_trigger::Apply() {
  now = Straight(player_trigger);
  if (now) SetStop(me, true);
  if (now != old) {
    SetStop(me, now);
    old = now;
  }
}

void bot_turnright1x1::Apply() {
  SetStop(me, Occupied(vstr_end) || Occupied(vstr_start) || Straight(player_trigger));
}

// A bot held at `start` (zanyat 1, stop true) does not block the turn; once released it does,
// unless checkvstrturn is set and `turn` is occupied. The player going straight is then still
// checked, but ignored while `start` is stopped.
bool LeftTurnStops(const PointRef& end, const PointRef& start, bool checkvstrturn, const PointRef& turn,
                   const TriggerRef& trigger) {
  const bool busy = Occupied(end) || Coming(start);
  if (busy && (!checkvstrturn || !Occupied(turn))) return true;
  return Straight(trigger) && !Stopped(start);
}

void bot_turnleft1x1::Apply() {
  SetStop(me, LeftTurnStops(vstr_end, vstr_start, checkvstrturn, vstr_turn, player_trigger));
}

void bot_turnleft::Apply() {
  const bool right = checkright && (Occupied(vstr_right_end) || Coming(vstr_right_start));
  SetStop(me, right || LeftTurnStops(vstr_left_end, vstr_left_start, checkvstrturn, vstr_turn, player_trigger));
}

void bot_turn_ustup_1x1::Apply() {
  SetStop(me, AnyOccupied(ifzanyatstop) || StraightOrLeft(left_player_trigger) ||
                  StraightOrLeft(right_player_trigger));
}
