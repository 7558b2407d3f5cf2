// Warehouses and orders through the real panels: a rolling car hides them, a standing one gets the
// offer, accepting shows the route and only the destination, accepting again does nothing, delivering
// pays by the rule and saves "False"; offers never go to the same point; saved orders come back with
// their route or are dropped when a warehouse is missing.
#include "tests/economy/economy_level_fixture.h"
#include "ui/texts/ui_strings.h"

using econfix::EconomyLevel;

namespace {

// mill (point 1, window 1) at (10, 0), farm (point 2) at (10, 900), mill2 (point 1, window 2) last.
constexpr float kMillX = 10, kMillY = 0, kFarmX = 10, kFarmY = 900;

}  // namespace

// Offers depend on the rounded speed as well as the place, so the same spot is tried at 1 and at 0
// and the panel must follow each change.
TEST_F(EconomyLevel, RollingHidesTheOfferAndStandingShowsIt) {
  Build();
  EXPECT_EQ(Money::klvmoney, 30000);
  EXPECT_FALSE(sklads->EstZakaz);
  Park(kMillX, kMillY, 1);
  EXPECT_FALSE(Shown("OfferPanel")) << "rounded speed 1 is moving";
  Park(kMillX, kMillY, 0);
  ASSERT_TRUE(Shown("OfferPanel"));
  EXPECT_EQ(Label("OfferPanel", 0), "Maintown  Point №1  Window №1");
  EXPECT_EQ(Label("OfferPanel", 1), "Secondtown  Point №2  Window №1");
  // The mill stands at (10, 0) and the farm at (10, 900), which gives the 900 m.
  EXPECT_EQ(Label("OfferPanel", 2), "900 m");
  Park(kMillX, kMillY, 1);
  EXPECT_FALSE(Shown("OfferPanel"));
  Park(kMillX, kMillY, 0);
  EXPECT_TRUE(Shown("OfferPanel")) << "stopping again shows the offer";
  Park(0, 400, 0);
  EXPECT_FALSE(Shown("OfferPanel")) << "leaving the zone hides it";
}

TEST_F(EconomyLevel, AcceptDriveDeliverPaysByTheRuleAndSaves) {
  Build();
  Park(kMillX, kMillY);
  ASSERT_TRUE(Click("ButtonAcceptOrder"));
  ASSERT_TRUE(sklads->EstZakaz);
  const int cost = sklads->zakaz_cost;
  // Damage and weight are read back from the accepted order, so the expected pay holds for
  // whatever cargo was offered.
  EXPECT_EQ(cost, Sklads::Cost(900, sklads->zakaz_damage, sklads->zakaz_ves));
  EXPECT_EQ(sklads->zakaz_fn->npunkt, 2);
  EXPECT_FALSE(Shown("OfferPanel"));
  // A segment joins two neighbouring checkpoints, so a route of three has two.
  EXPECT_EQ(Segments(), 2u) << "c1 -> c2 -> c3";
  int active = 0;
  for (auto& s : sklads->sklad) active += s->gameObject()->activeSelf();
  EXPECT_EQ(active, 1) << "only the destination stays";

  // A second accept (the panel's own copy of an order) changes nothing.
  auto* offer = sklads->openbutton->GetComponent<openskladmenu>();
  // A price of 1 in the panel's copy would show up in sklads if the second accept went through.
  offer->zakaz_cost = 1;
  offer->AccessZakaz();
  EXPECT_EQ(sklads->zakaz_cost, cost);

  Park(kFarmX, kFarmY);
  ASSERT_TRUE(Shown("DeliveryPanel"));
  EXPECT_EQ(Label("DeliveryPanel", 6), std::to_string(cost) + "$");
  ASSERT_TRUE(Click("ButtonDeliverOrder"));
  EXPECT_FALSE(sklads->EstZakaz);
  // Whole amounts of this size are exact in a float, so the balance can be compared without a
  // tolerance.
  EXPECT_EQ(Money::klvmoney, 30000.0f + cost);
  EXPECT_EQ(Segments(), 0u);
  for (auto& s : sklads->sklad) EXPECT_TRUE(s->gameObject()->activeSelf());
  // The file is read back from disk with no explicit save in the test, which shows that delivering
  // writes it.
  std::string file;
  ASSERT_TRUE(eng::ReadFileBytes(save_progress::FilePath(), file));
  ProgressRecord r;
  ASSERT_TRUE(ParseProgress(file, r));
  EXPECT_EQ(CountProgressLines(file), 19);
  EXPECT_FALSE(r.EstZakaz);
  EXPECT_EQ(r.money, 30000.0f + cost);
  // Delivering again does nothing.
  sklads->EndZakaz();
  // With no order open, ending one must not pay a second time.
  EXPECT_EQ(Money::klvmoney, 30000.0f + cost);
}

