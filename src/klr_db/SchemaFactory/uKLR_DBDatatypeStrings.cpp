/*
 * Turns data types into names and names back into types. In both directions the schema's options
 * answer first, and the built-in table is used when there is no schema, no options, or no answer
 * from them. The table is indexed directly by the enumeration value, so its rows must stay in step
 * with the enumeration.
 */
#include "uKLR_DBDatatypeStrings.h"

#include "uKLR_DBInterfaces.h"

const std::array<TKLR_DatatypeName, KLR_DATATYPE_COUNT> DATATYPE_STRINGS = {{
    {"Unknown", "UNKNOWN"},
    {"Bit", "BIT"},
    {"Boolean", "BOOLEAN"},
    {"Uniqueidentifier", "UNIQUEIDENTIFIER"},
    {"SQL_Variant", "SQL_VARIANT"},
    {"Set", "SET"},
    {"Enum", "ENUM"},
    {"FilePointer", "FILEPOINTER"},
    {"XML", "XML"},
    {"Cursor", "CURSOR"},
    {"Table", "TABLE"},
    {"Decimal", "DECIMAL"},
    {"Numeric", "NUMERIC"},
    {"TinyInt", "TINYINT"},
    {"SmallInt", "SMALLINT"},
    {"MediumInt", "MEDIUMINT"},
    {"Integer", "INTEGER"},
    {"BigInt", "BIGINT"},
    {"Byte", "BYTE"},
    {"Word", "WORD"},
    {"DWord", "DWORD"},
    {"Float", "FLOAT"},
    {"Double Precision", "DOUBLE PRECISION"},
    {"Extended", "EXTENDED"},
    {"Date", "DATE"},
    {"Time", "TIME"},
    {"DateTime", "DATETIME"},
    {"Timestamp", "TIMESTAMP"},
    {"Interval", "INTERVAL"},
    {"SmallDateTime", "SMALLDATETIME"},
    {"Year", "YEAR"},
    {"Char", "CHAR"},
    {"VarChar", "VARCHAR"},
    {"CString", "CSTRING"},
    {"NChar", "NCHAR"},
    {"NVarChar", "NVARCHAR"},
    {"SingleChar", "SINGLECHAR"},
    {"NSingleChar", "NSINGLECHAR"},
    {"TinyBLOB", "TINYBLOB"},
    {"BLOB", "BLOB"},
    {"MediumBLOB", "MEDIUMBLOB"},
    {"LongBLOB", "LONGBLOB"},
    {"Binary", "BINARY"},
    {"Binary Varying", "BINARY VARYING"},
    {"Image", "IMAGE"},
    {"TinyText", "TINYTEXT"},
    {"Text", "TEXT"},
    {"MediumText", "MEDIUMTEXT"},
    {"LongText", "LONGTEXT"},
    {"NText", "NTEXT"},
    {"Money", "MONEY"},
    {"SmallMoney", "SMALLMONEY"},
}};

namespace {
IKLR_SchemaOptions* OptionsOf(IKLR_Schema* schema) { return schema ? schema->GetSchemaOptions() : nullptr; }

// The unsigned cast turns a negative value into a very large one, so one comparison rejects both
// ends before the table is indexed.
bool ValidDatatype(TKLR_Datatype t) { return unsigned(t) < unsigned(KLR_DATATYPE_COUNT); }
}  // namespace

QString KLR_DatatypeToString(TKLR_Datatype datatype, IKLR_Schema* schema, int nameKind) {
    if (IKLR_SchemaOptions* options = OptionsOf(schema)) {
        const QString s = options->DatatypeString(datatype);
        if (!s.isEmpty()) return s;
    }
    if (!ValidDatatype(datatype)) return QString();
    const TKLR_DatatypeName& n = DATATYPE_STRINGS[datatype];
    return QString::fromLatin1(nameKind == 1 ? n.SQL : n.Display);
}

QString KLR_DatatypeSQL(TKLR_Datatype datatype, IKLR_Schema* schema) {
    if (IKLR_SchemaOptions* options = OptionsOf(schema)) {
        const QString s = options->DatatypeSQL(datatype);
        if (!s.isEmpty()) return s;
    }
    // Asks the options once more, now for their general type name, before the SQL column of the
    // table is used.
    return KLR_DatatypeToString(datatype, schema, 1);
}

QString KLR_DatatypeString(IKLR_Column* column, int nameKind) {
    if (!column) return QString();
    const QString typeName = KLR_DatatypeToString(column->GetDatatype(), column->GetCurrentSchema(), nameKind);
    const QString length = column->GetLength();
    const QString scale = column->GetScale();
    // A scale is enough to choose this form, whatever the length holds.
    if (!scale.isEmpty()) return QStringLiteral("%1(%2, %3)").arg(typeName, length, scale);
    bool ok = false;
    const int n = length.trimmed().toInt(&ok);
    // The number only decides whether the length is shown; the text itself is printed. "30" gives
    // VARCHAR(30), while "0", an empty length or one that is no number gives plain VARCHAR.
    if (!length.isEmpty() && ok && n > 0) return QStringLiteral("%1(%2)").arg(typeName, length);
    return typeName;
}

TKLR_Datatype KLR_StringToDataType(const QString& name, IKLR_Schema* schema) {
    const QString upper = name.toUpper();
    IKLR_SchemaOptions* options = OptionsOf(schema);
    if (options) {
        const TKLR_Datatype t = options->StringToDatatype(upper);
        // An answer from the options is final and skips the SupportsDatatype test below, which
        // applies to matches from the table.
        if (t != dtUnknown) return t;
    }
    TKLR_Datatype found = dtUnknown;
    for (int i = 0; i < KLR_DATATYPE_COUNT; ++i) {
        const auto t = TKLR_Datatype(i);
        if (t == dtUnknown || t == dtFilePointer || t == dtInterval) continue;
        if (upper == QLatin1String(DATATYPE_STRINGS[size_t(i)].SQL)) {
            found = t;
            break;
        }
    }
    // Without options a table match stands as it is; with them, a type the server does not support
    // counts as not found.
    if (options && found != dtUnknown && !options->SupportsDatatype(found)) return dtUnknown;
    return found;
}
