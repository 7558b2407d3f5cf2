// The reader on small fixtures: geometry and axes, sub-meshes, index formats, materials and effects,
// the texture cache, the two main-thread steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "import/dae_loader2.h"
#include "mods/mod_log.h"
#include "tests/import/dae_fixture.h"

using namespace fixture;
using eng::Vec2;
using eng::Vec3;

namespace {

// A real 2x2 image from the engine's own encoder, so the loader has something it can decode. The
// string is built from a range because the bytes may include zeros.
std::string PngBytes() {
  eng::Texture2D t(2, 2);
  auto png = t.EncodeToPNG();
  return std::string(png.begin(), png.end());
}

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-5f) { return glm::length(a - b) < eps; }

// Each test gets its own world, folder and material list, but the mod log, the image caches and
// the stderr switch are shared by the whole process. SetUp therefore resets them, so that a
// texture cached by one test cannot change the decode counts of another.
class DaeLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetStderr(false);
    ModLog::Clear();
    DaeLoader2::DestroyLoadedCarImages();
    DaeLoader2::DestroyLoadedMapImages();
  }
  void TearDown() override { eng::Log::SetStderr(true); }

  // Stores the document under the given name and loads it on the calling thread, without a queue.
  // Reader errors pass through as exceptions. Tests call it repeatedly and expect mats to hold
  // just the latest model's materials.
  eng::GameObject* Load(const Dae& dae, bool isMap = false, const std::string& name = "model.dae") {
    folder.Add(name, dae.Text());
    return DaeLoader2::LoadFile(folder, name, mats, isMap);
  }
  // The path may go down several levels, as in "A/A1/A1x". A missing object gives null, which
  // callers check when its existence is in question.
  eng::GameObject* Child(eng::GameObject* root, const std::string& path) {
    eng::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // Does not check for null, so the object must have a mesh filter with a mesh.
  static eng::Mesh& MeshOf(eng::GameObject* go) { return *go->GetComponent<eng::MeshFilter>()->sharedMesh; }
  static bool HasNote(const std::string& s) {
    const auto& n = DaeLoader2::Notes();
    return std::find(n.begin(), n.end(), s) != n.end();
  }

  eng::World world;
  MemoryModelFolder folder{"Cars/Test"};
  std::vector<eng::MaterialPtr> mats;
};

TEST_F(DaeLoaderTest, PointsNormalsAndNodeTranslationChangeAxes) {
  Dae dae;
  // A single position used for all three corners is enough here, since only the change of axes is
  // tested, not the shape.
  dae.geometries = Geometry("G", "1 2 3", "0 0 1", "", Triangles("0 0 0 0 0 0 0 0 0"));
  dae.nodes = Node("Moved", "G", "", "1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1");
  eng::GameObject* root = Load(dae);
  ASSERT_NE(root, nullptr);
  eng::GameObject* moved = Child(root, "Moved");
  ASSERT_NE(moved, nullptr);
  // The file's (x, y, z) becomes (-x, z, -y), so (1, 2, 3) turns into (-1, 3, -2). Node
  // translations and mesh points must follow the same rule, or parts would drift away from their
  // nodes.
  EXPECT_TRUE(Near(moved->transform()->localPosition(), Vec3(-1, 3, -2)));
  EXPECT_TRUE(Near(moved->transform()->localScale(), Vec3(1, 1, 1)));
  EXPECT_TRUE(Near(MeshOf(moved).vertices()[0], Vec3(-1, 3, -2)));
  EXPECT_TRUE(Near(MeshOf(moved).normals()[0], Vec3(0, 1, 0)));  // file up (Z) is engine up (Y)
}

