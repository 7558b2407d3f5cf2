/*
 * Binds a render mesh to its part's frame and keeps its draw bounds up to date. Init takes a
 * binding from the shared cache or computes one, replaces the mesh's vertex channels with ones
 * made from it, and detaches the object at identity. LateUpdate then works from the corners and
 * reach that MeasureReach recorded, while GetCurrentVerticesParams evaluates the same binding on
 * the CPU. The cache is shared between meshes and is accessed under cacheMutex_.
 */
#include "softbody/soft_body_mesh.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_body_points.h"

using eng::Vec3;

namespace {

// Init relies on the action being complete on return, since it captures locals by reference and
// reads them straight afterwards.
void OnMain(const SoftBodyRunOnMain& runOnMain, const std::function<void()>& action) {
  if (runOnMain)
    runOnMain(action);
  else
    action();
}

}  // namespace

// An empty key means the mesh is not cached. Meshes with the same part and object name share one
// entry, which is why Init checks that a cached binding fits.
std::string SoftBodyMesh::CacheKey() const {
  return PartName.empty() ? std::string() : PartName + " : " + gameObject()->name();
}

// The shared pointer is copied under the lock, so a binding in use stays alive when ClearCache or
// a newer entry drops it from the map.
std::shared_ptr<const SoftBodyMesh::Binding> SoftBodyMesh::CachedBinding(const std::string& key) {
  std::lock_guard<std::mutex> lock(cacheMutex_);
  auto it = _cachedInfo.find(key);
  return it == _cachedInfo.end() ? nullptr : it->second;
}

void SoftBodyMesh::ClearCache() {
  std::lock_guard<std::mutex> lock(cacheMutex_);
  _cachedInfo.clear();
}

// A negative determinant means the transform mirrors the mesh, which reverses the triangle
// winding. Scale (-1,1,1) has determinant -1 and gives 1; scale (-1,-1,1) has determinant +1 and
// gives 2.
int SoftBodyMesh::CullFor(const eng::Transform& t) {
  const eng::Mat3 m(t.localToWorldMatrix());
  return glm::determinant(m) < 0 ? 1 : 2;
}

