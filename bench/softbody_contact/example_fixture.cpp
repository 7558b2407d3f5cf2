/*
 * Turns the example mods on disk into plain arrays for the benchmarks. Both loaders read
 * parameters.xml, load the models into one shared engine world, copy out world-space points or
 * triangles, and then destroy the loaded objects, so the results don't depend on the scene. For
 * the car, each body part's vertices, including those of its generated wheels, go into one list
 * with global ids before any frame is built from it. For the city, one walk over the object tree
 * collects both the spawn pose and the colliding triangles.
 */
#include "example_fixture.h"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <set>

#include "carmods/soft_body_wheel_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "import/model_folder.h"
#include "mods/folder_path.h"

using eng::Vec3;

namespace {

// One world serves both loaders and lives until the program ends. It is made current on every
// call, before any object is created.
eng::World& SetupWorld() {
  static eng::World world;
  eng::World::SetCurrent(&world);
  eng::Log::SetStderr(false);
  return world;
}

// A null result and a loader error both come back as nullptr with a reason in `error`; other
// exceptions pass through. The caller has to destroy the returned object, directly or through a
// parent.
eng::GameObject* LoadModel(const std::string& folderPath, const std::string& file, bool isMap, std::string& error) {
  auto mod = FolderPath::MakeDefault(folderPath);
  FolderPathModelFolder folder(*mod);
  std::vector<eng::MaterialPtr> mats;
  try {
    eng::GameObject* root = DaeLoader2::LoadFile(folder, file, mats, isMap);
    if (!root) error = "cannot read " + file;
    return root;
  } catch (const DaeLoader2::Error& e) {
    error = file + ": " + e.what();
    return nullptr;
  }
}

// Goes depth first, a parent before its children, and skips filters without a mesh. This order
// fixes the order of a part's mesh points.
void ForEachMeshFilter(eng::Transform* t, const std::function<void(eng::MeshFilter&)>& fn) {
  if (auto* mf = t->gameObject()->GetComponent<eng::MeshFilter>())
    if (mf->sharedMesh) fn(*mf);
  for (eng::Transform* c : t->children()) ForEachMeshFilter(c, fn);
}

// World points of every vertex of every mesh under `root`, as SoftBodyMesh::Init reads them.
void AddMeshPoints(eng::Transform* root, BenchPart& part) {
  ForEachMeshFilter(root, [&](eng::MeshFilter& mf) {
    eng::Mesh& mesh = *mf.sharedMesh;
    // Normals are rebuilt only when their count doesn't match the vertices, while tangents are
    // rebuilt each time. Both change the shared mesh itself.
    if (mesh.normals().size() != mesh.vertices().size()) mesh.RecalculateNormals();
    mesh.RecalculateTangents();
    const eng::Mat4& m = mf.transform()->localToWorldMatrix();
    const auto& v = mesh.vertices();
    for (size_t i = 0; i < v.size(); ++i) {
      const Vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vec3(0);
      const eng::Vec4 t = i < mesh.tangents().size() ? mesh.tangents()[i] : eng::Vec4(0, 0, 0, 1);
      part.x.push_back(eng::TransformPoint(m, v[i]));
      // Normal and tangent go through the matrix as end points, v + n and v + t, so their offsets
      // from x carry the object's rotation and scale and are not normalised again. A missing
      // normal makes this point equal to x.
      part.normalPoints.push_back(eng::TransformPoint(m, v[i] + n));
      part.tangentPoints.push_back(eng::TransformPoint(m, v[i] + Vec3(t)));
      part.tangentW.push_back(t.w);
    }
  });
}

}  // namespace

