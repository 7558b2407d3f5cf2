// Frame file readers of SoftBodyModelLoader: vertices, edges, connecting edges, break groups, group
// relations and vertex-group colliders.
#include <algorithm>
#include <cfloat>

#include "carmods/read_attribute.h"
#include "carmods/soft_body_model_loader.h"
#include "import/dae_loader2.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"

using carmods::Quoted;
using carmods::ReadFloat;
using carmods::ReadInt;
using C = SoftBodyShaderSpringsController;

// The first loader to wake becomes Instance and a later one leaves it alone, so OnDestroy can tell
// by this pointer whether the shared lists are its own to clear.
void SoftBodyModelLoader::Awake() {
  if (!Instance) Instance = this;
}

void SoftBodyModelLoader::OnDestroy() {
  // Stops the load task first, and for every loader, so that a running load does not go on filling
  // the lists that are cleared below.
  StopLoadTask();
  if (Instance != this) return;
  Instance = nullptr;
  // The car goes with its level: the next level's components wait for their own car, and nothing
  // keeps pointing at this one's records, panes and camera target.
  IsLoaded = false;
  C::ClearShared();
  // The root may already belong to another car, so it is reset only while it still points at this
  // loader's transform.
  if (C::carRoot == transform()) C::carRoot = nullptr;
  DaeLoader2::DestroyLoadedCarImages();
}

// Brings the shared lists and the loader's own records back to empty together. Indices and vertex
// pointers kept from the previous car would otherwise be matched against the new lists, for
// example when a connecting edge looks up a part by name.
void SoftBodyModelLoader::ClearForLoad() {
  C::ClearShared();
  DictionaryOfVertexForEveryObject.clear();
  softBodyVerticesGroupColliders.clear();
  loadedWheels.clear();
  loadedParts.clear();
  softBodyMeshes.clear();
  lastPartEdges.clear();
  connectingEdgesCount = 0;
  failedParts = 0;
  if (auto* pbd = SoftBodyPBDController::Instance) {
    pbd->OffsetVector = eng::Vec3(0);
    pbd->LastOffsetVector = eng::Vec3(0);
  }
}

// Builds the part's vertices and appends each one both to the returned list and to the global one.
// Only a missing <vertices> element stops the part; a bad attribute is reported and replaced by a
// default, so the element still takes its index and the ids used by the edges do not shift.
SoftBodyVertexList SoftBodyModelLoader::SetVertices(const eng::XElement& xRoot, const std::string& file) {
  const eng::XElement xVertices = eng::GetChildByName(xRoot, "vertices");
  if (!xVertices) {
    ModLog::Red("Not found <vertices> in " + file);
    throw StopLoadingPart();
  }
  SoftBodyVertexList list;
  for (const eng::XElement& x : eng::GetChildsByName(xVertices, "vertex")) {
    auto attrError = [&](const char* a) {
      ModLog::Red(std::string("Not found or error in '") + a + "' in <vertex> in <vertices> in " + file);
    };
    const carmods::ElementAt at{"vertex", static_cast<int>(list.size()), "vertices", file};
    float p[3] = {0, 0, 0};
    const char* names[3] = {"pos_x", "pos_y", "pos_z"};
    for (int i = 0; i < 3; ++i)
      if (!ReadFloat(x, names[i], p[i])) {
        p[i] = 0;
        attrError(names[i]);
      } else if (std::abs(p[i]) > carmods::limits::kMaxCoordinate) {
        ModLog::Red(carmods::OutOfRangeMessage(names[i], carmods::ReadText(x, names[i]), at, "-1000 to 1000", 0));
        p[i] = 0;
      }
    float mass = 0.5f;
    // Written as !(mass > 0) so that NaN is refused along with zero and negative masses. The value
    // is set again because a rejected number is already stored in mass.
    if (!ReadFloat(x, "mass", mass) || !(mass > 0)) {
      mass = 0.5f;
      attrError("mass");
    }
    bool collision = true;
    if (const char* a = carmods::ReadText(x, "is_collision"))
      collision = eng::ParseFlagUnlessFalse(a);
    else
      attrError("is_collision");
    auto v = std::make_shared<SoftBodyVertex2>();
    // The file's x axis is mirrored before the car's root matrix is applied: pos_x 1.5, pos_y 0,
    // pos_z 2 goes into the matrix as (-1.5, 0, 2).
    v->Position = eng::TransformPoint(carRootMatrix, eng::Vec3(-p[0], p[1], p[2]));
    v->Mass = mass;
    v->isCollision = collision;
    v->Friction = 200;
    v->MaterialType = VertexMaterialTypeEnum::Metal;
    // Both ids are taken before the pushes, so each equals the slot the vertex is about to fill.
    // With 40 vertices already in the global list, the third vertex of this part gets IDInList 2
    // and IDInGlobalList 42.
    v->IDInList = static_cast<int>(list.size());
    v->IDInGlobalList = static_cast<int>(C::SoftBodyVerticesStatic.size());
    list.push_back(v);
    C::SoftBodyVerticesStatic.push_back(v);
  }
  std::vector<SoftBodyVertex2*> raw;
  raw.reserve(list.size());
  for (auto& v : list) raw.push_back(v.get());
  // Has to follow the loop: the collider builder copies positions out of the global list, which
  // must already hold all vertices of this part.
  AddNewSoftBodyVerticesGroupCollider(raw);
  return list;
}

