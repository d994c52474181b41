/*
 * Runs fit_in_work_area over a table of screens and compares the fitted size and the fitted
 * minimum together.
 */
#include "shell/window_fit.hh"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace sanvelora::shell {
namespace {

using Sizes = std::tuple<int, int, int, int>;  // width, height, minimum width, minimum height

// Flattened into a tuple, which has the == that EXPECT_EQ needs; WindowSize declares none.
Sizes fitted(WindowSize asked, WindowSize minimum, WindowSize work_area) {
  const FittedWindow f = fit_in_work_area(asked, minimum, work_area);
  return {f.size.width, f.size.height, f.minimum.width, f.minimum.height};
}

TEST(WindowFit, KeepsTheSizeAskedForWhereItFitsAndTakesTheWorkAreaWhereItDoesNot) {
  struct Case {
    const char* screen;
    WindowSize asked, minimum, work_area;
    Sizes expected;
  };
  // Each direction is fitted by itself: on 1024 x 640 the width 960 stays while the height 700
  // becomes 640. The minimum drops only where the work area is below it, as on 640 x 400.
  const std::vector<Case> cases = {
      {"the settings window on 1280 x 800", {960, 700}, {720, 480}, {1280, 800}, {960, 700, 720, 480}},
      {"exactly as large as the work area", {960, 700}, {720, 480}, {960, 700}, {960, 700, 720, 480}},
      {"a 640 px high screen", {960, 700}, {720, 480}, {1024, 640}, {960, 640, 720, 480}},
      {"a 768 px screen with a 48 px panel", {720, 780}, {480, 500}, {1366, 720}, {720, 720, 480, 500}},
      {"narrower and lower than the window", {960, 700}, {720, 480}, {800, 552}, {800, 552, 720, 480}},
      {"smaller than the minimum", {960, 700}, {720, 480}, {640, 400}, {640, 400, 640, 400}},
      {"no work area known", {960, 700}, {720, 480}, {0, 0}, {960, 700, 720, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitted(c.asked, c.minimum, c.work_area), c.expected) << c.screen;
  }
}

}  // namespace
}  // namespace sanvelora::shell
