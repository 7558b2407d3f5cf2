// InputField: a single-line text field. A press selects it and it takes typed text (EventSystem feed)
// until Return, Escape or a press elsewhere ends the edit. Backspace and Delete remove the last
// character (the caret stays at the end). Content types filter what may be typed.
#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng::ui {

class InputField : public Selectable, public ITextInputHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber };

  Text* textComponent = nullptr;
  Graphic* placeholder = nullptr;  // shown while the text is empty and the field not focused
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // code points; 0: no limit
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& s);
  void SetTextWithoutNotify(const std::string& s);
  bool isFocused() const { return focused_; }

  void Start() override { Refresh(); }
  void OnCloned(const CloneMap& map) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnEditKey(Key k) override;

 private:
  bool Accepts(uint32_t cp) const;
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace eng::ui
