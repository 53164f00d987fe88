// A drag of the builder's metadata objects over the diagram's canvas and dropped at a point, as
// the platform delivers it (enter, move, drop)
#pragma once

#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>

#include "uVQBDiagram.h"

inline void VQBSendDrop(QWidget* canvas, TMetadataDragObject& payload, const QPoint& at) {
    QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
}
