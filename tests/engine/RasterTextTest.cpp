// SPDX-License-Identifier: GPL-3.0-or-later
// Text on the raster surface, with the system font and with the built-in font.
#include <gtest/gtest.h>

#include <climits>

#include "Bitmap.h"
#include "BitmapCanvas.h"
#include "RasterSupport.h"
#include "TextRaster.h"

namespace qv {
namespace {

using test::FilledBitmap;
using test::TCoverage;

// Bounding box and count of covered pixels in a coverage map.
struct TInkBox {
  int Count = 0;
  // The bounds start past any real pixel, so the first inked pixel sets all four; with no ink they
  // stay as they are and Count is 0.
  int32_t Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;  // inclusive
};

TInkBox InkOf(const TCoverage& cov) {
  TInkBox box;
  for (int32_t y = 0; y < cov.Height(); ++y)
    for (int32_t x = 0; x < cov.Width(); ++x) {
      // No pixel may be inked twice.
      EXPECT_LE(cov.At(x, y), 1);
      if (!cov.At(x, y)) continue;
      ++box.Count;
      box.Left = std::min(box.Left, x);
      box.Right = std::max(box.Right, x);
      box.Top = std::min(box.Top, y);
      box.Bottom = std::max(box.Bottom, y);
    }
  return box;
}

// Renders into a fresh coverage map of w x h, 200 x 60 unless given.
TCoverage Rendered(TTextRaster& raster, int32_t x, int32_t y, int32_t height,
                   const std::string& text, int32_t w = 200, int32_t h = 60) {
  TCoverage cov(w, h);
  raster.Render(x, y, height, text, w, h, cov);
  return cov;
}

TEST(RasterText, SystemFontIsFound) {
  EXPECT_FALSE(TTextRaster::Default().Builtin());
}

// Text drawn with default settings uses black and no intermediate shades.
TEST(RasterText, TextOutDrawsBlackInkWithinItsLine) {
  TBitmap b = FilledBitmap(160, 30, clWhite);
  b.Canvas().SetFontHeight(12);
  b.Canvas().TextOut(2, 5, "bild.jpg nicht verfügbar");
  int black = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 160; ++x) {
      const TColor c = b.GetPixel(x, y);
      ASSERT_TRUE(c == clWhite || c == clBlack) << x << "," << y;
      if (c != clBlack) continue;
      ++black;
      // For a font height of 12 at y = 5, the ink lies in rows 5 .. 16 and starts no further left
      // than x = 2.
      EXPECT_TRUE(y >= 5 && y < 17 && x >= 2) << x << "," << y;
    }
  EXPECT_GT(black, 60);
}

class RasterFonts : public ::testing::TestWithParam<bool> {
 protected:
  TTextRaster& Raster() {
    // The font path does not exist, so this raster uses the built-in font; the static object is
    // built once and shared by all builtin runs.
    static TTextRaster builtin("/nonexistent/NoSuchFont.ttf");
    return GetParam() ? builtin : TTextRaster::Default();
  }
};

TEST_P(RasterFonts, InkStaysInTheLineAndScalesWithTheHeight) {
  // The same text at heights 12 and 36.
  const TInkBox small = InkOf(Rendered(Raster(), 3, 4, 12, "Äpfel, Größe"));
  const TInkBox large = InkOf(Rendered(Raster(), 3, 4, 36, "Äpfel, Größe"));
  ASSERT_GT(small.Count, 20);
  // At height 12 from y = 4 the ink lies in rows 4 .. 15; at height 36 it ends by row 39.
  EXPECT_GE(small.Top, 4);
  EXPECT_LE(small.Bottom, 15);
  EXPECT_GE(small.Left, 3);
  EXPECT_LE(large.Bottom, 39);
  // Tripling the height must more than double the ink box in both directions.
  EXPECT_GT(large.Bottom - large.Top, 2 * (small.Bottom - small.Top));
  EXPECT_GT(large.Right - large.Left, 2 * (small.Right - small.Left));
}

TEST_P(RasterFonts, UmlautsAreDrawnAndLegacyBytesDecoded) {
  const TInkBox u = InkOf(Rendered(Raster(), 0, 0, 20, "u"));
  const TInkBox ue = InkOf(Rendered(Raster(), 0, 0, 20, "ü"));
  // The dots over the vowel raise the top of the ink and add pixels.
  EXPECT_LT(ue.Top, u.Top);
  EXPECT_GT(ue.Count, u.Count);
  // Text that is not UTF-8 is read as Windows-1252: the byte 0xFC is "ü" as well.
  const TInkBox legacy = InkOf(Rendered(Raster(), 0, 0, 20, "\xFC"));
  EXPECT_EQ(legacy.Count, ue.Count);
  EXPECT_EQ(legacy.Top, ue.Top);
  // A character without a glyph still shows something.
  EXPECT_GT(InkOf(Rendered(Raster(), 0, 0, 20, "\xE2\x98\x83")).Count, 0);
}

TEST_P(RasterFonts, ClipsAtEveryEdgeAndToleratesOddArguments) {
  const std::string text = "Morphing ÄÖÜ äöü ß";
  EXPECT_GT(InkOf(Rendered(Raster(), -7, -5, 16, text, 40, 12)).Count, 0);
  EXPECT_GT(InkOf(Rendered(Raster(), 30, 6, 16, text, 40, 12)).Count, 0);
  // Text starting at the right edge or below the bottom row leaves no ink, and a height of 0 draws
  // nothing.
  EXPECT_EQ(InkOf(Rendered(Raster(), 40, 0, 16, text, 40, 12)).Count, 0);
  EXPECT_EQ(InkOf(Rendered(Raster(), 0, 12, 16, text, 40, 12)).Count, 0);
  EXPECT_EQ(InkOf(Rendered(Raster(), 0, 0, 0, text, 40, 12)).Count, 0);
  // A negative height is expected to draw text all the same.
  EXPECT_GT(InkOf(Rendered(Raster(), 0, 0, -12, text, 40, 12)).Count, 0);
  // Extreme positions and heights must not crash or overflow; only survival is checked.
  Rendered(Raster(), INT_MIN, INT_MIN, INT_MAX, text, 40, 12);
  Rendered(Raster(), INT_MAX, INT_MAX, INT_MIN, text, 40, 12);
  Rendered(Raster(), -3, 0, 100000, "x", 40, 12);
  // Control characters leave no ink.
  EXPECT_EQ(InkOf(Rendered(Raster(), 0, 0, 12, "\r\n\t", 40, 12)).Count, 0);
}

// The parameter chooses the raster: false the system font, true the built-in one, which also names
// the runs.
INSTANTIATE_TEST_SUITE_P(Raster, RasterFonts, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Builtin" : "System"; });

}  // namespace
}  // namespace qv
