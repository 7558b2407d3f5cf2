/*
 * Fills a given container with the mods panel's captions and buttons and puts a ModsPanel
 * component on the container's own object. The component is added first because the texts are
 * stored in its fields and the buttons call its methods. Each button goes through a handle checked
 * at the click. The panel is refreshed once at the end, when its texts and buttons exist.
 */
#include "app/mods_panel_ui.h"

#include <functional>
#include <string>

#ifndef __ANDROID__
#include "app/folder_chooser_ui.h"
#endif
#include "app/menu_widgets.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"
#include "mods/file_loader.h"
#include "ui/mods_panel.h"

namespace app {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::TextAnchor;

const Color kCaptionColor(0.75f, 0.8f, 0.9f, 1);

Text* Line(const std::string& name, eng::Transform* parent, const std::string& s, int size, Vec2 pos, float height,
           Color color) {
  Text* t = eng::ui::CreateText(name, parent, s, size, color, TextAnchor::UpperLeft);
  RectTransform* r = t->rectTransform();
  r->SetAnchors({0, 1}, {1, 1});
  r->pivot = {0, 1};
  r->anchoredPosition = pos;
  r->sizeDelta = {-2 * pos.x, height};
  return t;
}

}  // namespace

ModsPanel* BuildModsPanel(eng::Transform* panel, FileLoader* fileLoader) {
  auto* mods = panel->gameObject()->AddComponent<ModsPanel>();
  mods->_fileLoader = eng::Handle<FileLoader>(fileLoader);
  eng::Handle<ModsPanel> h(mods);
  // Turns a ModsPanel method into a click action. It captures the handle instead of `mods`, so a
  // click does nothing once the handle tests false.
  auto call = [h](void (ModsPanel::*fn)()) {
    return [h, fn] {
      if (h) (h.get()->*fn)();
    };
  };

  // Below the container's page title (its top 120 units).
  Line("ModsFolderCaption", panel, "string_from_language 93", 44, {40, -130}, 60, kCaptionColor);
  mods->_modsInfoText = eng::Handle<Text>(Line("ModsInfoText", panel, "", 36, {40, -210}, 100, Color::White()));
  mods->_modsInfo2Text = eng::Handle<Text>(Line("ModsInfo2Text", panel, "", 40, {40, -320}, 400, kCaptionColor));
  MenuButton("ButtonModsSelect", panel, "string_from_language 94", {0, 0}, {40, 40}, {420, 130},
             call(&ModsPanel::ClickButtonModsSelect), 44, {0, 0});
  MenuButton("ButtonModsClearSelection", panel, "string_from_language 95", {0, 0}, {500, 40}, {560, 130},
             call(&ModsPanel::ClickButtonModsClearSelection), 44, {0, 0});
#ifndef __ANDROID__
  // Android has the system's picker; elsewhere the panel brings its own.
  FolderChooser::Build(panel);
#endif
  mods->UpdateModsCanvas();
  return mods;
}

}  // namespace app
