// Line strips: width along the line, facing the camera, local and world points.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/line_renderer.h"

namespace eng {
namespace {

TEST(Lines, StripWidthRunsFromStartToEndAndFacesTheCamera) {
  World world;
  LineRenderer* lr = world.CreateObject("line")->AddComponent<LineRenderer>();
  lr->SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  lr->startWidth = 0.2f;
  lr->endWidth = 0.6f;
  struct Case {
    Vec3 camera;
    Vec3 across;  // the strip's side direction seen from there
  } cases[] = {{{1, 0, -5}, {0, 1, 0}}, {{1, 5, 0}, {0, 0, 1}}};
  for (const Case& c : cases) {
    Mesh m;
    lr->BuildMesh(c.camera, m);
    ASSERT_EQ(m.vertices().size(), 6u);
    EXPECT_EQ(m.triangleCount(), 4u);
    const float widths[3] = {0.2f, 0.4f, 0.6f};
    for (int i = 0; i < 3; ++i) {
      const Vec3 side = m.vertices()[2 * i + 1] - m.vertices()[2 * i];
      EXPECT_NEAR(glm::length(side), widths[i], 1e-5f);
      EXPECT_NEAR(std::abs(glm::dot(glm::normalize(side), c.across)), 1, 1e-5f);
    }
  }
}

TEST(Lines, LocalPointsFollowTheObjectAndShortLinesDrawNothing) {
  World world;
  GameObject* go = world.CreateObject("line");
  LineRenderer* lr = go->AddComponent<LineRenderer>();
  go->transform()->SetPosition(Vec3(0, 10, 0));
  lr->useWorldSpace = false;
  lr->SetPositionCount(2);
  lr->SetPosition(1, Vec3(0, 0, 4));
  lr->SetPosition(5, Vec3(9));  // out of range: ignored
  Mesh m;
  lr->BuildMesh(Vec3(5, 10, 2), m);
  ASSERT_EQ(m.vertices().size(), 4u);
  EXPECT_NEAR(m.vertices()[0].y, 10, 0.1f);
  EXPECT_NEAR(m.vertices()[2].z, 4, 1e-4f);
  lr->SetPositionCount(1);
  lr->BuildMesh(Vec3(5, 10, 2), m);
  EXPECT_TRUE(m.vertices().empty());
  EXPECT_EQ(m.triangleCount(), 0u);
}

// A segment list: each pair its own quad in its ends' colours, rebuilt in the same storage.
TEST(Lines, SegmentListDrawsSeparateColouredSegmentsWithoutReallocating) {
  World world;
  LineRenderer* lr = world.CreateObject("lines")->AddComponent<LineRenderer>();
  lr->segments = true;
  lr->SetWidth(0.1f);
  lr->EditPositions() = {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {5, 0, 2}};
  lr->EditPositionColors() = {Color::Red(), Color::Red(), Color::Green(), Color::Blue()};
  Mesh m;
  lr->BuildMesh(Vec3(2, 5, 0), m);
  ASSERT_EQ(m.vertices().size(), 8u);
  EXPECT_EQ(m.triangleCount(), 4u);
  EXPECT_NEAR(glm::length(m.vertices()[1] - m.vertices()[0]), 0.1f, 1e-5f);
  EXPECT_NEAR(m.vertices()[4].x, 5, 0.06f);  // the second segment starts on its own, not at the first's end
  EXPECT_EQ(m.colors()[2].r, 1.0f);
  EXPECT_EQ(m.colors()[4].g, 1.0f);
  EXPECT_EQ(m.colors()[7].b, 1.0f);
  EXPECT_NEAR(m.bounds().max().x, 5.05f, 1e-4f);
  const Vec3* storage = m.vertices().data();
  const uint64_t version = m.version();
  lr->EditPositions()[3] = Vec3(5, 0, 3);
  lr->BuildMesh(Vec3(2, 5, 0), m);
  EXPECT_EQ(m.vertices().data(), storage);
  EXPECT_GT(m.version(), version);
  EXPECT_NEAR(m.vertices()[7].z, 3, 1e-4f);
  // Without colours per position the segments run from startColor to endColor.
  lr->EditPositionColors().clear();
  lr->SetColors(Color::White(), Color::Black());
  lr->BuildMesh(Vec3(2, 5, 0), m);
  EXPECT_EQ(m.colors()[2].r, 0.0f);
}

}  // namespace
}  // namespace eng