TEST_F(DaeLoaderTest, NodeMatrixMapsLikeItsPoints) {
  // Rotation about a skew axis, uneven scale and a translation: the converted node must move a
  // converted point where the file's matrix moves the original one.
  const glm::mat4 fileM = glm::translate(glm::mat4(1), glm::vec3(0.5f, -2, 4)) *
                          glm::rotate(glm::mat4(1), 0.7f, glm::normalize(glm::vec3(1, 2, 3))) *
                          glm::scale(glm::mat4(1), glm::vec3(2, 0.5f, 3));
  std::string rows;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) rows += std::to_string(fileM[c][r]) + " ";
  rows.pop_back();
  Dae dae;
  dae.nodes = Node("N", "", Node("Child", "", "", "1 0 0 0 0 1 0 5 0 0 1 0 0 0 0 1"), rows);
  eng::GameObject* root = Load(dae);
  ASSERT_NE(root, nullptr);
  // The expected axis change, written out separately from the loader: (-3, 2, 7) becomes (3, 7,
  // -2).
  auto toEngine = [](glm::vec3 p) { return Vec3(-p.x, p.z, -p.y); };
  const eng::Transform* n = Child(root, "N")->transform();
  // These four points do not lie in one plane, so together they pin down the whole transform,
  // translation included. The tolerance is wider than elsewhere because the matrix was written
  // with six decimals and passes through several float steps.
  for (const glm::vec3 q : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(-3, 2, 7)})
    EXPECT_TRUE(Near(n->TransformPoint(toEngine(q)), toEngine(glm::vec3(fileM * glm::vec4(q, 1))), 1e-4f));
  // The child's file translation (0, 5, 0) becomes (0, 0, -5) under its parent.
  EXPECT_TRUE(Near(Child(root, "N/Child")->transform()->position(), n->TransformPoint(Vec3(0, 0, -5)), 1e-4f));
}

