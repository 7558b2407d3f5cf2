// The showcase panel the screenshot run shows: its button, both texts and the red log line reach the
// frame's draw list, and the button works.
#include "app/showcase_scene.h"
#include "engine/core/log.h"
#include "mods/mod_log.h"
#include "ui_fixture.h"

using namespace eng;
using namespace eng::ui;

using ShowcaseUiTest = UiTest;

TEST_F(ShowcaseUiTest, PanelShowsButtonTextsAndRedLogLine) {
  Log::SetStderr(false);
  ModLog::Clear();
  app::BuildShowcaseUi(world);
  Frame();

  std::vector<std::string> texts;
  for (Text* t : world.FindObjectsOfType<Text>()) texts.push_back(t->visibleText());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Поехали!"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Let's go!"), texts.end());
  Text* log = world.Find("Log")->transform()->Find("Viewport/Content/Text")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(log->text.rfind("-<color=cyan>Log Start</color>\n", 0), 0u);
  EXPECT_NE(log->text.find("<color=red>"), std::string::npos);

  const DrawList2D& list = Canvas::CollectDrawList();
  int red = 0, cyan = 0;
  for (const Vertex2D& v : list.vertices()) {
    red += v.color == Color32(255, 0, 0, 255);
    cyan += v.color == Color32(0, 255, 255, 255);
  }
  EXPECT_GT(red, 40) << "the red line's glyphs";
  EXPECT_GT(cyan, 20) << "the cyan Log Start glyphs";

  // Clicking the button adds a line to the log panel.
  Button* go = world.FindObjectOfType<Button>();
  ASSERT_NE(go, nullptr);
  Vec2 c[4];
  go->gameObject()->GetComponent<RectTransform>()->GetScreenCorners(c);
  const Vec2 mid = (c[0] + c[2]) * 0.5f;
  Down(0, mid);
  Up(0);
  Frame();
  Frame();
  EXPECT_NE(log->text.find("-<color=yellow>Let's go!</color>"), std::string::npos);
  ModLog::Clear();
  Log::SetStderr(true);
}
