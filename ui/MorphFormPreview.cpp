// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's preview: the track bar, the frame request and the live preview loop.
#include <QCoreApplication>
#include <QThread>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <chrono>

#include "Dialogs.h"
#include "Morph.h"
#include "MorphForm.h"
#include "PaintBox.h"
#include "QtCanvas.h"
#include "RenderMorph.h"

namespace qv {

void TForm1::TrackBar1Change() {
  // Only the source panes are repainted.
  if (FFileCreating || FPlaying) return;  // the loops move the bar themselves
  if (SpeedButtonBlend->isChecked() || FMorphing->atLeastOneTriange()) {
    RepaintTarget();
    return;
  }
  const int32_t position = TrackBar1->value();
  // The notice appears once per position. Another change event at the same value stays silent,
  // while moving to a new value shows it again.
  if (position == FLastNoTrianglePosition) return;
  FLastNoTrianglePosition = position;
  Dialogs().ShowInformation(kNoTrianglesText);
}

void TForm1::RenderMorphFrame(TMorphing& morphing, int32_t nomi, int32_t denom, TOddEvenBoth oe,
                              bool bgDraw) {
  qv::RenderMorphFrame(*this, morphing, nomi, denom, oe, bgDraw);
}

void TForm1::ShowFrame(const TBitmap& frame) {
  ++FFramesShown;
  // Inside the target pane's painting, the frame is drawn directly.
  if (FTargetCanvas) {
    // Inside the target pane's painting: draw at once.
    FTargetCanvas->StretchDraw(Rect(0, 0, PaintBoxTarget->width(), PaintBoxTarget->height()),
                               frame);
    return;
  }
  // Elsewhere, the frame is recorded and the pane repainted synchronously. The flag is set only
  // for that repaint, but FShownFrame keeps the pointer.
  FShownFrame = &frame;
  FShowRenderedFrame = true;
  PaintBoxTarget->repaint();
  FShowRenderedFrame = false;
}

int32_t TForm1::ProgressMax() const {
  return TrackBar1->maximum();
}
void TForm1::SetProgressMax(int32_t value) {
  TrackBar1->setMaximum(value);
}
int32_t TForm1::ProgressPosition() const {
  return TrackBar1->value();
}
void TForm1::SetProgressPosition(int32_t value) {
  TrackBar1->setValue(value);
}
void TForm1::ProcessMessages() {
  QCoreApplication::processEvents();
}

void TForm1::SpeedButtonPauseClick() {
  // This only sets the flag; the loops check it between frames.
  FStopped = true;
}

void TForm1::SpeedButtonComputeClick() {
  // The guard matters because the loop's event processing can deliver another click.
  if (FPlaying || !FMorphing->Paintable()) return;
  FStopped = false;
  FPlaying = true;
  SpeedButtonPause->setEnabled(true);
  SpeedButtonCompute->setEnabled(false);
  // finish runs on both the normal and the error path. It closes the frame run and restores the
  // buttons before FPlaying is cleared.
  auto finish = [this] {
    FMorphing->MakeFramesClose();
    SpeedButtonPause->setEnabled(false);
    SpeedButtonCompute->setEnabled(true);
    FPlaying = false;
  };
  try {
    RunLivePreview();
  } catch (const std::exception& e) {
    finish();
    Dialogs().ShowError(e.what());
    return;
  }
  finish();
}

TForm1::TPreviewClock TForm1::SystemPreviewClock() {
  auto now = [] {
    return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
  };
  return {now, [this, now](int64_t until) {
            // The remaining time is recomputed each pass. Events are handled in slices of at most
            // 10 ms, with sleeps of at most 5 ms, and a pause ends the wait early.
            for (int64_t left = until - now(); left > 0 && !FStopped; left = until - now()) {
              QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::min<int64_t>(left, 10)));
              QThread::msleep(unsigned(std::clamp<int64_t>(until - now(), 0, 5)));
            }
          }};
}

// Plays the whole transition in the target pane at the project's frame rate, or slower when
// the frames take longer to compute.
void TForm1::RunLivePreview() {
  // The loop shows f+1 pictures, from position 0 to position f.
  const int32_t f = FMorphing->FramesMorph();
  if (f < 0) return;
  SetProgressMax(f);
  FMorphing->MakeFramesInit();
  // Interlaced frames use d = 2f+1 half-steps. For example, f = 2 gives d = 5, and frame 1 draws
  // its fields at 2/5 and 3/5.
  const int32_t d = 2 * f + 1;
  const int32_t fps = FMorphing->FramesPerSecond() > 0 ? FMorphing->FramesPerSecond() : 25;
  const int64_t start = FPreviewClock.Now();
  for (int32_t i = 0; i <= f; ++i) {
    // Deadlines count from the start: at 25 fps, frame 3 is due at 120 ms. A late frame does not
    // push back later deadlines, and once the loop is behind the waits return at once.
    if (i > 0) FPreviewClock.WaitUntil(start + int64_t(i) * 1000 / fps);
    if (FStopped) break;
    SetProgressPosition(i);
    switch (FMorphing->InterlaceType()) {
      case it_none:
        // A transition of no frames shows the start picture.
        RenderMorphFrame(*FMorphing, i, std::max(f, 1), oe_both, true);
        break;
      case it_upperFirst:
        RenderMorphFrame(*FMorphing, 2 * i, d, oe_even, true);
        // The second field is drawn with bgDraw false, on top of the first.
        RenderMorphFrame(*FMorphing, 2 * i + 1, d, oe_odd, false);
        break;
      case it_LowerFirst:
        RenderMorphFrame(*FMorphing, 2 * i + 1, d, oe_odd, true);
        RenderMorphFrame(*FMorphing, 2 * i, d, oe_even, false);
        break;
    }
    // Handling events here lets a Pause click arrive, which ends the loop.
    ProcessMessages();
    if (FStopped) break;
  }
}

}  // namespace qv
