/*
 * Edits a line of text held in text_ and mirrors it into a Text component. Typed characters pass
 * Accepts and the length limit, then go through SetText, which redraws and notifies;
 * SetTextWithoutNotify skips the listeners. Input is taken between OnSelect and OnDeselect, while
 * focused_ is set.
 */
#include "engine/ui/input_field.h"

#include "engine/ui/rich_text.h"

namespace eng::ui {

namespace {
size_t CodepointCount(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    NextCodepoint(s, i);
    ++n;
  }
  return n;
}
}  // namespace

bool InputField::Accepts(uint32_t cp) const {
  if (cp < 0x20 || cp == 0x7f) return false;
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::IntegerNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && text_.empty());
    case ContentType::DecimalNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && text_.empty()) ||
             (cp == '.' && text_.find('.') == std::string::npos);
  }
  return false;
}

void InputField::SetTextWithoutNotify(const std::string& s) {
  text_ = s;
  Refresh();
}

void InputField::SetText(const std::string& s) {
  // Unchanged text sends no notification, so a listener that writes the same value back does not
  // loop.
  if (s == text_) return;
  SetTextWithoutNotify(s);
  onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
  if (textComponent) {
    textComponent->supportRichText = false;
    // The bar is a caret for display and is not added to text_.
    textComponent->text = focused_ ? text_ + "|" : text_;
  }
  if (placeholder) placeholder->SetEnabled(text_.empty() && !focused_);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  if (!interactable) return;
  focused_ = true;
  Refresh();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  if (!focused_) return;
  focused_ = false;
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnTextInput(const std::string& utf8) {
  if (!focused_) return;
  std::string next = text_;
  size_t count = CodepointCount(next);
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodepoint(utf8, i);
    if (characterLimit > 0 && static_cast<int>(count) >= characterLimit) break;
    // text_ is swapped so that Accepts sees characters from this same batch: typing "1.5.2" into
    // an empty decimal field gives "1.52".
    const std::string keep = text_;
    text_ = next;  // Accepts looks at the text so far
    const bool ok = Accepts(cp);
    text_ = keep;
    if (!ok) continue;
    AppendUtf8(next, cp);
    ++count;
  }
  SetText(next);
}

void InputField::OnEditKey(Key k) {
  if (!focused_) return;
  if (k == Key::Backspace || k == Key::Delete) {
    if (text_.empty()) return;
    // Steps back over UTF-8 continuation bytes (10xxxxxx): for "aé", three bytes, cut goes from 2
    // to 1 and both bytes of é are removed.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xc0) == 0x80) --cut;
    SetText(text_.substr(0, cut));
  } else if (k == Key::Return || k == Key::KeypadEnter || k == Key::Escape) {
    // Deselecting calls OnDeselect, which clears the focus and sends onEndEdit.
    EventSystem::SetSelected(nullptr);
  }
}

void InputField::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  textComponent = Remap(textComponent, map);
  placeholder = Remap(placeholder, map);
}

}  // namespace eng::ui
