// The log panel (mod log shown as rich text, scrolled to its last line, rebuilt only on change) and
// the loading screen (registration as Instance across scenes, show, hide, texts, bar and preview).
#include <limits>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/texture.h"
#include "mods/mod_log.h"
#include "mods/new_loading_screen_controller.h"
#include "ui/safe_area_controller.h"
#include "ui/ui_debug_log.h"
#include "ui_fixture.h"

using namespace eng;
using namespace eng::ui;

struct LogPanelTest : UiTest {
  UIDebugLog* log = nullptr;
  void SetUp() override {
    UiTest::SetUp();
    Log::SetStderr(false);
    ModLog::Clear();
    RectTransform* safe = CreateRect("SafeArea", CreateCanvas(world, "Canvas")->transform());
    safe->gameObject()->AddComponent<SafeAreaController>();
    RectTransform* box = CreateRect("LogBox", safe->transform());
    box->Place({0, 0}, {0, 0}, {800, 300}, {0, 0});
    log = UIDebugLog::Create(box->transform(), 28);
  }
  void TearDown() override {
    ModLog::Clear();
    Log::SetStderr(true);
    UiTest::TearDown();
  }
  float viewHeight() const { return log->scrollView->viewport->rect().height; }
};

TEST_F(LogPanelTest, ShowsTheLogFromLogStartScrolledToTheEnd) {
  ModLog::Log("logged before the panel", "yellow");
  Frame();
  const std::string shown = log->text->text;
  EXPECT_EQ(shown.rfind("-<color=cyan>Log Start</color>\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("-<color=yellow>logged before the panel</color>\n"), std::string::npos);
  EXPECT_EQ(UIDebugLog::staticText(), log->text);

  for (int i = 0; i < 30; ++i) UIDebugLog::WriteLine("Not found or error in 'mass' in <Body> in parameters.xml", "red");
  UIDebugLog::WriteLine("plain line");
  Frame();
  const float labelH = log->text->preferredHeight();
  ASSERT_GT(labelH, viewHeight());
  EXPECT_NEAR(log->content->rect().height, labelH, 1e-3f);
  EXPECT_NEAR(log->content->anchoredPosition.y, labelH - viewHeight(), 1e-3f);
  EXPECT_NEAR(log->scrollView->verticalNormalizedPosition(), 0, 1e-4f);
  // The last line lies inside the viewport, the first above it.
  const Text::Layout& lay = log->text->layout();
  const float lineH = labelH / lay.lines.size();
  const float lastTop = -lay.lines.back().baseline - lineH;  // from the content top
  EXPECT_GE(lastTop, log->content->anchoredPosition.y - 1e-3f);
  EXPECT_LE(lastTop + lineH, log->content->anchoredPosition.y + viewHeight() + 1e-3f);
}

TEST_F(LogPanelTest, RebuildsOnlyWhenTheLogChanged) {
  Frame();
  log->text->text = "marker";  // stands for a label left as it was
  Frame();
  EXPECT_EQ(log->text->text, "marker") << "no change in the log, no rebuild";
  ModLog::Log("new line", "red");
  Frame();
  EXPECT_NE(log->text->text.find("-<color=red>new line</color>"), std::string::npos);
}

TEST_F(LogPanelTest, ShortLogStaysAtTheTop) {
  Frame();
  EXPECT_LT(log->text->preferredHeight(), viewHeight());
  EXPECT_NEAR(log->content->anchoredPosition.y, 0, 1e-3f);
}

using LoadingScreenTest = UiTest;

TEST_F(LoadingScreenTest, RegistersOnceShowsHidesAndSetsTexts) {
  NewLoadingScreenController* first = NewLoadingScreenController::Create(world);
  EXPECT_EQ(NewLoadingScreenController::Instance(), nullptr) << "not registered before Init";
  first->Init();
  EXPECT_EQ(NewLoadingScreenController::Instance(), first);
  EXPECT_FALSE(first->isShown()) << "starts hidden";

  first->Show();
  first->SetTitleText("Searching and loading mods");
  first->SetInfoText("");
  EXPECT_TRUE(first->isShown());
  EXPECT_EQ(first->_titleText->text, "Searching and loading mods");
  // Shown, it covers the whole screen and draws above other canvases.
  Frame();
  EXPECT_EQ(Canvas::RaycastAll(world, {5, 5}), first->panel);
  first->Hide();
  EXPECT_FALSE(first->isShown());
  EXPECT_EQ(Canvas::RaycastAll(world, {5, 5}), nullptr);

  // A second screen while the first is live stays passive.
  NewLoadingScreenController* second = NewLoadingScreenController::Create(world);
  second->Init();
  EXPECT_EQ(NewLoadingScreenController::Instance(), first);

  // Once the first is destroyed with its scene, the next scene's screen registers itself.
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(NewLoadingScreenController::Instance(), nullptr);
  second->Init();
  EXPECT_EQ(NewLoadingScreenController::Instance(), second);
}

TEST_F(LoadingScreenTest, TextPanelIsLaidOutAt1080UnitsOnAnyScreen) {
  SetScreen(1280, 720);
  NewLoadingScreenController* screen = NewLoadingScreenController::Create(world);
  screen->Init();
  screen->Show();
  Frame();
  // The title line (1600 x 100 units) is two thirds that size in pixels, centred.
  Vec2 c[4];
  screen->_titleText->rectTransform()->GetScreenCorners(c);
  EXPECT_NEAR(c[2].x - c[0].x, 1600 * 720.0f / 1080, 1e-2f);
  EXPECT_NEAR((c[0].x + c[2].x) / 2, 640, 1e-2f);
}

// A load shows its mod's preview and a bar; while the screen is up the game's cameras are not drawn,
// and however the screen goes (hidden, destroyed with its scene) they are drawn again.
TEST_F(LoadingScreenTest, BarAndPreviewFollowTheLoadAndTheGameIsDrawnAgainAfterIt) {
  NewLoadingScreenController* screen = NewLoadingScreenController::Create(world);
  screen->Init();
  EXPECT_FALSE(RenderPipeline::screenCovered());
  screen->Show();
  EXPECT_TRUE(RenderPipeline::screenCovered());
  auto named = [this](const std::string& name) -> eng::GameObject* {
    for (eng::GameObject* go : world.AllObjects())
      if (!go->destroyed() && go->name() == name) return go;
    return nullptr;
  };
  eng::GameObject* bar = named("ProgressBar");
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->activeSelf()) << "no bar until a load reports progress";

  RectTransform* fill = bar->transform()->Find("Fill")->gameObject()->GetComponent<RectTransform>();
  const struct {
    float share, shown;
  } steps[] = {{0, 0}, {0.4f, 0.4f}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& s : steps) {
    screen->SetProgress(s.share);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FLOAT_EQ(screen->progress(), s.shown) << s.share;
    EXPECT_FLOAT_EQ(fill->anchorMax.x, s.shown) << s.share;
  }

  // The preview keeps its shape inside its box: a wide car picture, a square map picture.
  eng::GameObject* preview = named("Preview");
  ASSERT_TRUE(preview);
  for (const auto& [w, h, size] : {std::tuple{512, 256, Vec2(720, 360)}, std::tuple{256, 256, Vec2(360, 360)}}) {
    screen->SetPreview(std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false));
    EXPECT_TRUE(preview->activeSelf());
    EXPECT_EQ(preview->GetComponent<RectTransform>()->sizeDelta, size) << w << "x" << h;
  }

  screen->Hide();
  EXPECT_FALSE(RenderPipeline::screenCovered());
  EXPECT_FALSE(bar->activeSelf()) << "the next user starts without the last load's bar";
  EXPECT_FALSE(preview->activeSelf());

  screen->Show();
  world.DestroyImmediate(screen->gameObject());
  EXPECT_FALSE(RenderPipeline::screenCovered());
}
