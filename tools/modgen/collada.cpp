/*
 * Turns a model into one COLLADA 1.4.1 document, built as an element tree and returned as text.
 * WriteCollada writes effects, images and materials first, then walks the node tree twice:
 * CollectGeometries checks names and emits the meshes, WriteNode emits the hierarchy that refers
 * to them. The sections are tied together by id strings built from material, texture and node
 * names, so a suffix such as "-mesh" or "-effect" has to change on both sides at once.
 */
#include "tools/modgen/collada.h"

#include <map>
#include <set>
#include <stdexcept>

#include "tools/modgen/text.h"
#include "tools/modgen/xml.h"

namespace modgen {

namespace {

// The image id and the surface and sampler names all come from this mapping, so it has to give the
// same text at each call. "wood planks.png" becomes "wood_planks_png".
std::string ImageId(const std::string& file) {
  std::string id;
  for (char c : file) id += (c == '.' || c == ' ') ? '_' : c;
  return id;
}

// Deduplicates values by their written text, so equal text means one index.
class Pool {
 public:
  explicit Pool(int decimals) : decimals_(decimals) {}
  // Values that differ only beyond the kept decimals fall together, because the formatted text is
  // the key. New text takes the next index and goes to the end of text_, so an index is also the
  // value's place in the written array.
  int Index(const std::vector<double>& v) {
    std::string key = JoinNums(v, decimals_);
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    int id = static_cast<int>(index_.size());
    index_.emplace(key, id);
    if (!text_.empty()) text_ += ' ';
    text_ += key;
    return id;
  }
  size_t size() const { return index_.size(); }
  const std::string& text() const { return text_; }

