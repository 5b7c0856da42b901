// SPDX-License-Identifier: GPL-3.0-or-later
#include "PixelCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Bitmap.h"
#include "FloorStep.h"

namespace qv {

namespace {

// One destination row from one source row: column k of the run takes source column cols[k].
template <int SrcBytes, int DstBytes>
void CopyRow(uint8_t* dst, const uint8_t* src, const std::vector<int32_t>& cols,
             const uint8_t* maskRow) {
  // A masked-out pixel is skipped but dst still advances, so that destination pixel keeps its old
  // value.
  for (size_t k = 0; k < cols.size(); ++k, dst += DstBytes) {
    const int32_t sc = cols[k];
    if (maskRow && maskRow[sc] == 0) continue;
    const uint8_t* s = src + size_t(sc) * SrcBytes;
    uint32_t v;
    // A 4-byte source is read as one word. A 3-byte source is assembled with its first byte
    // lowest.
    if constexpr (SrcBytes == 4)
      std::memcpy(&v, s, 4);
    else
      v = uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16);
    if constexpr (DstBytes == 4) {
      // Clears the fourth byte, so a 32-bit destination always gets 0 there, even from a 32-bit
      // source.
      v &= 0x00FFFFFFu;
      std::memcpy(dst, &v, 4);
    } else {
      dst[0] = uint8_t(v);
      dst[1] = uint8_t(v >> 8);
      dst[2] = uint8_t(v >> 16);
    }
  }
}

// n pixels of 32 bits to 24, four a time in whole words.
void Row32To24(uint8_t* dst, const uint8_t* src, size_t n) {
  size_t i = 0;
  // Packs four 32-bit pixels into three words, treated little-endian: word 0 holds pixel 0 and
  // byte 0 of pixel 1; word 1 holds bytes 1-2 of pixel 1 and bytes 0-1 of pixel 2; word 2 holds
  // byte 2 of pixel 2 and pixel 3.
  for (; i + 4 <= n; i += 4, src += 16, dst += 12) {
    uint32_t p[4];
    std::memcpy(p, src, 16);
    const uint32_t w[3] = {(p[0] & 0x00FFFFFFu) | (p[1] << 24), ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16),
                           ((p[2] >> 16) & 0xFFu) | (p[3] << 8)};
    std::memcpy(dst, w, 12);
  }
  // Copies the remaining 0 to 3 pixels one at a time, dropping each fourth byte.
  for (; i < n; ++i, src += 4, dst += 3) std::memcpy(dst, src, 3);
}

// n pixels of 24 bits to 32 (the fourth byte 0), four a time in whole words.
void Row24To32(uint8_t* dst, const uint8_t* src, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4, src += 12, dst += 16) {
    uint32_t w[3];
    std::memcpy(w, src, 12);
    // The reverse of the packing in Row32To24: each 3-byte group is spread back into its own word,
    // with the top byte 0.
    const uint32_t p[4] = {w[0] & 0x00FFFFFFu, (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8),
                           (w[1] >> 16) | ((w[2] & 0xFFu) << 16), w[2] >> 8};
    std::memcpy(dst, p, 16);
  }
  for (; i < n; ++i, src += 3, dst += 4) {
    const uint32_t v = uint32_t(src[0]) | (uint32_t(src[1]) << 8) | (uint32_t(src[2]) << 16);
    std::memcpy(dst, &v, 4);
  }
}

using TRowCopy = void (*)(uint8_t*, const uint8_t*, const std::vector<int32_t>&, const uint8_t*);

// Chooses one of the four CopyRow instances by whether each side is 32-bit; any other format is
// treated as 3 bytes per pixel.
TRowCopy RowCopyFor(TPixelFormat from, TPixelFormat to) {
  if (from == pf32bit) return to == pf32bit ? CopyRow<4, 4> : CopyRow<4, 3>;
  return to == pf32bit ? CopyRow<3, 4> : CopyRow<3, 3>;
}

