// Layout in units of the 1080-high safe area. The balance sits under the turn-signal buttons at the
// top centre and the health above the fuel dial; the warehouse panels open in the centre, clear of
// both thumbs' buttons; the station panels sit above the dashboard. The closed minimap is a window
// under the top-right buttons with the map button beside it; both give way in the cabin view.
#include "economy/economy_ui.h"

#include <functional>
#include <vector>

#include <vector>

#include "economy/economy_texts.h"
#include "economy/health_label.h"
#include "economy/minimap_art.h"
#include "economy/money.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"
#include "mods/folder_path.h"
#include "player/cam_car.h"
#include "player/control.h"
#include "ui/safe_area_controller.h"

namespace {

using eng::Color;
using eng::Transform;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::TextAnchor;
using mapmods::MinimapIcon;

constexpr int kMinimapCanvasOrder = 5;   // under the driving buttons (10)
constexpr int kEconomyCanvasOrder = 11;  // panels over them
const Color kPanelColor(0.06f, 0.07f, 0.1f, 0.82f);
const Color kValueColor(1.0f, 0.9f, 0.55f, 1);

// Keeps objects shown only while `shown` holds; it lives on an object of its own, so hiding them never
// stops it.
class ShownWhile : public eng::Component {
 public:
  // An empty function counts as true.
  std::function<bool()> shown;
  std::vector<eng::Handle<eng::GameObject>> targets;
  void LateUpdate() override {
    const bool show = !shown || shown();
    // The predicate owns the targets' visibility: a SetActive made elsewhere is undone on the next
    // pass. Targets that no longer exist are skipped, and SetActive is called only on a real
    // change.
    for (const auto& t : targets)
      if (t && t->activeSelf() != show) t->SetActive(show);
  }
};

void ShowOnlyWhile(eng::World& w, const char* name, std::function<bool()> shown,
                   std::vector<eng::Handle<eng::GameObject>> targets) {
  // Created without a parent, so it is not inside what it hides; for the pause hider that is the
  // whole economy canvas.
  auto* c = w.CreateObject(name)->AddComponent<ShownWhile>();
  c->shown = std::move(shown);
  c->targets = std::move(targets);
}

// Returns the rect inside the canvas, not the canvas itself; BuildEconomyUi reaches the canvas
// object through the rect's parent when it has to hide everything.
RectTransform* SafeArea(eng::World& w, const char* canvasName, int order) {
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas(w, canvasName, order);
  RectTransform* safe = eng::ui::CreateRect("SafeArea", canvas->transform());
  safe->gameObject()->AddComponent<SafeAreaController>();
  return safe;
}

// pos is the centre of the box measured from the anchor: anchor {0.5, 1} with pos {0, -45} centres
// a title 45 units below the parent's top edge.
Text* Label(const std::string& name, Transform* parent, const std::string& s, int size, Vec2 anchor, Vec2 pos, Vec2 box,
            Color color = Color::White(), TextAnchor align = TextAnchor::MiddleLeft) {
  Text* t = eng::ui::CreateText(name, parent, s, size, color, align);
  t->rectTransform()->Place(anchor, pos, box, {0.5f, 0.5f});
  // Long names run past the box instead of wrapping into the next row.
  t->horizontalOverflow = eng::ui::HorizontalWrapMode::Overflow;
  // Labels take no touches, so text lying over a button does not block it.
  t->raycastTarget = false;
  return t;
}

RectTransform* Panel(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  RectTransform* r = eng::ui::CreateRect(name, parent);
  r->Place(anchor, pos, size, {0.5f, 0.5f});
  r->gameObject()->AddComponent<eng::ui::Image>()->color = kPanelColor;
  return r;
}

template <class F>
Button* PanelButton(const std::string& name, Transform* parent, EconomyText label, Vec2 pos, Vec2 size, F onClick) {
  Button* b = eng::ui::CreateButton(name, parent, "", 40);
  // Anchor and pivot are both at the bottom, so pos.y is the gap under the button: {0, 25} with
  // height 90 covers 25 to 115 above the panel's lower edge.
  b->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0}, pos, size, {0.5f, 0});
  // The button is created with an empty caption; its text child is bound to the language table
  // here instead.
  if (Transform* t = b->transform()->Find("Text")) Localize(t->gameObject()->GetComponent<Text>(), label);
  b->onClick.AddListener(std::move(onClick));
  return b;
}

