// The pause menu's colour editor: one colour of the selected car at a time, previewed in a swatch and
// edited by touching the palette, by three 0..255 sliders or by three number fields; accepting stores it
// in `bodyColors` for the next car loaded with that id.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/number_parse.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "ui/menupause.h"
#include "ui/palette_pick.h"

// Keeps one working colour, previewColor, that the palette, sliders, number fields and copy button
// all rewrite through SetColorPreview, so the swatch and the controls stay in step. An id of 1
// edits color1 and any other id edits color2; changeColorID holds that choice so that copying and
// accepting address the same slot. In these methods bodyColors is written on accept alone.
void menupause::ButtonChangeColor(int colorID) {
  if (CarMenuCar) CarMenuCar->SetActive(false);
  if (CarMenuColor) CarMenuColor->SetActive(true);
  changeColorID = colorID;
  if (selectedCarID >= 0 && selectedCarID < static_cast<int>(bodyColors.size())) {
    const eng::Color c = colorID == 1 ? bodyColors[selectedCarID].color1 : bodyColors[selectedCarID].color2;
    SetColorPreview(c.r, c.g, c.b, c.a);
  }
  onoff = kColorEditor;
}

void menupause::SetColorPreview(float r, float g, float b, float a) {
  previewColor = eng::Color(r, g, b, a);
  if (ColorChange) ColorChange->color = previewColor;
  const float channels[3] = {r, g, b};
  eng::Handle<eng::ui::Slider>* sliders[3] = {&RColorSlider, &GColorSlider, &BColorSlider};
  eng::Handle<eng::ui::InputField>* fields[3] = {&RColorInputField, &GColorInputField, &BColorInputField};
  for (int i = 0; i < 3; ++i) {
    // The cast truncates, so 0.5 gives 127.5 and shows 127. previewColor keeps the exact 0.5 until
    // a slider or field edit rebuilds the three channels from the shown integers.
    const int v = static_cast<int>(channels[i] * 255);
    // The silent setters keep this refresh from re-entering the change handlers while some
    // controls still show the old colour.
    if (*sliders[i]) (*sliders[i])->SetValueWithoutNotify(static_cast<float>(v));
    if (*fields[i]) (*fields[i])->SetTextWithoutNotify(std::to_string(v));
  }
}

void menupause::OnSliderValueChanged() {
  auto channel = [](const eng::Handle<eng::ui::Slider>& s) { return s ? s->value() / 255 : 0.0f; };
  SetColorPreview(channel(RColorSlider), channel(GColorSlider), channel(BColorSlider), 1);
}

// Empty or unparsable text counts as 0. The clamp follows the division: 51 gives 0.2, while 300
// gives about 1.18 and is held at 1.
float menupause::ChannelFromField(const std::string& text) {
  if (text.empty()) return 0;
  int v = 0;
  if (!eng::ParseInt(text, v)) return 0;
  return std::clamp(static_cast<float>(v) / 255, 0.0f, 1.0f);
}

void menupause::OnInputFieldValueChanged() {
  auto channel = [](const eng::Handle<eng::ui::InputField>& f) { return f ? ChannelFromField(f->text()) : 0.0f; };
  SetColorPreview(channel(RColorInputField), channel(GColorInputField), channel(BColorInputField), 1);
}

void menupause::GetColorFromTexture(const eng::ui::PointerEventData& eventData) {
  eng::Color c;
  if (palitra && palitraRect && PickPaletteColor(*palitra, *palitraRect, eventData.position, c))
    SetColorPreview(c.r, c.g, c.b, c.a);
}

void menupause::ButtonCopyColor() {
  if (selectedCarID < 0 || selectedCarID >= static_cast<int>(bodyColors.size())) return;
  // Takes the opposite slot to the one being edited; the copy stays a preview until it is
  // accepted.
  const eng::Color c = changeColorID == 1 ? bodyColors[selectedCarID].color2 : bodyColors[selectedCarID].color1;
  SetColorPreview(c.r, c.g, c.b, c.a);
}

void menupause::ButtonAcceptColor() {
  if (selectedCarID >= 0 && selectedCarID < static_cast<int>(bodyColors.size()))
    (changeColorID == 1 ? bodyColors[selectedCarID].color1 : bodyColors[selectedCarID].color2) = previewColor;
  if (CarMenuCar) CarMenuCar->SetActive(true);
  if (CarMenuColor) CarMenuColor->SetActive(false);
  onoff = kCarPage;
  ButtonChangeCar(selectedCarID);
}
