#include "uKLR_ODBC.h"

#include <sql.h>
#include <sqlext.h>

#include <memory>

#include <QtCore/QIODevice>

#include "uKLR_BatchInsert.h"
#include "uKLR_GenFields.h"
#include "uKLR_PasswordMask.h"

namespace {
const char* const kUnit = "uKLR_ODBC";
const char* const kNotSupported = "Not supported for ODBC datasources";

QString TextWithoutLastBreak(const KStringList& sql) {
    QString text = sql.Text();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text;
}
}  // namespace

// ---- connection ----

TKLR_ODBCConnection::TKLR_ODBCConnection() { m_conn.SetPooling(true); }

TKLR_ODBCConnection::~TKLR_ODBCConnection() { FireDestroy(); }

void TKLR_ODBCConnection::ResetConnectionInfo() { GetConnectionInfo().Clear(); }
QString TKLR_ODBCConnection::GetPassword() { return m_conn.Password(); }
QString TKLR_ODBCConnection::GetUserName() { return m_conn.UserName(); }
QString TKLR_ODBCConnection::GetDatabaseName() { return m_conn.DataSource(); }
void TKLR_ODBCConnection::SetPassword(const QString& value) { m_conn.SetPassword(value); }
void TKLR_ODBCConnection::SetUserName(const QString& value) { m_conn.SetUserName(value); }
void TKLR_ODBCConnection::SetDatabaseName(const QString& value) { m_conn.SetDataSource(value); }
bool TKLR_ODBCConnection::GetConnected() { return m_conn.Connected(); }
QString TKLR_ODBCConnection::GetServerVersion() { return m_conn.Version(); }
void TKLR_ODBCConnection::Connect() { m_conn.Connect(); }
void TKLR_ODBCConnection::Disconnect() { m_conn.Disconnect(); }
void TKLR_ODBCConnection::DropDatabase() { throw Exception(QString::fromLatin1(kNotSupported)); }
void TKLR_ODBCConnection::CreateDatabase() { throw Exception(QString::fromLatin1(kNotSupported)); }

void TKLR_ODBCConnection::RaiseFailure(const Exception& e) {
    std::unique_ptr<Exception> failure(Failure(e));
    failure->Raise();
}

bool TKLR_ODBCConnection::SupportsTransactions() {
    const int v = m_conn.GetInfoSmallint(SQL_TXN_CAPABLE);
    return v >= SQL_TC_DML && v <= SQL_TC_DDL_IGNORE;
}

// ---- transaction ----

TKLR_ODBCConnection* TKLR_ODBCTransaction::Conn() const {
    return static_cast<TKLR_ODBCConnection*>(BoundConnection());
}
bool TKLR_ODBCTransaction::GetInTransaction() { return Conn() && Conn()->Odbc().InTransaction(); }
bool TKLR_ODBCTransaction::GetActive() { return GetInTransaction(); }
TKLR_Connection* TKLR_ODBCTransaction::GetConnection() { return BoundConnection(); }

void TKLR_ODBCTransaction::SetConnection(TKLR_Connection* connection) {
    KLR_ASSERT(dynamic_cast<TKLR_ODBCConnection*>(connection) != nullptr, kUnit,
               "TKLR_ODBCTransaction.SetConnection - connection of wrong classtype.");
    TKLR_Transaction::SetConnection(connection);
}

void TKLR_ODBCTransaction::StartTransaction() {
    TKLR_ODBCConnection& c = static_cast<TKLR_ODBCConnection&>(RequireConnection());
    try {
        if (c.SupportsTransactions()) c.Odbc().StartTransact();
    } catch (const Exception& e) {
        c.RaiseFailure(e);
    }
}
void TKLR_ODBCTransaction::Commit() {
    TKLR_ODBCConnection& c = static_cast<TKLR_ODBCConnection&>(RequireConnection());
    try {
        if (c.SupportsTransactions()) c.Odbc().Commit();
    } catch (const Exception& e) {
        c.RaiseFailure(e);
    }
}
void TKLR_ODBCTransaction::Rollback() {
    TKLR_ODBCConnection& c = static_cast<TKLR_ODBCConnection&>(RequireConnection());
    try {
        if (c.SupportsTransactions()) c.Odbc().Rollback();
    } catch (const Exception& e) {
        c.RaiseFailure(e);
    }
}

