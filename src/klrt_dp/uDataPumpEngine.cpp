/*
 * Runs the control side of a data pump: it starts the worker thread, lets the owner hold or cancel
 * the run, readies the destination's tables and words the outcome. RunProject stores its arguments
 * and starts the thread, whose run() calls Execute and keeps the text of an exception that escapes
 * for FatalException. Owner and run share state under three locks: m_sinkLock for the log and
 * callback, m_holdLock for holding, m_fatalLock for the result and the fatal text; no function
 * here takes two of them at once. DisableDestObjects and EnableDestObjects bracket a transfer and
 * lead to SwitchObjects, which makes its changes in a short transaction of its own.
 */
#include "uDataPumpEngine.h"

#include <exception>
#include <utility>

#include <QtCore/QDateTime>
#include <QtCore/QMutexLocker>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// An Exception gives its text through Message(); for other standard exceptions what() is read as
// UTF-8.
QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

QString Quoted(const QString& name) {
    QString inner = name;
    // Doubling the inner quotes keeps the name one identifier: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The closing quote of a name that begins with `open` (a null character for none)
QChar ClosingQuote(QChar open) {
    switch (open.unicode()) {
    case '"': return QLatin1Char('"');
    case '[': return QLatin1Char(']');
    case '`': return QLatin1Char('`');
    default: return QChar();
    }
}

// The name as the catalogue stores it: a quoted name without its quotes (doubled quotes undone),
// an unquoted one in upper case
QString CatalogueName(const QString& delimited) {
    // The size test matters for a lone quote character, which both starts and ends with a quote.
    // Examples: "Order" in quotes gives Order, while customer without quotes gives CUSTOMER, as
    // the server folds unquoted names.
    if (delimited.startsWith(QLatin1Char('"')) && delimited.endsWith(QLatin1Char('"')) && delimited.size() >= 2)
        return delimited.mid(1, delimited.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    if (delimited.startsWith(QLatin1Char('[')) && delimited.endsWith(QLatin1Char(']')) && delimited.size() >= 2)
        return delimited.mid(1, delimited.size() - 2).replace(QLatin1String("]]"), QLatin1String("]"));
    return delimited.toUpper();
}

// Ends a small transaction of its own whatever happened before
class TCommitScope {
public:
    explicit TCommitScope(TKLR_Transaction* t) : m_t(t) {}
    // Commits on normal exit, early return and exception alike. Nothing may leave the destructor:
    // it can run while another exception unwinds, and a second one would end the program.
    ~TCommitScope() {
        try {
            if (m_t->GetInTransaction()) m_t->Commit();
        } catch (...) {
        }
    }

private:
    TKLR_Transaction* m_t;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// What a run came to

QString TDataPumpResult::ReasonText(TPumpRollback reason) {
    // Each text starts with a blank because it is set directly behind "rolled back" in Counts and
    // Summary; None adds nothing there.
    switch (reason) {
    case TPumpRollback::None: return QString();
    case TPumpRollback::RowsFailed: return QStringLiteral(" because rows failed");
    case TPumpRollback::Cancelled: return QStringLiteral(" when the run was cancelled");
    case TPumpRollback::Aborted: return QStringLiteral(" after an error");
    case TPumpRollback::CommitFailed: return QStringLiteral(" when the commit failed");
    case TPumpRollback::ConnectionLost: return QStringLiteral(" when the connection to the destination was lost");
    }
    return QString();
}

QString TDataPumpTransferResult::Counts() const {
    if (RolledBack == 0)
        return QStringLiteral("processed %1 records, transferred %2 records, %3 errors").arg(Processed).arg(Committed).arg(Errors);
    return QStringLiteral("processed %1 records, %2 records committed, %3 rolled back%4, %5 errors")
        .arg(Processed)
        .arg(Committed)
        .arg(RolledBack)
        .arg(TDataPumpResult::ReasonText(Reason))
        .arg(Errors);
}

// The four totals are summed anew from Transfers at each call, so they follow every update and
// give 0 when no transfer ran. Rows still Pending are in neither Committed nor RolledBack.
qint64 TDataPumpResult::Processed() const {
    qint64 n = 0;
    for (const auto& t : Transfers) n += t.Processed;
    return n;
}

qint64 TDataPumpResult::Committed() const {
    qint64 n = 0;
    for (const auto& t : Transfers) n += t.Committed;
    return n;
}

qint64 TDataPumpResult::RolledBack() const {
    qint64 n = 0;
    for (const auto& t : Transfers) n += t.RolledBack;
    return n;
}

qint64 TDataPumpResult::Errors() const {
    qint64 n = 0;
    for (const auto& t : Transfers) n += t.Errors;
    return n;
}

TPumpRollback TDataPumpResult::Reason() const {
    // Relies on the enumerators standing from mildest to gravest. A transfer without rolled back
    // rows does not count: RowsFailed with 299 rows back and CommitFailed with 0 rows back give
    // RowsFailed.
    TPumpRollback r = TPumpRollback::None;
    for (const auto& t : Transfers)
        if (t.RolledBack > 0 && t.Reason > r) r = t.Reason;
    return r;
}

QString TDataPumpResult::Summary() const {
    // With no row rolled back there is no reason to quote, so the flags supply the ending. Several
    // can be set together; the first match wins, from a lost connection down to a cancel.
    if (RolledBack() == 0) {
        const QString end = ConnectionLost ? QStringLiteral("; the connection to the destination was lost")
                            : CommitFailed ? QStringLiteral("; a commit failed")
                            : Aborted      ? QStringLiteral("; the run stopped at an error")
                            : Cancelled    ? QStringLiteral("; the run was cancelled")
                                           : QString();
        return QStringLiteral("%1 records committed, %2 errors").arg(Committed()).arg(Errors()) + end;
    }
    return QStringLiteral("%1 records committed, %2 rolled back%3, %4 errors")
        .arg(Committed())
        .arg(RolledBack())
        .arg(ReasonText(Reason()))
        .arg(Errors());
}

// ---------------------------------------------------------------------------------------------

TDataPumpEngine::TDataPumpEngine() {
    // The engine object belongs to the thread that created it, and naming it as context makes the
    // lambda run there and not on the worker. The flag is read only then, so SetFreeOnTerminate
    // still has effect until the signal is delivered.
    connect(this, &QThread::finished, this, [this] {
        if (m_freeOnTerminate) deleteLater();
    });
}

TDataPumpEngine::~TDataPumpEngine() {
    // A QThread must not be destroyed while its thread runs. This wait sets no cancel flag; to end
    // the run early, call Terminate first.
    if (isRunning()) wait();
}

void TDataPumpEngine::SetFreeOnTerminate(bool on) { m_freeOnTerminate = on; }

void TDataPumpEngine::Terminate() {
    // The flag is set before the lock is taken. HoldPoint tests it under the same lock, so it
    // either sees the flag or is already waiting when the notification comes; without the lock the
    // wake-up could fall between its test and its wait.
    m_terminated.store(true);
    std::lock_guard<std::mutex> lock(m_holdLock);
    m_holdChanged.notify_all();
}

void TDataPumpEngine::Hold(TDataPumpHeld held) {
    std::lock_guard<std::mutex> lock(m_holdLock);
    // Only records the wish; the run notices it at its next HoldPoint. A second call before that
    // replaces the sink.
    m_holdAsked = true;
    m_held = std::move(held);
}

void TDataPumpEngine::Resume() {
    std::lock_guard<std::mutex> lock(m_holdLock);
    m_holdAsked = false;
    // Drops a sink not yet told, so a hold withdrawn before the checkpoint goes unannounced.
    m_held = nullptr;
    m_holdChanged.notify_all();
}

bool TDataPumpEngine::Holding() const {
    std::lock_guard<std::mutex> lock(m_holdLock);
    return m_holding;
}

void TDataPumpEngine::HoldPoint() {
    std::unique_lock<std::mutex> lock(m_holdLock);
    if (!m_holdAsked || Terminated()) return;
    // Set before the sink is called, so Holding() already answers true inside it.
    m_holding = true;
    // told once, outside the lock: the sink may call Resume or Terminate at once
    if (TDataPumpHeld held = std::exchange(m_held, nullptr)) {
        lock.unlock();
        held();
        lock.lock();
    }
    // The condition is tested before the first sleep, so a Resume or Terminate made by the sink
    // itself, or while the lock was open, ends the hold at once. Spurious wake-ups go back to
    // waiting.
    m_holdChanged.wait(lock, [this] { return !m_holdAsked || Terminated(); });
    m_holding = false;
}

QString TDataPumpEngine::FatalException() const {
    QMutexLocker lock(&m_fatalLock);
    return m_fatal;
}

TDataPumpResult TDataPumpEngine::Result() const {
    // Returns a copy made under the lock, so the owner may read it while the run publishes newer
    // figures.
    QMutexLocker lock(&m_fatalLock);
    return m_result;
}

void TDataPumpEngine::Publish(const TDataPumpResult& result) {
    QMutexLocker lock(&m_fatalLock);
    m_result = result;
}

void TDataPumpEngine::SetOptions(const KStringList& options) {
    // Starts from an empty set, so a second call replaces the options. Each option sets the bit of
    // its enumerator: triggers (0) and emptying tables (3) give 1 + 8 = 9, and
    // HasOption(poEmptyTables) reads bit 3 of it. A value other than "1" leaves the option off.
    Options = 0;
    const auto flag = [&](const char* key, TPumpOption o) {
        if (options.Values(QLatin1String(key)) == QLatin1String("1")) Options |= uint8_t(1u << o);
    };
    flag("OPT_DISABLE_TRIGGERS", poDisableTriggers);
    flag("OPT_DISABLE_CONSTRAINTS", poDisableConstraints);
    flag("OPT_DISABLE_USER_INDICES", poDisableUserIndices);
    flag("OPT_EMPTY_TABLES_BEFORE_TRANSFER", poEmptyTables);
    flag("OPT_USE_SINGLE_TRANSACTION", poSingleTransactionForProject);
    flag("OPT_ROLLBACK_AFTER_ERRORS", poNeverCommitOnErrors);
}

void TDataPumpEngine::RunProject(TKLR_Connection* srcConnection, TKLR_Connection* destConnection,
                                 TDataPumpProject* project, TDataPumpCallback callback, TDataPumpLog log,
                                 bool lowPriority) {
    SrcConnection = srcConnection;
    DestConnection = destConnection;
    Project = project;
    {
        // Everything the run reads is stored before start(), so the thread finds its connections,
        // project and sinks in place from its first line.
        QMutexLocker lock(&m_sinkLock);
        m_callback = std::move(callback);
        m_log = std::move(log);
    }
    LowPriority = lowPriority;
    m_priority = lowPriority ? QThread::NormalPriority : QThread::HighestPriority;
    start(m_priority);
}

void TDataPumpEngine::Report(const QString& msg) {
    // The sink is called with the lock held, so ClearCallback cannot return in the middle of a
    // call. The lock is not recursive: a sink must not itself call Report, DoCallback or
    // ClearCallback.
    QMutexLocker lock(&m_sinkLock);
    if (m_log) m_log(msg);
}

void TDataPumpEngine::DoCallback(TDataPumpEngine* sender, TDataPumpProject* project, const QString& srcTable,
                                 const QString& destTable, qint64 recCnt, qint64 recErrors, bool finished) {
    QMutexLocker lock(&m_sinkLock);
    // The callback receives this engine, whatever was passed as sender.
    if (m_callback) m_callback(this, project, srcTable, destTable, recCnt, recErrors, finished);
}

void TDataPumpEngine::ClearCallback() {
    {
        // Waits for a log or callback call in progress; once it is released, neither sink is
        // called again.
        QMutexLocker lock(&m_sinkLock);
        m_callback = nullptr;
        m_log = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_holdLock);
    m_held = nullptr;
}

bool TDataPumpEngine::IsDelimitedName(const QString& name) {
    // A single quote character would otherwise count as both its opening and its closing quote.
    if (name.size() < 2) return false;
    const QChar close = ClosingQuote(name.front());
    return !close.isNull() && name.back() == close;
}

QString TDataPumpEngine::UndelimitedName(const QString& name) {
    if (!IsDelimitedName(name)) return name;
    const QChar close = ClosingQuote(name.front());
    // Only the doubled closing quote is undone, as only that one is doubled inside a name: [a]]b]
    // gives a]b.
    return name.mid(1, name.size() - 2).replace(QString(2, close), QString(close));
}

QString TDataPumpEngine::MakeDelimited(const QString& name, bool isSource) const {
    // Makes repeated calls harmless: DisableDestObjects hands over a delimited name and
    // SwitchObjects delimits it again without effect.
    if (IsDelimitedName(name)) return name;
    // Without a project there is no delimiter to choose, and the name is returned unchanged.
    const TDelimiterType d = Project ? (isSource ? Project->SrcDelimiter : Project->DestDelimiter) : dtNone;
    switch (d) {
    case dtBrackets: {
        QString inner = name;
        // Only the closing bracket needs doubling, since it alone could end the name early: a]b
        // becomes [a]]b].
        inner.replace(QLatin1Char(']'), QLatin1String("]]"));
        return QLatin1Char('[') + inner + QLatin1Char(']');
    }
    case dtDoubleQuotes: return Quoted(name);
    default: return name;
    }
}

QString TDataPumpEngine::PadRight(const QString& s, int width) {
    // The width is a minimum; longer text is returned whole, not cut.
    return s.size() >= width ? s : s + QString(width - s.size(), QLatin1Char(' '));
}

TFieldType TDataPumpEngine::MapFieldType(TFieldType type) {
    // Folds variants onto their base type. No result is itself a mapped type, so mapping twice
    // changes nothing.
    switch (type) {
    case ftVarBytes:
    case ftGraphic:
    case ftOraBlob: return ftBlob;
    case ftAutoInc: return ftInteger;
    case ftFmtMemo:
    case ftOraClob: return ftMemo;
    default: return type;
    }
}

QString TDataPumpEngine::CleanMessage(const QString& message) {
    QString m = message.trimmed();
    const qsizetype isc = m.indexOf(QLatin1String("ISC ERROR"));
    if (isc >= 0) {
        const qsizetype marker = m.indexOf(QLatin1String("ISC ERROR MESSAGE:"));
        // 18 is the length of the marker and 1 the separator behind it; whatever stands before the
        // marker goes too. "ISC ERROR MESSAGE: bad key STATEMENT: insert" first becomes "bad key
        // STATEMENT: insert".
        if (marker >= 0) m.remove(0, marker + 18 + 1);
    }
    // Searched after the prefix is removed, so the position fits the shortened text. Trimming was
    // done earlier, so a blank or line break before the statement stays at the end.
    const qsizetype st = m.indexOf(QLatin1String("STATEMENT:"));
    if (st >= 0) m.truncate(st);
    return m;
}

void TDataPumpEngine::run() {
    // An exception leaving a QThread's run() would end the whole program, so both handlers turn it
    // into text.
    try {
        Execute();
    } catch (const std::exception& e) {
        QMutexLocker lock(&m_fatalLock);
        m_fatal = MessageOf(e);
    } catch (...) {
        QMutexLocker lock(&m_fatalLock);
        m_fatal = QStringLiteral("Unknown error");
    }
}

// ---------------------------------------------------------------------------------------------
// Destination preparation

bool TDataPumpEngine::DestIsFirebird() {
    try {
        // A Firebird server reached through another connection type is recognised by its version
        // text. If asking for the version fails, the connection type alone decides.
        return DestConnection->GetConnectionType() == ctFirebird ||
               DestConnection->GetServerVersion().contains(QLatin1String("Firebird"), Qt::CaseInsensitive);
    } catch (...) {
        return DestConnection->GetConnectionType() == ctFirebird;
    }
}

// Switches one kind of object on or off for one table. SQL Server does it with a single ALTER
// TABLE; InterBase and Firebird need the names from the catalogue and one ALTER for each. Where
// the server type does not support the kind, nothing is reported or altered.
void TDataPumpEngine::SwitchObjects(TEnableKind kind, const QString& table, bool enable) {
    const TKLR_ConnectionType type = DestConnection->GetConnectionType();
    const bool ibfb = type == ctInterBase || type == ctFirebird;
    bool acts = false;
    QString what;
    switch (kind) {
    case TEnableKind::Triggers: acts = ibfb || type == ctMSSQL; what = QStringLiteral("triggers"); break;
    case TEnableKind::Constraints: acts = type == ctMSSQL; what = QStringLiteral("constraints"); break;
    case TEnableKind::Indices: acts = ibfb; what = QStringLiteral("user-defined indices"); break;
    }
    const QString verb = enable ? QStringLiteral("Enabling") : QStringLiteral("Disabling");
    if (acts) Report(QStringLiteral("%1 %2 for table %3.").arg(verb, what, table));

    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(DestConnection, QString()));
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(DestConnection, false));
    ds->SetTransaction(tr.get());
    StartDestTransaction(tr.get());
    // Declared after the transaction, so it is destroyed first and commits while the transaction
    // still exists. It also covers the early returns below.
    TCommitScope commit(tr.get());
    if (!acts) return;

    const QString delimited = MakeDelimited(table, false);
    const auto run = [&](const QString& sql) {
        // Each command gets a statement of its own on the shared transaction, so all changes for
        // the table are committed together.
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(DestConnection, QString()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(sql);
        st->Execute();
    };
    if (type == ctMSSQL) {
        if (kind == TEnableKind::Triggers)
            run(QStringLiteral("ALTER TABLE %1 %2 TRIGGER ALL").arg(delimited, enable ? "ENABLE" : "DISABLE"));
        else
            run(QStringLiteral("ALTER TABLE %1 %2 CONSTRAINT ALL").arg(delimited, enable ? "CHECK" : "NOCHECK"));
        return;
    }
    QStringList sql;
    if (kind == TEnableKind::Triggers) {
        // A user trigger of the table: no system flag (check and referential constraints' own
        // triggers carry one), a table trigger's type (below the database and DDL triggers'),
        // and not one the catalogue links to a constraint; its name does not tell
        sql << QStringLiteral("select rdb$trigger_name ") << QStringLiteral("from rdb$triggers ")
            << QStringLiteral("where (rdb$system_flag = 0 or rdb$system_flag is null) ")
            << QStringLiteral("  and rdb$relation_name = :relation_name ")
            << QStringLiteral("  and rdb$trigger_type < 8192 ")
            << QStringLiteral("  and rdb$trigger_name not in ")
            << QStringLiteral("     (select cc.rdb$trigger_name") << QStringLiteral("        from rdb$check_constraints cc,")
            << QStringLiteral("             rdb$relation_constraints rc")
            << QStringLiteral("       where rc.rdb$constraint_type <> 'NOT NULL'")
            << QStringLiteral("         and rc.rdb$constraint_name = cc.rdb$constraint_name)")
            << QStringLiteral("order by rdb$trigger_name");
    } else {
        // The outer join leaves the constraint type null for an index that backs no constraint,
        // and only those are taken: an index behind a primary, unique or foreign key cannot be
        // made inactive this way. Firebird may store 0 as well as null for a user index's system
        // flag, hence the coalesce.
        sql << QStringLiteral("select i.rdb$index_name ")
            << QStringLiteral("from rdb$indices i left outer join rdb$relation_constraints rc on i.rdb$index_name = rc.rdb$index_name ")
            << (DestIsFirebird() ? QStringLiteral("where coalesce(i.rdb$system_flag, 0) = 0 and rc.rdb$constraint_type is null ")
                                 : QStringLiteral("where i.rdb$system_flag is null and rc.rdb$constraint_type is null "))
            << QStringLiteral("and i.rdb$relation_name = :relation_name");
    }
    const QString field = kind == TEnableKind::Triggers ? QStringLiteral("rdb$trigger_name") : QStringLiteral("rdb$index_name");
    ds->GetSQL().Lines() = sql;
    ds->Prepare();
    // The catalogue is compared with stored names, so quotes are removed or the case folded first.
    ds->SetParamAsString(0, CatalogueName(delimited));
    ds->Open();
    // All names are collected and the query closed before the first ALTER, so no catalogue cursor
    // is open while its objects change. Trimming removes the blanks that pad catalogue names.
    QStringList names;
    for (; !ds->GetEof(); ds->Next()) names << ds->GetFieldAsStringByName(field).trimmed();
    ds->Close();
    ds->GetSQL().Clear();
    for (const QString& name : names) {
        Report(QStringLiteral("%1 \"%2\"...").arg(verb, name));
        const QString state = enable ? QStringLiteral(" ACTIVE") : QStringLiteral(" INACTIVE");
        // The name is quoted whatever the project's delimiter, because it comes in its stored
        // case. If one ALTER raises, the remaining names are skipped and the scope above still
        // tries to commit those already switched.
        run((kind == TEnableKind::Triggers ? QStringLiteral("ALTER TRIGGER ") : QStringLiteral("ALTER INDEX ")) + Quoted(name) + state);
    }
}

void TDataPumpEngine::DisableTriggers(const QString& table) { SwitchObjects(TEnableKind::Triggers, table, false); }
void TDataPumpEngine::EnableTriggers(const QString& table) { SwitchObjects(TEnableKind::Triggers, table, true); }
void TDataPumpEngine::DisableConstraints(const QString& table) { SwitchObjects(TEnableKind::Constraints, table, false); }
void TDataPumpEngine::EnableConstraints(const QString& table) { SwitchObjects(TEnableKind::Constraints, table, true); }
void TDataPumpEngine::DisableUserIndices(const QString& table) { SwitchObjects(TEnableKind::Indices, table, false); }
void TDataPumpEngine::EnableUserIndices(const QString& table) { SwitchObjects(TEnableKind::Indices, table, true); }

void TDataPumpEngine::SetIdentityInsert(const QString& table, TActionTiming timing) {
    // The setting belongs to the SQL Server session, so it goes through the connection itself. A
    // session can have it on for only one table at a time, so a transfer must switch it off before
    // the next one switches it on.
    if (DestConnection->GetConnectionType() != ctMSSQL) return;
    Report(QStringLiteral("Setting \"identity insert\" for table %1.").arg(table));
    DestConnection->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("SET IDENTITY_INSERT %1 %2")
                                                            .arg(table, timing == atBefore ? "ON" : "OFF"));
}

void TDataPumpEngine::StartDestTransaction(TKLR_Transaction* transaction) {
    transaction->SetReadOnly(false);
    transaction->StartTransaction();
}

void TDataPumpEngine::DisableDestObjects(TDataPumpTransfer* t) {
    // A failing step goes straight to the caller and the later steps do not run, while earlier
    // ones remain in effect until EnableDestObjects is called.
    if (HasOption(poDisableTriggers)) DisableTriggers(MakeDelimited(t->DestTable, false));
    if (HasOption(poDisableConstraints)) DisableConstraints(MakeDelimited(t->DestTable, false));
    if (HasOption(poDisableUserIndices)) DisableUserIndices(t->DestTable);
    if (t->TurnOffIdentity) SetIdentityInsert(t->DestTable, atBefore);
}

// Works from the options and the transfer, not from a record of what was switched off, so it can
// also follow a DisableDestObjects that failed halfway.
void TDataPumpEngine::EnableDestObjects(TDataPumpTransfer* t) {
    // Every step runs even when one before it failed, so nothing stays switched off that could be
    // switched on; the first failure then goes on to the caller
    std::exception_ptr first;
    const auto step = [&first](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    if (t->TurnOffIdentity) step([&] { SetIdentityInsert(t->DestTable, atAfter); });
    if (HasOption(poDisableTriggers)) step([&] { EnableTriggers(MakeDelimited(t->DestTable, false)); });
    if (HasOption(poDisableConstraints)) step([&] { EnableConstraints(MakeDelimited(t->DestTable, false)); });
    if (HasOption(poDisableUserIndices)) step([&] { EnableUserIndices(t->DestTable); });
    if (first) std::rethrow_exception(first);
}

// With single set, the deletes join the given transaction, which the caller must have started and
// must end. Otherwise each table is emptied and committed by itself. A standard exception for one
// table is logged and the next table follows.
void TDataPumpEngine::EmptyTables(bool single, TKLR_Transaction* transaction) {
    Report(Now() + QStringLiteral(" - emptying tables..."));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(DestConnection, QString()));
    std::unique_ptr<TKLR_Transaction> own;
    if (single) {
        st->SetTransaction(transaction);
    } else {
        own.reset(KLR_GetTransaction(DestConnection, false));
        st->SetTransaction(own.get());
    }
    try {
        // Goes backwards through the project, so where master tables are listed before their
        // details, the detail rows are deleted first and foreign keys do not block the masters.
        for (auto it = Project->Transfers.rbegin(); it != Project->Transfers.rend(); ++it) {
            TDataPumpTransfer* t = it->get();
            try {
                if (!single) StartDestTransaction(own.get());
                st->GetSQL().SetText(QStringLiteral("DELETE FROM ") + MakeDelimited(t->DestTable, false));
                Report(QStringLiteral("Emptying \"%1\" [%2]").arg(t->DestTable, st->GetSQL().Text().trimmed()));
                st->Execute();
                Report(QStringLiteral("%1 rows deleted.").arg(st->GetRowsAffected()));
                if (!single) own->Commit();
            } catch (const std::exception& e) {
                // Only the function's own transaction is rolled back, leaving it free to start
                // again for the next table. The caller's is left open, with the earlier deletes
                // still in it.
                if (!single) {
                    try {
                        if (own->GetInTransaction()) own->Rollback();
                    } catch (...) {
                    }
                }
                Report(QStringLiteral("Error while emptying table \"%1\": %2").arg(t->DestTable, MessageOf(e)));
            }
        }
    } catch (...) {
        // Reached by exceptions not derived from std::exception, and by one raised while
        // reporting; the closing log line is written before it goes on to the caller.
        Report(Now() + QStringLiteral(" - finished emptying tables..."));
        throw;
    }
    Report(Now() + QStringLiteral(" - finished emptying tables..."));
}
