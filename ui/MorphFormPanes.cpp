// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's three panes: layout, zoom, coordinate mapping, painting, view options.
#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "Dialogs.h"
#include "Morph.h"
#include "MorphForm.h"
#include "Overlay.h"
#include "PaintBox.h"
#include "QtCanvas.h"
#include "StorageAccess.h"

namespace qv {

namespace {

// Builds one pane: a scroll area anchored top-left that does not resize its widget, holding a new
// paint box handed back through the reference. Because the box keeps its own size, SetZoom can
// make it larger than the visible area and the scroll bars then appear.
QScrollArea* NewScrollBox(QWidget* parent, const QString& name, TPaintBox*& paintBox,
                          const QString& boxName) {
  auto* box = new QScrollArea(parent);
  box->setObjectName(name);
  box->setWidgetResizable(false);
  box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  box->setFocusPolicy(Qt::NoFocus);
  paintBox = new TPaintBox;
  paintBox->setObjectName(boxName);
  box->setWidget(paintBox);
  return box;
}

}  // namespace

void TForm1::CreatePanes() {
  PanelImages = new QWidget;
  PanelImages->setObjectName(QStringLiteral("PanelImages"));
  PanelImages->installEventFilter(this);  // PanelImagesResize
  ScrollBoxSrc1 = NewScrollBox(PanelImages, "ScrollBoxSrc1", PaintBoxSrc1, "PaintBoxSrc1");
  ScrollBoxSrc2 = NewScrollBox(PanelImages, "ScrollBoxSrc2", PaintBoxSrc2, "PaintBoxSrc2");
  ScrollBoxTarget = NewScrollBox(PanelImages, "ScrollBoxTarget", PaintBoxTarget, "PaintBoxTarget");
  // Both source panes share one painting routine and differ only in the morph source they pass.
  PaintBoxSrc1->OnPaint = [this](QPainter& p, const QRect&) {
    PaintSourcePane(p, *PaintBoxSrc1, FMorphing->Source1());
  };
  PaintBoxSrc2->OnPaint = [this](QPainter& p, const QRect&) {
    PaintSourcePane(p, *PaintBoxSrc2, FMorphing->Source2());
  };
  PaintBoxTarget->OnPaint = [this](QPainter& p, const QRect&) { PaintBoxTargetPaint(p); };
  // The target pane takes no mouse input: clicks pass through to whatever lies beneath. Only the
  // two source panes are wired up by ConnectPane.
  PaintBoxTarget->setMouseTracking(false);
  PaintBoxTarget->setAttribute(Qt::WA_TransparentForMouseEvents);
  ConnectPane(*PaintBoxSrc1, 1);
  ConnectPane(*PaintBoxSrc2, 2);
  // This runs after all three scroll areas exist, because each connection captures the array of
  // all three.
  CoupleScrollBars();

  // The memo is a hidden child of the panel. PanelImagesResize lays it over the two source panes.
  Memo2 = new QPlainTextEdit(PanelImages);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->setFocusPolicy(Qt::NoFocus);
  Memo2->setFont(QFont(QStringLiteral("Arial"), 10));
  Memo2->hide();
}

// Scrolling one pane moves the other two to the same place.
void TForm1::CoupleScrollBars() {
  const QScrollArea* boxes[] = {ScrollBoxSrc1, ScrollBoxSrc2, ScrollBoxTarget};
  for (const QScrollArea* from : boxes)
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
      QScrollBar* bar =
          o == Qt::Horizontal ? from->horizontalScrollBar() : from->verticalScrollBar();
      connect(bar, &QScrollBar::valueChanged, this, [this, boxes, from, o](int value) {
        // Setting the other bars emits their valueChanged, which would re-enter this handler.
        // While the flag is set those nested calls return at once, so only the bar that moved
        // first spreads its value. The value is copied unchanged, which lines up because SetZoom
        // gives all three paint boxes the same size.
        if (FSyncingScroll) return;
        FSyncingScroll = true;
        for (const QScrollArea* to : boxes)
          if (to != from)
            (o == Qt::Horizontal ? to->horizontalScrollBar() : to->verticalScrollBar())
                ->setValue(value);
        FSyncingScroll = false;
      });
    }
}

void TForm1::PanelImagesResize() {
  // Each pane gets a third of the width. For example, a panel 901 wide gives w = 300, panes at x
  // 0, 300 and 600, and one leftover pixel at the right.
  const int w = PanelImages->width() / 3;
  const int h = PanelImages->height();
  ScrollBoxSrc1->setGeometry(0, 0, w, h);
  ScrollBoxSrc2->setGeometry(w, 0, w, h);
  ScrollBoxTarget->setGeometry(2 * w, 0, w, h);
  // The memo spans the two source panes with an 8-pixel margin. std::max keeps the size from going
  // negative on a very small panel.
  Memo2->setGeometry(8, 8, std::max(2 * w - 16, 0), std::max(h - 16, 0));
  // The track bar is as wide as one pane and right-aligned in PanelBottom, under the target pane.
  // Its y and height are kept.
  TrackBar1->setGeometry(PanelBottom->width() - w, TrackBar1->y(), w, TrackBar1->height());
  // In auto mode every resize refits the zoom.
  if (AutoZoom()) SetZoom(GetFitZoom());
}

