/*
 * Couples the loader's shared lists, the solver and the renderer. Init copies the lists, sizes
 * verticesArray and builds the solver; after that Update hands the engine's outputs to the solver
 * once per frame and moves the scene objects to their vertices. verticesArray is the common
 * ground: UsableID takes its range from it, the texture its size, and outside readers see it
 * through PublishedWorldPositions, so Init has to fill it before anything else uses it.
 */
#include "softbody/soft_body_shader_springs_controller.h"

#include "softbody/soft_body_body_points.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"

// carRoot, carLoaded and the texture are left alone, and a driver's own copies of the two lists
// keep the old records alive until its next Init.
void SoftBodyShaderSpringsController::ClearShared() {
  SoftBodyVerticesStatic.clear();
  SoftBodySpringsStatic.clear();
  BreakEdgesGroupsList.clear();
  BreakGroupByBreakGroupsList.clear();
  GlassBreakGroupsList.clear();
  DeformGlassList.clear();
  SoftBodyWheelsStatic.clear();
  cameraTargetVertexID = reflectionsVertexID = orientationCenterVertexID = -1;
  orientationFrontVertexID = orientationUpVertexID = engineSoundVertexID = -1;
  cameraTarget = nullptr;
}

// The product is taken in 64 bits so that a large side cannot overflow it. 1000 vertices give 32
// (1024 pixels), 1025 give 64.
int SoftBodyShaderSpringsController::TextureSideFor(int vertexCount) {
  int side = 2;
  while (static_cast<long long>(side) * side < vertexCount) side *= 2;
  return side;
}

void SoftBodyShaderSpringsController::Awake() {
  SoftBodyBodyPoints::PublishedPositions = &PublishedWorldPositions;
  if (!Instance) Instance = this;
  if (!pbd) pbd = SoftBodyPBDController::Instance;
  if (pbd && !pbd->springsController) pbd->springsController = this;
}

// A driver that found Instance already taken must not empty it when it goes.
void SoftBodyShaderSpringsController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SoftBodyShaderSpringsController::CreateTexture() {
  const int side = TextureSideFor(static_cast<int>(verticesArray.size()));
  GlobalVerticesTextureSize = side;
  GlobalVerticesTextureSizeDivide = 1.0f / static_cast<float>(side);
  auto tex = std::make_shared<eng::Texture2D>(side, side, eng::TextureFormat::RGBAFloat, false);
  tex->name = "GlobalVerticesTexture";
  // A texel is one vertex's position; filtering would blend vertices that merely sit side by side
  // in the texture.
  tex->SetFilterMode(eng::FilterMode::Point);
  tex->SetWrapMode(eng::TextureWrapMode::Clamp);
  GlobalVerticesTexture = tex;
  // The empty list copies nothing, so the texture starts with the load positions Init has put in
  // verticesArray.
  PublishPositions({}, {0, 0, 0});
  eng::Material::SetGlobalTexture("_globalVerticesTexture", GlobalVerticesTexture);
  eng::Material::SetGlobalFloat("_globalVerticesTextureSize", static_cast<float>(side));
  eng::Material::SetGlobalFloat("_globalVerticesTextureSizeDivide", GlobalVerticesTextureSizeDivide);
}

void SoftBodyShaderSpringsController::CheckSpecialIDs() {
  const std::pair<const char*, int> ids[] = {
      {"center_camera_vertex", cameraTargetVertexID},      {"center_reflections_vertex", reflectionsVertexID},
      {"orientation_center_vertex", orientationCenterVertexID}, {"orientation_front_vertex", orientationFrontVertexID},
      {"orientation_up_vertex", orientationUpVertexID},    {"engine_sound_vertex", engineSoundVertexID}};
  std::string bad;
  for (const auto& [name, id] : ids) {
    // -1 means that no vertex was named, which is no mistake and goes unlogged.
    if (id == -1 || UsableID(id) != -1) continue;
    if (!bad.empty()) bad += ", ";
    bad += std::string(name) + " \"" + std::to_string(id) + "\"";
  }
  if (!bad.empty())
    ModLog::Log("System vertex ids outside the vertex list (" + std::to_string(verticesArray.size()) +
                    " vertices), features that use them are off: " + bad,
                "red");
}

void SoftBodyShaderSpringsController::Init(const std::function<void(const std::function<void()>&)>& runOnMain) {
  auto onMain = [&](const std::function<void()>& f) {
    if (runOnMain)
      runOnMain(f);
    else
      f();
  };
  SoftBodyVertices = SoftBodyVerticesStatic;
  SoftBodySprings = SoftBodySpringsStatic;
  verticesArray.assign(SoftBodyVertices.size(), Vertex{});
  for (size_t i = 0; i < SoftBodyVertices.size(); ++i) {
    const eng::Vec3& p = SoftBodyVertices[i]->Position;
    verticesArray[i] = {p.x, p.y, p.z};
  }
  onMain([&] { CreateTexture(); });
  eng::Mat4 worldToLocal(1.0f);
  onMain([&] {
    if (carRoot) worldToLocal = carRoot->worldToLocalMatrix();
    if (!pbd) pbd = SoftBodyPBDController::Instance;
  });
  CheckSpecialIDs();
  // Without a controller the positions and the texture still exist, but no solver is built and the
  // colliders stay here.
  if (!pbd) return;
  pbd->springsController = this;
  std::vector<const SoftBodyWheelDef*> wheels;
  for (const auto& w : SoftBodyWheelsStatic) wheels.push_back(w.get());
  pbd->Build(SoftBodyVertices, SoftBodySprings, BreakEdgesGroupsList, BreakGroupByBreakGroupsList, wheels,
             worldToLocal);
  pbd->solver.orientationCenterVertexID = UsableID(orientationCenterVertexID);
  onMain([&] { pbd->SetWorldCollisions(std::move(verticesGroupColliders)); });
  verticesGroupColliders.clear();
}

