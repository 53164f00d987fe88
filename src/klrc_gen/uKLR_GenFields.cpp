/*
 * Moves values between dataset fields, ODBC parameters, streams and files, converting types on the
 * way. Loading from a file goes through LoadFieldFromStream, which takes its bytes from
 * ReadStream. Null parameters read as zero or an invalid date, while integer and float reads raise
 * EConvertError for a value that does not convert.
 */
#include "uKLR_GenFields.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include "uKLR_Types.h"

namespace klrgen {

QString FieldAsString(KField& f) { return f.AsString(); }

int32_t FieldAsInteger(KField& f) {
    // Booleans are turned into numbers here: true gives 1, false and null give 0.
    if (f.DataType() == ftBoolean) return f.IsNull() ? 0 : (f.AsBoolean() ? 1 : 0);
    return f.AsInteger();
}

int64_t FieldAsInt64(KField& f) {
    // Only ftLargeint is read at full width; other types go through the 32-bit read and are
    // widened, so a boolean still gives 1 or 0.
    if (f.DataType() == ftLargeint) return f.AsLargeInt();
    return int64_t(FieldAsInteger(f));
}

double FieldAsFloat(KField& f) { return f.AsFloat(); }
bool FieldAsBoolean(KField& f) { return f.AsBoolean(); }
QVariant FieldAsVariant(KField& f) { return f.Value(); }
QDateTime FieldAsDateTime(KField& f) { return f.AsDateTime(); }

QByteArray ReadStream(QIODevice* stream, const char* unit) {
    KLR_ASSERT(stream != nullptr, unit, "Assertion failure");
    if (!stream->isOpen()) stream->open(QIODevice::ReadOnly);
    // A seekable stream is read from its start wherever it stood, so one just written is taken
    // whole. A sequential one gives what is left. The stream is not closed here.
    if (!stream->isSequential()) stream->seek(0);
    return stream->readAll();
}

void LoadFieldFromStream(KDataSet& ds, KField& f, QIODevice* stream, const char* unit) {
    // Read before the dataset enters edit mode, so a null stream raises with the dataset's state
    // unchanged.
    const QByteArray bytes = ReadStream(stream, unit);
    if (ds.State() != dsEdit && ds.State() != dsInsert) ds.Edit();
    f.SetAsBytes(bytes);
}

void LoadFieldFromFile(KDataSet& ds, KField& f, const QString& fileName, const char* unit) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFieldFromStream(ds, f, &file, unit);
}

void SaveFieldToStream(KField& f, QIODevice* stream, const char* unit) {
    KLR_ASSERT(stream != nullptr, unit, "Assertion failure");
    const QByteArray bytes = f.AsBytes();
    // Catches a short write as well as the -1 of a failed one.
    if (stream->write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Error writing stream: %1").arg(stream->errorString()));
}

void SetParamText(KOdbcParam& p, const QString& text) {
    // A parameter without a type becomes a string; one with a type keeps it and the text is
    // converted to fit.
    if (p.DataType == ftUnknown) {
        p.SetTyped(text, ftString);
    } else if (IsTextFieldType(p.DataType)) {
        p.Value = text;
    } else {
        p.Value = ConvertParamValue(text, p.DataType);  // bytes for binary types
    }
}

void SetParamVariant(KOdbcParam& p, const QVariant& v) {
    // A bool given to a parameter of another type changes that type to integer, with 1 or 0 as the
    // value.
    if (v.typeId() == QMetaType::Bool && p.DataType != ftBoolean) {
        p.SetTyped(int(v.toBool() ? 1 : 0), ftInteger);
    } else if (p.DataType == ftString || p.DataType == ftWideString || p.DataType == ftGuid) {
        // Null is kept as an invalid QVariant, because toString would turn it into an empty text.
        p.Value = (v.isNull() || !v.isValid()) ? QVariant() : QVariant(v.toString());
    } else {
        p.SetValue(v);
    }
}

int32_t ParamAsInteger(const KOdbcParam& p) {
    if (p.IsNull()) return 0;
    bool ok = false;
    // Text may have blanks around it: " 42 " gives 42, while "1.5" or a number beyond 32 bits
    // raises.
    const int32_t v = p.Value.typeId() == QMetaType::QString ? p.Value.toString().trimmed().toInt(&ok)
                                                             : p.Value.toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(p.AsString()));
    return v;
}

double ParamAsFloat(const KOdbcParam& p) {
    if (p.IsNull()) return 0;
    bool ok = false;
    // Text is read with a decimal point whatever the locale: "1.5" converts, "1,5" raises.
    const double v = p.Value.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(p.AsString()));
    return v;
}

QDateTime ParamAsDateTime(const KOdbcParam& p) {
    if (p.IsNull()) return QDateTime();
    return ConvertParamValue(p.Value, ftDateTime).toDateTime();
}

int StatementTypeOfText(const QString& sql) {
    // Only the first letters count: " SELECT 1" gives stSelect, while a text opening with a
    // comment or "with" gives stUnknown.
    const QString s = sql.trimmed().toLower();
    if (s.startsWith(QLatin1String("select"))) return stSelect;
    if (s.startsWith(QLatin1String("insert"))) return stInsert;
    if (s.startsWith(QLatin1String("update"))) return stUpdate;
    if (s.startsWith(QLatin1String("delete"))) return stDelete;
    return stUnknown;
}

}  // namespace klrgen
