/*
 * Draws the car's frame as coloured line segments over the scene: springs by strain or break
 * group, collision vertices, contact normals and markers. F3 in Update picks the view, and
 * LateUpdate creates or destroys four line layers to match, empties them and refills them from the
 * driver's published positions and the solver's state. Both sides are indexed by the same vertex
 * ids, so filling waits until the car is loaded and the two vertex counts agree. The Fill methods
 * need the layers to exist, and add to the counts that LateUpdate zeroes and Publish sends to
 * telemetry.
 */
#include "softbody/soft_body_physic_debug.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/telemetry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

using eng::Color;
using eng::Vec3;
using C = SoftBodyShaderSpringsController;

namespace {

constexpr const char* kShaderName = "SoftBody/DebugLines";

// Vertex-coloured lines over everything else: the lines' own shader with the depth test off.
eng::MaterialPtr OverlayMaterial() {
  // Made on the first call and then kept, so layers that are destroyed and made again share one
  // material.
  static eng::MaterialPtr material = [] {
    if (!eng::Shader::Exists(kShaderName)) {
      eng::ShaderDesc d = eng::Shader::Find("Particles/Alpha Blended")->desc();
      d.name = kShaderName;
      d.zTest = false;
      d.zWrite = false;
      d.renderQueue = 4000;
      eng::Shader::Register(d);
    }
    auto m = std::make_shared<eng::Material>(kShaderName);
    m->name = "SoftBodyDebugLines";
    return m;
  }();
  return material;
}

// Green at no strain, shading to red when stretched and to blue when compressed; from kFullStrain
// on the colour no longer changes.
Color StrainColor(float strain) {
  const float t = std::min(1.0f, std::abs(strain) / SoftBodyPhysicDebug::kFullStrain);
  return Color::Lerp(Color(0.1f, 0.9f, 0.2f, 1), strain > 0 ? Color(1, 0.1f, 0.1f, 1) : Color(0.15f, 0.35f, 1, 1), t);
}

// Well-spread colours for break groups (golden-ratio hues).
Color GroupColor(int group) {
  // Adding 0.618034 of a turn per group keeps neighbouring numbers far apart in hue. Group 0 has h
  // = 0.78, so r = 1 and g = 0.78; group 1 has h = 4.49, so b = 1 and r = 0.49. The group must not
  // be negative.
  const float h = std::fmod(0.13f + 0.618034f * static_cast<float>(group), 1.0f) * 6;
  const float x = 1 - std::abs(std::fmod(h, 2.0f) - 1);
  const int i = static_cast<int>(h);
  const float r = i == 0 || i == 5 ? 1 : i == 1 || i == 4 ? x : 0;
  const float g = i == 1 || i == 2 ? 1 : i == 0 || i == 3 ? x : 0;
  const float b = i == 3 || i == 4 ? 1 : i == 2 || i == 5 ? x : 0;
  return Color(0.2f + 0.8f * r, 0.2f + 0.8f * g, 0.2f + 0.8f * b, 1);
}

const Color kBroken(0.25f, 0.25f, 0.25f, 1), kDented(1, 0.85f, 0.1f, 1), kNoGroup(1, 1, 1, 0.25f);

// The id is not checked here; callers pass one inside verticesArray.
Vec3 Published(const C& driver, int id) {
  const auto& p = driver.verticesArray[id];
  return Vec3(p.x, p.y, p.z);
}

// Appends a segment; the caller has reserved room.
void Segment(eng::LineRenderer& lr, const Vec3& a, const Vec3& b, const Color& ca, const Color& cb) {
  lr.EditPositions().push_back(a);
  lr.EditPositions().push_back(b);
  lr.EditPositionColors().push_back(ca);
  lr.EditPositionColors().push_back(cb);
}

// Takes three segments, which is why callers reserve three per cross.
void Cross(eng::LineRenderer& lr, const Vec3& p, float size, const Color& c) {
  for (const Vec3& axis : {Vec3(size, 0, 0), Vec3(0, size, 0), Vec3(0, 0, size)}) Segment(lr, p - axis, p + axis, c, c);
}

// Empties a layer keeping its storage, with room for `segments`.
void Begin(eng::LineRenderer& lr, size_t segments) {
  lr.EditPositions().clear();
  lr.EditPositionColors().clear();
  lr.EditPositions().reserve(segments * 2);
  lr.EditPositionColors().reserve(segments * 2);
}

}  // namespace

