// A cursor over rows held in memory, for the format tests: named columns with a field type, a
// display width, a size and a precision, values as QVariant (a null QVariant is NULL). Text
// forms follow the connectivity libraries: ISO dates, "HH:mm:ss.zzz" times, bytes as
// hexadecimal. TEximFakeConnection stands for a source connection of a given type that answers
// the binary-literal features it is given.
#pragma once

#include <algorithm>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace klrtest {

// Serves rows held in two vectors through the cursor interface, so that an export can run with no
// database behind it. Fields describe the columns by position, and a row must hold one value per
// field, because the accessors use the same index for both. Open goes to the first row, Next moves
// on and GetEof compares the position with the row count. The value getters fetch through V and
// leave conversion to QVariant, apart from the text and date forms chosen by the stored type.
struct TFakeField {
    QString Name;
    TFieldType Type = ftString;
    int DisplayWidth = 10;
    int Size = 0;
    int Precision = 0;
};

class TEximFakeConnection : public TKLR_Connection {
public:
    TEximFakeConnection(TKLR_ConnectionType type, std::vector<int> features = {}) : Type(type), Features(std::move(features)) {}
    TKLR_ConnectionType GetConnectionType() override { return Type; }
    bool SupportsFeature(int32_t feature) override {
        return std::find(Features.begin(), Features.end(), int(feature)) != Features.end();
    }
    TKLR_ConnectionType Type;
    std::vector<int> Features;
};

class TEximFakeCursor : public TKLR_Cursor {
public:
    TEximFakeCursor(std::vector<TFakeField> fields, std::vector<std::vector<QVariant>> rows)
        : Fields(std::move(fields)), Rows(std::move(rows)) {}
    // Fired here, in the most derived destructor, while Fields and Rows still exist for a listener
    // that looks at the cursor.
    ~TEximFakeCursor() override { FireDestroy(); }

    std::vector<TFakeField> Fields;
    std::vector<std::vector<QVariant>> Rows;

    int GetFieldCount() override { return int(Fields.size()); }
    QString GetFieldName(int i) override { return Fields.at(size_t(i)).Name; }
    TFieldType GetFieldType(int i) override { return Fields.at(size_t(i)).Type; }
    int GetFieldDisplayWidth(int i) override { return Fields.at(size_t(i)).DisplayWidth; }
    int GetFieldSize(int i) override { return Fields.at(size_t(i)).Size; }
    int GetFieldPrecision(int i) override { return Fields.at(size_t(i)).Precision; }
    int32_t GetFieldAsInteger(int i) override { return V(i).toInt(); }
    int64_t GetFieldAsInt64(int i) override { return V(i).toLongLong(); }
    double GetFieldAsFloat(int i) override { return V(i).toDouble(); }
    bool GetFieldAsBoolean(int i) override { return V(i).toBool(); }
    void Open(bool) override { m_pos = 0; }
    void Close() override {}
    void Next() override { ++m_pos; }
    // True at once for an empty row list. The value getters must not be called then, since V would
    // throw std::out_of_range.
    bool GetEof() override { return m_pos >= Rows.size(); }
    bool GetActive() override { return true; }
    bool FieldIsNull(int i) override { return V(i).isNull(); }
    QVariant GetFieldAsVariant(int i) override { return V(i); }
    QString GetFieldAsWideString(int i) override { return GetFieldAsString(i); }
    QString GetFieldAsString(int i) override {
        const QVariant v = V(i);
        switch (v.typeId()) {
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
        case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toHex());
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3". From 1e15 on the
        // text has an exponent.
        case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
        default: return v.toString();
        }
    }
    QDateTime GetFieldAsDateTime(int i) override {
        const QVariant v = V(i);
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        // Day zero of the Delphi date type, so a time alone converts to a pure fraction of a day.
        if (v.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), v.toTime());
        return v.toDateTime();
    }

private:
    // Both lookups are checked, and a negative index becomes a huge size_t and throws as well.
    QVariant V(int i) const { return Rows.at(m_pos).at(size_t(i)); }
    size_t m_pos = 0;
};

}  // namespace klrtest
