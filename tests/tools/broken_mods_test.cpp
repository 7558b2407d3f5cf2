// The mod checker over broken mods: each case copies an example mod (the light car or the test ground),
// breaks one thing, runs `check --plain` and expects the exact line the checker prints for it and the
// exit code. "{DIR}" in a line stands for the broken mod's folder, "{LINE}" for the line of the broken
// file where the case's first edit landed and "{NEXT_LINE}" for the one after it (where the parser
// finds an unclosed tag), so regenerating the example mods moves no expectation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/softcar-mod/check_command.h"

namespace fs = std::filesystem;

namespace {

// One change to a file of the copied mod: the first `from` becomes `to` (every one with `all`);
// `remove` deletes the file. "{VALUE}" in `from` matches any attribute value.
struct Edit {
  // `file` is relative to the copied mod's folder. `from` goes through Pattern and is otherwise
  // literal, but `to` is handed to std::regex_replace as a format string, so a `$` in it would be
  // read as a reference to the match.
  std::string file, from, to;
  // Both flags default to false, so the three values given by Replace mean "change the first
  // match". Apply looks at `remove` before anything else and then ignores `from`, `to` and `all`.
  bool all = false, remove = false;
};
// Fills the aggregate by position, so the order of Edit's fields is part of this function, as it
// is of the two below.
Edit Replace(std::string file, std::string from, std::string to) {
  return {std::move(file), std::move(from), std::move(to)};
}
// For names that a file may hold several times: renaming `<triangles ` in only one place would
// leave the other geometries readable, and the PolylistOnlyMap case needs a map with none left.
Edit ReplaceAll(std::string file, std::string from, std::string to) {
  return {std::move(file), std::move(from), std::move(to), true};
}
// The fourth value is `all` and the fifth `remove`. The empty strings only fill the places before
// them and are never made into a pattern.
Edit Remove(std::string file) { return {std::move(file), "", "", false, true}; }

// One row of the table, filled by position: name, map, edits, line, code. The name serves both as
// the folder name and as the end of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct BrokenMod {
  const char* name;
  bool map;  // the test ground, else the light car
  // Applied in order, each to the file as the edit before it left it. NoEdges needs two of them,
  // since the opening and closing tags must be renamed together for the XML to stay well formed.
  std::vector<Edit> edits;
  std::string line;  // printed exactly, as one whole line
  // In this table a case that expects an ERROR line expects 1, and one that expects a WARN line
  // expects 0: a warning alone does not fail the check.
  int code;
};

// These strings have to stay above kCases. Objects at namespace scope in one file are initialised
// in the order of their definitions, and the table builds its edits from them.
const std::string kFrame = "body.qmpfrm";
// Stops after the closing quote of the second id, with the tag still open. An attribute appended
// to it therefore needs a leading space: kFirstEdge + " damper=\"-3\"" gives an edge from 0 to 1
// that carries damper="-3" ahead of whatever followed.
const std::string kFirstEdge = "<edge vertex_id_1=\"0\" vertex_id_2=\"1\"";
// The trailing space keeps the match off `<vertices>`, and it means that an attribute appended
// here must end in a space of its own, as in "mass=\"0\" ", to stay apart from the next one.
const std::string kFirstVertex = "<vertex ";

