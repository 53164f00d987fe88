// The records of a report pipeline as text, one "a|b|c" line per record of the fields asked for
#pragma once

#include <QtCore/QStringList>

#include "uReportPipeline.h"

namespace klrtest {

inline QStringList PipelineRows(TReportPipeline& pipe, const QStringList& fields) {
    QStringList out;
    for (int i = 0; i < pipe.RecordCount(); ++i) {
        pipe.MoveTo(i);
        QStringList cells;
        for (const QString& f : fields) cells << pipe.GetFieldText(f);
        out << cells.join(u'|');
    }
    return out;
}

}  // namespace klrtest
