/*
 * Collects a frame's vertices and edges, works out the order in which the springs are written, and
 * prints the whole frame as XML. Vertices are written in the order they were added, so a vertex
 * index is also its position in the file. Edges are reordered by SpringOrder, so an edge index is
 * not, and WriteFrame resolves tags to the new positions. Edges have to go in through AddEdge,
 * because HasEdge and the duplicate check look only at edgeIndex_.
 */
#include "tools/modgen/frame.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "tools/modgen/text.h"
#include "tools/modgen/xml.h"

namespace modgen {

int Frame::AddVertex(const V3& p, double mass, bool collision) {
  vertices.push_back({p, mass, collision});
  return static_cast<int>(vertices.size()) - 1;
}

// The key is the ordered pair, so (7, 3) and (3, 7) are the same edge. When the pair exists
// already, its first parameters and tag stay and the new ones are dropped.
int Frame::AddEdge(int a, int b, const SpringParams& params, const std::string& tag) {
  if (a == b) throw std::runtime_error("edge from a vertex to itself");
  auto key = std::minmax(a, b);
  auto it = edgeIndex_.find(key);
  if (it != edgeIndex_.end()) return it->second;
  edges.push_back({a, b, params, tag});
  int id = static_cast<int>(edges.size()) - 1;
  edgeIndex_.emplace(key, id);
  return id;
}

bool Frame::HasEdge(int a, int b) const { return edgeIndex_.count(std::minmax(a, b)) > 0; }

// Compares squared distances, which gives the same winner without a root. On a tie the lowest
// index wins; an empty frame gives -1.
int Frame::NearestVertex(const V3& p) const {
  int best = -1;
  double bestD = std::numeric_limits<double>::max();
  for (size_t i = 0; i < vertices.size(); ++i) {
    double d = glm::dot(vertices[i].p - p, vertices[i].p - p);
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<int> MirrorVertices(const Frame& frame) {
  std::map<std::tuple<long, long, long>, int> at;
  // Coordinates are compared in whole steps of 1e-5, so tiny rounding differences rarely separate
  // a pair: x = 0.25 becomes 25000 and its image is looked up at -25000. A vertex on the plane
  // finds itself, or the first vertex stored at the same place.
  auto key = [](const V3& p) {
    return std::make_tuple(std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5));
  };
  for (size_t i = 0; i < frame.vertices.size(); ++i) at.emplace(key(frame.vertices[i].p), static_cast<int>(i));
  std::vector<int> mirror(frame.vertices.size(), -1);
  for (size_t i = 0; i < frame.vertices.size(); ++i) {
    const V3& p = frame.vertices[i].p;
    auto it = at.find(key(V3(-p.x, p.y, p.z)));
    if (it != at.end()) mirror[i] = it->second;
  }
  return mirror;
}

std::vector<int> SpringOrder(const Frame& frame) {
  // Mirror images of each other go together, so the single Gauss-Seidel pass treats both halves of a
  // symmetric frame alike (an order that solves the left half first leans the frame and the car pulls).
  const std::vector<int> mirrorVertex = MirrorVertices(frame);
  std::map<std::pair<int, int>, int> edgeAt;
  for (size_t k = 0; k < frame.edges.size(); ++k)
    edgeAt.emplace(std::minmax(frame.edges[k].a, frame.edges[k].b), static_cast<int>(k));
  // Gives -1 when an end has no mirror vertex or the mirrored pair is not joined. The direction of
  // the edge does not matter, as the key is ordered.
  auto mirrorEdge = [&](const FrameEdge& e) {
    const int a = mirrorVertex[e.a], b = mirrorVertex[e.b];
    if (a < 0 || b < 0) return -1;
    auto it = edgeAt.find(std::minmax(a, b));
    return it == edgeAt.end() ? -1 : it->second;
  };
  // Greedy edge colouring: each edge goes to the first round where neither end is used yet; an edge and
  // its mirror image that share no vertex go to the same round (a round's edges commute). A pair that
  // meets on the mirror plane cannot; it goes to consecutive rounds.
  std::vector<std::vector<int>> rounds;
  // used[r][v] is set once an edge of round r touches vertex v; it grows in step with rounds.
  std::vector<std::vector<char>> used;
  const size_t nv = frame.vertices.size();
  // Returns the first round at or after from in which all given ends are free, and opens a new one
  // when there is none. It reserves nothing itself; put marks the ends, so put has to follow
  // before the next search.
  auto freeRound = [&](std::initializer_list<int> ends, size_t from) {
    size_t r = from;
    auto busy = [&](size_t k) {
      for (int v : ends)
        if (used[k][v]) return true;
      return false;
    };
    while (r < rounds.size() && busy(r)) ++r;
    if (r == rounds.size()) {
      rounds.emplace_back();
      used.emplace_back(nv, 0);
    }
    return r;
  };
  auto put = [&](size_t r, int e) {
    rounds[r].push_back(e);
    used[r][frame.edges[e].a] = used[r][frame.edges[e].b] = 1;
  };
  std::vector<char> placed(frame.edges.size(), 0);
  for (size_t e = 0; e < frame.edges.size(); ++e) {
    if (placed[e]) continue;
    const auto& ed = frame.edges[e];
    const int m = mirrorEdge(ed);
    placed[e] = 1;
    // Placed alone: an edge without a mirror image, an edge that is its own image (in the plane,
    // or joining a vertex to its mirror vertex), or one whose image has a round already.
    if (m < 0 || m == static_cast<int>(e) || placed[m]) {
      put(freeRound({ed.a, ed.b}, 0), static_cast<int>(e));
      continue;
    }
    placed[m] = 1;
    const auto& me = frame.edges[m];
    const bool meet = me.a == ed.a || me.a == ed.b || me.b == ed.a || me.b == ed.b;
    if (!meet) {
      // All four ends have to be free in the same round, so the pair can land later than either
      // edge would alone.
      const size_t r = freeRound({ed.a, ed.b, me.a, me.b}, 0);
      put(r, static_cast<int>(e));
      put(r, m);
    } else {
      const size_t r = freeRound({ed.a, ed.b}, 0);
      put(r, static_cast<int>(e));
      // With vertex 0 on the plane and 1 and 2 as mirror images, edges (0, 1) and (0, 2) share
      // vertex 0. If there are no rounds yet they take rounds 0 and 1; otherwise the image takes
      // the first later round where its ends are free.
      put(freeRound({me.a, me.b}, r + 1), m);
    }
  }
  // Within a round no two edges meet; at the seam between rounds, start the next round with an
  // edge that does not touch the last one written.
  std::vector<int> order;
  order.reserve(frame.edges.size());
  for (auto& r : rounds) {
    if (!order.empty()) {
      const auto& last = frame.edges[order.back()];
      // If the last edge was (0, 1) and the round is (1, 4), (2, 3), it becomes (2, 3), (1, 4).
      // Rotating loses no edge, so the result stays a permutation; if each edge touches the last
      // one, the round is left as it is.
      for (size_t i = 0; i < r.size(); ++i) {
        const auto& e = frame.edges[r[i]];
        if (e.a != last.a && e.a != last.b && e.b != last.a && e.b != last.b) {
          std::rotate(r.begin(), r.begin() + static_cast<long>(i), r.end());
          break;
        }
      }
    }
    order.insert(order.end(), r.begin(), r.end());
  }
  return order;
}

namespace {

// Negative means unset for spring, damper and strength, so an explicit 0 is written. The others
// are left out when they equal the default in SpringParams.
void WriteSpringParams(XmlElement& e, const SpringParams& p) {
  if (p.steering != 0) e.Attr("steering_multiply", p.steering, 4);
  if (p.spring >= 0) e.Attr("spring", p.spring, 1);
  if (p.damper >= 0) e.Attr("damper", p.damper, 2);
  if (!p.deformable) e.Attr("is_deformable", "false");
  if (p.startScale != 1) e.Attr("start_scale", p.startScale, 4);
  if (p.strength >= 0) e.Attr("strength", p.strength, 1);
  if (!p.breakGroup.empty()) e.Attr("break_group", p.breakGroup);
  if (p.support) e.Attr("type", "support");
}

void WriteColor(XmlElement& e, const V3& c) {
  e.Attr("color_r", c.x, 3).Attr("color_g", c.y, 3).Attr("color_b", c.z, 3);
}

}  // namespace

std::string WriteFrame(const Frame& f) {
  XmlElement root("root");
  auto& verts = root.Add("vertices");
  for (const auto& v : f.vertices) {
    auto& e = verts.Add("vertex");
    e.Attr("pos_x", v.p.x, 4).Attr("pos_y", v.p.y, 4).Attr("pos_z", v.p.z, 4).Attr("mass", v.mass, 4);
    e.Attr("is_collision", v.collision ? "true" : "false");
  }

  std::vector<int> order = SpringOrder(f);
  std::map<std::string, std::vector<int>> idsByTag;
  auto& edges = root.Add("edges");
  // i is the edge's position in the file and order[i] its index in f.edges. idsByTag has to hold
  // the file position, since the glass groups are written with it.
  for (size_t i = 0; i < order.size(); ++i) {
    const auto& ed = f.edges[order[i]];
    auto& e = edges.Add("edge");
    e.AttrInt("vertex_id_1", ed.a).AttrInt("vertex_id_2", ed.b);
    WriteSpringParams(e, ed.params);
    if (!ed.tag.empty()) idsByTag[ed.tag].push_back(static_cast<int>(i));
  }

  if (!f.connecting.empty()) {
    auto& ce = root.Add("connecting_edges");
    for (const auto& c : f.connecting) {
      auto& e = ce.Add("connecting_edge");
      e.AttrInt("vertex_id_this", c.thisId).Attr("other_part_name", c.otherPart).AttrInt("vertex_id_other", c.otherId);
      WriteSpringParams(e, c.params);
    }
  }
  if (!f.breakByBreak.empty()) {
    auto& bb = root.Add("break_group_by_break_groups");
    for (const auto& [g, by] : f.breakByBreak) bb.Add("break_group_by_break_group").Attr("break_group", g).Attr("by", by);
  }
  if (!f.wheels.empty()) {
    auto& ws = root.Add("wheels");
    for (const auto& w : f.wheels) {
      auto& e = ws.Add("wheel");
      e.AttrInt("vertex_id_1", w.vertex1).AttrInt("vertex_id_2", w.vertex2);
      e.Attr("torque_ratio", w.torqueRatio, 4).Attr("brake_ratio", w.brakeRatio, 4).Attr("handbrake_ratio", w.handbrakeRatio, 4);
      e.Attr("width", w.width, 4).Attr("disc_radius", w.discRadius, 4).Attr("tire_radius", w.tireRadius, 4);
      e.Attr("mesh_file", w.meshFile);
    }
  }
  if (!f.systemVertices.empty()) {
    auto& sv = root.Add("system_vertices");
    // The first of the pair becomes the element name itself, so it has to be a valid XML name.
    for (const auto& [name, id] : f.systemVertices) sv.Add(name).AttrInt("vertex_id", id);
  }
  if (!f.systemPoints.empty()) {
    auto& sp = root.Add("system_points");
    for (const auto& [elem, name] : f.systemPoints) sp.Add(elem).Attr("name", name);
  }
  if (!f.systemObjects.empty()) {
    auto& so = root.Add("system_objects");
    for (const auto& o : f.systemObjects)
      so.Add("system_object").Attr("name", o.name).Attr("type", o.type).Attr("angle_multiplier", o.angleMultiplier, 3);
  }
  if (!f.lightPoints.empty()) {
    auto& lp = root.Add("light_points");
    for (const auto& l : f.lightPoints) {
      auto& e = lp.Add("light_point").Attr("name", l.name).Attr("type", l.type).Attr("size", l.size, 3);
      WriteColor(e, l.color);
    }
  }
  if (!f.lightMaterials.empty()) {
    auto& lm = root.Add("light_materials");
    for (const auto& l : f.lightMaterials) {
      auto& e = lm.Add("light_material").Attr("name", l.name).Attr("type", l.type);
      WriteColor(e, l.color);
    }
  }
  if (!f.glassGroups.empty()) {
    auto& gg = root.Add("glass_break_groups");
    for (const auto& [name, tags] : f.glassGroups) {
      std::vector<int> ids;
      for (const auto& t : tags) {
        auto it = idsByTag.find(t);
        // An unknown tag stops the export here instead of leaving a group without its edges.
        if (it == idsByTag.end()) throw std::runtime_error("glass group " + name + " names no edge tagged " + t);
        ids.insert(ids.end(), it->second.begin(), it->second.end());
      }
      // The ids of one tag already rise, but the lists of several tags are joined end to end: 4 9
      // and 2 7 become 2 4 7 9.
      std::sort(ids.begin(), ids.end());
      auto& g = gg.Add("glass_break_group").Attr("name", name);
      g.Add("edge_ids").Text(JoinInts(ids));
    }
  }
  if (!f.glassObjects.empty()) {
    auto& go = root.Add("glass_objects");
    for (const auto& g : f.glassObjects) {
      auto& e = go.Add("glass_object").Attr("name", g.name);
      WriteColor(e, g.color);
      if (!g.group.empty()) e.Attr("glass_break_group_name", g.group);
      for (const auto& l : g.destroyLightPoints) e.Add("destroy_light_point").Attr("name", l);
    }
  }
  if (!f.dashboardIndicators.empty()) {
    auto& di = root.Add("dashboard_indicators");
    for (const auto& d : f.dashboardIndicators) di.Add("dashboard_indicator").Attr("name", d.name).Attr("type", d.type);
  }
  if (!f.dashboardArrows.empty()) {
    auto& da = root.Add("dashboard_arrows");
    for (const auto& d : f.dashboardArrows)
      da.Add("dashboard_arrow").Attr("name", d.name).Attr("type", d.type).Attr("start_angle", d.startAngle, 3).Attr(
          "angle_multiplier", d.angleMultiplier, 5);
  }
  if (!f.specialMaterials.empty()) {
    auto& sm = root.Add("special_materials");
    for (const auto& s : f.specialMaterials) {
      auto& e = sm.Add("special_material").Attr("name", s.name).Attr("type", s.type);
      // For other types the normal map fields are ignored, even when they are set.
      if (s.type == "WithNormalMap") {
        e.Attr("normalmap_texture", s.normalMap);
        e.Attr("is_normalmap_revert_r", s.revertR ? "true" : "false");
        e.Attr("is_normalmap_revert_g", s.revertG ? "true" : "false");
      }
    }
  }
  return root.Document();
}

}  // namespace modgen