bool SoftBodyMesh::Init(const SoftBodyRunOnMain& runOnMain) {
  lastInitUsedCache = false;
  eng::MeshPtr mesh;
  std::string name, key;
  size_t meshVertices = 0;
  OnMain(runOnMain, [&] {
    if (!MeshFilter) MeshFilter = gameObject()->GetComponent<eng::MeshFilter>();
    if (MeshFilter) mesh = MeshFilter->sharedMesh;
    if (mesh) meshVertices = mesh->vertices().size();
    name = gameObject()->name();
    key = CacheKey();
  });
  if (!mesh || !frame) {
    ModLog::Log("No mesh or frame to bind for " + name, "red");
    return false;
  }

  std::shared_ptr<const Binding> binding = key.empty() ? nullptr : CachedBinding(key);
  // A cached binding must still fit the mesh and the frame (another mod may reuse the key).
  if (binding) {
    bool fits = binding->size() == meshVertices;
    const int32_t n = static_cast<int32_t>(frame->positions.size());
    for (size_t i = 0; fits && i < binding->size(); ++i) {
      const auto& b = (*binding)[i];
      fits = b.Point1ID < n && b.Point2ID < n && b.Point3ID < n;
    }
    // Falling back to a fresh binding also overwrites the unfit entry under the same key.
    if (!fits) binding = nullptr;
  }

  if (binding) {
    lastInitUsedCache = true;
  } else {
    std::vector<Vec3> x, np, tp;
    std::vector<float> tw;
    OnMain(runOnMain, [&] {
      if (mesh->normals().size() != mesh->vertices().size()) mesh->RecalculateNormals();
      mesh->RecalculateTangents();
      vertices = mesh->vertices();
      normals = mesh->normals();
      tangents = mesh->tangents();
      const eng::Mat4& m = transform()->localToWorldMatrix();
      const size_t nv = vertices.size();
      x.resize(nv);
      np.resize(nv);
      tp.resize(nv);
      tw.resize(nv);
      for (size_t i = 0; i < nv; ++i) {
        const Vec3 n = i < normals.size() ? normals[i] : Vec3(0);
        const eng::Vec4 t = i < tangents.size() ? tangents[i] : eng::Vec4(0, 0, 0, 1);
        x[i] = eng::TransformPoint(m, vertices[i]);
        // Normal and tangent are bound as world points at vertex plus direction, so they can be
        // rebuilt from moving corners like the position. A missing normal makes this point equal
        // to the vertex. The tangent's w is no part of the direction and travels separately.
        np[i] = eng::TransformPoint(m, vertices[i] + n);
        tp[i] = eng::TransformPoint(m, vertices[i] + Vec3(t));
        tw[i] = t.w;
      }
    });
    auto fresh = std::make_shared<Binding>();
    if (!SoftBodyBinding::BindVertices(*frame, x, np, tp, tw, *fresh)) {
      // Wheel meshes carry no part name (they are never cached): the message then names the mesh only.
      ModLog::Log("No frame triangles to bind the mesh " + name + " to" + (PartName.empty() ? "" : " in " + PartName),
                  "red");
      return false;
    }
    binding = fresh;
    // Reached only after a successful bind, so a failure is never cached. Two loads that miss
    // together both compute a binding; the later store stays in the map and each mesh keeps its
    // own.
    if (!key.empty()) {
      std::lock_guard<std::mutex> lock(cacheMutex_);
      _cachedInfo[key] = binding;
    }
  }
  verticesAdditionalParameters = binding;

  // The binding holds corner ids local to the frame, so a cached one can serve frames with other
  // global ids; the mapping is applied here, per mesh.
  SoftBodyBinding::Channels channels = SoftBodyBinding::MakeChannels(*binding, frame->globalIDs);
  std::vector<int32_t> corners;
  float reach = 0;
  MeasureReach(*binding, corners, reach);
  OnMain(runOnMain, [&] {
    eng::Transform* t = transform();
    if (auto* r = gameObject()->GetComponent<eng::Renderer>()) materials = r->sharedMaterials;
    // This huge box applies until UpdateBounds sets the renderer's worldBounds for the first time.
    mesh->SetBounds({t->position(), Vec3(50000)});
    cornerGlobalIDs = std::move(corners);  // read by LateUpdate on this thread
    boundsReach = reach;
    mesh->SetVertices(std::move(channels.position));
    mesh->SetNormals(std::move(channels.normal));
    mesh->SetTangents(std::move(channels.tangent));
    mesh->SetColors(std::move(channels.color));
    // Must be read before the transform is reset below: at identity scale the mirroring is gone
    // and the result would always be 2.
    const int cull = CullFor(*t);
    for (auto& mat : materials)
      if (mat) mat->SetFloat("_Cull", static_cast<float>(cull));
    t->SetParent(nullptr, false);
    t->SetLocalPosition(Vec3(0));
    t->SetLocalRotation(eng::Quat(1, 0, 0, 0));
    t->SetLocalScale(Vec3(1));
  });
  return true;
}

// Collects the global ids of the corners in use and measures how far the rebuilt rest vertices
// stick out of the corners' box, as the largest overhang on any side. Corners spanning x 0 to 2
// with vertices from -0.1 to 2.3 give 0.3 if no other axis exceeds it.
void SoftBodyMesh::MeasureReach(const Binding& binding, std::vector<int32_t>& cornerIDs, float& reach) const {
  cornerIDs.clear();
  reach = 0;
  const auto& pos = frame->positions;
  const int32_t n = static_cast<int32_t>(pos.size());
  std::vector<char> used(pos.size(), 0);
  // The inverted limits let the first point replace both ends of the box.
  Vec3 cmin(std::numeric_limits<float>::max()), cmax(-std::numeric_limits<float>::max());
  Vec3 mmin = cmin, mmax = cmax;
  for (const auto& b : binding) {
    const int32_t ids[3] = {b.Point1ID, b.Point2ID, b.Point3ID};
    bool ok = true;
    for (int32_t id : ids) ok = ok && id >= 0 && id < n;
    if (!ok) continue;
    for (int32_t id : ids) {
      if (used[id]) continue;
      used[id] = 1;
      cmin = glm::min(cmin, pos[id]);
      cmax = glm::max(cmax, pos[id]);
      if (frame->globalIDs[id] >= 0) cornerIDs.push_back(frame->globalIDs[id]);
    }
    const Vec3 p = SoftBodyBinding::RebuildPoint(pos[ids[0]], pos[ids[1]], pos[ids[2]], b.coef1, b.coef2,
                                                 b.perpendicularFromVertexToPlaneDistance);
    mmin = glm::min(mmin, p);
    mmax = glm::max(mmax, p);
  }
  if (cornerIDs.empty()) return;
  const Vec3 over = glm::max(cmin - mmin, mmax - cmax);
  // The overhang is negative when the vertices lie inside the corners' box, hence the floor at 0.
  reach = std::max(0.0f, std::max(over.x, std::max(over.y, over.z)));
  if (!std::isfinite(reach)) cornerIDs.clear();  // a frame with no usable shape: never culled
}

