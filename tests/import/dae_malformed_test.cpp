// Malformed files: each yields its message and no object, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "import/dae_loader2.h"
#include "mods/mod_log.h"
#include "tests/import/dae_fixture.h"

using namespace fixture;

namespace {

// The text is held as a function so that a document is built only when its test runs: a long-list
// row makes 60000 * 9 index numbers, over a megabyte of text. The test looks for the error as a
// part of the thrown message, but a note must equal a whole entry of the notes.
struct Case {
  const char* name;
  std::function<std::string()> text;
  std::string error;  // expected in the thrown error; empty: no error
  std::string note;   // expected among the reader's notes; empty: none checked
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Applies the edit to a fresh default document, so no row sees another row's changes, and returns
// it by value so that a caller can go straight on to Text().
Dae With(const std::function<void(Dae&)>& edit) {
  Dae d;
  edit(d);
  return d;
}

// Opens all the nodes before closing any, so each lies inside the one before. Each has a name and
// a matrix because the lack of either is an error of its own, which could be reported in place of
// the depth error. The row below asks for 300 levels against a limit of 256.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<node name=\"n\"><matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>";
  for (int i = 0; i < depth; ++i) s += "</node>";
  return s;
}

// One geometry "G" of one position and normal whose index list (or lists, one <triangles> each) is
// `triangles` triangles of zeros, long enough to be read in several pieces; `edit` changes numbers of
// the list by triangle and number.
std::string LongList(const std::vector<std::vector<std::pair<size_t, std::string>>>& edits, size_t triangles = 60000) {
  std::string prims;
  for (const auto& group : edits) {
    // Nine numbers a triangle: three corners with a position index, a normal index and a third
    // number, the uv index where the geometry has a map. So triangle * 9 + corner * 3 is the place
    // of a position index: 30000 * 9 + 3 is the second corner of triangle 30000, counting
    // triangles from 0.
    std::vector<std::string> numbers(triangles * 9, "0");
    // at() throws on a place past the list, so an edit that doesn't fit the triangle count fails
    // loudly instead of writing outside the vector.
    for (const auto& [at, text] : group) numbers.at(at) = text;
    std::string p;
    for (const std::string& n : numbers) p += n + ' ';
    prims += Triangles(p);
  }
  // With one position and one normal, 0 is the one index in range for either, so any other whole
  // number an edit puts there is a bad index.
  return With([&](Dae& d) {
           d.geometries = Geometry("G", "1 2 3", "0 0 1", "", prims);
           d.nodes = Node("N", "G");
         }).Text();
}

// Each row's name also becomes part of its test's name, with every character that is no letter or
// digit turned into an underscore, so names must still differ after that change. Rows with an
// expected error come first; the last rows expect a successful load, two of them with a note.
const Case kCases[] = {
    {"not COLLADA", [] { return std::string("<?xml version=\"1.0\"?><scene/>"); }, "Top-level element is not <COLLADA>", ""},
    {"no visual scenes",
     [] {
       // Starts from the unedited document, so the missing library is the one thing wrong with it.
       std::string t = Dae{}.Text();
       const size_t a = t.find("<library_visual_scenes>"), b = t.find("</library_visual_scenes>");
       // The length runs from the opening tag to the end of the closing one, so the whole element
       // goes and the rest stays well-formed. If the opening tag were not found, a would be npos
       // and erase would throw.
       return t.erase(a, b - a + std::string("</library_visual_scenes>").size());
     },
     "No <library_visual_scenes> in COLLADA file", ""},
    {"geometry not in library", [] { return With([](Dae& d) { d.geometries = ""; }).Text(); }, "Geometry not found: Tri-mesh", ""},
    {"no geometries library",
     [] {
       std::string t = Dae{}.Text();
       const size_t a = t.find("<library_geometries>"), b = t.find("</library_geometries>");
       return t.erase(a, b - a + std::string("</library_geometries>").size());
     },
     "No <library_geometries> for geometry 'Tri-mesh'", ""},
    {"empty positions",
     [] { return With([](Dae& d) { d.geometries = Geometry("Tri-mesh", "", "0 0 1", "", Triangles("0 0 0 0 0 0 0 0 0")); }).Text(); },
     "Index 0 out of range (0 positions) in <triangles> of geometry 'Tri-mesh'", ""},
    {"positions source under another id",
     [] {
       std::string t = Dae{}.Text();
       // The closing quote belongs to the pattern: it keeps the search from stopping at the longer
       // id that ends in "-positions-array".
       const std::string from = "id=\"Tri-mesh-positions\"";
       // Only the id changes, so references to the old one now lead nowhere, and the message has
       // to name the id that was sought rather than the one present.
       return t.replace(t.find(from), from.size(), "id=\"Other-positions\"");
     },
     "No source 'Tri-mesh-positions' in geometry 'Tri-mesh'", ""},
    {"normals source missing",
     [] {
       std::string t = Dae{}.Text();
       // Here the id of the number array is changed, not that of the source around it, yet the
       // expected message names the source.
       const std::string from = "id=\"Tri-mesh-normals-array\"";
       return t.replace(t.find(from), from.size(), "id=\"x\"");
     },
     "No source 'Tri-mesh-normals' in geometry 'Tri-mesh'", ""},
    {"index past the positions",
     [] { return With([](Dae& d) { d.geometries = Geometry("G", "1 2 3", "0 0 1", "", Triangles("0 0 0 3 0 0 0 0 0")); d.nodes = Node("N", "G"); }).Text(); },
     "Index 3 out of range (1 positions) in <triangles> of geometry 'G'", ""},
    {"uv index past the map",
     [] { return With([](Dae& d) { d.geometries = Geometry("G", "1 2 3", "0 0 1", "0 0", Triangles("0 0 0 0 0 1 0 0 0")); d.nodes = Node("N", "G"); }).Text(); },
     "Index 1 out of range (1 texture coordinates)", ""},
    {"matrix of fifteen numbers", [] { return With([](Dae& d) { d.nodes = Node("N", "", "", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0"); }).Text(); },
     "Expected 16 numbers in <matrix> of node 'N', found 15", ""},
    {"colour of three numbers", [] { return With([](Dae& d) { d.effects = Effect("Mat-effect", Lambert("1 1 1")); }).Text(); },
     "Expected 4 numbers in <color> of effect 'Mat-effect', found 3", ""},
    {"word among positions",
     [] { return With([](Dae& d) { d.geometries = Geometry("Tri-mesh", "1 2 abc", "0 0 1", "", Triangles("0 0 0")); }).Text(); },
     "Not a number in <float_array id=\"Tri-mesh-positions-array\">: 'abc'", ""},
    {"nan among normals",
     [] { return With([](Dae& d) { d.geometries = Geometry("Tri-mesh", "1 2 3", "0 nan 1", "", Triangles("0 0 0")); }).Text(); },
     "Not a number in <float_array id=\"Tri-mesh-normals-array\">: 'nan'", ""},
    {"comma decimal in a matrix", [] { return With([](Dae& d) { d.nodes = Node("N", "", "", "1,5 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"); }).Text(); },
     "Not a number in <matrix> of node 'N': '1,5'", ""},
    {"negative index",
     [] { return With([](Dae& d) { d.geometries = Geometry("Tri-mesh", "1 2 3", "0 0 1", "", Triangles("0 0 0 -1 0 0 0 0 0")); }).Text(); },
     "Not a number in <p> of geometry 'Tri-mesh': '-1'", ""},
    {"bad number after the whole triangles", [] { return With([](Dae& d) { d.geometries = TriangleGeometry(); d.geometries.replace(d.geometries.find("0 0 0 1 1 1 2 1 2"), 17, "0 0 0 1 1 1 2 1 2 0 x"); }).Text(); },
     "Not a number in <p> of geometry 'Tri-mesh': 'x'", ""},
    // Long lists: the first bad number in the text wins over any bad index, else the first bad index.
    {"bad index early, bad number at the end of a long list", [] { return LongList({{{4, "5"}, {60000 * 9 - 1, "x"}}}); },
     "Not a number in <p> of geometry 'G': 'x'", ""},
    {"two bad indices far apart in a long list", [] { return LongList({{{30000 * 9 + 3, "8"}, {50000 * 9, "7"}}}); },
     "Index 8 out of range (1 positions) in <triangles> of geometry 'G'", ""},
    {"bad index in the last triangle of a long list", [] { return LongList({{{60000 * 9 - 3, "9"}}}); },
     "Index 9 out of range (1 positions)", ""},
    {"bad index in a first group, bad number in a second", [] { return LongList({{{0, "3"}}, {{17, "1.5"}}}, 30000); },
     "Not a number in <p> of geometry 'G': '1.5'", ""},
    {"bad number in a first group, bad input offset in a second",
     [] {
       return With([](Dae& d) {
         // Both groups are bad: the first has a word in its index list, the second an input offset
         // that is no number. The first group's error must win, so faults are reported in document
         // order even across different kinds.
         d.geometries = Geometry("G", "1 2 3", "0 0 1", "",
                                 Triangles("0 0 0 0 0 0 0 y 0") +
                                     Triangles("0 0 0 0 0 0 0 0 0", "", "<input semantic=\"VERTEX\" offset=\"z\"/>"));
         d.nodes = Node("N", "G");
       }).Text();
     },
     "Not a number in <p> of geometry 'G': 'y'", ""},
    {"node without name",
     [] { return With([](Dae& d) { d.nodes = "<node id=\"x\"><matrix sid=\"transform\">" + std::string(kIdentity) + "</matrix></node>"; }).Text(); },
     "Node without name", ""},
    {"node without matrix", [] { return With([](Dae& d) { d.nodes = "<node name=\"Bare\"><translate>1 2 3</translate></node>"; }).Text(); },
     "No transform matrix in node 'Bare'", ""},
    {"effect without profile", [] { return With([](Dae& d) { d.effects = "<effect id=\"Mat-effect\"/>"; }).Text(); },
     "No <profile_COMMON> in effect 'Mat-effect'", ""},
    {"effect without common technique",
     [] { return With([](Dae& d) { d.effects = "<effect id=\"E\"><profile_COMMON><technique sid=\"other\"/></profile_COMMON></effect>"; }).Text(); },
     "No <technique sid=\"common\"> in effect 'E'", ""},
    {"duplicate effect id", [] { return With([](Dae& d) { d.effects += d.effects; }).Text(); }, "Duplicate effect id 'Mat-effect'", ""},
    {"duplicate material id", [] { return With([](Dae& d) { d.materials += d.materials; }).Text(); }, "Duplicate material id 'Mat-material'", ""},
    {"duplicate image id",
     [] { return With([](Dae& d) { d.images = "<image id=\"i\"><init_from>a.png</init_from></image><image id=\"i\"><init_from>b.png</init_from></image>"; }).Text(); },
     "Duplicate image id 'i'", ""},
    {"duplicate geometry id", [] { return With([](Dae& d) { d.geometries += d.geometries; }).Text(); }, "Duplicate geometry id 'Tri-mesh'", ""},
    {"two meshes in a geometry",
     [] { return With([](Dae& d) { d.geometries = "<geometry id=\"Tri-mesh\"><mesh/><mesh/></geometry>"; }).Text(); },
     "Several <mesh> in <geometry>", ""},
    {"nodes nested too deep", [] { return With([](Dae& d) { d.nodes = Nested(300); }).Text(); }, "Nodes nested deeper than 256", ""},
    // Not failures: logged and read on.
    {"polylist only",
     [] {
       return With([](Dae& d) {
         // The geometry is complete but its faces are in a polylist, so there is no triangles
         // element to read. The load must still give an object and leave a note naming the
         // geometry.
         d.geometries = Geometry("Tri-mesh", "1 2 3 4 5 6 7 8 9", "0 0 1", "",
                                 "<polylist count=\"1\"><input semantic=\"VERTEX\" offset=\"0\"/><vcount>3</vcount><p>0 1 2</p></polylist>");
       }).Text();
     },
     "", "no have triangles in: Tri-mesh"},
    {"geometry without mesh", [] { return With([](Dae& d) { d.geometries = "<geometry id=\"Tri-mesh\"/>"; }).Text(); }, "",
     "no have triangles in: Tri-mesh"},
    {"short index list", [] { return With([](Dae& d) { d.geometries = TriangleGeometry(); d.geometries.replace(d.geometries.find("0 0 0 1 1 1 2 1 2"), 17, "0 0 0 1 1 1 2 1"); }).Text(); },
     "", ""},
};

class DaeMalformedTest : public ::testing::TestWithParam<Case> {
 protected:
  // The stderr switch and the mod log are static, shared by all tests in the process, so they are
  // set before every case.
  void SetUp() override {
    eng::Log::SetStderr(false);
    ModLog::Clear();
  }
  // GoogleTest runs this even when the test body fails, so later tests get their stderr output
  // back.
  void TearDown() override { eng::Log::SetStderr(true); }
};

// Builds the row's document, loads it from a folder held in memory, and compares the outcome with
// the row: either a thrown error and an empty world, or an object and no error.
TEST_P(DaeMalformedTest, ReportsAndDoesNotCrash) {
  const Case& c = GetParam();
  // Declared before the load so that the objects the loader makes can be counted in it afterwards.
  eng::World world;
  MemoryModelFolder folder("Cars/Bad");
  folder.Add("bad.dae", c.text());
  std::vector<eng::MaterialPtr> mats;
  std::string error;
  // Stays null when the loader throws, because the assignment below then never happens. The object
  // count is therefore the check that shows objects left behind by a failed load.
  eng::GameObject* root = nullptr;
  try {
    // Only the loader's own error type is caught. Any other exception leaves the body and
    // GoogleTest reports it as a failure, so a stray standard exception doesn't pass for a proper
    // message.
    root = DaeLoader2::LoadFile(folder, "bad.dae", mats, false);
  } catch (const DaeLoader2::Error& e) {
    error = e.what();
  }
  // The empty string needs its own branch: find("") succeeds in any text, so the search below
  // would accept every message.
  if (c.error.empty()) {
    EXPECT_EQ(error, "");
    EXPECT_NE(root, nullptr);
  } else {
    // A part of the message is enough, so a row may leave off the end, as the one expecting "Index
    // 9 out of range (1 positions)" does.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(world.objectCount(), 0u);  // nothing half-built
  }
  if (!c.note.empty()) {
    const auto& n = DaeLoader2::Notes();
    EXPECT_NE(std::find(n.begin(), n.end(), c.note), n.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DaeMalformedTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  // GoogleTest allows only letters, digits and underscores here: "not COLLADA" becomes
  // "not_COLLADA".
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// Text that is not well-formed XML takes another path than the rows above: the loader returns null
// without throwing and writes the parser's fault to the mod log.
TEST(DaeMalformed, UnreadableXmlNamesTheParserFaultAndItsLine) {
  eng::Log::SetStderr(false);
  const std::string whole = Dae{}.Text();
  // Each case keeps the first `cut` characters of a good document: none, 40, or all but the last
  // 12. The fault is compared as a beginning, so the last one can leave out its line and position.
  const struct {
    size_t cut;
    const char* fault;
  } cases[] = {{0, "No document element found. Line 1, position 1."},
               {40, "Could not determine tag type. Line 2, position 1."},
               {whole.size() - 12, "Start-end tags mismatch."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    // The check below looks at the start of the log, where a message from the previous round would
    // otherwise still stand.
    ModLog::Clear();
    eng::World world;
    MemoryModelFolder folder("Cars/Bad");
    folder.Add("cut.dae", whole.substr(0, c.cut));
    std::vector<eng::MaterialPtr> mats;
    EXPECT_EQ(DaeLoader2::LoadFile(folder, "cut.dae", mats, false), nullptr);
    // rfind with position 0 can match only at the very beginning, so a result of 0 means the log
    // starts with this text.
    EXPECT_EQ(ModLog::Text().rfind("-<color=red>Error in loading file \"cut.dae\" in Cars/Bad: " + std::string(c.fault), 0), 0u)
        << ModLog::Text();
    // The file exists and is merely unreadable, so it must not be reported as missing too.
    EXPECT_EQ(ModLog::Text().find("File not found"), std::string::npos);
  }
  // There is no fixture here to restore this. The checks above are EXPECTs, which don't leave the
  // function, so a failed one still gets here.
  eng::Log::SetStderr(true);
}

}  // namespace
