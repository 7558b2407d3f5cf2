/*
 * Renders a mirrored view of the scene and, in refractive mode, a straight one into textures for a
 * water material, and scrolls its ripples. OnEnable registers a camera hook that calls RenderFor,
 * which creates textures and helper cameras on demand, poses the cameras, clips them at the water
 * plane, renders them and binds the results. A file-wide flag keeps those renders from entering
 * RenderFor again. OnDisable removes the hook and frees the views, and the next RenderFor after
 * enabling builds them anew.
 */
#include "environment/planar_water.h"

#include <cmath>
#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"

namespace {

using eng::ShaderDesc;
using eng::ShaderProperty;
using T = eng::ShaderPropertyType;

ShaderProperty Col(const char* n, eng::Vec4 v) { return {n, T::Color, v, "white"}; }
ShaderProperty Flt(const char* n, float v) { return {n, T::Float, eng::Vec4(v, 0, 0, 0), "white"}; }
ShaderProperty Vec(const char* n, eng::Vec4 v) { return {n, T::Vector, v, "white"}; }
ShaderProperty Tex(const char* n, const char* def) { return {n, T::Texture, eng::Vec4(0), def}; }

// Both variants run the same program; the planar one adds a define and the view properties that
// RenderFor fills. Update relies on "_WaveSpeed", "_WaveScale" and "_WaveOffset" being in both.
ShaderDesc WaterShader(const char* name, bool planar) {
  ShaderDesc d;
  d.name = name;
  d.program = "water";
  d.properties = {Col("_Color", eng::Vec4(0.16f, 0.28f, 0.32f, 1)),
                  Col("_HorizonColor", eng::Vec4(0.55f, 0.68f, 0.76f, 1)),
                  Tex("_BumpMap", "bump"),
                  Flt("_WaveScale", 0.063f),
                  Vec("_WaveSpeed", eng::Vec4(19, 9, -16, -7)),
                  Vec("_WaveOffset", eng::Vec4(0)),
                  Flt("_ReflDistort", 0.44f),
                  Flt("_RefrDistort", 0.40f)};
  if (planar) {
    d.defines = {"PLANAR"};
    d.properties.push_back(Tex("_ReflectionTex", "gray"));
    d.properties.push_back(Tex("_RefractionTex", "gray"));
    d.properties.push_back(Flt("_WaterMode", 0));
  }
  return d;
}

// A tileable ripple normal map: a few sines whose periods divide the texture, as tangent-space normals.
eng::Texture2DPtr RippleNormalMap() {
  constexpr int kSize = 64;
  auto tex = std::make_shared<eng::Texture2D>(kSize, kSize);
  tex->name = "WaterRipples";
  const float k = 2.0f * 3.14159265f / kSize;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Height: a sum of sines whose wave numbers divide the texture; the normal is (-dh/dx, -dh/dy, 1).
      const int waves[4][2] = {{1, 2}, {3, -1}, {-2, 5}, {5, 3}};
      float dx = 0, dy = 0;
      for (const auto& w : waves) {
        const float len = std::sqrt(float(w[0] * w[0] + w[1] * w[1]));
        // Dividing by the wave's length below caps each wave's slope at 0.12 whatever its
        // frequency, so short waves do not drown the long ones.
        const float c = 0.12f * std::cos(k * (w[0] * x + w[1] * y));
        dx += c * w[0] / len;
        dy += c * w[1] / len;
      }
      eng::Vec3 n = glm::normalize(eng::Vec3(-dx, -dy, 1.0f));
      // Packs components from -1..1 into 0..1: a flat normal (0, 0, 1) is stored as (0.5, 0.5, 1).
      tex->SetPixel(x, y, eng::Color(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1));
    }
  tex->Apply();
  return tex;
}

// Which views render into a frame's water textures; guards against hooks reached from inside them.
bool g_rendering = false;

}  // namespace

// Reached from Awake and from both material factories, in whatever order; the once flag makes
// repeated calls do nothing.
void PlanarWater::RegisterShaders() {
  static std::once_flag once;
  std::call_once(once, [] {
    eng::Shader::Register(WaterShader("Water/Basic", false));
    eng::Shader::Register(WaterShader("Water/Planar", true));
  });
}

eng::MaterialPtr PlanarWater::CreateLowMaterial() {
  RegisterShaders();
  auto m = std::make_shared<eng::Material>("Water/Basic");
  m->name = "WaterLow";
  m->SetTexture("_BumpMap", RippleNormalMap());
  return m;
}

eng::MaterialPtr PlanarWater::CreateHighMaterial() {
  RegisterShaders();
  auto m = std::make_shared<eng::Material>("Water/Planar");
  m->name = "WaterHigh";
  m->SetTexture("_BumpMap", RippleNormalMap());
  return m;
}

// ---- geometry ----

