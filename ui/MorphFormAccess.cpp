// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls for keyboard users and assistive tools: a German name and tooltip
// for every tool button, pane, slider and status field, and panes that take the focus.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QToolButton>

#include "MorphForm.h"
#include "PaintBox.h"

namespace qv {

namespace {

void Describe(QWidget* w, const QString& name, const QString& hint) {
  w->setAccessibleName(name);
  if (w->toolTip().isEmpty()) w->setToolTip(hint);
}

}  // namespace

void TForm1::DescribeControls() {
  // A tool button is called what its tooltip (or its command's) says.
  for (QToolButton* b : PanelTop->findChildren<QToolButton*>()) {
    const QString hint = b->defaultAction() ? b->defaultAction()->toolTip() : b->toolTip();
    Describe(b, hint, hint);
  }
  Describe(PaintBoxSrc1, "Anfangsbild",
           "Anfangsbild: Bildausschnitt wählen, Punkte und Dreiecke setzen");
  Describe(PaintBoxSrc2, "Endbild", "Endbild: Bildausschnitt wählen, Punkte und Dreiecke setzen");
  Describe(PaintBoxTarget, "Zwischenbild", "Zwischenbild an der Position des Schiebereglers");
  Describe(TrackBar1, "Position des Zwischenbilds",
           "Position des gezeigten Zwischenbilds im Morphing");
  Describe(Memo1, "Status", "Angaben zum Morphing und zur Auswahl");
  Describe(Image1, "Hilfe zum Modus", "Hilfe zum gewählten Modus: Maus darauf halten");
  Describe(LabelPictSize, "Bildgröße", QString());
  for (TPaintBox* pane : {PaintBoxSrc1, PaintBoxSrc2, PaintBoxTarget})
    pane->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace qv
