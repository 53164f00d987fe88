#include "KOdbcQuery.h"

#include "KOdbcConnection.h"

#include <QtCore/QDateTime>

void KOdbcParam::SetValue(const QVariant& v) {
    if (DataType == ftUnknown && v.isValid() && !v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::Bool: DataType = ftBoolean; break;
        case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: DataType = ftInteger; break;
        case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Long:
            DataType = ftLargeint;
            break;
        case QMetaType::Double: case QMetaType::Float: DataType = ftFloat; break;
        case QMetaType::QDate: DataType = ftDate; break;
        case QMetaType::QTime: DataType = ftTime; break;
        case QMetaType::QDateTime: DataType = ftDateTime; break;
        case QMetaType::QByteArray: DataType = ftBlob; break;
        default: DataType = ftString; break;
        }
    }
    Value = v;
}

QString KOdbcParam::AsString() const {
    if (IsNull()) return QString();
    if (Value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(Value.toByteArray());
    if (Value.typeId() == QMetaType::QDateTime) return Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return Value.toString();
}

KOdbcParam& KOdbcParams::operator[](int i) {
    if (i < 0 || i >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return m_items[size_t(i)];
}
const KOdbcParam& KOdbcParams::operator[](int i) const {
    if (i < 0 || i >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return m_items[size_t(i)];
}
KOdbcParam* KOdbcParams::FindParam(const QString& name) {
    for (KOdbcParam& p : m_items)
        if (!p.Name.isEmpty() && p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}
KOdbcParam& KOdbcParams::ParamByName(const QString& name) {
    if (KOdbcParam* p = FindParam(name)) return *p;
    throw EOdbcError(QStringLiteral("Parameter '%1' not found").arg(name));
}
KOdbcParam& KOdbcParams::Add(const QString& name, TFieldType t) {
    m_items.push_back(KOdbcParam{name, t, QVariant()});
    return m_items.back();
}

namespace {
bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
}  // namespace

QString KOdbcParseParams(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyQuoted = [&](QChar close) {
        out += sql[i++];
        while (i < n) {
            const QChar c = sql[i];
            out += c;
            ++i;
            if (c == close) {
                if (i < n && sql[i] == close && close != QLatin1Char(']')) {  // doubled quote
                    out += sql[i++];
                    continue;
                }
                break;
            }
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            copyQuoted(c);
        } else if (c == QLatin1Char('[')) {
            copyQuoted(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) out += sql[i++];
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            out += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('?')) {
            if (names) names->append(QString());
            out += c;
            ++i;
        } else if (c == QLatin1Char(':')) {
            const bool afterName = i > 0 && (IsNameChar(sql[i - 1]) || sql[i - 1] == QLatin1Char(':'));
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {  // "::" stays
                out += QLatin1String("::");
                i += 2;
            } else if (!afterName && i + 1 < n && sql[i + 1] == QLatin1Char('"')) {  // :"quoted name"
                qsizetype end = sql.indexOf(QLatin1Char('"'), i + 2);
                if (end < 0) {
                    out += sql.mid(i);
                    break;
                }
                if (names) names->append(sql.mid(i + 2, end - i - 2));
                out += QLatin1Char('?');
                i = end + 1;
            } else if (!afterName && i + 1 < n && (IsNameStart(sql[i + 1]) || sql[i + 1].isDigit())) {
                qsizetype j = i + 1;
                while (j < n && IsNameChar(sql[j])) ++j;
                if (names) names->append(sql.mid(i + 1, j - i - 1));
                out += QLatin1Char('?');
                i = j;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

KOdbcQuery::KOdbcQuery(KOdbcConnection* connection) { SetConnection(connection); }

KOdbcQuery::~KOdbcQuery() {
    ReleaseHandle();
    if (m_connection) m_connection->Detach(this);
}

void KOdbcQuery::SetConnection(KOdbcConnection* connection) {
    if (connection == m_connection) return;
    ReleaseHandle();
    if (m_connection) m_connection->Detach(this);
    m_connection = connection;
    if (m_connection) m_connection->Attach(this);
}

void KOdbcQuery::ConnectionGone() {
    ReleaseHandle();
    m_connection = nullptr;
}

void KOdbcQuery::ReleaseHandle() {
    std::unique_ptr<KOdbcBackendStatement> old;
    {
        std::lock_guard<std::mutex> g(m_stmtMutex);
        old.swap(m_stmt);
    }
    old.reset();
    m_prepared = false;
    m_active = false;
    m_eof = true;
    m_resultsDone = true;
    m_columns.clear();
    DropBuffer();
}

void KOdbcQuery::DropBuffer() {
    m_buffered = false;
    m_buffer.clear();
}

KOdbcBackendStatement& KOdbcQuery::Stmt() {
    if (!m_connection) throw EOdbcError(QStringLiteral("The query has no connection"));
    if (!m_connection->Connected()) throw EOdbcError(QStringLiteral("Not connected"));
    if (!m_stmt) {
        auto s = m_connection->Backend()->NewStatement();
        s->SetForwardOnly(m_forwardOnly);
        if (m_queryTimeout > 0) s->SetQueryTimeout(m_queryTimeout);
        std::lock_guard<std::mutex> g(m_stmtMutex);
        m_stmt = std::move(s);
    }
    return *m_stmt;
}

void KOdbcQuery::SetSQL(const KStringList& sql) {
    Close();
    UnPrepare();
    m_sql = sql;
    Reparse();
}

void KOdbcQuery::SetSQLText(const QString& text) {
    KStringList l;
    l.SetText(text);
    SetSQL(l);
}

void KOdbcQuery::SetParamCheck(bool on) {
    if (on == m_paramCheck) return;
    m_paramCheck = on;
    if (on) Reparse();
}

void KOdbcQuery::Sync() {
    if (m_sql.Text() == m_parsedText) return;
    Close();
    UnPrepare();
    Reparse();
}

void KOdbcQuery::Reparse() {
    m_parsedText = m_sql.Text();
    if (!m_paramCheck) return;
    QStringList names;
    KOdbcParseParams(m_sql.Text(), &names);
    KOdbcParams fresh;
    for (const QString& name : names) {
        if (!name.isEmpty() && fresh.FindParam(name)) continue;  // one parameter per name
        KOdbcParam& p = fresh.Add(name);
        if (KOdbcParam* old = name.isEmpty() ? nullptr : m_params.FindParam(name)) {
            p = *old;
            p.Name = name;
        }
    }
    m_params = fresh;
}

QString KOdbcQuery::ExecutedText() const {
    // The list's text ends with a line break; drivers take it, but a trimmed text reads better
    QString text = m_sql.Text();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return m_paramCheck ? KOdbcParseParams(text, nullptr) : text;
}

std::vector<int> KOdbcQuery::MarkerParams() const {
    std::vector<int> out;
    if (!m_paramCheck) {
        for (int i = 0; i < m_params.Count(); ++i) out.push_back(i);
        return out;
    }
    QStringList names;
    KOdbcParseParams(m_sql.Text(), &names);
    int unnamed = 0;
    // "?" markers take the unnamed parameters in order; names take their parameter
    std::vector<int> unnamedIndex;
    for (int i = 0; i < m_params.Count(); ++i)
        if (m_params[i].Name.isEmpty()) unnamedIndex.push_back(i);
    for (const QString& name : names) {
        int p = -1;
        if (name.isEmpty()) {
            if (size_t(unnamed) < unnamedIndex.size()) p = unnamedIndex[size_t(unnamed)];
            ++unnamed;
        } else {
            for (int i = 0; i < m_params.Count(); ++i)
                if (m_params[i].Name.compare(name, Qt::CaseInsensitive) == 0) { p = i; break; }
        }
        out.push_back(p);
    }
    return out;
}

QList<KOdbcBoundValue> KOdbcQuery::BoundValues() const {
    QList<KOdbcBoundValue> values;
    for (int i : MarkerParams()) {
        if (i < 0) {
            values.append(KOdbcBoundValue{});
            continue;
        }
        const KOdbcParam& p = m_params[i];
        values.append(KOdbcBoundValue{p.Value, p.DataType, p.Direction, p.Size});
    }
    return values;
}

void KOdbcQuery::ResultsDone() {
    m_resultsDone = true;
    if (!m_stmt) return;
    bool outputs = false;
    for (int i = 0; i < m_params.Count(); ++i) outputs = outputs || IsOutputDirection(m_params[i].Direction);
    if (!outputs) return;
    const QList<QVariant> values = m_stmt->OutputValues();
    const std::vector<int> markers = MarkerParams();
    for (size_t m = 0; m < markers.size() && qsizetype(m) < values.size(); ++m) {
        const int i = markers[m];
        if (i >= 0 && IsOutputDirection(m_params[i].Direction)) m_params[i].Value = values[qsizetype(m)];
    }
}

void KOdbcQuery::Prepare() {
    Sync();
    if (m_prepared) return;
    Close();
    KOdbcBackendStatement& s = Stmt();
    m_rowsAffected = -1;
    m_preparedColumns.clear();
    s.Prepare(ExecutedText());
    m_prepared = true;
    try {
        const int n = s.NumResultCols();
        for (int i = 0; i < n; ++i) m_preparedColumns.append(s.DescribeColumn(i));
    } catch (const EOdbcError&) {
        m_preparedColumns.clear();  // a driver that describes results only after running
    }
}

void KOdbcQuery::UnPrepare() {
    m_preparedColumns.clear();
    if (!m_prepared) return;
    Close();
    ReleaseHandle();  // a fresh handle for the next text
}

void KOdbcQuery::Run() {
    Sync();
    Close();
    KOdbcBackendStatement& s = Stmt();
    m_rowsAffected = -1;
    m_connection->BeforeRun(this);
    m_connection->NotifyWillExecute(ExecutedText());
    if (m_prepared)
        s.Execute(BoundValues());
    else
        s.ExecDirect(ExecutedText(), BoundValues());
}

void KOdbcQuery::AfterRun(bool keepResult) {
    KOdbcBackendStatement& s = *m_stmt;
    m_rowsAffected = s.RowCount();
    m_resultsDone = false;
    m_fetched = 0;
    if (!keepResult) {
        // Later results may carry row counts of their own (a batch); the last known count stays
        while (s.MoreResults()) {
            const int64_t n = s.RowCount();
            if (n >= 0) m_rowsAffected = n;
        }
        ResultsDone();
        s.CloseCursor();
        return;
    }
    Describe();
    // A batch may start with counts only: move to the first result that has columns
    bool more = true;
    while (m_columns.isEmpty() && (more = s.MoreResults())) Describe();
    if (!more) ResultsDone();
    m_active = true;
    m_eof = m_columns.isEmpty();
}

void KOdbcQuery::Describe() {
    m_columns.clear();
    const int n = m_stmt->NumResultCols();
    for (int i = 0; i < n; ++i) m_columns.append(m_stmt->DescribeColumn(i));
}

void KOdbcQuery::ExecSQL() {
    Run();
    AfterRun(false);
}

int KOdbcQuery::ParamArrayCapacity(int wanted) {
    Prepare();
    for (int i = 0; i < m_params.Count(); ++i)
        if (IsOutputDirection(m_params[i].Direction)) return 1;
    return Stmt().ParamArrayCapacity(wanted);
}

void KOdbcQuery::ExecuteArray(const std::vector<KOdbcBoundValue>& values, int sets) {
    Prepare();
    const int n = m_params.Count();
    if (sets <= 0 || size_t(n) * size_t(sets) != values.size())
        throw EOdbcError(QStringLiteral("ExecuteArray: %1 values for %2 sets of %3 parameters").arg(values.size()).arg(sets).arg(n));
    // in the order of the markers of the text
    const std::vector<int> markers = MarkerParams();
    std::vector<KOdbcBoundValue> bound;
    bound.reserve(markers.size() * size_t(sets));
    for (int s = 0; s < sets; ++s)
        for (int i : markers) bound.push_back(i < 0 ? KOdbcBoundValue{} : values[size_t(s) * size_t(n) + size_t(i)]);
    Close();
    KOdbcBackendStatement& st = Stmt();
    m_rowsAffected = -1;
    m_connection->BeforeRun(this);
    m_connection->NotifyWillExecute(ExecutedText());
    st.ExecuteArray(bound, sets);
    AfterRun(false);
}

void KOdbcQuery::Open() {
    if (m_active) return;
    Run();
    AfterRun(true);
}

void KOdbcQuery::OpenCatalog(KOdbcCatalog function, const QStringList& args) {
    Close();
    KOdbcBackendStatement& s = Stmt();
    m_connection->BeforeRun(this);
    s.Catalog(function, args);
    m_rowsAffected = -1;
    m_resultsDone = false;
    m_fetched = 0;
    Describe();
    m_active = true;
    m_eof = m_columns.isEmpty();
}

void KOdbcQuery::Close() {
    if (m_stmt && m_active) {
        if (!m_resultsDone && !m_buffered) {
            // Further results are read off before the cursor closes: some drivers leave them on
            // the wire, where the connection's next statement would meet them, and output
            // parameters come only after the last one
            try {
                while (m_stmt->MoreResults()) {
                }
                ResultsDone();
            } catch (const EOdbcError&) {
                m_resultsDone = true;  // what a failing later result said is no longer asked for
            }
        }
        m_stmt->CloseCursor();
    }
    m_active = false;
    m_eof = true;
    m_resultsDone = true;
    m_columns.clear();
    DropBuffer();
}

void KOdbcQuery::Settle() {
    if (!HasPendingResults() || !m_stmt) return;
    QList<Buffered> buffer;
    Buffered cur;
    cur.Columns = m_columns;
    cur.RowCount = m_rowsAffected;
    QList<QVariant> row;
    while (!m_eof && FetchRow(row)) cur.Rows.append(row);
    buffer.append(cur);
    while (m_stmt->MoreResults()) {
        Buffered next;
        Describe();
        next.Columns = m_columns;
        next.RowCount = m_stmt->RowCount();
        m_eof = m_columns.isEmpty();
        m_fetched = 0;
        while (!m_eof && FetchRow(row)) next.Rows.append(row);
        buffer.append(next);
    }
    ResultsDone();
    m_stmt->CloseCursor();
    m_buffer = buffer;
    m_buffered = true;
    m_columns = m_buffer.first().Columns;
    m_eof = m_columns.isEmpty() || m_buffer.first().Rows.isEmpty();
}

bool KOdbcQuery::FetchRow(QList<QVariant>& row) {
    row.clear();
    if (!m_active || m_eof) return false;
    if (m_buffered) {
        Buffered& b = m_buffer.first();
        if (b.Rows.isEmpty()) {
            m_eof = true;
            return false;
        }
        row = b.Rows.takeFirst();
        return true;
    }
    if (!m_stmt) return false;
    if (m_maxRows > 0 && m_fetched >= m_maxRows) {
        m_eof = true;
        return false;
    }
    if (!m_stmt->Fetch()) {
        m_eof = true;
        return false;
    }
    ++m_fetched;
    row.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) row.append(m_stmt->GetData(i, m_columns[i]));
    return true;
}

bool KOdbcQuery::NextResult() {
    if (!m_active) return false;
    if (m_buffered) {
        m_buffer.removeFirst();
        if (m_buffer.isEmpty()) {
            Close();
            return false;
        }
        m_columns = m_buffer.first().Columns;
        if (m_buffer.first().RowCount >= 0) m_rowsAffected = m_buffer.first().RowCount;
        m_eof = m_columns.isEmpty();
        return true;
    }
    if (!m_stmt) return false;
    m_fetched = 0;
    if (!m_stmt->MoreResults()) {
        ResultsDone();
        Close();
        return false;
    }
    Describe();
    const int64_t n = m_stmt->RowCount();
    if (n >= 0) m_rowsAffected = n;
    m_eof = m_columns.isEmpty();
    return true;
}

void KOdbcQuery::Cancel() {
    std::lock_guard<std::mutex> g(m_stmtMutex);
    if (m_stmt) m_stmt->Cancel();
}
