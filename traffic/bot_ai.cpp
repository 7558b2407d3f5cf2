/*
 * Drives one bot per frame: Update calls Drive, which steers, changes the target when it is
 * reached, casts the rays, and turns the lowest limit into a pedal value. The order matters,
 * because Sensors aims along the steering just set and Pedal needs the distance it found. The
 * target's zanyat counter is moved along with the target.
 */
#include "traffic/bot_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "traffic/clone_remap.h"
#include "traffic/realspeed.h"
#include "traffic/traffic_random.h"

void bot_AI::Start() {
  viborpovor = static_cast<int16_t>(TrafficRandom::Range(0, 3));
  defaultVer = 0.5f + 0.1f * TrafficRandom::Range(0, 5);
}

// A frame without game time changes nothing: the car cannot have moved.
void bot_AI::Update() {
  if (eng::Time::deltaTime > 0) Drive(eng::Time::deltaTime);
}

void bot_AI::OnCloned(const eng::CloneMap& map) {
  PovorL = traffic::Remap(PovorL, map);
  PovorR = traffic::Remap(PovorR, map);
}

void bot_AI::ChooseNext() {
  pointNext* t = target.get();
  if (!t) return;
  // Preference order per choice: straight, right, left / right, left, straight / left, straight, right.
  const eng::Handle<pointNext>* order[3][3] = {{&t->nextL, &t->nextP, &t->nextR},
                                               {&t->nextP, &t->nextR, &t->nextL},
                                               {&t->nextR, &t->nextL, &t->nextP}};
  // Gives the povor value for the same place in order: 1 for nextL, 0 for nextP, 2 for nextR.
  // Choice 1 without a nextP takes nextR and signals 2.
  const int signal[3][3] = {{1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
  const int choice = std::clamp<int>(viborpovor, 0, 2);
  for (int k = 0; k < 3; ++k)
    if (pointNext* next = order[choice][k]->get()) {
      povor = signal[choice][k];
      target = next;
      return;
    }
}

void bot_AI::Drive(float dt) {
  pointNext* t = target.get();
  if (!t) return;
  if (!speed_) speed_ = gameObject()->GetComponent<realspeed>();
  if (viborpovor > 2) viborpovor = 0;

  const eng::Vec3 here = transform()->position();
  // The waypoint is taken at the car's own height, so a slope does not add to the distance.
  const eng::Vec3 v = transform()->InverseTransformPoint(eng::Vec3(t->pos.x, here.y, t->pos.z));
  const float b = glm::length(v);
  // Ahead, steering follows the sine of the angle: v = (3, 0, 4) gives 3 / 5 * 1.2 = 0.72. Behind,
  // it is full lock to the waypoint's side.
  if (v.z > 0)
    Horizon = std::clamp(b > 0 ? v.x / b * 1.2f : 0.0f, -1.0f, 1.0f);
  else
    Horizon = v.x > 0 ? 1.0f : -1.0f;

  // A waypoint with stop set is not left until stop clears. Without a successor the target stays,
  // and the two zanyat changes cancel out.
  if (b <= distFromPoint && !t->stop) {
    --t->zanyat;
    ChooseNext();
    ++viborpovor;
    t = target.get();
    maxSpeed = t->maxspeed;
    ++t->zanyat;
  }

  stop = false;
  Sensors();
  // 999 stands for no limit. An obstacle at 4 m allows 10, and one nearer than 2 m allows 0.
  const float c = !prepyatstvie ? 999.0f : Distprepyatstvie < 2 ? 0.0f : Distprepyatstvie * 2.5f;
  const float w = !t->stop ? 999.0f : b < 2 ? 0.0f : b * 2;
  maxSpeed = std::min(std::min(c, w), t->maxspeed);
  const float s = speed_ ? speed_->Speed : 0.0f;
  Vertic = Pedal(maxSpeed, s, speed_ ? speed_->spe : 0);
  Indicators(dt);
}

float bot_AI::Pedal(float d, float s, int spe) {
  const float e = (d - s) * 0.1f;
  float pedal = 0;
  // Later tests override earlier ones. With d = 20 and defaultVer 0.8, s = 16 gives 0.32, 21 gives
  // 0, 23 the lamp value and 25 gives -0.5.
  if (d > s) pedal = std::min(e * defaultVer, defaultVer);
  if (s >= 1.1f * d) pedal = -1e-13f;  // brake mode with almost no torque: the brake lamp lights
  if (s >= 1.2f * d) pedal = std::max(e, -1.0f);
  if (d == 0) {
    stop = true;
    // Pushes against the rolling direction and lets go once the rounded speed is 0, so the bot
    // does not start to reverse.
    pedal = spe > 0 ? -1.0f : spe < 0 ? 1.0f : 0.0f;
  }
  return pedal;
}

void bot_AI::Sensors() {
  prepyatstvie = false;
  Distprepyatstvie = 999;
  eng::Transform* tr = transform();
  // The rays swing with the steering, by 45 degrees at full lock.
  const eng::Quat turn = glm::angleAxis(glm::radians(Horizon * 45.0f), tr->up());
  const eng::Vec3 dir = turn * tr->forward();
  const eng::Vec3 origin = tr->position() + tr->forward() * frontSensorStartPoint + eng::Vec3(0, heigh, 0);
  const eng::Vec3 side = tr->right() * frontSensorSideDist;
  eng::RaycastQuery q;
  q.ignoreBody = gameObject()->GetComponent<eng::Rigidbody>();
  const eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(*gameObject()->world());
  for (const eng::Vec3& o : {origin, origin + side, origin - side}) {
    eng::RaycastHit hit;
    if (physics.Raycast(o, dir, hit, sensorLength, q) && hit.tag() != "barier") {
      prepyatstvie = true;
      Distprepyatstvie = std::min(Distprepyatstvie, hit.distance);
    }
  }
}

void bot_AI::Indicators(float dt) {
  if (povor != 0) {
    if (povmigotch <= 0) {
      const bool wasLit = povormig;
      povormig = !povormig;
      // The new phase sets the time: migtime1 when lit, migtime2 when dark. The timer rests at 0,
      // so a turn begins lit.
      povmigotch = wasLit ? migtime2 : migtime1;
    }
    povmigotch -= dt;
  } else {
    povormig = false;
    povmigotch = 0;
  }
  const bool left = (povor == 1 || povor == 3) && povormig, right = (povor == 2 || povor == 3) && povormig;
  if (eng::GameObject* l = PovorL.get(); l && l->activeSelf() != left) l->SetActive(left);
  if (eng::GameObject* r = PovorR.get(); r && r->activeSelf() != right) r->SetActive(right);
}
