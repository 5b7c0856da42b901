// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's edit modes: switching, the mouse gestures on the source panes, the keys,
// the mode help and the status memo.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <cstdlib>

#include "Guarded.h"
#include "Morph.h"
#include "MorphForm.h"
#include "PaintBox.h"
#include "QtStrings.h"
#include "Sound.h"

namespace qv {

namespace {

bool ShiftHeld(const QMouseEvent* e) {
  return e->modifiers() & Qt::ShiftModifier;
}

// Text boxes keep their keys (letters, Space, Backspace, Enter) to themselves.
bool TakesText(QWidget* w) {
  // Only an editable combo box takes text. A plain one leaves its keys to the window.
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->isEditable();
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

}  // namespace

const char* TForm1::ModeHelpText(TMorphEditMode mode) {
  switch (mode) {
    case mm_ImgSel:
      // Each text uses '\r' as its line break, and the texts are shown through DisplayText.
      return "\rModus Bildwahl:\r\rNach der Auswahl je eines Bildes für Anfang und Ende können "
             "die Bilder mit gedrückter Maustaste im jeweiligen Bildbereich verschoben werden.\r\r"
             "Wenn dabei die Umschalttaste gedrückt wird, kann die Größe des Bildes durch Ziehen "
             "mit der Maus verändert werden.\r\rBeachten Sie auch das Kontextmenü des "
             "Bildrechtecks (rechte Maustaste).";
    case mm_Points:
      return "Modus: Punkte setzen:\r\rKlicken mit der Maus setzt einen Punkt.\r\rBereits "
             "gesetzte Punkte können mit der Maus an die gewünschte Position gezogen werden.\r"
             "Der gerade gesetzte/gezogene Punkt wird in beiden Fenstern hervorgehoben "
             "dargestellt.\r\rWerden Punkte etwas außerhalb der Ränder gezogen, wird ihre "
             "Position so korrigiert, dass sie gerade noch im Bildrechteck liegen.\r\rUm einen "
             "überflüssigen Punkt zu entfernen, ziehen Sie ihn weit aus dem Bildbereich heraus.";
    case mm_Net:
      return "Modus: Dreiecke festlegen:\r\rDreiecke können dadurch bestimmt werden, dass die "
             "Maus so bewegt wird, dass die drei zu verwendenden Eckpunkte hervorgehoben "
             "erscheinen, Klick erzeugt das Dreieck, bzw. entfernt es, falls es schon vorhanden "
             "war.\r\rSollte das nicht gelingen, können nacheinander 3 Punkte ausgewählt werden, "
             "indem mit gehaltener Umschalttaste nacheinander darauf geklickt wird.\r\rBereits "
             "gesetzte Dreiecke können auf die gleiche Weise entfernt werden.";
  }
  // Reached only for a mode value outside the three cases, which gives empty help.
  return "";
}

void TForm1::SetEditMode(TMorphEditMode mode) {
  FMorphing->SetMorphMode(mode);
  // Indexed by the mode value, so the order must be image, points, net, matching mm_ImgSel,
  // mm_Points and mm_Net. In points mode, for example, entry 1 loads
  // ":/icons/24/mode-points-active.png" for size 24, and the other two load their plain icons.
  static const char* const kIcons[] = {"mode-image", "mode-points", "mode-net"};
  // The icons go on MenuModePoints, the menu's entry, while the checked state below goes on
  // ActionModePoints.
  QAction* entries[] = {ActionModeImage, MenuModePoints, ActionModeNet};
  for (int i = 0; i < 3; ++i) {
    const QString icon = QString::fromLatin1(kIcons[i]) + (i == mode ? "-active" : "");
    QIcon set;
    for (int size : {16, 24, 32, 48})
      set.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(icon), QSize(size, size));
    entries[i]->setIcon(set);
  }
  // Ctrl+Space leads to the points mode, and from there to the net.
  const QKeySequence ctrlSpace(Qt::CTRL | Qt::Key_Space);
  // Ctrl+Space sits on only one action at a time, so Qt never sees an ambiguous shortcut. Outside
  // points mode it selects points; in points mode it selects the net.
  MenuModePoints->setShortcut(mode == mm_Points ? QKeySequence() : ctrlSpace);
  ActionModeNet->setShortcut(mode == mm_Points ? ctrlSpace : QKeySequence());
  QAction* modeActions[] = {ActionModeImage, ActionModePoints, ActionModeNet};
  modeActions[mode]->setChecked(true);
  // Entering the net mode rebuilds the triangle masks before the panes repaint.
  if (mode == mm_Net) FMorphing->UpdateTriangleMasks();
  invalidateAll();
}

void TForm1::ShowModeHelp(bool show) {
  if (show) {
    Memo2->setPlainText(DisplayText(ModeHelpText(FMorphing->MorphMode())));
    // Raised above its siblings so the help covers the pane area while Image1 is hovered.
    Memo2->raise();
  }
  Memo2->setVisible(show);
}

void TForm1::ShowStatus() {
  const QString text = DisplayText(FMorphing->GetStatusAsString());
  if (Memo1->toPlainText() == text) return;  // idle runs often; repaint only on a change
  Memo1->setPlainText(text);
  // repaint draws at once rather than waiting for the event loop, which keeps the status current
  // during long loops.
  Memo1->repaint();
}

int TForm1::FlupCount() const {
  // How often the warning sound has played, as counted by the sound object.
  return FFlup->PlayCount();
}

// --- mouse ----------------------------------------------------------------------------------

TMorphSource& TForm1::SourceOf(int index) {
  return index == 1 ? FMorphing->Source1() : FMorphing->Source2();
}

void TForm1::ConnectPane(TPaintBox& paintBox, int sourceIndex) {
  TPaintBox* box = &paintBox;
  // The handlers capture the index, not a source, so each event looks the source up again through
  // SourceOf.
  box->OnMouseDown = [this, box, sourceIndex](QMouseEvent* e) {
    Guarded([&] { PaneMouseDown(*box, SourceOf(sourceIndex), e); });
  };
  box->OnMouseMove = [this, box, sourceIndex](QMouseEvent* e) {
    Guarded([&] { PaneMouseMove(*box, SourceOf(sourceIndex), e); });
  };
  box->OnMouseUp = [this, box, sourceIndex](QMouseEvent* e) {
    Guarded([&] { PaneMouseUp(*box, SourceOf(sourceIndex), e); });
  };
  box->OnDblClick = [this, box, sourceIndex](QMouseEvent*) {
    Guarded([&] { DeleteTriangleAtMouse(*box, SourceOf(sourceIndex)); });
  };
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box, &QWidget::customContextMenuRequested, this, [this, box, sourceIndex](QPoint p) {
    // Recorded before the menu opens, so the pane commands act on this pane.
    FPopupSourceIndex = sourceIndex;
    PopupMenuPane->popup(box->mapToGlobal(p));
  });
}

