// The string table and the label and button binders.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/ui/ui_builder.h"
#include "mods/mod_log.h"
#include "ui/changer_ui_colors.h"
#include "ui/changer_ui_texts.h"
#include "ui/languages.h"

#include <unistd.h>

// These tests cover the language table and the components that apply its rows and a colour scheme
// to a canvas. The first two call the table and the marker parser directly. The others build a
// canvas in a world of their own, add the component and run FrameLoop, since the changes appear
// only after a frame. The language number and the mod log are static state, so the label test sets
// or clears both before its first frame and returns the language to 0 at the end.
TEST(StringTable, RowsKeepTheirExactTexts) {
  const auto& t = languages::stringTables();
  // Table 0 is English and table 1 Russian, with the same row number for the same phrase. The
  // sizes are asserted because the loops below index up to row 99.
  ASSERT_EQ(t.size(), 2u);
  ASSERT_EQ(t[0].size(), 100u);
  ASSERT_EQ(t[1].size(), 100u);
  struct Case {
    int row;
    const char* en;
    const char* ru;
  } cases[] = {
      {0, "Yes", "Да"},
      {12, "Quality level: ", "Уровень графики: "},
      {16, "Are you sure? ", "Вы уверены? "},
      {66, "FPS limit: ", "Лимит ФПС: "},
      {79, "Speed \u200B\u200Blimiter", "Ограничитель скорости"},
      {97, "Subfolder \"folder_name\" not found!", "Не найдена подпапка \"folder_name\"!"},
      {98, "Mods found in subfolder \"folder_name\": count_value", "В подпапке \"folder_name\" найдено модов: count_value"},
      {99, "Searching and loading mods", "Поиск и загрузка модов"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t[0][c.row], c.en) << c.row;
    EXPECT_EQ(t[1][c.row], c.ru) << c.row;
  }
  // Rows that read the same in both languages, and no others.
  std::vector<int> same;
  for (int i = 0; i < 100; ++i)
    if (t[0][i] == t[1][i]) same.push_back(i);
  // An untranslated copy would lengthen this list, and a changed row that should match would
  // shorten it.
  EXPECT_EQ(same, (std::vector<int>{26, 27, 37, 38, 39, 62, 63}));
}

// The result tells whether the text is acceptable, not whether it is a marker: a plain label gives
// true with row -1. A marker whose number is absent, not numeric or outside 0..99 gives false,
// while text after a valid number is ignored. A leading space makes the text a plain label.
TEST(ChangerUITexts, MarkersParse) {
  struct Case {
    const char* text;
    bool ok;
    int row;
  } cases[] = {
      {"string_from_language 33", true, 33}, {"string_from_language 0 extra", true, 0}, {"Plain label", true, -1},
      {"string_from_language", false, -1},   {"string_from_language abc", false, -1},   {"string_from_language 100", false, -1},
      {"string_from_language -1", false, -1}, {" string_from_language 3", true, -1},    {"", true, -1},
  };
  for (const auto& c : cases) {
    // None of the cases expects 7, so each one passes only if the parser writes row, on failure
    // too.
    int row = 7;
    EXPECT_EQ(ChangerUITexts::ParseMarker(c.text, row), c.ok) << c.text;
    EXPECT_EQ(row, c.row) << c.text;
  }
}

TEST(ChangerUITexts, BoundLabelsFollowTheLanguage) {
  eng::Log::SetStderr(false);
  ModLog::Clear();
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dataDir = std::filesystem::temp_directory_path() / ("softcar-texts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dataDir);
  eng::Paths::SetDataDir(dataDir.string());
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(world, "Canvas");
  eng::Transform* root = canvas->transform();
  eng::ui::Text* go = eng::ui::CreateText("go", root, "string_from_language 33");
  eng::ui::Text* plain = eng::ui::CreateText("plain", root, "Score");
  eng::ui::Text* bad = eng::ui::CreateText("bad", root, "string_from_language abc");
  eng::ui::Text* hidden = eng::ui::CreateText("hidden", root, "string_from_language 19");
  // Switched off before the first frame, to show that inactive labels are bound as well.
  hidden->gameObject()->SetActive(false);
  auto* changer = canvas->gameObject()->AddComponent<ChangerUITexts>();
  int settingsRebuilt = 0;
  changer->updateSettingsTexts = [&] { ++settingsRebuilt; };
  auto* lang = world.CreateObject("languages")->AddComponent<languages>();
  lang->changerUITexts = changer;
  languages::lang = 0;

  auto& loop = eng::FrameLoop::Instance();
  loop.RunFrame(world, 0.02);
  EXPECT_EQ(go->text, "Let's go!");
  EXPECT_EQ(hidden->text, "Garage");
  EXPECT_EQ(plain->text, "Score");
  EXPECT_EQ(bad->text, "string_from_language abc");
  // The labels count from 0 in creation order, go, plain, bad, so the malformed marker is element
  // 2. Its text stays as it was.
  EXPECT_NE(ModLog::Text().find("ChangerUITexts error in 2 element in texts[]"), std::string::npos) << ModLog::Text();
  languages::lang = 1;
  loop.RunFrame(world, 0.02);
  // The first frame overwrote the marker with "Let's go!", so this change works only if the row
  // was remembered.
  EXPECT_EQ(go->text, "Поехали!");
  EXPECT_EQ(hidden->text, "Гараж");
  // One call for the first language applied and one for the switch.
  EXPECT_EQ(settingsRebuilt, 2);
  languages::lang = 0;
  world.Clear();
  std::filesystem::remove_all(dataDir);
  eng::Log::SetStderr(true);
}

TEST(ChangerUIColors, EveryButtonGetsTheSchemeThenTheComponentGoes) {
  eng::World world;
  eng::World::SetCurrent(&world);
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(world, "Canvas");
  eng::ui::Button* a = eng::ui::CreateButton("a", canvas->transform(), "A");
  // Nested under another button and inactive, so a search of direct children or of active objects
  // alone would miss it.
  eng::ui::Button* b = eng::ui::CreateButton("b", a->transform(), "B");
  b->gameObject()->SetActive(false);
  auto* changer = canvas->gameObject()->AddComponent<ChangerUIColors>();
  changer->colorBlock.normal = eng::Color(0.1f, 0.2f, 0.3f, 1);
  changer->colorBlock.pressed = eng::Color(0.4f, 0.5f, 0.6f, 1);
  eng::FrameLoop::Instance().RunFrame(world, 0.02);
  EXPECT_EQ(a->colors.normal, eng::Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(b->colors.pressed, eng::Color(0.4f, 0.5f, 0.6f, 1));
  // The component is gone within the same frame that applied the colours.
  EXPECT_EQ(canvas->gameObject()->GetComponent<ChangerUIColors>(), nullptr);
  world.Clear();
}
