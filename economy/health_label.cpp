/*
 * Shows the car's health as a line of text. AddHealthLabel builds the text object once and hangs
 * the component on it; from then on Update asks player_car for the health each frame and touches
 * the text only when the finished string differs from the last one shown.
 */
#include "economy/health_label.h"

#include <cmath>

#include "economy/economy_texts.h"
#include "economy/player_car.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"

void HealthLabel::Update() {
  if (!label) return;
  // Number and colour both come from the rounded-down value, so 29.9 reads 29 and is already red.
  const int h = static_cast<int>(std::floor(player_car::Health()));
  std::string s = EconomyString(EconomyText::Health) + " " + std::to_string(h);
  if (s == shown_) return;
  label->text = shown_ = std::move(s);
  label->color = h < 30 ? eng::Color(1, 0.35f, 0.3f, 1) : eng::Color(0.85f, 0.9f, 1, 1);
}

void AddHealthLabel(eng::World& w, eng::Transform* fallback) {
  eng::GameObject* dashboard = w.Find("Dashboard");
  eng::Transform* parent = dashboard ? dashboard->transform() : fallback;
  eng::ui::Text* t = eng::ui::CreateText("TextHealth", parent, "", 30, eng::Color(0.85f, 0.9f, 1, 1),
                                         eng::ui::TextAnchor::MiddleCenter);
  t->rectTransform()->Place({0.5f, 0}, {0, dashboard ? 292.0f : 310.0f}, {300, 40}, {0.5f, 0.5f});
  t->horizontalOverflow = eng::ui::HorizontalWrapMode::Overflow;
  t->raycastTarget = false;
  auto* l = t->gameObject()->AddComponent<HealthLabel>();
  l->label = t;
}
