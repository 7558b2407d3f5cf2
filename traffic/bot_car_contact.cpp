/*
 * Keeps a hook on the soft-body solver and carries its results to the traffic's rigid bodies.
 * Update checks that the hook is still in place and sizes the box buffer. When the solver calls
 * Hook, the first step of a frame makes Gather fill boxes_, and the steps let SolveBotContacts add
 * impulses to them. LateUpdate applies the sums and sets boxCount_ to 0, so no impulse is applied
 * twice.
 */
#include "traffic/bot_car_contact.h"

#include <cfloat>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "softbody/soft_body_pbd_controller.h"
#include "traffic/bot_ai.h"
#include "traffic/bot_spawn.h"

void BotCarContact::Awake() {
  if (!Instance) Instance = this;
}

void BotCarContact::OnDestroy() {
  // Hand the solver its own hook back: this context dies with the component.
  if (solver_ && solver_->collisionFn == &Hook && solver_->collisionCtx == this) {
    solver_->collisionFn = nextFn_;
    solver_->collisionCtx = nextCtx_;
  }
  if (Instance == this) Instance = nullptr;
}

void BotCarContact::Install() {
  SoftBodyPBDController* pbd = SoftBodyPBDController::Instance;
  SoftBodySolver* solver = pbd ? &pbd->solver : nullptr;
  // A solver being left gets its hook back only if it still holds this one; a hook set over it
  // since then stays.
  if (solver_ && solver_ != solver && solver_->collisionFn == &Hook && solver_->collisionCtx == this) {
    solver_->collisionFn = nextFn_;
    solver_->collisionCtx = nextCtx_;
  }
  solver_ = solver;
  // A car load sets the world collisions' hook anew: wrap it again.
  if (!solver_ || (solver_->collisionFn == &Hook && solver_->collisionCtx == this)) return;
  // The return above keeps Hook from being stored as its own next, which would recurse without
  // end.
  nextFn_ = solver_->collisionFn;
  nextCtx_ = solver_->collisionCtx;
  solver_->collisionFn = &Hook;
  solver_->collisionCtx = this;
}

void BotCarContact::Update() {
  Install();
  if (bot_spawn* s = spawner.get()) {
    const size_t pool = s->Bots1.size() + s->Bots2.size();
    // Until this has run boxes_ is empty, and Gather stops at its size before taking any bot.
    if (boxes_.size() < pool) {  // once, when the pool exists
      boxes_.resize(pool);
      boxBots_.resize(pool);
    }
  }
}

void BotCarContact::Hook(void* ctx, SoftBodySolver& solver, float dt) {
  auto* self = static_cast<BotCarContact*>(ctx);
  if (self->nextFn_) self->nextFn_(self->nextCtx_, solver, dt);
  self->Step(solver, dt);
}

void BotCarContact::Gather(const SoftBodySolver& solver) {
  boxCount_ = 0;
  bot_spawn* s = spawner.get();
  if (!s || solver.Position.empty()) return;
  eng::Vec3 mn(FLT_MAX), mx(-FLT_MAX);
  for (const auto& p : solver.Position) {
    mn = glm::min(mn, eng::Vec3(p));
    mx = glm::max(mx, eng::Vec3(p));
  }
  float frameMass = 0;
  for (float m : solver.Mass) frameMass += m;
  // A frame of 40 units against 1200 kg gives 30: a 1500 kg bot enters the pass as 50 units, and
  // LateUpdate multiplies its impulse by 30 to return to kilograms.
  massScale_ = frameMass > 0 ? carMassKg / frameMass : 1.0f;
  // Subtracting the offset turns solver coordinates into world ones; the margin lowers mn and,
  // through the double minus below, raises mx.
  mn -= solver.OffsetVector + eng::Vec3(margin);
  mx -= solver.OffsetVector - eng::Vec3(margin);
  for (const auto* group : {&s->Bots1, &s->Bots2})
    for (eng::GameObject* bot : *group) {
      if (boxCount_ >= static_cast<int>(boxes_.size())) return;
      if (!bot->activeSelf()) continue;
      auto* body = bot->GetComponent<eng::Rigidbody>();
      auto* collider = bot->GetComponent<eng::BoxCollider>();
      if (!body || !collider) continue;
      eng::Transform* t = bot->transform();
      const eng::Vec3 centre = t->TransformPoint(collider->center());
      // Half the diagonal covers the box however it is turned, so the overlap test can ignore
      // rotation.
      const float reach = glm::length(collider->size()) * 0.5f;
      if (centre.x + reach < mn.x || centre.x - reach > mx.x || centre.y + reach < mn.y || centre.y - reach > mx.y ||
          centre.z + reach < mn.z || centre.z - reach > mx.z)
        continue;
      BotBox& box = boxes_[boxCount_];
      box = BotBox{};
      box.centre = centre;
      box.rotation = t->rotation();
      box.half = collider->size() * 0.5f;
      box.velocity = body->velocity();
      box.mass = body->mass() / massScale_;  // in the frame's mass units
      boxBots_[boxCount_++] = bot;
    }
}

void BotCarContact::Step(SoftBodySolver& solver, float dt) {
  // Gathering again on a later step would wipe the displacement, velocity and impulse the boxes
  // have built up this frame.
  if (gatheredFrame_ != eng::Time::frameCount) {
    gatheredFrame_ = eng::Time::frameCount;
    Gather(solver);
  }
  if (boxCount_ == 0) return;
  const BotContactStats stats = SolveBotContacts(SoftBodyCollisionVertices::Of(solver), solver.Mass.data(),
                                                 solver.OffsetVector, boxes_.data(), boxCount_, dt);
  solver.bigCollisionVerticesCount += stats.hardHits;
  contacts_ += stats.contacts;
}

void BotCarContact::LateUpdate() {
  nearBots = boxCount_;
  contactsLastFrame = contacts_;
  contacts_ = 0;
  for (int b = 0; b < boxCount_; ++b) {
    BotBox& box = boxes_[b];
    if (box.contacts == 0) continue;
    if (auto* body = boxBots_[b]->GetComponent<eng::Rigidbody>()) {
      // The pass summed the moments about the box centre; the body turns about its centre of mass.
      const eng::Vec3 lever = box.centre - body->worldCenterOfMass();
      const eng::Vec3 impulse = box.impulse * massScale_, torque = box.torque * massScale_;
      body->AddForce(impulse, eng::ForceMode::Impulse);
      // Moving the reference point from the box centre to the centre of mass adds lever x impulse
      // to the torque.
      body->AddTorque(torque + glm::cross(lever, impulse), eng::ForceMode::Impulse);
    }
    box.contacts = 0;
    box.impulse = box.torque = eng::Vec3(0);
  }
  // The next frame gathers afresh.
  boxCount_ = 0;
}
