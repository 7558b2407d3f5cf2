/*
 * Builds an inactive bot around a visible model: rigid body and box, driving components, lamps,
 * optional sound and four wheels. Measure supplies sizes and positions from the model's meshes,
 * falling back on the defaults in BotGeometry, so a null model still gives a bot that has its
 * physics. Measuring comes before the wheels move under their pivots, and the layer is set at the
 * end so that it reaches each object added on the way.
 */
#include "traffic/bot_template.h"

#include <algorithm>
#include <cfloat>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "traffic/bot_ai.h"
#include "traffic/bot_car_contact.h"
#include "traffic/bot_engine.h"
#include "traffic/bot_wheels.h"
#include "traffic/realspeed.h"

namespace {

// The order matters: BuildBotTemplate takes indices 0 and 1 as the front wheels and uses 0 and 2
// for the two axles.
const char* const kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

struct BotGeometry {
  eng::Vec3 bodyMin{-0.9f, 0.3f, -2.1f}, bodyMax{0.9f, 1.5f, 2.1f};
  eng::Vec3 wheel[4] = {{-0.8f, 0.33f, 1.35f}, {0.8f, 0.33f, 1.35f}, {-0.8f, 0.33f, -1.35f}, {0.8f, 0.33f, -1.35f}};
  float radius = 0.33f;
  eng::GameObject* wheelNode[4] = {};
};

// Searches depth first, starting with the root itself, and returns the first match. A null root
// gives null, so callers may pass a missing model.
eng::GameObject* FindNamed(eng::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (eng::Transform* c : root->transform()->children())
    if (eng::GameObject* f = FindNamed(c->gameObject(), name)) return f;
  return nullptr;
}

// Bounds in world space (the template stands at the origin) of every mesh below `go`.
void GrowBounds(eng::GameObject* go, eng::Vec3& mn, eng::Vec3& mx, const eng::GameObject* skipA[4]) {
  // Returning here drops the whole subtree, which keeps the wheels out of the body's box.
  for (int k = 0; k < 4; ++k)
    if (go == skipA[k]) return;
  if (auto* mf = go->GetComponent<eng::MeshFilter>(); mf && mf->sharedMesh)
    for (const eng::Vec3& v : mf->sharedMesh->vertices()) {
      const eng::Vec3 p = go->transform()->TransformPoint(v);
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
  for (eng::Transform* c : go->transform()->children()) GrowBounds(c->gameObject(), mn, mx, skipA);
}

BotGeometry Measure(eng::GameObject* model) {
  BotGeometry g;
  if (!model) return g;
  const eng::GameObject* wheels[4] = {};
  float radius = 0;
  int found = 0;
  for (int k = 0; k < 4; ++k) {
    eng::GameObject* w = FindNamed(model, kWheelNames[k]);
    if (!w) continue;
    eng::Vec3 mn(FLT_MAX), mx(-FLT_MAX);
    const eng::GameObject* none[4] = {};
    GrowBounds(w, mn, mx, none);
    // Bounds still inverted mean that no mesh was found: this wheel keeps its default position and
    // gets no pivot.
    if (mn.x > mx.x) continue;
    g.wheel[k] = (mn + mx) * 0.5f;
    g.wheelNode[k] = w;
    wheels[k] = w;
    // Half the height serves as the radius; the mean over the wheels found is used for all four.
    radius += (mx.y - mn.y) * 0.5f;
    ++found;
  }
  if (found > 0) g.radius = radius / found;
  eng::Vec3 mn(FLT_MAX), mx(-FLT_MAX);
  GrowBounds(model, mn, mx, wheels);
  if (mn.x <= mx.x) {
    g.bodyMin = mn;
    g.bodyMax = mx;
  }
  // Keep the box clear of the road so the wheels carry the body.
  const float floor = g.wheel[0].y - g.radius + 0.25f;
  // With the default wheels the floor is 0.33 - 0.33 + 0.25 = 0.25, so a body reaching down to 0.1
  // is cut off at 0.25. The outer min keeps the box at least 0.2 high.
  g.bodyMin.y = std::min(std::max(g.bodyMin.y, floor), g.bodyMax.y - 0.2f);
  return g;
}

// Lamps glow in their own colour when shown.
void MakeGlow(eng::GameObject* lamp) {
  if (!lamp) return;
  for (auto* r : lamp->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    const eng::MaterialPtr m = r->sharedMaterial();
    // A new material is made because the shared one may also be used by other renderers, which
    // must not glow.
    auto glow = std::make_shared<eng::Material>("Unlit/Color");
    glow->name = (m ? m->name : std::string("lamp")) + " glow";
    glow->SetColor(m ? m->color() : eng::Color(1, 0.6f, 0.1f, 1));
    r->SetSharedMaterial(glow);
  }
}

void SetLayerInTree(eng::GameObject* go, int layer) {
  go->SetLayer(layer);
  for (eng::Transform* c : go->transform()->children()) SetLayerInTree(c->gameObject(), layer);
}

}  // namespace

eng::GameObject* BuildBotTemplate(eng::World& world, eng::GameObject* model, const std::string& name,
                                  const BotTemplateParams& params, const eng::AudioClipPtr& engineSound) {
  eng::GameObject* bot = world.CreateObject(name);
  bot->SetActive(false);
  bot->SetTag("AI");
  if (model) model->transform()->SetParent(bot->transform(), false);
  // The bot stands unrotated at the origin, so these world bounds can be used below as positions
  // local to it.
  const BotGeometry g = Measure(model);

  auto* body = bot->AddComponent<eng::Rigidbody>();
  body->SetMass(params.mass);
  body->SetAngularDrag(0.5f);
  auto* box = bot->AddComponent<eng::BoxCollider>();
  box->SetSize(g.bodyMax - g.bodyMin);
  box->SetCenter((g.bodyMax + g.bodyMin) * 0.5f);
  bot->AddComponent<realspeed>();

  auto* ai = bot->AddComponent<bot_AI>();
  // The sensor starts 0.2 ahead of the box, outside the bot's own collider. The side distance is
  // half the width less 0.1, which is 0.8 for the default body, and never negative.
  ai->frontSensorStartPoint = g.bodyMax.z + 0.2f;
  ai->frontSensorSideDist = std::max(0.0f, (g.bodyMax.x - g.bodyMin.x) * 0.5f - 0.1f);
  ai->sensorLength = params.sensorLength;
  ai->distFromPoint = params.distFromPoint;
  ai->heigh = (g.bodyMin.y + g.bodyMax.y) * 0.5f;
  ai->PovorL = FindNamed(model, "PovorL");
  ai->PovorR = FindNamed(model, "PovorR");
  MakeGlow(ai->PovorL.get());
  MakeGlow(ai->PovorR.get());

  auto* engine = bot->AddComponent<bot_engine>();
  engine->mot = params.mot;
  engine->brk = params.brk;
  engine->str = params.str;
  eng::GameObject* com = world.CreateObject("com", bot->transform());
  // The marker sits at axle height midway between the axles; bot_engine::Start makes it the body's
  // centre of mass, low enough to resist rolling over.
  com->transform()->SetLocalPosition({0, g.wheel[0].y, (g.wheel[0].z + g.wheel[2].z) * 0.5f});
  engine->com = com;
  engine->stopsign = FindNamed(model, "StopLamps");
  if (engineSound) {
    eng::GameObject* sound = world.CreateObject("EngineSound", bot->transform());
    sound->transform()->SetLocalPosition({0, g.wheel[0].y, g.bodyMax.z * 0.6f});
    auto* source = sound->AddComponent<eng::AudioSource>();
    source->clip = engineSound;
    source->loop = true;
    source->spatialBlend = 1;
    source->minDistance = 3;
    source->maxDistance = 80;
    source->volume = 0.6f;
    engine->audio1 = sound;
  }
  MakeGlow(engine->stopsign.get());

  for (int k = 0; k < 4; ++k) {
    const bool front = k < 2;
    eng::GameObject* holder = world.CreateObject(std::string("Collider") + kWheelNames[k], bot->transform());
    holder->transform()->SetLocalPosition(g.wheel[k]);
    auto* wc = holder->AddComponent<eng::WheelCollider>();
    wc->radius = g.radius;
    wc->suspensionDistance = 0.2f;
    // Raises the centre by the spring's rest travel so that the wheel settles at its modelled
    // height; a target position of 0.5 gives 0.1.
    wc->center = {0, wc->suspensionDistance * wc->suspensionSpring.targetPosition, 0};
    wc->mass = 20;
    auto* wheel = holder->AddComponent<bot_wheels>();
    wheel->wheelcol = wc;
    wheel->privod = front;
    wheel->tormoz = true;
    wheel->povorot = front;
    if (eng::GameObject* visible = g.wheelNode[k]) {
      // A pivot whose local z is the axle: the wheel spins about z and steers about y.
      eng::GameObject* pivot = world.CreateObject(std::string("Pivot") + kWheelNames[k], model->transform());
      pivot->transform()->SetPosition(g.wheel[k]);
      // startY matches the pivot's own quarter turn below, so both describe the same starting yaw.
      wheel->startY = 90;
      pivot->transform()->SetLocalRotation(eng::Euler(0, 90, 0));
      // Keeping the world pose stops the mesh from turning with the pivot, which is why the pivot
      // is placed and rotated first.
      visible->transform()->SetParent(pivot->transform(), true);
      wheel->wheeltrans = pivot;
    }
  }
  // Every child needs the layer, since this is what keeps bots from colliding with the player's
  // kinematic body.
  SetLayerInTree(bot, BotCarContact::kBotLayer);
  return bot;
}
