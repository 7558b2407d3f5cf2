/*
 * Checks that a folder can be handed around as a tree address, with files inside it named by
 * document ids such as "root:Cars", and that no id or link reaches beyond it. The fixture writes
 * real files to a temporary folder and makes the address of its "user" part. Tests then go from
 * address to id, from id to a listing, and from a listed file to a copy. Others obtain the address
 * from a picker or store it as a lasting grant. The picker and the data folder are shared by the
 * whole process, so tests that set them put them back.
 */
#include "engine/platform/document_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/paths.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct TreeFixture : ::testing::Test {
  TempDir d;
  std::string tree;
  void SetUp() override {
    d.Write("user/Cars/MyCar/parameters.xml", "<car/>");
    // The space and the capitals make this name exercise both the encoding of addresses and the
    // order of listings.
    d.Write("user/Cars/MyCar/Tex/Body Paint.PNG", "png");
    d.Write("user/Cars/loose.txt", "x");
    d.Write("user/Maps/City/map.dae", "dae");
    // Lies beside "user" and not in it, so it can be reached only by climbing out or through a
    // link.
    d.Write("outside/secret.txt", "secret");
    tree = eng::DocumentTree::TreeUriForFolder(d / "user");
  }
};

}  // namespace

TEST_F(TreeFixture, ListsFilesBelowAFolderWithRelativeNames) {
  const std::string cars = eng::DocumentTree::FindFile(tree, "Cars");
  ASSERT_FALSE(cars.empty());
  EXPECT_EQ(eng::DocumentTree::GetDocumentId(cars), "root:Cars");
  const auto files = eng::DocumentTree::GetFilesRecursive(tree, eng::DocumentTree::GetDocumentId(cars));
  ASSERT_EQ(files.size(), 3u);
  // Names are relative to the listed folder and sorted by character code, where capitals come
  // first: "T" before "p", and "M" before "l".
  EXPECT_EQ(files[0].name, "MyCar/Tex/Body Paint.PNG");
  EXPECT_EQ(files[1].name, "MyCar/parameters.xml");
  EXPECT_EQ(files[2].name, "loose.txt");

  const std::string dest = d / "copy.bin";
  ASSERT_TRUE(eng::DocumentTree::CopyUriToPath(files[0].uri, dest));
  EXPECT_EQ(d.Read("copy.bin"), "png");
  EXPECT_FALSE(eng::DocumentTree::CopyUriToPath(cars, dest));  // a folder is no document to copy
  EXPECT_TRUE(eng::DocumentTree::FindFile(tree, "Nope").empty());
  EXPECT_TRUE(eng::DocumentTree::GetFilesRecursive(tree, "root:Nope").empty());
}

TEST_F(TreeFixture, AddressesNeverLeaveTheTree) {
  const std::string base = tree + "/document/";
  const std::string dest = d / "copy.bin";
  // The ids try climbing, an absolute path, an empty path part, a wrong root and backslashes. The
  // doubled slash is refused even though the file it would lead to exists.
  for (const std::string id : {"root:../outside/secret.txt", "root:Cars/../../outside/secret.txt", "root:/etc/passwd",
                               "root:Cars//MyCar/parameters.xml", "other:Cars", "root:Cars\\..\\..\\outside"}) {
    // The id is encoded properly, so a refusal comes from the id itself and not from a malformed
    // address.
    EXPECT_FALSE(eng::DocumentTree::CopyUriToPath(base + eng::DocumentTree::Encode(id), dest)) << id;
    EXPECT_TRUE(eng::DocumentTree::GetFilesRecursive(tree, id).empty()) << id;
  }
  EXPECT_TRUE(eng::DocumentTree::FindFile(tree, "..").empty());
  // FindFile takes the name of a direct child, not a path, so even an existing nested folder is
  // not found.
  EXPECT_TRUE(eng::DocumentTree::FindFile(tree, "Cars/MyCar").empty());
  // Raw separators and broken escapes are not addresses of ours.
  EXPECT_FALSE(eng::DocumentTree::CopyUriToPath(base + "root:Cars/MyCar/parameters.xml", dest));
  // The last escape is cut off after one digit.
  EXPECT_FALSE(eng::DocumentTree::CopyUriToPath(base + "root%3ACars%2", dest));
  EXPECT_FALSE(eng::DocumentTree::CopyUriToPath("file:///etc/passwd", dest));

  // A link inside the tree that points outside it is neither listed nor copied.
  fs::create_directory_symlink(d / "outside", d / "user/Maps/City/link");
  fs::create_symlink(d / "outside/secret.txt", d / "user/Maps/City/secret.txt");
  const auto files = eng::DocumentTree::GetFilesRecursive(tree, "root:Maps");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "City/map.dae");
  EXPECT_FALSE(eng::DocumentTree::CopyUriToPath(base + eng::DocumentTree::Encode("root:Maps/City/secret.txt"), dest));
  // None of the refused copies above may leave even an empty destination file behind.
  EXPECT_FALSE(fs::exists(dest));
}

