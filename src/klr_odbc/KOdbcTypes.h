// Values shared by every level of the ODBC access layer: diagnostics, the error they make,
// column and parameter descriptions, and the mapping of ODBC SQL types to field types.
#pragma once

#include <cstdint>
#include <functional>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_Exceptions.h"
#include "uKLR_FieldTypes.h"

// One diagnostic record of a handle (SQLGetDiagRec)
struct KOdbcDiag {
    QString State;     // five-character SQLSTATE
    int Native = 0;    // the driver's own error number
    QString Message;   // as the driver manager hands it on
    bool operator==(const KOdbcDiag& o) const {
        return State == o.State && Native == o.Native && Message == o.Message;
    }
};
using KOdbcDiagList = QList<KOdbcDiag>;

// A failed ODBC call. The message is the records' messages, one per line; every record is kept.
class EOdbcError : public Exception {
public:
    EOdbcError() = default;
    explicit EOdbcError(const QString& message) : Exception(message) {}
    EOdbcError(const QString& context, const KOdbcDiagList& records);
    Exception* Clone() const override { return new EOdbcError(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

    const KOdbcDiagList& Records() const { return m_records; }
    // SQLSTATE of the first record, empty when there is none
    QString State() const { return m_records.isEmpty() ? QString() : m_records.first().State; }

private:
    KOdbcDiagList m_records;
};

// Informational messages (SQL_SUCCESS_WITH_INFO) of a connection and its statements
using KOdbcInfoHandler = std::function<void(const KOdbcDiagList&)>;

// A result column as the driver describes it
struct KOdbcColumn {
    QString Name;
    int16_t SqlType = 0;     // SQL_INTEGER, SQL_VARCHAR, ...
    uint64_t Size = 0;       // column size (characters, digits or bytes)
    int16_t Decimals = 0;    // decimal digits
    bool Nullable = true;
    QString TypeName;        // the data source's own name of the type, when the driver tells it
};

// Which way a parameter's value goes: to the server, back from it, or both; the return value of
// a procedure call ("{? = call ...}") comes back like an output parameter
enum class KOdbcParamDirection : uint8_t { Input, Output, InputOutput, ReturnValue };

// A parameter value handed to the backend: the value (null QVariant is NULL) and its field type,
// which decides the SQL type it is bound as. Parameters that bring a value back get a buffer of
// `Size` characters or bytes (0: 8000) for text and binary types.
struct KOdbcBoundValue {
    QVariant Value;
    TFieldType DataType = ftUnknown;
    KOdbcParamDirection Direction = KOdbcParamDirection::Input;
    int Size = 0;
};
inline bool IsOutputDirection(KOdbcParamDirection d) { return d != KOdbcParamDirection::Input; }

// Catalog functions, for the generic schemas
enum class KOdbcCatalog {
    Tables,           // catalog, schema, table, table types
    Columns,          // catalog, schema, table, column
    PrimaryKeys,      // catalog, schema, table
    ForeignKeys,      // pk catalog, pk schema, pk table, fk catalog, fk schema, fk table
    Statistics,       // catalog, schema, table (all indices)
    Procedures,       // catalog, schema, procedure
    ProcedureColumns, // catalog, schema, procedure, column
    TypeInfo,         // (no arguments: every type)
};

// Field type of a result column of the given ODBC SQL type
TFieldType OdbcSqlTypeToFieldType(int16_t sqlType, uint64_t size = 0, int16_t decimals = 0);
// SQL type a parameter of the field type is bound as
int16_t FieldTypeToOdbcSqlType(TFieldType t);
// Text types, whose parameters take text as it comes
bool IsTextFieldType(TFieldType t);
// Binary types, whose parameters take bytes as they come
bool IsBinaryFieldType(TFieldType t);
// The value converted to what a parameter of the type holds: text to a number or date for a
// numeric or date parameter, bytes for a binary one. Throws EConvertError when the text does
// not read as that type.
QVariant ConvertParamValue(const QVariant& v, TFieldType t);