TEST_F(DaeLoaderTest, CornersAreReversedWithTheirOwnNormalsAndUVs) {
  // Corner A uses normal 0 and uv 0, B normal 1 and uv 1, C normal 1 and uv 2.
  ASSERT_NE(Load(Dae{}), nullptr);
  // The loaded model is the only root in this test's world, so the first root object is the model.
  eng::Mesh& m = MeshOf(Child(world.RootObjects().front(), "Tri"));
  ASSERT_EQ(m.vertices().size(), 3u);
  EXPECT_TRUE(Near(m.vertices()[0], Vec3(-7, 9, -8)));  // C
  EXPECT_TRUE(Near(m.vertices()[1], Vec3(-4, 6, -5)));  // B
  EXPECT_TRUE(Near(m.vertices()[2], Vec3(-1, 3, -2)));  // A
  // Corner C uses normal 1, which is (0, 1, 0) in the file and (0, 0, -1) in the engine. Corner A,
  // now last, keeps normal 0, which becomes (0, 1, 0).
  EXPECT_TRUE(Near(m.normals()[0], Vec3(0, 0, -1)));
  EXPECT_TRUE(Near(m.normals()[2], Vec3(0, 1, 0)));
  EXPECT_EQ(m.uv()[0], Vec2(1, 1));
  EXPECT_EQ(m.uv()[1], Vec2(1, 0));
  EXPECT_EQ(m.uv()[2], Vec2(0, 0));
  // The reversal is done in the vertex order, so the index list itself simply counts up.
  EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(DaeLoaderTest, FloorWrittenCounterClockwiseFromAboveFacesUp) {
  Dae dae;
  dae.geometries = Geometry("Floor", "0 0 0 1 0 0 0 1 0", "0 0 1", "", Triangles("0 0 0 1 0 0 2 0 0"));
  dae.nodes = Node("Floor", "Floor");
  ASSERT_NE(Load(dae), nullptr);
  eng::Mesh& m = MeshOf(Child(world.RootObjects().front(), "Floor"));
  // The normal stored in the file already points up and would hide a wrong winding, so it is
  // computed anew. The corners are now (0, 0, -1), (-1, 0, 0) and (0, 0, 0), whose edges give (0,
  // 1, 0). Unreversed corners would give a floor facing down.
  m.RecalculateNormals();  // from the winding, clockwise front faces
  EXPECT_TRUE(Near(m.normals()[0], Vec3(0, 1, 0)));
}

TEST_F(DaeLoaderTest, TwoGroupsGiveTwoSubMeshesAndAnEmptySlot) {
  Dae dae;
  dae.geometries = Geometry("G", "0 0 0 1 0 0 0 1 0 0 0 1", "0 0 1", "",
                            Triangles("0 0 0 1 0 0 2 0 0 1 0 0 2 0 0 3 0 0", "Mat-material") +
                                Triangles("3 0 0 2 0 0 0 0 0"));
  dae.nodes = Node("Two", "G");
  eng::GameObject* root = Load(dae);
  ASSERT_NE(root, nullptr);
  eng::GameObject* two = Child(root, "Two");
  eng::Mesh& m = MeshOf(two);
  ASSERT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(m.GetTriangles(1), (std::vector<uint32_t>{6, 7, 8}));
  // Every corner gets its own vertex: 6 + 3 = 9, although the file has only four positions. The
  // second sub-mesh therefore starts at index 6.
  EXPECT_EQ(m.vertices().size(), 9u);
  EXPECT_TRUE(Near(m.vertices()[6], Vec3(0, 0, 0)));  // third corner of the last triangle first
  auto* r = two->GetComponent<eng::MeshRenderer>();
  // The material list must have one slot per sub-mesh even if a group names no material. Dropping
  // the empty slot would shift later materials onto the wrong triangles.
  ASSERT_EQ(r->sharedMaterials.size(), 2u);
  ASSERT_NE(r->sharedMaterials[0], nullptr);
  EXPECT_EQ(r->sharedMaterials[0]->name, "Mat");
  EXPECT_EQ(r->sharedMaterials[1], nullptr);
  EXPECT_FALSE(r->receiveShadows);
}

TEST_F(DaeLoaderTest, WithoutMapSourceEveryUVIsZero) {
  Dae dae;
  // The uv indices 5, 6 and 7 refer to nothing, because the geometry has no uv source. The reader
  // must not look them up, and still has to deliver one uv per vertex.
  dae.geometries = Geometry("G", "1 2 3 4 5 6 7 8 9", "0 0 1", "", Triangles("0 0 5 1 0 6 2 0 7"));
  dae.nodes = Node("N", "G");
  ASSERT_NE(Load(dae), nullptr);
  const auto& uv = MeshOf(Child(world.RootObjects().front(), "N")).uv();
  ASSERT_EQ(uv.size(), 3u);
  for (const Vec2& t : uv) EXPECT_EQ(t, Vec2(0, 0));
}

// n triangles over three positions.
std::string ManyTriangles(int n) {
  std::string p;
  // One triangle takes 18 characters: nine digits, each followed by a space.
  p.reserve(static_cast<size_t>(n) * 18);
  for (int i = 0; i < n; ++i) p += "0 0 0 1 0 1 2 0 2 ";
  return Geometry("Big", "0 0 0 1 0 0 0 1 0", "0 0 1", "0 0 1 0 0 1", Triangles(p));
}

TEST_F(DaeLoaderTest, IndexFormatSwitchesAbove21000Triangles) {
  struct Case {
    int triangles;
    eng::IndexFormat format;
    bool warned;
  };
  // The two cases lie on either side of the limit, which 21000 itself does not exceed. Even 21001
  // triangles make only 63003 vertices, which 16-bit indices could still address, so the switch
  // depends on the triangle count and not on running out of indices.
  for (const Case& c : {Case{21000, eng::IndexFormat::UInt16, false}, Case{21001, eng::IndexFormat::UInt32, true}}) {
    SCOPED_TRACE(c.triangles);
    // The log is compared as a whole below, so it must hold only what this case writes.
    ModLog::Clear();
    Dae dae;
    dae.geometries = ManyTriangles(c.triangles);
    dae.nodes = Node("Body", "Big");
    eng::GameObject* root = Load(dae);
    ASSERT_NE(root, nullptr);
    eng::Mesh& m = MeshOf(Child(root, "Body"));
    EXPECT_EQ(m.indexFormat, c.format);
    EXPECT_EQ(m.vertices().size(), 3u * c.triangles);
    EXPECT_EQ(HasNote("Body - set IndexFormat to UInt32"), c.warned);
    const std::string screen =
        "-<color=orange>Warning! Object with name 'Body' has too many triangles (more then 21000)!</color>\n";
    EXPECT_EQ(ModLog::Text() == screen, c.warned) << ModLog::Text();
  }
}

TEST_F(DaeLoaderTest, NumbersReadAsTheStandardParserReadsThem) {
  // Short decimals take a fast path; exponents, long mantissas and signs take the general one.
  const char* texts[] = {"0",        "-0.5",      "+2.25",       "1.",          ".5",         "0.7071068",
                         "-12.375",  "16777216",  "16777217",    "123456789",   "0.1234567891", "1e-3",
                         "-2.5E+2",  "3.4028235e38", "0.000001", "99999999.5", "7.000000000001"};
  std::string positions;
  for (const char* t : texts) positions += std::string(t) + " 0 0 ";
  std::string p;
  for (size_t i = 0; i < std::size(texts); ++i) p += std::to_string(i) + " 0 0 ";
  // Seventeen texts leave 17 % 3 = 2 corners in the last triangle, so one corner of six
  // characters, "0 0 0 ", is copied from the start. The outer % 3 adds nothing when the count
  // already divides by three.
  p += p.substr(0, (3 - std::size(texts) % 3) % 3 * 6);  // complete the last triangle
  Dae dae;
  dae.geometries = Geometry("G", positions, "0 0 1", "", Triangles(p));
  dae.nodes = Node("N", "G");
  ASSERT_NE(Load(dae), nullptr);
  const auto& v = MeshOf(Child(world.RootObjects().front(), "N")).vertices();
  for (size_t i = 0; i < std::size(texts); ++i) {
    // Finds where text i ends up: 3 goes to vertex 5, 4 stays at 4 and 5 goes to 3.
    const size_t corner = i / 3 * 3 + (2 - i % 3);  // corners are reversed per triangle
    // Compared for equality, without a tolerance, because the reader must round just as strtof
    // does. The minus sign comes from the change of axes.
    EXPECT_EQ(v[corner].x, -std::strtof(texts[i], nullptr)) << texts[i];
  }
}

TEST_F(DaeLoaderTest, LargeArraysReadInPiecesMatchASerialRead) {
  // Enough numbers that the arrays are split over worker threads; values encode their index.
  const int n = 120000;
  std::string pos, p;
  // The x value is the index itself, and y and z repeat with different periods. A piece that is
  // lost, doubled or put in the wrong place therefore shows up at the first vertex it affects.
  for (int i = 0; i < n; ++i) pos += std::to_string(i) + " " + std::to_string(i % 97) + ".5 -" + std::to_string(i % 13) + " ";
  for (int i = 0; i < n; ++i) p += std::to_string(i) + " 0 0 ";
  Dae dae;
  dae.geometries = Geometry("G", pos, "0 0 1", "", Triangles(p));
  dae.nodes = Node("N", "G");
  ASSERT_NE(Load(dae), nullptr);
  const auto& v = MeshOf(Child(world.RootObjects().front(), "N")).vertices();
  ASSERT_EQ(v.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int src = i / 3 * 3 + (2 - i % 3);
    // For i = 0 the source is corner 2, written as "2 2.5 -2" in the file, which becomes (-2, -2,
    // -2.5). The numbers are small enough for floats to hold them exactly, so plain equality
    // works. ASSERT stops at the first difference, since one error could otherwise print thousands
    // of lines.
    ASSERT_EQ(v[i], Vec3(-static_cast<float>(src), static_cast<float>(-(src % 13)), -(static_cast<float>(src % 97) + 0.5f))) << i;
  }
  // Two bad tokens in different pieces: the first in the text is reported.
  std::string bad = pos;
  // The spaces on both sides make the search hit the whole x value and not part of a longer
  // number. The replacements have the same length, so the rest of the text stays where it was.
  bad.replace(bad.find(" 100000 "), 8, " 1x0000 ");
  bad.replace(bad.find(" 20000 "), 7, " 2y000 ");
  dae.geometries = Geometry("G", bad, "0 0 1", "", Triangles(p));
  try {
    Load(dae);
    ADD_FAILURE() << "no error";
  } catch (const DaeLoader2::Error& e) {
    // 20000 comes before 100000 in the text, so its token must be the one named, whichever worker
    // fails first. That keeps the message the same from run to run.
    EXPECT_STREQ(e.what(), "Not a number in <float_array id=\"G-positions-array\">: '2y000'");
  }
}

TEST_F(DaeLoaderTest, HierarchyIsBuiltInPreOrderUnderTheRoot) {
  Dae dae;
  dae.nodes = Node("A", "", Node("A1", "Tri-mesh", Node("A1x")) + Node("A2")) + Node("B");
  eng::GameObject* root = Load(dae);
  ASSERT_NE(root, nullptr);
  std::vector<std::string> order;
  // Nodes must list a parent before its children, and a whole subtree before the next sibling: A1x
  // comes before A2.
  for (const auto& n : DaeLoader2::Nodes()) order.push_back(n.Name);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "A1x", "A2", "B"}));
  // Only A and B hang directly under the root. A1 and A2 must be found under A.
  EXPECT_EQ(root->transform()->childCount(), 2);
  ASSERT_NE(Child(root, "A/A1/A1x"), nullptr);
  EXPECT_NE(Child(root, "A/A1")->GetComponent<eng::MeshFilter>(), nullptr);
  EXPECT_EQ(Child(root, "A")->GetComponent<eng::MeshFilter>(), nullptr);
}

