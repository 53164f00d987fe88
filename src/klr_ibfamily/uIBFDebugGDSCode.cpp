/*
 * Looks up a status code's number by name in a hash built once from the included rows, whose names
 * are trimmed and lower-cased, while the name asked for is just lower-cased, so surrounding blanks
 * make it miss and yield -1.
 */
#include "uIBFDebugGDSCode.h"

#include <QtCore/QHash>

namespace {

struct TGDSCodeRow {
    const char* Name;
    int64_t Number;
};

const TGDSCodeRow kGDSCodes[] = {
#include "uIBFDebugGDSCodeTable.inc"
};

// Lower-cased, trimmed name -> number
const QHash<QString, int64_t>& Table() {
    static const QHash<QString, int64_t> table = [] {
        QHash<QString, int64_t> t;
        t.reserve(int(std::size(kGDSCodes)));
        for (const TGDSCodeRow& row : kGDSCodes) t.insert(QString::fromLatin1(row.Name).trimmed().toLower(), row.Number);
        return t;
    }();
    return table;
}

}  // namespace

int64_t GDSNameToNumber(const QString& name) {
    const QString key = name.toLower();
    if (key.isEmpty()) return -1;
    return Table().value(key, -1);
}

int GDSCodeCount() { return int(Table().size()); }