void SoftBodyPhysicDebug::Awake() { Instance = this; }

void SoftBodyPhysicDebug::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SoftBodyPhysicDebug::NextMode() {
  // mode keeps its value while the view is off, so switching on has to set Strain again.
  if (!IsDebugSpringsLines) {
    IsDebugSpringsLines = true;
    mode = Mode::Strain;
  } else if (mode == Mode::Strain) {
    mode = Mode::BreakGroups;
  } else {
    IsDebugSpringsLines = false;
  }
}

void SoftBodyPhysicDebug::Update() {
  if (eng::Input::GetKeyDown(eng::Key::F3)) NextMode();
}

void SoftBodyPhysicDebug::CreateLayers() {
  auto layer = [&](const char* name, float width) {
    eng::GameObject* go = gameObject()->world()->CreateObject(name, transform());
    auto* lr = go->AddComponent<eng::LineRenderer>();
    lr->segments = true;
    // World-space points keep the lines in place although the layers are children of this object.
    lr->useWorldSpace = true;
    lr->SetWidth(width);
    lr->SetSharedMaterial(OverlayMaterial());
    return eng::Handle<eng::LineRenderer>(lr);
  };
  springs_ = layer("debug_springs", 0.01f);
  vertices_ = layer("debug_vertices", 0.006f);
  contacts_ = layer("debug_contacts", 0.015f);
  markers_ = layer("debug_markers", 0.01f);
}

void SoftBodyPhysicDebug::DestroyLayers() {
  for (auto* h : {&springs_, &vertices_, &contacts_, &markers_}) {
    if (eng::LineRenderer* lr = h->get()) gameObject()->world()->Destroy(lr->gameObject());
    *h = nullptr;
  }
}

void SoftBodyPhysicDebug::Publish() const {
  if (!eng::Telemetry::enabled()) return;
  eng::Telemetry::Set("frame_view", IsDebugSpringsLines ? static_cast<int>(mode) : 0);
  eng::Telemetry::Set("frame_view_springs", counts_.springs);
  eng::Telemetry::Set("frame_view_dented", counts_.dented);
  eng::Telemetry::Set("frame_view_broken", counts_.broken);
  eng::Telemetry::Set("frame_view_vertices", counts_.vertices);
  eng::Telemetry::Set("frame_view_contacts", counts_.contacts);
  eng::Telemetry::Set("frame_view_markers", counts_.markers);
}

void SoftBodyPhysicDebug::LateUpdate() {
  // One handle stands for all four, since the layers are created and destroyed together.
  const bool exist = springs_.get() != nullptr;
  counts_ = Counts{};
  if (!IsDebugSpringsLines) {
    if (exist) DestroyLayers();
    Publish();
    return;
  }
  if (!exist) CreateLayers();
  C* driver = C::Instance;
  SoftBodyPBDController* pbd = SoftBodyPBDController::Instance;
  // While a car loads its task fills the driver's lists: the view draws nothing then.
  const bool loaded = C::carLoaded && C::carLoaded->load();
  // Tests loaded first, so the driver's lists are not read while the loading task fills them.
  const bool ready = loaded && driver && pbd && !driver->verticesArray.empty() &&
                     pbd->solver.vertexCount() == static_cast<int>(driver->verticesArray.size());
  // Emptied even when nothing gets filled, or old lines would stay on screen during a load.
  for (eng::LineRenderer* lr : {springs_.get(), vertices_.get(), contacts_.get(), markers_.get()})
    if (lr) Begin(*lr, 0);
  if (ready) {
    FillSprings();
    FillVertices();
    FillMarkers();
  }
  Publish();
}

