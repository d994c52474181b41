#pragma once
// A window's size on the screen it opens on: the size asked for where it fits the screen's work
// area (the screen less its panels and docks), else the work area's in that direction, so that
// no part of the window, its Save and Close buttons among them, lies past the screen's edge.
// Display-free; the shell reads the work area and applies the answer.

namespace sanvelora::shell {

struct WindowSize {
  int width = 0;
  int height = 0;
};

struct FittedWindow {
  WindowSize size;
  WindowSize minimum;  // the minimum asked for, at most `size`
};

// A work area of 0 in a direction (none known) leaves that direction as asked.
FittedWindow fit_in_work_area(WindowSize asked, WindowSize minimum, WindowSize work_area);

}  // namespace sanvelora::shell
