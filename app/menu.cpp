/*
 * Requests the level from a callback handed to the ads manager; the default-map route first stores
 * -1.
 */
#include "app/menu.h"

#include "mapmods/map_mod_loader.h"
#include "services/general_ads_manager.h"
#include "ui/loadskr.h"

void menu::ClickButtonGo() {
  MapModLoader::currentMapID = -1;
  GoToMapLevel();
}

void menu::GoToMapLevel() {
  GeneralAdsManager::TryShowVideoAdOrContinue(screenWait, [] { loadskr::level = 2; });
}
