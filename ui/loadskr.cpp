/*
 * Compares the requested scene index with the active one each frame and loads on a difference,
 * waiting while a load is pending so that none is requested twice.
 */
#include "ui/loadskr.h"

#include "engine/core/time.h"
#include "engine/core/world.h"

void loadskr::Start() {
  // Matching the active scene here keeps the first Update from requesting a load.
  level = gameObject()->world()->activeSceneIndex();
  if (auto* s = loadingScreen.get()) s->SetActive(false);
}

void loadskr::Update() {
  eng::World* w = gameObject()->world();
  if (w->activeSceneIndex() == level) {
    loading = false;
    return;
  }
  if (w->sceneLoadPending()) return;
  eng::Time::timeScale = 1.0f;
  if (auto* s = loadingScreen.get()) s->SetActive(true);
  w->LoadScene(level);
  loading = true;
}

void start::Update() {
  eng::World* w = gameObject()->world();
  if (!w->sceneLoadPending()) w->LoadScene(1);
}
