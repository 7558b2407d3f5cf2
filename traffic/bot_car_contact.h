// BotCarContact: two-way contact between the soft-body car and the traffic. It wraps the solver's
// collision hook, so every solver step runs the world collisions and then the bot contacts
// (bot_contact_pass.h) against the bots near the car, gathered once per frame; after the frame's
// steps the momentum the car gave each bot is applied to its rigid body at the contact points.
//
// The car's kinematic "Player" body stays for sensors and triggers but no longer pushes bots through
// the rigid-body physics: bots and that body sit on layers that do not collide.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "softbody/soft_body_solver.h"
#include "traffic/bot_contact_pass.h"

class bot_spawn;

class BotCarContact : public eng::Component {
 public:
  static constexpr int kBotLayer = 10;
  static constexpr int kPlayerBodyLayer = 11;
  static inline BotCarContact* Instance = nullptr;

  float margin = 1.0f;  // metres round the car's box within which a bot is tested this frame
  // The frame's masses are relative (a few tens of kilograms for a whole car, as the engine is tuned
  // to them); against rigid bodies the car counts as this heavy, kg.
  float carMassKg = 1200;
  eng::Handle<bot_spawn> spawner;

  // Figures of the last frame.
  int nearBots = 0;
  long contactsLastFrame = 0;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The hook the solver calls once per step.
  static void Hook(void* ctx, SoftBodySolver& solver, float dt);

 private:
  void Install();
  void Gather(const SoftBodySolver& solver);
  void Step(SoftBodySolver& solver, float dt);

  SoftBodySolver* solver_ = nullptr;
  SoftBodySolver::CollisionFn nextFn_ = nullptr;  // the hook this one wraps (world collisions)
  void* nextCtx_ = nullptr;
  long gatheredFrame_ = -1;
  std::vector<BotBox> boxes_;                  // capacity fixed when traffic is built
  std::vector<eng::GameObject*> boxBots_;       // the bot of each box
  int boxCount_ = 0;
  float massScale_ = 1;  // kg per unit of the frame's masses
  long contacts_ = 0;
};
