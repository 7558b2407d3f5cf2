/*
 * Applies the optional sections of a car part's XML to its loaded 3D model: marker objects become
 * cameras, exhausts and lamps, named objects become glass, needles or the steering wheel, and
 * named materials change shader. Each section function returns at once when its element is absent;
 * otherwise a bad entry is logged in red and the rest are still handled. Scene work goes through
 * OnMain and finds objects by name in a Snapshot taken at its start. Glass groups and panes meet
 * in the static lists of SoftBodyShaderSpringsController, so SetGlassBreakGroups has to run before
 * SetGlassObjects for a pane to find its group.
 */
#include "carmods/car_body_sections.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/number_parse.h"
#include "engine/core/world.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "mods/mod_log.h"
#include "player/cam_car.h"
#include "softbody/soft_body_body_points.h"
#include "softbody/soft_body_deform_glass.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "vehicle/lamp_effects.h"
#include "vehicle/lights.h"
#include "vehicle/panel_lights.h"
#include "vehicle/soft_body_engine.h"

using eng::GameObject;
using eng::XElement;

namespace {

// Runs f through the context's hook, or directly when there is none. The lambdas passed in capture
// the caller's locals by reference, so the hook has to finish f before it returns.
void OnMain(CarSectionContext& ctx, const std::function<void()>& f) {
  if (ctx.runOnMain)
    ctx.runOnMain(f);
  else
    f();
}

// Tells a missing attribute (nothing) from an empty one (an empty string); callers report the
// first as an error and mostly let the second through to the name or type lookup.
std::optional<std::string> Attr(const XElement& e, const char* name) {
  const char* a = e.Attribute(name);
  if (!a) return std::nullopt;
  return std::string(a);
}

// A finite number, or nothing.
std::optional<float> FloatAttr(const XElement& e, const char* name) {
  // The isfinite test is separate from parsing so that a NaN or infinity that parses still counts
  // as missing and never reaches an angle, a size or a colour.
  const char* a = e.Attribute(name);
  float v = 0;
  if (!a || !eng::ParseFloat(a, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Every object of the part's model, the root first and then its descendants depth first.
struct Snapshot {
  // Taken once and not refreshed: objects made later in the pass are not in it, so a replacement
  // that carries its marker's name cannot be found in place of the marker. A null root leaves the
  // list empty, and every lookup then fails.
  std::vector<GameObject*> objects;
  explicit Snapshot(GameObject* root) {
    if (root) Add(root);
  }
  void Add(GameObject* g) {
    objects.push_back(g);
    for (eng::Transform* c : g->transform()->children()) Add(c->gameObject());
  }
  // With duplicate names the first in depth-first order wins. Destroyed objects are passed over
  // because the list keeps its entries when the model changes.
  GameObject* Find(const std::string& name) const {
    for (GameObject* g : objects)
      if (!g->destroyed() && g->name() == name) return g;
    return nullptr;
  }
};

// A null object falls back to the current world.
eng::World* WorldOf(GameObject* g) { return g ? g->world() : eng::World::Current(); }

// The model object an element names. A missing "name" logs "Not found or error in 'name' in `where` in
// frame", a name without an object "`label` - Not found object with name '...' in 3D model - frame, mesh";
// both return null.
GameObject* NamedModelObject(const XElement& e, const Snapshot& snap, const std::string& where,
                             const std::string& label, const std::string& frame, const std::string& mesh,
                             std::string& name) {
  auto n = Attr(e, "name");
  if (!n) {
    ModLog::Red("Not found or error in 'name' in " + where + " in " + frame);
    return nullptr;
  }
  // Filled in before the lookup, so the caller has the name for its own later messages.
  name = *n;
  GameObject* obj = snap.Find(name);
  if (!obj) ModLog::Red(label + " - Not found object with name '" + name + "' in 3D model - " + frame + ", " + mesh);
  return obj;
}

// The marker replaced by an instance of `prefab` (or an empty object) with its parent, local pose and
// name; the new object rides on the body. The marker goes on `removal`.
GameObject* ReplaceMarker(GameObject* marker, const GameObject* prefab, SoftBodyBodyPoints* points,
                          CarSectionContext& ctx, std::vector<GameObject*>& removal) {
  // The marker itself stays alive until DestroyMarkers, so a second element naming the same marker
  // still finds it and gets its own replacement. The local scale is not carried over.
  eng::World* w = WorldOf(marker);
  eng::Transform* parent = marker->transform()->parent();
  // Without a prefab the result is a bare object, which is what the camera points ask for; callers
  // that look for components on it must accept finding none.
  GameObject* made = prefab ? w->Instantiate(prefab, parent) : w->CreateObject(marker->name(), parent);
  made->SetName(marker->name());
  made->transform()->SetLocalPosition(marker->transform()->localPosition());
  made->transform()->SetLocalRotation(marker->transform()->localRotation());
  // An instance that comes out inactive, as from a template kept switched off, is turned on here.
  if (!made->activeSelf()) made->SetActive(true);
  removal.push_back(marker);
  // Being listed in Points is what makes the new object ride on the body; with null points it is
  // still made, but nothing here ties it to the deforming body.
  if (points) points->Points.push_back(made->transform());
  if (ctx.registerLoaded) ctx.registerLoaded(made);
  return made;
}

// Runs after the whole section has been read. A marker named by two elements is in the list twice,
// and the destroyed check skips its second entry.
void DestroyMarkers(std::vector<GameObject*>& removal) {
  for (GameObject* m : removal)
    if (m && !m->destroyed()) m->world()->DestroyImmediate(m);
  removal.clear();
}

// Shaders are compared as objects with the engine's shader of that name (by name when none exists).
bool IsShader(const eng::ShaderPtr& s, const std::string& name) {
  if (!s) return false;
  if (eng::Shader::Exists(name)) return s == eng::Shader::Find(name);
  return s->name() == name;
}

// The model's materials are matched as instances: "lamp" in the XML finds every material called
// "lamp (Instance)". Several can match and all are returned; without a material list the result is
// empty, which callers report as not found.
std::vector<eng::MaterialPtr> MaterialsNamed(const CarSectionContext& ctx, const std::string& name) {
  std::vector<eng::MaterialPtr> out;
  if (!ctx.materials) return out;
  const std::string want = name + " (Instance)";
  for (const auto& m : *ctx.materials)
    if (m && m->name == want) out.push_back(m);
  return out;
}

}  // namespace

// Takes an object out of the soft body so that it moves as one rigid piece. A new root at the
// object's world pose rides on the body points, while the object hangs below it and can be turned
// on its own, as the steering wheel and the needles need. Returns the root, or null for a null
// object.
GameObject* DetachRigidPart(GameObject* object, SoftBodyBodyPoints* points, CarSectionContext& ctx) {
  if (!object) return nullptr;
  eng::World* w = WorldOf(object);
  GameObject* root = w->CreateObject(object->name() + "_root");
  // The root takes the object's pose before the reparenting below, so the object starts without an
  // offset or rotation of its own relative to the root.
  root->transform()->SetPositionAndRotation(object->transform()->position(), object->transform()->rotation());
  if (ctx.registerLoaded) ctx.registerLoaded(root);
  object->transform()->SetParent(root->transform(), true);
  if (points) points->Points.push_back(root->transform());
  if (auto* mesh = object->GetComponent<SoftBodyMesh>()) {
    // The mesh leaves the context's list before it is destroyed; otherwise the list would keep a
    // dangling pointer.
    if (ctx.softBodyMeshes) std::erase(*ctx.softBodyMeshes, mesh);
    w->DestroyImmediate(mesh);
    if (auto* r = object->GetComponent<eng::MeshRenderer>()) {
      // Without the SoftBodyMesh the soft-body shaders no longer fit, so the two known here go
      // back to their rigid counterparts. Others are left alone, including those
      // UpdateSpecialMaterials assigns, so the order of the two matters: a material detached first
      // is plain "Specular" by then and gets the rigid special shader.
      for (auto& m : r->sharedMaterials) {
        if (!m) continue;
        if (IsShader(m->shader(), "SoftBody/SoftBodySpecular"))
          m->SetShader(eng::Shader::Find("Specular"));
        else if (IsShader(m->shader(), "SoftBody/SoftBodyTransparentSpecular"))
          m->SetShader(eng::Shader::Find("Transparent/Specular"));
      }
    }
  }
  return root;
}

// Replaces the markers of <system_points>. There can be any number of exhaust points, while each
// camera and mirror is read as a single element.
void SetSystemPoints(XElement xRoot, GameObject* model, SoftBodyBodyPoints* points, const std::string& frame,
                     const std::string& mesh, CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "system_points");
  if (!section) return;
  OnMain(ctx, [&] {
    Snapshot snap(model);
    std::vector<GameObject*> removal;
    // The marker object a point element names; a missing object is reported when `reportMissing`.
    auto markerFor = [&](const XElement& e, const std::string& el, bool reportMissing) -> GameObject* {
      // A missing name is reported even when reportMissing is false. An empty name is skipped
      // without a message.
      auto name = Attr(e, "name");
      if (!name) ModLog::Red("Not found or error in 'name' in <" + el + "> in <system_points> in " + frame);
      if (!name || name->empty()) return nullptr;
      GameObject* marker = snap.Find(*name);
      if (!marker && reportMissing)
        ModLog::Red("<" + el + "> in <system_points> - Not found object with name '" + *name + "' in 3D model - " +
                    mesh);
      return marker;
    };
    for (const XElement& e : eng::GetChildsByName(section, "exhaust_point")) {
      if (GameObject* marker = markerFor(e, "exhaust_point", true)) {
        GameObject* made = ReplaceMarker(marker, ctx.exhaustPrefab, points, ctx, removal);
        // The search includes inactive children, so parts of the exhaust that start switched off
        // get the engine too.
        for (auto* g : made->GetComponentsInChildren<glushit>(true)) g->SKRengine = ctx.engine;
      }
    }

    // Camera points: an empty object each, handed to the camera controller.
    struct CameraPoint {
      const char* element;
      void (CamCar::*set)(GameObject*);
      GameObject* (CamCar::*get)() const;
    };
    static const CameraPoint kCameras[] = {
        {"camera_front_point", &CamCar::SetCameraFrontTransform, &CamCar::CameraFrontTransform},
        {"camera_back_point", &CamCar::SetCameraBackTransform, &CamCar::CameraBackTransform},
        {"camera_cabin_point", &CamCar::SetCameraCabinTransform, &CamCar::CameraCabinTransform},
    };
    for (const CameraPoint& c : kCameras) {
      XElement e = eng::GetChildByName(section, c.element);
      if (!e) continue;
      // Not found here: reported unless an earlier part gave the camera that point.
      if (GameObject* marker = markerFor(e, c.element, !ctx.camCar || !(ctx.camCar->*c.get)())) {
        // The marker is replaced even without a camera controller; the object then simply rides on
        // the body.
        GameObject* made = ReplaceMarker(marker, nullptr, points, ctx, removal);
        if (ctx.camCar) (ctx.camCar->*c.set)(made);
      }
    }

    // Mirror cameras: instances of their templates.
    struct Mirror {
      const char* element;
      const GameObject* prefab;
      eng::Handle<GameObject>* created;
    };
    // The created handles outlive this call and are shared between parts: a handle already filled
    // by an earlier part silences the message for a marker missing in this one.
    const Mirror mirrors[] = {
        {"camera_mirror_left_point", ctx.mirrorCameraLPrefab, ctx.createdCameraMirrorLeftObject},
        {"camera_mirror_right_point", ctx.mirrorCameraRPrefab, ctx.createdCameraMirrorRightObject},
    };
    for (const Mirror& m : mirrors) {
      XElement e = eng::GetChildByName(section, m.element);
      if (!e) continue;
      if (GameObject* marker = markerFor(e, m.element, !m.created || !m.created->get())) {
        GameObject* made = ReplaceMarker(marker, m.prefab, points, ctx, removal);
        if (m.created) *m.created = made;
      }
    }
    // Left to the end because the snapshot and the removal list both hold plain pointers to the
    // markers while the section is being read.
    DestroyMarkers(removal);
  });
}

void SetSteeringWheel(XElement xRoot, GameObject* model, SoftBodyBodyPoints* points, const std::string& frame,
                      const std::string& mesh, CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "system_objects");
  if (!section) return;
  OnMain(ctx, [&] {
    Snapshot snap(model);
    for (const XElement& e : eng::GetChildsByName(section, "system_object")) {
      std::string name;
      GameObject* obj =
          NamedModelObject(e, snap, "<system_object> in <system_objects>", "<system_objects>", frame, mesh, name);
      if (!obj) continue;
      auto type = Attr(e, "type");
      if (!type) {
        ModLog::Red("Not found or error in 'type' in <system_object> with name='" + name + "' in <system_objects> in " +
                    frame);
        continue;
      }
      if (*type != "steering_wheel") {
        ModLog::Red("Wrong type '" + *type + "' in <system_object> with name '" + name + "' in <system_objects> in " +
                    frame);
        continue;
      }
      // Used when angle_multiplier is missing or not a finite number; the error is logged, but the
      // wheel still works.
      float mult = 10;
      if (auto v = FloatAttr(e, "angle_multiplier"))
        mult = *v;
      else
        ModLog::Red("Not found or error in 'angle_multiplier' in <system_object> with name='" + name +
                    "' in <system_objects> in " + frame);
      // The engine is given the object itself and not the root made below, since the root follows
      // the body and the wheel turns inside it. If several elements are valid, the last one stays
      // as the engine's wheel.
      if (ctx.engine) {
        ctx.engine->rul = obj->transform();
        ctx.engine->rulStepen = mult;
      }
      DetachRigidPart(obj, points, ctx);
    }
  });
}

// Puts a lamp in place of each marker and sets its type, size and flare colour. The lamp keeps the
// marker's name, and SetGlassObjects looks for flares by that name, so this has to run first for a
// pane to be linked to a lamp made here.
void SetLightPoints(XElement xRoot, GameObject* model, SoftBodyBodyPoints* points, const std::string& frame,
                    CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "light_points");
  if (!section) return;
  OnMain(ctx, [&] {
    Snapshot snap(model);
    std::vector<GameObject*> removal;
    for (const XElement& e : eng::GetChildsByName(section, "light_point")) {
      auto name = Attr(e, "name");
      if (!name) {
        ModLog::Red("Not found or error in 'name' in <light_point> in <light_points> in " + frame);
        continue;
      }
      GameObject* marker = snap.Find(*name);
      if (!marker) {
        ModLog::Red("<light_points> - Not found object with name '" + *name + "' in 3D model");
        continue;
      }
      // The lamp is made before the attributes are read: a wrong or missing one costs a message
      // and a default (size 1, white), not the lamp.
      GameObject* lamp = ReplaceMarker(marker, ctx.lightPrefab, points, ctx, removal);
      auto attrError = [&](const char* a) {
        ModLog::Red("Not found or error in '" + std::string(a) + "' in <light_point> with name='" + *name +
                    "' in <light_points> in " + frame);
      };
      std::string type = "marker";
      if (auto t = Attr(e, "type"))
        type = *t;
      else
        attrError("type");
      float size = 1, rgb[3] = {1, 1, 1};
      if (auto v = FloatAttr(e, "size"))
        size = *v;
      else
        attrError("size");
      static const char* kColors[] = {"color_r", "color_g", "color_b"};
      for (int i = 0; i < 3; ++i) {
        if (auto v = FloatAttr(e, kColors[i]))
          rgb[i] = *v;
        else
          attrError(kColors[i]);
      }
      auto lt = LightTypeFromWord(type);
      if (!lt) {
        ModLog::Red("Wrong type '" + type + "' in <light_point> in <light_points> in " + frame);
        // An unknown type word falls back to this one instead of dropping the lamp.
        lt = LightType::SvetGabarit;
      }
      // Each of the three components is looked up separately and may be absent, for instance when
      // there is no light prefab and the lamp is an empty object.
      if (auto* f = lamp->GetComponentInChildren<LightFlareObject>(true)) f->Type = *lt;
      if (auto* s = lamp->GetComponentInChildren<lightsSkr>(true)) s->size = size;
      if (auto* f = lamp->GetComponentInChildren<eng::LensFlare>(true))
        f->color = eng::Color(rgb[0], rgb[1], rgb[2], 1);
    }
    DestroyMarkers(removal);
  });
}