TEST_F(DaeLoaderTest, TransparentAlphaChoosesTheCallersTransparentShader) {
  struct Case {
    bool isMap;
    const char* alpha;
    const char* shader;
  };
  const Case cases[] = {{false, "0.5", "SoftBody/SoftBodyTransparentSpecular"},
                        {true, "0.5", "Transparent/Specular"},
                        {false, "1", "SoftBody/SoftBodySpecular"},
                        {true, "1", "Specular"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shader));
    Dae dae;
    // The alpha comes from the transparent element, while red, green and blue still come from the
    // diffuse colour, whose own alpha stays 1. An alpha of 1 must keep the opaque shader even
    // though the element is present.
    dae.effects = Effect("Mat-effect", Lambert("0.8 0.2 0.1 1", "<transparent opaque=\"A_ONE\"><color sid=\"alpha\">1 1 1 " +
                                                                     std::string(c.alpha) + "</color></transparent>"));
    ASSERT_NE(Load(dae, c.isMap), nullptr);
    // Still one material after several loads in the loop, so a load replaces the list and does not
    // add to it.
    ASSERT_EQ(mats.size(), 1u);
    EXPECT_EQ(DaeLoader2::MaterialInfos()[0].ShaderName, c.shader);
    const eng::Color col = mats[0]->color();
    EXPECT_FLOAT_EQ(col.r, 0.8f);
    EXPECT_FLOAT_EQ(col.a, std::stof(c.alpha));
    EXPECT_FLOAT_EQ(mats[0]->GetFloat("_Shininess"), 0.3f);
  }
}

