// SPDX-License-Identifier: GPL-3.0-or-later
#include "MorphFrames.h"

#include <algorithm>

#include "Easing.h"
#include "Morph.h"

namespace qv {

bool MakeMorphFrame(TMorphing& M, int32_t nomi, int32_t denom, TOddEvenBoth OddEvenBoth,
                    bool BgDraw) {
  M.UpdateTargetAngles(nomi, denom);
  M.UpdateTargetPict();
  M.Make1Frame(nomi, denom, OddEvenBoth, BgDraw);
  // Only oe_both or a second field drawn with BgDraw false finishes a picture, so the background
  // bitmap is composed once per frame and never after the first field of an interlaced pair.
  const bool complete = OddEvenBoth == oe_both || !BgDraw;
  if (complete && M.withBG()) M.updateBgBmp();
  return complete;
}

// n is the denominator of every request and is computed from F, which works because F is declared
// before n; with F = 5 the grid has 10 half-steps, nomi 0 being the start picture and nomi 10 the
// end picture.
TMorphFrames::TMorphFrames(TMorphing& M, TShowFrame show)
    : M(M),
      FShow(std::move(show)),
      F(M.FramesMorph()),
      S(M.StillImagesAtStart()),
      E(M.StillImagesAtEnd()),
      n(2 * F) {}

const TBitmap& TMorphFrames::Output() const {
  return M.withBG() ? M.BgBmp() : M.TargetBmp();
}

void TMorphFrames::Request(int32_t nomi, TOddEvenBoth OddEvenBoth, bool BgDraw) {
  // FShow is handed the target bitmap, not Output(), and only for complete frames.
  if (MakeMorphFrame(M, nomi, n, OddEvenBoth, BgDraw) && FShow) FShow(M.TargetBmp());
}

void TMorphFrames::Init() {
  CheckFrameCount(F);
  // Fills xa and xe, which Sample passes to the easing, so Init has to run before any Sample.
  M.optimizeXRange(xa, xe);
  M.MakeFramesInit();
}

void TMorphFrames::StartFrame() {
  Request(0, oe_both, true);
  if (FShow) FShow(M.TargetBmp());
  if (M.withBG()) M.updateBgBmp();
}

bool TMorphFrames::Sample(int32_t i) {
  const int32_t nomi = EasedSamplePosition(i, n, xa, xe, M.SmoothAtStart(), M.SmoothAtEnd()).nomi;
  const bool even = i % 2 == 0;
  // it_none draws a whole frame on each even sample and nothing on odd ones; the two field orders
  // draw the first field on sample 2k (BgDraw true, incomplete) and finish the frame with the
  // other field on 2k+1.
  switch (M.InterlaceType()) {
    case it_none:
      if (even) Request(nomi, oe_both, true);
      break;
    case it_upperFirst:
      Request(nomi, even ? oe_even : oe_odd, even);
      break;
    case it_LowerFirst:
      Request(nomi, even ? oe_odd : oe_even, even);
      break;
  }
  // Only an odd sample completes a frame, so only then is the background refreshed and true
  // returned.
  if (even) return false;
  if (M.withBG()) M.updateBgBmp();
  return true;
}

void TMorphFrames::EndFrame() {
  Request(n, oe_both, true);
  if (M.withBG()) M.updateBgBmp();
}

int32_t TMorphFrames::StartCount() const {
  // S + 1 start pictures, a negative S counting as 0; EndCount gives E + 1, never below 0. With S
  // = 0, F = 2 and E = 0 a run has 1 + 2 + 1 = 4 frames.
  return std::max(S, 0) + 1;
}
int32_t TMorphFrames::EndCount() const {
  return std::max(E + 1, 0);
}
int32_t TMorphFrames::FrameCount() const {
  return StartCount() + F + EndCount();
}

bool TMorphFrames::First() {
  Init();
  StartFrame();
  FIndex = 0;
  return true;
}

bool TMorphFrames::Next() {
  const int32_t k = FIndex + 1;
  // FIndex is -1 until First has run, and Next stops once the last frame is prepared.
  if (FIndex < 0 || k >= FrameCount()) return false;
  const int32_t transition = k - StartCount();
  // Frames of the start and end stills draw nothing: Output() still holds the picture drawn before
  // them. In the example above, k = 1 and 2 draw samples 0..3 and k = 3 draws sample 4 and the end
  // picture.
  if (transition >= 0 && transition < F) {
    Sample(2 * transition);
    Sample(2 * transition + 1);
  } else if (transition == F) {
    // The last sample is computed though never written, as in a complete run: the end picture
    // keeps whatever it leaves where no triangle lies.
    Sample(n);
    EndFrame();
  }
  FIndex = k;
  // The frame caches are released as soon as the last frame has been prepared.
  if (k + 1 == FrameCount()) M.MakeFramesClose();
  return true;
}

}  // namespace qv