void SetLightMaterials(XElement xRoot, const std::string& frame, CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "light_materials");
  if (!section) return;
  OnMain(ctx, [&] {
    for (const XElement& e : eng::GetChildsByName(section, "light_material")) {
      auto name = Attr(e, "name");
      if (!name) {
        ModLog::Red("Not found or error in 'name' in <light_material> in <light_materials> in " + frame);
        continue;
      }
      // One name can stand for several material instances, and every one of them is registered
      // below with the same type and colour.
      auto mats = MaterialsNamed(ctx, *name);
      if (mats.empty()) {
        ModLog::Red("<light_material> - Not found material with name '" + *name + "' in 3D model");
        continue;
      }
      auto attrError = [&](const char* a) {
        ModLog::Red("Not found or error in '" + std::string(a) + "' in <light_material> with name='" + *name +
                    "' in <light_materials> in " + frame);
      };
      std::string type;
      if (auto t = Attr(e, "type"))
        type = *t;
      else
        attrError("type");
      float rgb[3] = {1, 1, 1};
      static const char* kColors[] = {"color_r", "color_g", "color_b"};
      for (int i = 0; i < 3; ++i) {
        if (auto v = FloatAttr(e, kColors[i]))
          rgb[i] = *v;
        else
          attrError(kColors[i]);
      }
      // Tested after the attributes, so a car without the lights component still gets its XML
      // errors logged.
      if (!ctx.lightsComponent) continue;
      // The XML has no alpha, so the material's own is kept: 1, 0, 0 on a material with alpha 0.5
      // gives (1, 0, 0, 0.5). A missing type is passed on as an empty string.
      for (const auto& m : mats)
        ctx.lightsComponent->AddLightMaterial(type, m, eng::Color(rgb[0], rgb[1], rgb[2], m->color().a), frame);
    }
  });
}