// Caption and value rows of an order panel; returns the value labels in row order.
std::vector<eng::Handle<Text>> OrderRows(Transform* panel, const std::vector<EconomyText>& captions) {
  std::vector<eng::Handle<Text>> values;
  // Seven rows fall at 150, 98, 46, -6, -58, -110 and -162 from the centre. In a panel 580 high
  // the button's top edge is at -290 + 25 + 90 = -175, so an eighth row, at -214, would land on
  // the button.
  float y = 150;
  for (size_t i = 0; i < captions.size(); ++i, y -= 52) {
    Text* caption = Label("Caption" + std::to_string(i), panel, "", 34, {0.5f, 0.5f}, {-260, y}, {300, 50},
                          Color(0.75f, 0.8f, 0.88f, 1));
    // Only captions follow the language by themselves. Value labels start blank and belong to the
    // menu component that receives them.
    Localize(caption, captions[i]);
    values.emplace_back(Label("Value" + std::to_string(i), panel, "", 34, {0.5f, 0.5f}, {150, y}, {520, 50}, kValueColor));
  }
  return values;
}

openskladmenu* BuildOfferPanel(Transform* safe) {
  RectTransform* p = Panel("OfferPanel", safe, {0.5f, 0.5f}, {0, 90}, {960, 580});
  Localize(Label("Title", p->transform(), "", 46, {0.5f, 1}, {0, -45}, {900, 60}, Color::White(), TextAnchor::MiddleCenter),
           EconomyText::OfferTitle);
  auto* menu = p->gameObject()->AddComponent<openskladmenu>();
  auto v = OrderRows(p->transform(), {EconomyText::From, EconomyText::To, EconomyText::Distance, EconomyText::Cargo,
                                      EconomyText::Fragility, EconomyText::Weight, EconomyText::Pay});
  // The indices follow the caption list above, so a row moved there has to be moved here too.
  menu->textopen = v[0], menu->textfinish = v[1], menu->textdistan = v[2], menu->texttype = v[3];
  menu->textdamage = v[4], menu->textves = v[5], menu->textcost = v[6];
  // The click keeps a handle, not a raw pointer, so a press after the menu is gone does nothing.
  eng::Handle<openskladmenu> h(menu);
  PanelButton("ButtonAcceptOrder", p->transform(), EconomyText::Accept, {0, 25}, {360, 90}, [h] {
    if (h) h->AccessZakaz();
  });
  // The panel starts hidden. BuildLevelEconomy gives this same object to the manager as
  // openbutton.
  p->gameObject()->SetActive(false);
  return menu;
}

// Same layout and position as the offer panel, but the first two rows are swapped: the destination
// comes first.
endzakazmenu* BuildDeliveryPanel(Transform* safe) {
  RectTransform* p = Panel("DeliveryPanel", safe, {0.5f, 0.5f}, {0, 90}, {960, 580});
  Localize(Label("Title", p->transform(), "", 46, {0.5f, 1}, {0, -45}, {900, 60}, Color::White(), TextAnchor::MiddleCenter),
           EconomyText::DeliveryTitle);
  auto* menu = p->gameObject()->AddComponent<endzakazmenu>();
  auto v = OrderRows(p->transform(), {EconomyText::To, EconomyText::From, EconomyText::Distance, EconomyText::Cargo,
                                      EconomyText::Fragility, EconomyText::Weight, EconomyText::Pay});
  // textopen is the first row in both menus but means different things: the origin in the offer,
  // the destination here. The origin goes to textstart.
  menu->textopen = v[0], menu->textstart = v[1], menu->textdistan = v[2], menu->texttype = v[3];
  menu->textdamage = v[4], menu->textves = v[5], menu->textcost = v[6];
  eng::Handle<endzakazmenu> h(menu);
  PanelButton("ButtonDeliverOrder", p->transform(), EconomyText::Deliver, {0, 25}, {360, 90}, [h] {
    if (h) h->EndZakaz();
  });
  p->gameObject()->SetActive(false);
  return menu;
}

