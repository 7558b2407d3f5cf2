// Dropdown: shows the chosen option in its caption; a click opens a list of every option on top of the
// canvas (scrolling when there are more than maxVisibleItems), with a screen-wide blocker behind it
// that closes the list when pressed. Choosing an item sets the value and closes the list.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng::ui {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  std::vector<std::string> options;
  Text* captionText = nullptr;
  int maxVisibleItems = 6;
  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();

  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }
  // The item buttons of the open list (empty when closed).
  std::vector<GameObject*> items() const;

  void Start() override { RefreshShownValue(); }
  void OnDisable() override;
  void OnDestroy() override { Hide(); }
  void OnCloned(const CloneMap& map) override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  int value_ = 0;
  Handle<GameObject> list_, blocker_;
  std::vector<Handle<GameObject>> items_;
};

}  // namespace eng::ui
