/*
 * Turns the shared instrument values into needle angles and label texts once a frame. The
 * visibility test comes first and returns early, so a hidden dashboard's needles and labels are
 * left as they were.
 */
#include "ui/ui_priborka.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "ui/menupause.h"

namespace {

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

void Turn(const eng::Handle<eng::ui::RawImage>& needle, float degrees) {
  if (needle) needle->transform()->SetLocalRotation(eng::Euler(0, 0, degrees));
}

void Show(const eng::Handle<eng::ui::Text>& label, const std::string& s) {
  if (label && label->text != s) label->text = s;
}

}  // namespace

std::string UIPriborka::GearLetter(int g) {
  if (g == 0) return "R";
  if (g == 1) return "N";
  return std::to_string(g - 1);
}

std::string UIPriborka::IntegerText(float v) {
  v = Finite(v);
  // Beyond int's range the text is of no use anyway; keep the conversion defined.
  if (std::abs(v) >= 2e9f) v = std::copysign(2e9f, v);
  // Truncation is toward zero, so -3.7 reads "-3" and 0.9 reads "0".
  return std::to_string(static_cast<long>(std::trunc(v)));
}

void UIPriborka::Update() {
  if (menupause::onoff != 0 || (hiddenByView && hiddenByView())) {
    if (root) root->SetActive(false);
    return;
  }
  if (root) root->SetActive(true);
  const float tahom = Finite(TahomValue), speed = Finite(SpeedValue), fuel = Finite(FuelValue);
  // Only the upper end is limited. With a start of 120, a stop of 8000 and -0.03 degrees per unit,
  // 9000 is held at 8000 and gives 120 - 240 = -120.
  Turn(TahomStrelImage, StartTahomStrelPosition + std::min(tahom, TahomStrelStop) * MnozhTahomStrel);
  Show(TahomText, IntegerText(tahom));
  Turn(SpeedStrelImage, StartSpeedStrelPosition + std::min(std::abs(speed), SpeedStrelStop) * MnozhSpeedStrel);
  Show(SpeedText, IntegerText(speed));
  Turn(FuelStrelImage, StartFuelStrelPosition + fuel * MnozhFuelStrel);
  Show(GearText, GearLetter(gear));
}