template <class B, class F>
B* StationPanel(const std::string& name, const std::string& button, Transform* safe, EconomyText label, EconomyText note,
                F action) {
  // Centred 470 above the bottom edge with height 190, so the panel covers 375 to 565 of the safe
  // area.
  RectTransform* p = Panel(name, safe, {0.5f, 0}, {0, 470}, {560, 190});
  Localize(Label("Note", p->transform(), "", 30, {0.5f, 1}, {0, -35}, {520, 44}, kValueColor, TextAnchor::MiddleCenter), note);
  // The button gets an empty handler at first, because the real one needs component B, and B can
  // only be added once the button's object exists.
  auto* b = PanelButton(button, p->transform(), label, {0, 20}, {380, 96}, [] {});
  // B sits on the button, not on the panel, so a caller holding B finds the panel as its parent.
  B* c = b->gameObject()->template AddComponent<B>();
  eng::Handle<B> h(c);
  b->onClick.AddListener([h, action] {
    // action is a pointer to a member function of B, so one template serves both the repair and
    // the refuel button.
    if (h) (h.get()->*action)();
  });
  p->gameObject()->SetActive(false);
  return c;
}

// The icon is returned inactive with its centre as pivot, so a position set on it places the
// middle of the picture. A caller that wants it on screen at once has to activate it.
eng::GameObject* IconTemplate(const std::string& name, Transform* parent, eng::TexturePtr tex, Vec2 size) {
  RectTransform* r = eng::ui::CreateRect(name, parent);
  r->Place({0.5f, 0.5f}, {0, 0}, size, {0.5f, 0.5f});
  auto* img = r->gameObject()->AddComponent<eng::ui::RawImage>();
  img->texture = std::move(tex);
  img->raycastTarget = false;
  r->gameObject()->SetActive(false);
  return r->gameObject();
}

eng::TexturePtr IconPicture(const mapmods::LevelMinimap& m, FolderPath* folder, MinimapIcon kind) {
  const std::string& file = m.icons[static_cast<size_t>(kind)];
  // The map's own picture wins. Without a folder, without a file name or after a failed load the
  // built-in drawing is used, so an icon does not depend on the mod supplying one.
  if (folder && !file.empty())
    if (eng::Texture2DPtr t = folder->LoadTexture(file, "Map")) return t;
  return DrawMinimapIcon(kind);
}

// Nests the mask, the picture and two layers for routes and icons. Because the layers are children
// of the picture, they move and scale with it and are cut off at the mask's edge.
void BuildMinimap(eng::World& w, EconomyUi& ui, eng::GameObject* camera, const mapmods::LevelMinimap& m, FolderPath* folder) {
  RectTransform* safe = SafeArea(w, "MinimapUI", kMinimapCanvasOrder);
  RectTransform* mask = eng::ui::CreateRect("MinimapMask", safe->transform());
  mask->gameObject()->AddComponent<eng::ui::RectMask2D>();
  mask->gameObject()->AddComponent<eng::ui::Image>()->color = Color(0.1f, 0.12f, 0.1f, 0.9f);
  RectTransform* picture = eng::ui::CreateRect("MinimapPicture", mask->transform());
  auto* raw = picture->gameObject()->AddComponent<eng::ui::RawImage>();
  raw->raycastTarget = false;
  if (m.present && folder) raw->texture = folder->LoadTexture(m.picture, "Map");
  // A map without a picture, or one that fails to load, shows a plain green area, so icons and
  // routes still have a background.
  if (!raw->texture) raw->color = Color(0.3f, 0.42f, 0.28f, 1);

  // The component lives on the camera object, so camera must not be null; everything else here
  // hangs under the canvas.
  auto* map = camera->AddComponent<minimap>();
  map->CanvRawImg = raw;
  map->CanvRectTransf = picture;
  map->CanvMask = mask;
  // Picture spans along the engine's axes: x and z point west and south, the picture east and north.
  map->nullpos = m.center;
  // With sizeX 2000 the span is -2000, and a world offset of +500 in x, which is west, comes to
  // 500 / -2000 = -0.25 of the width, toward the picture's west side.
  map->sizex = -m.sizeX;
  map->sizey = -m.sizeY;
  ui.map = map;

  RectTransform* routes = eng::ui::CreateRect("RouteLayer", picture->transform());
  RectTransform* icons = eng::ui::CreateRect("IconLayer", picture->transform());
  ui.routeLayer = routes->gameObject();
  ui.iconLayer = icons->gameObject();
  // A route segment is 100 units long before scaling and 50 across, 10 on screen (0.2 of it).
  ui.routeTemplate = IconTemplate("RouteSegment", routes->transform(), IconPicture(m, folder, MinimapIcon::Route), {100, 50});
  // Position in this list is the icon number used by IconKind in economy_level.cpp, so 0 is fuel,
  // 1 repair and 2 warehouse. Change both together.
  const MinimapIcon kinds[] = {MinimapIcon::Fuel, MinimapIcon::Repair, MinimapIcon::Warehouse};
  for (int i = 0; i < 3; ++i)
    ui.iconTemplates[i] = IconTemplate(std::string("Icon") + mapmods::kMinimapIconNames[static_cast<int>(kinds[i])],
                                       icons->transform(), IconPicture(m, folder, kinds[i]), {34, 34});
  eng::GameObject* target = IconTemplate("DestinationIcon", icons->transform(), IconPicture(m, folder, MinimapIcon::Destination), {150, 150});
  ui.destination = target->GetComponent<RectTransform>();
  eng::GameObject* player = IconTemplate("PlayerIcon", icons->transform(), IconPicture(m, folder, MinimapIcon::Player), {40, 40});
  // The player icon is used directly, so it is switched on here; the destination icon stays hidden
  // as created.
  player->SetActive(true);
  ui.player = player->GetComponent<RectTransform>();
}

}  // namespace

