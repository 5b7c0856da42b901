// SPDX-License-Identifier: GPL-3.0-or-later
// The target size of a morphing: checking a size against the limits and the memory at hand,
// scaling the points, and the frame buffers, which exist only while frames are computed.
#include "Dialogs.h"
#include "MemoryBudget.h"
#include "Morph.h"
#include "MorphError.h"

namespace qv {

namespace {
// The largest target frame a morphing accepts, in each direction.
constexpr int32_t kMaxTargetSide = 16384;
constexpr const char* kBadSizeText = "Unzulässige Bildgröße";
}  // namespace

bool TMorphing::TargetSizeFits(int32_t aWidth, int32_t aHeight) {
  return aWidth > 0 && aHeight > 0 && aWidth <= kMaxTargetSide && aHeight <= kMaxTargetSide &&
         MemoryAvailable(uint64_t(aWidth) * uint64_t(aHeight) * kFrameBytesPerPixel);
}

void TMorphing::setTargetImageSize(int32_t aWidth, int32_t aHeight) {
  // Checked before anything changes: a refused size leaves the document as it was.
  if (!TargetSizeFits(aWidth, aHeight)) {
    Dialogs().ShowMessage(kBadSizeText, TMessagePlacement::Screen);
    return;
  }
  const int32_t oldW = FWidth, oldH = FHeight;
  if (aWidth != oldW || aHeight != oldH) {
    FreePixBuffers();
    FModified = true;
  }
  FWidth = aWidth;
  FHeight = aHeight;
  FSource1->ScalePoints(aWidth, aHeight, oldH, oldW);
  FSource2->ScalePoints(aWidth, aHeight, oldH, oldW);
}

void TMorphing::AllocPixBuffers() {
  if (FTargetPix) return;
  const int32_t W = Width(), H = Height();
  // The memory may have gone to others since the size was set.
  if (!TargetSizeFits(W, H)) throw EMorphError(kBadSizeText);
  const size_t words = size_t(W) * size_t(H);
  try {
    FTargetBmp->SetSize(W, H);
    FSource1->AllocSourcePix(words * 4);
    FSource2->AllocSourcePix(words * 4);
  } catch (const EMorphError&) {
    FreePixBuffers();
    throw;
  }
  FTargetPix = FTargetBmp->Pixels32();
  UpdateSourcePixBuffers();
}

void TMorphSource::ScalePoints(int32_t newW, int32_t newH, int32_t oldH, int32_t oldW) {
  // Without an old size there is nothing to scale from (MulDiv by 0 would give -1).
  if ((newW != oldW || newH != oldH) && oldW > 0 && oldH > 0) {
    for (TPoint& p : FAngles) p = TPoint{MulDiv(p.X, newW, oldW), MulDiv(p.Y, newH, oldH)};
  }
  UpdateSrcRect(newW, newH);
  FOwner->UpdateSourcePixBuffers();
}

}  // namespace qv
