/*
 * Looks for the bot_AI from the touching collider upwards through its parents, so a collider on a
 * child object also counts, and overwrites its maxSpeed.
 */
#include "traffic/bot_speed_sektor.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "traffic/bot_ai.h"

namespace {

bot_AI* BotOf(eng::Collider* other) {
  if (!other || !other->CompareTag("AI")) return nullptr;
  return other->gameObject()->GetComponentInParent<bot_AI>();
}

}  // namespace

void bot_SpeedSektor::OnTriggerEnter(eng::Collider* other) {
  if (bot_AI* ai = BotOf(other)) ai->maxSpeed = inspeed;
}

void bot_SpeedSektor::OnTriggerExit(eng::Collider* other) {
  if (bot_AI* ai = BotOf(other)) ai->maxSpeed = outspeed;
}
