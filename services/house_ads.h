// House ads: the desktop's ads provider, drawn by the game from its own package, never fetched. The
// banner (400 x 50 density-independent pixels at the top centre) and the full-screen card both show the
// example car mods (preview and title) the package ships. Their art loads on the next frame after a
// request; a package without any example car fails the load, like an SDK without fill. The card closes
// on its close button, which dismisses the ad. The UI lives on its own top canvas in the current
// world and is rebuilt after a scene change.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "services/ads_provider.h"

namespace eng {
class GameObject;
}

class HouseAdsProvider : public AdsProvider {
 public:
  struct Art {
    std::string title;
    eng::Texture2DPtr preview;
  };
  static constexpr int kCanvasOrder = 900;

  // `carsDir`: the package's example car mods, one folder each with "preview.png".
  explicit HouseAdsProvider(std::string carsDir) : carsDir_(std::move(carsDir)) {}
  ~HouseAdsProvider() override;

  void CreateBanner(const std::string& unitId, int maxWidth, int maxHeight) override;
  void SetBannerVisible(bool visible) override;
  void DestroyBanner() override;
  void LoadInterstitial(const std::string& unitId) override;
  void ShowInterstitial() override;
  void DestroyInterstitial() override;
  void SetUserConsent(bool personalised) override { personalised_ = personalised; }
  void Update() override;

  // The close button's action (the card's only way out).
  void CloseInterstitial();
  bool bannerVisible() const;
  bool cardVisible() const;
  bool personalised() const { return personalised_; }

 private:
  bool LoadArt();
  eng::GameObject* Canvas();
  void BuildBanner();
  void BuildCard();

  std::string carsDir_;
  std::vector<Art> art_;
  bool artTried_ = false;
  bool bannerRequested_ = false, bannerLoaded_ = false, bannerWanted_ = false;
  bool cardRequested_ = false, cardLoaded_ = false, cardShown_ = false;
  bool personalised_ = false;
  int shownCount_ = 0;  // which car the next card shows
  eng::Handle<eng::GameObject> canvas_, banner_, card_;
};