// Builds the named sets of springs that glass panes watch. It touches springs and the static list
// but no scene objects, and does not go through OnMain.
void SetGlassBreakGroups(XElement xRoot, const std::string& partName, const SoftBodySpringList& springs,
                         const std::string& frame, CarSectionContext&) {
  XElement section = eng::GetChildByName(xRoot, "glass_break_groups");
  if (!section) return;
  for (const XElement& e : eng::GetChildsByName(section, "glass_break_group")) {
    auto name = Attr(e, "name");
    if (!name) {
      ModLog::Red("Not found or error in 'name' in <glass_break_group> in <glass_break_groups> in " + frame);
      continue;
    }
    XElement ids = eng::GetChildByName(e, "edge_ids");
    if (!ids) {
      ModLog::Red("Not found <edge_ids> in <glass_break_group> in <glass_break_groups> in " + frame);
      continue;
    }
    auto group = std::make_shared<GlassBreakGroup>();
    // The part name keeps equal group names of different parts apart: "window" in part "door"
    // becomes "door_window". SetGlassObjects builds the same string, so the two must change
    // together.
    group->GroupName = partName + "_" + *name;
    const std::string text = ids.Value();
    size_t start = 0;
    // Splits on single spaces. "12 40" gives "12" with the next start at 3, then "40", where no
    // space is left and the loop ends. Two spaces in a row, or one at the end, give an empty piece
    // that goes through the same check as the others.
    for (;;) {
      const size_t sp = text.find(' ', start);
      const std::string piece = text.substr(start, sp == std::string::npos ? std::string::npos : sp - start);
      int id = -1;
      // An id is an index into springs, so it must be in range and its slot must not be empty. A
      // bad id is reported and the remaining ones are still read.
      if (eng::ParseInt(piece, id) && id >= 0 && id < static_cast<int>(springs.size()) && springs[id]) {
        springs[id]->IsCheckGlassBreak = true;
        // The group holds plain pointers, so the springs have to outlive it.
        group->EdgesList.push_back(springs[id].get());
      } else {
        ModLog::Red("<edge_ids> in <glass_break_group> in <glass_break_groups> in " + frame + " - edge id \"" + piece +
                    "\" not found or incorrect");
      }
      if (sp == std::string::npos) break;
      start = sp + 1;
    }
    // Added even if no id was valid, so a pane naming this group still finds it.
    SoftBodyShaderSpringsController::GlassBreakGroupsList.push_back(std::move(group));
  }
}

