#include "lib/startup/default_icon.hh"

#include <gtest/gtest.h>

namespace sanvelora::startup {
namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel at(int x, int y) {
  const std::size_t i = static_cast<std::size_t>((y * default_icon_size + x) * 4);
  return {default_window_icon[i], default_window_icon[i + 1], default_window_icon[i + 2], default_window_icon[i + 3]};
}

// The icon is a blue rounded square with a white cross.
TEST(DefaultIcon, IsTheProgramsIconAtSixteenPixels) {
  static_assert(default_icon_bytes == 1024);
  const Pixel corner = at(0, 0);
  EXPECT_LT(corner.a, 128) << "the rounded corner is see-through";
  const Pixel centre = at(7, 7);
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(centre.r, 240);
  EXPECT_GT(centre.g, 240);
  EXPECT_GT(centre.b, 240);
  const Pixel edge = at(1, 8);  // beside the cross's left arm's end: the blue ground
  EXPECT_EQ(edge.a, 255);
  EXPECT_NEAR(edge.r, 0x1c, 8);
  EXPECT_NEAR(edge.g, 0x7e, 8);
  EXPECT_NEAR(edge.b, 0xd6, 8);
}

}  // namespace
}  // namespace sanvelora::startup
