/*
 * Reads a wheel's rolling speed and ground contact from the solver and turns them into sound,
 * particles and skid marks. Init finds the rim vertex used for speed and creates the effect
 * objects; after that Update hands the solver's state to UpdateFrom while a car is loaded.
 * UpdateFrom records the contact first, since the sounds, emission and marks all depend on it.
 * SkidMesh writes each mark into a fixed ring of quads, and the mesh is uploaded once after a
 * batch.
 */
#include "vehicle/soft_body_wheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_solver.h"
#include "vehicle/vehicle_gate.h"

using eng::Vec3;

namespace {
// Returns zero for near-zero vectors, where a plain normalise would produce NaN. SkidMesh relies
// on this to detect a degenerate direction.
Vec3 NormalizedOrZero(const Vec3& v) {
  const float l = glm::length(v);
  return l > 0.00001f ? v / l : Vec3(0);
}
bool Valid(int id, const SoftBodySolver& s) { return id >= 0 && id < s.vertexCount(); }
}  // namespace

// Supplies the points and vertices that Init measures, so it belongs before Init.
void SoftBodyWheel::SetFrom(const SoftBodyWheelDef& def) {
  Point1 = def.Point1;
  Point2 = def.Point2;
  Vertices = def.Vertices;
  MotorForce = def.MotorForce;
  BrakeForce = def.BrakeForce;
  HandbrakeForce = def.HandbrakeForce;
}

void SoftBodyWheel::Init(const SoftBodyRunOnMain& runOnMain) {
  Radius = 0;
  vertexForRPM = nullptr;
  if (Point1 && Point2) {
    const Vec3 a = Point1->Position, b = Point2->Position, ab = b - a;
    const float ab2 = glm::dot(ab, ab);
    for (SoftBodyVertex2* v : Vertices) {
      if (!v) continue;
      float t = ab2 > 0 ? glm::dot(v->Position - a, ab) / ab2 : 0.0f;
      // Clamped so that a vertex beyond an axle end is measured from that end point. For an axle
      // from x 0 to 1, a vertex at (0.5, 0.3, 0) gets t 0.5 and distance 0.3.
      t = std::clamp(t, 0.0f, 1.0f);
      const float d = glm::length(v->Position - (a + ab * t));
      if (d > Radius) {
        Radius = d;
        // The farthest vertex is the reference for Speed; on a tie the first one stays. If none
        // lies off the axle it remains null and Speed stays 0.
        vertexForRPM = v;
      }
    }
  }
  if (runOnMain)
    runOnMain([this] { CreateEffects(); });
  else
    CreateEffects();
}

void SoftBodyWheel::CreateEffects() {
  eng::World* w = gameObject() ? gameObject()->world() : eng::World::Current();
  if (!w) return;
  auto* root = w->CreateObject("wheel_effects_root", gameObject() ? gameObject()->transform() : nullptr);
  effectsRoot_ = root;
  static const char* kSoundNames[] = {"wheel_0_sound", "wheel_1_sound", "wheel_2_sound", "wheel_3_sound"};
  auto makeSource = [&](const char* name, const eng::AudioClipPtr& clip) {
    auto* go = w->CreateObject(name, root->transform());
    auto* s = go->AddComponent<eng::AudioSource>();
    s->loop = true;
    // Loops start silent; UpdateFrom raises the volume according to speed or slip.
    s->volume = 0;
    s->spatialBlend = 1;
    s->clip = clip;
    if (clip) s->Play();
    return s;
  };
  skidSource_ = makeSource("wheel_skid_sound", assets ? assets->skidSound : nullptr);
  for (int i = 0; i < 4; ++i)
    surfaceSources_[i] = makeSource(kSoundNames[i], assets ? assets->surfaceSounds[i] : nullptr);
  for (int i = 0; i < 4; ++i) {
    const eng::GameObject* tpl = assets ? assets->surfaceParticles[i] : nullptr;
    eng::GameObject* go = nullptr;
    if (tpl) {
      go = w->Instantiate(tpl, Vec3(0), eng::Quat(1, 0, 0, 0), root->transform());
      go->SetActive(true);
    } else {
      go = w->CreateObject("wheel_particles", root->transform());
      go->transform()->SetPosition(Vec3(0));
      go->AddComponent<eng::ParticleSystem>();
    }
    go->SetName("wheel_" + std::to_string(i) + "_particles");
    particles_[i] = go->GetComponent<eng::ParticleSystem>();
    // A template may lack a particle system, and the slot must still be usable.
    if (!particles_[i]) particles_[i] = go->AddComponent<eng::ParticleSystem>();
    SetEmission(i, 0, 0);
  }

  // Created without the wheel as parent, so marks stay on the ground as the wheel moves on. For
  // the same reason OnDestroy removes it separately.
  auto* mark = w->CreateObject("Mark");
  mark_ = mark;
  markMesh_ = std::make_shared<eng::Mesh>();
  markMesh_->name = "Mark";
  // A mark takes two slots and four vertices. Starting all at zero gives the unused quads no area,
  // so they draw nothing.
  markVertices_.assign(2 * maxCountMarks, Vec3(0));
  std::vector<eng::Vec2> uv(markVertices_.size());
  static const eng::Vec2 kUV[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  for (size_t j = 0; j < uv.size(); ++j) uv[j] = kUV[j % 4];
  std::vector<uint32_t> tris;
  tris.reserve(maxCountMarks * 3);
  for (uint32_t q = 0; q < maxCountMarks / 2; ++q)
    tris.insert(tris.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 3, 4 * q});
  markMesh_->SetVertices(markVertices_);
  markMesh_->SetUVs(std::move(uv));
  markMesh_->SetSubMeshCount(1);
  markMesh_->SetTriangles(std::move(tris), 0);
  markMesh_->RecalculateBounds();
  mark->AddComponent<eng::MeshFilter>()->sharedMesh = markMesh_;
  auto* r = mark->AddComponent<eng::MeshRenderer>();
  if (assets && assets->skidMaterial) r->sharedMaterials = {assets->skidMaterial};
  r->castShadows = false;
  r->receiveShadows = false;
  // With an even maxCountMarks the first advance by 2 wraps to slot 1, and slots stay odd from
  // there. Slot 1 fills vertices 0 to 3, slot 3 fills 4 to 7.
  markSlot = maxCountMarks - 1;
}

