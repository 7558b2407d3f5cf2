// A square loop of eight waypoints 60 m across, driven anticlockwise seen from above, with one
// traffic light holding the north-bound and the south-bound side in turn, a spawn point of each group
// and a plain-bodied bot spawner; the player hovers over the middle. On a flat ground of Bullet.
#pragma once

#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "tests/traffic/level_fixture.h"
#include "traffic/level_traffic.h"

namespace loopfix {

inline std::string LoopLevel(int numb) {
  return R"(<level>
  <waypoints>
    <waypoint id="w0" x="0" y="0" heading="90" maxspeed="30" nextP="w1"/>
    <waypoint id="w1" x="30" y="0" heading="90" maxspeed="30" tag="Point1" nextP="w2"/>
    <waypoint id="w2" x="60" y="0" heading="0" maxspeed="30" nextP="w3"/>
    <waypoint id="w3" x="60" y="30" heading="0" maxspeed="30" nextP="w4"/>
    <waypoint id="w4" x="60" y="60" heading="270" maxspeed="30" nextP="w5"/>
    <waypoint id="w5" x="30" y="60" heading="270" maxspeed="30" tag="Point2" nextP="w6"/>
    <waypoint id="w6" x="0" y="60" heading="180" maxspeed="30" nextP="w7"/>
    <waypoint id="w7" x="0" y="30" heading="180" maxspeed="30" nextP="w0"/>
  </waypoints>
  <traffic_lights>
    <traffic_light id="L" t1="10" t2="12" t3="22" t4="24" pnt1="w3" pnt2="w7">
      <lamp group="1" x="64" y="30" z="4" color="green"/>
      <lamp group="3" x="64" y="30" z="4.6" color="red"/>
    </traffic_light>
  </traffic_lights>
  <bot_spawner numb=")" + std::to_string(numb) + R"(" distmin="10" distmax="100">
    <bot_template model="a.dae" weight="1"/>
  </bot_spawner>
</level>)";
}

class LoopWorld {
 public:
  eng::World world;
  eng::GameObject* player = nullptr;
  LevelTraffic* traffic = nullptr;

  explicit LoopWorld(int numb) {
    eng::World::SetCurrent(&world);
    eng::GameObject* ground = world.CreateObject("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->SetSize({400, 1, 400});
    player = world.CreateObject("player");
    player->transform()->SetPosition(mapmods::MapToEngine({30, 30, 50}));
    traffic = world.CreateObject("LevelTraffic")->AddComponent<LevelTraffic>();
    traffic->Build(levelfix::Read(LoopLevel(numb)), nullptr, player);
  }
  ~LoopWorld() { eng::World::SetCurrent(nullptr); }
  void Frame(double dt = 0.02) { eng::FrameLoop::Instance().RunFrame(world, dt); }
};

// Distance from p to the loop's route (the eight segments), in the ground plane.
inline float DistanceToLoop(const eng::Vec3& p) {
  const float side = 60;
  const eng::Vec3 m = {-p.x, -p.z, 0};  // back to map axes
  const float dx = std::max({0.0f - m.x, 0.0f, m.x - side}), dy = std::max({0.0f - m.y, 0.0f, m.y - side});
  if (dx > 0 || dy > 0) return std::sqrt(dx * dx + dy * dy);
  return std::min({m.x, side - m.x, m.y, side - m.y});
}

}  // namespace loopfix
