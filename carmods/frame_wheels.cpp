// Frame sections of SoftBodyModelLoader that the powertrain needs: the generated soft-body wheels and
// the system vertices.
#include <cmath>

#include "carmods/read_attribute.h"
#include "carmods/soft_body_model_loader.h"
#include "carmods/soft_body_wheel_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "player/cam_car.h"
#include "softbody/soft_body_shader_springs_controller.h"

using carmods::Quoted;
using carmods::ReadFloat;
using carmods::ReadInt;
using C = SoftBodyShaderSpringsController;

// Turns each usable <wheel> into generated vertices, springs and a wheel definition. A missing,
// unreadable or out-of-range axle vertex id skips that wheel only; any other bad attribute is
// logged and its default kept. Vertices go both to the caller's list and to the global one, and
// the entry added to loadedWheels is what LoadMeshAndFrame later gives a model.
void SoftBodyModelLoader::SetWheels(const eng::XElement& xRoot, SoftBodyVertexList& vertices, const std::string& file) {
  const eng::XElement xWheels = eng::GetChildByName(xRoot, "wheels");
  if (!xWheels) return;
  for (const eng::XElement& x : eng::GetChildsByName(xWheels, "wheel")) {
    auto attrError = [&](const char* a) {
      ModLog::Red(std::string("Not found or error in '") + a + "' in <wheel> in <wheels> in " + file);
    };
    int id1, id2;
    if (!ReadInt(x, "vertex_id_1", id1)) {
      attrError("vertex_id_1");
      continue;
    }
    if (!ReadInt(x, "vertex_id_2", id2)) {
      attrError("vertex_id_2");
      continue;
    }
    SoftBodyWheelParams prm;
    struct Field {
      const char* name;
      float* value;
      bool positive;  // 0 or below is unreadable (the drive forces divide by it)
    } fields[] = {{"torque_ratio", &prm.torqueRatio, false}, {"brake_ratio", &prm.brakeRatio, false},
                  {"handbrake_ratio", &prm.handbrakeRatio, false}, {"width", &prm.width, false},
                  {"disc_radius", &prm.discRadius, false}, {"tire_radius", &prm.tireRadius, true}};
    for (const Field& f : fields) {
      // ReadFloat stores the number before the sign test runs, so the default has to be saved
      // first. A tire_radius of -0.3 parses, overwrites the default, fails the test and is then
      // put back to the default.
      const float fallback = *f.value;
      if (!ReadFloat(x, f.name, *f.value) || (f.positive && !(*f.value > 0))) {
        *f.value = fallback;
        attrError(f.name);
      }
    }
    std::string meshFile = "wheelmesh.dae";
    if (const char* m = carmods::ReadText(x, "mesh_file"))
      meshFile = m;
    else
      attrError("mesh_file");
    bool ok = true;
    // Both ids index the list as it stands now, which includes the rings of wheels built earlier
    // in this loop. With 200 vertices, 0 to 199 pass, while -1 and 200 are rejected. Only the
    // first bad id is logged.
    for (int id : {id1, id2})
      if (ok && (id < 0 || id >= static_cast<int>(vertices.size()))) {
        ModLog::Red("Not found vertex with id " + Quoted(std::to_string(id)) + " in " + file);
        ok = false;
      }
    if (!ok) continue;

    SoftBodyVertex2* point1 = vertices[id1].get();
    SoftBodyVertex2* point2 = vertices[id2].get();
    // The stored matrix serves when the loader has no game object. The live transform is read
    // through OnMain, and L is used right after, so the call must have finished by the time it
    // returns.
    eng::Mat4 L = carRootMatrix;
    OnMain([&] {
      if (gameObject()) L = transform()->localToWorldMatrix();
    });
    // Vertex positions are in world space; the generator gets the axle ends in the car root's
    // space, together with L.
    const eng::Mat4 toLocal = glm::inverse(L);
    const eng::Vec3 p1 = eng::TransformPoint(toLocal, point1->Position);
    const eng::Vec3 p2 = eng::TransformPoint(toLocal, point2->Position);
    SoftBodyGeneratedWheel w = GenerateSoftBodyWheel(L, p1, p2, point1, point2, prm);

    std::vector<SoftBodyVertex2*> ring;
    for (auto& v : w.vertices) {
      // Both ids are taken before the push, so each equals the index the vertex is about to get.
      // With 120 vertices in the list and 900 in the global one, the first ring vertex gets 120
      // and 900.
      v->IDInList = static_cast<int>(vertices.size());
      v->IDInGlobalList = static_cast<int>(C::SoftBodyVerticesStatic.size());
      vertices.push_back(v);
      C::SoftBodyVerticesStatic.push_back(v);
      ring.push_back(v.get());
    }
    AddNewSoftBodyVerticesGroupCollider(ring);
    SoftBodyLoadedWheel loaded;
    // The static list holds the springs; loaded.springs keeps plain pointers, which LoadWheelModel
    // uses to bind the wheel mesh.
    for (auto& s : w.springs) {
      C::SoftBodySpringsStatic.push_back(s);
      loaded.springs.push_back(s.get());
    }
    // One definition is shared by the static wheel list and the loaded entry, so a change through
    // either is seen by both.
    loaded.def = std::make_shared<SoftBodyWheelDef>(std::move(w.def));
    loaded.meshFile = meshFile;
    C::SoftBodyWheelsStatic.push_back(loaded.def);
    loadedWheels.push_back(std::move(loaded));
  }
}

// Stores the ids in static fields, so a later frame that names the same element replaces the
// earlier id, and an absent or unreadable one leaves it alone. LoadCoroutine reports those still
// at -1 once all parts are read.
void SoftBodyModelLoader::SetSystemVertices(const eng::XElement& xRoot, const std::string& file) {
  const eng::XElement xSystem = eng::GetChildByName(xRoot, "system_vertices");
  if (!xSystem) return;
  struct Entry {
    const char* name;
    int* id;
  } entries[] = {{"center_camera_vertex", &C::cameraTargetVertexID},
                 {"center_reflections_vertex", &C::reflectionsVertexID},
                 {"orientation_center_vertex", &C::orientationCenterVertexID},
                 {"orientation_front_vertex", &C::orientationFrontVertexID},
                 {"orientation_up_vertex", &C::orientationUpVertexID},
                 {"engine_sound_vertex", &C::engineSoundVertexID}};
  for (const Entry& e : entries) {
    const eng::XElement x = eng::GetChildByName(xSystem, e.name);
    if (!x) continue;
    int id;
    if (!ReadInt(x, "vertex_id", id)) {
      ModLog::Red(std::string("Not found or error in 'vertex_id' in <") + e.name + "> in <system_vertices> in " + file);
      continue;
    }
    // -1 means not set, so it must not wipe out an id that another body part has supplied.
    if (id == -1) continue;
    *e.id = id;
    // The entry is recognised by the address it writes to. Only the camera vertex needs an object
    // in the scene; it is registered in allLoadedObjects so that the next load destroys it.
    if (e.id == &C::cameraTargetVertexID) {
      OnMain([&] {
        eng::World* world = gameObject() ? gameObject()->world() : eng::World::Current();
        if (!world) return;
        eng::GameObject* target = world->CreateObject("cameraTarget");
        C::cameraTarget = target->transform();
        if (CamCar::Instance) CamCar::Instance->SetCar(target);
        allLoadedObjects.push_back(target);
      });
    }
  }
}
