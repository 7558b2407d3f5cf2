// SoftBodyMesh and SoftBodyBodyPoints on scene objects: the channels written into the mesh, the move to
// the origin, "_Cull", the process-wide cache, and body points following a moved frame.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_body_points.h"
#include "softbody/soft_body_mesh.h"

using eng::Vec3;

namespace {

// A 5 x 5 lattice 0.5 apart on y = 0, global ids 10 + list index.
std::shared_ptr<SoftBodyPartFrame> Frame() {
  // The corners run from -1 to 1 in x and z, centred on the origin. Global ids start at 10, so
  // code that uses a list index where a global id belongs reads the wrong corner and fails the
  // tests.
  auto f = std::make_shared<SoftBodyPartFrame>();
  const int n = 5;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      f->positions.push_back(Vec3(i * 0.5f - 1, 0, j * 0.5f - 1));
      f->globalIDs.push_back(10 + i * n + j);
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int k = i * n + j;
      if (i + 1 < n) f->springs.push_back({k, k + n});
      if (j + 1 < n) f->springs.push_back({k, k + 1});
      // The diagonal closes each square into two triangles: for k = 0 the springs join 0-5-6 and
      // 0-1-6. Without it the lattice would have only squares, and no three corners would be
      // joined pairwise.
      if (i + 1 < n && j + 1 < n) f->springs.push_back({k, k + n + 1});
    }
  return f;
}

// A small quad grid with normals and uv, `size` x `size` vertices.
eng::MeshPtr GridMesh(int size) {
  // Alternate rows are raised by 0.05, so vertices lie at different heights above the frame, while
  // the normals stay straight up whatever the slope. A size of 4 spans -0.5 to 0.4 in x and z, and
  // a size of 6 reaches 1.0.
  auto m = std::make_shared<eng::Mesh>();
  std::vector<Vec3> v, n;
  std::vector<eng::Vec2> uv;
  std::vector<uint32_t> idx;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      v.push_back(Vec3(i * 0.3f - 0.5f, 0.05f * (i % 2), j * 0.3f - 0.5f));
      n.push_back(Vec3(0, 1, 0));
      uv.push_back(eng::Vec2(i, j));
    }
  for (int i = 0; i + 1 < size; ++i)
    for (int j = 0; j + 1 < size; ++j) {
      const uint32_t k = i * size + j;
      // Both triangles of a quad wind so that the cross product of their edges points up, in
      // agreement with the normals: +z then +x gives +y.
      idx.insert(idx.end(), {k, k + 1, k + size, k + 1, k + size + 1, k + size});
    }
  m->SetVertices(v);
  m->SetNormals(n);
  m->SetUVs(uv);
  m->SetSubMeshCount(1);
  m->SetTriangles(idx, 0);
  return m;
}

// Shares one frame and one scene among the helpers. A test makes a mesh with MakeMesh, calls Init
// itself, then compares what ChannelsOf and FrameWorld rebuild with the geometry it started from.
struct SoftBodyMeshTest : ::testing::Test {
  eng::World world;
  std::shared_ptr<SoftBodyPartFrame> frame = Frame();
  // The binding cache outlives a test because it is process-wide. An entry left by an earlier test
  // under the same key could turn an expected fresh binding into a cached one.
  void SetUp() override { SoftBodyMesh::ClearCache(); }

  // A mesh object `name` under a parent at a pose, with one material.
  SoftBodyMesh* MakeMesh(const std::string& name, const std::string& part, int size = 4,
                         Vec3 parentScale = Vec3(1), Vec3 scale = Vec3(1)) {
    // The pose is split between parent and child, so a binding that read only the local transform
    // would miss the parent's offset and scale.
    auto* parent = world.CreateObject("root");
    parent->transform()->SetPosition(Vec3(0.1f, 0.2f, -0.1f));
    parent->transform()->SetLocalScale(parentScale);
    auto* go = world.CreateObject(name, parent->transform());
    go->transform()->SetLocalRotation(eng::Euler(0, 10, 0));
    go->transform()->SetLocalScale(scale);
    go->AddComponent<eng::MeshFilter>()->sharedMesh = GridMesh(size);
    go->AddComponent<eng::MeshRenderer>()->sharedMaterials = {std::make_shared<eng::Material>(std::string("Specular"))};
    auto* m = go->AddComponent<SoftBodyMesh>();
    // Part name and frame are set before returning because Init needs both. Init is left to the
    // caller, which may first record the pose or the vertices.
    m->PartName = part;
    m->frame = frame;
    return m;
  }
  std::vector<Vec3> FrameWorld() const {
    // The array is indexed by global id, as the bindings expect: 10 + 25 = 35 entries, of which 0
    // to 9 belong to no corner and stay unset by the loop.
    std::vector<Vec3> w(10 + frame->positions.size());
    for (size_t i = 0; i < frame->positions.size(); ++i) w[frame->globalIDs[i]] = frame->positions[i];
    return w;
  }
  static SoftBodyBinding::Channels ChannelsOf(const eng::Mesh& m) {
    return {m.vertices(), m.normals(), m.tangents(), m.colors()};
  }
};

}  // namespace

