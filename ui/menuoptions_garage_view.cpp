// The garage view's side of menuoptions: which canvas shows for the menu state, and the built-in car
// swap buttons (hidden by the garage while there are no built-in cars, where the arithmetic below
// would select car -1).
#include "services/general_ads_manager.h"
#include "ui/menuoptions.h"

namespace {

void SetActive(const eng::Handle<eng::GameObject>& h, bool on) {
  if (h) h->SetActive(on);
}

}  // namespace

void menuoptions::Update() {
  if (!garage || ind == lastind) return;
  if (lastind == 0 && GeneralAdsManager::instance) GeneralAdsManager::instance->ShowBanner();
  SetActive(mainGarageCanvas, ind == 0);
  SetActive(menuCanvas, ind != 0);
  lastind = ind;
}

void menuoptions::ClickButtonSwapLeft() {
  if (carLenght <= 0) return;
  numbCar = numbCar - 1 < 0 ? carLenght - 1 : numbCar - 1;
  if (selectCar) selectCar(numbCar);
}

void menuoptions::ClickButtonSwapRight() {
  if (carLenght <= 0) return;
  numbCar = numbCar + 1 > carLenght - 1 ? 0 : numbCar + 1;
  if (selectCar) selectCar(numbCar);
}