// Starts from the defaults and overwrites only what the element gives correctly. A missing
// attribute is silent, while an unreadable or out-of-range one is reported and leaves the default
// in place. Used for edges and connecting edges alike.
DefaultSpringParameters SoftBodyModelLoader::GetDefaultSpringParametersFromXml(const eng::XElement& e,
                                                                               const carmods::ElementAt& at) {
  DefaultSpringParameters p;
  const DefaultSpringParameters defaults;
  // Reads one number; `safe` says whether the solver can take it, else the default stays.
  auto number = [&](const char* name, float& field, const float fallback, bool (*safe)(float), const char* range) {
    const char* a = carmods::ReadText(e, name);
    if (!a) return;
    float v = field;
    if (!ReadFloat(e, name, v)) {
      // The game's wording, also for connecting edges.
      ModLog::Red(std::string("Error in '") + name + "' in <edge> in <edges> in " + at.file);
      return;
    }
    // A null check accepts any number that could be read, as for steering_multiply and strength.
    // The range checks are comparisons that NaN fails, so NaN is rejected too.
    if (safe && !safe(v)) {
      ModLog::Red(carmods::OutOfRangeMessage(name, a, at, range, fallback));
      return;
    }
    field = v;
  };
  namespace lim = carmods::limits;
  number("steering_multiply", p.SteeringMultiply, defaults.SteeringMultiply, nullptr, "");
  number("spring", p.Spring, defaults.Spring, [](float v) { return v >= 0; }, "0 or more");
  number("damper", p.Damper, defaults.Damper, [](float v) { return v >= 0 && v <= lim::kMaxDamper; }, "0 to 10000");
  if (const char* a = carmods::ReadText(e, "is_deformable")) p.IsDeformable = eng::ParseFlagUnlessFalse(a);
  number("start_scale", p.StartScale, defaults.StartScale, [](float v) { return v > 0 && v <= lim::kMaxStartScale; },
         "above 0 up to 10");
  number("strength", p.Strength, defaults.Strength, nullptr, "");
  if (const char* a = carmods::ReadText(e, "break_group")) {
    p.HasBreakGroup = true;
    p.BreakGroup = a;
  }
  // Only the exact text "support" gives type 1; any other text gives 0, and without the attribute
  // the default type stays.
  if (const char* a = carmods::ReadText(e, "type")) p.Type = std::string_view(a) == "support" ? 1 : 0;
  return p;
}