TEST_F(EconomyLevel, OffersGoToAnotherPointAndNeverToTheLastWarehouse) {
  Build();
  // Offers vary from draw to draw, so each warehouse is asked 200 times. The last one is asked
  // too: it may send cargo but must not receive it.
  for (auto& s : sklads->sklad)
    for (int i = 0; i < 200; ++i) {
      const unitzakaz z = sklads->GetZakaz(*s);
      // This has to stop the test on failure, because the next lines read through finish.
      ASSERT_TRUE(z.finish);
      EXPECT_NE(z.finish->npunkt, s->npunkt);
      EXPECT_NE(z.finish.get(), sklads->sklad.back().get());
      EXPECT_TRUE(z.type >= 0 && z.type < 10 && z.ves >= 100 && z.ves < 1500);
    }
}

TEST_F(EconomyLevel, ASavedOrderComesBackWithItsRoute) {
  ProgressRecord r;
  r.EstZakaz = true, r.zakaz_st_punkt = 1, r.zakaz_st_okno = 2, r.zakaz_fn_punkt = 2, r.zakaz_fn_okno = 1;
  // The price fits the pay rule: 900 x (100 / 2 + 1) x 1 / 5 = 9180.
  r.zakaz_distan = 900.4f, r.zakaz_type = 7, r.zakaz_damage = 100, r.zakaz_ves = 800, r.zakaz_cost = 9180;
  // The order reaches the level as file text, so loading alone must restore it and draw its route,
  // with no click on the offer panel.
  Build(econfix::kGuideEconomy, FormatProgress(r));
  ASSERT_TRUE(sklads->EstZakaz);
  EXPECT_EQ(sklads->zakaz_st->nokno, 2);
  EXPECT_EQ(sklads->zakaz_fn->npunkt, 2);
  EXPECT_EQ(sklads->zakaz_cost, 9180);
  EXPECT_EQ(Segments(), 2u);
  Park(kFarmX, kFarmY);
  ASSERT_TRUE(Click("ButtonDeliverOrder"));
  EXPECT_EQ(Money::klvmoney, 30000 + 9180);
}

TEST_F(EconomyLevel, ASavedOrderWithAMissingWarehouseIsDropped) {
  ProgressRecord r;
  // The start exists and only the destination, point 9, is absent from the level, so one bad end
  // is enough to drop the order.
  r.EstZakaz = true, r.zakaz_st_punkt = 1, r.zakaz_st_okno = 1, r.zakaz_fn_punkt = 9, r.zakaz_fn_okno = 1;
  Build(econfix::kGuideEconomy, FormatProgress(r));
  EXPECT_FALSE(sklads->EstZakaz);
  EXPECT_EQ(Segments(), 0u);
  Park(kMillX, kMillY);
  // A dropped order must not block new ones.
  EXPECT_TRUE(Shown("OfferPanel"));
}

TEST_F(EconomyLevel, NoWarehouseOfAnotherPointMeansNoOffer) {
  // Giving the farm point number 1 leaves no warehouse with a different number to send cargo to.
  Build(econfix::Replace(econfix::kGuideEconomy, R"(point="2")", R"(point="1")"));
  Park(kMillX, kMillY);
  EXPECT_FALSE(Shown("OfferPanel"));
  EXPECT_FALSE(sklads->EstZakaz);
}

TEST_F(EconomyLevel, PanelsFollowTheLanguage) {
  Build();
  // The language is shared by the whole process, so the value found here is put back on the last
  // line.
  const int saved = UIStrings::lang;
  UIStrings::lang = 1;
  Park(kMillX, kMillY);
  ASSERT_TRUE(Shown("OfferPanel"));
  // The town's name is the same in both languages; only the words around it change.
  EXPECT_EQ(Label("OfferPanel", 0), "Maintown  Пункт №1  Окно №1");
  eng::GameObject* title = w.Find("OfferPanel")->transform()->Find("Title")->gameObject();
  EXPECT_EQ(title->GetComponent<eng::ui::Text>()->text, "Заказ груза");
  UIStrings::lang = 0;
  // The panel stays open during the switch, and one frame is enough for its title to change.
  Frames(1);
  EXPECT_EQ(title->GetComponent<eng::ui::Text>()->text, "Cargo order");
  UIStrings::lang = saved;
}
