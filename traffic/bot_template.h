// Bot templates: an inactive bot car that bot_spawn copies. Built from a bot body model (a COLLADA
// file of the map mod, read like the map) or, without one, from a plain body of default size.
//
// The model's front faces the file's -y, z up, origin on the ground between the axles. Node names
// with a meaning: "WheelFL", "WheelFR", "WheelRL", "WheelRR" (the visible wheels, each centred on
// its hub), "StopLamps" (lit while braking), "PovorL" and "PovorR" (the indicators). Every other mesh
// is body. The rigid body is a box round the body meshes, raised clear of the road; the front wheels
// steer, the front wheels drive and all four brake. The outer sensors look along the body's sides, so
// nothing as wide as a car's corner slips between them.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

struct BotTemplateParams {
  float mass = 1100;    // kg
  float mot = 450;      // N·m per driven wheel at full throttle
  float brk = 900;      // N·m per wheel at full brake
  float str = 32;       // degrees at full lock
  float distFromPoint = 7;  // m: tighter than the default 10, so bots follow the turns of a junction
  float sensorLength = 12;  // m: a bot at the speed limit sees a standing car in time to stop
};

// The template, inactive, at the origin. `model` (may be null) is taken over as the visible body.
// `engineSound` (may be null) loops on the bot, pitched with its speed.
eng::GameObject* BuildBotTemplate(eng::World& world, eng::GameObject* model, const std::string& name,
                                  const BotTemplateParams& params = {}, const eng::AudioClipPtr& engineSound = nullptr);
