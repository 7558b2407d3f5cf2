// The garage's colour file "/save.qmr": replaced by the default when its line count does not fit the
// built-in cars, read for the selected car and painted onto the body materials, written back on Accept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "economy/consts.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "player/spawn.h"
#include "ui/car_color.h"

namespace fs = std::filesystem;

namespace {

// Eighteen lines are six for each of three cars: red, green and blue for two colours. Tests
// compare the file as text, so the digits and the last newline matter.
std::string DefaultFile() {
  std::string s;
  for (int i = 0; i < 18; ++i) s += "0.7647059\n";
  return s;
}

// The car count, selected car and edit state are statics shared by all tests, so SetUp resets them
// before each one. Every test works in its own data folder.
struct CarColorTest : ::testing::Test {
  fs::path dir;
  eng::World world;
  eng::MaterialPtr body1, body2;
  void SetUp() override {
    std::random_device rd;
    // The random suffix keeps runs at the same time from sharing a save file.
    dir = fs::temp_directory_path() / ("softcar-colors-" + std::to_string(rd()));
    fs::create_directories(dir);
    eng::Paths::SetDataDir(dir.string());
    eng::Log::SetStderr(false);
    eng::World::SetCurrent(&world);
    // The car on display: one renderer with both body materials.
    body1 = std::make_shared<eng::Material>("Specular");
    body1->name = "body1";
    body2 = std::make_shared<eng::Material>("Specular");
    // The suffix is there on purpose: this material must be painted like the plainly named one.
    body2->name = "body2 (Instance)";
    auto* r = world.CreateObject("Body")->AddComponent<eng::MeshRenderer>();
    r->sharedMaterials = {body1, body2};
    consts::KolvoCar = 0;
    spawn::numbcar = 0;
    CarColor::ind = 0;
  }
  void TearDown() override {
    consts::KolvoCar = 0;
    // The world is a member and outlives TearDown, so the global pointer to it is cleared before
    // it is destroyed.
    eng::World::SetCurrent(nullptr);
    eng::Log::SetStderr(true);
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // anything reads it. Binary mode keeps newlines as they are.
  void WriteFile(const std::string& text) { std::ofstream(dir / "save.qmr", std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream in(dir / "save.qmr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Start is called by hand, as no frame loop runs here. The file, the car count and the selected
  // car must be set before this call.
  CarColor* Started() {
    auto* c = world.CreateObject("CarColor")->AddComponent<CarColor>();
    c->Start();
    return c;
  }
};

void ExpectRgb(const eng::Color& c, float r, float g, float b) {
  EXPECT_NEAR(c.r, r, 1e-6f);
  EXPECT_NEAR(c.g, g, 1e-6f);
  EXPECT_NEAR(c.b, b, 1e-6f);
}

}  // namespace

TEST_F(CarColorTest, StartKeepsOnlyAFileOfSixLinesPerBuiltInCar) {
  const std::string oneCar = "0.1\n0.2\n0.3\n0.4\n0.5\n0.6\n";
  const struct {
    const char* what;
    int builtInCars;
    const char* file;  // null: no file
    bool kept;
  } cases[] = {
      {"no built-in cars, no file", 0, nullptr, false},
      // The default never has zero lines, so every start without built-in cars writes it again.
      {"no built-in cars, the default", 0, "default", false},
      {"one built-in car, its six lines", 1, "one", true},
      {"one built-in car, seven lines", 1, "seven", false},
      {"three built-in cars, the default", 3, "default", true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    // The previous case leaves a file behind, which would spoil a case that needs none.
    fs::remove(dir / "save.qmr");
    const std::string file = !tc.file ? "" : std::string(tc.file) == "default" ? DefaultFile()
                                           : std::string(tc.file) == "one"     ? oneCar
                                                                               : oneCar + "0.7\n";
    if (tc.file) WriteFile(file);
    consts::KolvoCar = tc.builtInCars;
    // An equal text alone can't tell a kept file from one rewritten with the same content, so the
    // write time is compared as well.
    const auto before = tc.file ? fs::last_write_time(dir / "save.qmr") : fs::file_time_type();
    CarColor* c = Started();
    EXPECT_EQ(ReadFile(), tc.kept ? file : DefaultFile());
    if (tc.kept && tc.builtInCars == 1) {
      EXPECT_EQ(fs::last_write_time(dir / "save.qmr"), before);
      ExpectRgb(c->col1, 0.1f, 0.2f, 0.3f);
      ExpectRgb(c->col2, 0.4f, 0.5f, 0.6f);
    } else {
      // The kept three-car file comes here too, since it is the default and holds the same value
      // on every line.
      ExpectRgb(c->col1, CarColor::kDefaultValue, CarColor::kDefaultValue, CarColor::kDefaultValue);
    }
    // The car on display wears them.
    ExpectRgb(body1->color(), c->col1.r, c->col1.g, c->col1.b);
    ExpectRgb(body2->color(), c->col2.r, c->col2.g, c->col2.b);
  }
}

TEST_F(CarColorTest, DefaultColoursReadTheCarsRecordAndMissingLinesAsZero) {
  WriteFile("0.1\n0.2\n0.3\n0.4\n0.5\n0.6\n0.7\nx\n");
  ExpectRgb(CarColor::GetDefaultColor1(0), 0.1f, 0.2f, 0.3f);
  ExpectRgb(CarColor::GetDefaultColor2(0), 0.4f, 0.5f, 0.6f);
  ExpectRgb(CarColor::GetDefaultColor1(1), 0.7f, 0, 0);  // an unreadable and a missing line
  EXPECT_EQ(CarColor::GetDefaultColor2(1).a, 1.0f);
}

TEST_F(CarColorTest, AcceptWritesTheSelectedCarAndCancelRestoresTheEditedColour) {
  // Two cars match the twelve lines below. With another count Start would replace the file by the
  // default.
  consts::KolvoCar = 2;
  WriteFile("0.1\n0.1\n0.1\n0.2\n0.2\n0.2\n0.3\n0.3\n0.3\n0.4\n0.4\n0.4\n");
  // Car 1 skips six lines, so its colours are the 0.3 and 0.4 groups.
  spawn::numbcar = 1;
  CarColor* c = Started();
  ExpectRgb(c->col1, 0.3f, 0.3f, 0.3f);

  c->ClickButtonColor2();
  c->col2 = eng::Color(1, 0, 0, 1);  // as a palette pick sets it
  // Cancel closes the edit, setting ind back to 0, and brings back the 0.4 values in place of the
  // red.
  c->ClickButtonCancel();
  EXPECT_EQ(CarColor::ind, 0);
  ExpectRgb(c->col2, 0.4f, 0.4f, 0.4f);

  c->ClickButtonColor1();
  c->col1 = eng::Color(0.5f, 0.25f, 1, 1);
  c->ClickButtonAccept();
  EXPECT_EQ(ReadFile(), "0.1\n0.1\n0.1\n0.2\n0.2\n0.2\n0.5\n0.25\n1\n0.4\n0.4\n0.4\n");
  ExpectRgb(body1->color(), 0.5f, 0.25f, 1);
}
