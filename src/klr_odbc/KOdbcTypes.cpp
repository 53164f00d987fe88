/*
 * Builds one exception text from driver diagnostics and translates between ODBC SQL type codes,
 * field types and parameter values. A result column goes from its SQL code to a field type. A
 * parameter goes the other way: the same field type picks the SQL type it is bound as and the form
 * its value is converted to, so those two switches have to agree. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "KOdbcTypes.h"

#include <sql.h>
#include <sqlext.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTime>

namespace {
QString JoinMessages(const QString& context, const KOdbcDiagList& records) {
    QStringList lines;
    for (const KOdbcDiag& d : records)
        if (!d.Message.isEmpty()) lines << d.Message;
    if (lines.isEmpty()) return context + QLatin1String(" failed");
    return lines.join(QLatin1Char('\n'));
}
}  // namespace

// The context reaches the message only when no record has text: "Connect" with no records reads
// "Connect failed". Records without text are still stored, so State() can give the SQLSTATE of
// one.
EOdbcError::EOdbcError(const QString& context, const KOdbcDiagList& records)
    : Exception(JoinMessages(context, records)), m_records(records) {}

// Not the inverse of FieldTypeToOdbcSqlType: SQL_TINYINT becomes ftSmallint, which binds as
// SQL_SMALLINT, and SQL_GUID becomes ftGuid, which binds as SQL_VARCHAR.
TFieldType OdbcSqlTypeToFieldType(int16_t sqlType, uint64_t size, int16_t decimals) {
    switch (sqlType) {
    case SQL_CHAR: return ftFixedChar;
    case SQL_VARCHAR: return ftString;
    case SQL_LONGVARCHAR: return ftMemo;
    case SQL_WCHAR: case SQL_WVARCHAR: return ftWideString;
    case SQL_WLONGVARCHAR: return ftMemo;
    case SQL_TINYINT: case SQL_SMALLINT: return ftSmallint;
    case SQL_INTEGER: return ftInteger;
    case SQL_BIGINT: return ftLargeint;
    case SQL_BIT: return ftBoolean;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: return ftFloat;
    // Size counts digits here: DECIMAL(15,2) gives ftBCD and DECIMAL(16,2) gives ftFMTBcd; the
    // default size 0 falls to ftBCD.
    case SQL_DECIMAL: case SQL_NUMERIC:
        // exact numbers too long for a double's 15 digits stay text
        return size > 15 ? ftFMTBcd : ftBCD;
    // Dates and times have an ODBC 3 code and an older ODBC 2 one; both lead to the same field
    // type.
    case SQL_TYPE_DATE: case SQL_DATE: return ftDate;
    case SQL_TYPE_TIME: case SQL_TIME: return ftTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return ftDateTime;
    case SQL_BINARY: return ftBytes;
    case SQL_VARBINARY: return ftVarBytes;
    case SQL_LONGVARBINARY: return ftBlob;
    case SQL_GUID: return ftGuid;
    default: return ftString;
    }
}

int16_t FieldTypeToOdbcSqlType(TFieldType t) {
    switch (t) {
    // A GUID is bound as text because ConvertParamValue yields a string for ftGuid.
    case ftString: case ftGuid: case ftUnknown: return SQL_VARCHAR;
    case ftFixedChar: return SQL_CHAR;
    case ftWideString: return SQL_WVARCHAR;
    case ftMemo: case ftFmtMemo: case ftOraClob: return SQL_LONGVARCHAR;
    case ftSmallint: return SQL_SMALLINT;
    case ftInteger: case ftWord: case ftAutoInc: return SQL_INTEGER;
    case ftLargeint: return SQL_BIGINT;
    case ftBoolean: return SQL_BIT;
    case ftFloat: case ftCurrency: return SQL_DOUBLE;
    case ftBCD: case ftFMTBcd: return SQL_DECIMAL;
    case ftDate: return SQL_TYPE_DATE;
    case ftTime: return SQL_TYPE_TIME;
    case ftDateTime: case ftTimeStamp: return SQL_TYPE_TIMESTAMP;
    case ftBytes: return SQL_BINARY;
    case ftVarBytes: return SQL_VARBINARY;
    case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob: return SQL_LONGVARBINARY;
    default: return SQL_VARCHAR;
    }
}

// Holds the same types as the text case of ConvertParamValue; a type added to one belongs in the
// other too.
bool IsTextFieldType(TFieldType t) {
    switch (t) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftOraClob: case ftGuid:
        return true;
    default: return false;
    }
}

bool IsBinaryFieldType(TFieldType t) {
    switch (t) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob: return true;
    default: return false;
    }
}

QVariant ConvertParamValue(const QVariant& v, TFieldType t) {
    // NULL leaves before any parsing, so it fits every type. Blank text is not NULL: for a number
    // it trims to "" and throws.
    if (v.isNull() || !v.isValid()) return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    const QString text = isText ? v.toString().trimmed() : QString();
    // Quotes the value as it was given, before trimming, so the user recognises the input.
    auto bad = [&](const char* kind) -> EConvertError {
        return EConvertError(QStringLiteral("'%1' is not a valid %2").arg(v.toString(), QLatin1String(kind)));
    };
    switch (t) {
    case ftUnknown: return v;
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftOraClob: case ftGuid:
        if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
        return v.toString();
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
        // Takes the untrimmed string, not `text`: leading and trailing spaces are part of the
        // data.
        if (isText) return v.toString().toUtf8();
        return v.toByteArray();
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        if (v.typeId() == QMetaType::Bool) return int(v.toBool() ? 1 : 0);
        bool ok = false;
        // Text must be a whole number within int: "12.5" and "3000000000" both throw, while
        // ftLargeint accepts the second.
        int i = isText ? text.toInt(&ok) : v.toInt(&ok);
        if (!ok) throw bad("integer value");
        return i;
    }
    case ftLargeint: {
        if (v.typeId() == QMetaType::Bool) return qint64(v.toBool() ? 1 : 0);
        bool ok = false;
        qint64 i = isText ? text.toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok) throw bad("integer value");
        return i;
    }
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
        bool ok = false;
        // The C locale goes first so that "1.234" means the same everywhere; a German locale would
        // read it as 1234. The user's locale is only the fallback, for text such as "1,5".
        double d = isText ? QLocale::c().toDouble(text, &ok) : v.toDouble(&ok);
        if (isText && !ok) d = QLocale().toDouble(text, &ok);
        if (!ok) throw bad("floating point value");
        return d;
    }
    case ftBoolean: {
        if (isText) {
            const QString l = text.toLower();
            if (l == QLatin1String("true") || l == QLatin1String("1")) return true;
            if (l == QLatin1String("false") || l == QLatin1String("0")) return false;
            throw bad("boolean value");
        }
        return v.toBool();
    }
    case ftDate: {
        if (isText) {
            QDate d = QDate::fromString(text, Qt::ISODate);
            if (!d.isValid()) throw bad("date");
            return d;
        }
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
        return v.toDate();
    }
    case ftTime: {
        if (isText) {
            QTime tm = QTime::fromString(text, Qt::ISODateWithMs);
            if (!tm.isValid()) tm = QTime::fromString(text, Qt::ISODate);
            if (!tm.isValid()) throw bad("time");
            return tm;
        }
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
        return v.toTime();
    }
    case ftDateTime: case ftTimeStamp: {
        if (isText) {
            QString s = text;
            // ISO parsing is given a 'T' between date and time: "2024-03-05 10:20:30" has its
            // space at index 10. The size test keeps at(10) within the string.
            if (s.size() > 10 && s.at(10) == QLatin1Char(' ')) s[10] = QLatin1Char('T');
            QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (!dt.isValid()) {
                // A date alone counts as midnight of that day.
                QDate d = QDate::fromString(s, Qt::ISODate);
                if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
            }
            if (!dt.isValid()) throw bad("date and time");
            return dt;
        }
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        return v.toDateTime();
    }
    default: return v;
    }
}
