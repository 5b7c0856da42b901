// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picture.h"

#include "Bitmap.h"
#include "Canvas.h"
#include "PictureFile.h"

namespace qv {

// Starts with an empty bitmap, so Width, Height, Empty and Draw can dereference FBitmap even
// before any file is loaded.
TPicture::TPicture() : FBitmap(std::make_unique<TBitmap>()) {}

TPicture::~TPicture() = default;

// Decodes into a fresh bitmap and mask and moves them in only after DecodeBackgroundPicture
// returns, so an exception leaves the old picture and mask in place.
void TPicture::LoadFromFile(const std::string& fileName) {
  auto bitmap = std::make_unique<TBitmap>();
  std::vector<uint8_t> mask;
  DecodeBackgroundPicture(fileName, *bitmap, mask);
  FBitmap = std::move(bitmap);
  FMask = std::move(mask);
}

void TPicture::Clear() {
  FBitmap = std::make_unique<TBitmap>();
  FMask.clear();
}

int32_t TPicture::Width() const {
  return FBitmap->Width();
}

int32_t TPicture::Height() const {
  return FBitmap->Height();
}

bool TPicture::Empty() const {
  return FBitmap->Empty();
}

void TPicture::Draw(TCanvas& canvas, int32_t x, int32_t y) const {
  if (Empty()) return;
  // An empty mask, as for every non-icon picture, is passed as nullptr, so the canvas draws every
  // pixel.
  canvas.Draw(x, y, *FBitmap, FMask.empty() ? nullptr : FMask.data());
}

}  // namespace qv
