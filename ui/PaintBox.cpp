// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace qv {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // moves without a button pressed reach the owner too
}

// Without a paint handler nothing is drawn, not even a background. The painter is clipped to the
// exposed rectangle, so the handler may draw its whole picture and only the damaged part reaches
// the screen.
void TPaintBox::paintEvent(QPaintEvent* event) {
  if (!OnPaint) return;
  QPainter painter(this);
  painter.setClipRect(event->rect());
  OnPaint(painter, event->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the second press of a double click only as this event. Forwarding it to
  // mousePressEvent lets OnMouseDown see both presses.
  if (OnDblClick && event->button() == Qt::LeftButton) OnDblClick(event);
  mousePressEvent(event);
}

}  // namespace qv