void SoftBodyWheel::OnDestroy() {
  eng::World* w = gameObject() ? gameObject()->world() : nullptr;
  if (!w) return;
  if (auto* r = effectsRoot_.get()) w->Destroy(r);
  if (auto* m = mark_.get()) w->Destroy(m);
  // These are raw pointers into the objects just destroyed; once null, SetEmission and SwitchSound
  // skip them.
  skidSource_ = nullptr;
  surfaceSources_.fill(nullptr);
  particles_.fill(nullptr);
}

void SoftBodyWheel::Update() {
  if (!VehicleGate::CarLoaded()) return;
  const SoftBodyPBDController* pbd = SoftBodyPBDController::Instance;
  if (!pbd) return;
  UpdateFrom(pbd->solver, pbd->OffsetVector, pbd->PhysicIterationsAfterStartCount(),
             pbd->SurfaceFrictionsBySurfaceType());
}

void SoftBodyWheel::SetEmission(int i, float rate, float speed) {
  if (eng::ParticleSystem* p = particles_[i]) {
    p->emissionRate = rate;
    p->startSpeed = speed;
  }
}

// Type 3 uses the skid source and its own surface source; types 0 to 2 use one source. Any other
// type, such as -1 for no contact, turns everything off when switching off and does nothing when
// switching on.
void SoftBodyWheel::SwitchSound(int type, bool on) {
  auto set = [on](eng::AudioSource* s) {
    if (!s || !s->gameObject()) return;
    s->gameObject()->SetActive(on);
    if (on && s->clip && !s->isPlaying()) s->Play();
  };
  if (type == 3) {
    set(skidSource_);
    set(surfaceSources_[3]);
  } else if (type >= 0 && type <= 2) {
    set(surfaceSources_[type]);
  } else if (!on) {
    set(skidSource_);
    for (auto* s : surfaceSources_) set(s);
  }
}

