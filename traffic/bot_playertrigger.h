// bot_playertrigger: a trigger zone that notes what the player's car signals while it is inside
// (straight on without a signal, left, right; hazard lights set nothing). The car is recognised by
// the tag "Player"; its turn signal is read from the lights component on that object's parent,
// through TurnSignalOf, which the level sets (traffic does not know the car's lamp code).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

class bot_playertrigger : public eng::Component {
 public:
  // The turn signal of a "Player" object: 0 off, 1 left, 2 right, 3 hazard. Null: always 0.
  static inline int (*TurnSignalOf)(eng::GameObject* player) = nullptr;

  bool L = false, P = false, R = false;
  int povorot = 0;              // the signal as read
  eng::Handle<eng::Collider> oth;  // the player's collider while inside

  void OnTriggerStay(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;
  // Sets L, P and R from a signal state.
  void Note(int signal);
};
