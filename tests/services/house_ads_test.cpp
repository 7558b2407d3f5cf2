// The desktop's own providers: house ads drawn from the package's example cars, the consent dialog as
// UI with its answer in the settings store, and analytics as JSON lines in a local file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/selectable.h"
#include "services/consent_dialog.h"
#include "services/house_ads.h"
#include "services/local_analytics.h"

namespace fs = std::filesystem;

namespace {

// Each callback has its own counter, so a test can tell a callback that came once from one that
// came twice or not at all.
struct Events : AdsListener {
  int bannerLoaded = 0, bannerFailed = 0, loaded = 0, loadFailed = 0, shown = 0, failedToShow = 0, dismissed = 0;
  void OnBannerLoaded() override { ++bannerLoaded; }
  void OnBannerFailedToLoad(const std::string&) override { ++bannerFailed; }
  void OnInterstitialLoaded() override { ++loaded; }
  void OnInterstitialFailedToLoad(const std::string&) override { ++loadFailed; }
  void OnInterstitialShown() override { ++shown; }
  void OnInterstitialFailedToShow(const std::string&) override { ++failedToShow; }
  void OnInterstitialDismissed() override { ++dismissed; }
};

// Walks the Button components rather than the objects, so an object without a Button is not found
// even if its name matches. The first match wins and no match gives null, which is why the tests
// assert the result before they dereference it.
eng::GameObject* Find(eng::World& w, const std::string& name) {
  for (eng::ui::Button* b : w.FindObjectsOfType<eng::ui::Button>(true))
    if (b->gameObject()->name() == name) return b->gameObject();
  return nullptr;
}

struct ProvidersTest : ::testing::Test {
  eng::World world;
  // The process id keeps test processes that run at the same time out of each other's files. Tests
  // within one process share the path, so TearDown has to delete it.
  fs::path dir = fs::temp_directory_path() / ("softcar-providers-" + std::to_string(::getpid()));
  void SetUp() override {
    eng::World::SetCurrent(&world);
    eng::Input::SetScreenSize(1920, 1080);
    fs::create_directories(dir);
  }
  void TearDown() override {
    world.Clear();
    fs::remove_all(dir);
  }
};

}  // namespace

TEST_F(ProvidersTest, HouseAdsLoadOnTheNextFrameShowTheBannerAndCloseTheCard) {
  HouseAdsProvider ads(std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Cars");
  Events ev;
  ads.listener = &ev;
  ads.CreateBanner("unit", 400, 50);
  ads.LoadInterstitial("unit");
  // Asked for before Update has reported the load, so the provider has to remember the wish; the
  // visible check after Update depends on that.
  ads.SetBannerVisible(true);
  // The counters only go up, so a sum of zero means that neither callback came.
  EXPECT_EQ(ev.bannerLoaded + ev.loaded, 0) << "never from inside the request";
  ads.Update();
  EXPECT_EQ(ev.bannerLoaded, 1);
  EXPECT_EQ(ev.loaded, 1);
  EXPECT_TRUE(ads.bannerVisible()) << "wanted before it loaded";
  ads.SetBannerVisible(false);
  EXPECT_FALSE(ads.bannerVisible());

  ads.ShowInterstitial();
  EXPECT_EQ(ev.shown, 1);
  EXPECT_TRUE(ads.cardVisible());
  ads.ShowInterstitial();
  EXPECT_EQ(ev.failedToShow, 1) << "one card at a time";
  ASSERT_TRUE(Find(world, "ButtonCloseAd"));
  // Calls the button's handler directly, so the test needs no pointer position or input frame.
  Find(world, "ButtonCloseAd")->GetComponent<eng::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(ev.dismissed, 1);
  EXPECT_FALSE(ads.cardVisible());
  // The card is closed by now but nothing was loaded again, so this show fails as well and the
  // running count goes from 1 to 2.
  ads.ShowInterstitial();
  EXPECT_EQ(ev.failedToShow, 2) << "a shown card is used up until the next load";
}

TEST_F(ProvidersTest, HouseAdsWithoutArtFailToLoad) {
  // SetUp creates dir but not this folder in it, so there is no art to find. The failures are
  // counted after Update, like the successes in the test above.
  HouseAdsProvider ads((dir / "nothing").string());
  Events ev;
  ads.listener = &ev;
  ads.CreateBanner("unit", 400, 50);
  ads.LoadInterstitial("unit");
  ads.Update();
  EXPECT_EQ(ev.bannerFailed, 1);
  EXPECT_EQ(ev.loadFailed, 1);
}

TEST_F(ProvidersTest, ConsentDialogStoresTheToggleAndIsNotNeededAgain) {
  const std::string path = (dir / "settings.txt").string();
  {
    // The store and its provider end with this block, so the answer read back further down can
    // come only from the file.
    eng::SettingsStore store(path);
    ConsentDialogProvider consent(store);
    EXPECT_EQ(consent.State("Ads"), ConsentState::Unknown);
    int closed = 0;
    consent.ShowDialog(ConsentDialogContent{}, [&] { ++closed; });
    EXPECT_TRUE(consent.dialogOpen());
    ASSERT_TRUE(Find(world, "ButtonConsentAccept"));
    for (eng::ui::Toggle* t : world.FindObjectsOfType<eng::ui::Toggle>(true)) {
      EXPECT_TRUE(t->isOn()) << "the toggle starts on";
      // Switching away from the starting value makes the final check meaningful: a dialog that
      // ignored the toggle could not end in No.
      t->SetIsOn(false);
    }
    consent.Update();
    Find(world, "ButtonConsentAccept")->GetComponent<eng::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(consent.dialogOpen());
  }
  eng::SettingsStore reread(path);
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(ConsentDialogProvider(reread).State("Ads"), ConsentState::No);
}

TEST_F(ProvidersTest, AnalyticsAreJsonLinesInALocalFile) {
  const std::string path = (dir / "analytics.jsonl").string();
  LocalAnalyticsProvider a(path);
  bool ok = false;
  // The callback writes to ok by reference and runs later, from Update, so ok has to live until
  // then.
  a.CheckAndFixDependencies([&](bool available, const std::string&) { ok = available; });
  EXPECT_FALSE(ok) << "answered later";
  a.Update();
  EXPECT_TRUE(ok);
  a.LogEvent("app_open");
  a.LogEvent("menu \"pause\"", "{\"state\":1}");
  // The provider is still alive here, so each line has to reach the file as it is logged and not
  // only when the provider is destroyed.
  std::ifstream in(path);
  std::string l1, l2;
  std::getline(in, l1);
  std::getline(in, l2);
  EXPECT_NE(l1.find("\"event\":\"app_open\",\"params\":{}"), std::string::npos) << l1;
  // Quotes in the event name are escaped, while the parameters go in as a JSON object and not as a
  // quoted string. An event logged without parameters gets {}.
  EXPECT_NE(l2.find("\"event\":\"menu \\\"pause\\\"\",\"params\":{\"state\":1}"), std::string::npos) << l2;
}
