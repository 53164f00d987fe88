/*
 * Translates the InterBase classification of a server into the family's capability flags and lets
 * the family's builders write the query lines. Each wrapper builds its context anew through
 * Family, so nothing is kept between calls. Users alone has its text here and needs no context.
 */
#include "uIBSCatalogueQueries.h"

#include "uIBFCatalogueQueries.h"

namespace IBSQueries {

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// The family's context for this classification
TIBFQueryContext Family(const TIBSQueryContext& c) {
    TIBFQueryContext f;
    // These two flags follow the ODS of the database: without Firebird, ODS 10 turns on
    // FieldPrecision alone, and ODS 11.2 turns on RelationFlags as well.
    f.FieldPrecision = c.ODS >= ods10;
    f.RelationFlags = c.ODS >= ods112;
    // One Firebird flag drives three family flags, so they are on or off together, whatever the
    // ODS.
    f.ZeroSystemFlags = c.Firebird;
    f.RoleSystemFlag = c.Firebird;
    f.PackagedRoutines = c.Firebird;
    f.ShowTableNameWithIndex = c.ShowTableNameWithIndex;
    return f;
}

}  // namespace

QStringList Relations(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Relations(Family(c), single); }
QStringList PrimaryKeys(const TIBSQueryContext& c) { return IBFQueries::PrimaryKeys(Family(c)); }
QStringList CheckConstraints(const TIBSQueryContext& c) { return IBFQueries::CheckConstraints(Family(c)); }
QStringList UniqueConstraints(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::UniqueConstraints(Family(c), single);
}
QStringList ForeignKeys(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::ForeignKeys(Family(c), single);
}
QStringList Indices(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Indices(Family(c), single); }
QStringList SystemIndices(const TIBSQueryContext& c) { return IBFQueries::SystemIndices(Family(c)); }
QStringList Triggers(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Triggers(Family(c), single); }
QStringList Domains(const TIBSQueryContext& c, const QString& single) { return IBFQueries::Domains(Family(c), single); }
QStringList Exceptions(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::Exceptions(Family(c), single);
}
QStringList Sequences(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::Sequences(Family(c), single);
}
QStringList BLOBFilters(const TIBSQueryContext& c) { return IBFQueries::BLOBFilters(Family(c)); }
QStringList Roles(const TIBSQueryContext& c) { return IBFQueries::Roles(Family(c)); }

QStringList StoredProcedures(const TIBSQueryContext& c) { return IBFQueries::StoredProcedures(Family(c)); }
// The name is required here, since listing all procedures is a query of its own; Domains and its
// like serve both cases through an empty `single`.
QStringList StoredProcedure(const TIBSQueryContext& c, const QString& name) {
    return IBFQueries::StoredProcedure(Family(c), name);
}
QStringList ExternalFunctions(const TIBSQueryContext& c, const QString& single) {
    return IBFQueries::ExternalFunctions(Family(c), single);
}

// The line is the same for each classification, so the caller decides whether the server has this
// table (see TIBSDatabase::SupportsObjectType). The spacing inside the text counts, as the lines
// are compared as text.
QStringList Users(const TIBSQueryContext&) {
    return {L(" select RDB$USER_NAME, RDB$SYSTEM_USER_NAME, RDB$GROUP_NAME, RDB$UID, RDB$GID, RDB$PASSWORD, "
              "RDB$USER_ACTIVE,   RDB$USER_PRIVILEGE, RDB$DESCRIPTION, RDB$FIRST_NAME, RDB$MIDDLE_NAME, RDB$LAST_NAME, "
              "RDB$DEFAULT_ROLE from RDB$USERS ")};
}

}  // namespace IBSQueries