namespace {
// Creates the spring and registers it in the global list at once, before the caller has finished
// the part. It keeps plain pointers to its vertices, so the lists that own them must outlive it.
std::shared_ptr<SoftBodySpring2> MakeSpring(SoftBodyVertex2* a, SoftBodyVertex2* b, const DefaultSpringParameters& p) {
  auto s = std::make_shared<SoftBodySpring2>();
  s->VertexA = a;
  s->VertexB = b;
  s->Spring = p.Spring;
  s->Damper = p.Damper;
  s->IsDeform = p.IsDeformable;
  s->SteeringMultiply = p.SteeringMultiply;
  s->StartScale = p.StartScale;
  s->Strength = p.Strength;
  s->HasBreakGroup = p.HasBreakGroup;
  s->BreakGroup = p.BreakGroup;
  s->Type = p.Type;
  // Read before the push, so it is the spring's own index: with 100 springs in the list the new
  // one gets 100.
  s->IDInGlobalList = static_cast<int>(C::SoftBodySpringsStatic.size());
  C::SoftBodySpringsStatic.push_back(s);
  return s;
}

// A required vertex id: a stop with its message when missing or out of range.
int RequiredId(const eng::XElement& e, const char* name, const std::string& where, const std::string& file) {
  int id;
  if (!ReadInt(e, name, id)) {
    ModLog::Red(std::string("Not found or error in '") + name + "' in " + where + " in " + file);
    throw StopLoadingPart();
  }
  // Only presence and number format are checked here. The callers compare the id with the size of
  // the vertex list it refers to, which for a connecting edge may be another part's.
  return id;
}
}  // namespace

// Turns each <edge> into a spring between two vertices of this part. Ids are local to the part, so
// with 8 vertices 0 to 7 are valid and 8 stops the part.
SoftBodySpringList SoftBodyModelLoader::SetEdges(const eng::XElement& xRoot, const SoftBodyVertexList& vertices,
                                                 const std::string& file) {
  const eng::XElement xEdges = eng::GetChildByName(xRoot, "edges");
  if (!xEdges) {
    ModLog::Red("Not found <edges> in " + file);
    throw StopLoadingPart();
  }
  SoftBodySpringList list;
  const int n = static_cast<int>(vertices.size());
  int index = 0;
  for (const eng::XElement& x : eng::GetChildsByName(xEdges, "edge")) {
    const carmods::ElementAt at{"edge", index++, "edges", file};
    const int id1 = RequiredId(x, "vertex_id_1", "<edge> in <edges>", file);
    const int id2 = RequiredId(x, "vertex_id_2", "<edge> in <edges>", file);
    for (int id : {id1, id2})
      if (id < 0 || id >= n) {
        ModLog::Red("Not found vertex with id " + Quoted(std::to_string(id)) + " in " + file);
        throw StopLoadingPart();
      }
    const DefaultSpringParameters p = GetDefaultSpringParametersFromXml(x, at);
    list.push_back(MakeSpring(vertices[id1].get(), vertices[id2].get(), p));
  }
  return list;
}

SoftBodySpringList SoftBodyModelLoader::SetConnectingEdges(const eng::XElement& xRoot,
                                                           const SoftBodyVertexList& vertices, const std::string& file) {
  SoftBodySpringList list;
  const eng::XElement xEdges = eng::GetChildByName(xRoot, "connecting_edges");
  // Unlike <vertices> and <edges> this section is optional; a part without it simply gets no
  // springs to other parts.
  if (!xEdges) return list;
  const std::string where = "<connecting_edge> in <connecting_edges>";
  int index = 0;
  for (const eng::XElement& x : eng::GetChildsByName(xEdges, "connecting_edge")) {
    const carmods::ElementAt at{"connecting_edge", index++, "connecting_edges", file};
    const int idThis = RequiredId(x, "vertex_id_this", where, file);
    const int idOther = RequiredId(x, "vertex_id_other", where, file);
    const char* other = carmods::ReadText(x, "other_part_name");
    if (!other) {
      ModLog::Red("Not found or error in 'other_part_name' in " + where + " in " + file);
      throw StopLoadingPart();
    }
    if (idThis < 0 || idThis >= static_cast<int>(vertices.size())) {
      ModLog::Red("Not found vertex with id " + Quoted(std::to_string(idThis)) + " in " + file);
      throw StopLoadingPart();
    }
    // LoadFrame enters a part here only once it has loaded completely, so the other part must come
    // earlier in the load order and must not have failed.
    auto it = DictionaryOfVertexForEveryObject.find(other);
    if (it == DictionaryOfVertexForEveryObject.end())
      throw std::runtime_error("Not found part " + Quoted(other) + " among the parts loaded before");
    const SoftBodyVertexList& otherList = it->second;
    if (idOther < 0 || idOther >= static_cast<int>(otherList.size())) {
      ModLog::Red("Not found vertex with id " + Quoted(std::to_string(idOther)) + " in part \" " + other + "\"");
      throw StopLoadingPart();
    }
    const DefaultSpringParameters p = GetDefaultSpringParametersFromXml(x, at);
    // The first vertex comes from this part and the second from the other part's list, so the same
    // id can mean different vertices on the two sides.
    list.push_back(MakeSpring(vertices[idThis].get(), otherList[idOther].get(), p));
  }
  return list;
}

