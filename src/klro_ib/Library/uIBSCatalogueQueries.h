// The catalogue queries of the InterBase schema's lists and single-object loads, kept as data:
// each function answers the lines of one query in order, exactly as the metadata cursor receives
// them, for the classification given. The schema's fetch and load hooks (uIBSDatabaseLists.cpp,
// uIBSDatabaseLoad.cpp) send these lines and nothing else, so tests compare them as text.
//
// Firebird servers speak the catalogue with a few differences (user indices and generators with
// a system flag of 0, PSQL and packaged routines, role system flags); where `Firebird` is set the
// lines take the form such a server needs, and InterBase keeps the classic lines.
//
// Names put into a query are written as string literals (IBSQuotedLiteral); nothing else from
// outside reaches the text.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uIBSDBObject.h"
#include "uIBVersion.h"

struct TIBSQueryContext {
    TODS ODS = ods8;
    bool Firebird = false;
    // The setting "IBShowTableNameWithIndex": indices ordered by their table first
    bool ShowTableNameWithIndex = false;
};

namespace IBSQueries {

// Relations with their primary key's name; `single` names one relation (no order line)
QStringList Relations(const TIBSQueryContext& c, const QString& single = QString());
QStringList PrimaryKeys(const TIBSQueryContext& c);
QStringList CheckConstraints(const TIBSQueryContext& c);
// `single` names one constraint
QStringList UniqueConstraints(const TIBSQueryContext& c, const QString& single = QString());
QStringList ForeignKeys(const TIBSQueryContext& c, const QString& single = QString());
// User indices; `single` names one (ordered by index name whatever the setting)
QStringList Indices(const TIBSQueryContext& c, const QString& single = QString());
QStringList SystemIndices(const TIBSQueryContext& c);
QStringList Triggers(const TIBSQueryContext& c, const QString& single = QString());

QStringList Domains(const TIBSQueryContext& c, const QString& single = QString());
QStringList StoredProcedures(const TIBSQueryContext& c);
QStringList StoredProcedure(const TIBSQueryContext& c, const QString& name);
QStringList ExternalFunctions(const TIBSQueryContext& c, const QString& single = QString());
QStringList Exceptions(const TIBSQueryContext& c, const QString& single = QString());
QStringList Sequences(const TIBSQueryContext& c, const QString& single = QString());
QStringList BLOBFilters(const TIBSQueryContext& c);
QStringList Roles(const TIBSQueryContext& c);
QStringList Users(const TIBSQueryContext& c);

}  // namespace IBSQueries