// Zoom is in thousandths, so 1000 means 1:1. Each axis compares the target box, less 4 pixels,
// with the picture, and the smaller ratio wins so the whole picture fits. For a 404×204 box and an
// 800×600 picture: min(1000*400/800, 1000*200/600) = min(500, 333) = 333.
int32_t TForm1::GetFitZoom() const {
  return std::min(MulDiv(1000, ScrollBoxTarget->width() - 4, FMorphing->Width()),
                  MulDiv(1000, ScrollBoxTarget->height() - 4, FMorphing->Height()));
}

void TForm1::SetZoom(int32_t v) {
  // The value is clamped before it is stored, so FMorphing and FZoom always hold the same zoom.
  v = std::clamp(v, kMinZoom, kMaxZoom);
  FMorphing->SetCurrentZoom(v);
  FZoom = v;
  // All three boxes get the picture size scaled by v/1000. For example, 800×600 at 500 becomes
  // 400×300.
  const int w = std::max(MulDiv(FMorphing->Width(), v, 1000), 0);
  const int h = std::max(MulDiv(FMorphing->Height(), v, 1000), 0);
  for (TPaintBox* box : {PaintBoxSrc1, PaintBoxSrc2, PaintBoxTarget}) box->resize(w, h);
  invalidateAll();
}

// The action's check mark is the only record of auto mode.
bool TForm1::AutoZoom() const {
  return ActionZoomAuto->isChecked();
}

// Switching on refits the zoom first. Switching off keeps the current zoom.
void TForm1::SetAutoZoom(bool b) {
  if (b) {
    SetZoom(GetFitZoom());
    ActionZoomAuto->setChecked(true);
  } else {
    ActionZoomAuto->setChecked(false);
  }
}

void TForm1::ZoomCommand(QAction* which) {
  if (which == ActionZoomAuto) {
    // The action has toggled its check already.
    if (ActionZoomAuto->isChecked())
      SetAutoZoom(true);
    else
      SetZoom(1000);
    return;
  }
  // Any other zoom action leaves auto mode and becomes the checked one.
  SetAutoZoom(false);
  which->setChecked(true);
  // Zoom in multiplies by 1.2 (1000 → 1200). Any other action divides by 1.2 (1200 → 1000), but
  // only above 200; at 200 or less the zoom stays unchanged.
  if (which == ActionZoomNormal)
    SetZoom(1000);
  else if (which == ActionZoomIn)
    SetZoom(MulDiv(FZoom, 1200, 1000));
  else if (FZoom > 200)
    SetZoom(MulDiv(FZoom, 1000, 1200));
}

// Converts a pane position to picture pixels by the ratio of picture width to pane width. The y
// axis uses the width ratio too, which holds because SetZoom scales both sides alike. For example,
// with a picture 800 wide in a pane 400 wide, (100, 50) becomes (200, 100).
TPoint TForm1::ScreenToImagePoint(QPoint p) const {
  const int32_t tw = FMorphing->Width(), pw = PaintBoxSrc1->width();
  return TPoint{MulDiv(p.x(), tw, pw), MulDiv(p.y(), tw, pw)};
}

int32_t TForm1::ScreenToImageLength(int32_t n) const {
  return MulDiv(n, FMorphing->Width(), PaintBoxSrc1->width());
}

// invalidateBoth covers only the source panes, and RepaintTarget adds the target.
void TForm1::invalidateAll() {
  invalidateBoth();
  RepaintTarget();
}

void TForm1::invalidateBoth() {
  PaintBoxSrc1->update();
  PaintBoxSrc2->update();
}

void TForm1::RepaintTarget() {
  PaintBoxTarget->update();
}

// --- painting -------------------------------------------------------------------------------

void TForm1::PaintSourcePane(QPainter& painter, TPaintBox& paintBox, TMorphSource& source) {
  TQtCanvas canvas(painter);
  const int32_t w = paintBox.width(), h = paintBox.height();
  // A source with no picture shows as a white pane.
  if (!source.Loaded()) {
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(Rect(0, 0, w, h));
    return;
  }
  // An empty source rectangle leaves the pane unpainted and skips the overlays.
  if (source.SrcRect().Width() == 0 || source.SrcRect().Height() == 0) return;
  canvas.LinearStretchDraw(Rect(0, 0, w, h), source.SrcRect());
  FMorphing->DrawTriangles(canvas, w, h, source.Angles(), false, true);
  // Points are drawn when the option is checked or the morph is in points mode.
  if (ActionPointsInImageMode->isChecked() || FMorphing->MorphMode() == mm_Points)
    FMorphing->DrawAnglePoints(canvas, w, source.Angles(), false);
}

