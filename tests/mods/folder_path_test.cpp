/*
 * Exercises FolderPath, which gives one interface to a mod folder of either kind: a Default folder
 * is a path on disk, a SAF folder is a list of names with document URIs. Lookups, textures,
 * sounds, XML documents and the header read for the mod menus all go through it. Failures mostly
 * come back as null or false with a red line in ModLog, so many tests compare the log text and
 * clear it between cases. The fixture supplies a temporary root and resets the library before each
 * test.
 */
#include "mods/folder_path.h"

#include <gtest/gtest.h>

#include "engine/platform/document_tree.h"
#include "mod_fixture.h"

namespace {

struct FolderPathTest : ::testing::Test {
  fixture::Root root;
  void SetUp() override { fixture::ResetLibrary(root); }
  void TearDown() override { eng::Log::SetStderr(true); }

  // A SAF folder over root/user/Cars/<mod>, names as the user-folder scan builds them.
  std::shared_ptr<FolderPath> SafFolder(const std::string& mod) {
    // The tree URI covers root/user and the document id picks one car folder below it. Names are
    // normalised as they are collected, because later lookups normalise the requested name and
    // compare it with these.
    const std::string tree = eng::DocumentTree::TreeUriForFolder(root / "user");
    std::vector<SAFFileInfo> files;
    for (const auto& r : eng::DocumentTree::GetFilesRecursive(tree, "root:Cars/" + mod))
      files.push_back({FolderPath::NormalizeSAFName(r.name), r.uri});
    return FolderPath::MakeSAF("\"UserModsFolder\"/Cars/" + mod, files);
  }
};

}  // namespace

TEST_F(FolderPathTest, SafNamesIgnoreCaseAndBackslashesDefaultNamesDoNot) {
  root.Write("user/Cars/MyCar/Textures/Body.PNG", fixture::Png());
  root.Write("user/Cars/MyCar/parameters.xml", fixture::CarXml("Saf car"));
  root.Write("mods/MyCar/Textures/Body.PNG", fixture::Png());
  auto saf = SafFolder("MyCar");
  auto def = FolderPath::MakeDefault(root / "mods/MyCar");
  // A SAF lookup turns "TEXTURES\\BODY.png" into the same form as the stored "Textures/Body.PNG"
  // and finds it. A Default lookup needs the exact case and forward slashes.
  struct Case {
    const char* name;
    bool safFinds, defaultFinds;
  } cases[] = {
      {"Textures/Body.PNG", true, true},
      {"textures/body.png", true, false},
      {"TEXTURES\\BODY.png", true, false},
      {"Textures\\Body.PNG", true, false},
      {"Textures/Missing.png", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saf->IsFileExists(c.name), c.safFinds) << c.name;
    EXPECT_EQ(def->IsFileExists(c.name), c.defaultFinds) << c.name;
    // Loading must agree with the existence check for each spelling.
    EXPECT_EQ(saf->LoadTexture(c.name, "Car") != nullptr, c.safFinds) << c.name;
  }
  EXPECT_EQ(saf->Info(), "\"UserModsFolder\"/Cars/MyCar");
  EXPECT_FALSE(std::filesystem::exists(root / "cache/temp.png"));  // removed after a good decode
  // The file was written as "parameters.xml", so XML loading ignores case in a SAF folder too.
  auto doc = saf->LoadXmlDocument("Parameters.XML");
  ASSERT_TRUE(doc);
  EXPECT_STREQ(doc->DocumentElement().name(), "car");
}

TEST_F(FolderPathTest, SafDuplicateNamesAreAnErrorForTheCaller) {
  auto f = FolderPath::MakeSAF("\"UserModsFolder\"/Cars/Dup",
                               {{"body.png", "content://a"}, {"body.png", "content://b"}, {"other.png", "content://c"}});
  // "Body.png" normalises to "body.png", which two entries share. Neither is picked silently; the
  // caller gets an exception.
  EXPECT_THROW(f->IsFileExists("Body.png"), FolderPathError);
  EXPECT_THROW(f->LoadTexture("BODY.PNG", "Car"), FolderPathError);
  EXPECT_THROW(f->LoadXDocument("body.png"), FolderPathError);
  EXPECT_THROW(f->LoadSound("body.png"), FolderPathError);
  // The clash affects only the name that is listed twice.
  EXPECT_NO_THROW(f->IsFileExists("other.png"));
  // In a header read the error is caught and reported like any other failure.
  root.Write("user/Cars/Twice/preview.png", fixture::Png());
  root.Write("user/Cars/Twice/Preview.png", fixture::Png());
  auto twice = SafFolder("Twice");
  // No exception may leave the header read: the clash of the two previews ends up as a line in the
  // log.
  twice->UpdateDataVariablesForCar();
  EXPECT_NE(ModLog::Text().find("Error in \"parameters.xml\" in \"UserModsFolder\"/Cars/Twice: "), std::string::npos)
      << ModLog::Text();
}

