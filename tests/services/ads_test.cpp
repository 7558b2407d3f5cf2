// The ads manager over a scripted provider whose loads and shows the test answers: the waiting screen,
// 2 s, the ad and the action after it; the 300 s interval; a failed show that still lets the action
// go on; a banner asked for before it loaded; retries that never pile up; the consent step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/ads_provider.h"
#include "services/consent_provider.h"
#include "services/general_ads_manager.h"
#include "services/null_providers.h"
#include "services/time_ad.h"
#include "services/yandex_mobile_ads_script.h"

namespace {

struct ScriptedAds : AdsProvider {
  int bannerRequests = 0, interstitialRequests = 0, shows = 0;
  bool bannerVisible = false;
  int consent = -1;
  void CreateBanner(const std::string&, int w, int h) override {
    ++bannerRequests;
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 50);
  }
  void SetBannerVisible(bool v) override { bannerVisible = v; }
  void DestroyBanner() override { bannerVisible = false; }
  void LoadInterstitial(const std::string&) override { ++interstitialRequests; }
  void ShowInterstitial() override { ++shows; }
  void DestroyInterstitial() override {}
  void SetUserConsent(bool p) override { consent = p ? 1 : 0; }
};

struct ScriptedConsent : ConsentProvider {
  bool applies = false;
  ConsentState state = ConsentState::Unknown;
  int dialogs = 0;
  std::function<void()> closed;
  bool RulesApply() const override { return applies; }
  ConsentState State(const std::string&) const override { return state; }
  void ShowDialog(const ConsentDialogContent& content, std::function<void()> c) override {
    ++dialogs;
    EXPECT_EQ(content.sectionId, "Ads");
    EXPECT_EQ(content.title, "Ads Personalization");
    EXPECT_TRUE(content.initialValue);
    closed = std::move(c);
  }
};

struct AdsTest : ::testing::Test {
  eng::World world;
  ScriptedAds ads;
  ScriptedConsent consent;
  std::unique_ptr<GeneralAdsManager> manager;
  eng::GameObject* wait = nullptr;
  double now = 0;
  int completed = 0;

  void SetUp() override {
    eng::World::SetCurrent(&world);
    timeAd::timeRemainForVideoAd = 0;
    wait = world.CreateObject("screenWait");
    wait->SetActive(false);
    manager = std::make_unique<GeneralAdsManager>(ads, consent);
    manager->Start();
  }
  void TearDown() override {
    manager.reset();
    timeAd::timeRemainForVideoAd = 0;
  }
  // Frames of 1/60 s of real time.
  void Run(double seconds) {
    for (double end = now + seconds; now < end - 1e-9; now += 1.0 / 60) {
      timeAd::Update(1.0f / 60);
      manager->Update(now);
    }
  }
  void Try() {
    manager->TryShowVideoAd(eng::Handle<eng::GameObject>(wait), [this] { ++completed; });
  }
};

}  // namespace

TEST_F(AdsTest, FirstActionWaitsForTheAdASecondWithinTheIntervalGoesOn) {
  ads.listener->OnInterstitialLoaded();
  Try();
  EXPECT_TRUE(wait->activeSelf()) << "the waiting screen shows at once";
  Run(1.9);
  EXPECT_EQ(ads.shows, 0);
  Run(0.2);
  EXPECT_EQ(ads.shows, 1) << "2 s later the ad";
  Run(5);
  EXPECT_EQ(completed, 0) << "the action waits while the ad is up";
  ads.listener->OnInterstitialDismissed();
  Run(0.05);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(wait->activeSelf());
  EXPECT_EQ(ads.bannerRequests, 2) << "a dismissed ad reloads both";
  EXPECT_EQ(ads.interstitialRequests, 2);

  // Within 300 s: at once, even with a new ad loaded.
  ads.listener->OnInterstitialLoaded();
  Run(100);
  Try();
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(ads.shows, 1);
  // After the interval the next action shows again.
  Run(200);
  Try();
  EXPECT_EQ(completed, 2);
  Run(2.1);
  EXPECT_EQ(ads.shows, 2);
}

