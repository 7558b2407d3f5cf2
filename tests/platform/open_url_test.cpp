/*
 * Checks which links IsOpenableURL accepts: web and mail schemes, in capitals too, with something
 * after them, and no space or line break inside.
 */
#include "engine/platform/open_url.h"

#include <gtest/gtest.h>

TEST(OpenUrl, OnlyWebAndMailLinksAreHandedOver) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/privacy", true}, {"HTTP://example.org", true}, {"mailto:dev@example.org", true},
      {"", false}, {"https://", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"https://example.org/a b", false}, {"https://example.org/\n--x", false}, {"example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::IsOpenableURL(c.url), c.ok) << c.url;
}
