// The catalogue queries of the family's schema lists and single-object loads, kept as data: each
// function answers the lines of one query in order, exactly as the metadata cursor receives them.
// Both modules' schemas build their queries here; where their lines differ the query context
// names the difference (the InterBase module fills it in uIBSCatalogueQueries.cpp, the Firebird
// module from its version class), so every line is written once.
//
// Names put into a query are written as string literals (IBSQuotedLiteral); nothing else from
// outside reaches the text.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

struct TIBFQueryContext {
    // The catalogue has rdb$field_precision (ODS 10 and newer)
    bool FieldPrecision = false;
    // The relation columns after the first line: rdb$flags and rdb$relation_type (the single
    // relation and the list alike), or rdb$relation_type alone
    bool RelationFlags = false;
    bool RelationType = false;
    // User indices and generators carry a system flag of 0 (the InterBase module on a Firebird
    // server): the coalesce forms, and the roles' system flag read
    bool ZeroSystemFlags = false;
    // The Firebird module's lines: indices with their expression source and left-joined segments,
    // generators by "(rdb$system_flag is null or rdb$system_flag = 0)"
    bool FirebirdLines = false;
    // Roles read rdb$system_flag (RDB$ADMIN is a system role on Firebird 3)
    bool RoleSystemFlag = false;
    // The setting that orders indices by their table first
    bool ShowTableNameWithIndex = false;
    // The catalogue has packages and PSQL functions (Firebird 3 and newer): procedures and their
    // parameters, and the external functions, are only those outside a package, the functions
    // only the external (legacy) ones, and a character argument's length is read in characters
    bool PackagedRoutines = false;
    // A procedure parameter's default is its own (rdb$procedure_parameters, Firebird 2 and newer),
    // not the default of the parameter's field
    bool ParameterDefaultSource = false;
};

namespace IBFQueries {

// Relations with their primary key's name; `single` names one relation (no order line)
QStringList Relations(const TIBFQueryContext& c, const QString& single = QString());
QStringList PrimaryKeys(const TIBFQueryContext& c);
QStringList CheckConstraints(const TIBFQueryContext& c);
// `single` names one constraint
QStringList UniqueConstraints(const TIBFQueryContext& c, const QString& single = QString());
QStringList ForeignKeys(const TIBFQueryContext& c, const QString& single = QString());
// User indices; `single` names one (ordered by index name whatever the setting)
QStringList Indices(const TIBFQueryContext& c, const QString& single = QString());
QStringList SystemIndices(const TIBFQueryContext& c);
QStringList Triggers(const TIBFQueryContext& c, const QString& single = QString());
QStringList Domains(const TIBFQueryContext& c, const QString& single = QString());
QStringList Exceptions(const TIBFQueryContext& c, const QString& single = QString());
QStringList Sequences(const TIBFQueryContext& c, const QString& single = QString());
QStringList BLOBFilters(const TIBFQueryContext& c);
QStringList Roles(const TIBFQueryContext& c);
// Procedures with one row per parameter (one with NULL parameter columns for a procedure without
// parameters); `StoredProcedure` names one
QStringList StoredProcedures(const TIBFQueryContext& c);
QStringList StoredProcedure(const TIBFQueryContext& c, const QString& name);
// External functions with one row per argument; `single` names one
QStringList ExternalFunctions(const TIBFQueryContext& c, const QString& single = QString());

}  // namespace IBFQueries
