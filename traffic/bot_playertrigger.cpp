/*
 * Refreshes the flags on each stay event of a collider tagged "Player" and clears them when it
 * leaves, while povorot keeps the last signal read.
 */
#include "traffic/bot_playertrigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

void bot_playertrigger::OnTriggerStay(eng::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  oth = other;
  Note(TurnSignalOf ? TurnSignalOf(other->gameObject()) : 0);
}

void bot_playertrigger::OnTriggerExit(eng::Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  oth = nullptr;
  L = P = R = false;
}

void bot_playertrigger::Note(int signal) {
  povorot = signal;
  P = signal == 0;
  L = signal == 1;
  R = signal == 2;
}