bool SoftBodyMesh::UpdateBounds(std::span<const Vec3> worldPositions) {
  auto* r = gameObject()->GetComponent<eng::Renderer>();
  if (!r) return false;
  Vec3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
  bool any = false;
  for (int32_t g : cornerGlobalIDs) {
    // Ids are non-negative here, since MeasureReach stores no others, so the cast cannot wrap.
    if (static_cast<size_t>(g) >= worldPositions.size()) continue;
    mn = glm::min(mn, worldPositions[g]);
    mx = glm::max(mx, worldPositions[g]);
    any = true;
  }
  if (!any) return false;
  // The reach was measured on the rest shape, so it is enlarged to leave room for deformation: a
  // reach of 0.3 grows each side by 0.5.
  const Vec3 grow(boundsReach * 1.5f + 0.05f);
  r->worldBounds = eng::Bounds::FromMinMax(mn - grow, mx + grow);
  return true;
}

void SoftBodyMesh::LateUpdate() {
  if (cornerGlobalIDs.empty() || !SoftBodyBodyPoints::PublishedPositions) return;
  const auto positions = SoftBodyBodyPoints::PublishedPositions();
  if (!positions.empty()) UpdateBounds(positions);
}

void SoftBodyMesh::OnDestroy() {
  // The object may live on with its modelled shape (a detached rigid part): its own bounds hold again.
  if (auto* r = gameObject()->GetComponent<eng::Renderer>()) r->worldBounds.reset();
}

// Both outputs get one entry per bound vertex, in binding order. A vertex whose corners cannot be
// resolved keeps zeros, so indices never shift; without a binding or frame both come back empty.
void SoftBodyMesh::GetCurrentVerticesParams(std::span<const Vec3> solverPositions, std::span<const Vec3> velocities,
                                            const Vec3& offset, std::vector<Vec3>& currentVerticesPositions,
                                            std::vector<Vec3>& currentVerticesVelocities) const {
  currentVerticesPositions.clear();
  currentVerticesVelocities.clear();
  if (!verticesAdditionalParameters || !frame) return;
  const auto& binding = *verticesAdditionalParameters;
  currentVerticesPositions.resize(binding.size(), Vec3(0));
  currentVerticesVelocities.resize(binding.size(), Vec3(0));
  auto global = [&](int32_t id) -> int32_t {
    if (id < 0 || static_cast<size_t>(id) >= frame->globalIDs.size()) return -1;
    const int32_t g = frame->globalIDs[id];
    // The index must be valid in both arrays, as position and velocity are read with it.
    return g >= 0 && static_cast<size_t>(g) < solverPositions.size() && static_cast<size_t>(g) < velocities.size() ? g : -1;
  };
  for (size_t i = 0; i < binding.size(); ++i) {
    const auto& b = binding[i];
    const int32_t g1 = global(b.Point1ID), g2 = global(b.Point2ID), g3 = global(b.Point3ID);
    if (g1 < 0 || g2 < 0 || g3 < 0) continue;
    currentVerticesPositions[i] =
        SoftBodyBinding::RebuildPoint(solverPositions[g1] - offset, solverPositions[g2] - offset,
                                      solverPositions[g3] - offset, b.coef1, b.coef2, b.perpendicularFromVertexToPlaneDistance);
    // A plain mean of the corner velocities, whatever the vertex's place in the triangle: 3, 0 and
    // 0 along an axis give 1.
    currentVerticesVelocities[i] = (velocities[g1] + velocities[g2] + velocities[g3]) / 3.0f;
  }
}
