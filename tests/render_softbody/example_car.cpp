/*
 * Builds the example car's soft body straight from its mod folder. LoadExampleCarBody walks the
 * body parts of parameters.xml in order. For each part it reads the frame, loads the model, mounts
 * it under the car root and binds its mesh objects to the shared frame. Global vertex ids are
 * positions in restPositions, so the order of the parts matters. The first failure sets the error
 * text and returns a partly built car, whose objects stay in the world, so callers must check the
 * error first.
 */
#include "example_car.h"

#include <pugixml.hpp>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "import/model_folder.h"

using eng::Vec3;

namespace {

const std::string kFolder = SOFTCAR_SOURCE_DIR "/assets/Mods/Cars/CarModExample";

// Frame point (x, y, z) lies at (-x, y, z) in the car root's space.
bool ReadFrame(const std::string& file, const eng::Mat4& carRoot, int firstGlobal, SoftBodyPartFrame& f,
               std::string& error) {
  pugi::xml_document doc;
  if (!doc.load_file((kFolder + "/" + file).c_str())) {
    error = "cannot read " + file;
    return false;
  }
  const pugi::xml_node root = doc.child("root");
  for (const pugi::xml_node v : root.child("vertices").children("vertex")) {
    // With the root turned -90 degrees about X, frame point (1, 2, 3) becomes (-1, 2, 3) in root
    // space and (-1, 3, -2) in the world, so the file's z ends up as height.
    f.positions.push_back(eng::TransformPoint(
        carRoot, Vec3(-v.attribute("pos_x").as_float(), v.attribute("pos_y").as_float(), v.attribute("pos_z").as_float())));
    // The size is taken before the push, so ids count up from firstGlobal without gaps.
    f.globalIDs.push_back(firstGlobal + static_cast<int32_t>(f.globalIDs.size()));
  }
  // Spring ends keep the ids from the file; firstGlobal is not added to them.
  for (const pugi::xml_node e : root.child("edges").children("edge"))
    f.springs.push_back({e.attribute("vertex_id_1").as_int(), e.attribute("vertex_id_2").as_int()});
  if (f.positions.empty() || f.springs.empty()) error = file + " has no frame";
  // This relies on the error being empty on entry, which holds because the caller returns at the
  // first failure.
  return error.empty();
}

// Depth first, with a parent ahead of its children. Objects without a MeshFilter are passed over,
// but their children are still visited.
void CollectMeshObjects(eng::Transform* t, std::vector<eng::GameObject*>& out) {
  if (t->gameObject()->GetComponent<eng::MeshFilter>()) out.push_back(t->gameObject());
  for (eng::Transform* c : t->children()) CollectMeshObjects(c, out);
}

}  // namespace

ExampleCar LoadExampleCarBody(eng::World& world) {
  ExampleCar car;
  pugi::xml_document params;
  if (!params.load_file((kFolder + "/parameters.xml").c_str())) {
    car.error = "cannot read parameters.xml";
    return car;
  }
  eng::GameObject* carRoot = world.CreateObject("car");
  carRoot->transform()->Rotate(Vec3(1, 0, 0), -90);  // as the spawn point turns it: the z-up car stands upright
  DirectoryModelFolder folder(kFolder);
  for (const pugi::xml_node bp : params.child("parameters").child("body_parts").children("body_part")) {
    ExampleCarPart part;
    part.name = bp.attribute("name").as_string();
    part.frame = std::make_shared<SoftBodyPartFrame>();
    if (!ReadFrame(bp.attribute("frame_file").as_string(), carRoot->transform()->localToWorldMatrix(),
                   static_cast<int>(car.restPositions.size()), *part.frame, car.error))
      return car;
    // Appended only after the frame was read with the old size as its first id, which keeps index
    // and global id equal. If the first part has 100 vertices, the second starts at id 100.
    car.restPositions.insert(car.restPositions.end(), part.frame->positions.begin(), part.frame->positions.end());

    std::vector<eng::MaterialPtr> mats;
    eng::GameObject* model = DaeLoader2::LoadFile(folder, bp.attribute("mesh_file").as_string(), mats, false);
    if (!model) {
      car.error = "cannot load " + std::string(bp.attribute("mesh_file").as_string());
      return car;
    }
    model->transform()->SetParent(carRoot->transform(), false);
    // Cancels the root's -90 degrees, so the mount adds no net rotation to the model.
    model->transform()->SetLocalRotation(eng::Euler(Vec3(90, 0, 0)));
    car.materials.insert(car.materials.end(), mats.begin(), mats.end());

    std::vector<eng::GameObject*> objects;
    CollectMeshObjects(model->transform(), objects);
    for (eng::GameObject* go : objects) {
      auto* m = go->AddComponent<SoftBodyMesh>();
      m->PartName = "CarModExample : " + part.name;
      // Set before Init, which binds the mesh to this frame. All meshes of a part share the one
      // frame object.
      m->frame = part.frame;
      if (!m->Init()) {
        car.error = "cannot bind " + go->name() + " of " + part.name;
        return car;
      }
      part.meshes.push_back(m);
    }
    car.parts.push_back(std::move(part));
  }
  return car;
}