// Works in two steps: the XML is read into Pane records first, then the scene is changed through
// OnMain. A pane whose object is missing is skipped, while one lacking a colour, group or light is
// still made.
void SetGlassObjects(XElement xRoot, const std::string& partName, GameObject* model, const std::string& frame,
                     CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "glass_objects");
  if (!section) return;
  struct Pane {
    std::string name;
    float rgb[3] = {1, 1, 1};
    // Empty when the attribute is absent. That error is logged while reading, so the later message
    // about an unknown group is kept for names that were given.
    std::optional<std::string> group;
    std::vector<std::string> lights;
  };
  std::vector<Pane> panes;
  for (const XElement& e : eng::GetChildsByName(section, "glass_object")) {
    auto name = Attr(e, "name");
    if (!name) {
      ModLog::Red("Not found or error in 'name' in <glass_object> in <glass_objects> in " + frame);
      continue;
    }
    Pane p;
    p.name = *name;
    auto attrError = [&](const char* a) {
      ModLog::Red("Not found or error in '" + std::string(a) + "' in <glass_object> with name='" + *name +
                  "' in <glass_objects> in " + frame);
    };
    static const char* kColors[] = {"color_r", "color_g", "color_b"};
    for (int i = 0; i < 3; ++i) {
      if (auto v = FloatAttr(e, kColors[i]))
        p.rgb[i] = *v;
      else
        attrError(kColors[i]);
    }
    p.group = Attr(e, "glass_break_group_name");
    if (!p.group) attrError("glass_break_group_name");
    for (const XElement& d : eng::GetChildsByName(e, "destroy_light_point")) {
      if (auto n = Attr(d, "name"))
        p.lights.push_back(*n);
      else
        ModLog::Red("Not found or error in 'name' in <destroy_light_point> in <glass_object> with name='" + *name +
                    "' in <glass_objects> in " + frame);
    }
    panes.push_back(std::move(p));
  }

  OnMain(ctx, [&] {
    Snapshot snap(model);
    for (const Pane& p : panes) {
      GlassBreakGroup* group = nullptr;
      if (p.group)
        for (auto& g : SoftBodyShaderSpringsController::GlassBreakGroupsList)
          if (g && g->GroupName == partName + "_" + *p.group) {
            // The pane gets a plain pointer while the static list owns the group, so the group
            // must stay in the list as long as the pane uses it. The first match wins.
            group = g.get();
            break;
          }
      GameObject* obj = snap.Find(p.name);
      if (!obj) {
        ModLog::Red("<glass_objects> - Not found object with name '" + p.name + "' in 3D model - " + frame);
        continue;
      }
      // Without its group the pane never breaks.
      if (p.group && !group)
        ModLog::Red("<glass_object> with name='" + p.name + "' - Not found glass break group '" + *p.group + "' - " +
                    frame);
      auto* glass = obj->AddComponent<SoftBodyDeformGlass>();
      glass->Color = eng::Color(p.rgb[0], p.rgb[1], p.rgb[2], 1);
      glass->ParticleGlass = ctx.BrokeGlassParticlesPrefab;
      // One slot per named light, so that slot i belongs to p.lights[i]; a light that is not found
      // leaves its slot empty without shifting the others.
      glass->GameObjLights.assign(p.lights.size(), {});
      glass->glassBreakGroup_ = group;
      glass->BrokeGlassSound = ctx.BrokeGlassSound;
      glass->Init();
      SoftBodyShaderSpringsController::DeformGlassList.push_back(glass);
      for (size_t i = 0; i < p.lights.size(); ++i) {
        eng::LensFlare* flare = nullptr;
        // Objects can share a name, so the search goes on past those without a flare and stops at
        // the first that has one. The flare must sit on the named object itself, as children are
        // not searched.
        for (GameObject* g : snap.objects)
          if (!g->destroyed() && g->name() == p.lights[i])
            if ((flare = g->GetComponent<eng::LensFlare>())) break;
        if (flare)
          glass->GameObjLights[i] = flare;
        else
          ModLog::Red("<destroy_light_point> in <glass_object> - Not found light_point with name '" + p.lights[i] +
                      "' - " + frame);
      }
    }
  });
}

