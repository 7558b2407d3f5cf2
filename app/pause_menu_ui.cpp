/*
 * Builds the pause menu as a tree of pages under one dimmed root and ties it to a menupause
 * object. Each page function creates its page, stores the page's object and the widgets needed
 * later in menupause or in a controller component on the page, and binds the buttons to their
 * methods. The lambdas written here hold handles and test them at each event, so an event after
 * the target is gone does nothing. BuildPauseMenu runs the page functions in turn, hides the root,
 * and adds the waiting screen beside it.
 */
#include "app/pause_menu_ui.h"

#include <cmath>
#include <functional>
#include <string>

#include "app/menu_widgets.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "ui/autopilot_menu_controller.h"
#include "ui/car_options_menu.h"
#include "ui/menupause.h"

namespace app {

namespace {

using eng::Color;
using eng::Handle;
using eng::Transform;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::TextAnchor;

constexpr Vec2 kCentre = kMenuCentre;
constexpr Vec2 kBackPos = kMenuBackPos;

// Every page that has a Back button calls the same argument-less handler, so the call itself does
// not tell which page it came from.
void BackButton(Transform* page, menupause* m) {
  MenuButton("ButtonBack", page, Row(59), {1, 0}, kBackPos, {300, 130}, Call(m, &menupause::ButtonCancelFromCarMenu), 44,
             {1, 0});
}

// A texture of hues across and from white through the full colour to black upwards.
eng::Texture2DPtr PaletteTexture() {
  // Row 0 comes out black, the middle rows carry the full hue and the last row is white.
  constexpr int kW = 256, kH = 128;
  auto tex = std::make_shared<eng::Texture2D>(kW, kH, eng::TextureFormat::RGBA32, false);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Hue runs from 0 to 6, one unit per sixth of the colour circle. Dividing by kW - 1 makes
      // the last column reach exactly 6, which wraps to the same red as column 0.
      const float h = static_cast<float>(x) / (kW - 1) * 6;
      const float k = static_cast<float>(y) / (kH - 1);  // 0 bottom .. 1 top
      // One RGB channel of a fully saturated hue; n shifts the same curve for red (5), green (3)
      // and blue (1). At h = 0 the values of t are 5, 3 and 1, which give 1, 0 and 0: red. At h =
      // 1 they are 0, 4 and 2, which give 1, 1 and 0: yellow.
      const auto channel = [h](float n) {
        const float t = std::fmod(n + h, 6.0f);
        return 1 - std::max(0.0f, std::min({t, 4 - t, 1.0f}));
      };
      const Color hue(channel(5), channel(3), channel(1), 1);
      // Lower half: black to the hue; upper half: the hue to white.
      const Color c = k < 0.5f ? Color::Lerp(Color::Black(), hue, k * 2) : Color::Lerp(hue, Color::White(), (k - 0.5f) * 2);
      tex->SetPixel(x, y, c);
    }
  // With a repeating texture, filtered samples at the top edge could mix in the black of the
  // bottom row.
  tex->SetWrapMode(eng::TextureWrapMode::Clamp);
  tex->Apply();
  return tex;
}

// The order of the table is the order of the grid cells, so moving an entry moves its button. The
// two buttons with a second line of text are finished inside the loop.
void BuildMainPage(Transform* root, menupause* m) {
  RectTransform* page = Page("MainMenu", root);
  m->mainMenuCanvas = page->gameObject();
  PageTitle(page->transform(), Row(2));
  const struct {
    const char* name;
    int row;
    void (menupause::*fn)();
  } cells[] = {
      {"ButtonContinue", 3, &menupause::ClickButtonContinue},
      {"ButtonRespawnMenu", 50, &menupause::ClickButtonOpenRespawnMenu},
      {"ButtonSwitchToNext", 49, &menupause::ClickButtonSwitchToNext},
      {"ButtonSpawnNewCar", 48, &menupause::ClickButtonSpawnNewCar},
      {"ButtonAutopilot", 74, &menupause::ClickButtonOpenAutopilotMenu},
      {"ButtonCarOptions", 90, &menupause::ClickButtonOpenCarOptionsMenu},
      {"ButtonTransparentBody", 52, &menupause::ClickButtonTransparentBody},
      {"ButtonCall911", 41, &menupause::Call911},
      {"ButtonFPSLimit", 66, &menupause::ButtonChangeFPSLimit},
      {"ButtonGarage", 19, &menupause::ClickButtonGarage},
      // cell 10: the frame-view button
      {"ButtonExit", 5, &menupause::ClickButtonExit},
  };
  int cell = 0;
  for (const auto& c : cells) {
    // Leaves the frame-view button's cell free. The first ten entries take cells 0 to 9, and
    // ButtonExit, the eleventh, goes to cell 11. One more entry would land in cell 12, which
    // starts a fifth row.
    if (cell == kFrameViewCell) ++cell;
    Button* b = MenuButton(c.name, page->transform(), Row(c.row), kCentre, PauseMainCell(cell++), kPauseMainButtonSize,
                           Call(m, c.fn));
    Text* label = b->gameObject()->GetComponentInChildren<Text>(true);
    // The special cases are recognised by their handler, not by name or row, so giving an entry
    // another handler also drops its second line.
    if (c.fn == &menupause::Call911) {
      // The price under the name.
      label->rectTransform()->Place({0.5f, 1}, {0, -50}, {420, 60}, kCentre);
      Caption("Price", b->transform(), Row(42), 28, {0.5f, 0}, {0, 38}, {420, 40}, Color(1, 0.8f, 0.4f, 1));
    } else if (c.fn == &menupause::ButtonChangeFPSLimit) {
      label->rectTransform()->Place({0.5f, 1}, {0, -50}, {420, 60}, kCentre);
      // This caption is kept in menupause so that its text can be changed after the build; the
      // price caption above is not kept.
      m->textFPSLimit = Caption("FPSLimitValue", b->transform(), "-1", 36, {0.5f, 0}, {0, 40}, {420, 44}, Color(0.6f, 1, 0.6f, 1));
    }
  }
}

// The buttons are 150 high and 170 apart, which leaves 20 units between them.
void BuildRespawnPage(Transform* root, menupause* m) {
  RectTransform* page = Page("RespawnMenu", root);
  m->RespawnMenu = page->gameObject();
  PageTitle(page->transform(), Row(50));
  MenuButton("ButtonRespawn", page->transform(), Row(50), kCentre, {0, 170}, {640, 150}, Call(m, &menupause::ClickButtonRespawn));
  MenuButton("ButtonRespawnHere", page->transform(), Row(53), kCentre, {0, 0}, {640, 150},
             Call(m, &menupause::ClickButtonRespawnHere));
  MenuButton("ButtonRespawnAtTheStart", page->transform(), Row(54), kCentre, {0, -170}, {640, 150},
             Call(m, &menupause::ClickButtonRespawnAtTheStart));
  BackButton(page->transform(), m);
}

// No car is listed here: apart from the title and Back, the page has a single button, which calls
// ButtonGoToCarModesMenu.
void BuildBuiltInCarsPage(Transform* root, menupause* m) {
  RectTransform* page = Page("CarMenuMain", root);
  m->CarMenuMain = page->gameObject();
  PageTitle(page->transform(), Row(48));
  MenuButton("ButtonCarModesMenu", page->transform(), Row(70), kCentre, {0, 60}, {640, 170},
             Call(m, &menupause::ButtonGoToCarModesMenu), 48);
  BackButton(page->transform(), m);
}

// The car mods list: a scroll view over the template's grid, and the Log and Back buttons beside it.
void BuildCarModsPage(eng::World& w, Transform* root, menupause* m) {
  RectTransform* page = Page("CarModesMenu", root);
  m->CarModesMenu = page->gameObject();
  PageTitle(page->transform(), Row(70));
  // Only the content of the scroll view is kept, not the view itself.
  m->carModesMenuContent = MenuListView("CarModesScroll", page->transform())->content;
  // Shares Back's corner anchor and pivot and sits 160 higher; as Back is 130 high, 30 units stay
  // free between them.
  MenuButton("ButtonLog", page->transform(), Row(71), {1, 0}, {kBackPos.x, kBackPos.y + 160}, {300, 130},
             Call(m, &menupause::ButtonLogScreenMenu), 44, {1, 0});
  BackButton(page->transform(), m);

  // Reads buttonWidth and buttonHeight now, so they must hold their final values before the menu
  // is built.
  m->carModeButtonPrefab = ModButtonTemplate("CarModeButton", page->transform(), m->buttonWidth, m->buttonHeight);
  (void)w;
}

void BuildCarPage(Transform* root, menupause* m) {
  RectTransform* page = Page("CarMenuCar", root);
  m->CarMenuCar = page->gameObject();
  // The title starts empty and is kept in CarTitleText, because its text is not known while the
  // page is built.
  m->CarTitleText = PageTitle(page->transform(), "");
  eng::ui::RawImage* preview = eng::ui::CreateRect("CarPreview", page->transform())->gameObject()->AddComponent<eng::ui::RawImage>();
  preview->rectTransform()->Place(kCentre, {-300, 60}, {720, 520});
  preview->raycastTarget = false;
  m->CarPreviewImage = preview;
  Handle<menupause> h(m);
  // Each row pairs a button with the menupause field that receives its swatch, through a pointer
  // to member. `id` is the number handed to ButtonChangeColor.
  const struct {
    const char* name;
    int row, id;
    float y;
    Handle<eng::ui::RawImage> menupause::*swatch;
  } colours[] = {{"ButtonColor1", 17, 1, 250, &menupause::ColorImage1}, {"ButtonColor2", 18, 2, 80, &menupause::ColorImage2}};
  for (const auto& c : colours) {
    // The id is copied into the lambda because `c` refers to a local table that no longer exists
    // when the button is clicked.
    Button* b = MenuButton(c.name, page->transform(), Row(c.row), kCentre, {390, c.y}, {520, 140}, [h, id = c.id] {
      if (h) h->ButtonChangeColor(id);
    });
    Text* label = b->gameObject()->GetComponentInChildren<Text>(true);
    // Label and swatch share the 520-wide button: the label covers 40 to 280 from the left and the
    // swatch 310 to 490.
    label->rectTransform()->Place({0, 0.5f}, {40, 0}, {240, 60}, {0, 0.5f});
    label->alignment = TextAnchor::MiddleLeft;
    eng::ui::RawImage* swatch = eng::ui::CreateRect("Swatch", b->transform())->gameObject()->AddComponent<eng::ui::RawImage>();
    swatch->rectTransform()->Place({1, 0.5f}, {-30, 0}, {180, 96}, {1, 0.5f});
    // The swatch lies on top of the button, so it is taken out of hit testing and leaves the touch
    // to the button.
    swatch->raycastTarget = false;
    m->*c.swatch = swatch;
  }
  MenuButton("ButtonReplace", page->transform(), Row(58), kCentre, {390, -110}, {520, 140}, Call(m, &menupause::ButtonReplace));
  MenuButton("ButtonSpawnNew", page->transform(), Row(48), kCentre, {390, -270}, {520, 140}, Call(m, &menupause::ButtonSpawnNew));
  BackButton(page->transform(), m);
}

// The colour can be set in three ways: from the palette, the sliders or the number fields. All of
// them end in menupause methods, which find the widgets through the fields filled here.
void BuildColorEditor(Transform* root, menupause* m) {
  RectTransform* page = Page("CarMenuColor", root);
  m->CarMenuColor = page->gameObject();
  Handle<menupause> h(m);
  // The palette: a touch or a drag picks the pixel under the finger.
  eng::ui::RawImage* palette = eng::ui::CreateRect("Palette", page->transform())->gameObject()->AddComponent<eng::ui::RawImage>();
  palette->rectTransform()->Place(kCentre, {-340, 110}, {640, 440});
  // The image and menupause share one texture object. Together with palitraRect this gives
  // menupause both the pixels and the area they are shown in.
  m->palitra = PaletteTexture();
  palette->texture = m->palitra;
  m->palitraRect = palette->rectTransform();
  auto* trigger = palette->gameObject()->AddComponent<eng::ui::EventTrigger>();
  auto pick = [h](const eng::ui::PointerEventData& e) {
    if (h) h->GetColorFromTexture(e);
  };
  trigger->onPointerDown.AddListener(pick);
  trigger->onDrag.AddListener(pick);

  eng::ui::RawImage* swatch = eng::ui::CreateRect("ColorPreview", page->transform())->gameObject()->AddComponent<eng::ui::RawImage>();
  swatch->rectTransform()->Place(kCentre, {-340, -230}, {640, 120});
  swatch->raycastTarget = false;
  m->ColorChange = swatch;

  const struct {
    const char* channel;
    Color tint;
    Handle<eng::ui::Slider> menupause::*slider;
    Handle<eng::ui::InputField> menupause::*field;
  } rows[] = {{"R", Color(1, 0.35f, 0.35f, 1), &menupause::RColorSlider, &menupause::RColorInputField},
              {"G", Color(0.35f, 1, 0.35f, 1), &menupause::GColorSlider, &menupause::GColorInputField},
              {"B", Color(0.45f, 0.55f, 1, 1), &menupause::BColorSlider, &menupause::BColorInputField}};
  float y = 300;
  for (const auto& r : rows) {
    Caption(std::string("Label") + r.channel, page->transform(), r.channel, 44, kCentre, {60, y}, {60, 60}, r.tint);
    eng::ui::Slider* s = eng::ui::CreateSlider(std::string("Slider") + r.channel, page->transform());
    s->gameObject()->GetComponent<RectTransform>()->Place(kCentre, {300, y}, {360, 80});
    // The range is set before the listener is added, so that setting it cannot call the handler
    // while the fields of later rows are still unassigned.
    s->minValue = 0;
    s->maxValue = 255;
    s->wholeNumbers = true;
    // The new value is dropped and no channel is passed: the handler is the same for all three
    // sliders and has to read them itself. The number fields below work the same way.
    s->onValueChanged.AddListener([h](float) {
      if (h) h->OnSliderValueChanged();
    });
    m->*r.slider = s;
    eng::ui::InputField* f = eng::ui::CreateInputField(std::string("InputField") + r.channel, page->transform(), "0", 40);
    f->gameObject()->GetComponent<RectTransform>()->Place(kCentre, {590, y}, {160, 90});
    f->contentType = eng::ui::InputField::ContentType::IntegerNumber;
    f->onValueChanged.AddListener([h](const std::string&) {
      if (h) h->OnInputFieldValueChanged();
    });
    m->*r.field = f;
    // The rows stand at 300, 170 and 40; the fields are 90 high, so 40 units stay free between
    // them.
    y -= 130;
  }
  MenuButton("ButtonCopy", page->transform(), Row(20), kCentre, {180, -120}, {300, 130}, Call(m, &menupause::ButtonCopyColor));
  MenuButton("ButtonAccept", page->transform(), Row(14), kCentre, {520, -120}, {300, 130}, Call(m, &menupause::ButtonAcceptColor));
  BackButton(page->transform(), m);
}

// LogPage supplies the page with its contents, so only the Back button is added here.
void BuildLogPage(Transform* root, menupause* m) {
  RectTransform* page = LogPage("LogScreenMenu", root);
  m->LogScreenMenu = page->gameObject();
  BackButton(page->transform(), m);
}

// The widgets here belong to an AutopilotMenuController placed on the page, not to menupause.
// Their listeners hold a handle to that controller, and its fields are filled as the widgets are
// made.
void BuildAutopilotPage(Transform* root, menupause* m) {
  RectTransform* page = Page("AutopilotMenu", root);
  m->AutopilotMenu = page->gameObject();
  auto* ctl = page->gameObject()->AddComponent<AutopilotMenuController>();
  Handle<AutopilotMenuController> hc(ctl);
  // Gives menupause a way to refresh the page without holding the controller; the call does
  // nothing once the controller is gone.
  m->updateAutopilotMenu = [hc] {
    if (hc) hc->UpdateMenus();
  };
  PageTitle(page->transform(), Row(74));
  const char* modes[4] = {"ButtonAutopilotOff", "ButtonAutopilotFixed", "ButtonAutopilotChase", "ButtonAutopilotEscape"};
  // The index serves as position, label row and mode number at once: i = 2 stands at x = 180, uses
  // row 77 and calls SetMode(2). Reordering the names alone would therefore put them on the wrong
  // modes. The buttons are 340 wide and 360 apart.
  for (int i = 0; i < 4; ++i) {
    Button* b = MenuButton(modes[i], page->transform(), Row(75 + i), {0.5f, 1}, {-540 + 360.0f * i, -190}, {340, 130},
                           [hc, i] {
                             if (hc) hc->SetMode(i);
                           });
    // The controller tints the button's picture (green for the selected mode); the label stays dark.
    ctl->modeButtons[i] = b->gameObject()->GetComponent<eng::ui::Image>();
    b->gameObject()->GetComponentInChildren<Text>(true)->color = Color(0.08f, 0.09f, 0.12f, 1);
  }
  // Fixed mode: steering and throttle.
  Caption("SteerLabel", page->transform(), Row(30), 40, kCentre, {-560, 170}, {320, 60});
  eng::ui::Slider* steer = eng::ui::CreateSlider("SliderSteer", page->transform());
  steer->gameObject()->GetComponent<RectTransform>()->Place(kCentre, {-60, 170}, {620, 80});
  // Both sliders run from -1 to 1 with fractions, unlike the whole-number colour sliders. The
  // range is again set before the listener.
  steer->minValue = -1;
  steer->maxValue = 1;
  steer->onValueChanged.AddListener([hc](float v) {
    if (hc) hc->OnSteerChanged(v);
  });
  ctl->steerSlider = steer;
  Caption("ThrottleLabel", page->transform(), "W", 44, kCentre, {-560, 50}, {320, 60});
  eng::ui::Slider* throttle = eng::ui::CreateSlider("SliderThrottle", page->transform());
  throttle->gameObject()->GetComponent<RectTransform>()->Place(kCentre, {-60, 50}, {620, 80});
  throttle->minValue = -1;
  throttle->maxValue = 1;
  throttle->onValueChanged.AddListener([hc](float v) {
    if (hc) hc->OnThrottleChanged(v);
  });
  ctl->throttleSlider = throttle;
  // Stands halfway between the slider rows at 170 and 50, since one press is meant for both.
  MenuButton("ButtonAutopilotReset", page->transform(), "0", kCentre, {400, 110}, {160, 200}, [hc] {
    if (hc) hc->ResetSliders();
  }, 56);
  // Speed limiter.
  Caption("SpeedLimitLabel", page->transform(), Row(79), 40, kCentre, {-460, -90}, {520, 60});
  eng::ui::InputField* limit = eng::ui::CreateInputField("InputFieldSpeedLimit", page->transform(), "-", 40);
  limit->gameObject()->GetComponent<RectTransform>()->Place(kCentre, {-80, -90}, {200, 90});
  limit->contentType = eng::ui::InputField::ContentType::DecimalNumber;
  // Reacts when editing ends, not at each keystroke, so the "1" of a half-typed "120" is not taken
  // as a limit. The text is passed on as typed, and turning it into a number is left to the
  // controller.
  limit->onEndEdit.AddListener([hc](const std::string& s) {
    if (hc) hc->OnSpeedLimitChanged(s);
  });
  ctl->SpeedLimitInputField = limit;
  Caption("SpeedLimitUnit", page->transform(), Row(80), 40, kCentre, {80, -90}, {120, 60});
  // Target slot and the current one.
  Caption("TargetLabel", page->transform(), Row(82), 40, kCentre, {-460, -220}, {520, 60});
  // Starts with the single entry "0"; the controller gets the dropdown itself through
  // targetDropdown.
  eng::ui::Dropdown* target = eng::ui::CreateDropdown("DropdownTarget", page->transform(), {"0"}, 40);
  target->gameObject()->GetComponent<RectTransform>()->Place(kCentre, {-80, -220}, {200, 90});
  target->onValueChanged.AddListener([hc](int v) {
    if (hc) hc->OnTargetChanged(v);
  });
  ctl->targetDropdown = target;
  ctl->currentCarText = Caption("CurrentCarText", page->transform(), "", 40, kCentre, {-300, -340}, {840, 60});
  BackButton(page->transform(), m);
}

// Gives the page its own CarOptionsMenu component and hands it the five fuel buttons through
// pointers to members.
void BuildCarOptionsPage(Transform* root, menupause* m) {
  RectTransform* page = Page("CarOptionsMenu", root);
  m->CarOptionsMenu = page->gameObject();
  auto* options = page->gameObject()->AddComponent<CarOptionsMenu>();
  PageTitle(page->transform(), Row(90));
  Caption("FuelLabel", page->transform(), Row(91), 44, kCentre, {0, 170}, {900, 70});
  const struct {
    const char* name;
    const char* label;
    Handle<Button> CarOptionsMenu::*field;
  } levels[] = {{"ButtonFuel0", "0", &CarOptionsMenu::_fuelLevel0},
                {"ButtonFuel14", "1/4", &CarOptionsMenu::_fuelLevel14},
                {"ButtonFuel12", "1/2", &CarOptionsMenu::_fuelLevel12},
                {"ButtonFuel34", "3/4", &CarOptionsMenu::_fuelLevel34},
                {"ButtonFuel1", "1", &CarOptionsMenu::_fuelLevel1}};
  float x = -520;
  for (const auto& l : levels) {
    // The action is null, so no click handler is bound here; the button is only passed to
    // CarOptionsMenu through its field. The buttons stand at -520 to 520 in steps of 260, with 30
    // units between them.
    options->*l.field = MenuButton(l.name, page->transform(), l.label, kCentre, {x, 20}, {230, 150}, nullptr, 48);
    x += 260;
  }
  BackButton(page->transform(), m);
}

}  // namespace