void TForm1::PaneMouseDown(TPaintBox&, TMorphSource& source, QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  FMouseStartPos = e->position().toPoint();
  const TMorphEditMode mode = FMorphing->MorphMode();
  // The point under the press, within 4 screen pixels converted to image units. -1 means no point,
  // and later steps treat that as "not dragging".
  if (mode == mm_Points || mode == mm_Net)
    FDraggingPointIndex =
        source.PointIndexByCoord(ScreenToImagePoint(FMouseStartPos), ScreenToImageLength(4));
  if (mode == mm_Points) {
    // In points mode a press selects the point under the mouse, or, with -1, presumably clears the
    // point selection.
    FMorphing->Select1Point(FDraggingPointIndex);
    invalidateBoth();
  }
}

void TForm1::PaneMouseMove(TPaintBox& paintBox, TMorphSource& source, QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const TMorphEditMode mode = FMorphing->MorphMode();
  if (mode == mm_ImgSel) {
    // In image mode only a drag with the left button held does anything; hovering is ignored.
    if (e->buttons() & Qt::LeftButton) MoveImageRect(paintBox, source, pos, ShiftHeld(e));
    return;
  }
  const TPoint p = ScreenToImagePoint(pos);
  // Positions outside the target image neither update the hovered point nor move a dragged one.
  if (p.X < 0 || p.Y < 0 || p.X >= FMorphing->Width() || p.Y >= FMorphing->Height()) return;
  FMouseOverPointIndex = source.PointIndexByCoord(p, ScreenToImageLength(4));
  if (FDraggingPointIndex >= 0) {
    // false here while dragging; the mouse-up calls it with true for the final position.
    source.setPointData(FDraggingPointIndex, p, false);
    paintBox.update();
    return;
  }
  // With Shift the net mode picks points one by one on release, so hovering proposes no triangle.
  if (mode != mm_Net || ShiftHeld(e)) return;
  const int32_t t = FMorphing->GetTriangleIndex(p, source.Angles(), source);
  if (t >= 0) {
    FMorphing->SelectTrianglePoints(t);
  } else {
    TTrianglePerIndex proposal;
    if (source.FindOptimalTriangle(p, proposal)) FMorphing->Select3Points(proposal);
  }
  invalidateBoth();
}

// The image mode's drag: moves the picture under the frame, or with Shift resizes its rectangle.
void TForm1::MoveImageRect(TPaintBox& paintBox, TMorphSource& source, QPoint pos, bool resize) {
  // Deltas run from the last position to the start and are reset each move, so they add up step by
  // step. A drag of 10 pixels to the right gives dx=-10, which lowers the origin X by
  // ScreenToImageLength(-10).
  const int32_t dx = FMouseStartPos.x() - pos.x(), dy = FMouseStartPos.y() - pos.y();
  FMouseStartPos = pos;
  bool changed;
  if (resize) {
    // Resizing follows the larger axis in screen pixels, without zoom conversion: 5 right and 2
    // down gives dx=-5, dy=-2, so the width shrinks by 5.
    const int32_t d = std::abs(dx) >= std::abs(dy) ? dx : dy;
    FMorphing->setRectWidth(source, source.RectWidth() + d);
    changed = d != 0;
  } else {
    const TPoint shift{ScreenToImageLength(dx), ScreenToImageLength(dy)};
    const TPoint o = source.RectOrigin();
    FMorphing->setRectOrigin(source, TPoint{o.X + shift.X, o.Y + shift.Y});
    changed = shift.X != 0 || shift.Y != 0;
  }
  if (changed) {
    paintBox.update();
    RepaintTarget();
  }
}

