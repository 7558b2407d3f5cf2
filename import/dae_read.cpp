// XML to working records, on the calling thread. Element names are compared by local name (any
// namespace prefix is ignored). A lookup of one child fails when several match, as the mod library's
// element-tree helpers do. Numbers are parsed in place from the element text with std::from_chars;
// arrays are reserved from the declared counts, clamped by the text length so a lying count cannot
// make a huge allocation.
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "import/dae_loader2.h"

namespace {

using Error = DaeLoader2::Error;
using eng::Vec2;
using eng::Vec3;

constexpr int kMaxNodeDepth = 256;

std::string_view Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

bool Is(const pugi::xml_node& n, std::string_view local) {
  return n.type() == pugi::node_element && Local(n.name()) == local;
}

std::string Tag(std::string_view name) { return "<" + std::string(name) + ">"; }

// The only child element named `name`, or null; several is an error.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
  pugi::xml_node found;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (!Is(c, name)) continue;
    if (found) throw Error("Several " + Tag(name) + " in " + Tag(Local(parent.name())));
    found = c;
  }
  return found;
}

// The only child element named `name` whose attribute `attr` equals `value`, or null.
pugi::xml_node ChildWith(const pugi::xml_node& parent, std::string_view name, const char* attr,
                         std::string_view value) {
  pugi::xml_node found;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (!Is(c, name) || value != c.attribute(attr).value()) continue;
    if (found)
      throw Error("Several " + Tag(name) + " with " + attr + " \"" + std::string(value) + "\" in " +
                  Tag(Local(parent.name())));
    found = c;
  }
  return found;
}

template <class F>
void ForChildren(const pugi::xml_node& parent, std::string_view name, F&& f) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (Is(c, name)) f(c);
}

// Walks the whitespace-separated numbers of an element's text. `what` names the element in errors.
class NumberCursor {
 public:
  NumberCursor(const char* text, const std::string& what) : p_(text), end_(text + std::strlen(text)), what_(what) {}

  size_t length() const { return static_cast<size_t>(end_ - p_); }

  bool Next(float& out) {
    if (!SkipSpace()) return false;
    const char* start = p_;
    if (*p_ == '+') ++p_;
    auto [q, ec] = std::from_chars(p_, end_, out);
    if (ec != std::errc() || (q != end_ && !IsSpace(*q)) || !std::isfinite(out)) Bad(start);
    p_ = q;
    return true;
  }

  bool Next(uint32_t& out) {
    if (!SkipSpace()) return false;
    const char* start = p_;
    if (*p_ == '+') ++p_;
    auto [q, ec] = std::from_chars(p_, end_, out);
    if (ec != std::errc() || (q != end_ && !IsSpace(*q))) Bad(start);
    p_ = q;
    return true;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  bool SkipSpace() {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
    return p_ != end_;
  }
  [[noreturn]] void Bad(const char* start) const {
    const char* e = start;
    while (e != end_ && !IsSpace(*e) && e - start < 32) ++e;
    throw Error("Not a number in " + what_ + ": '" + std::string(start, e) + "'");
  }

  const char* p_;
  const char* end_;
  const std::string& what_;
};

// Exactly `n` numbers from an element's text.
void ReadFloats(const pugi::xml_node& n, float* out, int count, const std::string& what) {
  NumberCursor cur(n.child_value(), what);
  int got = 0;
  float v;
  while (cur.Next(v)) {
    if (got < count) out[got] = v;
    ++got;
  }
  if (got != count)
    throw Error("Expected " + std::to_string(count) + " numbers in " + what + ", found " + std::to_string(got));
}

// A count attribute as a reserve hint, never more than the text can hold.
size_t ReserveHint(const pugi::xml_node& n, size_t textLength, size_t perItem) {
  const unsigned long long declared = n.attribute("count").as_ullong(0);
  const size_t most = textLength / (2 * perItem) + 1;  // one digit and one space per number at least
  return static_cast<size_t>(std::min<unsigned long long>(declared, most));
}

std::string IdRef(const char* url) {
  // "#id" -> "id"; the first character is dropped whatever it is.
  return *url ? std::string(url + 1) : std::string();
}

// Geometry lookup by id, built once per file.
struct GeometryIndex {
  std::unordered_map<std::string_view, pugi::xml_node> byId;
  std::unordered_set<std::string_view> duplicated;
  void Build(const pugi::xml_node& lib) {
    byId.clear();
    duplicated.clear();
    if (!lib) return;
    ForChildren(lib, "geometry", [&](const pugi::xml_node& g) {
      std::string_view id = g.attribute("id").value();
      if (!byId.emplace(id, g).second) duplicated.insert(id);
    });
  }
};

struct ReadState {
  pugi::xml_node libraryGeometries;
  GeometryIndex geometries;
  std::vector<std::vector<uint32_t>> pScratch;  // kept across files: the capacity is reused
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
};

ReadState& State() {
  static ReadState s;
  return s;
}

}  // namespace