// ---- dataset ----

TKLR_ODBCDataset::TKLR_ODBCDataset() {
    m_firesDestroyEvent = true;
    m_query.SetCacheBlobs(false);
    m_query.BeforeScroll = [this](KDataSet& ds) { BeforeScroll(&ds); };
    m_query.AfterScroll = [this](KDataSet& ds) { AfterScroll(&ds); };
}

TKLR_ODBCDataset::~TKLR_ODBCDataset() {
    FireDestroy();
    m_query.BeforeScroll = nullptr;
    m_query.AfterScroll = nullptr;
}

TKLR_Transaction* TKLR_ODBCDataset::GetTransaction() { return BoundTransaction(); }
void TKLR_ODBCDataset::SetTransaction(TKLR_Transaction* transaction) { TKLR_Statement::SetTransaction(transaction); }
TKLR_Connection* TKLR_ODBCDataset::GetConnection() { return BoundConnection(); }

void TKLR_ODBCDataset::SetConnection(TKLR_Connection* connection) {
    auto* c = dynamic_cast<TKLR_ODBCConnection*>(connection);
    KLR_ASSERT(c != nullptr, kUnit, QStringLiteral("%1.SetConnection - wrong connection class").arg(QLatin1String(ClassName())));
    m_query.SetConnection(&c->Odbc());
    TKLR_Statement::SetConnection(connection);
}

KStringList& TKLR_ODBCDataset::GetSQL() {
    // Callers change the text through the list: the query takes it up at its next use
    return m_query.Query().SQLList();
}
void TKLR_ODBCDataset::SetSQL(const KStringList& sql) { m_query.Query().SetSQL(sql); }
bool TKLR_ODBCDataset::GetPrepared() { return m_query.Query().Prepared(); }
TKLR_StatementType TKLR_ODBCDataset::GetStatementType() {
    return TKLR_StatementType(klrgen::StatementTypeOfText(m_query.Query().SQLText()));
}

KOdbcParam& TKLR_ODBCDataset::Param(int index) { return m_query.Query().Params()[index]; }
KOdbcParam& TKLR_ODBCDataset::ParamByName(const QString& name) { return m_query.Query().Params().ParamByName(name); }

QString TKLR_ODBCDataset::GetParamAsStringByName(const QString& name) { return ParamByName(name).AsString(); }
void TKLR_ODBCDataset::SetParamAsStringByName(const QString& name, const QString& value) {
    KOdbcParam& p = ParamByName(name);
    p.SetValue(value);
    if (p.DataType == ftUnknown) p.DataType = ftString;
}
QVariant TKLR_ODBCDataset::GetParamAsVariantByName(const QString& name) { return ParamByName(name).Value; }
void TKLR_ODBCDataset::SetParamAsVariantByName(const QString& name, const QVariant& value) {
    klrgen::SetParamVariant(ParamByName(name), value);
}
QString TKLR_ODBCDataset::GetParamAsString(int index) { return Param(index).AsString(); }
void TKLR_ODBCDataset::SetParamAsString(int index, const QString& value) {
    KOdbcParam& p = Param(index);
    if (p.DataType == ftWideString)
        p.Value = value;
    else
        klrgen::SetParamText(p, value);
}
int32_t TKLR_ODBCDataset::GetParamAsInteger(int index) { return klrgen::ParamAsInteger(Param(index)); }
void TKLR_ODBCDataset::SetParamAsInteger(int index, int32_t value) { Param(index).SetTyped(int(value), ftInteger); }
double TKLR_ODBCDataset::GetParamAsFloat(int index) { return klrgen::ParamAsFloat(Param(index)); }
void TKLR_ODBCDataset::SetParamAsFloat(int index, double value) { Param(index).SetTyped(value, ftFloat); }
QVariant TKLR_ODBCDataset::GetParamAsVariant(int index) { return Param(index).Value; }
void TKLR_ODBCDataset::SetParamAsVariant(int index, const QVariant& value) { klrgen::SetParamVariant(Param(index), value); }
QDateTime TKLR_ODBCDataset::GetParamAsDateTime(int index) { return klrgen::ParamAsDateTime(Param(index)); }
void TKLR_ODBCDataset::SetParamAsDateTime(int index, const QDateTime& value) { Param(index).SetTyped(value, ftDateTime); }
bool TKLR_ODBCDataset::GetParamCheck() { return m_query.Query().ParamCheck(); }
void TKLR_ODBCDataset::SetParamCheck(bool value) { m_query.Query().SetParamCheck(value); }
int TKLR_ODBCDataset::GetParamCount() { return m_query.Query().ParamCount(); }
TFieldType TKLR_ODBCDataset::GetParamDataType(int index) { return Param(index).DataType; }
void TKLR_ODBCDataset::SetParamDataType(int index, TFieldType type) { Param(index).DataType = type; }

