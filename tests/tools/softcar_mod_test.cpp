// The mod checker's "check" and "catalogue" commands.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/document_tree.h"
#include "engine/platform/settings_store.h"
#include "mod_fixture.h"
#include "mods/saf_file_loader.h"
#include "tests/import/dae_fixture.h"
#include "tools/softcar-mod/catalogue_command.h"
#include "tools/softcar-mod/check_command.h"
#include "tools/softcar-mod/check_report.h"

namespace {

// The exit code and everything the command printed to standard output; log output sent to stderr
// is not part of it.
struct Result {
  int code;
  std::string out;
};

// Runs a command in this process rather than as a separate program. The arguments are taken by
// value because argv needs writable char pointers, and those point into the strings held here, so
// args must not change until the command has returned.
template <class F>
Result Capture(std::vector<std::string> args, F command) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  // The code is stored before the capture is read: GetCapturedStdout ends the capture, so the
  // command has to be finished by then.
  const int code = command(static_cast<int>(argv.size()), argv.data());
  return {code, testing::internal::GetCapturedStdout()};
}

// The command's own name takes argv[0], where a program name would stand, so a test's arguments
// start at argv[1].
Result Check(std::vector<std::string> args) {
  args.insert(args.begin(), "check");
  return Capture(args, RunCheckCommand);
}

}  // namespace

TEST(SoftcarModCheck, ReportsEveryLineWithItsFileInEachFormat) {
  fixture::Root root;
  fixture::ResetLibrary(root);
  const std::string examples = std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods";
  // The recursive copy creates only the last folder of its target, so mods/Cars must exist first.
  std::filesystem::create_directories(root / "mods/Cars");
  std::filesystem::copy(examples + "/Cars/CarModExampleLight", root / "mods/Cars/Good",
                        std::filesystem::copy_options::recursive);
  // A header alone: the full load finds no <parameters>.
  root.Write("mods/Cars/NoCamera/parameters.xml", "<car><title>Old</title><default_body_colors/></car>");
  // A one-mesh map with every section (no markers: orange lines only), and the same model with a header only.
  const std::string townDae = fixture::Dae().Text();
  // The surface entry names the material Mat as grass, which is why the Town case counts its one
  // soft-body collider as grass 1.
  root.Write("mods/Maps/Town/parameters.xml",
             "<map><title>Town</title><material_surface_types><material_surface_type material=\"Mat\" type=\"grass\"/>"
             "</material_surface_types><objects_without_collision/><invisible_objects/><material_settings/></map>");
  root.Write("mods/Maps/Town/preview.png", fixture::Png());
  root.Write("mods/Maps/Town/map.dae", townDae);
  // The same model without the four sections Town has: the Bare case expects four red lines, and
  // its collider is counted as asphalt instead of grass.
  root.Write("mods/Maps/Bare/parameters.xml", "<map><title>Bare</title></map>");
  root.Write("mods/Maps/Bare/preview.png", fixture::Png());
  root.Write("mods/Maps/Bare/map.dae", townDae);
  // Neither a Maps parent nor a parameters.xml, yet the case below expects kind map, the title No
  // Name and no model from the empty COLLADA root.
  root.Write("elsewhere/Loose/map.dae", "<COLLADA/>");

  // args holds the folder first and at most one option second; the loop below relies on that
  // order.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> expected;
  } cases[] = {
      {{root / "mods/Cars/Good"}, 0,
       {"kind: car\n", "title: Example Hatchback Light\n", "preview: preview.png 512x256\n", "loaded: yes\n",
        "parts: 1\n", "wheels: 4\n", "red lines: 0\n"}},
      {{root / "mods/Cars/NoCamera"}, 1,
       {"preview.png: <color=red>Preview image not loaded from: " + root / "mods/Cars/NoCamera" + "</color>\n",
        "parameters.xml: <color=red>Not found <camera> in parameters.xml in ", "camera distance: 4\n",
        "preview: none\n", "loaded: no\n"}},
      {{root / "mods/Cars/NoCamera", "--plain"}, 1,
       {"ERROR parameters.xml: Not found <camera> in parameters.xml in ", "INFO Load car mod from ",
        "ERROR parameters.xml: Error: parameters.xml loading error!\n", "red lines: 6\n"}},
      {{root / "mods/Cars/NoCamera", "--json"}, 1,
       {"{\n  \"lines\": [\n", "{\"level\": \"error\", \"file\": \"parameters.xml\", \"line\": null, \"column\": null, "
        "\"message\": \"Not found <camera> in parameters.xml in ",
        "\"summary\": {\n    \"kind\": \"car\",\n", "\"red lines\": 6\n  }\n}\n"}},
      {{root / "mods/Maps/Town"}, 0,
       {"kind: map\n", "title: Town\n", "model: map.dae\n", "meshes: 1\n", "triangles: 1\n",
        "soft-body colliders: 1 (grass 1, sand 0, dirt 0, asphalt 0), 1 triangles\n", "physics colliders: 1\n",
        "spawn point: none\n",
        "map.dae: <color=orange>Not found object \"SpawnPoint\" in map.dae: the car starts at the origin</color>\n"}},
      {{root / "mods/Maps/Town", "--plain"}, 0,
       {"WARN map.dae: Not found object \"Sun\" in map.dae: the sun keeps its default direction\n"}},
      {{root / "mods/Maps/Bare", "--plain"}, 1,
       {"ERROR parameters.xml: Not found <material_surface_types> in parameters.xml\n",
        "soft-body colliders: 1 (grass 0, sand 0, dirt 0, asphalt 1)", "red lines: 4\n"}},
      {{root / "elsewhere/Loose"}, 1, {"kind: map\n", "title: No Name\n", "model: none\n"}},
      {{root / "mods/Maps/Town", "--car"}, 1, {"kind: car\n", "Not found <default_body_colors>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Result r = Check(c.args);
    EXPECT_EQ(r.code, c.code) << r.out;
    // Each text may appear anywhere, so the order of lines is not checked. Some expected messages
    // stop just before the folder path.
    for (const auto& e : c.expected) EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n" << r.out;
    // Both --plain and --json must drop the colour tags. --car chooses the kind and not the
    // format, so its output may keep them.
    if (c.args.size() > 1 && c.args[1] != "--car") {
      EXPECT_EQ(r.out.find("<color="), std::string::npos) << r.out;
    }
  }
  // No folder, a missing folder, an unknown option and two folders: wrong usage gives 2, apart
  // from the 1 of a mod with red lines.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{}, {root / "nothing"}, {root / "mods", "--bogus"},
                                              {root / "mods", root / "mods"}})
    EXPECT_EQ(Check(bad).code, 2);
  // The log's stderr switch is static and outlives the test, so it is left on for whatever runs
  // next in this process.
  eng::Log::SetStderr(true);
}

