// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Bitmap.h"
#include "QtCanvas.h"

namespace qv {
namespace {

// Opaque white as QImage::pixel reports it for a Format_RGB32 image, whose alpha byte always reads
// 0xff; every pixel the canvas leaves alone must equal this.
constexpr QRgb kWhite = 0xffffffffu;

// A white image painted through a TQtCanvas.
template <typename Paint>
QImage PaintOnWhite(int w, int h, Paint paint) {
  // Format_RGB32 makes pixel() return 0xffRRGGBB, so the expectations can be compared with qRgb
  // values directly.
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  TQtCanvas canvas(painter);
  paint(canvas);
  // Ending the painter before returning makes sure all painting has reached img before it is
  // handed back by value.
  painter.end();
  return img;
}

// A bitmap whose every pixel has its own colour.
TBitmap Numbered(int w, int h, TPixelFormat pf) {
  // Pixel (x, y) gets red 10 + 40x, green 20 + 50y and blue 7, so (2, 1) is (90, 70, 7); past x =
  // 6 the uint8_t cast wraps, for example x = 7 gives 290, which becomes 34.
  TBitmap b(pf);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, RGB(uint8_t(10 + 40 * x), uint8_t(20 + 50 * y), 7));
  return b;
}

// Turns a bitmap pixel into the QRgb that QImage::pixel would report, so results can be compared
// with the source bitmap one to one.
QRgb QtPixelOf(const TBitmap& b, int x, int y) {
  TColor c = b.GetPixel(x, y);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Rectangle(2, 2, 7, 6) must cover columns 2..6 and rows 2..5 only: the right and bottom
// coordinates are exclusive, the one-pixel outer ring takes the pen colour and the inside takes
// the brush.
TEST(QtCanvas, RectangleLeavesOutRightAndBottomLines) {
  QImage img = PaintOnWhite(10, 10, [](TCanvas& c) {
    c.SetPenColor(RGB(255, 0, 0));
    c.SetBrushColor(RGB(0, 0, 255));
    c.Rectangle(2, 2, 7, 6);
  });
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      QRgb expected = kWhite;
      // Inside the covered block, the first and last column and row are the outline, for example
      // (6, 3) is red and (4, 3) is blue.
      if (x >= 2 && x <= 6 && y >= 2 && y <= 5)
        expected = (x == 2 || x == 6 || y == 2 || y == 5) ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
      EXPECT_EQ(img.pixel(x, y), expected) << x << "," << y;
    }
}

TEST(QtCanvas, ClearBrushRectangleIsAnOutlineOnly) {
  QImage img = PaintOnWhite(8, 8, [](TCanvas& c) {
    // No pen colour is set, so the outline shows the default black pen, and the clear brush must
    // leave the inside white.
    c.SetBrushStyle(bsClear);
    c.Rectangle(1, 1, 6, 6);
  });
  EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(3, 3), kWhite);
  EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));
  // (6, 6) is outside because of the exclusive right/bottom edge, while (5, 5) is the last outline
  // pixel.
  EXPECT_EQ(img.pixel(6, 6), kWhite);
}

// Line leaves out its end point: Line(0, 3, 6, 3) blackens x = 0..5 and leaves x = 6 white.
TEST(QtCanvas, LineLeavesOutItsEndPixel) {
  QImage img = PaintOnWhite(10, 4, [](TCanvas& c) {
    c.Line(1, 1, 2, 1);  // the single pixel (1, 1)
    c.Line(0, 3, 6, 3);
  });
  EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(2, 1), kWhite);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(img.pixel(x, 3), qRgb(0, 0, 0)) << x;
  EXPECT_EQ(img.pixel(6, 3), kWhite);
}

// bsBDiagonal hatching in the brush colour: each black pixel must have a black neighbour one up
// and one right, so the lines run bottom-left to top-right.
TEST(QtCanvas, HatchedBrushIsTransparentForwardDiagonal) {
  QImage img = PaintOnWhite(16, 16, [](TCanvas& c) {
    c.SetBrushColor(RGB(0, 0, 0));
    c.SetBrushStyle(bsBDiagonal);
    c.FillRect(Rect(0, 0, 16, 16));
  });
  int black = 0;
  // Starting at y = 1 and stopping at x = 14 keeps the neighbour (x + 1, y - 1) inside the 16 x 16
  // image.
  for (int y = 1; y < 16; ++y)
    for (int x = 0; x < 15; ++x)
      if (img.pixel(x, y) == qRgb(0, 0, 0)) {
        ++black;
        EXPECT_EQ(img.pixel(x + 1, y - 1), qRgb(0, 0, 0)) << "lines run bottom-left to top-right";
      }
  // More than 16 black pixels proves the hatch was drawn; fewer than half of 256 proves the brush
  // did not cover the background.
  EXPECT_GT(black, 16);
  EXPECT_LT(black, 16 * 16 / 2) << "the background between the lines stays";
}