// Cell 10 is column 1 of row 3, so its centre is (0, -235). With buttons of 440 by 150, the steps
// of 470 and 175 leave gaps of 30 and 25. The index is not limited: 12 and above simply continue
// downwards.
eng::Vec2 PauseMainCell(int index) {
  const int col = index % 3, row = index / 3;
  return {-470.0f + 470.0f * static_cast<float>(col), 290.0f - 175.0f * static_cast<float>(row)};
}

// `m` must not be null, since its fields are written without a check. The pages are siblings under
// the root, and none of them is shown or hidden individually here.
void BuildPauseMenu(eng::World& w, Transform* safe, menupause* m) {
  RectTransform* root = eng::ui::CreateRect("MenuPause", safe);
  root->gameObject()->AddComponent<eng::ui::Image>()->color = Color(0, 0, 0, 0.6f);
  m->menuPauseCanvas = root->gameObject();
  BuildMainPage(root->transform(), m);
  // Confirm returns a structure, of which only the page's object is kept; its Yes and No actions
  // are already bound by the call.
  m->menuGarageCanvas = Confirm("GarageMenu", root->transform(), 19, "ButtonGarageYes", Call(m, &menupause::ClickButtonGarageYes),
                                "ButtonGarageNo", Call(m, &menupause::ClickButtonGarageNo))
                            .page->gameObject();
  m->menuExitCanvas = Confirm("ExitMenu", root->transform(), 5, "ButtonExitYes", Call(m, &menupause::ClickButtonExitYes),
                              "ButtonExitNo", Call(m, &menupause::ClickButtonExitNo))
                          .page->gameObject();
  BuildRespawnPage(root->transform(), m);
  BuildBuiltInCarsPage(root->transform(), m);
  BuildCarModsPage(w, root->transform(), m);
  BuildCarPage(root->transform(), m);
  BuildColorEditor(root->transform(), m);
  BuildLogPage(root->transform(), m);
  BuildAutopilotPage(root->transform(), m);
  BuildCarOptionsPage(root->transform(), m);
  // Hiding the root takes all pages with it, so the menu starts closed whatever the state of each
  // page.
  root->gameObject()->SetActive(false);
  // The waiting screen covers everything, the menu's pages included, and outlives the menu's closing.
  m->screenWait = WaitingScreen(safe);
}

}  // namespace app