void SoftBodyWheel::UpdateFrom(const SoftBodySolver& s, const Vec3& offset, long stepsAfterStart,
                               const float* frictions) {
  // Rolling speed at the vertex farthest from the axle.
  Speed = 0;
  if (Point1 && Point2 && vertexForRPM) {
    const int a = Point1->IDInGlobalList, b = Point2->IDInGlobalList, r = vertexForRPM->IDInGlobalList;
    if (Valid(a, s) && Valid(b, s) && Valid(r, s)) {
      const Vec3 R = s.Position[r], A = s.Position[a], B = s.Position[b];
      // The cross product is the normal of the plane through the axle and the rim vertex, which is
      // the direction the rim moves when rolling. Subtracting the hub's velocity leaves only
      // rotation: 10 m/s gives 36 km/h. Swapping the two points flips the sign.
      const Vec3 u = NormalizedOrZero(glm::cross(R - A, R - B));
      Speed = glm::dot(Vec3(s.Velocity[r]) - Vec3(s.Velocity[a]), u) * 3.6f;
    }
  }

  // Contact: the first driven vertex that touched the ground in the latest step.
  NowCollidedSurfaceType = -1;
  IsNowCollidedCount = 0;
  SkidValue = 0;
  for (SoftBodyVertex2* v : Vertices) {
    const int id = v ? v->IDInGlobalList : -1;
    if (!Valid(id, s) || !s.IsNowCollided[id]) continue;
    IsNowCollidedCount = 1;
    NowCollidedSpeedDirectionBySurfaceVector = s.NowCollidedSpeedDirectionBySurfaceVector[id];
    SkidValue = glm::length(NowCollidedSpeedDirectionBySurfaceVector);
    // The solver's offset is taken out here, so effects and marks use the shifted position.
    NowCollidedPosition = Vec3(s.Position[id]) - offset;
    NowCollidedSurfaceNormal = s.NowCollidedSurfaceNormal[id];
    NowCollidedSurfaceType = s.NowCollidedSurfaceType[id];
    break;
  }

  // Acts only on a change, which keeps the loops from being switched every frame. The old surface
  // goes off before the new one comes on.
  if (NowCollidedSurfaceType != lastSurfaceType) {
    SwitchSound(lastSurfaceType, false);
    SwitchSound(NowCollidedSurfaceType, true);
    lastSurfaceType = NowCollidedSurfaceType;
  }

  if (IsNowCollidedCount > 0) {
    const int type = NowCollidedSurfaceType;
    // A missing table or unknown type counts as friction 1; more grip raises the slip needed for a
    // skid.
    const float friction = type >= 0 && type <= 3 && frictions ? frictions[type] : 1.0f;
    IsSkid = SkidValue > 0.01f * friction;
    if (auto* root = effectsRoot_.get()) {
      root->transform()->SetPosition(NowCollidedPosition);
      root->transform()->LookAt(NowCollidedPosition + NowCollidedSpeedDirectionBySurfaceVector, Vec3(0, 0, 1));
    }
    const float sp = std::fabs(Speed);
    if (type >= 0 && type <= 3)
      if (eng::AudioSource* a = surfaceSources_[type]) {
        // Reaches full volume and double pitch at 80 km/h.
        a->volume = sp * 0.0125f;
        a->pitch = 1 + sp * 0.0125f;
      }
    if (type >= 0 && type <= 2) {
      for (int i = 0; i < 4; ++i)
        if (i == type)
          SetEmission(i, sp * 0.5f + SkidValue * 1000, SkidValue * 1000);
        else
          SetEmission(i, 0, 0);
    } else if (type == 3) {
      for (int i = 0; i < 3; ++i) SetEmission(i, 0, 0);
      // Surface 3 emits only while skidding. The skid sound fades in from slip 0.005 to full
      // volume at 0.015.
      SetEmission(3, IsSkid ? SkidValue * 2000 : 0, 0);
      if (skidSource_) skidSource_->volume = std::clamp((SkidValue - 0.005f) * 100, 0.0f, 1.0f);
    }
  } else {
    IsSkid = false;
    for (int i = 0; i < 4; ++i) SetEmission(i, 0, 0);
  }

  // Skid marks: one per 10 solver steps while skidding, spread back towards the previous contact.
  const long n = stepsAfterStart - lastStepCount;
  if (n <= 10) return;
  const long k = n / 10;
  // Advances by whole tens so the remainder counts next time: 25 steps give k = 2 and leave 5.
  lastStepCount += 10 * k;
  if (IsSkid) {
    for (long i = 0; i < k; ++i) {
      const float fk = static_cast<float>(k);
      // Starts at the current contact and works back. With k = 2 the marks land at the current
      // point and halfway to the previous one, which was already covered.
      SkidMesh(NowCollidedPosition * (static_cast<float>(k - i) / fk) +
               lastMarkPosition * (static_cast<float>(i) / fk));
    }
    if (markMesh_) {
      markMesh_->SetVertices(markVertices_);
      markMesh_->RecalculateBounds();
    }
  }
  // Updated without a skid too, so a new skid does not draw a trail back to where the last one
  // ended.
  lastMarkPosition = NowCollidedPosition;
}

void SoftBodyWheel::SkidMesh(const Vec3& position) {
  // Covers a call made before CreateEffects has sized the buffer. Once the ring is full, the
  // oldest mark is overwritten.
  if (markVertices_.size() != 2 * maxCountMarks) markVertices_.assign(2 * maxCountMarks, Vec3(0));
  markSlot = (markSlot + 2) % maxCountMarks;
  const Vec3 n = NormalizedOrZero(NowCollidedSurfaceNormal);
  NowCollidedSurfaceNormal = n;
  Vec3 side = NormalizedOrZero(glm::cross(n, Vec3(0, 0, 1)));
  // A normal along z makes the first cross product zero, so y is used instead. For a normal of (0,
  // 1, 0) the first attempt works and gives x.
  if (side == Vec3(0)) side = NormalizedOrZero(glm::cross(n, Vec3(0, 1, 0)));
  // The small lift along the normal keeps the mark from flickering against the ground.
  const Vec3 along = glm::cross(side, n) * skidSize, across = side * skidSize, lift = n * 0.01f;
  const int k = markSlot;
  // The four corners run around the quad in the order the triangle indices expect. An odd slot is
  // required, or the vertices would straddle two quads.
  markVertices_[2 * k - 1] = position - across - along + lift;
  markVertices_[2 * k - 2] = position + across - along + lift;
  markVertices_[2 * k] = position - across + along + lift;
  markVertices_[2 * k + 1] = position + across + along + lift;
}