Exception* TKLR_ODBCDataset::Failure(const Exception& e) {
    auto* c = static_cast<TKLR_ODBCConnection*>(BoundConnection());
    return c ? c->Failure(e, m_query.Query().SQLText()) : e.Clone();
}

void TKLR_ODBCDataset::Execute() {
    KOdbcQuery& q = m_query.Query();
    if (m_query.Active()) m_query.Close();
    try {
        q.ExecSQL();
        if (q.RowsAffected() >= 0) {
            DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(TextWithoutLastBreak(q.SQL())));
            DoServerOutput(QStringLiteral("< ") + QString::asprintf("%d rows affected", int(q.RowsAffected())));
            DoServerOutput(QString());
        }
    } catch (const Exception& e) {
        std::unique_ptr<Exception> failure(Failure(e));
        DoServerOutput(QStringLiteral("< ERROR:"));
        DoServerOutputMulti(QStringLiteral("  "), failure->Message());
        DoServerOutput(QString());
        failure->Raise();
    }
    TKLR_Statement::Execute();
}

int TKLR_ODBCDataset::GetBatchCapacity() {
    constexpr int kArrayRows = 1000;
    KOdbcQuery& q = m_query.Query();
    if (!q.Prepared() || q.ParamCount() == 0 || GetStatementType() != stInsert) return 1;
    const QString text = q.SQLText();
    if (m_arrayCapacity < 0 || m_arrayText != text) {
        m_arrayCapacity = q.ParamArrayCapacity(kArrayRows);
        m_arrayText = text;
    }
    return m_arrayCapacity;
}

void TKLR_ODBCDataset::ExecuteBatch(const TKLR_RowBlock& rows, int first, int count) {
    const int capacity = count > 1 ? GetBatchCapacity() : 1;
    if (capacity <= 1 || rows.Columns() != GetParamCount()) {
        TKLR_Statement::ExecuteBatch(rows, first, count);
        return;
    }
    KOdbcQuery& q = m_query.Query();
    if (m_query.Active()) m_query.Close();
    const int columns = rows.Columns();
    std::vector<KOdbcBoundValue> values;
    for (int at = first; at < first + count; at += capacity) {
        const int sets = std::min(capacity, first + count - at);
        values.clear();
        values.reserve(size_t(sets) * size_t(columns));
        for (int r = at; r < at + sets; ++r) {
            const QVariant* row = rows.Row(r);
            // each value bound as Execute binds it, the parameter's type kept from row to row
            for (int c = 0; c < columns; ++c) {
                KOdbcParam& p = Param(c);
                if (row[c].isValid() && !row[c].isNull()) klrgen::SetParamVariant(p, row[c]);
                else p.Clear();
                values.push_back(KOdbcBoundValue{p.Value, p.DataType, KOdbcParamDirection::Input, p.Size});
            }
        }
        q.ExecuteArray(values, sets);
    }
}

void TKLR_ODBCDataset::Prepare() {
    KOdbcQuery& q = m_query.Query();
    if (m_query.Active()) m_query.Close();
    if (q.Prepared()) q.UnPrepare();
    q.Params().Clear();
    // the text again, so the parameters are read from it anew
    const QString text = q.SQLText();
    KStringList lines;
    lines.SetText(text);
    q.SetSQL(lines);
    try {
        q.Prepare();
    } catch (const Exception& e) {
        std::unique_ptr<Exception>(Failure(e))->Raise();
    }
    AfterQueryPrepared();
    DoAfterPrepare();
}

void TKLR_ODBCDataset::Unprepare() {
    if (m_query.Active()) m_query.Close();
    m_query.Query().UnPrepare();
    m_query.Query().Params().Clear();
}