// The expected text has to match in full, including the column and any "(4 times)" count.
// Placeholders work only where the reported line is the edited one or the next. MissingTexture
// deletes body.png but expects a message about body.dae:333, and a removal has no line to offer,
// so that row spells out the number. A row for a new case should make a single break, so that its
// line can be traced to it.
const BrokenMod kCases[] = {
    // ---- frame numbers that would blow the car up ----
    {"DamperAboveTheStableBound",
     false,
     {Replace(kFrame, kFirstEdge, kFirstEdge + " damper=\"25000\"")},
     "ERROR body.qmpfrm:{LINE}:5: Error in 'damper' = \"25000\" in <edge> 0 in <edges> in body.qmpfrm: allowed 0 to "
     "10000, default 500 used",
     1},
    {"NegativeDamper",
     false,
     {Replace(kFrame, kFirstEdge, kFirstEdge + " damper=\"-3\"")},
     "ERROR body.qmpfrm:{LINE}:5: Error in 'damper' = \"-3\" in <edge> 0 in <edges> in body.qmpfrm: allowed 0 to "
     "10000, default 500 used",
     1},
    {"NegativeSpring",
     false,
     {Replace(kFrame, kFirstEdge, kFirstEdge + " spring=\"-5\"")},
     "ERROR body.qmpfrm:{LINE}:5: Error in 'spring' = \"-5\" in <edge> 0 in <edges> in body.qmpfrm: allowed 0 or more, "
     "default 200000 used",
     1},
    {"ZeroStartScale",
     false,
     {Replace(kFrame, kFirstEdge, kFirstEdge + " start_scale=\"0\"")},
     "ERROR body.qmpfrm:{LINE}:5: Error in 'start_scale' = \"0\" in <edge> 0 in <edges> in body.qmpfrm: allowed "
     "above 0 up to 10, default 1 used",
     1},
    {"NegativeStartScale",
     false,
     {Replace(kFrame, kFirstEdge, kFirstEdge + " start_scale=\"-1\"")},
     "ERROR body.qmpfrm:{LINE}:5: Error in 'start_scale' = \"-1\" in <edge> 0 in <edges> in body.qmpfrm: allowed "
     "above 0 up to 10, default 1 used",
     1},
    {"HugeStartScale",
     false,
     {Replace(kFrame, kFirstEdge, kFirstEdge + " start_scale=\"50\"")},
     "ERROR body.qmpfrm:{LINE}:5: Error in 'start_scale' = \"50\" in <edge> 0 in <edges> in body.qmpfrm: allowed "
     "above 0 up to 10, default 1 used",
     1},
    {"VertexFarAway",
     false,
     {Replace(kFrame, kFirstVertex, kFirstVertex + "pos_x=\"1e30\" ")},
     "ERROR body.qmpfrm:{LINE}:5: Error in 'pos_x' = \"1e30\" in <vertex> 0 in <vertices> in body.qmpfrm: allowed "
     "-1000 to 1000, default 0 used",
     1},
    {"UnreadableDamper",
     false,
     {Replace(kFrame, kFirstEdge, kFirstEdge + " damper=\"nan\"")},
     "ERROR body.qmpfrm: Error in 'damper' in <edge> in <edges> in body.qmpfrm",
     1},
    {"ZeroMass",
     false,
     {Replace(kFrame, kFirstVertex, kFirstVertex + "mass=\"0\" ")},
     "ERROR body.qmpfrm: Not found or error in 'mass' in <vertex> in <vertices> in body.qmpfrm",
     1},
    {"UnreadablePosition",
     false,
     {Replace(kFrame, kFirstVertex, kFirstVertex + "pos_y=\"abc\" ")},
     "ERROR body.qmpfrm: Not found or error in 'pos_y' in <vertex> in <vertices> in body.qmpfrm",
     1},
    // ---- frame structure ----
    {"EdgeNamesAMissingVertex",
     false,
     {Replace(kFrame, kFirstEdge, "<edge vertex_id_1=\"0\" vertex_id_2=\"9999\"")},
     "ERROR Error: No body part loaded",
     1},
    {"EdgeWithoutItsSecondVertex",
     false,
     {Replace(kFrame, kFirstEdge, "<edge vertex_id_1=\"0\"")},
     "ERROR body.qmpfrm: Not found or error in 'vertex_id_2' in <edge> in <edges> in body.qmpfrm",
     1},
    {"NoEdges",
     false,
     {Replace(kFrame, "<edges>", "<edges_gone>"), Replace(kFrame, "</edges>", "</edges_gone>")},
     "ERROR body.qmpfrm: Not found <edges> in body.qmpfrm",
     1},
    {"NoVertices",
     false,
     {Replace(kFrame, "<vertices>", "<v>"), Replace(kFrame, "</vertices>", "</v>")},
     "ERROR body.qmpfrm: Not found <vertices> in body.qmpfrm",
     1},
    {"FrameRootMisnamed",
     false,
     {Replace(kFrame, "<root>", "<frame>"), Replace(kFrame, "</root>", "</frame>")},
     "ERROR body.qmpfrm: Error in \"body.qmpfrm\": Not found <root>",
     1},
    {"FrameSyntaxError",
     false,
     {Replace(kFrame, "</edges>", "</edges")},
     "ERROR body.qmpfrm:{NEXT_LINE}:3: Error in loading file \"body.qmpfrm\" in {DIR}: Error parsing end element "
     "tag. Line {NEXT_LINE}, position 3.",
     1},
    {"WheelOnAMissingVertex",
     false,
     {Replace(kFrame, "vertex_id_2=\"105\" torque_ratio", "vertex_id_2=\"5000\" torque_ratio")},
     "ERROR body.qmpfrm:{LINE}:43: Not found vertex with id \"5000\" in body.qmpfrm",
     1},
    {"ZeroTyreRadius",
     false,
     {Replace(kFrame, "tire_radius=\"0.32\"", "tire_radius=\"0\"")},
     "ERROR body.qmpfrm: Not found or error in 'tire_radius' in <wheel> in <wheels> in body.qmpfrm",
     1},
    {"NoCameraVertex",
     false,
     {Replace(kFrame, "<center_camera_vertex vertex_id=\"52\"/>", "")},
     "ERROR Not found <center_camera_vertex>",
     1},
    {"MissingCollisionFlag",
     false,
     {Replace(kFrame, "is_collision=", "collision=")},
     "ERROR body.qmpfrm: Not found or error in 'is_collision' in <vertex> in <vertices> in body.qmpfrm",
     1},
    {"ConnectingEdgeToAnUnknownPart",
     false,
     {Replace(kFrame, "</edges>",
              "</edges><connecting_edges><connecting_edge vertex_id_this=\"0\" vertex_id_other=\"0\" "
              "other_part_name=\"roof\"/></connecting_edges>")},
     "ERROR body.qmpfrm:{LINE}:102: Error in \"body.qmpfrm\": Not found part \"roof\" among the parts loaded before",
     1},
    {"UnknownGlassGroup",
     false,
     {Replace(kFrame, "glass_break_group_name=\"windscreen\"", "glass_break_group_name=\"windshield\"")},
     "ERROR body.qmpfrm:{LINE}:25: <glass_object> with name='glass_windshield' - Not found glass break group "
     "'windshield' - body.qmpfrm",
     1},
    {"GlassObjectNotInTheModel",
     false,
     {Replace(kFrame, "<glass_object name=\"glass_windshield\"", "<glass_object name=\"glass_front\"")},
     "ERROR body.qmpfrm:{LINE}:25: <glass_objects> - Not found object with name 'glass_front' in 3D model - "
     "body.qmpfrm",
     1},
    // ---- models ----
    {"BodyModelSyntaxError",
     false,
     {Replace("body.dae", "</library_geometries>", "</library_geometries")},
     "ERROR body.dae:{NEXT_LINE}:3: Error in loading file \"body.dae\" in {DIR}: Error parsing end element tag. "
     "Line {NEXT_LINE}, position 3.",
     1},
    {"WheelModelSyntaxError",
     false,
     {Replace("wheelmesh.dae", "</library_geometries>", "</library_geometries")},
     "ERROR wheelmesh.dae:{NEXT_LINE}:3: Error in loading file \"wheelmesh.dae\" in {DIR}: Error parsing end "
     "element tag. Line {NEXT_LINE}, position 3. (4 times)",
     1},
    {"BodyPolylist",
     false,
     {ReplaceAll("body.dae", "<triangles ", "<polylist "), ReplaceAll("body.dae", "</triangles>", "</polylist>")},
     "ERROR body.dae:558:19: Geometry 'body_shell-mesh' has <polylist>: only <triangles> are read, its faces are lost "
     "(export triangulated) in \"body.dae\"",
     1},
    {"WheelPolygons",
     false,
     {ReplaceAll("wheelmesh.dae", "<triangles ", "<polygons "),
      ReplaceAll("wheelmesh.dae", "</triangles>", "</polygons>")},
     "ERROR wheelmesh.dae:41:19: Geometry 'wheel-mesh' has <polygons>: only <triangles> are read, its faces are lost "
     "(export triangulated) in \"wheelmesh.dae\" (4 times)",
     1},
    {"NoNormalInput",
     false,
     {Replace("body.dae", "<input semantic=\"NORMAL\" source=\"#trunk_shell-mesh-normals\" offset=\"1\"/>", "")},
     "WARN body.dae:420:19: Geometry 'trunk_shell-mesh' has no NORMAL input: its shading is wrong in \"body.dae\"",
     0},
    {"MissingTexture",
     false,
     {Remove("body.png")},
     "ERROR body.dae:333:18: Texture \"body.png\" of image 'body_png' not loaded in \"body.dae\"",
     1},
    {"AbsoluteImagePath",
     false,
     {Replace("body.dae", "<init_from>body.png</init_from>", "<init_from>/home/me/body.png</init_from>")},
     "ERROR body.dae:332:16: Image 'body_png' names '/home/me/body.png', outside the mod folder: name the file "
     "relative to the folder in \"body.dae\"",
     1},
    {"ImageWithoutAFile",
     false,
     {Replace("body.dae", "<init_from>body.png</init_from>", "<init_from></init_from>")},
     "ERROR body.dae:332:16: Image 'body_png' names no file in \"body.dae\"",
     1},
    {"DuplicateNodeNames",
     false,
     {Replace("body.dae", "name=\"bumper_back_shell\" type=\"NODE\"", "name=\"trunk_shell\" type=\"NODE\"")},
     "WARN body.dae:420:43: Two nodes named 'trunk_shell': a section naming it finds only the first in \"body.dae\"",
     0},
    {"NoVisualScenes",
     false,
     {ReplaceAll("wheelmesh.dae", "library_visual_scenes", "library_scenes_gone")},
     "ERROR wheelmesh.dae: Error in load mesh: No <library_visual_scenes> in COLLADA file in \"wheelmesh.dae\" (4 "
     "times)",
     1},
    {"MissingWheelModel",
     false,
     {Remove("wheelmesh.dae")},
     "ERROR wheelmesh.dae: File not found: {DIR}/wheelmesh.dae (4 times)",
     1},
    // ---- parameters.xml of a car ----
    {"CarParametersSyntaxError",
     false,
     {Replace("parameters.xml", "</body_parts>", "</body_parts")},
     "ERROR parameters.xml:{NEXT_LINE}:3: Error in loading file \"parameters.xml\" in {DIR}: Error parsing end "
     "element tag. Line {NEXT_LINE}, position 3. (2 times)",
     1},
    {"NoBodyParts",
     false,
     {Replace("parameters.xml", "<body_part mesh_file=\"body.dae\" frame_file=\"body.qmpfrm\" name=\"body\"/>", "")},
     "ERROR parameters.xml: Error: parameters.xml has 0 body parts!",
     1},
    {"BodyPartModelMissing",
     false,
     {Replace("parameters.xml", "mesh_file=\"body.dae\"", "mesh_file=\"bodyy.dae\"")},
     "ERROR bodyy.dae: File \"bodyy.dae\" not exists in {DIR}",
     1},
    {"UnreadableTorque",
     false,
     {Replace("parameters.xml", "torque=\"{VALUE}\"", "torque=\"76,9\"")},
     "ERROR parameters.xml: Not found or error in 'torque' in <engine> in parameters.xml",
     1},
    {"NoEngineSection",
     false,
     {Replace("parameters.xml", "<engine torque=\"{VALUE}\" idling=\"900\"/>", "")},
     "ERROR parameters.xml: Not found <engine> in parameters.xml",
     1},
    {"CustomEngineSoundMissing",
     false,
     {Remove("engine_sound.wav")},
     "ERROR engine_sound.wav: File \"engine_sound.wav\" not loaded from {DIR}!",
     1},
    {"NoPreview", false, {Remove("preview.png")}, "ERROR preview.png: Preview image not loaded from: {DIR}", 1},
    {"NoTitle",
     false,
     {Replace("parameters.xml", "<title>Example Hatchback Light</title>", "")},
     "ERROR parameters.xml: Not found or error in <title> in parameters.xml in {DIR}",
     1},
    // ---- maps ----
    {"MapWithoutSpawnPoint",
     true,
     {ReplaceAll("map.dae", "name=\"SpawnPoint\"", "name=\"Start\"")},
     "WARN map.dae:{LINE}:17: Not found object \"SpawnPoint\" in map.dae: the car starts at the origin",
     0},
    {"MapWithoutSun",
     true,
     {ReplaceAll("map.dae", "name=\"Sun\"", "name=\"Lamp\"")},
     "WARN map.dae:{LINE}:17: Not found object \"Sun\" in map.dae: the sun keeps its default direction",
     0},
    {"PolylistOnlyMap",
     true,
     {ReplaceAll("map.dae", "<triangles ", "<polylist "), ReplaceAll("map.dae", "</triangles>", "</polylist>")},
     "ERROR map.dae: No mesh of map.dae has a collider: the car falls through the map",
     1},
    {"EveryMeshWithoutCollision",
     true,
     {Replace("parameters.xml", "<objects_without_collision/>",
              "<objects_without_collision><object_without_collision name=\"Ground\"/><object_without_collision "
              "name=\"Wall\"/><object_without_collision name=\"Boxes\"/><object_without_collision "
              "name=\"Ramp\"/><object_without_collision name=\"Bumps\"/><object_without_collision "
              "name=\"Barrier_North\"/><object_without_collision name=\"Barrier_South\"/><object_without_collision "
              "name=\"Barrier_East\"/><object_without_collision name=\"Barrier_West\"/><object_without_collision "
              "name=\"Barrier_Straight_East\"/><object_without_collision name=\"Barrier_Straight_West\"/>"
              "<object_without_collision name=\"Kerb\"/></objects_without_collision>")},
     "ERROR map.dae: No mesh of map.dae has a collider: the car falls through the map",
     1},
    {"UnknownObjectWithoutCollision",
     true,
     {Replace("parameters.xml", "<objects_without_collision/>",
              "<objects_without_collision><object_without_collision name=\"Grund\"/></objects_without_collision>")},
     "ERROR parameters.xml:{LINE}:62: <object_without_collision> in parameters.xml - Not found object with name "
     "'Grund' in map.dae",
     1},
    {"UnknownInvisibleObject",
     true,
     {Replace("parameters.xml", "<invisible_objects/>",
              "<invisible_objects><invisible_object name=\"Fence\"/></invisible_objects>")},
     "ERROR parameters.xml:{LINE}:46: <invisible_object> in parameters.xml - Not found object with name 'Fence' in "
     "map.dae",
     1},
    {"UnknownSurfaceMaterial",
     true,
     {Replace("parameters.xml", "material=\"wall\" type=\"asphalt\"", "material=\"walls\" type=\"asphalt\"")},
     "ERROR parameters.xml:{LINE}:38: <material_surface_type> in parameters.xml - Not found material with name "
     "'walls' in map.dae",
     1},
    {"UnknownSurfaceType",
     true,
     {Replace("parameters.xml", "material=\"wall\" type=\"asphalt\"", "material=\"wall\" type=\"ice\"")},
     "ERROR parameters.xml:{LINE}:50: Wrong type 'ice' in <material_surface_type> in <material_surface_types> in "
     "parameters.xml",
     1},
    {"UnknownMaterialSetting",
     true,
     {Replace("parameters.xml", "<material_setting material=\"cells\"", "<material_setting material=\"cell\"")},
     "ERROR <material_setting> - Not found material with name 'cell' in 3D model",
     1},
    {"MapTextureMissing",
     true,
     {Remove("cells.png")},
     "ERROR map.dae:77:18: Texture \"cells.png\" of image 'cells_png' not loaded in \"map.dae\"",
     1},
    {"MapModelSyntaxError",
     true,
     {Replace("map.dae", "</library_geometries>", "</library_geometries")},
     "ERROR map.dae:{NEXT_LINE}:3: Error in loading file \"map.dae\" in {DIR}: Error parsing end element tag. Line "
     "{NEXT_LINE}, position 3.",
     1},
    {"MapModelMissing", true, {Remove("map.dae")}, "ERROR map.dae: File not found: {DIR}/map.dae", 1},
    {"MapParametersSyntaxError",
     true,
     {Replace("parameters.xml", "</material_settings>", "</material_settings")},
     "ERROR parameters.xml:{NEXT_LINE}:1: Error in loading file \"parameters.xml\" in {DIR}: Error parsing end "
     "element tag. Line {NEXT_LINE}, position 1. (2 times)",
     1},
    {"UnreadableSunIntensity",
     true,
     {Replace("parameters.xml", "sun_intensity=\"1\"", "sun_intensity=\"bright\"")},
     "ERROR parameters.xml: Not found or error in 'sun_intensity' in <environment> in parameters.xml",
     1},
};

