// The car load pipeline on a small mod folder on disk: parts that fail and parts that load, the solver
// built from them, the reset when the same folder loads again, and the failed "parameters.xml" ending.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "carmods/soft_body_model_loader.h"
#include "engine/core/world.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "tests/import/dae_fixture.h"
#include "tools/softcar-mod/car_command.h"

namespace fs = std::filesystem;
using C = SoftBodyShaderSpringsController;

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before a loader
// can read it. Binary mode keeps the bytes as given, and an existing file is replaced, which lets
// a test overwrite one file of a mod already written.
void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Builds a frame file whose vertices fill a unit grid, four to a layer along z: vertex 5 lies at
// (1, 0, 1). The two edges name vertices 0 to 2, so a frame with edges needs at least three
// vertices. The extra text goes in as further sections just before the root closes.
std::string Frame(int vertices, bool withEdges, const std::string& extra = "") {
  std::string s = "<root><vertices>";
  for (int i = 0; i < vertices; ++i)
    s += "<vertex pos_x='" + std::to_string(i % 2) + "' pos_y='" + std::to_string(i / 2 % 2) + "' pos_z='" +
         std::to_string(i / 4) + "' mass='1' is_collision='true'/>";
  s += "</vertices>";
  if (withEdges) s += "<edges><edge vertex_id_1='0' vertex_id_2='1'/><edge vertex_id_1='1' vertex_id_2='2'/></edges>";
  // Only the orientation centre is named. The camera vertex is left out on purpose, and the load
  // test expects its red line.
  s += "<system_vertices><orientation_center_vertex vertex_id='0'/></system_vertices>";
  return s + extra + "</root>";
}

// A car of three good parts' worth of problems: a part without edges, a missing mesh, an entry
// without its mesh file; the body has a wheel; the custom engine sound is missing.
void WriteSmallMod(const fs::path& dir) {
  // The body is the one part meant to load. The door has a mesh but a bad frame, the hood names a
  // mesh that is never written, and the trunk has no mesh attribute at all.
  Write(dir / "parameters.xml",
        "<parameters><body_parts>"
        "<body_part mesh_file='body.dae' frame_file='body.qmpfrm' name='body'/>"
        "<body_part mesh_file='door.dae' frame_file='door.qmpfrm' name='door'/>"
        "<body_part mesh_file='missing.dae' frame_file='body.qmpfrm' name='hood'/>"
        "<body_part frame_file='body.qmpfrm' name='trunk'/>"
        "</body_parts><engine_sound_parameters is_custom_engine_sound='true' file_name='v8.wav' "
        "main_multiplier='1'/></parameters>");
  // The axle runs from vertex 0 at (0, 0, 0) to vertex 1 at (1, 0, 0); the expected place and
  // direction of the wheel model follow from these two points.
  Write(dir / "body.qmpfrm",
        Frame(8, true, "<wheels><wheel vertex_id_1='0' vertex_id_2='1' torque_ratio='1' brake_ratio='1' "
                       "handbrake_ratio='1' width='0.2' disc_radius='0.2' tire_radius='0.3' mesh_file='wheel.dae'/>"
                       "</wheels>"));
  fixture::Dae wheel;
  wheel.nodes = fixture::Node("Rim", "Tri-mesh");
  Write(dir / "wheel.dae", wheel.Text());
  // Four vertices and no edges: the vertices are already read when the missing section stops the
  // part, so this file exercises the rollback.
  Write(dir / "door.qmpfrm", Frame(4, false));
  fixture::Dae dae;
  Write(dir / "body.dae", dae.Text());
  Write(dir / "door.dae", dae.Text());
}