void TForm1::PaintBoxTargetPaint(QPainter& painter) {
  TQtCanvas canvas(painter);
  const int32_t w = PaintBoxTarget->width(), h = PaintBoxTarget->height();
  // While a loop computes the frames, the pane shows the last one finished.
  if (FShowRenderedFrame || ((FPlaying || FFileCreating) && FShownFrame)) {
    // ShowFrame sets FShowRenderedFrame around a synchronous repaint. During the loops FShownFrame
    // keeps pointing at the last frame shown.
    canvas.StretchDraw(Rect(0, 0, w, h), *FShownFrame);
    return;
  }
  // A morph that cannot be painted shows as a white pane.
  if (!FMorphing->Paintable()) {
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(Rect(0, 0, w, h));
    return;
  }
  // FTargetCanvas is set only while DrawTargetFrame runs, so ShowFrame, reached from the
  // rendering, draws straight onto this canvas instead of starting a repaint. It is cleared on
  // both paths, so it never outlives the local canvas.
  try {
    FTargetCanvas = &canvas;
    DrawTargetFrame(canvas);
    FTargetCanvas = nullptr;
    // The overlays are drawn after the frame, on top of it.
    DrawTargetOverlays(canvas);
  } catch (const std::exception& e) {
    FTargetCanvas = nullptr;
    // Shown after painting: no modal window inside a paint handler.
    QTimer::singleShot(0, this, [text = std::string(e.what())] { Dialogs().ShowError(text); });
  }
}

// The frame at the track bar's position, by the chosen preview type.
void TForm1::DrawTargetFrame(TQtCanvas& canvas) {
  // p out of m is the position in the transition; for example, 5 of 10 is halfway.
  const int32_t p = TrackBar1->value(), m = TrackBar1->maximum();
  if (SpeedButtonBlend->isChecked()) {
    // Blend mode: BlendFrame fills TargetPix, and the bitmap is rewritten from it only when the
    // two differ. The target angles and picture are then updated to match position p.
    FMorphing->BlendFrame(p, m);
    TBitmap& target = FMorphing->TargetBmp();
    if (target.Pixels32() != FMorphing->TargetPix()) target.WritePixels32(FMorphing->TargetPix());
    canvas.StretchDraw(Rect(0, 0, PaintBoxTarget->width(), PaintBoxTarget->height()), target);
    FMorphing->UpdateTargetAngles(p, m);
    FMorphing->UpdateTargetPict();
    return;
  }
  // Every other preview type renders a full frame between MakeFramesInit and MakeFramesClose. With
  // FTargetCanvas set, the result lands on this canvas through ShowFrame.
  FMorphing->MakeFramesInit();
  RenderMorphFrame(*FMorphing, p, m, oe_both, true);
  FMorphing->MakeFramesClose();
}

void TForm1::DrawTargetOverlays(TQtCanvas& canvas) {
  const int32_t w = PaintBoxTarget->width(), h = PaintBoxTarget->height();
  // Triangle indexes take precedence over the grid, and only one of the two is drawn.
  if (FDrawTriangleIndexes) {
    FMorphing->DrawAngleIndexes(canvas, w);
  } else if (SpeedButtonGrid->isChecked()) {
    FMorphing->DrawAnglePoints(canvas, w, FMorphing->TargetAngles(), false);
    FMorphing->DrawTriangles(canvas, w, h, FMorphing->TargetAngles(), false, false);
  }
}

// --- view options ---------------------------------------------------------------------------

int32_t TForm1::PointSize() const {
  return qv::PointSize();
}

void TForm1::SetPointSize(int32_t size) {
  qv::SetPointSize(size);
  invalidateBoth();
  StorePointSize();
  // Only sizes 2, 3 and 4 have a menu item; any other size leaves all three unchecked.
  ActionPointsSmall->setChecked(size == 2);
  ActionPointsMiddle->setChecked(size == 3);
  ActionPointsBig->setChecked(size == 4);
}

void TForm1::StorePointSize() {
  // The value written is read back from qv::PointSize, so it matches what was actually set.
  WriteSettingInteger("Opt", "PointSize", qv::PointSize());
}

bool TForm1::ExecuteColorDialog(TColor& color) {
  // The dialog opens at the last chosen colour. On cancel, neither the caller's colour nor the
  // remembered colour changes.
  TColor c = FColorDialogColor;
  if (!Dialogs().ChooseColor(c)) return false;
  FColorDialogColor = c;
  color = c;
  return true;
}

void TForm1::GridColorCommand() {
  TColor c;
  // c is read only after the dialog has succeeded.
  if (!ExecuteColorDialog(c)) return;
  FMorphing->SetGridColor(c);
  invalidateBoth();
}

}  // namespace qv
