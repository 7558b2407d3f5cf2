// The showcase scene's UI panel: the toolkit's main pieces at a glance (panel, button, Latin and
// Cyrillic labels, a textured image, a slider, and the log panel with a red rich-text line).
#include <memory>

#include "app/showcase_scene.h"
#include "engine/ui/ui_builder.h"
#include "mods/mod_log.h"
#include "ui/safe_area_controller.h"
#include "ui/ui_debug_log.h"

namespace app {

namespace {

eng::Texture2DPtr Checker() {
  auto tex = std::make_shared<eng::Texture2D>(8, 8, eng::TextureFormat::RGBA32, false);
  tex->name = "showcase checker";
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      tex->SetPixel32(x, y, ((x + y) & 1) ? eng::Color32(240, 200, 40) : eng::Color32(30, 60, 160));
  // The swatch stretches these 8 pixels over 96 units, 12 for each cell; smooth filtering would
  // blur the cell edges.
  tex->SetFilterMode(eng::FilterMode::Point);
  tex->Apply();
  return tex;
}

}  // namespace

void BuildShowcaseUi(eng::World& world) {
  using namespace eng::ui;
  Canvas* canvas = CreateCanvas(world, "UI Canvas");
  RectTransform* safe = CreateRect("SafeArea", canvas->transform());
  safe->gameObject()->AddComponent<SafeAreaController>();

  Image* panel = CreateImage("Showcase Panel", safe->transform(), eng::Color(0.06f, 0.08f, 0.12f, 0.85f));
  // Anchor and pivot are both the top-left corner and y grows upwards, so {40, -40} means 40 units
  // in from the left and 40 down from the top of the safe area.
  panel->rectTransform()->Place({0, 1}, {40, -40}, {760, 700}, {0, 1});

  Text* title = CreateText("Title", panel->transform(), "Поехали!", 72, eng::Color::White(), TextAnchor::MiddleCenter);
  title->rectTransform()->Place({0.5f, 1}, {0, -20}, {720, 100}, {0.5f, 1});

  Button* go = CreateButton("Go Button", panel->transform(), "Let's go!", 48);
  go->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -140}, {420, 110}, {0.5f, 1});
  go->onClick.AddListener([] { ModLog::Log("Let's go!", "yellow"); });

  RawImage* swatch = CreateRect("Swatch", panel->transform())->gameObject()->AddComponent<RawImage>();
  swatch->texture = Checker();
  swatch->rectTransform()->Place({0, 1}, {30, -280}, {96, 96}, {0, 1});
  Slider* slider = CreateSlider("Slider", panel->transform());
  // The swatch covers 280 to 376 units below the panel's top and the slider 308 to 348, so both
  // are centred on 328.
  slider->gameObject()->GetComponent<RectTransform>()->Place({0, 1}, {160, -308}, {560, 40}, {0, 1});
  slider->SetValue(0.6f);

  RectTransform* logBox = CreateRect("Log Box", panel->transform());
  // Placed from the bottom-left corner instead: the box reaches 300 units up the 700 high panel,
  // so its top is 400 below the panel's top and clears the swatch, which ends at 376.
  logBox->Place({0, 0}, {20, 20}, {720, 280}, {0, 0});
  // Created before the red line is logged, so the panel already exists when that line arrives.
  UIDebugLog::Create(logBox->transform(), 30);
  ModLog::Log("Rich-text log line in red", "red");
}

}  // namespace app