void SoftBodyPhysicDebug::FillSprings() {
  const C& driver = *C::Instance;
  const SoftBodySolver& s = SoftBodyPBDController::Instance->solver;
  eng::LineRenderer& lr = *springs_.get();
  // Solver spring i and list entry i are taken as the same spring, and the smaller size bounds
  // both.
  const int n = std::min(s.springCount(), static_cast<int>(driver.SoftBodySprings.size()));
  const int vertices = static_cast<int>(driver.verticesArray.size());
  Begin(lr, static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const SoftBodySpring2* spring = driver.SoftBodySprings[i].get();
    const int a = spring && spring->VertexA ? spring->VertexA->IDInGlobalList : -1;
    const int b = spring && spring->VertexB ? spring->VertexB->IDInGlobalList : -1;
    if (a < 0 || b < 0 || a >= vertices || b >= vertices) continue;
    const Vec3 pa = Published(driver, a), pb = Published(driver, b);
    const SoftBodySolver::SpringCold& cold = s.springsCold[i];
    // A broken group outranks the colours of both modes, so its springs are grey in either view; a
    // negative index counts as no group.
    const bool broken = cold.breakGroup >= 0 && cold.breakGroup < static_cast<int>(s.breakGroupBroken.size()) &&
                        s.breakGroupBroken[cold.breakGroup];
    Color c;
    ++counts_.springs;
    if (broken) {
      ++counts_.broken;
      c = kBroken;
    } else if (mode == Mode::BreakGroups) {
      c = cold.breakGroup >= 0 ? GroupColor(cold.breakGroup) : kNoGroup;
    } else {
      const float rest = s.RestLength(i);
      // With a start length of 0.5, a rest length of 0.494 is dented (0.006 off, limit 0.005) and
      // one of 0.496 is not. This runs in the strain view only, so the dented count stays 0 in the
      // group view.
      const bool dented = cold.startLength > 0 && std::abs(rest - cold.startLength) > 0.01f * cold.startLength;
      counts_.dented += dented;
      // A spring of rest length 0.5 whose ends are 0.51 apart has strain 0.02; testing rest > 0
      // prevents a division by zero.
      c = dented ? kDented : rest > 0 ? StrainColor((glm::length(pb - pa) - rest) / rest) : kNoGroup;
    }
    Segment(lr, pa, pb, c, c);
  }
}

void SoftBodyPhysicDebug::FillVertices() {
  const C& driver = *C::Instance;
  const SoftBodySolver& s = SoftBodyPBDController::Instance->solver;
  eng::LineRenderer& cross = *vertices_.get();
  eng::LineRenderer& contact = *contacts_.get();
  const int n = s.vertexCount();
  Begin(cross, static_cast<size_t>(n) * 3);
  Begin(contact, static_cast<size_t>(n));
  const Color white(1, 1, 1, 0.8f), cyan(0.1f, 1, 1, 1);
  for (int i = 0; i < n; ++i) {
    const Vec3 p = Published(driver, i);
    if (s.IsWithCollision[i] && s.MaterialType[i] == 0) {
      Cross(cross, p, 0.02f, white);
      ++counts_.vertices;
    }
    if (s.MaterialType[i] == 1 && s.IsNowCollided[i]) {
      const Vec3 normal = s.NowCollidedSurfaceNormal[i];
      const float l = glm::length(normal);
      if (l > 1e-9f) Segment(contact, p, p + normal * (0.3f / l), cyan, cyan);
      ++counts_.contacts;
    }
  }
}

void SoftBodyPhysicDebug::FillMarkers() {
  const C& driver = *C::Instance;
  eng::LineRenderer& lr = *markers_.get();
  markerScratch_.clear();
  if (markers) markers(markerScratch_);
  // Three axis lines per marker, plus a three-line cross for each of the six vertices below.
  Begin(lr, markerScratch_.size() * 3 + 6 * 3);
  const Color red(1, 0.2f, 0.2f, 1), green(0.2f, 1, 0.2f, 1), blue(0.3f, 0.5f, 1, 1), magenta(1, 0.2f, 1, 1);
  counts_.markers = static_cast<int>(markerScratch_.size());
  for (const eng::Transform* t : markerScratch_) {
    const Vec3 p = t->position();
    Segment(lr, p, p + t->right() * 0.15f, red, red);
    Segment(lr, p, p + t->up() * 0.15f, green, green);
    Segment(lr, p, p + t->forward() * 0.15f, blue, blue);
  }
  for (int id : {C::cameraTargetVertexID, C::reflectionsVertexID, C::orientationCenterVertexID,
                 C::orientationFrontVertexID, C::orientationUpVertexID, C::engineSoundVertexID}) {
    // A negative result is skipped and not counted; two ids that resolve to the same vertex are
    // drawn and counted twice.
    const int v = driver.UsableID(id);
    if (v < 0) continue;
    Cross(lr, Published(driver, v), 0.08f, magenta);
    ++counts_.markers;
  }
}
