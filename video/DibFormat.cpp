// SPDX-License-Identifier: GPL-3.0-or-later
#include "DibFormat.h"

#include <bit>
#include <cstring>

namespace qv {

// The files are little-endian, like every machine the system runs on.
static_assert(std::endian::native == std::endian::little);

TBitmapInfoHeader DibHeader(int32_t w, int32_t h, uint16_t bitCount, uint32_t compression) {
  TBitmapInfoHeader hdr;
  hdr.biWidth = w;
  hdr.biHeight = h;
  hdr.biBitCount = bitCount;
  hdr.biCompression = compression;
  // The row count ignores the sign of h. For w = 321 and h = -240 at 24 bits: each row is (7704 +
  // 31) / 32 * 4 = 964 bytes, and 964 * 240 = 231360.
  hdr.biSizeImage = DibRowBytes(w, bitCount) * uint32_t(h < 0 ? -h : h);
  return hdr;
}

void PutDibHeader(uint8_t* dst, const TBitmapInfoHeader& header) {
  // Copies the struct's raw bytes, relying on the little-endian assertion above and on the struct
  // being exactly DibHeaderSize bytes.
  std::memcpy(dst, &header, DibHeaderSize);
}

std::vector<uint8_t> DibHeaderBlock(const TBitmapInfoHeader& header,
                                    const std::vector<uint8_t>& extra) {
  TBitmapInfoHeader hdr = header;
  // Uncompressed, biSize stays at 40 even when extra bytes such as the colour entry follow.
  hdr.biSize = uint32_t(DibHeaderSize + (hdr.biCompression != 0 ? extra.size() : 0));
  std::vector<uint8_t> block(DibHeaderSize);
  PutDibHeader(block.data(), hdr);
  block.insert(block.end(), extra.begin(), extra.end());
  return block;
}

bool ReadDibHeader(const uint8_t* dib, size_t size, TBitmapInfoHeader& header) {
  if (!dib || size < DibHeaderSize) return false;
  // Only the length is checked; the header's fields are taken as they stand.
  std::memcpy(&header, dib, DibHeaderSize);
  return true;
}

}  // namespace qv
