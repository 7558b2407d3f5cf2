/*
 * Holds the interface texts as two tables and hands out the one for the current language. A text
 * is reached by position alone, so inserting or removing a row in the middle shifts the later
 * ones, and a new text belongs at the end of both tables. Both run from 0 to 99, which keeps a row
 * number that is valid in one language valid in the other. The numbers beside the strings are
 * comments that nothing here checks, so they have to be kept right by hand.
 */
#include "ui/texts/ui_strings.h"

namespace {

// English (0) and Russian (1), row for row. Trailing spaces belong to the texts; row 79 in English
// holds two zero-width spaces between "Speed " and "limiter".
const std::vector<std::vector<std::string>> kTables = {
    {
      "Yes",  // 0
      "No",  // 1
      "Menu",  // 2
      "Continue",  // 3
      "Settings",  // 4
      "Exit",  // 5
      "Fastest",  // 6
      "Fast",  // 7
      "Simple",  // 8
      "Good",  // 9
      "Beautiful",  // 10
      "Fantastic",  // 11
      "Quality level: ",  // 12
      "Reflection: ",  // 13
      "Accept",  // 14
      "Cancel",  // 15
      "Are you sure? ",  // 16
      "Color 1",  // 17
      "Color 2",  // 18
      "Garage",  // 19
      "Copy",  // 20
      "Car traffic: ",  // 21
      "Low",  // 22
      "Medium",  // 23
      "High",  // 24
      "About the developer",  // 25
      "VK",  // 26
      "Facebook*",  // 27
      "To the city",  // 28
      "Control",  // 29
      "Steering: ",  // 30
      "Arcade",  // 31
      "Accelerometer",  // 32
      "Let's go!",  // 33
      "Night",  // 34
      "Water: ",  // 35
      "Show FPS: ",  // 36
      "Twitter",  // 37
      "YouTube",  // 38
      "Google Play",  // 39
      "Reset progress",  // 40
      "Call 911",  // 41
      "It will cost 5000$",  // 42
      "Privacy policy",  // 43
      "Gearbox: ",  // 44
      "Automatic",  // 45
      "Manual",  // 46
      "Mirrors: ",  // 47
      "Spawn new car",  // 48
      "Switch to next",  // 49
      "Respawn",  // 50
      "Realistic",  // 51
      "Transparent body",  // 52
      "Respawn here",  // 53
      "Respawn at the start",  // 54
      "Damage calculation: ",  // 55
      "CPU (slow)",  // 56
      "GPU (fast, may not work)",  // 57
      "Replace",  // 58
      "Back",  // 59
      "Wait...",  // 60
      "Language",  // 61
      "ENG",  // 62
      "RUS",  // 63
      "Graphics",  // 64
      "Physics",  // 65
      "FPS limit: ",  // 66
      "Loading...",  // 67
      "Sound",  // 68
      "Volume",  // 69
      "Car Mods",  // 70
      "Log",  // 71
      "Ultra",  // 72
      "Map Mods",  // 73
      "Autopilot",  // 74
      "Disabled",  // 75
      "Fixed",  // 76
      "Chase",  // 77
      "Escape",  // 78
      "Speed \u200B\u200Blimiter",  // 79
      "kph",  // 80
      "Current car ID",  // 81
      "Target car ID =",  // 82
      "Frame visibility",  // 83
      "Loading car model...",  // 84
      "Loading of car body parts",  // 85
      "Mesh processing",  // 86
      "Ads personalization",  // 87
      "Loading parameters",  // 88
      "Loading map model...",  // 89
      "Car options",  // 90
      "Fuel level",  // 91
      "Mods",  // 92
      "User mods folder",  // 93
      "Select",  // 94
      "Clear selection",  // 95
      "Folder not selected",  // 96
      "Subfolder \"folder_name\" not found!",  // 97
      "Mods found in subfolder \"folder_name\": count_value",  // 98
      "Searching and loading mods",  // 99
    },
    {
      "Да",  // 0
      "Нет",  // 1
      "Меню",  // 2
      "Продолжить",  // 3
      "Настройки",  // 4
      "Выход",  // 5
      "Очень низко",  // 6
      "Низко",  // 7
      "Просто",  // 8
      "Хорошо",  // 9
      "Высоко",  // 10
      "Очень высоко",  // 11
      "Уровень графики: ",  // 12
      "Уровень отражений: ",  // 13
      "Принять",  // 14
      "Отменить",  // 15
      "Вы уверены? ",  // 16
      "Цвет 1",  // 17
      "Цвет 2",  // 18
      "Гараж",  // 19
      "Скопировать",  // 20
      "Поток авто: ",  // 21
      "Низкий",  // 22
      "Средний",  // 23
      "Высокий",  // 24
      "О разработчике",  // 25
      "VK",  // 26
      "Facebook*",  // 27
      "В город",  // 28
      "Управление",  // 29
      "Рулевое: ",  // 30
      "Аркадный",  // 31
      "Акселерометр",  // 32
      "Поехали!",  // 33
      "Ночь",  // 34
      "Вода: ",  // 35
      "Показ FPS: ",  // 36
      "Twitter",  // 37
      "YouTube",  // 38
      "Google Play",  // 39
      "Сбросить прогресс",  // 40
      "Вызвать 911",  // 41
      "Это будет стоить 5000$",  // 42
      "Политика конфиденциальности",  // 43
      "Коробка передач: ",  // 44
      "Автомат",  // 45
      "Ручная",  // 46
      "Зеркала: ",  // 47
      "Добавить новый",  // 48
      "Переключиться",  // 49
      "Респаун",  // 50
      "Реалистичный",  // 51
      "Прозрачный кузов",  // 52
      "Респаун здесь",  // 53
      "Респаун в начале",  // 54
      "Расчет повреждений: ",  // 55
      "CPU (медленно)",  // 56
      "GPU (быстро, может не работать)",  // 57
      "Заменить",  // 58
      "Назад",  // 59
      "Подождите...",  // 60
      "Язык",  // 61
      "ENG",  // 62
      "RUS",  // 63
      "Графика",  // 64
      "Физика",  // 65
      "Лимит ФПС: ",  // 66
      "Загрузка...",  // 67
      "Звук",  // 68
      "Громкость",  // 69
      "Моды авто",  // 70
      "Лог",  // 71
      "Ультра",  // 72
      "Моды карт",  // 73
      "Автопилот",  // 74
      "Отключить",  // 75
      "Фиксированный",  // 76
      "Преследовать",  // 77
      "Убегать",  // 78
      "Ограничитель скорости",  // 79
      "км/ч",  // 80
      "ID этого автомобиля",  // 81
      "ID автомобиля цели =",  // 82
      "Видимость каркаса",  // 83
      "Загрузка модели автомобиля...",  // 84
      "Загрузка частей кузова",  // 85
      "Обработка сетки",  // 86
      "Персонализация рекламы",  // 87
      "Загрузка параметров",  // 88
      "Загрузка модели карты...",  // 89
      "Опции автомобиля",  // 90
      "Уровень топлива",  // 91
      "Моды",  // 92
      "Папка модов пользователя",  // 93
      "Выбрать",  // 94
      "Очистить выбор",  // 95
      "Папка не указана",  // 96
      "Не найдена подпапка \"folder_name\"!",  // 97
      "В подпапке \"folder_name\" найдено модов: count_value",  // 98
      "Поиск и загрузка модов",  // 99
    },
};

}  // namespace

// Gives access to either language whatever lang says, indexed by language and then row: [0][94] is
// "Select" and [1][94] is "Выбрать". The tables are filled during start-up, so a static object in
// another source file should not call this from its constructor, because the order of
// initialisation between files is not fixed.
const std::vector<std::vector<std::string>>& UIStrings::stringTables() { return kTables; }

// Chooses the table on each call, so code that asks again follows a language change, while a kept
// reference stays with the earlier language. The caller supplies the row, and a vector's
// operator[] makes no range check. Rows 97 and 98 are templates: the words folder_name and
// count_value have to keep that exact spelling in both languages for a search and replace to find
// them.
const std::vector<std::string>& UIStrings::textstr() {
  // One load into a local makes the choice rest on a single value, even if lang is changed
  // meanwhile.
  const int l = lang.load();
  // A value other than 1 falls back to English, so a stray 7 or -1 cannot index outside the two
  // tables. A third language needs a case here as well as its own table, or this method would not
  // return it.
  return kTables[l == 1 ? 1 : 0];
}