void TKLR_ODBCDataset::SetParamBlobData(const QString& name, const QByteArray& data) {
    ParamByName(name).SetTyped(data, ftBlob);
}

void TKLR_ODBCDataset::LoadParamFromStream(const QString& name, QIODevice* stream) {
    KOdbcParam& p = ParamByName(name);
    p.SetTyped(klrgen::ReadStream(stream, kUnit), ftBlob);
}

void TKLR_ODBCDataset::SetParamNull(int index) { Param(index).Clear(); }
QString TKLR_ODBCDataset::GetParamName(int index) { return Param(index).Name; }
// An open result answers the rows it has fetched (a driver's row count of a SELECT is 0 or -1
// with many drivers); a statement run without a result, the rows it changed
int32_t TKLR_ODBCDataset::GetRowsAffected() {
    if (m_query.Active()) return m_query.RecordCount();
    return int32_t(m_query.Query().RowsAffected());
}

KField& TKLR_ODBCDataset::FieldAt(int index) { return *m_query.Field(index); }
KField& TKLR_ODBCDataset::FieldNamed(const QString& name) { return *m_query.FieldByName(name); }

int TKLR_ODBCDataset::GetFieldCount() { return m_query.FieldCount(); }
QString TKLR_ODBCDataset::GetFieldName(int index) { return FieldAt(index).FieldName(); }
TFieldType TKLR_ODBCDataset::GetFieldType(int index) { return FieldAt(index).DataType(); }
int TKLR_ODBCDataset::GetFieldSize(int index) { return FieldAt(index).Size(); }
int TKLR_ODBCDataset::GetFieldPrecision(int index) {
    KField& f = FieldAt(index);
    return f.DataType() == ftFloat ? f.Precision() : 0;
}
int TKLR_ODBCDataset::GetFieldDisplayWidth(int index) { return FieldAt(index).DisplayWidth(); }

void TKLR_ODBCDataset::SetUpFields() {
    for (int i = 0; i < m_query.FieldCount(); ++i) {
        KField* f = m_query.Field(i);
        f->SetRequired(false);
        f->OnGetText = [](KField& field, QString& text, bool) {
            TKLR_Cursor::OnGetText(field.IsNull(), field.DataType(), text);
        };
    }
}

void TKLR_ODBCDataset::OpenQuery(bool fetchAll) { m_query.OpenQuery(fetchAll); }

void TKLR_ODBCDataset::Open(bool fetchAll) {
    try {
        OpenQuery(fetchAll);
    } catch (const Exception& e) {
        std::unique_ptr<Exception>(Failure(e))->Raise();
    }
    SetUpFields();
    TKLR_Cursor::Open(fetchAll);
}

void TKLR_ODBCDataset::Close() {
    m_query.CloseQuery();
    TKLR_Cursor::Close();
}

void TKLR_ODBCDataset::Next() {
    try {
        m_query.Next();
    } catch (const Exception& e) {
        std::unique_ptr<Exception>(Failure(e))->Raise();
    }
}
TDataSetState TKLR_ODBCDataset::GetState() { return m_query.State(); }
bool TKLR_ODBCDataset::GetActive() { return m_query.Active(); }
bool TKLR_ODBCDataset::GetEof() { return m_query.Eof(); }
bool TKLR_ODBCDataset::FieldIsBlob(const QString& name) { return FieldNamed(name).IsBlob(); }
bool TKLR_ODBCDataset::FieldIsNull(int index) { return FieldAt(index).IsNull(); }
QString TKLR_ODBCDataset::GetFieldAsString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
QString TKLR_ODBCDataset::GetFieldAsWideString(int index) { return klrgen::FieldAsString(FieldAt(index)); }
int32_t TKLR_ODBCDataset::GetFieldAsInteger(int index) { return klrgen::FieldAsInteger(FieldAt(index)); }
int64_t TKLR_ODBCDataset::GetFieldAsInt64(int index) { return klrgen::FieldAsInt64(FieldAt(index)); }
double TKLR_ODBCDataset::GetFieldAsFloat(int index) { return klrgen::FieldAsFloat(FieldAt(index)); }
bool TKLR_ODBCDataset::GetFieldAsBoolean(int index) { return klrgen::FieldAsBoolean(FieldAt(index)); }
QVariant TKLR_ODBCDataset::GetFieldAsVariant(int index) { return klrgen::FieldAsVariant(FieldAt(index)); }
QDateTime TKLR_ODBCDataset::GetFieldAsDateTime(int index) { return klrgen::FieldAsDateTime(FieldAt(index)); }

