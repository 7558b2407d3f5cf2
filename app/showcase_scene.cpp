/*
 * Builds a fixed demo scene entirely in code, with its textures painted pixel by pixel by Checker
 * and SkyFace instead of loaded from disk. BuildShowcaseScene first resets the static
 * RenderSettings and fills in ambient light, fog and sky, then creates the camera, the sun and the
 * objects one after another, and last hands the same world to BuildShowcaseUi for the panel on
 * top. Once it returns, the only code of its own that still runs is Spin, on the crate.
 */
#include "app/showcase_scene.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"

namespace app {

namespace {

// Scaling by deltaTime keeps the speed the same at any frame rate: 25 degrees a second is a full
// turn in 14.4 s.
class Spin : public eng::Component {
 public:
  float degreesPerSecond = 25;
  void Update() override { transform()->Rotate(eng::Vec3(0, degreesPerSecond * eng::Time::deltaTime, 0)); }
};

eng::Texture2DPtr Checker(int n, int cells, eng::Color a, eng::Color b) {
  auto t = std::make_shared<eng::Texture2D>(n, n);
  t->name = "Checker";
  // Multiplying before dividing turns a pixel into its cell index in whole numbers. With n 256 and
  // 16 cells a cell is 16 pixels wide, so pixel (20, 0) lies in cell (1, 0), an odd sum, and gets
  // `a`; the corner cell (0, 0) gets `b`.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) t->SetPixel(x, y, ((x * cells / n + y * cells / n) & 1) ? a : b);
  t->Apply();
  return t;
}

// A sky face: vertical gradient from `bottom` to `top`, with a faint band of clouds.
eng::Texture2DPtr SkyFace(eng::Color bottom, eng::Color top, float clouds) {
  constexpr int n = 64;
  auto t = std::make_shared<eng::Texture2D>(n, n);
  // Repeating would blend each border with the opposite one and show seams where the sky faces
  // meet.
  t->wrapMode = eng::TextureWrapMode::Clamp;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Dividing by n - 1 lets v reach exactly 0 in the first row and 1 in the last, so the
      // borders carry the pure `bottom` and `top` colours.
      const float v = static_cast<float>(y) / (n - 1);
      eng::Color c = eng::Color::Lerp(bottom, top, v);
      // The product of sines makes separate patches, and max drops its negative half. The factor 1
      // - v thins them out upwards, to nothing in the top row. The result never exceeds `clouds`:
      // with 0.5, pixel (4, 3) becomes about 47% white.
      const float band = clouds * std::max(0.0f, std::sin(x * 0.35f) * std::sin(y * 0.5f)) * (1 - v);
      c = eng::Color::Lerp(c, eng::Color::White(), band);
      t->SetPixel(x, y, c);
    }
  t->Apply();
  return t;
}

}  // namespace