TEST(SoftcarModCatalogue, ListsTheScanInCatalogueOrder) {
  fixture::Root root;
  fixture::ResetLibrary(root);
  root.WritePackage("package/assets");
  // The tab and the line break in this title must come out as spaces, since the listing puts a tab
  // between title and path and one mod on each line.
  root.Write("data/Mods/Cars/Mine/parameters.xml", fixture::CarXml("Mine\tTwo\nLines"));
  root.Write("data/Mods/Cars/Mine/preview.png", fixture::Png());
  // Capture passes only argc and argv, so the lambda supplies the third argument.
  auto catalogue = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "catalogue");
    return Capture(args, [](int argc, char** argv) { return RunCatalogueCommand(argc, argv, "softcar-mod"); });
  };
  const Result r = catalogue({root / "data", "--package", root / "package"});
  EXPECT_EQ(r.code, 0);
  const std::string cars = root / "data/Mods/Cars";
  // Searching backwards from position 0 can match only at the start, so nothing may be printed
  // before the first car.
  EXPECT_EQ(r.out.rfind("car 0 CarModExample\t" + cars + "/CarModExample\n"
                        "car 1 CarModExampleLight\t" + cars + "/CarModExampleLight\n"
                        "car 2 Mine Two Lines\t" + cars + "/Mine\n",
                        0),
            0u)
      << r.out;
  // Maps are numbered from 0 again, apart from the cars, and there are exactly two.
  EXPECT_NE(r.out.find("map 0 "), std::string::npos);
  EXPECT_NE(r.out.find("map 1 "), std::string::npos);
  EXPECT_EQ(r.out.find("map 2 "), std::string::npos);

  // With a user mods folder stored, its mods follow, as in the game.
  root.Write("user/Cars/Yours/parameters.xml", fixture::CarXml("Yours"));
  eng::SettingsStore store(root / "data/settings.txt");
  store.SetString(SAFFileLoader::SAVE_URI_KEY, eng::DocumentTree::TreeUriForFolder(root / "user"));
  // The command receives only the data folder, so the setting has to be on disk before it runs.
  ASSERT_TRUE(store.Save());
  const Result withUser = catalogue({root / "data", "--package", root / "package"});
  // Numbering goes on after the three cars in the data folder. The separator in this string is a
  // literal tab character, so turning tabs into spaces here would break the match.
  EXPECT_NE(withUser.out.find("car 3 Yours	\"UserModsFolder\"/Cars/Yours\n"), std::string::npos) << withUser.out;

  // Without a package the example folders stay empty: their headers are red lines.
  const Result empty = catalogue({root / "data2", "--package", root / "nopackage"});
  EXPECT_EQ(empty.code, 1);
  EXPECT_NE(empty.out.find("car 0 No Name\t"), std::string::npos) << empty.out;
  EXPECT_EQ(catalogue({}).code, 2);
  EXPECT_EQ(catalogue({"a", "b"}).code, 2);
  eng::Log::SetStderr(true);
}

TEST(SoftcarModCheck, ExampleModsHaveNoRedLine) {
  const std::string mods = std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods";
  // Only the parent folder is tested: once it exists, a missing example makes the check return 2
  // and the test fail.
  if (!std::filesystem::is_directory(mods)) GTEST_SKIP() << "no example mods in assets/Mods yet";
  fixture::Root root;
  fixture::ResetLibrary(root);
  for (const char* dir : {"Cars/CarModExample", "Cars/CarModExampleLight", "Maps/CityMapModExample",
                          "Maps/TestMapModExample"}) {
    const Result r = Check({mods + "/" + dir});
    // Code 0 still allows orange lines, as the Town case above shows.
    EXPECT_EQ(r.code, 0) << dir << "\n" << r.out;
  }
  eng::Log::SetStderr(true);
}