TEST_F(SoftBodyMeshTest, ChannelsRebuildTheWorldMeshAndTheObjectMovesToTheOrigin) {
  SoftBodyMesh* m = MakeMesh("door", "Car : body");
  eng::Transform* t = m->transform();
  // Pose and position are read before Init, which resets the transform to the origin. Afterwards
  // the old placement could no longer be found from the object.
  const eng::Mat4 before = t->localToWorldMatrix();
  const Vec3 worldPos = t->position();
  // A fresh grid of the same size as MakeMesh's default supplies the source vertices, since Init
  // replaces the mesh's positions with binding channels.
  const auto original = GridMesh(4)->vertices();
  ASSERT_TRUE(m->Init());

  const eng::Mesh& mesh = *m->MeshFilter->sharedMesh;
  std::vector<Vec3> pos, nor;
  std::vector<eng::Vec4> tan;
  SoftBodyBinding::RebuildFromChannels(ChannelsOf(mesh), FrameWorld(), pos, nor, tan);
  ASSERT_EQ(pos.size(), original.size());
  for (size_t i = 0; i < pos.size(); ++i) {
    EXPECT_NEAR(glm::length(pos[i] - eng::TransformPoint(before, original[i])), 0, 1e-5f) << i;
    // The object is turned only about y, so an upward normal is still upward in world space.
    EXPECT_NEAR(glm::length(nor[i] - Vec3(0, 1, 0)), 0, 1e-5f) << i;
  }
  EXPECT_EQ(t->parent(), nullptr);
  EXPECT_EQ(t->position(), Vec3(0));
  EXPECT_EQ(t->localScale(), Vec3(1));
  EXPECT_NEAR(eng::Angle(t->rotation(), eng::Quat(1, 0, 0, 0)), 0, 1e-4f);
  // The bounds centre keeps the object's former world position, although the transform itself is
  // now at zero.
  EXPECT_EQ(mesh.bounds().center, worldPos);
  EXPECT_EQ(mesh.bounds().extents, Vec3(50000));
}

TEST_F(SoftBodyMeshTest, CullFollowsMirroring) {
  struct Case {
    Vec3 parentScale, scale;
    int cull;
  };
  // The expected value depends on the sign of the product of all scales along the parent chain:
  // positive gives 2, negative gives 1. Two mirrored axes cancel out, (-1)(-1)(1) = 1, while three
  // do not, (-1)(-1)(-1) = -1.
  const Case cases[] = {
      {Vec3(1), Vec3(1, 1, 1), 2},
      {Vec3(1), Vec3(-1, 1, 1), 1},
      {Vec3(1), Vec3(-1, -1, 1), 2},
      {Vec3(1), Vec3(-1, -1, -1), 1},
      {Vec3(-1, 1, 1), Vec3(-1, 1, 1), 2},  // mirrored twice along the chain
  };
  int k = 0;
  for (const auto& c : cases) {
    SoftBodyMesh* m = MakeMesh("m" + std::to_string(k++), "", 4, c.parentScale, c.scale);
    ASSERT_TRUE(m->Init());
    ASSERT_EQ(m->materials.size(), 1u);
    EXPECT_EQ(m->materials[0]->GetFloat("_Cull"), static_cast<float>(c.cull)) << c.scale.x << c.scale.y << c.scale.z;
  }
}

