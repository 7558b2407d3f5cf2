// NewLoadingScreenController: the full-screen panel with a title line and an info line that covers the
// game while mods are scanned or loaded; a load also shows the preview picture of the mod it loads and
// a progress bar. It draws on its own canvas above every other; its text panel
// is laid out at a height of 1080 units and scaled to the screen. Instance is the live screen (a screen
// destroyed with its scene is no longer live, so the next scene's screen can register in Init).
// Main thread only: background loaders reach it through the main-thread queue.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class NewLoadingScreenController : public eng::Component {
 public:
  eng::ui::Text* _titleText = nullptr;
  eng::ui::Text* _infoText = nullptr;
  eng::GameObject* panel = nullptr;  // shown and hidden; null: this object

  static NewLoadingScreenController* Instance();

  // Becomes Instance, hidden, unless another screen is live.
  void Init();
  void Show();
  void Hide();
  bool isShown() const;
  void SetTitleText(const std::string& text);
  void SetInfoText(const std::string& text);
  // The share of the load done, 0..1 (clamped; NaN reads as 0); negative hides the bar.
  void SetProgress(float share);
  float progress() const { return progress_; }
  // The mod's preview picture above the title; null hides it.
  void SetPreview(const eng::TexturePtr& picture);

  void Update() override;
  void OnDestroy() override;
  void OnCloned(const eng::CloneMap& map) override;

  // Builds a loading screen (canvas, dark backdrop, title and info lines), not yet registered.
  static NewLoadingScreenController* Create(eng::World& world, int sortingOrder = 1000);

 private:
  // Tells the renderer whether the live screen hides the game (so the game's cameras need not draw).
  void CoverScreen();
  eng::ui::RectTransform* scaled_ = nullptr;  // the 1080-unit text panel
  eng::ui::RawImage* preview_ = nullptr;
  eng::GameObject* bar_ = nullptr;               // the bar's track
  eng::ui::RectTransform* barFill_ = nullptr;    // stretched over the done share of the track
  float progress_ = -1;
};