void DaeLoader2::ReadDocument(const pugi::xml_node& doc, bool isMap) {
  pugi::xml_node root;
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) {
      if (root) throw Error("Several top-level elements in COLLADA file");
      root = c;
    }
  if (!root || Local(root.name()) != "COLLADA") throw Error("Top-level element is not <COLLADA>");

  ReadEffects(root);
  ReadMaterials(root, isMap);
  ReadImages(root);

  ReadState& st = State();
  st.libraryGeometries = Child(root, "library_geometries");
  st.geometries.Build(st.libraryGeometries);
  pugi::xml_node scenes = Child(root, "library_visual_scenes");
  if (!scenes) throw Error("No <library_visual_scenes> in COLLADA file");
  ForChildren(scenes, "visual_scene", [&](const pugi::xml_node& scene) {
    ForChildren(scene, "node", [&](const pugi::xml_node& node) { ReadNode(node, -1, 0); });
  });
  st.libraryGeometries = pugi::xml_node();
  st.geometries.Build(pugi::xml_node());
}

void DaeLoader2::ReadEffects(const pugi::xml_node& root) {
  pugi::xml_node lib = Child(root, "library_effects");
  if (!lib) return;
  std::unordered_set<std::string_view> seen;
  ForChildren(lib, "effect", [&](const pugi::xml_node& effect) {
    const std::string id = effect.attribute("id").value();
    if (!seen.insert(effect.attribute("id").value()).second) throw Error("Duplicate effect id '" + id + "'");
    libraryEffectsInfo info;
    pugi::xml_node profile = Child(effect, "profile_COMMON");
    if (!profile) throw Error("No <profile_COMMON> in effect '" + id + "'");
    pugi::xml_node technique = ChildWith(profile, "technique", "sid", "common");
    if (!technique) throw Error("No <technique sid=\"common\"> in effect '" + id + "'");

    // Lambert is the model this subset is written in; older exports use phong or blinn, and constant
    // carries its colour as emission. All four are read alike.
    pugi::xml_node shading;
    std::string_view colourName = "diffuse";
    for (std::string_view model : {"lambert", "phong", "blinn", "constant"}) {
      shading = Child(technique, model);
      if (shading) {
        if (model == "constant") colourName = "emission";
        break;
      }
    }
    pugi::xml_node colourElem = shading ? Child(shading, colourName) : pugi::xml_node();
    bool usable = false;
    if (colourElem) {
      pugi::xml_node color = ChildWith(colourElem, "color", "sid", colourName);
      if (!color) color = Child(colourElem, "color");
      if (color) {
        float c[4];
        ReadFloats(color, c, 4, "<color> of effect '" + id + "'");
        info.diffuseColor = {c[0], c[1], c[2], c[3]};
        usable = true;
      }
      if (pugi::xml_node texture = Child(colourElem, "texture")) {
        // texture -> sampler newparam -> surface newparam -> image id. Exports that name the image
        // directly in the texture attribute are read too.
        const std::string samplerSid = texture.attribute("texture").value();
        std::string image = samplerSid;
        if (pugi::xml_node sampler = ChildWith(profile, "newparam", "sid", samplerSid))
          if (pugi::xml_node s2d = Child(sampler, "sampler2D"))
            if (pugi::xml_node src = Child(s2d, "source"))
              if (pugi::xml_node surfaceParam = ChildWith(profile, "newparam", "sid", src.child_value()))
                if (pugi::xml_node surface = Child(surfaceParam, "surface"))
                  if (pugi::xml_node init = Child(surface, "init_from")) image = init.child_value();
        info.diffuseTextureName = image;
        usable = usable || !image.empty();
      }
    }
    if (!usable) Note("No usable colour in effect '" + id + "', white is used");
    if (shading)
      if (pugi::xml_node transparent = Child(shading, "transparent"))
        if (std::string_view(transparent.attribute("opaque").value()) == "A_ONE")
          if (pugi::xml_node alpha = ChildWith(transparent, "color", "sid", "alpha")) {
            float c[4];
            ReadFloats(alpha, c, 4, "<transparent> of effect '" + id + "'");
            info.diffuseColor.a = c[3];
          }
    effectsDictionary.emplace_back(id, info);
  });
}