std::string ExampleCarFolder() { return std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Cars/CarModExample"; }
std::string ExampleCityFolder() { return std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Maps/CityMapModExample"; }

// Use `car` only when this returns true: a failure part way through leaves the parts read so far
// in it.
bool LoadExampleCar(const std::string& folder, BenchCar& car, std::string& error) {
  eng::World& world = SetupWorld();
  pugi::xml_document params;
  if (!params.load_file((folder + "/parameters.xml").c_str())) {
    error = "no parameters.xml in " + folder;
    return false;
  }
  auto* carRoot = world.CreateObject("car root");
  // Turns the z-up file upright: file point (1, 2, 3) becomes (-1, 2, 3) in the root and (-1, 3,
  // -2) in the world.
  carRoot->transform()->Rotate(Vec3(1, 0, 0), -90);
  const eng::Mat4 rootMatrix = carRoot->transform()->localToWorldMatrix();
  for (pugi::xml_node bp : params.child("parameters").child("body_parts").children("body_part")) {
    pugi::xml_document frameDoc;
    const std::string frameFile = bp.attribute("frame_file").as_string();
    if (!frameDoc.load_file((folder + "/" + frameFile).c_str())) {
      error = "cannot read " + frameFile;
      return false;
    }
    pugi::xml_node root = frameDoc.child("root");
    // Frame vertices: file point (x, y, z) at (-x, y, z) in the car root.
    std::vector<std::shared_ptr<SoftBodyVertex2>> list;
    // Root-space copies of the frame points, because the wheel generator takes its axle points in
    // that space together with the root matrix.
    std::vector<Vec3> local;
    for (pugi::xml_node v : root.child("vertices").children("vertex")) {
      auto r = std::make_shared<SoftBodyVertex2>();
      local.push_back(Vec3(-v.attribute("pos_x").as_float(), v.attribute("pos_y").as_float(), v.attribute("pos_z").as_float()));
      r->Position = eng::TransformPoint(rootMatrix, local.back());
      r->IDInList = static_cast<int>(list.size());
      // The global id is the index the vertex is about to take in car.positions. The rubber entry
      // is pushed alongside, so both arrays keep the same indexing.
      r->IDInGlobalList = static_cast<int>(car.positions.size());
      car.positions.push_back(r->Position);
      car.rubber.push_back(0);
      list.push_back(r);
    }
    std::vector<std::shared_ptr<SoftBodySpring2>> edges;
    for (pugi::xml_node e : root.child("edges").children("edge")) {
      const int a = e.attribute("vertex_id_1").as_int(-1), b = e.attribute("vertex_id_2").as_int(-1);
      // A missing id reads as -1, so incomplete edges are dropped together with those that point
      // outside the list.
      if (a < 0 || b < 0 || a >= static_cast<int>(list.size()) || b >= static_cast<int>(list.size())) continue;
      auto s = std::make_shared<SoftBodySpring2>();
      // Springs hold raw pointers; `list` owns the vertices and must live until the frames have
      // been built from these records.
      s->VertexA = list[a].get();
      s->VertexB = list[b].get();
      edges.push_back(s);
    }
    // Generated wheels: their vertices follow the part's frame vertices.
    struct WheelMesh {
      std::vector<std::shared_ptr<SoftBodySpring2>> springs;
      Vec3 p1, p2;
      std::string mesh;
    };
    std::vector<WheelMesh> wheels;
    for (pugi::xml_node w : root.child("wheels").children("wheel")) {
      const int a = w.attribute("vertex_id_1").as_int(-1), b = w.attribute("vertex_id_2").as_int(-1);
      if (a < 0 || b < 0 || a >= static_cast<int>(list.size()) || b >= static_cast<int>(list.size())) continue;
      SoftBodyWheelParams wp;
      // The current value is passed as the fallback, so an absent attribute keeps the default from
      // SoftBodyWheelParams.
      wp.width = w.attribute("width").as_float(wp.width);
      wp.discRadius = w.attribute("disc_radius").as_float(wp.discRadius);
      wp.tireRadius = w.attribute("tire_radius").as_float(wp.tireRadius);
      auto gen = GenerateSoftBodyWheel(rootMatrix, local[a], local[b], list[a].get(), list[b].get(), wp);
      for (auto& v : gen.vertices) {
        v->IDInList = static_cast<int>(list.size());
        v->IDInGlobalList = static_cast<int>(car.positions.size());
        car.positions.push_back(v->Position);
        car.rubber.push_back(v->MaterialType == VertexMaterialTypeEnum::Rubber ? 1 : 0);
        list.push_back(v);
      }
      // The wheel's springs are kept apart from `edges`, so that its model later binds to the
      // wheel's own frame and not to the body's.
      wheels.push_back({gen.springs, list[a]->Position, list[b]->Position, w.attribute("mesh_file").as_string()});
    }
    std::vector<int32_t> ids;
    for (auto& v : list) ids.push_back(v->IDInGlobalList);
    // One entry per body part, wheels included, whereas car.parts also gets an entry for each
    // wheel. The two vectors therefore can't be matched by index here.
    car.partVertices.push_back(ids);

    // The part's model, mounted under the car root turned 90 degrees about its X axis.
    BenchPart part;
    // The list is complete by now, generated vertices included, but only the springs from the
    // frame file go into this frame.
    part.frame = SoftBodyPartFrame::FromRecords(list, edges);
    eng::GameObject* model = LoadModel(folder, bp.attribute("mesh_file").as_string(), false, error);
    if (!model) return false;
    model->transform()->SetParent(carRoot->transform(), false);
    model->transform()->SetLocalPosition(Vec3(0));
    model->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
    // This cancels the root's -90 degrees, so the model ends up with no world rotation.
    // AddMeshPoints reads the world matrix, so it has to come after the mounting.
    model->transform()->Rotate(Vec3(1, 0, 0), 90);
    AddMeshPoints(model->transform(), part);
    car.meshVertices += part.x.size();
    car.parts.push_back(std::move(part));

    // Each wheel's model between its axle points, local X along the axle from point 1 to point 2.
    for (const auto& w : wheels) {
      BenchPart wp;
      wp.frame = SoftBodyPartFrame::FromRecords(list, w.springs);
      eng::GameObject* wm = LoadModel(folder, w.mesh, false, error);
      if (!wm) return false;
      wm->transform()->SetParent(carRoot->transform(), false);
      wm->transform()->SetPosition((w.p1 + w.p2) * 0.5f);
      wm->transform()->LookAt(w.p2, Vec3(0, 1, 0));
      // LookAt aims the local Z axis at point 2; turning by -90 degrees about Y then brings the
      // local X axis there instead.
      wm->transform()->Rotate(Vec3(0, 1, 0), -90);
      AddMeshPoints(wm->transform(), wp);
      car.meshVertices += wp.x.size();
      car.parts.push_back(std::move(wp));
    }
  }
  // The models hang under the root and go with it; their points have already been copied.
  world.DestroyImmediate(carRoot);
  DaeLoader2::DestroyLoadedCarImages();
  return !car.parts.empty();
}

bool LoadExampleCity(const std::string& folder, ExampleCity& city, std::string& error) {
  eng::World& world = SetupWorld();
  pugi::xml_document params;
  if (!params.load_file((folder + "/parameters.xml").c_str())) {
    error = "no parameters.xml in " + folder;
    return false;
  }
  const pugi::xml_node p = params.child("parameters");
  std::map<std::string, int> surfaces;
  const std::map<std::string, int> kinds = {{"grass", 0}, {"sand", 1}, {"dirt", 2}, {"asphalt", 3}};
  for (pugi::xml_node m : p.child("material_surface_types").children("material_surface_type")) {
    auto k = kinds.find(m.attribute("type").as_string());
    // Unknown type names count as asphalt (3). emplace keeps the first entry when a material is
    // listed twice.
    surfaces.emplace(m.attribute("material").as_string(), k == kinds.end() ? 3 : k->second);
  }
  std::set<std::string> noCollision;
  for (pugi::xml_node o : p.child("objects_without_collision").children("object_without_collision"))
    noCollision.insert(o.attribute("name").as_string());

  eng::GameObject* map = LoadModel(folder, "map.dae", true, error);
  if (!map) return false;
  std::function<void(eng::Transform*, bool)> walk = [&](eng::Transform* t, bool collides) {
    // Once off, the flag stays off for the whole subtree. The walk still goes on below, so a spawn
    // point there is found.
    collides = collides && !noCollision.count(t->gameObject()->name());
    if (t->gameObject()->name() == "SpawnPoint") {
      city.spawn = t->position();
      // The spawn point turns -90° about its own x; the car's front is then its -y.
      const Vec3 f = t->rotation() * eng::AngleAxis(-90, Vec3(1, 0, 0)) * Vec3(0, -1, 0);
      const Vec3 flat(f.x, 0, f.z);
      // A marker facing straight up or down has no direction on the ground, and normalising it
      // would divide by zero; `forward` then keeps its value.
      if (glm::length(flat) > 1e-3f) city.forward = glm::normalize(flat);
    }
    auto* mf = t->gameObject()->GetComponent<eng::MeshFilter>();
    if (collides && mf && mf->sharedMesh) {
      SoftBodyMeshCollider c;
      if (auto* r = t->gameObject()->GetComponent<eng::MeshRenderer>())
        if (auto m = r->sharedMaterial()) {
          auto s = surfaces.find(m->name);
          // A material that isn't in the table leaves the collider's default surface type in
          // place. The type is set before InitFromMesh makes the triangles.
          if (s != surfaces.end()) c.SurfaceType = s->second;
        }
      c.InitFromMesh(*mf->sharedMesh, t->localToWorldMatrix());
      city.triangles.insert(city.triangles.end(), c.Triangles.begin(), c.Triangles.end());
    }
    for (eng::Transform* ch : t->children()) walk(ch, collides);
  };
  walk(map->transform(), true);
  // The triangles are in city.triangles by now, so the scene objects can go.
  world.DestroyImmediate(map);
  DaeLoader2::DestroyLoadedMapImages();
  return !city.triangles.empty();
}
