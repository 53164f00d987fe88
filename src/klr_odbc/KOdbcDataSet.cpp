#include "KOdbcDataSet.h"

#include <sql.h>
#include <sqlext.h>

KOdbcRowSource::~KOdbcRowSource() {
    // the data set lets go of its source when it closes: the query's cursor goes with it
    if (m_closeQuery) m_query.Close();
}

KFieldDef OdbcColumnToFieldDef(const KOdbcColumn& c) {
    KFieldDef d;
    d.Name = c.Name;
    d.DataType = OdbcSqlTypeToFieldType(c.SqlType, c.Size, c.Decimals);
    const int size = c.Size > uint64_t(INT32_MAX) ? INT32_MAX : int(c.Size);
    switch (d.DataType) {
    case ftBCD: case ftFMTBcd:
        d.Size = c.Decimals;
        d.Precision = size;
        break;
    case ftFloat: case ftCurrency:
        d.Precision = size > 0 ? size : 15;
        break;
    default:
        d.Size = IsTextFieldType(d.DataType) || IsBinaryFieldType(d.DataType) ? size : 0;
        break;
    }
    return d;
}

QList<KFieldDef> KOdbcRowSource::FieldDefs() {
    QList<KFieldDef> defs;
    for (const KOdbcColumn& c : m_query.Columns()) defs.append(OdbcColumnToFieldDef(c));
    return defs;
}

bool KOdbcRowSource::FetchRow(KRowBuilder& row) {
    if (!m_query.FetchRow(m_row)) return false;
    ++m_rowsRead;
    for (int i = 0; i < m_row.size(); ++i) {
        const QVariant& v = m_row[i];
        if (v.isNull() || !v.isValid()) {
            row.SetNull(i);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: row.SetInteger(i, v.toLongLong()); break;
        case QMetaType::Bool: row.SetBoolean(i, v.toBool()); break;
        case QMetaType::Double: row.SetFloat(i, v.toDouble()); break;
        case QMetaType::QString: row.SetText(i, v.toString()); break;
        case QMetaType::QByteArray: row.SetBytes(i, v.toByteArray()); break;
        case QMetaType::QDate: row.SetDate(i, v.toDate()); break;
        case QMetaType::QTime: row.SetTime(i, v.toTime()); break;
        case QMetaType::QDateTime: row.SetDateTime(i, v.toDateTime()); break;
        default: row.SetValue(i, v); break;
        }
    }
    return true;
}

KOdbcDataSet::KOdbcDataSet(KOdbcConnection* connection) : m_query(connection) { SetReadOnly(true); }

KOdbcDataSet::~KOdbcDataSet() {
    Close();
}

void KOdbcDataSet::OpenQuery(bool fetchAll) {
    if (Active()) return;
    m_query.Open();
    SetRowSource(std::make_unique<KOdbcRowSource>(m_query));
    Open(fetchAll);
}

void KOdbcDataSet::CloseQuery() {
    Close();
    m_query.Close();
}

bool KOdbcDataSet::NextResultSet() {
    if (!m_query.Active()) return false;
    // closing the data set lets go of the source, which must leave the cursor to move on
    if (auto* src = dynamic_cast<KOdbcRowSource*>(RowSource())) src->KeepCursor();
    Close();
    if (!m_query.NextResult()) return false;
    SetRowSource(std::make_unique<KOdbcRowSource>(m_query));
    Open(false);
    return true;
}

void KOdbcDataSet::SetRequestLive(bool on) {
    m_requestLive = on;
    SetReadOnly(!on);
}