void DaeLoader2::ReadMaterials(const pugi::xml_node& root, bool isMap) {
  pugi::xml_node lib = Child(root, "library_materials");
  if (!lib) return;
  std::unordered_map<std::string_view, size_t> effectIndex;
  for (size_t i = 0; i < effectsDictionary.size(); ++i) effectIndex.emplace(effectsDictionary[i].first, i);
  std::unordered_set<std::string_view> seen;
  ForChildren(lib, "material", [&](const pugi::xml_node& m) {
    MaterialInfo info;
    info.Key = m.attribute("id").value();
    if (!seen.insert(m.attribute("id").value()).second) throw Error("Duplicate material id '" + info.Key + "'");
    info.Name = m.attribute("name").value();
    info.Shiness = 0.3f;
    info.ShaderName = isMap ? "Specular" : "SoftBody/SoftBodySpecular";
    pugi::xml_node inst = Child(m, "instance_effect");
    const std::string effectId = inst ? IdRef(inst.attribute("url").value()) : std::string();
    auto it = effectIndex.find(effectId);
    if (it != effectIndex.end()) {
      const libraryEffectsInfo& e = effectsDictionary[it->second].second;
      if (e.diffuseColor.a < 1.0f) info.ShaderName = isMap ? "Transparent/Specular" : "SoftBody/SoftBodyTransparentSpecular";
      info.Color = e.diffuseColor;
      info.MainTexture = e.diffuseTextureName;
    } else {
      Note("Effect in effectsDictionary not found: " + effectId);
    }
    materialInfos.push_back(std::move(info));
  });
}

void DaeLoader2::ReadImages(const pugi::xml_node& root) {
  // An untextured model is exported without the library: read it as an empty one.
  pugi::xml_node lib = Child(root, "library_images");
  if (!lib) return;
  std::unordered_set<std::string_view> seen;
  ForChildren(lib, "image", [&](const pugi::xml_node& img) {
    ImageInfo info;
    info.id = img.attribute("id").value();
    if (!seen.insert(img.attribute("id").value()).second) throw Error("Duplicate image id '" + info.id + "'");
    if (pugi::xml_node init = Child(img, "init_from")) {
      pugi::xml_node ref = Child(init, "ref");  // the later schema wraps the name
      info.fileName = ref ? ref.child_value() : init.child_value();
    }
    imageInfos.push_back(std::move(info));
  });
}

