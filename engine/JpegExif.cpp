// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegExif.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Bitmap.h"
#include "JpegFile.h"
#include "MorphError.h"
#include "PictureIo.h"
#include "ProgramVersion.h"

namespace qv {

namespace {

// The same little-endian order is given to libexif for the block and to exif_set_short, so the
// stored shorts read back correctly.
constexpr ExifByteOrder kByteOrder = EXIF_BYTE_ORDER_INTEL;
constexpr uint16_t kOrientationNormal = 1;
constexpr uint16_t kCompressionJpeg = 6;
// The EXIF block travels in one APP1 marker, whose data holds at most 65533 bytes.
constexpr size_t kMaxExifBlock = 65533;
// Qualities tried for the thumbnail until the block fits into its marker.
constexpr int kThumbnailQualities[] = {95, 75, 50, 25};

// Box-filtered reduction: every thumbnail pixel is the mean of the picture pixels it covers.
TBitmap MakeThumbnail(const TBitmap& picture) {
  // Thumbnail pixel tx covers picture columns tx * w / size.X up to (tx + 1) * w / size.X: a
  // 10-pixel row reduced to 4 splits as 0-1, 2-4, 5-6 and 7-9. Rows are split the same way.
  const int32_t w = picture.Width(), h = picture.Height();
  const TPoint size = ExifThumbnailSize(w, h);
  TBitmap thumb(pf24bit);
  thumb.SetSize(size.X, size.Y);
  const size_t step = picture.PixelFormat() / 8;
  for (int32_t ty = 0; ty < size.Y; ++ty) {
    const int32_t y0 = int32_t(int64_t(ty) * h / size.Y);
    // Each cell covers at least one pixel, so n in the mean is never zero.
    const int32_t y1 = std::max(y0 + 1, int32_t(int64_t(ty + 1) * h / size.Y));
    uint8_t* dst = thumb.ScanLine(ty);
    for (int32_t tx = 0; tx < size.X; ++tx, dst += 3) {
      const int32_t x0 = int32_t(int64_t(tx) * w / size.X);
      const int32_t x1 = std::max(x0 + 1, int32_t(int64_t(tx + 1) * w / size.X));
      uint64_t sum[3] = {0, 0, 0};
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* src = picture.ScanLine(y) + size_t(x0) * step;
        for (int32_t x = x0; x < x1; ++x, src += step)
          for (int c = 0; c < 3; ++c) sum[c] += src[c];
      }
      const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
      // Adding n / 2 rounds to the nearest value: a sum of 7 over 2 pixels gives 4.
      for (int c = 0; c < 3; ++c) dst[c] = uint8_t((sum[c] + n / 2) / n);
    }
  }
  return thumb;
}

struct TExifDataUnref {
  void operator()(ExifData* d) const {
    // The thumbnail belongs to the caller's vector, not to libexif.
    d->data = nullptr;
    d->size = 0;
    exif_data_unref(d);
  }
};
using TExifHandle = std::unique_ptr<ExifData, TExifDataUnref>;

ExifEntry* AddEntry(ExifData* exif, ExifIfd ifd, ExifTag tag) {
  ExifEntry* entry = exif_entry_new();
  if (!entry) return nullptr;
  exif_content_add_entry(exif->ifd[ifd], entry);
  // The entry is added to its IFD before it is initialised, because libexif takes the byte order
  // through the entry's parents; otherwise the entry gets no data, and AddShort rejects it.
  exif_entry_initialize(entry, tag);
  exif_entry_unref(entry);  // the IFD holds the reference now
  return entry;
}

bool AddShort(ExifData* exif, ExifIfd ifd, ExifTag tag, uint16_t value) {
  ExifEntry* entry = AddEntry(exif, ifd, tag);
  // A tag that libexif does not set up as a SHORT fails here and is not written into the block.
  if (!entry || !entry->data || entry->format != EXIF_FORMAT_SHORT) return false;
  exif_set_short(entry->data, kByteOrder, value);
  return true;
}

bool AddAscii(ExifData* exif, ExifIfd ifd, ExifTag tag, const std::string& text) {
  ExifMem* mem = exif_mem_new_default();
  if (!mem) return false;
  // The ASCII entry is built by hand so that its data is exactly the text plus its closing zero,
  // which components also counts.
  ExifEntry* entry = exif_entry_new_mem(mem);
  void* buffer = entry ? exif_mem_alloc(mem, ExifLong(text.size() + 1)) : nullptr;
  bool ok = buffer != nullptr;
  if (ok) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    entry->data = static_cast<unsigned char*>(buffer);
    entry->size = unsigned(text.size() + 1);
    entry->components = text.size() + 1;
    entry->format = EXIF_FORMAT_ASCII;
    entry->tag = tag;
    exif_content_add_entry(exif->ifd[ifd], entry);
  }
  // The IFD keeps its own reference to the entry, so both the entry and mem are released here
  // whether or not adding succeeded.
  if (entry) exif_entry_unref(entry);
  exif_mem_unref(mem);
  return ok;
}

