// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Bitmap.h"
#include "GifFile.h"
#include "PictureIo.h"
#include "PictureTestSupport.h"

namespace qv::test {

namespace {

constexpr TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr TColor kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
// Indexes 0 to 3 of this table are red, green, blue and black.
const std::vector<TColor> kColors = {kRed, kGreen, kBlue, kBlack};

// The name "bild.gif" only shows up in the error texts.
TBitmap Decode(const TBytes& file) {
  TBitmap b;
  DecodeGif(file.data(), file.size(), "bild.gif", b);
  return b;
}

TGifFrame Frame(int left, int top, int w, int h, TBytes indexes) {
  TGifFrame f;
  f.Left = left;
  f.Top = top;
  f.Width = w;
  f.Height = h;
  f.Indexes = std::move(indexes);
  return f;
}

}  // namespace

// The 3 x 2 first image sits at (2, 1) on a 6 x 4 screen; every pixel outside it, and every pixel
// with index 3, comes out white.
TEST(GifRead, FirstImageOnItsScreenWithTransparencyWhite) {
  TGifFrame first = Frame(2, 1, 3, 2, {0, 1, 2, 3, 0, 1});
  first.Transparent = 3;
  // A second image of an animation covers everything; only the first one counts.
  const TGifFrame second = Frame(0, 0, 6, 4, TBytes(24, 2));
  const TBitmap b = Decode(MakeGif(6, 4, kColors, {first, second}));
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  ASSERT_EQ(b.Width(), 6);
  ASSERT_EQ(b.Height(), 4);
  const TColor expected[4][6] = {
      {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite},
      {kWhite, kWhite, kRed, kGreen, kBlue, kWhite},
      {kWhite, kWhite, kWhite, kRed, kGreen, kWhite},  // index 3 is transparent
      {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite},
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.GetPixel(x, y), expected[y][x]) << x << ", " << y;
}

TEST(GifRead, InterlacedRowsLocalColoursAndImagesPastTheScreen) {
  TBytes rows;
  // Row y holds index y % 4 in both of its columns, so each row can be identified after
  // de-interlacing.
  for (int y = 0; y < 10; ++y) rows.insert(rows.end(), 2, uint8_t(y % 4));
  TGifFrame f = Frame(0, 0, 2, 10, rows);
  f.Interlace = true;
  f.LocalColors = {kBlack, kBlue, kGreen, kRed};          // the reverse of the global table
  // The bitmap takes the 2 x 10 image size even though the screen is only 1 x 1.
  const TBitmap b = Decode(MakeGif(1, 1, kColors, {f}));  // screen smaller than the image
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 10);
  // The expected colours come from the local table, so a decoder that used the global table would
  // see them reversed.
  for (int y = 0; y < 10; ++y) EXPECT_EQ(b.GetPixel(1, y), f.LocalColors[y % 4]) << "row " << y;
}

TEST(GifRead, BrokenFilesRaiseTheirTexts) {
  const TBytes good = MakeGif(4, 4, kColors, {Frame(0, 0, 4, 4, TBytes(16, 3))});
  // Drop the last two entries of the global table (size field 1 -> 0): index 3 loses its colour.
  TBytes shortTable = good;
  // The low three bits of byte 10 give a table of 2^(n+1) entries: 1 means 4 entries and 0 means
  // 2.
  shortTable[10] = uint8_t((shortTable[10] & ~7) | 0);
  // The global table starts at byte 13 (6 signature bytes plus the 7-byte screen descriptor), and
  // entries 2 and 3 take bytes 19 to 24.
  shortTable.erase(shortTable.begin() + 13 + 6, shortTable.begin() + 13 + 12);
  TBytes hugeScreen = MakeGif(4, 4, kColors, {Frame(0, 0, 4, 4, TBytes(16, 3))});
  // Screen width and height sit at offsets 6 and 8; 30000 is above the 16384 limit, which gives
  // the too-large text.
  PutLE16(&hugeScreen[6], 30000);
  PutLE16(&hugeScreen[8], 30000);
  struct Case {
    const char* what;
    TBytes file;
    std::string expected;
  } cases[] = {
      {"empty", {}, PictureDamagedText("bild.gif")},
      {"no GIF", TBytes(40, 'x'), PictureDamagedText("bild.gif")},
      {"no image", MakeGif(4, 4, kColors, {}), PictureDamagedText("bild.gif")},
      {"cut in the data", TBytes(good.begin(), good.end() - 5), PictureDamagedText("bild.gif")},
      {"index without colour", shortTable, PictureDamagedText("bild.gif")},
      {"no colour table", MakeGif(4, 4, {}, {Frame(0, 0, 4, 4, TBytes(16, 0))}),
       PictureDamagedText("bild.gif")},
      {"huge screen", hugeScreen, PictureTooLargeText("bild.gif")},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf([&] { Decode(c.file); }), c.expected) << c.what;
}

}  // namespace qv::test
