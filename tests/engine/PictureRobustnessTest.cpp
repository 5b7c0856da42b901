// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged files of every format: cut at every length and with random bytes changed, each
// decoder either decodes or raises EMorphError, never anything else (and under the sanitizers
// never reads outside the data).
#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "Bitmap.h"
#include "BmpFile.h"
#include "GifFile.h"
#include "IcoFile.h"
#include "JpegFile.h"
#include "MorphError.h"
#include "PictureTestSupport.h"
#include "PngFile.h"

namespace qv::test {

namespace {

using TDecoder = void (*)(const TBytes&);

// Each wrapper adapts one decoder to the TDecoder signature and throws the decoded bitmap away, so
// the tests see only whether the call returns or throws, and what it throws.
void Bmp(const TBytes& f) {
  TBitmap b;
  DecodeBmp(f.data(), f.size(), "f", b);
}
void Jpeg(const TBytes& f) {
  TBitmap b;
  DecodeJpeg(f.data(), f.size(), "f", b);
}
void Gif(const TBytes& f) {
  TBitmap b;
  DecodeGif(f.data(), f.size(), "f", b);
}
void Png(const TBytes& f) {
  TBitmap b;
  DecodePng(f.data(), f.size(), "f", b);
}
// The icon decoder also fills a mask vector, and that is discarded as well.
void Ico(const TBytes& f) {
  TBitmap b;
  std::vector<uint8_t> mask;
  DecodeIco(f.data(), f.size(), "f", b, mask);
}

// Pairs a well-formed sample file with the decoder that must accept it, and gives it a name for
// failure messages.
struct TSample {
  const char* Name;
  TDecoder Decode;
  TBytes File;
};

// Builds one small, valid file for each decoding path: indexed, RLE8 and bit-field BMPs, baseline
// and progressive JPEG, an interlaced GIF with a transparent index, RGBA and palette PNGs, and an
// icon holding both a DIB and a PNG.
std::vector<TSample> Samples() {
  TDibLayout indexed;
  indexed.Width = 5;
  indexed.Height = 3;
  indexed.BitCount = 4;
  indexed.Palette = {RGB(1, 2, 3), RGB(200, 0, 0), RGB(0, 200, 0)};
  indexed.ColorsUsed = 3;
  // At 4 bits a 5-pixel row is 20 bits, which PackRows pads to 4 bytes, so the three rows take 12
  // bytes.
  indexed.Bits = PackRows(4, {{0, 1, 2, 1, 0}, {2, 2, 1, 1, 0}, {1, 0, 0, 2, 2}});
  TDibLayout rle = indexed;
  rle.BitCount = 8;
  rle.Compression = 1;
  // Keeps the size and palette of the indexed image but switches to 8 bits with RLE8 compression;
  // these bytes are hand-written RLE8 data.
  rle.Bits = {2, 1, 0, 3, 2, 0, 1, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1};
  TDibLayout fields;
  fields.HeaderSize = 124;
  fields.Width = 3;
  // A negative height makes this a top-down BMP.
  fields.Height = -2;
  fields.BitCount = 16;
  fields.Compression = 3;
  // With the 124-byte header MakeDib writes these three masks inside the header, at offsets 40, 44
  // and 48.
  fields.Masks = {0xF800, 0x07E0, 0x001F};
  fields.Bits = PackRows(16, {{1, 2, 3}, {0xFFFF, 0x1234, 0}});
  TDibLayout icon = indexed;
  // The icon DIB counts both halves in its height: 3 colour rows plus the 3 AND-mask rows appended
  // below.
  icon.Height = 6;
  // At 1 bit a 5-pixel row needs 5 bits, padded to 4 bytes.
  const TBytes andMask = PackRows(1, {{1, 0, 0, 0, 1}, {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}});
  icon.Bits.insert(icon.Bits.end(), andMask.begin(), andMask.end());

  TGifFrame frame;
  frame.Left = 1;
  frame.Width = 6;
  frame.Height = 9;
  frame.Interlace = true;
  frame.Transparent = 1;
  // There are 54 = 6 * 9 indexes, all in 0..3, so every one has an entry in the 4-colour global
  // table.
  for (int i = 0; i < 54; ++i) frame.Indexes.push_back(uint8_t(i * 7 % 4));
  std::vector<uint32_t> rgba(7 * 5);
  // The 35 RGBA words are distinct multiples of one constant, so neighbouring pixels differ in
  // every byte.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint32_t(i * 0x01030507u);
  TPngLayout palette;
  palette.Width = 5;
  palette.Height = 4;
  palette.ColorType = PNG_COLOR_TYPE_PALETTE;
  // At 2 bits per pixel, 5 pixels take 10 bits, so each raw row below is 2 bytes.
  palette.BitDepth = 2;
  palette.Interlace = true;
  palette.Palette = {RGB(1, 2, 3), RGB(9, 8, 7), RGB(200, 100, 0), RGB(5, 5, 5)};
  // tRNS gives alpha only to the first two palette entries.
  palette.Transparency = {0, 128};
  palette.Rows.assign(4, TBytes{0x1B, 0xE4});

  return {
      {"bmp 4 bits", Bmp, MakeBmp(indexed)},
      {"bmp rle8", Bmp, MakeBmp(rle)},
      {"bmp bit fields", Bmp, MakeBmp(fields)},
      {"jpeg", Jpeg, MakePatternJpeg(24, 16)},
      {"jpeg progressive", Jpeg, MakePatternJpeg(24, 16, true)},
      {"gif", Gif,
       MakeGif(8, 9, {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 9, 0), RGB(7, 7, 7)}, {frame})},
      {"png rgba", Png, MakeRgbaPng(7, 5, rgba)},
      {"png palette", Png, MakePng(palette)},
      {"ico", Ico, MakeIco({{5, 3, 4, MakeDib(icon)}, {7, 5, 32, MakeRgbaPng(7, 5, rgba)}})},
  };
}

// Answers false when the decoder raised anything but EMorphError.
bool DecodesOrReports(TDecoder decode, const TBytes& file) {
  // Returning normally and raising EMorphError both count as success; any other exception returns
  // false.
  try {
    decode(file);
  } catch (const EMorphError&) {
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

// Each undamaged sample must decode cleanly, so any failure in the later tests comes from the
// damage and not from the sample itself.
TEST(PictureRobustness, SamplesDecode) {
  for (const TSample& s : Samples()) EXPECT_NO_THROW(s.Decode(s.File)) << s.Name;
}

// Every proper prefix, from 0 bytes up to size - 1, must raise EMorphError; ErrorOf records a
// failure when nothing is thrown.
TEST(PictureRobustness, EveryCutIsReportedAsDamage) {
  for (const TSample& s : Samples())
    for (size_t n = 0; n < s.File.size(); ++n) {
      const TBytes cut(s.File.begin(), s.File.begin() + n);
      // A GIF whose image data is complete but whose trailer is missing is still whole.
      if (std::string(s.Name) == "gif" && n + 1 == s.File.size()) continue;
      EXPECT_FALSE(ErrorOf([&] { s.Decode(cut); }).empty()) << s.Name << ", " << n << " bytes";
    }
}

TEST(PictureRobustness, ChangedBytesNeverEscapeAsAnythingButEMorphError) {
  // A fixed seed damages the same bytes on every run, so a failing round can be reproduced from
  // its number.
  std::mt19937 random(20240611);
  for (const TSample& s : Samples()) {
    for (int round = 0; round < 400; ++round) {
      TBytes file = s.File;
      // Each round changes between 1 and 4 bytes of a fresh copy.
      const int changes = 1 + int(random() % 4);
      for (int i = 0; i < changes; ++i) {
        const size_t at = random() % file.size();
        // One change in three replaces the whole byte with a random value; the others flip a
        // single bit.
        file[at] =
            random() % 3 == 0 ? uint8_t(random()) : uint8_t(file[at] ^ (1u << (random() % 8)));
      }
      // ASSERT ends the test at the first escaping exception rather than repeating it over the
      // remaining rounds.
      ASSERT_TRUE(DecodesOrReports(s.Decode, file)) << s.Name << ", round " << round;
    }
  }
}

}  // namespace qv::test