void DaeLoader2::ReadNode(const pugi::xml_node& node, int parent, int depth) {
  if (depth >= kMaxNodeDepth) throw Error("Nodes nested deeper than " + std::to_string(kMaxNodeDepth));
  pugi::xml_attribute nameAttr = node.attribute("name");
  if (!nameAttr) throw Error("Node without name");
  MeshInfo info;
  info.Name = nameAttr.value();
  info.Parent = parent;

  pugi::xml_node matrix;
  for (pugi::xml_node c = node.first_child(); c && !matrix; c = c.next_sibling())
    if (Is(c, "matrix") && std::string_view(c.attribute("sid").value()) == "transform") matrix = c;
  if (!matrix) throw Error("No transform matrix in node '" + info.Name + "'");
  float a[16];
  ReadFloats(matrix, a, 16, "<matrix> of node '" + info.Name + "'");
  // P * M * P^T with P: (x, y, z) -> (-x, z, -y). Rows of the result:
  const float rows[4][4] = {{a[0], -a[2], a[1], -a[3]},
                            {-a[8], a[10], -a[9], a[11]},
                            {a[4], -a[6], a[5], -a[7]},
                            {-a[12], a[14], -a[13], a[15]}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) info.MatrixTransform[c][r] = rows[r][c];  // glm is column-major

  if (pugi::xml_node inst = Child(node, "instance_geometry")) {
    info.Geometry = IdRef(inst.attribute("url").value());
    ReadGeometry(info.Geometry, info);
  }
  const int self = static_cast<int>(meshInfos.size());
  meshInfos.push_back(std::move(info));
  ForChildren(node, "node", [&](const pugi::xml_node& child) { ReadNode(child, self, depth + 1); });
}