void PlanarWater::MirroredPose(const eng::Vec3& position, const eng::Quat& rotation, const eng::Vec3& planePoint,
                               const eng::Vec3& n, eng::Vec3& outPosition, eng::Quat& outRotation) {
  auto reflect = [&](const eng::Vec3& d) { return d - 2.0f * glm::dot(d, n) * n; };
  // Moves the point by twice its signed distance to the plane: with the plane at height 0 and the
  // normal up, a viewer at height 3 goes to 3 - 6 = -3. This holds only for a normal of unit
  // length.
  outPosition = position - 2.0f * glm::dot(position - planePoint, n) * n;
  outRotation = eng::LookRotation(reflect(rotation * eng::kForward), reflect(rotation * eng::kUp));
}

eng::Vec4 PlanarWater::PlaneToView(const eng::Mat4& worldToView, const eng::Vec3& normal, const eng::Vec3& point) {
  // The dot product of this vector with a point (x, y, z, 1) is the signed distance to the plane:
  // normal up through height 2 gives (0, 1, 0, -2), and a point at height 5 yields 3.
  const eng::Vec4 world(normal, -glm::dot(normal, point));
  // Planes transform by the inverse transpose of the point matrix, so a view-space point yields
  // the same distance as its world-space original.
  return glm::transpose(glm::inverse(worldToView)) * world;
}

eng::Mat4 PlanarWater::ObliqueProjection(const eng::Mat4& m, const eng::Vec4& c) {
  // The near plane of a GL projection is row3 + row4 >= 0. Replace row3 by a*c - row4 so the near
  // plane becomes c, with a chosen so the far plane still passes through the frustum corner farthest
  // along c: precision stays where the view needs it.
  auto sgn = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
  // Matrices are indexed column first, so a row is gathered from the same element of four columns;
  // the loop at the end writes row 3 back the same way.
  const eng::Vec4 row4(m[0][3], m[1][3], m[2][3], m[3][3]);
  // The far corner of the clip cube on the side c points to, brought back into view space.
  const eng::Vec4 q = glm::inverse(m) * eng::Vec4(sgn(c.x), sgn(c.y), 1, 1);
  const float cq = glm::dot(c, q);
  // A plane that runs through the corner would divide by nearly zero; the projection is then
  // returned without the clip.
  if (std::fabs(cq) < 1e-12f) return m;
  // At q the new row gives 2 * dot(row4, q) - dot(row4, q), which equals w, so that corner keeps a
  // depth of exactly 1.
  const eng::Vec4 row3 = c * (2.0f * glm::dot(row4, q) / cq) - row4;
  eng::Mat4 out = m;
  for (int i = 0; i < 4; ++i) out[i][2] = row3[i];
  return out;
}

// ---- lifecycle ----

void PlanarWater::Awake() {
  RegisterShaders();
  // RenderFor masks this layer out of both views, so the surface does not hide the scene or show
  // itself.
  gameObject()->SetLayer(kWaterLayer);
}

void PlanarWater::OnEnable() {
  if (hook_) return;
  // The hook captures a handle rather than the raw pointer and does nothing when the handle gives
  // null.
  eng::Handle<PlanarWater> self(this);
  hook_ = eng::RenderPipeline::AddCameraHook([self](eng::Camera& cam) {
    if (PlanarWater* w = self.get()) w->RenderFor(cam);
  });
}

void PlanarWater::OnDisable() {
  if (hook_) eng::RenderPipeline::RemoveCameraHook(hook_);
  hook_ = 0;
  FreeViews();
}

// Running the cleanup a second time is harmless: the hook id is already 0 and the holders and
// textures are reset.
void PlanarWater::OnDestroy() { OnDisable(); }

void PlanarWater::Update() {
  waveTime_ = static_cast<float>(std::fmod(waveTime_ + eng::Time::deltaTime, 10000.0));
  auto* r = gameObject()->GetComponent<eng::MeshRenderer>();
  const eng::MaterialPtr m = r ? r->sharedMaterial() : nullptr;
  if (!m || !m->HasProperty("_WaveSpeed")) return;
  // With speed 19 and scale 0.063 the offset grows by about 0.06 a second, so after 20 seconds it
  // is 1.197 and 0.197 is stored. Floor also brings negative speeds into 0..1: -1.008 becomes
  // 0.992.
  const eng::Vec4 speed = m->GetVector("_WaveSpeed") * (m->GetFloat("_WaveScale") / 20.0f) * waveTime_;
  m->SetVector("_WaveOffset",
               eng::Vec4(speed.x - std::floor(speed.x), speed.y - std::floor(speed.y), speed.z - std::floor(speed.z),
                         speed.w - std::floor(speed.w)));
}

void PlanarWater::FreeViews() {
  for (auto* h : {&reflectionHolder_, &refractionHolder_}) {
    if (eng::GameObject* go = h->get())
      if (go->world()) go->world()->Destroy(go);
    h->reset();
  }
  reflection_.reset();
  refraction_.reset();
  builtSize_ = 0;
}

void PlanarWater::SetWaterMode(WaterMode mode) {
  waterMode = mode;
  // Going refractive needs no work here, as the next RenderFor creates the missing texture and
  // camera.
  if (mode != WaterMode::Simple) return;
  if (eng::GameObject* go = refractionHolder_.get())
    if (go->world()) go->world()->Destroy(go);
  refractionHolder_.reset();
  refraction_.reset();
}