// Gives each spring that names a break group the index of that group, creating it on first use.
// The part name is put in front, so "hinge" in part "door" becomes "door_hinge" and equal names in
// different parts stay separate groups.
void SoftBodyModelLoader::GenerateBreakEdgesGroup(const SoftBodySpringList& springs, const std::string& partName) {
  auto& groups = C::BreakEdgesGroupsList;
  for (const auto& s : springs) {
    if (!s->HasBreakGroup) continue;
    const std::string name = partName + "_" + s->BreakGroup;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->GroupName == name; });
    if (it == groups.end()) {
      auto g = std::make_shared<BreakEdgesGroup>();
      g->GroupName = name;
      g->IDInList = static_cast<int>(groups.size());
      groups.push_back(g);
      // The push may have moved the vector's storage, so the iterator is taken anew from the end
      // before it is used.
      it = groups.end() - 1;
    }
    s->BreakGroupID = (*it)->IDInList;
  }
}

// Records pairs of groups, "break_group" first and "by" second, both looked up under this part's
// prefix. It only finds groups and never creates them, so GenerateBreakEdgesGroup must have run
// before.
void SoftBodyModelLoader::GenerateBreakGroupByBreakGroups(const eng::XElement& xRoot, const std::string& partName,
                                                          const std::string& file) {
  const eng::XElement xSection = eng::GetChildByName(xRoot, "break_group_by_break_groups");
  if (!xSection) return;
  auto find = [&](const std::string& local) -> BreakEdgesGroup* {
    const std::string name = partName + "_" + local;
    for (const auto& g : C::BreakEdgesGroupsList)
      if (g->GroupName == name) return g.get();
    return nullptr;
  };
  for (const eng::XElement& x : eng::GetChildsByName(xSection, "break_group_by_break_group")) {
    const char* group = carmods::ReadText(x, "break_group");
    if (!group) {
      ModLog::Red(
          "Not found or error in 'break_group' in <break_group_by_break_group> in <break_group_by_break_groups> in " +
          file);
      continue;
    }
    const char* by = carmods::ReadText(x, "by");
    if (!by) {
      ModLog::Red("Not found or error in 'by' in <break_group_by_break_group> in <break_group_by_break_groups> in " +
                  file);
      continue;
    }
    BreakEdgesGroup* g = find(group);
    BreakEdgesGroup* b = find(by);
    // A name that no edge of this part uses gives no pair, and the entry is passed over without a
    // message.
    if (!g || !b) continue;
    // A group may stand first in one pair only. A second entry for it throws, which makes
    // LoadFrame drop the whole part and not just this entry.
    for (const auto& [key, value] : C::BreakGroupByBreakGroupsList)
      if (key == g) throw std::runtime_error("Break group " + Quoted(group) + " has a second <break_group_by_break_group>");
    C::BreakGroupByBreakGroupsList.emplace_back(g, b);
  }
}

void SoftBodyModelLoader::AddNewSoftBodyVerticesGroupCollider(const std::vector<SoftBodyVertex2*>& vertices) {
  // Groups name vertices by their index in the global list, which is the solver's vertex index.
  std::vector<eng::Vec3> positions(C::SoftBodyVerticesStatic.size());
  // Copies the positions of all loaded vertices, not just this group's, because the ids passed
  // along are global: id 42 must find its position at index 42.
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = C::SoftBodyVerticesStatic[i]->Position;
  std::vector<int32_t> ids;
  ids.reserve(vertices.size());
  for (const SoftBodyVertex2* v : vertices)
    if (v->IDInGlobalList >= 0 && v->IDInGlobalList < static_cast<int>(positions.size())) ids.push_back(v->IDInGlobalList);
  SoftBodyVerticesGroupCollider::AddNewSoftBodyVerticesGroupCollider(positions, ids, softBodyVerticesGroupColliders);
}