TEST_F(AdsTest, AFailedShowLetsTheActionGoOn) {
  ads.listener->OnInterstitialLoaded();
  Try();
  Run(2.1);
  ASSERT_EQ(ads.shows, 1);
  ads.listener->OnInterstitialFailedToShow("no fill");
  Run(0.05);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(wait->activeSelf());
}

TEST_F(AdsTest, WithoutALoadedAdTheActionGoesOnAtOnce) {
  Try();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(wait->activeSelf());
  // No manager at all (a run without ads): the same.
  manager.reset();
  GeneralAdsManager::TryShowVideoAdOrContinue({}, [this] { ++completed; });
  EXPECT_EQ(completed, 2);
}

TEST_F(AdsTest, ABannerAskedForBeforeItLoadedAppearsWhenItLoadsUnlessHidden) {
  manager->ShowBanner();
  EXPECT_FALSE(ads.bannerVisible);
  ads.listener->OnBannerLoaded();
  EXPECT_TRUE(ads.bannerVisible);
  EXPECT_TRUE(manager->isYandexBannerShow);

  manager->HideBanner();
  ads.listener->OnInterstitialLoaded();
  Try();  // reloads the banner after the ad
  Run(2.1);
  ads.listener->OnInterstitialDismissed();
  Run(0.05);
  manager->ShowBanner();
  manager->HideBanner();
  ads.listener->OnBannerLoaded();
  EXPECT_FALSE(ads.bannerVisible) << "hidden in between";
}

TEST_F(AdsTest, AFailedLoadIsRetriedOnceEvery60Seconds) {
  const int banners = ads.bannerRequests, videos = ads.interstitialRequests;
  ads.listener->OnBannerFailedToLoad("offline");
  ads.listener->OnBannerFailedToLoad("offline again");  // a second report of the same failure
  ads.listener->OnInterstitialFailedToLoad("offline");
  Run(59.9);
  EXPECT_EQ(ads.bannerRequests, banners);
  Run(0.2);
  EXPECT_EQ(ads.bannerRequests, banners + 1) << "one retry, not two";
  EXPECT_EQ(ads.interstitialRequests, videos + 1);
  Run(120);
  EXPECT_EQ(ads.bannerRequests, banners + 1) << "nothing more without a new failure";
  // A load started for another reason takes the pending retry's place.
  ads.listener->OnBannerFailedToLoad("offline");
  manager->adapter().LoadBanner();
  Run(61);
  EXPECT_EQ(ads.bannerRequests, banners + 2);
}

TEST(AdsConsent, TheDialogShowsOnlyWhileTheAnswerIsUnknownWhereRulesApply) {
  const struct {
    bool applies;
    ConsentState state;
    int dialogs;
    int sdkConsent;  // after the step (the dialog answered Yes)
  } cases[] = {
      {false, ConsentState::Unknown, 0, -1},  // outside the consent regions: not touched
      {true, ConsentState::Yes, 0, 1},
      {true, ConsentState::No, 0, 0},
      {true, ConsentState::Unknown, 1, 1},
  };
  for (const auto& tc : cases) {
    ScriptedAds ads;
    ScriptedConsent consent;
    consent.applies = tc.applies;
    consent.state = tc.state;
    GeneralAdsManager m(ads, consent);
    m.Start();
    EXPECT_EQ(consent.dialogs, tc.dialogs);
    EXPECT_EQ(ads.bannerRequests, 1) << "loads do not wait for the dialog";
    if (consent.closed) {
      consent.state = ConsentState::Yes;
      consent.closed();
    }
    EXPECT_EQ(ads.consent, tc.sdkConsent);
  }
}

TEST(AdsNull, ProvidersThatLoadNothingNeverHoldAnActionUp) {
  eng::World world;
  eng::World::SetCurrent(&world);
  NullAdsProvider ads;
  NullConsentProvider consent;
  GeneralAdsManager m(ads, consent);
  m.Start();
  for (int i = 0; i < 120; ++i) m.Update(i / 60.0);
  int done = 0;
  m.TryShowVideoAd({}, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(m.adapter().bannerRetryPending());
}
