// The level's log button: its label comes from the string table in the current language, it shows and
// hides the log panel, and both go away with the driving buttons while the pause menu is open.
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "ui/languages.h"
#include "ui/ui_debug_log.h"
#include "level_ui_fixture.h"

namespace {

struct LogPanelTest : LevelUiTest {
  std::filesystem::path dataDir;
  void SetUp() override {
    eng::Log::SetStderr(false);
    dataDir = std::filesystem::temp_directory_path() / ("softcar-levelui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    eng::Paths::SetDataDir(dataDir.string());  // the language switch writes the options file
    languages::lang = 0;
    world.CreateObject("languages")->AddComponent<languages>();
    LevelUiTest::SetUp();
  }
  void TearDown() override {
    LevelUiTest::TearDown();
    languages::lang = 0;
    std::filesystem::remove_all(dataDir);
    eng::Log::SetStderr(true);
  }
  eng::GameObject* Object(const std::string& name) {
    for (auto* r : world.FindObjectsOfType<eng::ui::RectTransform>(true))
      if (r->gameObject()->name() == name) return r->gameObject();
    return nullptr;
  }
  void Click(eng::GameObject* go) {
    eng::Vec2 c[4];
    go->GetComponent<eng::ui::RectTransform>()->GetScreenCorners(c);
    eng::Input::FeedTouchDown(7, (c[0] + c[2]) * 0.5f);
    Frame();
    eng::Input::FeedTouchUp(7);
    Frame();
  }
};

}  // namespace

TEST_F(LogPanelTest, LabelFollowsTheLanguageAndTheButtonTogglesThePanel) {
  eng::GameObject* button = Object("ButtonLog");
  eng::GameObject* panel = Object("LogPanel");
  ASSERT_TRUE(button && panel);
  auto* label = button->transform()->GetChild(0)->gameObject()->GetComponent<eng::ui::Text>();
  ASSERT_TRUE(label);
  Frame();
  EXPECT_EQ(label->text, "Log");
  languages::lang = 1;
  Frame();
  EXPECT_EQ(label->text, "Лог");

  EXPECT_FALSE(panel->activeSelf());
  Click(button);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_NE(UIDebugLog::stringText().find("Log Start"), std::string::npos);

  menupause::onoff = 1;
  Frame();
  EXPECT_FALSE(panel->activeInHierarchy()) << "hidden with the driving buttons while paused";
  menupause::onoff = 0;
  Frame();
  Click(button);
  EXPECT_FALSE(panel->activeSelf());
}
