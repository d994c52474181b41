/*
 * Caps a window's asked size to the work area, width and height separately, then its minimum to
 * the result.
 */
#include "shell/window_fit.hh"

#include <algorithm>

namespace sanvelora::shell {

namespace {

// An available length of zero or less sets no limit.
int fit(int asked, int available) { return available > 0 ? std::min(asked, available) : asked; }

}  // namespace

FittedWindow fit_in_work_area(WindowSize asked, WindowSize minimum, WindowSize work_area) {
  FittedWindow fitted;
  fitted.size = {fit(asked.width, work_area.width), fit(asked.height, work_area.height)};
  // Asked 1200 wide with minimum 1000 on 800: both become 800, so the minimum never exceeds the
  // size.
  fitted.minimum = {std::min(minimum.width, fitted.size.width), std::min(minimum.height, fitted.size.height)};
  return fitted;
}

}  // namespace sanvelora::shell