void SetDashboardIndicators(XElement xRoot, GameObject* model, const std::string& frame, const std::string& mesh,
                            CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "dashboard_indicators");
  if (!section) return;
  OnMain(ctx, [&] {
    Snapshot snap(model);
    for (const XElement& e : eng::GetChildsByName(section, "dashboard_indicator")) {
      std::string name;
      GameObject* obj = NamedModelObject(e, snap, "<dashboard_indicator> in <dashboard_indicators>",
                                         "<dashboard_indicator>", frame, mesh, name);
      if (!obj) continue;
      std::string type;
      if (auto t = Attr(e, "type"))
        type = *t;
      else
        ModLog::Red("Not found or error in 'type' in <dashboard_indicator> with name='" + name +
                    "' in <dashboard_indicators> in " + frame);
      // Unlike needles, an indicator is not detached and stays part of the model. A missing type
      // is passed on as an empty string after its message.
      if (ctx.panelLights) ctx.panelLights->AddDashboardIndicatorObject(obj, type, " - " + frame);
    }
  });
}

// Detaches each needle object and hands it to the matching gauge of the panel, with its start
// angle and multiplier (0 and 1 when missing).
void SetDashboardArrows(XElement xRoot, GameObject* model, const std::string& frame, const std::string& mesh,
                        SoftBodyBodyPoints* points, CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "dashboard_arrows");
  if (!section) return;
  OnMain(ctx, [&] {
    Snapshot snap(model);
    for (const XElement& e : eng::GetChildsByName(section, "dashboard_arrow")) {
      std::string name;
      GameObject* obj =
          NamedModelObject(e, snap, "<dashboard_arrow> in <dashboard_arrows>", "<dashboard_arrow>", frame, mesh, name);
      if (!obj) continue;
      auto attrError = [&](const char* a) {
        ModLog::Red("Not found or error in '" + std::string(a) + "' in <dashboard_arrow> with name='" + name +
                    "' in <dashboard_arrows> in " + frame);
      };
      std::string type;
      if (auto t = Attr(e, "type"))
        type = *t;
      else
        attrError("type");
      float startAngle = 0, mult = 1;
      if (auto v = FloatAttr(e, "start_angle"))
        startAngle = *v;
      else
        attrError("start_angle");
      if (auto v = FloatAttr(e, "angle_multiplier"))
        mult = *v;
      else
        attrError("angle_multiplier");
      // Stays null for a valid type when the car has no panel lights. The type word is still
      // checked then, so a wrong one is reported either way.
      PanelLights::Needle* needle = nullptr;
      PanelLights* p = ctx.panelLights;
      if (type == "fuel_level")
        needle = p ? &p->fuelNeedle : nullptr;
      else if (type == "speedometer")
        needle = p ? &p->speedNeedle : nullptr;
      else if (type == "tachometer")
        needle = p ? &p->tahomNeedle : nullptr;
      else {
        ModLog::Red("Wrong type '" + type + "' in <dashboard_arrow> with name '" + name +
                    "' in <dashboard_arrows> in " + frame);
        continue;
      }
      // Done after the type check, so an object with an unknown type is left in the soft body. The
      // panel gets the object and not its root, so that it can turn while the root follows the
      // body.
      DetachRigidPart(obj, points, ctx);
      if (needle) p->SetNeedle(*needle, obj, startAngle, mult);
    }
  });
}