void DaeLoader2::ReadGeometry(const std::string& g, MeshInfo& info) {
  ReadState& st = State();
  if (!st.libraryGeometries) throw Error("No <library_geometries> for geometry '" + g + "'");
  if (st.geometries.duplicated.count(g)) throw Error("Duplicate geometry id '" + g + "'");
  auto git = st.geometries.byId.find(g);
  if (git == st.geometries.byId.end()) throw Error("Geometry not found: " + g);
  pugi::xml_node mesh = Child(git->second, "mesh");
  if (!mesh) {
    Note("no have triangles in: " + g);
    return;
  }

  auto floatArray = [&](const std::string& suffix, bool required) -> pugi::xml_node {
    pugi::xml_node src = ChildWith(mesh, "source", "id", g + suffix);
    pugi::xml_node arr = src ? ChildWith(src, "float_array", "id", g + suffix + "-array") : pugi::xml_node();
    if (!arr && required) throw Error("No source '" + g + suffix + "' in geometry '" + g + "'");
    return arr;
  };
  // Points and directions to engine axes.
  auto readVectors = [&](const pugi::xml_node& arr, std::vector<Vec3>& out) {
    const std::string what = "<float_array id=\"" + std::string(arr.attribute("id").value()) + "\">";
    NumberCursor cur(arr.child_value(), what);
    out.clear();
    out.reserve(ReserveHint(arr, cur.length(), 1) / 3);
    float x, y, z;
    while (cur.Next(x) && cur.Next(y) && cur.Next(z)) out.emplace_back(-x, z, -y);
  };
  readVectors(floatArray("-positions", true), st.positions);
  readVectors(floatArray("-normals", true), st.normals);
  const pugi::xml_node mapArr = floatArray("-map-0", false);
  st.uvs.clear();
  if (mapArr) {
    const std::string what = "<float_array id=\"" + std::string(mapArr.attribute("id").value()) + "\">";
    NumberCursor cur(mapArr.child_value(), what);
    st.uvs.reserve(ReserveHint(mapArr, cur.length(), 1) / 2);
    float u, v;
    while (cur.Next(u) && cur.Next(v)) st.uvs.emplace_back(u, v);
  }

  struct Group {
    int vOff = -1, nOff = -1, tOff = -1;
    size_t stride = 1, triangles = 0;
  };
  std::vector<Group> groups;
  size_t total = 0;
  const std::string pWhat = "<p> of geometry '" + g + "'";
  ForChildren(mesh, "triangles", [&](const pugi::xml_node& tris) {
    Group grp;
    long long maxOff = 0;
    ForChildren(tris, "input", [&](const pugi::xml_node& in) {
      const char* offText = in.attribute("offset").value();
      long long off = 0;
      if (*offText) {
        auto [q, ec] = std::from_chars(offText, offText + std::strlen(offText), off);
        if (ec != std::errc() || *q || off < 0 || off > 1024)
          throw Error("Bad input offset '" + std::string(offText) + "' in geometry '" + g + "'");
      }
      maxOff = std::max(maxOff, off);
      const std::string_view sem = in.attribute("semantic").value();
      if (sem == "VERTEX" && grp.vOff < 0) grp.vOff = static_cast<int>(off);
      else if (sem == "NORMAL" && grp.nOff < 0) grp.nOff = static_cast<int>(off);
      else if (sem == "TEXCOORD" && grp.tOff < 0) grp.tOff = static_cast<int>(off);
    });
    grp.stride = static_cast<size_t>(maxOff) + 1;
    if (st.pScratch.size() <= groups.size()) st.pScratch.resize(groups.size() + 1);
    std::vector<uint32_t>& p = st.pScratch[groups.size()];
    p.clear();
    if (pugi::xml_node pe = Child(tris, "p")) {
      NumberCursor cur(pe.child_value(), pWhat);
      p.reserve(std::min(ReserveHint(tris, cur.length(), 3 * grp.stride) * 3 * grp.stride, cur.length() / 2 + 1));
      uint32_t v;
      while (cur.Next(v)) p.push_back(v);
    }
    grp.triangles = p.size() / (3 * grp.stride);
    total += grp.triangles;
    groups.push_back(grp);
    info.Materials.emplace_back(tris.attribute("material").value());
  });
  if (groups.empty()) {
    Note("no have triangles in: " + g);
    return;
  }
  if (total > static_cast<size_t>(INT32_MAX / 3)) throw Error("Too many triangles in geometry '" + g + "'");

  info.IsFullObject = true;
  info.AllTrianglesCount = static_cast<int>(total);
  info.VerticesArray.resize(total * 3);
  info.NormalsArray.resize(total * 3);
  info.TexturesArray.resize(total * 3);  // (0, 0) without a map source
  info.TrianglesArrayDictionary.resize(groups.size());
  const bool hasMap = static_cast<bool>(mapArr);
  size_t out = 0;
  auto outOfRange = [&](uint32_t index, size_t size, const char* what) {
    throw Error("Index " + std::to_string(index) + " out of range (" + std::to_string(size) + " " + what +
                ") in <triangles> of geometry '" + g + "'");
  };
  for (size_t k = 0; k < groups.size(); ++k) {
    const Group& grp = groups[k];
    const std::vector<uint32_t>& p = st.pScratch[k];
    std::vector<uint32_t>& indices = info.TrianglesArrayDictionary[k];
    indices.resize(grp.triangles * 3);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(out + i);
    for (size_t t = 0; t < grp.triangles; ++t) {
      for (int corner = 2; corner >= 0; --corner, ++out) {  // stored third, second, first
        const uint32_t* c = p.data() + (t * 3 + static_cast<size_t>(corner)) * grp.stride;
        const uint32_t vi = grp.vOff >= 0 ? c[grp.vOff] : 0;
        const uint32_t ni = grp.nOff >= 0 ? c[grp.nOff] : 0;
        if (vi >= st.positions.size()) outOfRange(vi, st.positions.size(), "positions");
        if (ni >= st.normals.size()) outOfRange(ni, st.normals.size(), "normals");
        info.VerticesArray[out] = st.positions[vi];
        info.NormalsArray[out] = st.normals[ni];
        if (hasMap) {
          const uint32_t ti = grp.tOff >= 0 ? c[grp.tOff] : 0;
          if (ti >= st.uvs.size()) outOfRange(ti, st.uvs.size(), "texture coordinates");
          info.TexturesArray[out] = st.uvs[ti];
        }
      }
    }
  }
}