TEST_F(TreeFixture, PickerHandsOverTheTreeOfThePickedFolder) {
  std::string picked;
  eng::DocumentTree::SetPicker(nullptr);
  EXPECT_FALSE(eng::DocumentTree::StartPicker([&](const std::string& u) { picked = u; }));
  // This kind of picker returns the folder directly, so the callback has run by the time
  // StartPicker returns.
  eng::DocumentTree::SetPicker([&] { return d / "user"; });
  EXPECT_TRUE(eng::DocumentTree::StartPicker([&](const std::string& u) { picked = u; }));
  EXPECT_EQ(picked, tree);
  // The lambda refers to this test's folder and must not outlive it.
  eng::DocumentTree::SetPicker(nullptr);
}

TEST_F(TreeFixture, AsynchronousPickerAnswersLaterAndOnlyWithAFolder) {
  eng::DocumentTree::FolderAnswer answer;
  // Only keeps the continuation, so the request stays open until the test answers it below.
  eng::DocumentTree::SetAsyncPicker([&](eng::DocumentTree::FolderAnswer done) { answer = std::move(done); });
  std::vector<std::string> picked;
  for (const std::string& folder : {std::string(), d / "user/Cars/loose.txt", d / "nowhere", d / "user"}) {
    ASSERT_TRUE(eng::DocumentTree::StartPicker([&](const std::string& u) { picked.push_back(u); }));
    ASSERT_TRUE(answer);
    answer(folder);  // cancelled, a file, a missing folder, a folder
  }
  // Four requests were answered but only the last with an existing folder, so the callback ran
  // once.
  EXPECT_EQ(picked, std::vector<std::string>{tree});
  eng::DocumentTree::SetAsyncPicker(nullptr);
  EXPECT_FALSE(eng::DocumentTree::HasPicker());
}

TEST_F(TreeFixture, GrantsAreKeptInTheDataFolderUntilReleased) {
  const std::string oldData = eng::Paths::dataDir();
  eng::Paths::SetDataDir(d / "data");
  fs::create_directories(d.path / "data");
  std::string error;
  // Nothing has been taken yet, so there is no grant to release.
  EXPECT_FALSE(eng::DocumentTree::ReleasePersistableUriPermission(tree, &error));
  EXPECT_NE(error.find("no persistable permission"), std::string::npos) << error;
  // An address can be built for a folder that does not exist; taking the grant is what fails.
  const std::string gone = eng::DocumentTree::TreeUriForFolder(d / "gone");
  EXPECT_FALSE(eng::DocumentTree::TakePersistableUriPermission(gone, &error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  // A grant covers a whole tree; the address of a document within it is refused.
  EXPECT_FALSE(eng::DocumentTree::TakePersistableUriPermission(tree + "/document/root%3ACars", &error));

  const std::string other = eng::DocumentTree::TreeUriForFolder(d / "outside");
  // The tree is taken twice. The second time succeeds but adds no entry and does not change the
  // order.
  for (const std::string& t : {tree, other, tree}) EXPECT_TRUE(eng::DocumentTree::TakePersistableUriPermission(t));
  EXPECT_EQ(eng::DocumentTree::GetPersistedUriPermissions(), (std::vector<std::string>{tree, other}));
  EXPECT_EQ(d.Read("data/document_grants.txt"), tree + "\n" + other + "\n");
  EXPECT_TRUE(eng::DocumentTree::ReleasePersistableUriPermission(tree));
  EXPECT_EQ(eng::DocumentTree::GetPersistedUriPermissions(), std::vector<std::string>{other});
  eng::Paths::SetDataDir(oldData);
}
