// The example mods follow the file axis convention (z up, the car's front towards -y, its right side
// towards -x), checked through the game's own readers: each example car, loaded by the car loader under
// a car root turned as the spawn point turns it, stands level on its tyres, faces the root's heading
// with its left side on the left, and its visible mesh covers its frame (each wheel model its tyre)
// with outward faces; each map's spawn marker stands a car upright facing where the map means it to,
// and its sun shines downwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/mesh_binding.h"
#include "softbody/soft_body_mesh.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

namespace fs = std::filesystem;
using C = SoftBodyShaderSpringsController;
using eng::Vec3;

namespace {

const fs::path kMods = fs::path(SOFTCAR_SOURCE_DIR) / "assets" / "Mods";

eng::Transform* FindNamed(eng::Transform* t, const std::string& name) {
  if (t->gameObject()->name() == name) return t;
  for (eng::Transform* c : t->children())
    if (eng::Transform* f = FindNamed(c, name)) return f;
  return nullptr;
}

// The first object of the world with that name (the car load moves bound meshes and rigid parts to
// the top level).
eng::Transform* FindInWorld(eng::World& world, const std::string& name) {
  for (eng::GameObject* go : world.AllObjects())
    if (go->name() == name) return go->transform();
  return nullptr;
}

void ForEachMesh(eng::Transform* t, const std::function<void(eng::Transform*, const eng::Mesh&)>& fn) {
  if (auto* mf = t->gameObject()->GetComponent<eng::MeshFilter>())
    if (mf->sharedMesh) fn(t, *mf->sharedMesh);
  for (eng::Transform* c : t->children()) ForEachMesh(c, fn);
}

// A mesh as drawn: world positions and normals per vertex, and its triangles.
struct DrawnMesh {
  std::string name;
  std::vector<Vec3> positions, normals;
  const eng::Mesh* mesh = nullptr;
  // A mirrored object (a right wheel's model) is drawn with the other face culled ("_Cull" 1), so its
  // outward faces wind the other way.
  bool mirrored = false;
};

// The meshes of the car's models as they are drawn: a body mesh bound to the frame is rebuilt from
// its channels and the frame's world positions, as the body shader does; any other through its
// transform.
std::vector<DrawnMesh> DrawnMeshes(const std::vector<eng::GameObject*>& loaded) {
  std::vector<Vec3> frame;
  for (const auto& v : C::SoftBodyVerticesStatic) frame.push_back(v->Position);
  std::vector<DrawnMesh> out;
  std::set<eng::GameObject*> seen;
  for (eng::GameObject* go : loaded) {
    if (!go || go->destroyed() || !seen.insert(go).second) continue;
    auto* mf = go->GetComponent<eng::MeshFilter>();
    if (!mf || !mf->sharedMesh) continue;
    const eng::Mesh& m = *mf->sharedMesh;
    DrawnMesh d{go->name(), {}, {}, &m};
    auto* bound = go->GetComponent<SoftBodyMesh>();
    // A bound mesh keeps the culling its object's transform asked for when it was bound.
    const auto* renderer = go->GetComponent<eng::MeshRenderer>();
    const eng::MaterialPtr first = renderer && !renderer->sharedMaterials.empty() ? renderer->sharedMaterials[0] : nullptr;
    d.mirrored = bound ? first && first->GetFloat("_Cull") == 1 : SoftBodyMesh::CullFor(*go->transform()) == 1;
    if (bound && bound->verticesAdditionalParameters) {
      SoftBodyBinding::Channels ch{m.vertices(), m.normals(), m.tangents(), m.colors()};
      std::vector<eng::Vec4> tangents;
      SoftBodyBinding::RebuildFromChannels(ch, frame, d.positions, d.normals, tangents);
    } else {
      for (size_t i = 0; i < m.vertices().size(); ++i) {
        d.positions.push_back(go->transform()->TransformPoint(m.vertices()[i]));
        d.normals.push_back(go->transform()->TransformDirection(i < m.normals().size() ? m.normals()[i] : Vec3(0)));
      }
    }
    out.push_back(std::move(d));
  }
  return out;
}

struct Box {
  Vec3 lo{1e9f}, hi{-1e9f};
  void Add(const Vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

struct CarCase {
  const char* dir;
  // How far the skin may reach beyond the frame on any side: the full car's frame follows its skin
  // (the roof 8 cm inside it, the floor 6 cm below it); the light car's coarse lattice stops short
  // of the nose, the tail and the mirrors.
  float slack;
};

void PrintTo(const CarCase& c, std::ostream* os) { *os << c.dir; }

// The car root of a spawn point whose marker heads 35° off the world's axes: turned -90° about its
// own x, as the map level turns the spawn point.
struct ExampleCarAxes : ::testing::TestWithParam<CarCase> {
  eng::World world;
  eng::GameObject* root = nullptr;
  SoftBodyModelLoader* loader = nullptr;
  const Vec3 origin{4, 0.15f, -6};
  Vec3 forward, right;  // the heading; up is world up

  void SetUp() override {
    eng::World::SetCurrent(&world);
    eng::Log::SetStderr(false);
    C::ClearShared();
    ModLog::Clear();
    SoftBodyModelLoader::IsLoaded = false;
    root = world.CreateObject("SpawnPoint");
    root->AddComponent<SoftBodyPBDController>();
    root->AddComponent<C>();
    loader = root->AddComponent<SoftBodyModelLoader>();
    loader->Init();
    const eng::Quat heading = eng::AngleAxis(35, Vec3(0, 1, 0));
    forward = heading * Vec3(0, 0, 1);
    right = heading * Vec3(1, 0, 0);
    root->transform()->SetPositionAndRotation(origin, heading);
    root->transform()->Rotate(Vec3(1, 0, 0), -90);
  }
  void TearDown() override {
    C::ClearShared();
    C::carRoot = nullptr;
    SoftBodyModelLoader::IsLoaded = false;
    DaeLoader2::DestroyLoadedCarImages();
    eng::Log::SetStderr(true);
  }
  void Load() {
    loader->folder = FolderPath::MakeDefault((kMods / GetParam().dir).string());
    loader->Load(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (loader->loading() && std::chrono::steady_clock::now() < deadline) {
      world.RunUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(loader->loading());
    ASSERT_TRUE(SoftBodyModelLoader::IsLoaded) << ModLog::Text();
    EXPECT_EQ(ModLog::RedLines(), 0) << ModLog::Text();
  }
  // A world point as (right, up, ahead) of the heading, from the car root's position.
  Vec3 Local(const Vec3& p) const {
    const Vec3 d = p - origin;
    return {glm::dot(d, right), d.y, glm::dot(d, forward)};
  }
  Vec3 LocalOf(const char* name) {
    eng::Transform* t = FindInWorld(world, name);
    EXPECT_NE(t, nullptr) << name;
    return t ? Local(t->position()) : Vec3(0);
  }
  // The generated wheels' vertices (axle vertices belong to the frame).
  std::set<const SoftBodyVertex2*> WheelVertices() const {
    std::set<const SoftBodyVertex2*> out;
    for (const auto& w : loader->loadedWheels)
      for (const SoftBodySpring2* s : w.springs)
        for (const SoftBodyVertex2* v : {s->VertexA, s->VertexB})
          if (v != w.def->Point1 && v != w.def->Point2) out.insert(v);
    return out;
  }
};

}  // namespace

TEST_P(ExampleCarAxes, StandsLevelOnItsTyres) {
  Load();
  const auto wheel = WheelVertices();
  ASSERT_EQ(loader->loadedWheels.size(), 4u);
  ASSERT_EQ(wheel.size(), 4u * 64u);
  float lowestFrame = 1e9f;
  for (const auto& v : C::SoftBodyVerticesStatic)
    if (!wheel.count(v.get())) lowestFrame = std::min(lowestFrame, Local(v->Position).y);
  for (size_t i = 0; i < loader->loadedWheels.size(); ++i) {
    SCOPED_TRACE("wheel " + std::to_string(i));
    float lowestTyre = 1e9f;
    for (const SoftBodySpring2* s : loader->loadedWheels[i].springs)
      for (const SoftBodyVertex2* v : {s->VertexA, s->VertexB})
        if (v->MaterialType == VertexMaterialTypeEnum::Rubber) lowestTyre = std::min(lowestTyre, Local(v->Position).y);
    // Every tyre touches the spawn point's plane: the car is neither tipped nor lifted.
    EXPECT_NEAR(lowestTyre, 0, 0.01f);
    EXPECT_GT(lowestFrame, lowestTyre + 0.1f) << "a frame vertex hangs below the tyres";
  }
}

TEST_P(ExampleCarAxes, FacesTheHeadingWithItsLeftOnTheLeft) {
  Load();
  // Wheels in file order: left front, right front, left rear, right rear; vertex_id_1 on the left.
  const float sideOf[] = {-1, 1, -1, 1}, endOf[] = {1, 1, -1, -1};
  for (size_t i = 0; i < loader->loadedWheels.size() && i < 4; ++i) {
    SCOPED_TRACE("wheel " + std::to_string(i));
    const SoftBodyWheelDef& w = *loader->loadedWheels[i].def;
    const Vec3 p1 = Local(w.Point1->Position), p2 = Local(w.Point2->Position), m = (p1 + p2) * 0.5f;
    EXPECT_GT(m.x * sideOf[i], 0.5f);
    EXPECT_GT(m.z * endOf[i], 1.0f);
    EXPECT_NEAR(p1.y, p2.y, 1e-3f);
    EXPECT_LT(p1.x, p2.x) << "vertex_id_1 is not on the car's left: the wheel would drive backwards";
  }
  // The wheel model's file +x face (its rim face) looks out on both sides: the right wheels' models are
  // mirrored.
  int wheelModels = 0;
  for (eng::GameObject* go : loader->allLoadedObjects) {
    if (!go || go->destroyed() || go->name() != "wheelmesh.dae") continue;
    ++wheelModels;
    eng::Transform* t = go->transform();
    const Vec3 at = Local(t->position());
    const Vec3 fileX = Local(t->TransformPoint(Vec3(-1, 0, 0))) - at;  // file +x is the model's local -x
    EXPECT_GT(fileX.x * at.x, 0) << "the rim face of the wheel at x = " << at.x << " looks into the car";
  }
  EXPECT_EQ(wheelModels, 4);
  const Vec3 centre = Local(C::SoftBodyVerticesStatic.at(C::orientationCenterVertexID)->Position);
  const Vec3 front = Local(C::SoftBodyVerticesStatic.at(C::orientationFrontVertexID)->Position);
  const Vec3 up = Local(C::SoftBodyVerticesStatic.at(C::orientationUpVertexID)->Position);
  EXPECT_GT(front.z - centre.z, 1.0f);
  EXPECT_GT(up.y - centre.y, 0.5f);

  // Markers where a driver expects them, looking the way their effect or camera looks.
  struct Marker {
    const char* name;
    float side;   // sign of the side it is on (0: the middle)
    float end;    // +1 ahead, -1 behind
    float looks;  // +1 forward, -1 backward
    float aim = 0.99f;  // least cosine between the look and straight ahead or back (a mirror looks outward)
  };
  for (const Marker& mk : {Marker{"cam_front", 0, 1, 1}, Marker{"cam_back", 0, -1, -1}, Marker{"exhaust", 1, -1, -1},
                           Marker{"light_head_left", -1, 1, 1}, Marker{"light_head_right", 1, 1, 1},
                           Marker{"light_brake_left", -1, -1, -1}, Marker{"cam_mirror_right", 1, 0, -1, 0.85f}}) {
    SCOPED_TRACE(mk.name);
    eng::Transform* t = FindInWorld(world, mk.name);
    ASSERT_NE(t, nullptr);
    const Vec3 p = Local(t->position());
    if (mk.side != 0) {
      EXPECT_GT(p.x * mk.side, 0.2f);
    } else {
      EXPECT_NEAR(p.x, 0, 0.05f);
    }
    if (mk.end != 0) {
      EXPECT_GT(p.z * mk.end, 1.7f);
    }
    EXPECT_GT(glm::dot(t->forward(), forward) * mk.looks, mk.aim);
    EXPECT_GT(t->up().y, mk.aim);
    if (mk.aim < 0.99f) EXPECT_GT(Local(t->position() + t->forward()).x - p.x, 0.1f) << "looks out, away from the car";
  }
  // Left-hand drive: the steering wheel and the cabin camera sit left of the middle.
  EXPECT_LT(LocalOf("steering_wheel").x, -0.2f);
  EXPECT_LT(LocalOf("cam_cabin").x, -0.2f);
  // The steering wheel and the needles turn about their object's own file z, the engine's local y:
  // it must run along the car, not up.
  for (const char* name : {"steering_wheel", "needle_speed", "needle_tacho", "needle_fuel"}) {
    eng::Transform* t = FindInWorld(world, name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_GT(std::abs(glm::dot(t->up(), forward)), 0.99f) << name;
  }
}

TEST_P(ExampleCarAxes, MeshCoversTheFrameWithOutwardFaces) {
  Load();
  const auto wheel = WheelVertices();
  Box frame, parts;
  for (const auto& v : C::SoftBodyVerticesStatic)
    if (!wheel.count(v.get())) frame.Add(Local(v->Position));
  // Each generated tyre, and the wheel model that sits on it.
  const size_t nw = loader->loadedWheels.size();
  std::vector<Box> tyre(nw), wheelModel(nw);
  for (size_t i = 0; i < nw; ++i)
    for (const SoftBodySpring2* s : loader->loadedWheels[i].springs)
      for (const SoftBodyVertex2* v : {s->VertexA, s->VertexB})
        if (wheel.count(v)) tyre[i].Add(Local(v->Position));
  int inward = 0, triangles = 0;
  for (const DrawnMesh& d : DrawnMeshes(loader->allLoadedObjects)) {
    Box own;
    for (const Vec3& p : d.positions) own.Add(Local(p));
    if (d.name.rfind("wheel", 0) == 0) {
      size_t best = 0;
      for (size_t i = 1; i < nw; ++i)
        if (glm::distance(tyre[i].lo + tyre[i].hi, own.lo + own.hi) < glm::distance(tyre[best].lo + tyre[best].hi, own.lo + own.hi))
          best = i;
      if (nw) wheelModel[best].Add(own.lo), wheelModel[best].Add(own.hi);
    } else {
      parts.Add(own.lo);
      parts.Add(own.hi);
    }
    const eng::Mesh& m = *d.mesh;
    for (int s = 0; s < m.subMeshCount(); ++s) {
      const auto& idx = m.GetTriangles(s);
      for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        const Vec3 a = d.positions[idx[k]], b = d.positions[idx[k + 1]], c = d.positions[idx[k + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-8f) continue;
        ++triangles;
        const float facing = glm::dot(face, d.normals[idx[k]] + d.normals[idx[k + 1]] + d.normals[idx[k + 2]]);
        if (d.mirrored ? facing >= 0 : facing <= 0) ++inward;
      }
    }
  }
  ASSERT_GT(triangles, 1000);
  // The winding the reader hands over (corners reversed) agrees with the normals: faces face out.
  EXPECT_EQ(inward, 0) << "of " << triangles << " triangles";
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE("axis " + std::to_string(a) + " (right, up, ahead)");
    // The parts' skin and their frames share their outline.
    EXPECT_NEAR(parts.lo[a], frame.lo[a], GetParam().slack);
    EXPECT_NEAR(parts.hi[a], frame.hi[a], GetParam().slack);
    // Each wheel model covers its tyre: its axle along file x, centred on the origin.
    for (size_t i = 0; i < nw; ++i) {
      EXPECT_NEAR(wheelModel[i].lo[a], tyre[i].lo[a], 0.02f) << "wheel " << i;
      EXPECT_NEAR(wheelModel[i].hi[a], tyre[i].hi[a], 0.02f) << "wheel " << i;
    }
  }
  // The car is longer than wide than high, whatever the slack.
  const Vec3 size = frame.hi - frame.lo;
  EXPECT_GT(size.z, size.x);
  EXPECT_GT(size.x, size.y);
}

INSTANTIATE_TEST_SUITE_P(Cars, ExampleCarAxes,
                         ::testing::Values(CarCase{"Cars/CarModExample", 0.07f}, CarCase{"Cars/CarModExampleLight", 0.16f}),
                         [](const auto& info) { return std::string(info.param.dir).substr(5); });

TEST(ExampleMapAxes, SpawnMarkerStandsTheCarUprightFacingTheWayTheMapMeans) {
  struct Case {
    const char* dir;
    const char* ahead;  // an object straight ahead of the spawn point, or none
  };
  eng::Log::SetStderr(false);
  for (const Case& c : {Case{"Maps/TestMapModExample", "Wall"}, Case{"Maps/CityMapModExample", nullptr}}) {
    SCOPED_TRACE(c.dir);
    eng::World world;
    eng::World::SetCurrent(&world);
    auto folder = FolderPath::MakeDefault((kMods / c.dir).string());
    std::vector<eng::MaterialPtr> mats;
    eng::GameObject* map = DaeLoader2::LoadFile(*folder, "map.dae", mats, true);
    ASSERT_NE(map, nullptr);
    eng::Transform* marker = FindNamed(map->transform(), "SpawnPoint");
    eng::Transform* sunMarker = FindNamed(map->transform(), "Sun");
    ASSERT_TRUE(marker && sunMarker);

    // The map loader: the spawn point takes the marker's pose and turns -90° about its own x; the sun
    // takes the marker's rotation and turns +90° about its own x.
    eng::Transform* spawn = world.CreateObject("spawn")->transform();
    spawn->SetPositionAndRotation(marker->position(), marker->rotation());
    spawn->Rotate(Vec3(1, 0, 0), -90);
    eng::Transform* sun = world.CreateObject("sun")->transform();
    sun->SetRotation(sunMarker->rotation());
    sun->Rotate(Vec3(1, 0, 0), 90);

    // A z-up car: its up is the car root's +z, its front the car root's -y.
    EXPECT_GT(glm::dot(spawn->TransformDirection(Vec3(0, 0, 1)), Vec3(0, 1, 0)), 0.9999f);
    const Vec3 front = spawn->TransformDirection(Vec3(0, -1, 0));
    // Both maps start the car facing north: file +y, engine -z.
    EXPECT_GT(glm::dot(front, Vec3(0, 0, -1)), 0.9999f);
    if (c.ahead) {
      eng::Transform* target = FindNamed(map->transform(), c.ahead);
      ASSERT_NE(target, nullptr);
      Box b;
      ForEachMesh(target, [&](eng::Transform* t, const eng::Mesh& m) {
        for (const Vec3& p : m.vertices()) b.Add(t->TransformPoint(p));
      });
      Vec3 toTarget = (b.lo + b.hi) * 0.5f - spawn->position();
      toTarget.y = 0;
      EXPECT_GT(glm::dot(glm::normalize(toTarget), front), 0.9999f);
    }
    EXPECT_LT(sun->forward().y, -0.5f) << "the sun must shine downwards";
    world.Clear();
    eng::World::SetCurrent(nullptr);
  }
  DaeLoader2::DestroyLoadedMapImages();
  eng::Log::SetStderr(true);
}