TEST(QtCanvas, PolygonFillsAndOutlines) {
  QImage img = PaintOnWhite(12, 12, [](TCanvas& c) {
    c.SetPenColor(RGB(255, 0, 0));
    c.SetBrushColor(RGB(0, 255, 0));
    TPoint pts[] = {{1, 1}, {10, 1}, {1, 10}};
    c.Polygon(pts, 3);
  });
  // The three corners carry the red pen; (3, 3) lies inside the triangle and takes the green
  // brush, while (9, 9) lies beyond the edge from (10, 1) to (1, 10) and stays white.
  EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(10, 1), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(1, 10), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(3, 3), qRgb(0, 255, 0));
  EXPECT_EQ(img.pixel(9, 9), kWhite);
}

// Both pixel formats must give the same result; the 3 x 2 source is stretched into the 7 x 5 rect
// from (1, 1).
TEST(QtCanvas, StretchDrawIsExactNearestNeighbourFromTheTopRow) {
  for (TPixelFormat pf : {pf24bit, pf32bit}) {
    TBitmap src = Numbered(3, 2, pf);
    QImage img = PaintOnWhite(9, 7, [&](TCanvas& c) { c.StretchDraw(Rect(1, 1, 8, 6), src); });
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        QRgb expected = kWhite;
        if (x >= 1 && x < 8 && y >= 1 && y < 6)
          expected = QtPixelOf(src, (x - 1) * 3 / 7, (y - 1) * 2 / 5);
        EXPECT_EQ(img.pixel(x, y), expected) << int(pf) << " bpp at " << x << "," << y;
      }
  }
}

// Draw copies at the bitmap's own size, drops what falls outside the image, and skips source
// pixels whose mask byte is 0.
TEST(QtCanvas, DrawCopiesUnscaledClippedAndMasked) {
  TBitmap src = Numbered(3, 3, pf24bit);
  // Row-major 3 x 3 mask with only the centre, source (1, 1), switched off.
  const uint8_t mask[9] = {1, 1, 1, 1, 0, 1, 1, 1, 1};
  QImage img = PaintOnWhite(4, 4, [&](TCanvas& c) {
    c.Draw(-1, -1, src);      // only the lower right 2 x 2 lands
    c.Draw(2, 2, src, mask);  // its masked centre would land on (3, 3)
  });
  // Drawn at (-1, -1), image (0, 0) shows source (1, 1) and image (1, 1) shows source (2, 2).
  EXPECT_EQ(img.pixel(0, 0), QtPixelOf(src, 1, 1));
  EXPECT_EQ(img.pixel(1, 1), QtPixelOf(src, 2, 2));
  EXPECT_EQ(img.pixel(2, 2), QtPixelOf(src, 0, 0));
  // The second Draw at (2, 2) would put source (1, 1) on (3, 3), but its mask byte is 0, so the
  // white background stays.
  EXPECT_EQ(img.pixel(3, 3), kWhite) << "masked out";
  QImage masked = PaintOnWhite(3, 3, [&](TCanvas& c) { c.Draw(0, 0, src, mask); });
  EXPECT_EQ(masked.pixel(1, 1), kWhite);
  EXPECT_EQ(masked.pixel(2, 1), QtPixelOf(src, 2, 1));
}

// The source rect (2, 2)-(6, 6) reaches past the 4 x 4 bitmap; only its 2 x 2 existing pixels are
// copied, unscaled, and the rest of the destination rect stays white.
TEST(QtCanvas, CopyRectClipsTheSourceArea) {
  TBitmap src = Numbered(4, 4, pf32bit);
  QImage img = PaintOnWhite(6, 6, [&](TCanvas& c) {
    c.CopyRect(Rect(0, 0, 4, 4), src, Rect(2, 2, 6, 6));  // only 2 x 2 of the source exist
  });
  EXPECT_EQ(img.pixel(0, 0), QtPixelOf(src, 2, 2));
  EXPECT_EQ(img.pixel(1, 1), QtPixelOf(src, 3, 3));
  EXPECT_EQ(img.pixel(2, 2), kWhite);
  EXPECT_EQ(img.pixel(2, 0), kWhite);
}