void TKLR_ODBCDataset::LoadFieldFromStream(const QString& name, QIODevice* stream) {
    klrgen::LoadFieldFromStream(m_query, FieldNamed(name), stream, kUnit);
}
void TKLR_ODBCDataset::LoadFieldFromFile(const QString& name, const QString& fileName) {
    klrgen::LoadFieldFromFile(m_query, FieldNamed(name), fileName, kUnit);
}
void TKLR_ODBCDataset::SaveFieldToStream(const QString& name, QIODevice* stream) {
    klrgen::SaveFieldToStream(FieldNamed(name), stream, kUnit);
}

void TKLR_ODBCDataset::SetRequestLive(bool value) { m_query.SetRequestLive(value); }
void TKLR_ODBCDataset::First() { m_query.First(); }
void TKLR_ODBCDataset::Last() { m_query.Last(); }
void TKLR_ODBCDataset::Prior() { m_query.Prior(); }
void TKLR_ODBCDataset::Insert() { m_query.Insert(); }
void TKLR_ODBCDataset::Cancel() { m_query.Cancel(); }
void TKLR_ODBCDataset::Delete() { m_query.Delete(); }

// ---- cursor ----

TKLR_ODBCCursor::TKLR_ODBCCursor() {
    m_query.SetCacheBlobs(true);
    m_query.Query().SetForwardOnly(true);
    m_query.SetUniDirectional(true);
}

TKLR_ODBCCursor::~TKLR_ODBCCursor() { FireDestroy(); }

void TKLR_ODBCCursor::SetParamAsString(int index, const QString& value) {
    // text for text types; for the others the text read as the parameter's type (bytes for
    // binary types), never its raw bytes as a number or date
    klrgen::SetParamText(Param(index), value);
}

void TKLR_ODBCCursor::LoadParamFromStream(const QString& name, QIODevice* stream) {
    KLR_ASSERT(stream != nullptr, kUnit, "Assertion failure");
    ParamByName(name).SetTyped(klrgen::ReadStream(stream, kUnit), ftBlob);
}

void TKLR_ODBCCursor::AfterQueryPrepared() {
    m_defs.clear();
    for (const KOdbcColumn& c : m_query.Query().PreparedColumns()) m_defs.append(OdbcColumnToFieldDef(c));
}

void TKLR_ODBCCursor::OpenQuery(bool) {
    m_query.OpenQuery(false);  // rows are read as the caller moves
    m_defs = m_query.FieldDefs();
}

const KFieldDef& TKLR_ODBCCursor::Def(int index) {
    if (index < 0 || index >= m_defs.size()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_defs[index];
}

int TKLR_ODBCCursor::GetFieldCount() { return int(m_defs.size()); }
QString TKLR_ODBCCursor::GetFieldName(int index) { return Def(index).Name; }
TFieldType TKLR_ODBCCursor::GetFieldType(int index) { return Def(index).DataType; }
int TKLR_ODBCCursor::GetFieldSize(int index) { return Def(index).Size; }
int TKLR_ODBCCursor::GetFieldPrecision(int index) {
    const KFieldDef& d = Def(index);
    return d.DataType == ftFloat ? d.Precision : 0;
}
int TKLR_ODBCCursor::GetFieldDisplayWidth(int index) { return Def(index).Size; }

// ---- creators ----

TKLR_Connection* KLR_CreateODBCConnection() { return new TKLR_ODBCConnection(); }
TKLR_Transaction* KLR_CreateODBCTransaction() { return new TKLR_ODBCTransaction(); }
TKLR_Statement* KLR_CreateODBCStatement() { return new TKLR_ODBCDataset(); }
TKLR_Cursor* KLR_CreateODBCCursor() { return new TKLR_ODBCCursor(); }
TKLR_Dataset* KLR_CreateODBCDataset() { return new TKLR_ODBCDataset(); }
