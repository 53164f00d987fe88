// What the query builder's window tests share: a drag of the builder's metadata objects over the
// diagram's canvas dropped at a point, as the platform delivers it (enter, move, drop); a result
// model's rows as "a|b" lines; the links of a statement as sorted "T.A=U.B" texts.
#pragma once

#include <QtCore/QStringList>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>

#include "uKLR_DataSetModel.h"
#include "uVQBDiagram.h"

inline void VQBSendDrop(QWidget* canvas, TMetadataDragObject& payload, const QPoint& at) {
    QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
}

inline QStringList VQBRows(KDataSetModel* m) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) row << m->data(m->index(r, c)).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

inline QString VQBLinks(const TVQBSelect& s) {
    QStringList out;
    for (const TVQBLink& l : s.Links)
        out << s.Sources[size_t(l.LeftSource)].Name.join(QLatin1Char('.')) + QLatin1Char('.') + l.LeftColumn + QStringLiteral("=") +
                   s.Sources[size_t(l.RightSource)].Name.join(QLatin1Char('.')) + QLatin1Char('.') + l.RightColumn;
    out.sort();
    return out.join(QStringLiteral("; "));
}