namespace {

// The shared lists as a body part found them: a part that stops loading is cut back to this, so none
// of its vertices or springs stay in the simulation as loose point masses.
struct SharedListsMark {
  // The sizes are read when the object is created, so it must exist before the part adds its first
  // record. Cutting back to them works because loading a part only appends to these lists.
  size_t vertices = C::SoftBodyVerticesStatic.size(), springs = C::SoftBodySpringsStatic.size(),
         groups = C::BreakEdgesGroupsList.size(), groupPairs = C::BreakGroupByBreakGroupsList.size(),
         wheels = C::SoftBodyWheelsStatic.size();
  // The order here must match the pointer array in RollBack, since values are restored by
  // position.
  int ids[6] = {C::cameraTargetVertexID,       C::reflectionsVertexID,    C::orientationCenterVertexID,
                C::orientationFrontVertexID,   C::orientationUpVertexID, C::engineSoundVertexID};

  void RollBack() const {
    C::SoftBodyVerticesStatic.resize(vertices);
    C::SoftBodySpringsStatic.resize(springs);
    C::BreakEdgesGroupsList.resize(groups);
    C::BreakGroupByBreakGroupsList.resize(groupPairs);
    C::SoftBodyWheelsStatic.resize(wheels);
    int* now[6] = {&C::cameraTargetVertexID,     &C::reflectionsVertexID,    &C::orientationCenterVertexID,
                   &C::orientationFrontVertexID, &C::orientationUpVertexID, &C::engineSoundVertexID};
    for (int i = 0; i < 6; ++i) *now[i] = ids[i];
  }
};

}  // namespace

// Loads one part as a whole or not at all: true with every record in place, or false with the
// shared lists, colliders and wheels cut back to their earlier sizes. The steps are ordered by
// need: edges use vertices, break groups use the springs, and group pairs use the groups.
bool SoftBodyModelLoader::LoadFrame(const eng::XElement& frameRoot, const std::string& partName,
                                    const std::string& file) {
  const SharedListsMark mark;
  const size_t colliders = softBodyVerticesGroupColliders.size(), wheels = loadedWheels.size();
  try {
    if (!frameRoot || frameRoot.LocalName() != "root") throw std::runtime_error("Not found <root>");
    SoftBodyVertexList vertices = SetVertices(frameRoot, file);
    SoftBodySpringList edges = SetEdges(frameRoot, vertices, file);
    SoftBodySpringList connecting = SetConnectingEdges(frameRoot, vertices, file);
    // Connecting edges join the part's own edges here so that they can take part in its break
    // groups too.
    SoftBodySpringList all = edges;
    all.insert(all.end(), connecting.begin(), connecting.end());
    GenerateBreakEdgesGroup(all, partName);
    GenerateBreakGroupByBreakGroups(frameRoot, partName, file);
    SetWheels(frameRoot, vertices, file);
    SetSystemVertices(frameRoot, file);
    // The part is published under its name only after the steps that can reject the frame, so a
    // failed part is not left for later connecting edges to find.
    DictionaryOfVertexForEveryObject[partName] = vertices;
    // Holds the part's own edges without the connecting ones, so an index into it is the position
    // of the <edge> in the file.
    lastPartEdges = edges;
    loadedParts.push_back(partName);
    connectingEdgesCount += static_cast<int>(connecting.size());
    return true;
  } catch (const LoadCancelled&) {
    // Passed on before the general handler can count the part as failed or return false, which
    // would let the caller carry on with the next part.
    throw;  // not a fault of the frame: the load is ending
  } catch (const std::exception& e) {
    ModLog::Red("Error in " + Quoted(file) + ": " + e.what());
    mark.RollBack();
    softBodyVerticesGroupColliders.erase(softBodyVerticesGroupColliders.begin() + colliders,
                                         softBodyVerticesGroupColliders.end());
    loadedWheels.erase(loadedWheels.begin() + wheels, loadedWheels.end());
    ++failedParts;
    return false;
  }
}

bool SoftBodyModelLoader::LoadFrameText(const std::string& xml, const std::string& partName, const std::string& file) {
  eng::XDocument doc;
  std::string error;
  if (!doc.LoadString(xml, error)) {
    // Text that does not parse has added nothing to the shared lists yet, so there is nothing to
    // roll back.
    ModLog::Red("Error in " + Quoted(file) + ": " + error);
    return false;
  }
  return LoadFrame(doc.Root(), partName, file);
}