 private:
  int decimals_;
  std::map<std::string, int> index_;
  std::string text_;
};

// The float array counts single numbers and the accessor counts groups: 8 positions with stride 3
// give 24 and 8. The stride has to match the length of the vectors put in the pool.
void AddSource(XmlElement& mesh, const std::string& id, const Pool& pool, int stride,
               const std::vector<std::string>& params) {
  auto& src = mesh.Add("source").Attr("id", id);
  src.Add("float_array")
      .Attr("id", id + "-array")
      .AttrInt("count", static_cast<long long>(pool.size() * stride))
      .Text(pool.text());
  auto& acc = src.Add("technique_common")
                  .Add("accessor")
                  .Attr("source", "#" + id + "-array")
                  .AttrInt("count", static_cast<long long>(pool.size()))
                  .AttrInt("stride", stride);
  for (const auto& p : params) acc.Add("param").Attr("name", p).Attr("type", "float");
}

// Works in two passes, since the sources are shared by all submeshes and stand ahead of the
// triangles: the first fills the pools and keeps one index list per submesh, the second writes the
// lists.
void WriteGeometry(XmlElement& lib, const Node& node, const std::string& gid) {
  auto& geo = lib.Add("geometry").Attr("id", gid).Attr("name", node.name);
  auto& mesh = geo.Add("mesh");
  Pool pos(4), nrm(3), uv(4);
  std::vector<std::vector<int>> lists;
  for (const auto& sub : node.subs) {
    std::vector<int> p;
    p.reserve(sub.corners.size() * 3);
    for (const auto& c : sub.corners) {
      // The order position, normal, uv matches offsets 0, 1 and 2 on the inputs below; changing
      // one without the other mixes up the indices.
      p.push_back(pos.Index({c.p.x, c.p.y, c.p.z}));
      p.push_back(nrm.Index({c.n.x, c.n.y, c.n.z}));
      p.push_back(uv.Index({c.uv.x, c.uv.y}));
    }
    lists.push_back(std::move(p));
  }
  AddSource(mesh, gid + "-positions", pos, 3, {"X", "Y", "Z"});
  AddSource(mesh, gid + "-normals", nrm, 3, {"X", "Y", "Z"});
  AddSource(mesh, gid + "-map-0", uv, 2, {"S", "T"});
  mesh.Add("vertices").Attr("id", gid + "-vertices").Add("input").Attr("semantic", "POSITION").Attr(
      "source", "#" + gid + "-positions");
  for (size_t i = 0; i < node.subs.size(); ++i) {
    // lists[i] belongs to subs[i]. 36 corners make 12 triangles and 108 indices in p.
    auto& tri = mesh.Add("triangles")
                    .Attr("material", node.subs[i].material)
                    .AttrInt("count", static_cast<long long>(node.subs[i].corners.size() / 3));
    tri.Add("input").Attr("semantic", "VERTEX").Attr("source", "#" + gid + "-vertices").Attr("offset", "0");
    tri.Add("input").Attr("semantic", "NORMAL").Attr("source", "#" + gid + "-normals").Attr("offset", "1");
    tri.Add("input")
        .Attr("semantic", "TEXCOORD")
        .Attr("source", "#" + gid + "-map-0")
        .Attr("offset", "2")
        .Attr("set", "0");
    tri.Add("p").Text(JoinInts(lists[i]));
  }
}

// The set spans the whole tree, because node and geometry ids are built from the name and have to
// be unique in the document. Nodes without submeshes reserve their name too but get no geometry.
void CollectGeometries(XmlElement& lib, const Node& node, std::set<std::string>& names) {
  if (!names.insert(node.name).second) throw std::runtime_error("duplicate node name " + node.name);
  if (!node.subs.empty()) WriteGeometry(lib, node, node.name + "-mesh");
  for (const auto& c : node.children) CollectGeometries(lib, c, names);
}

void WriteNode(XmlElement& parent, const Node& node) {
  auto& n = parent.Add("node").Attr("id", node.name).Attr("name", node.name).Attr("type", "NODE");
  std::vector<double> m(node.matrix.begin(), node.matrix.end());
  n.Add("matrix").Attr("sid", "transform").Text(JoinNums(m, 6));
  if (!node.subs.empty()) n.Add("instance_geometry").Attr("url", "#" + node.name + "-mesh").Attr("name", node.name);
  for (const auto& c : node.children) WriteNode(n, c);
}

}  // namespace

std::string WriteCollada(const Model& model) {
  XmlElement root("COLLADA");
  root.Attr("xmlns", "http://www.collada.org/2005/11/COLLADASchema").Attr("version", "1.4.1");
  auto& asset = root.Add("asset");
  asset.Add("unit").Attr("name", "meter").Attr("meter", "1");
  asset.Add("up_axis").Text("Z_UP");

  auto& effects = root.Add("library_effects");
  auto& images = root.Add("library_images");
  // Materials that share a texture get one image element, while each effect still carries its own
  // surface and sampler.
  std::set<std::string> imageIds;
  for (const auto& m : model.materials) {
    auto& prof = effects.Add("effect").Attr("id", m.name + "-effect").Add("profile_COMMON");
    if (!m.texture.empty()) {
      std::string img = ImageId(m.texture);
      if (imageIds.insert(img).second)
        images.Add("image").Attr("id", img).Attr("name", img).Add("init_from").Text(m.texture);
      prof.Add("newparam").Attr("sid", img + "-surface").Add("surface").Attr("type", "2D").Add("init_from").Text(img);
      prof.Add("newparam").Attr("sid", img + "-sampler").Add("sampler2D").Add("source").Text(img + "-surface");
    }
    auto& lambert = prof.Add("technique").Attr("sid", "common").Add("lambert");
    auto& diffuse = lambert.Add("diffuse");
    diffuse.Add("color").Attr("sid", "diffuse").Text(
        JoinNums({m.color.r, m.color.g, m.color.b, 1.0}, 4));
    if (!m.texture.empty())
      diffuse.Add("texture").Attr("texture", ImageId(m.texture) + "-sampler").Attr("texcoord", "UVMap");
    // With A_ONE the alpha channel is the opacity, so 0.5 is written as white with alpha 0.5, and
    // an opaque material needs no element.
    if (m.color.a < 1)
      lambert.Add("transparent").Attr("opaque", "A_ONE").Add("color").Attr("sid", "alpha").Text(
          JoinNums({1, 1, 1, m.color.a}, 4));
  }

  auto& mats = root.Add("library_materials");
  for (const auto& m : model.materials)
    mats.Add("material").Attr("id", m.name).Attr("name", m.name).Add("instance_effect").Attr("url", "#" + m.name + "-effect");

  auto& geos = root.Add("library_geometries");
  std::set<std::string> names;
  for (const auto& n : model.nodes) CollectGeometries(geos, n, names);

  auto& scene = root.Add("library_visual_scenes").Add("visual_scene").Attr("id", "Scene").Attr("name", "Scene");
  for (const auto& n : model.nodes) WriteNode(scene, n);
  root.Add("scene").Add("instance_visual_scene").Attr("url", "#Scene");
  return root.Document();
}

}  // namespace modgen