void TForm1::PaneMouseUp(TPaintBox&, TMorphSource& source, QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  switch (FMorphing->MorphMode()) {
    case mm_Points:
      if (FDraggingPointIndex >= 0) {
        // The final placement reports whether anything changed, and only then are the panes and
        // the target redrawn.
        if (source.setPointData(FDraggingPointIndex, ScreenToImagePoint(pos), true)) {
          invalidateBoth();
          RepaintTarget();
        }
      } else if (pos == FMouseStartPos) {
        FMorphing->AddPoint(source, ScreenToImagePoint(pos));
        invalidateBoth();
      }
      break;
    case mm_Net:
      // A Shift-click adds the point under the press to the three-point selection; a press on no
      // point adds nothing.
      if (ShiftHeld(e)) {
        if (FDraggingPointIndex >= 0) {
          AddPointToSelection(FDraggingPointIndex);
          RepaintTarget();
        }
      } else {
        // A plain click away from any point creates or removes the triangle proposed while
        // hovering.
        if (FDraggingPointIndex < 0) {
          FMorphing->ToggleSelectedTriangle();
          invalidateBoth();
        }
        RepaintTarget();
      }
      break;
    case mm_ImgSel:
      break;
  }
  // Reset after every left release, so the next move no longer drags a point.
  FDraggingPointIndex = -1;
}

void TForm1::DeleteTriangleAtMouse(TPaintBox&, TMorphSource& source) {
  if (FMorphing->MorphMode() != mm_Net) return;
  // Uses the position of the last press, which for a double click is the second press.
  const int32_t t =
      FMorphing->GetTriangleIndex(ScreenToImagePoint(FMouseStartPos), source.Angles(), source);
  if (t >= 0) FMorphing->DeleteTriangle(t);
  invalidateAll();
}

void TForm1::AddPointToSelection(int32_t pointIndex) {
  if (pointIndex < 0) return;
  // An answer of -2 from AddSelectedPoint plays the warning sound.
  if (FMorphing->AddSelectedPoint(pointIndex) == -2) FFlup->Play();
  invalidateBoth();
}

// --- keys -----------------------------------------------------------------------------------

bool TForm1::FormKeyDown(QKeyEvent* e) {
  // The keypad flag is masked out, so keypad keys count as having no modifier; it is read
  // separately below.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                       Qt::AltModifier | Qt::MetaModifier);
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  const int key = e->key();
  if (mods == Qt::ControlModifier) {
    if (key == Qt::Key_Space) {
      SetEditMode(FMorphing->MorphMode() == mm_Points ? mm_Net : mm_Points);
      return true;
    }
    // Ctrl+Minus; and the keypad's slash and minus, whose shortcuts do not fire on X11.
    if (key == Qt::Key_Minus || (keypad && key == Qt::Key_Slash)) {
      ActionZoomOut->trigger();
      return true;
    }
    return false;
  }
  if (mods != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A hovered triangle that exists already is not added a second time.
      if (FMorphing->GetTriangleIndex(FMorphing->SelectedAngles()) < 0)
        FMorphing->AddSelectedTriangle();
      invalidateAll();
      return true;
    case Qt::Key_Escape:
      // Escape stops a running preview and also clears the point selection.
      FStopped = true;
      FMorphing->Select0Point();
      invalidateAll();
      return true;
    case Qt::Key_Space:
      // During the preview Space only stops it. Otherwise Space adds the hovered point in net
      // mode, or starts computing in the other modes.
      if (FPlaying) {
        FStopped = true;
      } else if (FMorphing->MorphMode() == mm_Net) {
        AddPointToSelection(FMouseOverPointIndex);
        RepaintTarget();
      } else {
        SpeedButtonComputeClick();
      }
      return true;
    default:
      return false;
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* w = qobject_cast<QWidget*>(watched);
      // Keys are handled only for widgets of this window, while no modal dialog is open and
      // outside text boxes, so typing in fields and dialogs is not hijacked.
      if (!w || w->window() != this || QApplication::activeModalWidget() || TakesText(w)) break;
      bool handled = false;
      Guarded([&] { handled = FormKeyDown(static_cast<QKeyEvent*>(event)); });
      if (handled) event->accept();
      // An unhandled key returns false and goes on to its widget.
      return handled;
    }
    case QEvent::Enter:
    case QEvent::Leave:
      if (watched == Image1) ShowModeHelp(event->type() == QEvent::Enter);
      break;
    case QEvent::Resize:
      // Resizing either panel lays the panes out anew.
      if (watched == PanelImages || watched == PanelBottom) PanelImagesResize();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace qv