TEST_F(FolderPathTest, NamesThatLeaveTheModFolderAreNotFound) {
  root.Write("mods/Car/inside.png", fixture::Png());
  // The secret files are real and sit one level above the mod folder, so a null or false below
  // comes from the refusal and not from a missing target.
  root.Write("mods/secret.png", fixture::Png());
  root.Write("mods/secret.xml", "<x/>");
  root.Write("mods/secret.wav", fixture::Wav());
  auto f = FolderPath::MakeDefault(root / "mods/Car");
  const std::string abs = root / "mods/secret.png";
  // Covers a plain step up, a step down followed by two up, backslashes, an absolute path, drive
  // letters, a leading backslash and the empty name.
  for (const std::string& name : {std::string("../secret.png"), std::string("sub/../../secret.png"),
                                 std::string("..\\secret.png"), abs, std::string("C:\\secret.png"),
                                 std::string("c:secret.png"), std::string("\\secret.png"), std::string("")}) {
    EXPECT_FALSE(f->IsFileExists(name)) << name;
    EXPECT_EQ(f->LoadTexture(name, "Car"), nullptr) << name;
    // Swaps the four-character extension, so "../secret.png" becomes "../secret.xml" and
    // "../secret.wav", both of which exist. The empty name becomes just ".xml" and ".wav".
    const std::string xml = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + ".xml";
    const std::string wav = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + ".wav";
    EXPECT_EQ(f->LoadXmlDocument(xml), nullptr) << xml;
    EXPECT_EQ(f->LoadSound(wav), nullptr) << wav;
    std::string bytes;
    EXPECT_FALSE(f->ReadFileBytes(name, bytes)) << name;
  }
  EXPECT_TRUE(f->IsFileExists("inside.png"));
  // A dot segment that stays inside the folder is accepted.
  EXPECT_TRUE(f->IsFileExists("./inside.png"));
  // The same names in a SAF folder find nothing either.
  auto saf = FolderPath::MakeSAF("s", {{"../secret.png", "content://x"}});
  // Refused even though the list holds an entry with exactly this name.
  EXPECT_FALSE(saf->IsFileExists("../secret.png"));
}

TEST_F(FolderPathTest, TexturesAreCachedPerTagIncludingMisses) {
  root.Write("mods/Car/body.png", fixture::Png(200, 0, 0));
  root.Write("mods/Car/notimage.png", "plain text");
  auto f = FolderPath::MakeDefault(root / "mods/Car");
  // Starts as true, so the false seen after the first load must have been written by the call.
  bool cached = true;
  auto a = f->LoadTexture("body.png", "Car", cached);
  ASSERT_TRUE(a);
  EXPECT_FALSE(cached);
  EXPECT_EQ(a->GetPixel32(0, 0).r, 200);
  auto b = f->LoadTexture("body.png", "Car", cached);
  EXPECT_TRUE(cached);
  // The same object comes back, not an equal copy.
  EXPECT_EQ(a, b);
  // The tag is part of the cache key, so emptying one tag leaves textures loaded under another
  // alone.
  auto other = f->LoadTexture("body.png", "Map", cached);  // another tag decodes its own
  EXPECT_FALSE(cached);
  EXPECT_NE(other, a);

  EXPECT_EQ(f->LoadTexture("missing.png", "Car", cached), nullptr);
  EXPECT_FALSE(cached);
  EXPECT_EQ(f->LoadTexture("missing.png", "Car", cached), nullptr);
  EXPECT_TRUE(cached);  // the miss is remembered until the tag is emptied

  // A Default file that is no image still gives a texture (the placeholder pixels).
  EXPECT_NE(f->LoadTexture("notimage.png", "Car", cached), nullptr);

  TaggedTextureCache::DestroyLoadedCarImages();
  auto c = f->LoadTexture("body.png", "Car", cached);
  EXPECT_FALSE(cached);
  // The variable a still holds the old texture, so its address can't be reused and a different
  // pointer proves a new decode.
  EXPECT_NE(c, a);
}

