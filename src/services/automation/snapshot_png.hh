#pragma once
// A webview snapshot (a cairo surface) as PNG bytes, whole or cut to a rectangle.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.hh"

typedef struct _cairo_surface cairo_surface_t;

namespace sanvelora::automation {

// In the surface's pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// `width` and `height` are the surface's size. The clip is cut to the surface; a clip with
// nothing left is an error.
Result<std::vector<std::uint8_t>> encode_png(cairo_surface_t* surface, int width, int height,
                                             std::optional<PixelRect> clip = std::nullopt);

}  // namespace sanvelora::automation
