// The statistics page's grid row of a table as text, for the tests of both family modules
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QTableWidget>

#include "fIBStatisticsFrame.h"

namespace klrtest {

// "Non-Indexed|Indexed|Updates|Deletes|Inserts" of the table's row, "" when it has none
inline QString StatisticsRow(const TfrmIBStatisticsFrame& frame, const QString& table) {
    for (int r = 0; r < frame.grdTableStats->rowCount(); ++r) {
        if (frame.grdTableStats->item(r, 0)->text() != table) continue;
        QStringList cells;
        for (int c = 1; c < 6; ++c) {
            const QTableWidgetItem* i = frame.grdTableStats->item(r, c);
            cells << (i ? i->text() : QString());
        }
        return cells.join(u'|');
    }
    return QString();
}

}  // namespace klrtest