void BuildShowcaseScene(eng::World& world) {
  using namespace eng;
  // The settings are static, so whatever was set before would otherwise carry over into this
  // scene.
  RenderSettings::Reset();
  RenderSettings::ambientLight = Color(0.35f, 0.37f, 0.42f, 1);
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.62f, 0.70f, 0.80f, 1);
  // The camera stands at z -6.5 and the pillars at z 8 to 23, about 14.5 to 29.5 units ahead: the
  // nearest is partly fogged, the farthest lies beyond the end distance.
  RenderSettings::fogStartDistance = 6;
  RenderSettings::fogEndDistance = 28;

  const Color horizon(0.66f, 0.74f, 0.84f), zenith(0.22f, 0.42f, 0.75f), ground(0.35f, 0.32f, 0.28f);
  auto sky = std::make_shared<Material>("Mobile/Skybox");
  sky->name = "Showcase Sky";
  for (const char* side : {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex"}) sky->SetTexture(side, SkyFace(horizon, zenith, 0.5f));
  // Equal colours and no clouds give a flat face, here in the zenith colour that the top rows of
  // the side faces end on, so no step shows at that edge.
  sky->SetTexture("_UpTex", SkyFace(zenith, zenith, 0));
  sky->SetTexture("_DownTex", SkyFace(ground, ground, 0));
  RenderSettings::skybox = sky;

  GameObject* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClipPlane = 200;
  cam->transform()->SetPosition(Vec3(0, 2.2f, -6.5f));
  // The aim is worked out from the current position, so the position has to be set first.
  cam->transform()->LookAt(Vec3(0, 1.5f, 0));

  GameObject* sun = world.CreateObject("Sun");
  Light* light = sun->AddComponent<Light>();
  light->color = Color(1.0f, 0.95f, 0.85f);
  light->intensity = 1.2f;
  light->flare = std::make_shared<Flare>();
  // High behind the camera on the left: the faces in view are lit (its flare is off screen).
  sun->transform()->SetRotation(LookRotation(glm::normalize(Vec3(0.5f, -0.7f, 0.5f))));

  GameObject* floor = world.CreateObject("Floor");
  floor->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitiveMesh(PrimitiveType::Plane);
  auto floorMat = std::make_shared<Material>("Legacy Shaders/Diffuse");
  floorMat->SetMainTexture(Checker(256, 16, Color(0.55f, 0.55f, 0.52f), Color(0.35f, 0.36f, 0.34f)));
  // Repeating the 16 cells 4 times gives 64 cells over a 0..1 span of texture coordinates, without
  // a larger texture.
  floorMat->SetTextureScale("_MainTex", Vec2(4, 4));
  floor->AddComponent<MeshRenderer>()->SetSharedMaterial(floorMat);
  floor->transform()->SetLocalScale(Vec3(6, 1, 6));

  GameObject* box = world.CreateObject("Crate");
  box->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitiveMesh(PrimitiveType::Cube);
  auto boxMat = std::make_shared<Material>("Specular");
  boxMat->SetMainTexture(Checker(128, 4, Color(0.85f, 0.35f, 0.15f), Color(0.95f, 0.85f, 0.6f)));
  boxMat->SetColor("_SpecColor", Color(0.6f, 0.6f, 0.6f));
  boxMat->SetFloat("_Shininess", 0.2f);
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(boxMat);
  box->AddComponent<Spin>();
  box->transform()->SetPosition(Vec3(0, 0.9f, 0));
  box->transform()->SetLocalScale(Vec3(1.6f));
  box->transform()->SetLocalEulerAngles(Vec3(0, -20, 0));

  GameObject* ball = world.CreateObject("Ball");
  ball->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitiveMesh(PrimitiveType::Sphere);
  auto ballMat = std::make_shared<Material>("Transparent/Specular");
  ballMat->SetColor(Color(0.3f, 0.6f, 1.0f, 0.6f));
  ball->AddComponent<MeshRenderer>()->SetSharedMaterial(ballMat);
  ball->transform()->SetPosition(Vec3(3.4f, 0.7f, 2.2f));
  ball->transform()->SetLocalScale(Vec3(1.4f));

  // Far pillars fade into the fog.
  for (int i = 0; i < 6; ++i) {
    GameObject* p = world.CreateObject("Pillar");
    p->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitiveMesh(PrimitiveType::Cube);
    // The pillars share the crate's material object, so a later change to it shows on the crate
    // and on all the pillars.
    p->AddComponent<MeshRenderer>()->SetSharedMaterial(boxMat);
    // The row runs from x -9, z 8 to x 9, z 23, going right and away from the camera. The height
    // 1.5 is half of the scale 3, which stands the pillars on the floor.
    p->transform()->SetPosition(Vec3(-9.0f + i * 3.6f, 1.5f, 8.0f + i * 3.0f));
    p->transform()->SetLocalScale(Vec3(1, 3, 1));
  }

  // A lamp on a far pillar shows a lens flare (flares are not fogged).
  GameObject* lamp = world.CreateObject("Lamp");
  LensFlare* flare = lamp->AddComponent<LensFlare>();
  flare->flare = std::make_shared<Flare>();
  flare->flare->elements = {{0, 0.12f, Color(1, 0.75f, 0.4f)}, {0.7f, 0.03f, Color(0.4f, 0.5f, 1)}};
  flare->brightness = 1.0f;
  // The pillar with i = 4 stands at x 5.4, z 20 and is 3 high, so the lamp sits just above its
  // top. Move both together.
  lamp->transform()->SetPosition(Vec3(5.4f, 3.2f, 20.0f));

  GameObject* sparks = world.CreateObject("Sparks");
  ParticleSystem* ps = sparks->AddComponent<ParticleSystem>();
  ps->duration = 1.5f;
  // With no steady emission every spark comes from the burst of 80 at time 0. They live 1.4 s, so
  // they are gone before the 1.5 s duration is over.
  ps->emissionRate = 0;
  ps->bursts = {{0, 80}};
  ps->startLifetime = 1.4f;
  ps->startSpeed = 4.5f;
  ps->startSize = 0.22f;
  ps->shapeAngle = 35;
  ps->gravityModifier = 0.6f;
  ps->startColor = Color(1.0f, 0.8f, 0.3f);
  ps->colorOverLifetimeEnabled = true;
  ps->colorOverLifetime.SetKeys({{Color(1, 0.9f, 0.4f), 0}, {Color(1, 0.3f, 0.1f), 1}}, {{1, 0}, {0, 1}});
  sparks->transform()->SetPosition(Vec3(2.0f, 0.2f, -1.4f));
  // The forward axis points straight up, where a vertical up vector would be parallel to it and
  // leave the roll undefined; hence z as the up vector.
  sparks->transform()->SetRotation(LookRotation(Vec3(0, 1, 0), Vec3(0, 0, 1)));

  GameObject* ring = world.CreateObject("Ring");
  LineRenderer* lr = ring->AddComponent<LineRenderer>();
  std::vector<Vec3> pts;
  // Counting to 48 inclusive gives 49 points, 7.5 degrees apart, the last back on the first so
  // that the ring closes. The radius 1.7 clears the corners of the turning crate, about 1.13 from
  // its axis, and the height 0.03 keeps the line from flickering against the floor.
  for (int i = 0; i <= 48; ++i) {
    const float a = 6.2831853f * i / 48;
    pts.push_back(Vec3(std::cos(a) * 1.7f, 0.03f, std::sin(a) * 1.7f));
  }
  lr->SetPositions(std::move(pts));
  lr->SetWidth(0.06f);
  lr->SetColors(Color(0.2f, 1, 0.6f, 0.9f), Color(0.2f, 0.6f, 1, 0.9f));

  BuildShowcaseUi(world);
}

}  // namespace app