// Binary mode keeps the bytes as they are, line endings included, so that writing the text back
// changes nothing but the edit. A file that cannot be opened reads as an empty string, which Apply
// then reports as a pattern not found.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `from` as a regular expression: literal but for "{VALUE}".
std::regex Pattern(const std::string& from) {
  // Lists the characters with a meaning in a regular expression. Static, so it is compiled once
  // and not for each edit.
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  // In the replacement, `$&` stands for the matched character and the backslash before it is
  // literal, so each special character gets a backslash in front: `torque="{VALUE}"` becomes
  // `torque="\{VALUE\}"`.
  std::string re = std::regex_replace(from, special, R"(\$&)");
  // The placeholder has been escaped by now, so the search is for the escaped form, which is 9
  // characters long. Its replacement takes any run without a double quote, so the match cannot run
  // past the end of the attribute: `torque="\{VALUE\}"` ends up as `torque="[^"]*"`, which fits
  // whatever number the example car has.
  for (size_t at = re.find(R"(\{VALUE\})"); at != std::string::npos; at = re.find(R"(\{VALUE\})"))
    re.replace(at, 9, "[^\"]*");
  return std::regex(re);
}

// Applies the edit; returns the line (from 1) where it first changed the file, 0 for a removal.
int Apply(const fs::path& dir, const Edit& e) {
  const fs::path file = dir / e.file;
  if (e.remove) {
    // fs::remove returns false when there was nothing to delete. Without this check, a file
    // renamed in the example mod would leave the case running on a mod that its edit had not
    // changed.
    EXPECT_TRUE(fs::remove(file)) << e.file;
    // Real lines count from 1, so 0 can tell the caller that this edit has no line.
    return 0;
  }
  // Must outlive `m`, whose results are iterators into this string, and must not be changed while
  // they are in use.
  const std::string text = ReadAll(file);
  std::smatch m;
  const std::regex pattern = Pattern(e.from);
  if (!std::regex_search(text, m, pattern)) {
    // An edit that matches nothing would leave the mod unbroken and the later mismatch hard to
    // explain, so the file and pattern are reported here. ADD_FAILURE marks the test as failed
    // without returning, which is why it can be used in a function that returns a value; the test
    // itself runs on.
    ADD_FAILURE() << e.file << ": " << e.from;
    return 0;
  }
  const size_t first = m.position(0);
  // Runs the same pattern again over the whole text. With format_default every match is replaced,
  // with format_first_only just the one found above, so `first` is the place of the first change
  // either way.
  const std::string out = std::regex_replace(text, pattern, e.to,
                                             e.all ? std::regex_constants::format_default
                                                   : std::regex_constants::format_first_only);
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before the next edit or the checker reads it.
  std::ofstream(file, std::ios::binary) << out;
  // Counts the newlines ahead of the match in the text as it was before this edit. A match on the
  // third line has two before it, giving 1 + 2 = 3.
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + first, '\n'));
}

