/*
 * Polls the shared language number, loading it once per frame so that test and stored value agree.
 */
#include "ui/languages.h"

#include "ui/changer_ui_texts.h"
#include "ui/menuoptions.h"

void languages::Update() {
  const int l = lang.load();
  if (l == lastlang) return;
  menuoptions::WriteOptions();
  lastlang = l;
  if (auto* c = changerUITexts.get()) c->UpdateUITexts();
}
