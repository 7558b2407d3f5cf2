/*
 * Serves the economy's words from two-column tables, with the column picked by the current UI
 * language at each lookup. Localize fills a label and attaches a component that compares the
 * language every update and rewrites the text when it differs.
 */
#include "economy/economy_texts.h"

#include <array>

#include "engine/core/game_object.h"
#include "ui/texts/ui_strings.h"

namespace {

using Row = std::array<std::string, 2>;

// Rows stand in the order of EconomyText. A row left out at the end would still compile and give
// empty strings.
const std::array<Row, static_cast<size_t>(EconomyText::Count)> kRows = {{
    {"Cargo order", "Заказ груза"},
    {"Delivery", "Доставка груза"},
    {"From", "Откуда"},
    {"To", "Куда"},
    {"Distance", "Расстояние"},
    {"Cargo", "Груз"},
    {"Fragility", "Хрупкость"},
    {"Weight", "Вес"},
    {"Pay", "Оплата"},
    {"Accept", "Принять"},
    {"Deliver", "Сдать груз"},
    {"Repair", "Ремонт"},
    {"100$ per point of health", "100$ за единицу состояния"},
    {"Refuel", "Заправить"},
    {"50$ per litre", "50$ за литр"},
    {"Map", "Карта"},
    {"Point", "Пункт"},
    {"Window", "Окно"},
    {"Health", "Состояние"},
}};

const std::array<Row, 10> kCargo = {{
    {"Toys", "Игрушки"},
    {"Furniture", "Мебель"},
    {"Dishes", "Посуда"},
    {"Food", "Продукты"},
    {"Wood", "Древесина"},
    {"Plywood", "Фанера"},
    {"Electrical goods", "Электротовары"},
    {"Glass", "Стекло"},
    {"Hay", "Сено"},
    {"Auto parts", "Автозапчасти"},
}};

// Any setting other than 1 reads as English, which keeps the column index within 0 and 1.
int Lang() { return UIStrings::lang == 1 ? 1 : 0; }

}  // namespace

const std::string& EconomyString(EconomyText t) { return kRows[static_cast<size_t>(t)][Lang()]; }

const std::string& CargoName(int type) {
  // Static, so the reference returned for an unknown type stays valid.
  static const std::string none;
  return type >= 0 && type < static_cast<int>(kCargo.size()) ? kCargo[type][Lang()] : none;
}

void LocalizedLabel::Update() {
  // shownLang_ starts at -1, so the first update always writes the text.
  if (!label || shownLang_ == Lang()) return;
  shownLang_ = Lang();
  label->text = EconomyString(row);
}

void Localize(eng::ui::Text* label, EconomyText row) {
  if (!label) return;
  auto* l = label->gameObject()->AddComponent<LocalizedLabel>();
  l->label = label;
  l->row = row;
  label->text = EconomyString(row);
}
