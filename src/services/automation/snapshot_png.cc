/*
 * Encodes a cairo surface, or a clipped part of it, as PNG bytes in memory. The input is checked,
 * the clip is cut to the surface, the area is painted onto a fresh image surface, and cairo
 * streams the PNG through append_bytes into the result vector. Failures come back as error
 * results.
 */
#include "services/automation/snapshot_png.hh"

#include <cairo.h>

#include <algorithm>
#include <memory>

namespace sanvelora::automation {

namespace {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Cairo may call this several times with pieces of the PNG; `closure` is the vector that gathers
// them in order.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png(cairo_surface_t* surface, int width, int height,
                                             std::optional<PixelRect> clip) {
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0) {
    return fail("the window's page could not be captured");
  }
  PixelRect area{0, 0, width, height};
  if (clip) {
    // On a surface 40 wide, a clip with x -5 and width 20 gives left 0 and right 15, so the width
    // becomes 15.
    const int left = std::max(0, clip->x);
    const int top = std::max(0, clip->y);
    const int right = std::min(width, clip->x + clip->width);
    const int bottom = std::min(height, clip->y + clip->height);
    if (right <= left || bottom <= top) return fail("the element lies outside the captured page");
    area = PixelRect{left, top, right - left, bottom - top};
  }
  // Drawn onto an image surface of the area's size, whatever kind of surface the snapshot is.
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> image(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return fail("no memory for the screenshot");
  {
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(image.get()));
    // The negative offset moves the area's top left corner to the image's origin: with area.x 25,
    // source column 25 lands in column 0.
    cairo_set_source_surface(cr.get(), surface, -area.x, -area.y);
    cairo_paint(cr.get());
  }
  std::vector<std::uint8_t> png;
  if (cairo_surface_write_to_png_stream(image.get(), append_bytes, &png) != CAIRO_STATUS_SUCCESS) {
    return fail("the screenshot could not be written as PNG");
  }
  return png;
}

}  // namespace sanvelora::automation