TEST_F(SoftBodyMeshTest, WorldBoundsFollowTheFrameAndHoldEveryRebuiltVertex) {
  SoftBodyMesh* m = MakeMesh("roof", "", 6);
  ASSERT_TRUE(m->Init());
  auto* r = m->gameObject()->GetComponent<eng::Renderer>();
  EXPECT_FALSE(r->worldBounds);  // until the first published frame: never culled
  EXPECT_GT(m->boundsReach, 0.1f);  // the grid lies 0.2 above the frame and past its edge
  // Five entries end before the first global id, 10, so no frame corner can be looked up and the
  // update has to report failure.
  EXPECT_FALSE(m->UpdateBounds(std::vector<Vec3>(5)));  // no corner published
  struct Case {
    const char* name;
    eng::Quat turn;
    float stretch;
    Vec3 move;
  } cases[] = {{"moved far", eng::Quat(1, 0, 0, 0), 1, {300, -4, 1200}},
               {"turned and stretched", eng::Euler(30, 70, -20), 1.4f, {-2, 1, 0}},
               {"squashed", eng::Euler(0, 180, 0), 0.6f, {0, 0, 5}}};
  for (const Case& c : cases) {
    std::vector<Vec3> w = FrameWorld();
    // Stretch comes first, then turn, then move. The frame is centred on the origin, so its centre
    // lands exactly on `move`, which the distance check below relies on.
    for (Vec3& p : w) p = c.turn * (p * c.stretch) + c.move;
    ASSERT_TRUE(m->UpdateBounds(w));
    ASSERT_TRUE(r->worldBounds);
    std::vector<Vec3> pos, nor;
    std::vector<eng::Vec4> tan;
    // The vertices are rebuilt from the same corner positions that UpdateBounds received, so the
    // box is tested against the deformed shape and not the rest shape.
    SoftBodyBinding::RebuildFromChannels(ChannelsOf(*m->MeshFilter->sharedMesh), w, pos, nor, tan);
    for (const Vec3& p : pos) EXPECT_TRUE(r->worldBounds->Contains(p)) << c.name;
    // Containment alone would also accept a huge box centred elsewhere, so the centre is held
    // within 2 of the frame's.
    EXPECT_LT(glm::length(r->worldBounds->center - c.move), 2.0f) << c.name;
  }
  // A part detached as a rigid object keeps its own mesh bounds again.
  world.DestroyImmediate(m);
  EXPECT_FALSE(r->worldBounds);
}

TEST_F(SoftBodyMeshTest, SecondLoadTakesTheCachedBinding) {
  SoftBodyMesh* first = MakeMesh("hood", "Car : body");
  ASSERT_TRUE(first->Init());
  // The first Init must compute its binding. It also fills the cache entry that the cases below
  // look for.
  EXPECT_FALSE(first->lastInitUsedCache);
  const auto channels = ChannelsOf(*first->MeshFilter->sharedMesh);

  struct Case {
    const char* what;
    std::string name, part;
    int size;
    bool cached;
  };
  // Part and object name both count towards a match, and the mesh must fit as well: a binding for
  // 16 vertices cannot serve the 25 of a size 5 grid, even under an equal key.
  const Case cases[] = {
      {"same part and object", "hood", "Car : body", 4, true},
      {"other object name", "trunk", "Car : body", 4, false},
      {"no part name: never cached", "hood", "", 4, false},
      {"same key, mesh of another size", "hood", "Car : body", 5, false},
  };
  for (const auto& c : cases) {
    SoftBodyMesh* again = MakeMesh(c.name, c.part, c.size);
    ASSERT_TRUE(again->Init()) << c.what;
    EXPECT_EQ(again->lastInitUsedCache, c.cached) << c.what;
    if (c.cached) {
      // MakeMesh gives each object the same pose, so the cached channels can be compared exactly,
      // without a tolerance.
      const auto ch = ChannelsOf(*again->MeshFilter->sharedMesh);
      EXPECT_EQ(ch.position, channels.position);
      EXPECT_EQ(ch.normal, channels.normal);
      EXPECT_EQ(ch.tangent, channels.tangent);
      EXPECT_EQ(ch.color, channels.color);
    }
  }
}

