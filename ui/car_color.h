// CarColor: the garage's body-colour editor and its colour file "/save.qmr" in the data directory: six
// lines per built-in car (colour 1 red, green, blue, colour 2 red, green, blue, each 0..1, "." as the
// decimal point), in car id order. A file whose line count is not six per built-in car is replaced by the
// default 18 lines of light grey (195 / 255); with no built-in cars that count never matches, so every
// start writes the default again. A missing or unreadable line reads as 0.
//
// The colours paint every material named body1 / body2 in the scene (the car on display). The statics
// are read by the garage camera, which ignores a drag over the open colour menu.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace eng {
class GameObject;
namespace ui {
struct PointerEventData;
}
}  // namespace eng

class CarColor : public eng::Component {
 public:
  static constexpr float kDefaultValue = 195.0f / 255.0f;
  static constexpr int kDefaultLines = 18;  // three cars
  static constexpr int kLinesPerCar = 6;

  static inline CarColor* Instance = nullptr;
  static inline int ind = 0;                 // 0 no colour edited, 1 colour 1, 2 colour 2
  static inline bool isGetColorNow = false;  // a finger is on the palette
  static inline eng::Vec4 _text{0, 0, 0, 0};  // colour menu rectangle: x, y, width, height (y from the top)

  eng::Color col1 = eng::Color::White(), col2 = eng::Color::White();
  eng::Color savecol = eng::Color::White();  // the edited colour before editing
  eng::Handle<eng::GameObject> ColorMenu, Swaps;
  eng::Texture2DPtr palitra;
  eng::Handle<eng::ui::RectTransform> palitraRect;
  int lastInd = -1;
  int ij = 0;  // lines of the colour file at start

  static std::string ColorsPath();
  // Colour 1 or 2 of built-in car `id` from the colour file, alpha 1.
  static eng::Color GetDefaultColor1(int id);
  static eng::Color GetDefaultColor2(int id);
  // The colour file as numbers, line by line (unreadable lines as 0); empty when it cannot be read.
  static std::vector<float> ReadValues(int* lineCount = nullptr);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ClickButtonColor1();
  void ClickButtonColor2();
  void ClickButtonAccept();
  void ClickButtonCopy();
  void ClickButtonCancel();
  void GetColorFromTexture(const eng::ui::PointerEventData& eventData);
  void GetColorFromTextureBegin() { isGetColorNow = true; }
  void GetColorFromTextureEnd() { isGetColorNow = false; }

  // Paints both colours onto the body materials (again after the car on display has loaded).
  void ApplyColors() const;
  // Writes the file with the six values of the selected car (spawn::numbcar) replaced by col1, col2.
  bool WriteColorFile() const;

 private:
  eng::Color& Edited() { return ind == 2 ? col2 : col1; }
};