TEST_F(DaeLoaderTest, OlderShadingModelsReadLikeLambert) {
  struct Case {
    std::string shading;
    eng::Color colour;
    bool noted;
  };
  // The specular colour must not be taken for the main one: in the first row diffuse wins, and
  // with specular alone the result is white with a note. The constant model has no diffuse, so its
  // emission is used. The last row is an effect without any shading model.
  const Case cases[] = {
      {"<phong><diffuse><color sid=\"diffuse\">0.1 0.2 0.3 1</color></diffuse><specular><color>1 1 1 1</color></specular></phong>",
       {0.1f, 0.2f, 0.3f, 1}, false},
      {"<blinn><diffuse><color sid=\"diffuse\">0.4 0.5 0.6 1</color></diffuse></blinn>", {0.4f, 0.5f, 0.6f, 1}, false},
      {"<constant><emission><color sid=\"emission\">0.7 0.8 0.9 1</color></emission></constant>", {0.7f, 0.8f, 0.9f, 1}, false},
      {"<phong><specular><color>1 1 1 1</color></specular></phong>", {1, 1, 1, 1}, true},
      {"", {1, 1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shading);
    Dae dae;
    dae.effects = Effect("Mat-effect", c.shading);
    ASSERT_NE(Load(dae), nullptr);
    ASSERT_EQ(mats.size(), 1u);
    const eng::Color col = mats[0]->color();
    EXPECT_NEAR(col.r, c.colour.r, 1e-6);
    EXPECT_NEAR(col.g, c.colour.g, 1e-6);
    EXPECT_NEAR(col.b, c.colour.b, 1e-6);
    EXPECT_EQ(HasNote("No usable colour in effect 'Mat-effect', white is used"), c.noted);
  }
}

TEST_F(DaeLoaderTest, MaterialsComeBackInFileOrderAndMissingEffectsStayWhite) {
  Dae dae;
  // B stands before A, so a list sorted by name or id would fail. A refers to an effect that does
  // not exist and must still yield a material, as leaving it out would break the order.
  dae.materials = Material("B-material", "B", "Mat-effect") + Material("A-material", "A", "Nope-effect");
  ASSERT_NE(Load(dae), nullptr);
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_EQ(mats[0]->name, "B");
  EXPECT_EQ(mats[1]->name, "A");
  EXPECT_FLOAT_EQ(mats[0]->color().g, 0.2f);
  EXPECT_FLOAT_EQ(mats[1]->color().g, 1.0f);
  EXPECT_TRUE(HasNote("Effect in effectsDictionary not found: Nope-effect"));
  // The node's symbol "Mat-material" names no material now: the slot stays empty.
  EXPECT_EQ(Child(world.RootObjects().front(), "Tri")->GetComponent<eng::MeshRenderer>()->sharedMaterials[0], nullptr);
}

// The texture is reached in steps: the effect names tex-sampler, the sampler names tex-surface,
// and the surface names the image id tex-png. Only the image element gives the file name.
const char* kTextureParams =
    "<newparam sid=\"tex-surface\"><surface type=\"2D\"><init_from>tex-png</init_from></surface></newparam>"
    "<newparam sid=\"tex-sampler\"><sampler2D><source>tex-surface</source></sampler2D></newparam>";

Dae TexturedModel(const std::string& file) {
  Dae dae;
  dae.effects = Effect("Mat-effect", "<lambert><diffuse><texture texture=\"tex-sampler\" texcoord=\"UVMap\"/></diffuse></lambert>",
                       kTextureParams);
  dae.images = "<image id=\"tex-png\" name=\"tex\"><init_from>" + file + "</init_from></image>";
  return dae;
}

TEST_F(DaeLoaderTest, DiffuseTextureFollowsTheSamplerChainToTheImage) {
  folder.Add("tex.png", PngBytes());
  ASSERT_NE(Load(TexturedModel("tex.png")), nullptr);
  ASSERT_EQ(mats.size(), 1u);
  ASSERT_NE(mats[0]->mainTexture(), nullptr);
  // The cache key is the model folder's path plus the file name. The material must share the
  // cached texture and not hold a copy.
  EXPECT_EQ(mats[0]->mainTexture(), DaeLoader2::GetLoadedCustomImagesListForTag("Car").at("Cars/Test/tex.png"));
  // White leaves the texture's own colours untinted.
  EXPECT_EQ(mats[0]->color(), eng::Color(1, 1, 1, 1));
  EXPECT_TRUE(DaeLoader2::Notes().empty());
}

// Two different failures: first the image is defined but its file is absent, then the effect names
// an image id that the document does not define. Neither stops the model from loading.
TEST_F(DaeLoaderTest, MissingImagesAreReportedAndCachedAsNone) {
  Dae dae = TexturedModel("gone.png");
  ASSERT_NE(Load(dae), nullptr);
  EXPECT_EQ(mats[0]->mainTexture(), nullptr);
  EXPECT_FALSE(DaeLoader2::Images()[0].loaded);
  // The failed image is entered in the cache as well, so the attempt is remembered along with the
  // successful ones.
  EXPECT_EQ(DaeLoader2::GetLoadedCustomImagesListForTag("Car").count("Cars/Test/gone.png"), 1u);
  // An effect naming an image the file does not define.
  dae.images.clear();
  ASSERT_NE(Load(dae), nullptr);
  EXPECT_TRUE(HasNote("Image in imagesDictionary not found: tex-png"));
}

// The image library is missing altogether. That must not count as an error, since no effect in the
// document asks for an image.
TEST_F(DaeLoaderTest, UntexturedModelWithoutImageLibraryLoads) {
  Dae dae;
  dae.hasImages = false;
  eng::GameObject* root = Load(dae);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(Child(root, "Tri"), nullptr);
  EXPECT_EQ(ModLog::RedLines(), 0);
}

// Counts decodes in the folder to tell a cache hit from a new load: two car models share one
// decode, a map load adds a second, and loading again after the car images are destroyed adds a
// third.
TEST_F(DaeLoaderTest, SharedTextureIsLoadedOncePerTagUntilDestroyed) {
  folder.Add("shared.png", PngBytes());
  ASSERT_NE(Load(TexturedModel("shared.png"), false, "body.dae"), nullptr);
  const eng::TexturePtr first = mats[0]->mainTexture();
  ASSERT_NE(Load(TexturedModel("shared.png"), false, "door.dae"), nullptr);
  EXPECT_EQ(mats[0]->mainTexture(), first);
  EXPECT_EQ(folder.textureDecodes(), 1);

  ASSERT_NE(Load(TexturedModel("shared.png"), true, "map.dae"), nullptr);  // another tag: its own entry
  EXPECT_EQ(folder.textureDecodes(), 2);

  DaeLoader2::DestroyLoadedCarImages();
  EXPECT_TRUE(DaeLoader2::GetLoadedCustomImagesListForTag("Car").empty());
  ASSERT_NE(Load(TexturedModel("shared.png"), false, "body.dae"), nullptr);
  EXPECT_EQ(folder.textureDecodes(), 3);
  EXPECT_NE(mats[0]->mainTexture(), first);
}

TEST_F(DaeLoaderTest, MissingFileIsReportedInRed) {
  eng::GameObject* root = DaeLoader2::LoadFile(folder, "absent.dae", mats, false);
  EXPECT_EQ(root, nullptr);
  // A missing file is reported by a null result and a log line, unlike bad content, which throws.
  // The path in the message includes the folder.
  EXPECT_EQ(ModLog::Text(), "-<color=red>File not found: Cars/Test/absent.dae</color>\n");
}

TEST_F(DaeLoaderTest, BackgroundLoadMakesTwoMainThreadSteps) {
  folder.Add("model.dae", Dae{}.Text());
  eng::MainThreadQueue queue;
  eng::GameObject* root = nullptr;
  std::atomic<bool> done{false};
  std::thread task([&] {
    // With a queue, the steps that need the main thread are handed over and run by whoever drains
    // it, here the test's own thread.
    root = DaeLoader2::LoadFile(folder, "model.dae", mats, false, &queue);
    done = true;
  });
  // Draining has to go on until the load is finished. A plain join at this point would leave the
  // loader waiting for steps that nobody runs.
  while (!done) {
    queue.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Joining before root and mats are read ensures that the worker has finished with them.
  task.join();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(queue.actionCount(), 2);
  EXPECT_NE(Child(root, "Tri"), nullptr);
}

TEST_F(DaeLoaderTest, ClosedQueueGivesNoObject) {
  folder.Add("model.dae", Dae{}.Text());
  eng::MainThreadQueue queue;
  // Closed before the load starts, so the call can run on this thread: it must give up and return,
  // not wait for a step that will not be run.
  queue.Close();
  EXPECT_EQ(DaeLoader2::LoadFile(folder, "model.dae", mats, false, &queue), nullptr);
  EXPECT_EQ(ModLog::Text(), "");  // not a missing file
  // Giving up must leave no half-built object behind in the world.
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(SetTransformFromMatrix, RebuildsTheMatrixIncludingMirrors) {
  eng::World world;
  eng::GameObject* go = eng::GameObject::Create("T");
  // Covers no mirroring, one mirrored axis and all three mirrored. A rotation alone cannot express
  // a mirror, so at least one scale factor has to come out negative.
  const Vec3 scales[] = {{1, 1, 1}, {2, 3, 0.5f}, {-1, 1, 1}, {1, 1, -2}, {-1, -1, -1}};
  const eng::Quat rot = eng::Euler(30, 70, -20);
  for (const Vec3& s : scales) {
    SCOPED_TRACE(testing::Message() << s.x << " " << s.y << " " << s.z);
    const eng::Mat4 m = eng::TRS(Vec3(1, -2, 3), rot, s);
    DaeLoader2::SetTransformFromMatrix(go->transform(), m);
    // Whole matrices are compared, not scales, because a mirror can be split up in more than one
    // way: scale (-1, -1, -1) equals (-1, 1, 1) with a half turn about x. The object has no
    // parent, so its world matrix is its local one.
    const eng::Mat4& back = go->transform()->localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(back[c][r], m[c][r], 1e-5f) << c << "," << r;
    EXPECT_TRUE(Near(go->transform()->localPosition(), Vec3(1, -2, 3)));
  }
}

}  // namespace
