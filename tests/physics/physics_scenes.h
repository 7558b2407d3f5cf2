// Scenes shared by the physics tests and the wheel benchmark: a ground mesh and a four-wheel car, so
// the car that is timed is the car that is tested.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"

namespace physics_scenes {

// A square grid of `cells` x `cells` quads (2 triangles each) of `cellSize` metres centred on the
// origin, faces up. `waviness` (m) adds gentle hills so wheels and contacts see sloped triangles.
inline eng::MeshPtr GridMesh(int cells, float cellSize, float waviness = 0.0f) {
  auto mesh = std::make_shared<eng::Mesh>();
  std::vector<eng::Vec3> v;
  v.reserve(size_t(cells + 1) * (cells + 1));
  const float half = cells * cellSize * 0.5f;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      const float px = x * cellSize - half, pz = z * cellSize - half;
      const float h = waviness * std::sin(px * 0.05f) * std::cos(pz * 0.043f);
      v.emplace_back(px, h, pz);
    }
  std::vector<uint32_t> idx;
  idx.reserve(size_t(cells) * cells * 6);
  const uint32_t row = uint32_t(cells + 1);
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
      // Clockwise seen from above (+Y) in the engine's left-handed axes.
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  mesh->indexFormat = eng::IndexFormat::UInt32;
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(idx), 0);
  mesh->RecalculateBounds();
  return mesh;
}

inline eng::GameObject* Ground(eng::World& w, int cells = 8, float cellSize = 5.0f, float waviness = 0.0f) {
  eng::GameObject* g = w.CreateObject("Ground");
  g->AddComponent<eng::MeshCollider>()->SetSharedMesh(GridMesh(cells, cellSize, waviness));
  return g;
}

struct Car {
  eng::GameObject* root = nullptr;
  eng::Rigidbody* body = nullptr;
  eng::WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

  eng::Vec3 forward() const { return root->transform()->forward(); }
  float speed() const { return glm::dot(body->velocity(), forward()); }
  void Drive(float rearTorque, float frontSteer, float brake) {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = i >= 2 ? rearTorque : 0.0f;
      wheels[i]->steerAngle = i < 2 ? frontSteer : 0.0f;
      wheels[i]->brakeTorque = brake;
    }
  }
};

// A 1200 kg car: a 1.8 x 0.6 x 4 m body box and four 0.35 m wheels with 0.3 m of travel at half
// compression under its weight, so its root rests 0.5 m above flat ground.
inline Car MakeCar(eng::World& w, const eng::Vec3& position, float yawDegrees = 0.0f) {
  Car car;
  car.root = w.CreateObject("Car");
  car.root->SetTag("AI");
  car.root->transform()->SetPositionAndRotation(position, eng::Euler(0, yawDegrees, 0));
  auto* box = car.root->AddComponent<eng::BoxCollider>();
  box->SetSize({1.8f, 0.6f, 4.0f});
  box->SetCenter({0, 0.2f, 0});
  car.body = car.root->AddComponent<eng::Rigidbody>();
  car.body->SetMass(1200);
  car.body->SetCenterOfMass({0, -0.1f, 0});
  const eng::Vec3 at[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* wo = w.CreateObject("Wheel", car.root->transform());
    wo->transform()->SetLocalPosition(at[i]);
    car.wheels[i] = wo->AddComponent<eng::WheelCollider>();
    car.wheels[i]->radius = 0.35f;
    car.wheels[i]->suspensionDistance = 0.3f;
  }
  return car;
}

}  // namespace physics_scenes