// The APP1 data: "Exif\0\0", then the TIFF structure with IFD0 (orientation, software) and
// IFD1 describing the thumbnail. Empty when libexif fails.
std::vector<uint8_t> BuildExifBlock(std::vector<uint8_t>& thumbnail) {
  TExifHandle exif(exif_data_new());
  if (!exif) return {};
  // With this option cleared, libexif saves only the entries added here instead of adding the ones
  // the specification asks for.
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_byte_order(exif.get(), kByteOrder);
  const std::string software = "Zunt Quorvel " + GetProgramVersion();
  if (!AddShort(exif.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION, kOrientationNormal) ||
      !AddAscii(exif.get(), EXIF_IFD_0, EXIF_TAG_SOFTWARE, software) ||
      !AddShort(exif.get(), EXIF_IFD_1, EXIF_TAG_COMPRESSION, kCompressionJpeg))
    return {};
  // The encoded thumbnail is saved as IFD1's data; the handle's deleter detaches it again.
  exif->data = thumbnail.data();
  exif->size = unsigned(thumbnail.size());
  unsigned char* block = nullptr;
  unsigned int length = 0;
  exif_data_save_data(exif.get(), &block, &length);
  if (!block) return {};
  std::vector<uint8_t> result(block, block + length);
  // exif_data_save_data allocates through the default allocator, so free releases it once the
  // bytes are copied.
  std::free(block);
  return result;
}

}  // namespace

TPoint ExifThumbnailSize(int32_t width, int32_t height) {
  // Non-positive sizes give a 1 x 1 thumbnail, and pictures that already fit keep their size.
  if (width <= 0 || height <= 0) return TPoint{1, 1};
  if (width <= ExifThumbnailWidth && height <= ExifThumbnailHeight) return TPoint{width, height};
  // The side that overflows more is scaled to the limit: a wide picture takes the full
  // ExifThumbnailWidth, and its height is scaled by the same factor but never falls below 1.
  if (int64_t(width) * ExifThumbnailHeight >= int64_t(height) * ExifThumbnailWidth)
    return TPoint{ExifThumbnailWidth, std::max(1, MulDiv(height, ExifThumbnailWidth, width))};
  return TPoint{std::max(1, MulDiv(width, ExifThumbnailHeight, height)), ExifThumbnailHeight};
}

void SaveJpegWithExif(const std::string& fileName, const TBitmap& bitmap, int quality) {
  if (bitmap.Empty()) throw EMorphError(PictureWriteText(fileName));
  const TBitmap thumb = MakeThumbnail(bitmap);
  std::vector<uint8_t> block;
  // Lower thumbnail qualities are tried only while the block exceeds one APP1 marker; a libexif
  // failure raises an error at once.
  for (int thumbQuality : kThumbnailQualities) {
    std::vector<uint8_t> thumbnail = EncodeJpeg(fileName, thumb, thumbQuality);
    block = BuildExifBlock(thumbnail);
    if (block.empty()) throw EMorphError(PictureWriteText(fileName));
    if (block.size() <= kMaxExifBlock) break;
  }
  // Even the lowest quality left the block too large.
  if (block.size() > kMaxExifBlock) throw EMorphError(PictureWriteText(fileName));
  const std::vector<uint8_t> jpeg = EncodeJpeg(fileName, bitmap, quality, &block);
  // The picture is encoded at the caller's quality with the block, and written as one piece.
  WritePictureFile(fileName, {{jpeg.data(), jpeg.size()}});
}

}  // namespace qv