EconomyUi BuildEconomyUi(eng::World& w, eng::GameObject* camera, const mapmods::LevelMinimap& m, FolderPath* folder) {
  EconomyUi ui;
  // Comes first because it sets ui.map, which the map button and the cabin hider below depend on.
  BuildMinimap(w, ui, camera, m, folder);

  RectTransform* safe = SafeArea(w, "EconomyUI", kEconomyCanvasOrder);
  // The pause menu is drawn with the driving buttons (10), under these panels: they give way while it is
  // open, or the balance and the Map button would sit on its buttons.
  ShowOnlyWhile(w, "EconomyUIPauseHider", [] { return control::pauseMenuState == 0; },
                {safe->transform()->parent()->gameObject()});
  auto* money = safe->gameObject()->AddComponent<Money>();
  // The label starts empty and is handed to Money, which sits on the safe area object.
  money->TextMoney = Label("TextMoney", safe->transform(), "", 50, {0.5f, 1}, {0, -185}, {420, 64},
                           Color(0.55f, 1.0f, 0.55f, 1), TextAnchor::MiddleCenter);
  AddHealthLabel(w, safe->transform());

  ui.offer = BuildOfferPanel(safe->transform());
  ui.delivery = BuildDeliveryPanel(safe->transform());
  ui.repair = StationPanel<STOButton>("RepairPanel", "ButtonRepair", safe->transform(), EconomyText::Repair,
                                      EconomyText::RepairCost, &STOButton::STOwork);
  ui.fuel = StationPanel<ZapravkaButton>("FuelPanel", "ButtonRefuel", safe->transform(), EconomyText::Refuel,
                                         EconomyText::RefuelPrice, &ZapravkaButton::ZapravlBenz);
  // The station buttons are components on the button object, one level below the panel. The
  // stations need the panel itself, hence the step up to the parent.
  ui.repairPanel = ui.repair->transform()->parent()->gameObject();
  ui.fuelPanel = ui.fuel->transform()->parent()->gameObject();

  Button* mapButton = eng::ui::CreateButton("ButtonMap", safe->transform(), "", 36);
  // The pivot is the button's top-right corner: 335 in from the right edge and 185 down. With a
  // width of 130 the button covers 335 to 465 from the right, and with a height of 80 it covers
  // 185 to 265 from the top.
  mapButton->gameObject()->GetComponent<RectTransform>()->Place({1, 1}, {-335, -185}, {130, 80}, {1, 1});
  if (auto* img = mapButton->gameObject()->GetComponent<eng::ui::Image>()) img->color = Color(0.07f, 0.08f, 0.11f, 0.6f);
  if (Transform* t = mapButton->transform()->Find("Text")) Localize(t->gameObject()->GetComponent<Text>(), EconomyText::Map);
  // Shared by the click and the cabin hider's condition. If the map is gone, the click does
  // nothing and the condition rests on the cabin view alone.
  eng::Handle<minimap> hm = ui.map;
  mapButton->onClick.AddListener([hm] {
    if (hm) hm.get()->OpenMap();
  });
  // The closed minimap and its button sit where the cabin view shows the interior mirror: they give way
  // there, as the on-screen gauges do. An open map stays, with the button that closes it.
  ShowOnlyWhile(w, "MinimapCabinHider", [hm] { return !CamCar::InCabinView() || (hm && hm->openmap); },
                {ui.map->CanvMask->gameObject(), mapButton->gameObject()});
  return ui;
}