// The source columns of the destination columns first .. first + result size - 1 that have
// a source pixel; the rule is monotonic, so they form one run.
std::vector<int32_t> ColumnTable(const TPixelArea& dest, const TPixelArea& source, int32_t dstW,
                                 int32_t srcW, int64_t& first) {
  std::vector<int32_t> cols;
  // Clips the destination columns to 0 .. dstW - 1. An area entirely outside dst gives an empty
  // table.
  const int64_t x0 = std::max<int64_t>(dest.Left, 0), x1 = std::min<int64_t>(dest.Right, dstW);
  if (x0 >= x1) return cols;
  cols.reserve(size_t(x1 - x0));
  // col follows the header's rule (x * Sw) div Dw, starting at x = x0 - dest.Left. For example, Sw
  // 3 and Dw 6 give offsets 0, 0, 1, 1, 2, 2.
  TFloorStep col(0, source.Width(), dest.Width(), x0 - dest.Left);
  for (int64_t x = x0; x < x1; ++x, col.Next()) {
    const int64_t sc = source.Left + col.Value();
    // Source columns left of src are skipped and the first one inside starts the run. Because the
    // rule only grows, the first column at or past srcW ends it.
    if (sc < 0) continue;
    if (sc >= srcW) break;
    if (cols.empty()) first = x;
    cols.push_back(int32_t(sc));
  }
  return cols;
}

}  // namespace

void CopyPixels(TBitmap& dst, const TPixelArea& dest, const TBitmap& src, const TPixelArea& source,
                const uint8_t* mask) {
  if (dst.Empty() || src.Empty()) return;
  if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0)
    return;
  // When dst and src are the same bitmap, a copy is taken first, so rows already written are never
  // read back as source.
  if (&dst == &src) {
    const TBitmap copy(src);
    CopyPixels(dst, dest, copy, source, mask);
    return;
  }
  int64_t firstX = 0;
  const std::vector<int32_t> cols = ColumnTable(dest, source, dst.Width(), src.Width(), firstX);
  if (cols.empty()) return;
  // Bytes per pixel, taken from the format's value divided by 8.
  const int32_t dstBytes = dst.PixelFormat() / 8, srcBytes = src.PixelFormat() / 8;
  const size_t runBytes = cols.size() * size_t(dstBytes);
  // Equal widths without a mask: the row is one block, in the same format or converted.
  const bool unscaled = !mask && source.Width() == dest.Width();
  const bool block = unscaled && srcBytes == dstBytes;
  const TRowCopy copyRow = RowCopyFor(src.PixelFormat(), dst.PixelFormat());
  const int64_t y0 = std::max<int64_t>(dest.Top, 0),
                y1 = std::min<int64_t>(dest.Bottom, dst.Height());
  if (y0 >= y1) return;
  // Rows follow the same floor rule as the columns, starting at destination row y0 - dest.Top.
  TFloorStep row(0, source.Height(), dest.Height(), y0 - dest.Top);
  int64_t lastSource = -1;
  const uint8_t* lastRow = nullptr;
  for (int64_t y = y0; y < y1; ++y, row.Next()) {
    const int64_t sr = source.Top + row.Value();
    if (sr < 0) continue;
    // Source rows only grow, so the first row below src ends the loop.
    if (sr >= src.Height()) break;
    uint8_t* d = dst.ScanLine(int32_t(y)) + size_t(firstX) * dstBytes;
    // A repeated source row (vertical enlargement) is copied from the destination run just
    // written. This is done only without a mask, because a masked row keeps old destination pixels
    // wherever the mask is 0.
    if (!mask && sr == lastSource)
      std::memcpy(d, lastRow, runBytes);
    else if (block)
      std::memcpy(d, src.ScanLine(int32_t(sr)) + size_t(cols[0]) * srcBytes, runBytes);
    else if (unscaled && srcBytes == 4)
      Row32To24(d, src.ScanLine(int32_t(sr)) + size_t(cols[0]) * 4, cols.size());
    else if (unscaled)
      Row24To32(d, src.ScanLine(int32_t(sr)) + size_t(cols[0]) * 3, cols.size());
    else
      copyRow(d, src.ScanLine(int32_t(sr)), cols,
              mask ? mask + size_t(sr) * size_t(src.Width()) : nullptr);
    // Recorded only after a row was written, so lastRow always points at a finished run.
    lastSource = sr;
    lastRow = d;
  }
}

}  // namespace qv
