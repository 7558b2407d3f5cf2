// The level UI's layout on the screen shapes it meets (desktop 16:9 and 4:3, a 20:9 phone with a notch
// cut out of the safe area): every shown button lies on screen and inside the safe area, and nothing a
// finger can press overlaps another pressable button or the dashboard.
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "level_ui_fixture.h"

namespace {

struct Box {
  std::string name;
  eng::ui::Rect r;
};

eng::ui::Rect ScreenBox(const eng::ui::RectTransform* t) {
  eng::Vec2 c[4];
  t->GetScreenCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool Overlap(const eng::ui::Rect& a, const eng::ui::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST_F(LevelUiTest, ButtonsAndDashboardDoNotOverlapOnCommonScreens) {
  struct Screen {
    int w, h;
    eng::ui::Rect safe;  // zero size: the whole screen
  } screens[] = {{1920, 1080, {}}, {1024, 768, {}}, {2400, 1080, {80, 0, 2240, 1080}}, {1280, 720, {}}};
  struct Settings {
    int rulen, gear, camMode;
  } settings[] = {{0, 1, 2}, {2, 1, 2}, {1, 0, 0}};
  for (const Screen& sc : screens) {
    eng::Input::SetScreenSize(sc.w, sc.h);
    if (sc.safe.width > 0)
      eng::ui::Screen::SetSafeArea(sc.safe);
    else
      eng::ui::Screen::ClearSafeArea();
    const eng::ui::Rect safe = sc.safe.width > 0 ? sc.safe : eng::ui::Rect{0, 0, float(sc.w), float(sc.h)};
    for (const Settings& st : settings) {
      menuoptions::rulen = st.rulen;
      menuoptions::gear = st.gear;
      while (camCar->CameraMode() != st.camMode) camCar->ChangeCameraMode();
      Frame();
      Frame();
      std::vector<Box> boxes;
      for (auto* b : world.FindObjectsOfType<eng::ui::Button>())
        boxes.push_back({b->gameObject()->name(), ScreenBox(b->gameObject()->GetComponent<eng::ui::RectTransform>())});
      auto* dash = world.FindObjectOfType<UIPriborka>();
      boxes.push_back({"Dashboard", ScreenBox(dash->root->GetComponent<eng::ui::RectTransform>())});
      const std::string where = std::to_string(sc.w) + "x" + std::to_string(sc.h) + " rulen " +
                                std::to_string(st.rulen) + " mode " + std::to_string(st.camMode);
      for (size_t i = 0; i < boxes.size(); ++i) {
        const auto& r = boxes[i].r;
        EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.x + r.width <= safe.x + safe.width + 0.5f &&
                    r.y + r.height <= safe.y + safe.height + 0.5f)
            << boxes[i].name << " leaves the safe area at " << where;
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(Overlap(r, boxes[j].r)) << boxes[i].name << " overlaps " << boxes[j].name << " at " << where;
      }
    }
  }
}
