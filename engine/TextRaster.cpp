// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>

#include "BuiltinFont.h"
#include "FontLookup.h"
#include "TextDecode.h"

namespace qv {

struct TTextRaster::TFace {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  // The face is released before the library that owns it.
  ~TFace() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";

// Ink may go to rows Top .. Bottom - 1 and columns 0 .. Width - 1.
struct TInkClip {
  int64_t Top, Bottom, Width;
};

// C0 controls, DEL and the C1 range; callers skip these without advancing the pen.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The runs of ink in one row of count pixels starting at (x0, y); ink(i) tells pixel i.
template <typename TInk>
void EmitInkRow(int64_t x0, int64_t y, int64_t count, TInk ink, const TInkClip& clip,
                TSpanSink& sink) {
  if (y < clip.Top || y >= clip.Bottom) return;
  // i and end keep x0 + i within columns 0 .. Width - 1: with x0 = -3, count 10 and Width 5, i
  // runs from 3 to 7, which covers columns 0..4.
  int64_t i = std::max<int64_t>(0, -x0);
  const int64_t end = std::min<int64_t>(count, clip.Width - x0);
  while (i < end) {
    if (!ink(i)) {
      ++i;
      continue;
    }
    int64_t j = i + 1;
    while (j < end && ink(j)) ++j;
    // The run covers pixels x0 + i .. x0 + j - 1, and the end passed to the sink is x0 + j.
    sink.Span(int32_t(y), int32_t(x0 + i), int32_t(x0 + j));
    i = j;
  }
}

void EmitGlyphBitmap(const FT_Bitmap& bm, int64_t left, int64_t top, const TInkClip& clip,
                     TSpanSink& sink) {
  for (unsigned r = 0; r < bm.rows; ++r) {
    const uint8_t* row = bm.pitch >= 0 ? bm.buffer + size_t(r) * size_t(bm.pitch)
                                       : bm.buffer + size_t(bm.rows - 1 - r) * size_t(-bm.pitch);
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
      EmitInkRow(
          left, top + r, bm.width,
          [row](int64_t i) { return ((row[i >> 3] >> (7 - (i & 7))) & 1) != 0; }, clip, sink);
    else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
      EmitInkRow(
          left, top + r, bm.width, [row](int64_t i) { return row[i] >= 128; }, clip, sink);
  }
}

// Hinted monochrome glyphs on the font's own advances; false when the font cannot take the
// size.
bool RenderTrueType(FT_Face face, int64_t x, int64_t y, int32_t height, const std::u32string& text,
                    const TInkClip& clip, TSpanSink& sink) {
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
  // FreeType sizes are in 26.6 fixed point, so a height of 20 pixels is requested as 1280.
  request.height = FT_Long(height) * 64;
  if (FT_Request_Size(face, &request) != 0) return false;
  // The ascender rounded to whole pixels puts the baseline below the top: an ascender of 960 gives
  // (960 + 32) >> 6 = 15 rows.
  const int64_t baseline = y + ((face->size->metrics.ascender + 32) >> 6);
  // The pen stays in 26.6 units so that fractional advances add up instead of being rounded per
  // glyph.
  int64_t pen = x * 64;
  for (char32_t c : text) {
    if (IsControl(c)) continue;
    if ((pen >> 6) >= clip.Width) break;
    // A missing character maps to index 0, the font's box; when even that glyph fails to load, the
    // character is skipped without advancing.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_TARGET_MONO) != 0 &&
        FT_Load_Glyph(face, 0, FT_LOAD_TARGET_MONO) != 0)
      continue;
    FT_GlyphSlot glyph = face->glyph;
    if (FT_Render_Glyph(glyph, FT_RENDER_MODE_MONO) == 0)
      EmitGlyphBitmap(glyph->bitmap, (pen >> 6) + glyph->bitmap_left, baseline - glyph->bitmap_top,
                      clip, sink);
    pen += glyph->advance.x;
  }
  return true;
}

// The built-in cells scaled to the height, columns and rows picked by the nearest rule.
void RenderBuiltin(int64_t x, int64_t y, int32_t height, const std::u32string& text,
                   const TInkClip& clip, TSpanSink& sink) {
  using namespace BuiltinFont;
  const int64_t cellW =
      std::max<int64_t>(1, (int64_t(CellWidth) * height + CellHeight / 2) / CellHeight);
  int64_t pen = x;
  for (char32_t c : text) {
    if (IsControl(c)) continue;
    if (pen >= clip.Width) break;
    // A cell lying completely left of column 0 is not drawn, but the pen still advances past it.
    if (pen + cellW > 0) {
      const auto glyph = Glyph(c);
      for (int64_t py = clip.Top - y; py < clip.Bottom - y; ++py) {
        // Only rows inside the clip are visited, so py stays in 0 .. height - 1 and the source row
        // py * CellHeight / height stays below CellHeight.
        const uint8_t bits = glyph[size_t(py * CellHeight / height)];
        EmitInkRow(
            pen, y + py, cellW,
            [bits, cellW](int64_t i) {
              const int64_t col = i * CellWidth / cellW;
              // Only the first five columns carry ink, with bit 4 as the leftmost.
              return col < 5 && ((bits >> (4 - col)) & 1) != 0;
            },
            clip, sink);
      }
    }
    pen += cellW;
  }
}

}  // namespace

TTextRaster::TTextRaster(const std::string& fontFile) {
  if (fontFile.empty()) return;
  auto face = std::make_unique<TFace>();
  // Library is cleared after a failed init so that the destructor does not release it.
  if (FT_Init_FreeType(&face->Library) != 0) {
    face->Library = nullptr;
    return;
  }
  if (FT_New_Face(face->Library, fontFile.c_str(), 0, &face->Face) != 0) {
    face->Face = nullptr;
    return;
  }
  // A bitmap-only font or one without a Unicode charmap drops the partly built face here, and the
  // built-in font is used.
  if (!FT_IS_SCALABLE(face->Face) || FT_Select_Charmap(face->Face, FT_ENCODING_UNICODE) != 0)
    return;
  FFace = std::move(face);
}

TTextRaster::~TTextRaster() = default;

TTextRaster& TTextRaster::Default() {
  // The static is constructed at the first call only.
  static TTextRaster raster(FindFontFile(kFontFamily));
  return raster;
}

void TTextRaster::Render(int32_t x, int32_t y, int32_t height, const std::string& text, int32_t w,
                         int32_t h, TSpanSink& sink) {
  // The absolute value is taken in 64 bits so that INT32_MIN does not overflow.
  const int32_t size = int32_t(std::min<int64_t>(std::abs(int64_t(height)), MaxHeight));
  if (size == 0 || w <= 0 || h <= 0 || text.empty()) return;
  const TInkClip clip{std::max<int64_t>(y, 0), std::min<int64_t>(int64_t(y) + size, h), w};
  if (clip.Top >= clip.Bottom || x >= w) return;
  const std::u32string chars = DecodeText(text);
  // Decoding runs outside the lock; only the shared face, whose glyph slot every load overwrites,
  // is guarded.
  std::lock_guard<std::mutex> lock(FLock);
  if (FFace && RenderTrueType(FFace->Face, x, y, size, chars, clip, sink)) return;
  // Also reached when the font rejects the requested size.
  RenderBuiltin(x, y, size, chars, clip, sink);
}

}  // namespace qv
