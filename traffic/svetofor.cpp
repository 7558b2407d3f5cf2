/*
 * Turns a cycle clock into a phase, and the phase into lamps and stop flags. Lamps are switched
 * only on a phase change, while the flags are rewritten on every step.
 */
#include "traffic/svetofor.h"

#include "engine/core/time.h"
#include "traffic/traffic_random.h"

void Svetofor::Start() { time = TrafficRandom::Range(0.0f, t4); }

void Svetofor::Update() { Step(eng::Time::deltaTime); }

void Svetofor::Step(float dt) {
  time += dt;
  if (time > t4) time -= t4;
  lastn = n;
  // A time exactly on a phase end keeps the phase it had.
  if (time > 0 && time < t1) n = 0;
  else if (time > t1 && time < t2) n = 1;
  else if (time > t2 && time < t3) n = 2;
  else if (time > t3 && time < t4) n = 3;
  // The phase starts at -1, so the first one found counts as a change and lights its lamps.
  if (n != lastn) {
    const std::vector<eng::Handle<eng::GameObject>>* groups[4] = {&o1, &o2, &o3, &o4};
    for (int g = 0; g < 4; ++g)
      for (const auto& lamp : *groups[g])
        if (eng::GameObject* go = lamp.get()) go->SetActive(g == n);
    ocher1 = n == 0;
    ocher2 = n == 2;
  }
  for (i = 0; i < static_cast<int>(pnt1.size()); ++i)
    if (pointNext* p = pnt1[i].get()) p->stop = !ocher1;
  for (i = 0; i < static_cast<int>(pnt2.size()); ++i)
    if (pointNext* p = pnt2[i].get()) p->stop = !ocher2;
}