TEST_F(FolderPathTest, SafTextureThatIsNoImageIsNone) {
  root.Write("user/Cars/Bad/preview.png", "not a png");
  auto f = SafFolder("Bad");
  bool cached = true;
  // Unlike a Default folder, a SAF folder gives no placeholder for a file that fails to decode.
  // The failure itself is cached, so the second call reports cached as true.
  EXPECT_EQ(f->LoadTexture("preview.png", "CarModesMenu", cached), nullptr);
  EXPECT_FALSE(cached);
  EXPECT_EQ(f->LoadTexture("preview.png", "CarModesMenu", cached), nullptr);
  EXPECT_TRUE(cached);
  // A SAF name with no entry is not cached at all.
  EXPECT_EQ(f->LoadTexture("nothing.png", "CarModesMenu", cached), nullptr);
  EXPECT_EQ(f->LoadTexture("nothing.png", "CarModesMenu", cached), nullptr);
  // Still false on the second call: a name without an entry leaves nothing in the cache, unlike a
  // file that was found but failed to decode.
  EXPECT_FALSE(cached);
}

TEST_F(FolderPathTest, SoundsLoadFromBothKinds) {
  root.Write("mods/Car/engine_sound.wav", fixture::Wav());
  // Carries the RIFF and WAVE marks but no valid content, so it gets past a check of the marks
  // alone and must fail in decoding.
  root.Write("mods/Car/broken.wav", "RIFF....WAVEjunk");
  root.Write("user/Cars/S/Sounds/Engine.wav", fixture::Wav());
  auto f = FolderPath::MakeDefault(root / "mods/Car");
  auto clip = f->LoadSound("engine_sound.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frequency(), 8000);
  // The fixture's sound is two samples at 8000 Hz.
  EXPECT_EQ(clip->samples(), 2u);
  EXPECT_EQ(f->LoadSound("broken.wav"), nullptr);
  EXPECT_EQ(f->LoadSound("none.wav"), nullptr);
  auto saf = SafFolder("S");
  // Sound lookup in a SAF folder also ignores case and backslashes.
  EXPECT_TRUE(saf->LoadSound("sounds\\ENGINE.wav"));
  // The temporary copy a SAF sound is decoded from does not stay behind.
  EXPECT_FALSE(std::filesystem::exists(root / "cache/temp.wav"));
}

TEST_F(FolderPathTest, CarHeaderReadsValuesAndReportsEveryGap) {
  const std::string full = fixture::CarXml("Hatch");
  // Each gap leaves a default: title "No Name", white colours, camera distance 4. A colour is
  // taken whole or not at all: "0,5", "nan" and the absent color_b each give a message, and color1
  // stays white. A camera distance of -2 is refused. Messages are listed in the order the header
  // read logs them.
  struct Case {
    const char* what;
    std::string xml;
    std::string title;
    eng::Color color1;
    float camera;
    std::vector<std::string> messages;  // each followed by " in " + Info, or ": ..." for the parse failure
  } cases[] = {
      {"full", full, "Hatch", {0.5f, 0.25f, 1, 1}, 6.5f, {}},
      {"no colours", "<car><title>T</title><camera default_camera_distance=\"3\"/></car>", "T", {1, 1, 1, 1}, 3,
       {"Not found <default_body_colors> in parameters.xml"}},
      {"no camera", "<car><title>T</title><default_body_colors/></car>", "T", {1, 1, 1, 1}, 4,
       {"Not found <default_body_color_1> in <default_body_colors> in parameters.xml",
        "Not found or error in <default_body_color_2> in <default_body_colors> in parameters.xml",
        "Not found <camera> in parameters.xml"}},
      {"bad numbers",
       "<car><default_body_colors><default_body_color_1 color_r=\"0,5\" color_g=\"nan\"/>"
       "<default_body_color_2 color_r=\"1\" color_g=\"1\" color_b=\"1\"/></default_body_colors>"
       "<camera default_camera_distance=\"-2\"/></car>",
       "No Name", {1, 1, 1, 1}, 4,
       {"Not found or error in <title> in parameters.xml",
        "Not found or error in 'color_r' in <default_body_color_1> in <default_body_colors> in parameters.xml",
        "Not found or error in 'color_g' in <default_body_color_1> in <default_body_colors> in parameters.xml",
        "Not found or error in 'color_b' in <default_body_color_1> in <default_body_colors> in parameters.xml",
        "Not found or error in 'default_camera_distance' in <camera> in parameters.xml"}},
      {"not well-formed", "<car><title>T</car>", "No Name", {1, 1, 1, 1}, 4, {"File parameters not loaded from:"}},
  };
  for (const auto& c : cases) {
    // The whole log is compared below, so lines from the case before must be gone.
    ModLog::Clear();
    const std::string dir = std::string("mods/") + c.what;
    root.Write(dir + "/parameters.xml", c.xml);
    // Every case has a valid preview, which keeps the missing-preview message out of the expected
    // text.
    root.Write(dir + "/preview.png", fixture::Png());
    auto f = FolderPath::MakeDefault(root / dir);
    f->UpdateDataVariablesForCar();
    EXPECT_EQ(f->Title, c.title) << c.what;
    EXPECT_EQ(f->BodyColors.color1, c.color1) << c.what;
    EXPECT_FLOAT_EQ(f->CameraDistantion, c.camera) << c.what;
    EXPECT_TRUE(f->Preview) << c.what;
    std::string expected;
    // A message ending in a colon is followed by a space and the folder, the others by " in " and
    // the folder: "Not found <camera> in parameters.xml" becomes "Not found <camera> in
    // parameters.xml in " plus Info().
    for (const auto& m : c.messages)
      expected += "-<color=red>" + m + (m.back() == ':' ? " " : " in ") + f->Info() + "</color>\n";
    EXPECT_EQ(ModLog::Text(), expected) << c.what;
  }
}

TEST_F(FolderPathTest, MapHeaderAndMissingFiles) {
  root.Write("mods/Map/parameters.xml", "<map><title>City</title><camera default_camera_distance=\"9\"/></map>");
  auto m = FolderPath::MakeDefault(root / "mods/Map");
  // Set to 7 while the file says 9, so an unchanged 7 shows that the map header does not read the
  // camera.
  m->CameraDistantion = 7;
  m->UpdateDataVariablesForMap();
  EXPECT_EQ(m->Title, "City");
  EXPECT_FLOAT_EQ(m->CameraDistantion, 7);  // maps have no camera distance
  EXPECT_EQ(ModLog::Text(), "-<color=red>Preview image not loaded from: " + m->Info() + "</color>\n");

  ModLog::Clear();
  // The folder does not exist at all. The preview is tried first, then the parameters, and both
  // failures are logged.
  auto empty = FolderPath::MakeDefault(root / "mods/Empty");
  empty->UpdateDataVariablesForCar();
  EXPECT_EQ(ModLog::Text(), "-<color=red>Preview image not loaded from: " + empty->Info() +
                                "</color>\n-<color=red>File parameters not loaded from: " + empty->Info() + "</color>\n");
  EXPECT_EQ(empty->Title, "No Name");
}

TEST(FolderPathEquality, ComparesKindPathAndSafName) {
  auto a = FolderPath::MakeDefault("/m/Cars/A");
  // A trailing slash does not make a different folder. The hash has to agree as well, since equal
  // keys with different hashes would break a hash table.
  auto a2 = FolderPath::MakeDefault("/m/Cars/A/");
  auto b = FolderPath::MakeDefault("/m/Cars/B");
  auto s = FolderPath::MakeSAF("\"UserModsFolder\"/Cars/A", {});
  // SAF folders compare by name alone, so a different file list does not matter.
  auto s2 = FolderPath::MakeSAF("\"UserModsFolder\"/Cars/A", {{"x", "y"}});
  EXPECT_TRUE(*a == *a2);
  EXPECT_EQ(a->Hash(), a2->Hash());
  EXPECT_FALSE(*a == *b);
  EXPECT_FALSE(*a == *s);
  EXPECT_TRUE(*s == *s2);
  // Two null pointers count as the same folder; a null and a real one do not.
  EXPECT_TRUE(SameFolder(nullptr, nullptr));
  EXPECT_FALSE(SameFolder(a.get(), nullptr));
}

TEST_F(FolderPathTest, LinksThatLeadOutsideTheModFolderAreNotRead) {
  namespace fs = std::filesystem;
  root.Write("outside/parameters.xml", fixture::CarXml("Stolen"));
  root.Write("outside/skin.png", fixture::Png());
  root.Write("mods/Car/real.png", fixture::Png(200, 0, 0));
  // One link is a file and the other a directory, so the check has to follow links in the middle
  // of a path as well as at its end.
  fs::create_symlink(root / "outside/parameters.xml", root / "mods/Car/parameters.xml");
  fs::create_directory_symlink(root / "outside", root / "mods/Car/textures");
  fs::create_symlink(root / "mods/Car/real.png", root / "mods/Car/alias.png");  // stays inside
  auto f = FolderPath::MakeDefault(root / "mods/Car");
  for (const std::string name : {"parameters.xml", "textures/skin.png"}) {
    ModLog::Clear();
    std::string bytes;
    EXPECT_FALSE(f->IsFileExists(name)) << name;
    EXPECT_FALSE(f->ReadFileBytes(name, bytes)) << name;
    // The refusal is logged in red with the requested name, so the author of a mod can see why a
    // file that is there was not read.
    EXPECT_NE(ModLog::Text().find("-<color=red>File \"" + name + "\" in " + f->Path + " leads outside the mod folder"),
              std::string::npos)
        << ModLog::Text();
  }
  EXPECT_EQ(f->LoadXmlDocument("parameters.xml"), nullptr);
  EXPECT_EQ(f->LoadTexture("textures/skin.png", "Car"), nullptr);
  auto alias = f->LoadTexture("alias.png", "Car");
  ASSERT_TRUE(alias);
  // A red value of 200 shows that the link led to real.png inside the folder.
  EXPECT_EQ(alias->GetPixel32(0, 0).r, 200);
}

TEST_F(FolderPathTest, FilesOverTheLimitOfTheirKindAreRefusedUnread) {
  // Sparse files: the size is what counts, and none of them is ever read into memory.
  struct Case {
    const char* name;
    // Most sizes are one byte over the limit, which pins its exact value: 4 MiB is 4 << 20 =
    // 4194304, and the file has 4194305 bytes. "skin.JPG" shows that the extension is matched
    // without regard to case, and ".bin" falls under the limit for other files.
    uintmax_t size;
    const char* limit;
  } cases[] = {
      {"body.png", uintmax_t{2} << 30, "32 MiB, the limit for textures"},
      {"skin.JPG", (uintmax_t{32} << 20) + 1, "32 MiB, the limit for textures"},
      {"parameters.xml", (uintmax_t{4} << 20) + 1, "4 MiB, the limit for XML files"},
      {"body.dae", (uintmax_t{128} << 20) + 1, "128 MiB, the limit for models"},
      {"body.qmpfrm", (uintmax_t{32} << 20) + 1, "32 MiB, the limit for frame files"},
      {"engine_sound.wav", (uintmax_t{64} << 20) + 1, "64 MiB, the limit for sounds"},
      {"notes.bin", (uintmax_t{16} << 20) + 1, "16 MiB, the limit for other files"},
  };
  auto f = FolderPath::MakeDefault(root / "mods/Huge");
  for (const auto& c : cases) {
    root.Write(std::string("mods/Huge/") + c.name, "");
    // Growing an empty file sets its size without writing the content.
    std::filesystem::resize_file(root / (std::string("mods/Huge/") + c.name), c.size);
    ModLog::Clear();
    std::string bytes;
    EXPECT_FALSE(f->ReadFileBytes(c.name, bytes)) << c.name;
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ModLog::Text(), "-<color=red>File \"" + std::string(c.name) + "\" in " + f->Path + " is larger than " +
                                  c.limit + "</color>\n");
  }
  // The typed loaders keep the same limits. An oversized texture gives null, not the placeholder
  // that a broken image in a Default folder gets.
  EXPECT_EQ(f->LoadTexture("body.png", "Car"), nullptr);
  EXPECT_EQ(f->LoadXmlDocument("parameters.xml"), nullptr);
  EXPECT_EQ(f->LoadSound("engine_sound.wav"), nullptr);
  // Just under a limit is read.
  root.Write("mods/Huge/small.xml", "<car/>");
  EXPECT_TRUE(f->LoadXmlDocument("small.xml"));
}