struct Pipeline : ::testing::Test {
  eng::World world;
  SoftBodyModelLoader* loader = nullptr;
  SoftBodyPBDController* pbd = nullptr;
  fs::path dir;
  // Counts calls of the callback given to Load. It is never reset within a test, so a test with
  // several loads checks the running total.
  int ended = 0;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    // The solver lists and the loaded flag are static and outlive a fixture, so each test has to
    // start by emptying them.
    C::ClearShared();
    ModLog::Clear();
    SoftBodyModelLoader::IsLoaded = false;
    eng::GameObject* car = world.CreateObject("car");
    pbd = car->AddComponent<SoftBodyPBDController>();
    car->AddComponent<C>();
    loader = car->AddComponent<SoftBodyModelLoader>();
    loader->Init();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::path(::testing::TempDir()) / ("car_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    C::ClearShared();
    // The world member is destroyed only after TearDown, while this static pointer lives on, so it
    // is cleared here.
    C::carRoot = nullptr;
    SoftBodyModelLoader::IsLoaded = false;
    fs::remove_all(dir);
  }
  void WriteMod() { WriteSmallMod(dir); }
  // Runs frames until the load task ends (at most 10 s).
  void LoadAndWait() {
    // Load takes no folder argument; it works on this field, which therefore has to be set first.
    loader->folder = FolderPath::MakeDefault(dir.string());
    loader->Load([this] { ++ended; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The load needs the main thread to run frames, so the loop drives updates instead of just
    // waiting. The deadline turns a stuck load into a failed assertion rather than a hang.
    while (loader->loading() && std::chrono::steady_clock::now() < deadline) {
      world.RunUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(loader->loading());
  }
  // Matches the text together with its red tags, so the argument must be the whole message: a mere
  // beginning of a longer line does not count.
  static bool Logged(const std::string& line) {
    return ModLog::Text().find("<color=red>" + line + "</color>") != std::string::npos;
  }
};

}  // namespace

TEST_F(Pipeline, LoadsTheGoodPartsAndBuildsTheSolver) {
  WriteMod();
  LoadAndWait();
  EXPECT_TRUE(SoftBodyModelLoader::IsLoaded);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(Logged("Not found <edges> in door.qmpfrm"));
  EXPECT_TRUE(Logged("File \"missing.dae\" not exists in " + dir.string()));
  EXPECT_TRUE(Logged("Not found or error in 'mesh_file' in <body_part> in <body_parts> in parameters.xml"));
  EXPECT_TRUE(Logged("Not found <center_camera_vertex>"));
  EXPECT_FALSE(Logged("Not found <orientation_center_vertex>"));
  EXPECT_TRUE(Logged("File \"v8.wav\" not loaded from " + dir.string() + "!"));
  // body (8 vertices and a wheel's 64); the door's vertices, read before its part stopped, are rolled back.
  EXPECT_EQ(pbd->solver.vertexCount(), 8 + 64);
  // Only the door counts as failed here, although the hood and the trunk log red lines too.
  EXPECT_EQ(loader->failedParts, 1);
  // Two edges from the body's frame plus the 320 springs generated for its wheel.
  EXPECT_EQ(pbd->solver.springCount(), 2 + 320);
  // One wheel gives 32 entries here, so this size is not the number of wheels; the car command
  // reports the same mod as one wheel.
  EXPECT_EQ(pbd->solver.wheels.size(), 32u);
  // Objects: the wheel's model (root, mesh object), the body's model (root, mesh object), then the
  // wheel's component object.
  ASSERT_EQ(loader->allLoadedObjects.size(), 5u);
  EXPECT_EQ(loader->allLoadedObjects[4]->name(), "SoftBodyWheel");
  eng::GameObject* wheel = loader->allLoadedObjects[0];
  EXPECT_EQ(wheel->name(), "wheel.dae");
  EXPECT_EQ(loader->allLoadedObjects[1]->name(), "Rim");
  EXPECT_NEAR(glm::length(wheel->transform()->right() - eng::Vec3(-1, 0, 0)), 0, 1e-5f);
  // The axle's midpoint in the file is (0.5, 0, 0). The scene has x negated, which gives -0.5 here
  // and the -x direction above.
  EXPECT_NEAR(glm::length(wheel->transform()->position() - eng::Vec3(-0.5f, 0, 0)), 0, 1e-5f);
  eng::GameObject* model = loader->allLoadedObjects[2];
  EXPECT_EQ(model->transform()->parent(), loader->transform());
  EXPECT_EQ(model->layer(), SoftBodyModelLoader::kCarLayer);
  EXPECT_NEAR(model->transform()->localEulerAngles().x, 90.0f, 1e-3f);
}

TEST_F(Pipeline, SameFolderAgainOnlyResets) {
  WriteMod();
  LoadAndWait();
  ASSERT_TRUE(SoftBodyModelLoader::IsLoaded);
  pbd->IterationAt(0);
  // The second call is 0.03 later than the first, so the solver moves on and vertex 0 leaves its
  // start. Without that, the comparison after the reset would prove nothing.
  pbd->IterationAt(0.03);
  const eng::Vec3 moved = pbd->solver.Position[0];
  fs::remove_all(dir);  // nothing may be read again
  ModLog::Clear();
  loader->folder = FolderPath::MakeDefault(dir.string());
  loader->Load([this] { ++ended; });
  // A reset starts no task, so there are no frames to wait for.
  EXPECT_FALSE(loader->loading());
  EXPECT_EQ(ended, 2);  // before Load returned
  EXPECT_TRUE(SoftBodyModelLoader::IsLoaded);
  EXPECT_EQ(ModLog::RedLines(), 0);
  EXPECT_NE(pbd->solver.Position[0], moved);
  EXPECT_EQ(pbd->solver.Velocity[0], eng::Vec3(0));
}

TEST_F(Pipeline, FailedParametersEndTheLoadAndTheNextLoadReadsAgain) {
  // The folder is still empty, so the load stops at its first file.
  LoadAndWait();
  EXPECT_FALSE(SoftBodyModelLoader::IsLoaded);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(Logged("File parameters.xml not loaded from " + dir.string() + "!"));
  EXPECT_TRUE(Logged("Error: parameters.xml loading error!"));
  // A failed load must not be remembered as the last folder, or the next load of the same path
  // would be taken for a mere reset.
  EXPECT_EQ(loader->lastFolder, nullptr);

  Write(dir / "parameters.xml", "<parameters><body_parts/></parameters>");
  LoadAndWait();
  EXPECT_TRUE(Logged("Error: parameters.xml has 0 body parts!"));

  WriteMod();
  LoadAndWait();
  EXPECT_TRUE(SoftBodyModelLoader::IsLoaded);
  // Three loads ran, but only the last one succeeded and called back.
  EXPECT_EQ(ended, 1);
}

// A car whose every part stops loading: nothing of it stays in the simulation, it is not loaded, and
// the level is told (it opens the log panel instead of leaving the player in an empty sky).
TEST_F(Pipeline, NoPartLeftIsAFailedLoadWithNothingInTheSolver) {
  WriteMod();
  // The single vertex has id 0 and the edge asks for vertex 99, so the body now fails as well.
  // With the other three entries already bad, no part is left.
  Write(dir / "body.qmpfrm", "<root><vertices><vertex pos_x='0' pos_y='0' pos_z='0' mass='1' is_collision='true'/>"
                             "</vertices><edges><edge vertex_id_1='0' vertex_id_2='99'/></edges></root>");
  int failed = 0;
  loader->onLoadFailed = [&] { ++failed; };
  LoadAndWait();
  EXPECT_FALSE(SoftBodyModelLoader::IsLoaded);
  // Called once for the whole load, not once for each part.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(Logged("Error: No body part loaded"));
  EXPECT_FALSE(Logged("Not found <center_camera_vertex>")) << "no false lines after the parts failed";
  EXPECT_TRUE(C::SoftBodyVerticesStatic.empty());
  EXPECT_TRUE(C::SoftBodySpringsStatic.empty());
  EXPECT_EQ(loader->lastFolder, nullptr);

  // Restores the good body frame in the same folder; the failure count must then stay at 1.
  WriteSmallMod(dir);
  LoadAndWait();
  EXPECT_TRUE(SoftBodyModelLoader::IsLoaded);
  EXPECT_EQ(failed, 1);
}

TEST(CarCommand, PrintsTheLogAndTheSummary) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("car_command_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteSmallMod(dir);
  // The command takes writable char pointers, so the path is held in a named string that outlives
  // the call.
  std::string arg = dir.string();
  char name[] = "car";
  char* argv[] = {name, arg.data()};
  ::testing::internal::CaptureStdout();
  const int code = RunCarCommand(2, argv);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The exit code reports red lines, not whether the car loaded: the summary still says it did.
  EXPECT_EQ(code, 1);  // the mod has red lines
  // The totals match the load test: 8 + 64 = 72 vertices and 2 + 320 = 322 springs. The two
  // colliders are the frame's and the wheel's own.
  for (const char* line : {"loaded: yes\n", "parts: 1\n", "vertices: 72\n", "springs: 322\n", "connecting edges: 0\n",
                           "break groups: 0\n", "wheels: 1\n", "colliders: 2\n", "failed parts: 1\n", "meshes: 2\n", "triangles: 2\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("Not found <edges> in door.qmpfrm"), std::string::npos);
  fs::remove_all(dir);
}