TEST_F(SoftBodyMeshTest, CurrentVerticesFollowTheSolver) {
  SoftBodyMesh* m = MakeMesh("roof", "");
  ASSERT_TRUE(m->Init());
  // From here on `world` is the array of corner positions, hiding the fixture's scene of the same
  // name, so objects have to be made above this line.
  const auto world = FrameWorld();
  std::vector<Vec3> before, v;
  // With zero offset and zero velocity this gives the reference positions for the call with
  // shifted solver coordinates.
  m->GetCurrentVerticesParams(world, std::vector<Vec3>(world.size()), Vec3(0), before, v);
  // Solver coordinates are world + offset; every corner moving at (0, 0, 3) gives that velocity.
  const Vec3 offset(5, -1, 2);
  std::vector<Vec3> solver = world, vel(world.size(), Vec3(0, 0, 3));
  for (auto& p : solver) p += offset;
  std::vector<Vec3> now;
  // The offset has to be taken out again: the corners were shifted by it, yet the result must
  // equal the unshifted positions.
  m->GetCurrentVerticesParams(solver, vel, offset, now, v);
  ASSERT_EQ(now.size(), before.size());
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_NEAR(glm::length(now[i] - before[i]), 0, 1e-5f);
    EXPECT_EQ(v[i], Vec3(0, 0, 3));
  }
}

TEST_F(SoftBodyMeshTest, BodyPointFollowsTheFrame) {
  auto* root = world.CreateObject("model");
  auto* lamp = world.CreateObject("lamp", root->transform());
  lamp->transform()->SetPosition(Vec3(0.3f, 0.2f, 0.1f));
  lamp->transform()->SetRotation(eng::LookRotation(Vec3(1, 0, 0), Vec3(0, 1, 0)));
  auto* points = root->AddComponent<SoftBodyBodyPoints>();
  points->frame = frame;
  points->Points = {lamp->transform()};
  ASSERT_TRUE(points->Init());

  // Frame turned 90 degrees about y and lifted by 2.
  const eng::Mat4 m = eng::TRS(Vec3(0, 2, 0), eng::Euler(0, 90, 0), Vec3(1));
  std::vector<Vec3> w = FrameWorld();
  for (auto& p : w) p = eng::TransformPoint(m, p);
  points->UpdatePoints(w);
  // The lamp must take both parts of the motion: its height of 0.2 becomes 2.2, and its x and z
  // turn about the frame's origin.
  EXPECT_NEAR(glm::length(lamp->transform()->position() - eng::TransformPoint(m, Vec3(0.3f, 0.2f, 0.1f))), 0, 1e-5f);
  // A direction takes the turn but not the lift, hence TransformVector here and TransformPoint for
  // the position.
  EXPECT_NEAR(glm::length(lamp->transform()->forward() - eng::TransformVector(m, Vec3(1, 0, 0))), 0, 1e-5f);
  EXPECT_NEAR(glm::length(lamp->transform()->up() - Vec3(0, 1, 0)), 0, 1e-5f);
}

TEST_F(SoftBodyMeshTest, FrameWithoutBindableTrianglesLeavesTheMeshAlone) {
  // Three collinear vertices: one frame triangle, with no normal to bind against.
  auto line = std::make_shared<SoftBodyPartFrame>();
  line->positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  line->globalIDs = {0, 1, 2};
  // The springs close a loop, so a triangle is found, but its area is zero and its edges' cross
  // product vanishes.
  line->springs = {{0, 1}, {1, 2}, {2, 0}};
  // The swap must precede MakeMesh, which hands the fixture's current frame to the component.
  frame = line;
  // A body mesh names its part; a wheel mesh has none and the line names the mesh alone.
  for (const auto& [part, ending] : {std::pair<std::string, std::string>{"Car : strip", "strip to in Car : strip<"},
                                     std::pair<std::string, std::string>{"", "strip to<"}}) {
    SCOPED_TRACE(part);
    SoftBodyMesh* m = MakeMesh("strip", part);
    const eng::Mesh& mesh = *m->gameObject()->GetComponent<eng::MeshFilter>()->sharedMesh;
    const auto before = mesh.vertices();
    eng::Transform* parent = m->transform()->parent();
    ModLog::Clear();
    EXPECT_FALSE(m->Init());
    EXPECT_EQ(ModLog::RedLines(), 1);
    // The "<" in the expected ending is the start of the log's closing markup. It proves the
    // message stops there, so a mesh without a part name gets no dangling "in".
    EXPECT_NE(ModLog::Text().find("No frame triangles to bind the mesh " + ending), std::string::npos) << ModLog::Text();
    EXPECT_EQ(mesh.vertices(), before);
    EXPECT_EQ(m->transform()->parent(), parent);
    // A failed Init must leave nothing in the cache, or a later load with this key could pick up a
    // binding that was never made.
    EXPECT_EQ(SoftBodyMesh::CachedBinding(m->CacheKey()), nullptr);
  }
}
