// Small COLLADA documents for the reader's tests, put together from parts. The defaults make a valid
// file; a test swaps the part it is about.
#pragma once

#include <string>

namespace fixture {

// Sixteen numbers row by row, so a translation stands in the 4th, 8th and 12th place.
inline const char* kIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// Inputs VERTEX, NORMAL and TEXCOORD at offsets 0, 1, 2 (stride 3) unless `inputs` is given.
inline std::string Triangles(const std::string& p, const std::string& material = "",
                             const std::string& inputs = "") {
  // The count attribute is a fixed 1 however many triangles p holds, so the reader has to go by
  // the index numbers themselves. With an empty material the attribute is left out altogether,
  // which the reader must treat as a group without a material.
  std::string s = "<triangles" + (material.empty() ? std::string() : " material=\"" + material + "\"") + " count=\"1\">";
  s += inputs.empty() ? "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                        "<input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>"
                        "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"2\" set=\"0\"/>"
                      : inputs;
  return s + "<p>" + p + "</p></triangles>";
}

// The count is a fixed 0 here as well; the numbers are taken from the element's text. Tests pass
// malformed text on purpose, so nothing is checked.
inline std::string Source(const std::string& id, const std::string& numbers) {
  return "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"0\">" + numbers + "</float_array></source>";
}

// A geometry with positions, normals, an optional "-map-0" source (empty: none) and primitives.
inline std::string Geometry(const std::string& id, const std::string& positions, const std::string& normals,
                            const std::string& uvs, const std::string& primitives) {
  // The ids of the sources are the geometry's id plus "-positions", "-normals" or "-map-0". The
  // inputs written by Triangles refer to other names, so tests using both need a reader that finds
  // the sources by these endings.
  std::string s = "<geometry id=\"" + id + "\" name=\"" + id + "\"><mesh>";
  s += Source(id + "-positions", positions) + Source(id + "-normals", normals);
  if (!uvs.empty()) s += Source(id + "-map-0", uvs);
  s += "<vertices id=\"" + id + "-vertices\"><input semantic=\"POSITION\" source=\"#" + id + "-positions\"/></vertices>";
  return s + primitives + "</mesh></geometry>";
}

// One triangle with corners A=(1,2,3), B=(4,5,6), C=(7,8,9), normals and uvs indexed apart.
inline std::string TriangleGeometry(const std::string& id = "Tri-mesh") {
  // Each group of three indices is position, normal, uv: A is 0 0 0, B is 1 1 1 and C is 2 1 2. C
  // reuses normal 1 but has its own uv, so mixing up the offsets shows in the result.
  return Geometry(id, "1 2 3 4 5 6 7 8 9", "0 0 1 0 1 0", "0 0 1 0 1 1",
                  Triangles("0 0 0 1 1 1 2 1 2", "Mat-material"));
}

// Children are passed as finished text and placed inside the node, so nested calls build a tree.
// Without a geometry id the node carries no mesh.
inline std::string Node(const std::string& name, const std::string& geometry = "",
                        const std::string& children = "", const std::string& matrix = kIdentity) {
  std::string s = "<node id=\"" + name + "\" name=\"" + name + "\" type=\"NODE\"><matrix sid=\"transform\">" + matrix + "</matrix>";
  if (!geometry.empty()) s += "<instance_geometry url=\"#" + geometry + "\" name=\"" + name + "\"/>";
  return s + children + "</node>";
}

// extra goes inside the shading element after the diffuse colour; the transparency test puts its
// alpha there.
inline std::string Lambert(const std::string& colour, const std::string& extra = "") {
  return "<lambert><diffuse><color sid=\"diffuse\">" + colour + "</color></diffuse>" + extra + "</lambert>";
}

// shading is inserted as given, so a test can use another model or an empty string. params goes in
// front of the technique, where the texture's surface and sampler are declared.
inline std::string Effect(const std::string& id, const std::string& shading, const std::string& params = "") {
  return "<effect id=\"" + id + "\"><profile_COMMON>" + params + "<technique sid=\"common\">" + shading +
         "</technique></profile_COMMON></effect>";
}

// The id is what a triangle group's material symbol must match, while the name is what the loaded
// material is called. An effect id that is not in the document gives the case of a missing effect.
inline std::string Material(const std::string& id, const std::string& name, const std::string& effect) {
  return "<material id=\"" + id + "\" name=\"" + name + "\"><instance_effect url=\"#" + effect + "\"/></material>";
}

// The defaults form one chain: node Tri uses Tri-mesh, whose triangles name Mat-material, which
// uses Mat-effect. A test that replaces one link must keep the ids matching unless the break is
// its subject.
struct Dae {
  std::string effects = Effect("Mat-effect", Lambert("0.8 0.2 0.1 1"));
  std::string materials = Material("Mat-material", "Mat", "Mat-effect");
  std::string images;  // inner XML of library_images
  // False leaves out the whole image library, which is a different case from an empty images
  // string, where the element is present with nothing in it.
  bool hasImages = true;
  std::string geometries = TriangleGeometry();
  std::string nodes = Node("Tri", "Tri-mesh");

  std::string Text() const {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">";
    s += "<asset><up_axis>Z_UP</up_axis></asset>";
    s += "<library_effects>" + effects + "</library_effects>";
    if (hasImages) s += "<library_images>" + images + "</library_images>";
    s += "<library_geometries>" + geometries + "</library_geometries>";
    s += "<library_materials>" + materials + "</library_materials>";
    s += "<library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">" + nodes + "</visual_scene></library_visual_scenes>";
    return s + "<scene><instance_visual_scene url=\"#Scene\"/></scene></COLLADA>";
  }
};

}  // namespace fixture