// Adds nothing to the base class; it gives TEST_P and the instantiation at the end a common name
// and sets the parameter type.
struct BrokenModTest : ::testing::TestWithParam<BrokenMod> {};

}  // namespace

// Copies the example mod, breaks the copy, runs the checker in this same process with its output
// captured, then fills in the placeholders and looks for the expected line. The source tree is
// only read.
TEST_P(BrokenModTest, PrintsItsLineAndExitCode) {
  const BrokenMod& c = GetParam();
  const fs::path examples = fs::path(SOFTCAR_SOURCE_DIR) / "assets/Mods";
  // The process id keeps test processes running at the same time apart, and the case name keeps
  // the cases of one process apart.
  const fs::path dir = fs::temp_directory_path() / ("broken-mod-" + std::to_string(::getpid())) / c.name;
  // Clears what an interrupted run with the same process id may have left. The copy below has no
  // overwrite option, so it would throw on a file that already exists.
  fs::remove_all(dir);
  // Creates only the folder above. The recursive copy makes `dir` itself and puts the mod's
  // contents straight into it, but it does not create missing parents.
  fs::create_directories(dir.parent_path());
  fs::copy(examples / (c.map ? "Maps/TestMapModExample" : "Cars/CarModExampleLight"), dir, fs::copy_options::recursive);
  int editLine = 0;
  for (const Edit& e : c.edits) {
    const int at = Apply(dir, e);
    // Keeps the first line that is not 0, so later edits do not move it and a removal placed first
    // would not claim it.
    if (!editLine) editLine = at;
  }

  // Named strings, because argv holds bare pointers into them: they must live until the command
  // returns, and it takes writable characters, which a string literal or c_str() would not give.
  std::string args[] = {"check", dir.string(), c.map ? "--map" : "--car", "--plain"};
  // Element 0 is the command's own name, as in a main function. There is no null pointer after the
  // last element, so the count of 4 passed below is the only bound.
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data()};
  // Everything written to standard output from here to GetCapturedStdout goes into `out`.
  // googletest allows one such capture at a time, so the two calls must stay paired around the
  // command.
  testing::internal::CaptureStdout();
  const int code = RunCheckCommand(4, argv);
  const std::string out = testing::internal::GetCapturedStdout();
  // Leaves the log's stderr setting at true whatever the command did to it, so that one case does
  // not affect the next in this process.
  eng::Log::SetStderr(true);
  // Nothing below needs the files: the output is in `out` and `dir` is still valid as a path. The
  // folder named after the process stays, as other cases share it.
  fs::remove_all(dir);

  // A copy, since the row belongs to the constant table.
  std::string line = c.line;
  // Searches from the start again after each replacement until none is left; the 5 is the length
  // of "{DIR}". The path is put in just as it was passed to the command, so the two spellings
  // agree.
  for (size_t at = line.find("{DIR}"); at != std::string::npos; at = line.find("{DIR}"))
    line.replace(at, 5, dir.string());
  for (size_t at = line.find("{NEXT_LINE}"); at != std::string::npos; at = line.find("{NEXT_LINE}"))
    line.replace(at, 11, std::to_string(editLine + 1));
  // Does not depend on the loop above having run first: "{NEXT_LINE}" has an underscore before
  // LINE, not a brace, so this search cannot hit it.
  for (size_t at = line.find("{LINE}"); at != std::string::npos; at = line.find("{LINE}"))
    line.replace(at, 6, std::to_string(editLine));
  // EXPECT and not ASSERT, so that a wrong exit code does not hide whether the line was printed.
  // The whole output is shown with the failure.
  EXPECT_EQ(code, c.code) << out;
  std::istringstream lines(out);
  bool found = false;
  // Compares whole lines, so extra text before or after the message counts as a miss. Other lines
  // are allowed, as one break may lead to further messages, and their order does not matter.
  for (std::string l; std::getline(lines, l);) found = found || l == line;
  EXPECT_TRUE(found) << "expected the line\n" << line << "\nin\n" << out;
}

// Makes one test per row and names it after the row, so a single case can be picked with a filter
// such as Checker/BrokenModTest.PrintsItsLineAndExitCode/NegativeDamper. Without the function the
// tests would be numbered, and inserting a row would rename those after it.
INSTANTIATE_TEST_SUITE_P(Checker, BrokenModTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