eng::Camera* PlanarWater::reflectionCamera() const {
  eng::GameObject* go = reflectionHolder_.get();
  return go ? go->GetComponent<eng::Camera>() : nullptr;
}

eng::Camera* PlanarWater::refractionCamera() const {
  eng::GameObject* go = refractionHolder_.get();
  return go ? go->GetComponent<eng::Camera>() : nullptr;
}

eng::Camera* PlanarWater::EnsureCamera(eng::Handle<eng::GameObject>& holder, const char* name) {
  if (eng::GameObject* go = holder.get()) return go->GetComponent<eng::Camera>();
  eng::GameObject* go = gameObject()->world()->CreateObject(name);
  auto* cam = go->AddComponent<eng::Camera>();
  cam->SetEnabled(false);  // renders on request only
  holder = eng::Handle<eng::GameObject>(go);
  return cam;
}

void PlanarWater::EnsureTextures() {
  const int size = std::max(16, textureSize);
  if (builtSize_ == size && reflection_) return;
  reflection_ = std::make_shared<eng::RenderTexture>(size, size);
  reflection_->name = "WaterReflection";
  // Dropped with the old size so that RenderFor recreates it at builtSize_; both views then share
  // one size.
  refraction_.reset();
  builtSize_ = size;
}

// ---- views ----

void PlanarWater::RenderFor(eng::Camera& cam) {
  // The flag is tested first, because rendering a helper camera can run the camera hooks,
  // including those of other water surfaces.
  if (g_rendering || !isActiveAndEnabled() || !cam.gameObject()) return;
  if (&cam == reflectionCamera() || &cam == refractionCamera()) return;
  if (!cam.RendersLayer(gameObject()->layer())) return;
  auto* renderer = gameObject()->GetComponent<eng::MeshRenderer>();
  const eng::MaterialPtr material = renderer && renderer->enabled() ? renderer->sharedMaterial() : nullptr;
  if (!material) return;

  EnsureTextures();
  const bool refractive = waterMode == WaterMode::Refractive;
  if (refractive && !refraction_) {
    refraction_ = std::make_shared<eng::RenderTexture>(builtSize_, builtSize_);
    refraction_->name = "WaterRefraction";
  }
  const eng::Vec3 n = transform()->up();
  const eng::Vec3 cut = transform()->position() + n * clipPlaneOffset;
  const uint32_t notWater = ~(1u << kWaterLayer);
  // Both views use the viewer's own projection, so their images line up with its screen apart from
  // the mirroring.
  const eng::Mat4 proj = cam.projectionMatrix();

  auto setup = [&](eng::Camera& view, const std::shared_ptr<eng::RenderTexture>& target, uint32_t layers,
                   const eng::Vec3& planeNormal) {
    view.fieldOfView = cam.fieldOfView;
    view.nearClipPlane = cam.nearClipPlane;
    view.farClipPlane = cam.farClipPlane;
    view.clearFlags = cam.clearFlags;
    view.backgroundColor = cam.backgroundColor;
    view.cullingMask = layers & notWater;
    view.targetTexture = target;
    // The view's pose must be set before this, since the matrix depends on it. The resulting w is
    // the camera's signed distance to the cut: for a viewer 3 above the water and an offset of
    // 0.07, the mirrored camera gets -3.07 and the refraction camera, with the normal reversed,
    // -2.93, so both are clipped.
    const eng::Vec4 plane = PlaneToView(view.worldToCameraMatrix(), planeNormal, cut);
    // Oblique clipping needs the viewer on the cut-away side; from the other side the plain view is right.
    if (plane.w < 0)
      view.SetProjectionMatrix(ObliqueProjection(proj, plane));
    else
      view.SetProjectionMatrix(proj);
  };

  g_rendering = true;
  eng::Camera* refl = EnsureCamera(reflectionHolder_, "WaterReflectionCamera");
  eng::Vec3 pos;
  eng::Quat rot;
  MirroredPose(cam.transform()->position(), cam.transform()->rotation(), transform()->position(), n, pos, rot);
  refl->transform()->SetPositionAndRotation(pos, rot);
  setup(*refl, reflection_, reflectLayers, n);
  refl->Render();
  if (refractive) {
    eng::Camera* refr = EnsureCamera(refractionHolder_, "WaterRefractionCamera");
    refr->transform()->SetPositionAndRotation(cam.transform()->position(), cam.transform()->rotation());
    // The reversed normal keeps what lies below the cut. As the cut is raised by clipPlaneOffset,
    // a positive offset leaves a thin strip above the surface in this view and removes it from the
    // reflection.
    setup(*refr, refraction_, refractLayers, -n);
    refr->Render();
  }
  g_rendering = false;

  material->SetTexture("_ReflectionTex", reflection_);
  // In simple mode the reflection fills this slot too, so the material does not hold on to a
  // refraction texture that was dropped.
  material->SetTexture("_RefractionTex", refractive ? refraction_ : reflection_);
  material->SetFloat("_WaterMode", refractive ? 1.0f : 0.0f);
}