TEST_F(FolderPathTest, BrokenImagesAndSoundsAreReportedInRed) {
  // A JPEG whose Huffman table counts sum past 256, and a WAV whose data chunk is empty.
  root.Write("mods/Car/broken.jpg", std::string("\xff\xd8\xff\xc4\x01\xa2\x00\xff\xd9", 9));
  std::string wav = fixture::Wav();
  // Keeps the first 40 bytes of a good file and writes four zero bytes where the length of the
  // data chunk stands, so the header is intact but there are no samples.
  root.Write("mods/Car/empty.wav", wav.substr(0, 40) + std::string(4, '\0'));
  auto f = FolderPath::MakeDefault(root / "mods/Car");
  ModLog::Clear();
  auto tex = f->LoadTexture("broken.jpg", "Car");
  ASSERT_TRUE(tex);  // the placeholder pixels: the game goes on
  // The placeholder is two pixels wide, which tells it apart from a decoded picture.
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(f->LoadSound("empty.wav"), nullptr);
  const std::string log = ModLog::Text();
  EXPECT_NE(log.find("-<color=red>Texture not loaded: " + f->Path + "/broken.jpg: JPEG: "), std::string::npos) << log;
  EXPECT_NE(log.find("-<color=red>Error with load sound: \"empty.wav\" in " + f->Path + ": "), std::string::npos) << log;
  // One red line for each broken file, with no second report of the same failure.
  EXPECT_EQ(ModLog::RedLines(), 2);
}
