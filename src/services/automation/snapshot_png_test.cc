/*
 * Checks encode_png by drawing a picture with known colours, encoding it and decoding the PNG
 * through cairo again. Apart from the file signature, the tests compare sizes and single pixels,
 * so they do not depend on how the data is compressed.
 */
#include "services/automation/snapshot_png.hh"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

namespace sanvelora::automation {
namespace {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// A 40 × 30 picture: red on the left half, blue on the right.
Surface two_colours() {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30));
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 20, 30);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 20, 0, 20, 30);
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

// Reads the PNG back through cairo.
struct Reader {
  // Borrowed, so the vector must outlive the decoding. `at` is the offset of the next unread byte.
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};
cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // Cairo needs exactly `length` bytes, so a shorter remainder is an error and not a partial read.
  if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(r->bytes->data() + r->at, length, data);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}
Surface decode(const std::vector<std::uint8_t>& png) {
  Reader reader{&png};
  return Surface(cairo_image_surface_create_from_png_stream(read_bytes, &reader));
}
// Returns the colour as 0xRRGGBB. ARGB32 keeps a pixel in a native-endian 32-bit word, so the mask
// drops alpha whatever the byte order. Rows are found by stride, which may exceed width × 4, and
// the flush finishes pending drawing before the memory is read.
std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST(SnapshotPng, WritesTheWholeSurfaceAsAPng) {
  auto source = two_colours();
  auto png = encode_png(source.get(), 40, 30);
  ASSERT_TRUE(png) << png.error();
  const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  ASSERT_GE(png.value().size(), signature.size());
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.value().begin()));
  auto back = decode(png.value());
  ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back.get()), 40);
  EXPECT_EQ(cairo_image_surface_get_height(back.get()), 30);
  EXPECT_EQ(pixel(back.get(), 5, 5), 0xFF0000u);
  EXPECT_EQ(pixel(back.get(), 35, 5), 0x0000FFu);
}

TEST(SnapshotPng, CutsToTheClipAndToTheSurfacesEdge) {
  auto source = two_colours();
  // Reaches past the right edge: only the part inside is kept, all of it blue.
  auto png = encode_png(source.get(), 40, 30, PixelRect{25, 10, 100, 5});
  ASSERT_TRUE(png) << png.error();
  auto back = decode(png.value());
  // The clip would span columns 25 to 125 and is cut at 40, which leaves 15.
  EXPECT_EQ(cairo_image_surface_get_width(back.get()), 15);
  EXPECT_EQ(cairo_image_surface_get_height(back.get()), 5);
  EXPECT_EQ(pixel(back.get(), 0, 0), 0x0000FFu);

  // Left 50 is beyond the right edge 40, a zero width makes left equal to right, and a null
  // surface is refused before any clipping.
  EXPECT_FALSE(encode_png(source.get(), 40, 30, PixelRect{50, 0, 10, 10}));
  EXPECT_FALSE(encode_png(source.get(), 40, 30, PixelRect{0, 0, 0, 10}));
  EXPECT_FALSE(encode_png(nullptr, 40, 30));
}

}  // namespace
}  // namespace sanvelora::automation
