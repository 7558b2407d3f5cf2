/*
 * Renders a world's cameras and overlays through the current RenderDevice. RenderFrame runs the
 * camera hooks and RenderCamera for each camera of the world, then draws the overlay list.
 * RenderCameraView and RenderCubemap both describe a view in a ViewDesc and pass it to RenderView,
 * which does the shadow map, culling, sorting and drawing. A single State object, reached through
 * S(), carries the callbacks, the counters, the flare resources and the identity of the current
 * shadow map from one view to the next.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/enabled_list.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/shadow_map.h"
#include "engine/render/sky_light.h"
#include "engine/core/quality_settings.h"

namespace eng {

namespace {

// Queue 2500 itself still counts as opaque. Sort and the two draw loops of RenderView must split
// at the same value, or the skybox lands in the wrong place.
constexpr int kOpaqueLast = 2500;

struct State {
  // The map runs callbacks by ascending id, which is the order they were added in.
  std::map<int, RenderPipeline::OverlayFn> overlays;
  int nextOverlay = 1;
  std::map<int, RenderPipeline::CameraHookFn> cameraHooks;
  int nextCameraHook = 1;
  // Draw code counts into building; RenderFrame publishes it to stats at the end, so readers see
  // whole frames.
  RenderStats stats, building;
  DrawList2D overlayList;
  // Grows to the largest number of sprites one view has needed; each view starts again at the
  // first mesh.
  std::vector<std::unique_ptr<Mesh>> flareMeshes;
  MaterialPtr sunFlareMat, lampFlareMat;
  long frameNumber = 0;   // frames rendered by RenderFrame
  // -1 matches no frame, because frameNumber is already 1 in the first one.
  long shadowFrame = -1;  // frame whose shadow map the device holds
  Mat4 shadowViewProj{1.0f};
  int shadowSize = 0;
  ShadowMode shadowMode = ShadowMode::Off;
  bool inFrame = false;  // inside RenderFrame: views may share the frame's shadow map
  bool screenCovered = false;
};
// Constructed on first use, so callbacks can be registered even during static initialisation.
State& S() {
  static State s;
  return s;
}

// Unit cube seen from inside; the face index rides in the colour's red channel (index / 5).
const Mesh& SkyboxMesh() {
  // Built once, on the first call, and shared by every view.
  static Mesh m = [] {
    Mesh k;
    k.name = "Skybox";
    struct Face {
      Vec3 c, r, u;
    };
    // Front +Z, back -Z, left +X, right -X, up +Y, down -Y; right and up as seen from the centre.
    const Face faces[6] = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                           {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    for (int f = 0; f < 6; ++f) {
      const Face& F = faces[f];
      const uint32_t b = static_cast<uint32_t>(v.size());
      v.insert(v.end(), {F.c - F.r - F.u, F.c - F.r + F.u, F.c + F.r + F.u, F.c + F.r - F.u});
      uv.insert(uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
      // All four corners carry the same value, so interpolation leaves it constant over the face:
      // face 3 gives 0.6.
      col.insert(col.end(), 4, Color(f / 5.0f, 0, 0, 1));
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(b + i);
    }
    k.SetVertices(std::move(v));
    k.SetUVs(std::move(uv));
    k.SetColors(std::move(col));
    k.SetTriangles(std::move(idx), 0);
    k.RecalculateBounds();
    return k;
  }();
  return m;
}

// Draws and counts scene geometry. The skybox and the flares bypass this function, adding to
// drawCalls but not to faces.
void Draw(RenderDevice* dev, const DrawItem& it) {
  dev->DrawMesh(*it.mesh, it.subMesh, *it.material, it.model);
  ++S().building.drawCalls;
  S().building.faces += static_cast<int>(it.mesh->GetTriangles(it.subMesh).size() / 3);
}

// The sun's shadow map for a view, or Off when the preset, the sun or the view has none.
ShadowView ShadowsFor(const Vec3& camPos, const Quat& camRot) {
  const QualitySettings& q = QualitySettings::Current();
  Light* sun = Light::sun();
  if (q.shadowQuality <= 0 || q.shadowDistance <= 0 || !sun || !sun->shadows || sun->intensity <= 0) return {};
  // Without a car to follow, the box sits ahead of the camera where most of the view is.
  const Vec3 ahead = camPos + camRot * kForward * (q.shadowDistance * 0.3f);
  // With a shadow distance of 100 and no focus set, the point lies 30 units ahead of the camera.
  const Vec3 focus = ShadowFocus::set ? ShadowFocus::point : ahead;
  // Quality 1 gives hard shadows, 2 and above soft ones. The resolution never drops below 16.
  return MakeShadowView(sun->direction(), focus, q.shadowDistance, std::max(q.shadowResolution, 16),
                        q.shadowQuality >= 2 ? ShadowMode::Soft : ShadowMode::Hard);
}

// Opaque renderers inside the light's box, depth only.
void RenderShadowMap(RenderDevice* dev, World& world, const ShadowView& sv) {
  // The full mask lets objects on layers the camera hides still cast shadows. No counter is
  // passed, so casters outside the box stay out of the culled statistic.
  std::vector<DrawItem> casters = RenderPipeline::CollectMeshes(world, ~0u, sv.viewProj, sv.eye);
  dev->BeginShadowPass(sv);
  for (const DrawItem& it : casters) {
    // Both tests are needed: a blended material may sit in an opaque queue, and an opaque one in a
    // late queue.
    if (it.queue > kOpaqueLast || it.material->shader()->desc().blend != BlendMode::Opaque) continue;
    dev->DrawShadowCaster(*it.mesh, it.subMesh, *it.material, it.model);
    ++S().building.shadowCasters;
  }
  dev->EndShadowPass();
}

// One camera-facing sprite, ready to draw: the colour already includes tint and brightness, and
// occludable picks one of the two flare materials.
struct FlareSprite {
  Vec3 center;
  float halfSize;
  Color color;
  bool occludable;
  TexturePtr texture;
};

// Flare elements of one light for this view, as world-space sprites.
void AddFlare(const Flare* flare, const Vec3& lightPos, bool atInfinity, float brightness, const Color& tint,
              const Camera& cam, const Mat4& view, std::vector<FlareSprite>& out) {
  if (brightness <= 0) return;
  const Vec4 vp = view * Vec4(lightPos, 1);
  // A point behind the camera would project to a mirrored screen position, so it is dropped before
  // the projection.
  if (vp.z <= cam.nearClipPlane) return;
  const Vec3 vpt = cam.WorldToViewportPoint(lightPos);
  // The margin of a tenth of the screen keeps the flare while the light is just past the edge.
  if (vpt.x < -0.1f || vpt.x > 1.1f || vpt.y < -0.1f || vpt.y > 1.1f) return;
  static const Flare kDefault;
  const Flare& f = flare ? *flare : kDefault;
  const float tanHalf = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
  // Position 0 lies on the light, 1 at the screen centre and 2 opposite the light: with the light
  // at x = 0.8, position 2 gives 0.8 - 0.3 * 2 = 0.2.
  for (const FlareElement& e : f.elements) {
    // Ghosts sit along the line from the light through the screen centre, at the light's depth.
    const Vec2 s(vpt.x + (0.5f - vpt.x) * e.position, vpt.y + (0.5f - vpt.y) * e.position);
    const Ray r = cam.ViewportPointToRay(Vec3(s, 0));
    const float depth = vp.z;
    const Vec3 fwd = cam.transform()->forward();
    // Rays towards the screen edge must run farther to reach the same depth: at depth 10 and a
    // forward part of 0.8 the ray runs 12.5 units. The floor of 1e-4 avoids a division by zero.
    const float along = glm::dot(r.direction, fwd);
    const Vec3 c = r.origin + r.direction * (depth / std::max(along, 1e-4f));
    // depth * tanHalf is half the view height at that depth, so the size on screen does not depend
    // on distance: size 0.1 at brightness 1 covers a tenth of the view height.
    const float half = e.size * brightness * depth * tanHalf;
    Color col = e.color * tint;
    col.a = 1;
    // Brightness above 1 enlarges the sprite but no longer brightens its colour.
    out.push_back({c, half, col * std::min(brightness, 1.0f), atInfinity, f.texture});
  }
}

void DrawFlares(RenderDevice* dev, const std::vector<FlareSprite>& sprites, const Vec3& right, const Vec3& up) {
  State& s = S();
  // Both materials are made together, so testing one is enough. They differ only in _ZTest.
  if (!s.sunFlareMat) {
    s.sunFlareMat = std::make_shared<Material>("Hidden/Flare");
    s.sunFlareMat->SetFloat("_ZTest", 1);
    s.lampFlareMat = std::make_shared<Material>("Hidden/Flare");
    s.lampFlareMat->SetFloat("_ZTest", 0);
  }
  size_t used = 0;
  for (const FlareSprite& f : sprites) {
    // Every sprite of a view gets its own mesh, so filling one does not overwrite another drawn
    // earlier in the same view.
    if (used >= s.flareMeshes.size()) s.flareMeshes.push_back(std::make_unique<Mesh>());
    Mesh& m = *s.flareMeshes[used++];
    const Vec3 r = right * f.halfSize, u = up * f.halfSize;
    m.SetVertices({f.center - r - u, f.center - r + u, f.center + r + u, f.center + r - u});
    m.SetUVs({Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    m.SetColors(std::vector<Color>(4, f.color));
    m.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    Material& mat = f.occludable ? *s.sunFlareMat : *s.lampFlareMat;
    // Sprites share the material, so the texture has to be set again before each draw.
    mat.SetMainTexture(f.texture ? f.texture : DefaultSpotTexture());
    dev->DrawMesh(m, 0, mat, Mat4(1.0f));
    ++s.building.drawCalls;
  }
}

// What RenderView needs besides the camera. proj is stored unflipped; RenderView applies
// pass.flipY itself.
struct ViewDesc {
  Vec3 position;
  Quat rotation;
  Mat4 proj;
  float farClip = 1000;  // of `proj`: flares at infinity sit just inside it
  RenderPass pass;
};

// Draws one view from start to end. The camera must have a game object, which RenderCamera and
// RenderCubemap check first.
void RenderView(Camera& cam, const ViewDesc& vd) {
  RenderDevice* dev = RenderDevice::Current();
  World* world = cam.gameObject()->world();
  State& s = S();
  ++s.building.cameras;

  // Probes reflect the scene without shadows; everything else may receive them.
  const ShadowView shadows = vd.pass.cubeFace < 0 ? ShadowsFor(vd.position, vd.rotation) : ShadowView();
  // Views of one frame around the same focus (the main camera, water reflections) share one map.
  if (shadows.mode != ShadowMode::Off &&
      (!s.inFrame || s.shadowFrame != s.frameNumber || s.shadowViewProj != shadows.viewProj ||
       s.shadowSize != shadows.resolution || s.shadowMode != shadows.mode)) {
    // Has to happen before BeginPass, since the shadow map is drawn in a pass of its own.
    RenderShadowMap(dev, *world, shadows);
    // A map drawn outside RenderFrame is stored as -1, so no later frame takes it for its own.
    s.shadowFrame = s.inFrame ? s.frameNumber : -1;
    s.shadowMode = shadows.mode;
    s.shadowViewProj = shadows.viewProj;
    s.shadowSize = shadows.resolution;
  }

  RenderPass pass = vd.pass;
  const bool sky = cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox;
  // Skybox cameras clear their colour too, so the background colour shows when no skybox material
  // is set.
  pass.clearColor = cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor;
  pass.clearDepth = cam.clearFlags != CameraClearFlags::Nothing;
  pass.clear = cam.backgroundColor;
  dev->BeginPass(pass);

  // Built with unit scale, so scaling the camera's object does not distort the view.
  const Mat4 view = glm::inverse(TRS(vd.position, vd.rotation, Vec3(1)));
  Mat4 proj = vd.proj;
  if (pass.flipY) proj = glm::scale(Mat4(1.0f), Vec3(1, -1, 1)) * proj;
  ViewState vs = RenderPipeline::MakeViewState(view, proj, vd.position);
  vs.shadowMode = shadows.mode;
  vs.shadowViewProj = shadows.viewProj;
  vs.shadowResolution = shadows.resolution;
  dev->SetView(vs);
  // Culling can use the unflipped projection: the flip would only swap the top and bottom planes.
  const Mat4 viewProj = vd.proj * view;

  int culled = 0;
  std::vector<DrawItem> items = RenderPipeline::CollectMeshes(*world, cam.cullingMask, viewProj, vd.position, &culled);
  s.building.culled += culled;

  const Vec3 right = vd.rotation * kRight, up = vd.rotation * kUp;
  for (ParticleSystem* ps : EnabledList<ParticleSystem>::items()) {
    // Particle systems are not tested against the frustum and never enter the culled count.
    if (ps->gameObject()->world() != world || ps->particleCount() == 0 || !cam.RendersLayer(ps->gameObject()->layer())) continue;
    Mesh& m = ps->renderMesh();
    // Rebuilt for each view with that view's axes. The vertices are in world space, hence the
    // identity matrix below, and the new bounds give the sorting distance.
    ps->BuildMesh(right, up, m);
    const MaterialPtr& mat = ps->renderMaterial();
    items.push_back({&m, 0, mat.get(), Mat4(1.0f), mat->renderQueue(), glm::length(m.bounds().center - vd.position)});
  }
  for (Renderer* r : EnabledList<Renderer>::items()) {
    // The list holds all kinds of renderer: CollectMeshes takes the mesh renderers, this loop the
    // lines.
    auto* lr = dynamic_cast<LineRenderer*>(r);
    // A line needs two points to have a segment.
    if (!lr || lr->gameObject()->world() != world || lr->positionCount() < 2 || !cam.RendersLayer(lr->gameObject()->layer())) continue;
    Mesh& m = lr->renderMesh();
    lr->BuildMesh(vd.position, m);
    const MaterialPtr mat = lr->renderMaterial();
    items.push_back({&m, 0, mat.get(), Mat4(1.0f), mat->renderQueue(), glm::length(m.bounds().center - vd.position)});
  }
  // Sorted only after all three sources are in, so particles and lines interleave with transparent
  // meshes.
  RenderPipeline::Sort(items);

  // i carries on from the opaque loop into the transparent one, with the skybox between them, so
  // transparent items blend over the sky.
  size_t i = 0;
  for (; i < items.size() && items[i].queue <= kOpaqueLast; ++i) Draw(dev, items[i]);
  if (sky) {
    dev->DrawMesh(SkyboxMesh(), 0, *RenderSettings::skybox, Mat4(1.0f));
    ++s.building.drawCalls;
  }
  for (; i < items.size(); ++i) Draw(dev, items[i]);

  std::vector<FlareSprite> sprites;
  if (pass.cubeFace >= 0) {  // probes reflect the scene, not the lens
    // This early return needs its own EndPass to close the pass begun above.
    dev->EndPass();
    return;
  }
  // A light at infinity has no position, so it is placed against its direction at 95 % of the far
  // distance: 950 for a far plane of 1000.
  const float far = vd.farClip * 0.95f;
  if (Light* sun = Light::sun(); sun && sun->flare && cam.RendersLayer(sun->gameObject()->layer()))
    AddFlare(sun->flare.get(), vd.position - sun->direction() * far, true, std::min(sun->intensity, 1.0f), sun->color,
             cam, view, sprites);
  // Unlike the sun, which needs a flare to draw one, a LensFlare without one gets the default
  // elements in AddFlare.
  for (LensFlare* lf : EnabledList<LensFlare>::items()) {
    if (lf->gameObject()->world() != world || !cam.RendersLayer(lf->gameObject()->layer())) continue;
    const Vec3 p = lf->directional ? vd.position - lf->transform()->forward() * far : lf->transform()->position();
    AddFlare(lf->flare.get(), p, lf->directional, lf->brightness, lf->color, cam, view, sprites);
  }
  if (!sprites.empty()) DrawFlares(dev, sprites, right, up);
  dev->EndPass();
}

}  // namespace

// Ids count up from 1 and are not reused, so removing an old id cannot hit a newer overlay.
int RenderPipeline::AddOverlay(OverlayFn fn) {
  const int id = S().nextOverlay++;
  S().overlays[id] = std::move(fn);
  return id;
}

// An unknown id is ignored. RenderFrame walks a copy, so an overlay removed while overlays run may
// still be called once in that frame.
void RenderPipeline::RemoveOverlay(int id) { S().overlays.erase(id); }

int RenderPipeline::AddCameraHook(CameraHookFn fn) {
  const int id = S().nextCameraHook++;
  S().cameraHooks[id] = std::move(fn);
  return id;
}

// The hooks are copied anew for each camera, so a removal made inside a hook counts from the next
// camera on.
void RenderPipeline::RemoveCameraHook(int id) { S().cameraHooks.erase(id); }

// The reference points at storage that RenderFrame overwrites; copy it to compare frames.
const RenderStats& RenderPipeline::lastFrame() { return S().stats; }

void RenderPipeline::SetScreenCovered(bool covered) { S().screenCovered = covered; }
bool RenderPipeline::screenCovered() { return S().screenCovered; }

ViewState RenderPipeline::MakeViewState(const Mat4& view, const Mat4& proj, const Vec3& cameraPos) {
  ViewState v;
  v.view = view;
  v.proj = proj;
  v.cameraPosition = cameraPos;
  const Color& a = RenderSettings::ambientLight;
  v.ambient = Vec3(a.r, a.g, a.b) * RenderSettings::ambientIntensity;
  // Without a sun the ViewState defaults for direction and colour stay.
  if (Light* sun = Light::sun()) {
    // Negated, so it points from the scene towards the sun.
    v.sunDirection = -sun->direction();
    v.sunColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
  }
  v.fog = RenderSettings::fog;
  v.fogColor = RenderSettings::fogColor;
  v.fogStart = RenderSettings::fogStartDistance;
  v.fogEnd = RenderSettings::fogEndDistance;
  v.fogDensity = RenderSettings::fogDensity;
  Light* spots[ViewState::kMaxSpots];
  // Only the first spotCount entries of the arrays are filled.
  v.spotCount = Light::Spots(World::Current(), cameraPos, spots, ViewState::kMaxSpots);
  for (int i = 0; i < v.spotCount; ++i) {
    const Light& l = *spots[i];
    v.spotPosRange[i] = Vec4(l.transform()->position(), std::max(l.range, 0.01f));
    // Stores the cosine of half the cone angle: 60 degrees gives cos 30, about 0.866. The clamp
    // keeps the half angle below 90 degrees and the cosine positive.
    v.spotDirCos[i] = Vec4(l.direction(), std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad));
    v.spotColor[i] = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
  }
  v.skyLight = SkyLight(RenderSettings::skybox.get()) * RenderSettings::skyLightIntensity;
  return v;
}

bool BoxInFrustum(const Mat4& m, const Vec3& mn, const Vec3& mx) {
  // Planes from the rows of the matrix (GL clip space: -w <= x, y, z <= w).
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
      r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // Each clip condition becomes a plane: -w <= x means (r3 + r0) applied to the point is not
  // negative. Only the sign matters, so the planes are not normalised.
  const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (const Vec4& p : planes) {
    // The box corner farthest along the plane normal.
    const Vec3 c(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
    // If even the farthest corner is behind one plane, the whole box is outside. A large box near
    // a frustum corner may pass while outside, which costs a draw but loses nothing visible.
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < 0) return false;
  }
  return true;
}

// Returns items in EnabledList order, so callers that need draw order call Sort. Items point to
// the meshes and materials without owning them, so both must outlive the list.
std::vector<DrawItem> RenderPipeline::CollectMeshes(World& world, uint32_t mask, const Mat4& viewProj,
                                                    const Vec3& camPos, int* culled) {
  std::vector<DrawItem> items;
  int out = 0;
  for (Renderer* base : EnabledList<Renderer>::items()) {
    auto* r = dynamic_cast<MeshRenderer*>(base);
    if (!r || r->gameObject()->world() != &world) continue;
    const int layer = r->gameObject()->layer();
    // The range check comes first because shifting a 32-bit mask by a negative amount or by 32 and
    // more is undefined. Layer 3 tests the bit of value 8.
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) continue;
    const MeshFilter* mf = r->gameObject()->GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh || mf->sharedMesh->vertices().empty()) continue;
    const Mesh& mesh = *mf->sharedMesh;
    const Mat4& model = r->transform()->localToWorldMatrix();
    // World box of the local bounds: centre moved, extents through the absolute matrix.
    Vec3 c, e;
    if (r->worldBounds) {
      // An explicit box is already in world space, so the model matrix is not applied.
      c = r->worldBounds->center;
      e = r->worldBounds->extents;
    } else {
      const Bounds& b = mesh.bounds();
      c = TransformPoint(model, b.center);
      // Absolute values make the box enclose the rotated one: a quarter turn about Y takes extents
      // (1, 2, 3) to (3, 2, 1).
      const Mat3 am(glm::abs(Vec3(model[0])), glm::abs(Vec3(model[1])), glm::abs(Vec3(model[2])));
      e = am * b.extents;
    }
    if (!BoxInFrustum(viewProj, c - e, c + e)) {
      // Counts renderers, not sub-meshes; those skipped for their world, layer or empty mesh are
      // left out.
      ++out;
      continue;
    }
    // All sub-meshes share this distance, so with equal queues the stable sort keeps them in
    // sub-mesh order.
    const float dist = glm::length(c - camPos);
    const int subs = mesh.subMeshCount();
    for (int i = 0; i < subs; ++i) {
      // Extra materials beyond the sub-meshes are ignored; missing ones reuse the last.
      const Material* mat = nullptr;
      // With two materials, sub-mesh 2 uses material 1. A null entry is not replaced; its sub-mesh
      // is skipped.
      if (!r->sharedMaterials.empty()) mat = r->sharedMaterials[std::min<size_t>(i, r->sharedMaterials.size() - 1)].get();
      if (!mat || mesh.GetTriangles(i).empty()) continue;
      items.push_back({&mesh, i, mat, model, mat->renderQueue(), dist});
    }
  }
  if (culled) *culled = out;
  return items;
}

// Queue and distance pairs 3000/5, 2000/9, 2000/2, 3000/8 come out as 2000/2, 2000/9, 3000/8,
// 3000/5. Equal items keep their order, so they do not swap between frames.
void RenderPipeline::Sort(std::vector<DrawItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool ta = a.queue > kOpaqueLast, tb = b.queue > kOpaqueLast;
    if (ta != tb) return !ta;
    if (a.queue != b.queue) return a.queue < b.queue;
    return ta ? a.distance > b.distance : a.distance < b.distance;
  });
}

Quat RenderPipeline::CubeFaceRotation(int face) {
  switch (face) {
    case 0: return LookRotation({1, 0, 0}, {0, 1, 0});
    case 1: return LookRotation({-1, 0, 0}, {0, 1, 0});
    // Looking along Y, the up vector cannot be Y as well, so the vertical faces use Z.
    case 2: return LookRotation({0, 1, 0}, {0, 0, -1});
    case 3: return LookRotation({0, -1, 0}, {0, 0, 1});
    case 4: return LookRotation({0, 0, 1}, {0, 1, 0});
    default: return LookRotation({0, 0, -1}, {0, 1, 0});
  }
}

// The view is read after onPreRender, so that callback may still move the camera. Both callbacks
// also run on the null device, where only the drawing is skipped.
void RenderPipeline::RenderCamera(Camera& cam) {
  if (!cam.gameObject()) return;
  if (cam.onPreRender) cam.onPreRender();
  RenderCameraView(cam);
  if (cam.onPostRender) cam.onPostRender();
}

void RenderPipeline::RenderCameraView(Camera& cam) {
  if (RenderDevice::Current()->isNull()) return;
  ViewDesc vd;
  vd.position = cam.transform()->position();
  vd.rotation = cam.transform()->rotation();
  vd.proj = cam.projectionMatrix();
  // The preset's draw distance cuts the far plane of perspective cameras without a projection of their own.
  const float drawDistance = QualitySettings::Current().drawDistance;
  vd.farClip = cam.farClipPlane;
  // With a far plane of 1000 and a draw distance of 400 the view ends at 400. A draw distance at
  // or below the near plane, zero included, is ignored.
  if (!cam.hasCustomProjection() && drawDistance > cam.nearClipPlane && drawDistance < cam.farClipPlane) {
    vd.proj = PerspectiveLH(cam.fieldOfView, cam.aspect(), cam.nearClipPlane, drawDistance);
    vd.farClip = drawDistance;
  }
  RenderPass& p = vd.pass;
  p.target = cam.targetTexture.get();
  if (p.target && p.target->isCube()) return;  // cube targets go through RenderToCubemap
  p.width = cam.pixelWidth();
  p.height = cam.pixelHeight();
  // Recovers the window size from the camera's share of it: 640 pixels at a rect width of 0.5 give
  // 1280. The floor avoids dividing by zero.
  const int fullW = p.target ? p.target->width() : static_cast<int>(p.width / std::max(cam.rect.z, 1e-6f) + 0.5f);
  const int fullH = p.target ? p.target->height() : static_cast<int>(p.height / std::max(cam.rect.w, 1e-6f) + 0.5f);
  p.x = static_cast<int>(cam.rect.x * fullW + 0.5f);
  p.y = static_cast<int>(cam.rect.y * fullH + 0.5f);
  RenderView(cam, vd);
}

void RenderPipeline::RenderCubemap(Camera& cam, RenderTexture& cube, int faceMask) {
  if (RenderDevice::Current()->isNull() || !cam.gameObject()) return;
  for (int f = 0; f < 6; ++f) {
    // Bit f selects face f, so a mask of 5 renders faces 0 and 2.
    if (!((faceMask >> f) & 1)) continue;
    ViewDesc vd;
    vd.position = cam.transform()->position();
    vd.rotation = CubeFaceRotation(f);
    // Six square views of 90 degrees meet edge to edge and cover every direction. The preset's
    // draw distance is not applied here.
    vd.proj = PerspectiveLH(90.0f, 1.0f, cam.nearClipPlane, cam.farClipPlane);
    vd.farClip = cam.farClipPlane;
    vd.pass.target = &cube;
    vd.pass.cubeFace = f;
    vd.pass.width = cube.width();
    vd.pass.height = cube.height();
    vd.pass.flipY = true;
    RenderView(cam, vd);
  }
}

void RenderPipeline::RenderFrame(World& world, int width, int height) {
  State& s = S();
  // Raised before any view is drawn, so the previous frame's shadow map no longer matches.
  ++s.frameNumber;
  s.inFrame = true;
  Camera::SetScreenSize(width, height);
  RenderDevice* dev = RenderDevice::Current();
  if (!dev->isNull()) {
    std::vector<Camera*> cams = Camera::allCameras();
    // Under an opaque overlay the window's cameras would only draw what nobody sees (and, on a software
    // renderer, take the frame time a loader's main-thread work waits for).
    if (s.screenCovered) std::erase_if(cams, [](const Camera* c) { return !c->targetTexture; });
    bool screen = false;
    for (Camera* c : cams) screen |= !c->targetTexture;
    // With no camera drawing to the window, an empty pass clears it, so the last picture does not
    // stay behind the overlays.
    if (!screen) {
      RenderPass p;
      p.width = width;
      p.height = height;
      dev->BeginPass(p);
      dev->EndPass();
    }
    for (Camera* c : cams) {
      if (!c->gameObject() || c->gameObject()->world() != &world) continue;
      if (!s.cameraHooks.empty()) {
        auto hooks = s.cameraHooks;  // a hook may remove itself
        // Hooks run first, so the views they render are ready when this camera draws.
        for (auto& [id, fn] : hooks) fn(*c);
      }
      RenderCamera(*c);
    }
  }
  if (!s.overlays.empty()) {
    s.overlayList.Clear();
    // Copy: a producer may add or remove producers.
    auto overlays = s.overlays;
    // Producers run on the null device too; only the drawing below needs a real one.
    for (auto& [id, fn] : overlays) fn(s.overlayList, width, height);
    if (!dev->isNull() && !s.overlayList.empty()) {
      RenderPass p;
      p.width = width;
      p.height = height;
      // Clearing here would wipe out what the cameras drew.
      p.clearColor = p.clearDepth = false;
      dev->BeginPass(p);
      dev->Draw2D(s.overlayList, width, height);
      ++s.building.drawCalls;
      dev->EndPass();
    }
  }
  // Views rendered on request since the last frame (probes, mirrors) count towards this one.
  s.stats = s.building;
  s.building = {};
  // From here on, views rendered on request draw their own shadow map.
  s.inFrame = false;
}

}  // namespace eng