void UpdateSpecialMaterials(XElement xRoot, const std::string& frame, const std::string& mesh, CarSectionContext& ctx) {
  XElement section = eng::GetChildByName(xRoot, "special_materials");
  if (!section) return;
  // One row per special type. A material using fromPlain changes to toPlain, and one using the
  // soft-body specular shader changes to toSoftBody: "WithAlpha" turns "SoftBody/SoftBodySpecular"
  // into "SoftBody/SoftBodyAlpha".
  struct Swap {
    const char* type;
    const char* fromPlain;
    const char* toPlain;
    const char* toSoftBody;
  };
  static const Swap kSwaps[] = {
      {"AlphaSelfIllumination", "Specular", "Custom/selfillum+alpha", "SoftBody/SoftBodyAlphaSelfillum"},
      {"WithAlpha", "Specular", "Legacy Shaders/Transparent/Diffuse", "SoftBody/SoftBodyAlpha"},
      {"WithNormalMap", "Specular", "Bumped Specular", "SoftBody/SoftBodySpecularBumped"},
  };
  OnMain(ctx, [&] {
    for (const XElement& e : eng::GetChildsByName(section, "special_material")) {
      auto name = Attr(e, "name");
      if (!name) {
        ModLog::Red("Not found or error in 'name' in <special_material> in <special_materials> in " + frame);
        continue;
      }
      // Called on the spot, so a return inside it gives up this element alone and the loop goes on
      // with the next.
      [&] {
        auto mats = MaterialsNamed(ctx, *name);
        if (mats.empty()) {
          ModLog::Red("<special_material> - Not found material with name '" + *name + "' in 3D model - " + frame +
                      ", " + mesh);
          return;
        }
        auto attrError = [&](const char* a) {
          ModLog::Red("Not found or error in '" + std::string(a) + "' in <special_material> with name='" + *name +
                      "' in <special_materials> in " + frame);
        };
        auto type = Attr(e, "type");
        if (!type) attrError("type");
        const Swap* swap = nullptr;
        for (const Swap& s : kSwaps)
          if (type && *type == s.type) swap = &s;
        if (!swap) {
          ModLog::Red("Wrong type '" + type.value_or("") + "' in <special_material> with name '" + *name +
                      "' in <special_materials> in " + frame);
          return;
        }
        eng::TexturePtr normalMap;
        if (std::string_view(swap->type) == "WithNormalMap") {
          auto file = Attr(e, "normalmap_texture");
          if (!file) attrError("normalmap_texture");
          auto revR = Attr(e, "is_normalmap_revert_r");
          if (!revR) attrError("is_normalmap_revert_r");
          auto revG = Attr(e, "is_normalmap_revert_g");
          if (!revG) attrError("is_normalmap_revert_g");
          // Without a file name the materials keep their shader. Missing revert flags are logged
          // too, but merely count as false.
          if (!file) return;
          const bool invR = revR && eng::ParseFlagExactTrue(*revR), invG = revG && eng::ParseFlagExactTrue(*revG);
          // Set by the loader. A texture from the cache is left as it is, because inverting twice
          // undoes itself: 40 becomes 215, and a second pass would bring back 40. The flags
          // therefore take effect on the first load only.
          bool fromCache = false;
          eng::Texture2DPtr tex = ctx.loadCarTexture ? ctx.loadCarTexture(*file, fromCache) : nullptr;
          if (!tex) {
            // Only a message: the shader is still swapped below, and the normal map is simply not
            // set.
            ModLog::Red("<special_material> with name '" + *name + "' - Texture not found: " + *file + " in " +
                        ctx.folderInfo);
          } else if (!fromCache && (invR || invG) && tex->format() == eng::TextureFormat::RGBA32) {
            // Inverting a channel flips the direction of that axis in the normal map. Only RGBA32
            // pixels are edited; other formats are used unchanged.
            for (auto& px : tex->mutablePixels32()) {
              if (invR) px.r = static_cast<uint8_t>(255 - px.r);
              if (invG) px.g = static_cast<uint8_t>(255 - px.g);
            }
            tex->Apply();
          }
          normalMap = tex;
        }
        for (const auto& m : mats) {
          const char* to = nullptr;
          if (IsShader(m->shader(), swap->fromPlain))
            to = swap->toPlain;
          else if (IsShader(m->shader(), "SoftBody/SoftBodySpecular"))
            to = swap->toSoftBody;
          // A material with any other shader is left alone, including one an earlier element has
          // already changed.
          if (!to) continue;
          m->SetShader(eng::Shader::Find(to));
          if (normalMap) m->SetTexture("_BumpMap", normalMap);
        }
      }();
    }
  });
}
