// The answers of the family's schemas (IKLR_SchemaOptions and the schema factory) that the
// InterBase and Firebird schemas give alike; each schema adds what its server versions change
// (features, further data types and defaults, keywords) around them. No state; any thread.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uIBFUtil.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_FactoryRows.h"

class KStringList;

// Tables, views, relations, indices, domains, triggers, procedures, roles, generators,
// constraints, exceptions, computed fields, UDFs, BLOB filters and data files
bool IBFSupportsObjectType(TKLR_ObjectType objectType);
// Check, unique, primary-key and foreign-key constraints
bool IBFSupportsConstraintType(TKLR_ConstraintType constraintType);
// The family's data types every server has (numbers, dates and times, CHAR, VARCHAR, CSTRING, BLOB)
bool IBFSupportsDatatype(TKLR_Datatype datatype);
// Tables, views and procedures
bool IBFSupportsObjectAsGrantable(TKLR_ObjectType objectType);
// Tables, views, domains, triggers, procedures, constraints and exceptions
bool IBFCanSearchObjectType(TKLR_ObjectType objectType);
// "TIMESTAMP" / "TimeStamp" for dtDateTime, empty for every other type; the reverse of the first
QString IBFDatatypeSQL(TKLR_Datatype datatype);
QString IBFDatatypeString(TKLR_Datatype datatype);
TKLR_Datatype IBFStringToDatatype(const QString& text);
// Select, insert, update, delete, references and execute
TPrivileges IBFSupportedPrivileges();
// The general features all the family's servers answer alike (mixed-case names in dialect 3;
// descriptions, system tables, triggers on views, SQL grants); false for the others
bool IBFSupportsGeneralFeature(TKLR_Feature feature, TDialect dialect);

// The display names of the column types for the type lists (domain, column, UDF and routine
// parameter types): in dialect 3 Timestamp and Time, always the family's ten, then `extra`, and
// CString for UDF parameters; a new sorted list (empty for other options)
std::unique_ptr<KStringList> IBFDatatypeList(TKLR_DatatypeListOptions options, TDialect dialect,
                                             std::initializer_list<TKLR_Datatype> extra);
// `words` without repeats as a new sorted list
std::unique_ptr<KStringList> IBFSortedList(const QStringList& words);
// Whether the upper-cased `word` is one of `words` or the display name of a column type of
// `columnTypes`
bool IBFIsWordOrType(const QString& word, const QStringList& words, const KStringList& columnTypes);

// The rows of the family's object factories (uKLR_FactoryRows.h)
template <class K, class I>
using TIBFFactoryRow = TKLR_FactoryRow<K, I>;
template <class T, class I>
I* IBFMake() {
    return KLR_FactoryMake<T, I>();
}
template <class K, class I>
I* IBFCreate(const std::vector<TIBFFactoryRow<K, I>>& rows, K kind, IKLR_Schema* schema, const char* message) {
    return KLR_FactoryCreate(rows, kind, schema, message);
}