TEST(QtCanvas, LinearStretchAveragesWhenReducingAndInterpolatesWhenEnlarging) {
  TBitmap stripes(pf24bit);
  stripes.SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) stripes.SetPixel(x, y, x % 2 ? clWhite : clBlack);
  QImage reduced = PaintOnWhite(4, 4, [&](TCanvas& c) {
    // LinearStretchDraw is called on TQtCanvas; PaintOnWhite always hands a TQtCanvas, so the
    // downcast holds.
    static_cast<TQtCanvas&>(c).LinearStretchDraw(Rect(0, 0, 4, 4), stripes);
  });
  // Halving 8 columns to 4 must average each black/white pair to about 128, within 8.
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(qRed(reduced.pixel(x, 2)), 128, 8) << x;

  TBitmap two(pf32bit);
  two.SetSize(2, 1);
  two.SetPixel(0, 0, clBlack);
  two.SetPixel(1, 0, clWhite);
  // Enlarging a black/white pair to 16 columns must give a rising ramp with at least four grey
  // steps between black and white.
  QImage enlarged = PaintOnWhite(16, 2, [&](TCanvas& c) {
    static_cast<TQtCanvas&>(c).LinearStretchDraw(Rect(0, 0, 16, 2), two);
  });
  int previous = -1, between = 0;
  for (int x = 0; x < 16; ++x) {
    int v = qRed(enlarged.pixel(x, 0));
    EXPECT_GE(v, previous) << "a ramp from black to white";
    if (v > 10 && v < 245) ++between;
    previous = v;
  }
  EXPECT_GE(between, 4);
}

// The panes keep the pictures they drew lately: whatever was drawn before, the pane shows the
// bitmap as it is now (one pixel changed, three pictures in turn, enlarged and reduced).
TEST(QtCanvas, LinearStretchDrawShowsTheBitmapAsItIsNow) {
  // Two formats and two widths, so a cached result for one picture could not pass for another.
  std::vector<TBitmap> pictures = {Numbered(6, 4, pf32bit), Numbered(6, 4, pf24bit),
                                   Numbered(5, 4, pf32bit)};
  auto draw = [](const TBitmap& b, int w, int h) {
    return PaintOnWhite(w, h, [&](TCanvas& c) {
      static_cast<TQtCanvas&>(c).LinearStretchDraw(Rect(0, 0, w, h), b);
    });
  };
  // The reference image: reductions use QImage::scaled with smooth filtering, enlargements a
  // painter with SmoothPixmapTransform; the canvas must match these exactly.
  auto expected = [](const TBitmap& b, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    if (w < b.Width()) {
      painter.drawImage(QPoint(0, 0), BitmapToImage(b).scaled(w, h, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation));
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
      painter.drawImage(QRect(0, 0, w, h), BitmapToImage(b));
    }
    painter.end();
    return img;
  };
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < pictures.size(); ++i) {
      for (QSize size : {QSize(3, 2), QSize(4, 3), QSize(12, 8)})
        EXPECT_EQ(draw(pictures[i], size.width(), size.height()),
                  expected(pictures[i], size.width(), size.height()))
            << round << " " << i << " " << size.width();
      // Changes one pixel between draws (column (round + i) % 5, row 1, green 60 * round), so the
      // following draw fails if an older picture of the bitmap is reused.
      pictures[i].SetPixel(int(round + i) % 5, 1, RGB(255, uint8_t(60 * round), 0));
      EXPECT_EQ(draw(pictures[i], 4, 3), expected(pictures[i], 4, 3)) << round << " " << i;
    }
}

// Both pixel formats, with widths that end inside and after a group of four pixels.
TEST(QtCanvas, BitmapToImageIsTopDownAndOpaque) {
  // Widths 2, 4, 7 and 9 cover rows that end inside a group of four pixels, on it and after it.
  for (TPixelFormat pf : {pf32bit, pf24bit})
    for (int w : {2, 4, 7, 9}) {
      TBitmap src = Numbered(w, 3, pf);
      QImage img = BitmapToImage(src);
      ASSERT_EQ(img.size(), QSize(w, 3));
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < w; ++x) {
          EXPECT_EQ(img.pixel(x, y), QtPixelOf(src, x, y)) << w << " " << x << " " << y;
          // Every converted pixel must be opaque, whatever the bitmap's format.
          EXPECT_EQ(qAlpha(img.pixel(x, y)), 255);
        }
    }
}

}  // namespace
}  // namespace qv