// The span looks straight into Instance's array and is no copy, so it must not be kept across an
// Init, which refills that array.
std::span<const eng::Vec3> SoftBodyShaderSpringsController::PublishedWorldPositions() {
  if (!Instance || !carLoaded || !carLoaded->load()) return {};
  return Instance->verticesArray;
}

void SoftBodyShaderSpringsController::Update() {
  if (carLoaded && carLoaded->load()) doShaderStuffPBD();
}

void SoftBodyShaderSpringsController::doShaderStuffPBD() {
  if (!pbd) pbd = SoftBodyPBDController::Instance;
  if (!pbd) return;
  if (engine) {
    pbd->ControlV = engine->mottorq;
    pbd->ControlBreak = engine->brktorq * 1.25f;
    pbd->ControlHandbreak = engine->sptorq * 1.25f;
    // 35 degrees give a ControlH of 1, 17.5 give 0.5.
    pbd->ControlH = engine->strangl / 35.0f;
  }
  pbd->IterationCPU();

  const int cam = UsableID(cameraTargetVertexID);
  if (cameraTarget && cam != -1) {
    const eng::Vec3 target = Published(cam);
    cameraTarget->SetPosition(target);
    const int front = UsableID(orientationFrontVertexID), center = UsableID(orientationCenterVertexID),
              up = UsableID(orientationUpVertexID);
    if (front != -1 && center != -1 && up != -1) {
      const eng::Vec3 c = Published(center);
      cameraTarget->LookAt(target + (Published(front) - c), Published(up) - c);
      // PublishArray subtracts the offset, so solver space is the world shifted by it; -c puts the
      // centre vertex near the solver's origin, where floats are finest. With c.x = 1000 it sits
      // near 0 and is still published at 1000.
      pbd->OffsetVector = -c;
    }
  }
  const int refl = UsableID(reflectionsVertexID);
  if (reflectionObject && refl != -1) reflectionObject->SetPosition(Published(refl));
  const int snd = UsableID(engineSoundVertexID);
  if (engineSoundObject && snd != -1) engineSoundObject->SetPosition(Published(snd));
}

eng::Vec3 SoftBodyShaderSpringsController::GetVelocityOfOrientationCenterVertex() const {
  const int c = UsableID(orientationCenterVertexID);
  // The solver may hold fewer vertices than verticesArray, for example before a build.
  if (c == -1 || !pbd || c >= pbd->solver.vertexCount()) return {0, 0, 0};
  return pbd->solver.Velocity[c];
}

eng::Vec3 SoftBodyShaderSpringsController::GetOrientationVectorFromCenterToFront() const {
  const int c = UsableID(orientationCenterVertexID), f = UsableID(orientationFrontVertexID);
  // The fallback is the z axis; otherwise the vector is not normalised, and the offset cancels out
  // of the difference.
  if (c == -1 || f == -1 || !pbd || std::max(c, f) >= pbd->solver.vertexCount()) return {0, 0, 1};
  return pbd->solver.Position[f] - pbd->solver.Position[c];
}

void SoftBodyShaderSpringsController::PublishArray(const std::vector<SoftBodyVec3>& pos, const eng::Vec3& offset) {
  const size_t n = std::min(pos.size(), verticesArray.size());
  for (size_t i = 0; i < n; ++i) {
    const eng::Vec3 w = pos[i] - offset;
    verticesArray[i] = {w.x, w.y, w.z};
  }
}

void SoftBodyShaderSpringsController::PublishPositions(const std::vector<SoftBodyVec3>& pos, const eng::Vec3& offset) {
  PublishArray(pos, offset);
  eng::Texture2D* tex = GlobalVerticesTexture.get();
  if (!tex) return;
  const int side = tex->width();
  std::vector<float>& px = tex->mutableFloatPixels();
  const size_t n = std::min(verticesArray.size(), static_cast<size_t>(side) * side);
  for (size_t i = 0; i < n; ++i) {
    // Column i / side, row i % side.
    const size_t x = i / side, y = i % side;
    // Vertex 70 with a side of 32 goes to column 2, row 6, and its four floats start at (6 * 32 +
    // 2) * 4 = 776.
    float* p = &px[(y * side + x) * 4];
    p[0] = verticesArray[i].x;
    p[1] = verticesArray[i].y;
    p[2] = verticesArray[i].z;
    p[3] = 1;
  }
  tex->Apply();
}
