/*
 * Takes the balance from the saved progress at start and shows it as text.
 */
#include "economy/money.h"

#include "economy/save_progress.h"

void Money::Start() { klvmoney = save_progress::money; }

void Money::Update() {
  if (!TextMoney) return;
  std::string s = Format(klvmoney);
  if (s != shown_) TextMoney->text = shown_ = std::move(s);
}
