// The replay connectivity library for tests: a stand-in for a server that does not run here.
// It registers itself in this process for any connection type and answers every statement from
// replies recorded beforehand, keyed by the statement's text (result sets with typed columns and
// rows, row counts, errors, informational messages), and it records every call it receives.
//
// Typical use:
//     auto replay = klrreplay::KReplay::Install(ctMSSQL);
//     replay->Load("klro_mssql/fixtures/tables.replay");     // below tests/, or an absolute path
//     std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
//     c->Connect();
//     ... run the code under test ...
//     EXPECT_EQ(replay->Statements(), (QStringList{"select ...", "drop table ..."}));
//
// Scenario files (one per scenario, UTF-8). Blank lines and lines starting with "#" are skipped.
//     version: Replay Server 1.0        the server version connections report
//     strict: off                       unknown statements succeed without a result (default: on,
//                                       they fail naming the statement)
//     connect error: Login failed.      Connect fails with this message
//     servers: NX1, NX2                 the servers a browse thread finds (connection type 9)
//     > select id, name                 a statement; following "> " lines continue its text
//     >   from people where id = :id
//     params: 2                         optional: the reply serves only these parameter values
//     columns: id integer, name string(20)   starts a result set (one line per result set)
//     row: 2, 'Bob'                     a row of the last result set
//     rows affected: 1                  the statement's row count (default -1: none known)
//     info: Changed database context.   an informational message (one per line)
//     error: no such table: people      the statement fails; several lines make one message
//     error after rows: link gone       the statement opens and gives its rows; fetching past the
//                                       last one fails with this message (a read failing half-way)
//     plan: StmtId integer, PhysicalOp string   the statement's plan: its rows follow as "row:"
//                                       lines; GetPlan answers them as the SQL Server library
//                                       does: a line per row, each value "~" column ":" value "~^"
//                                       (trailing blanks cut, line breaks made blanks), the text
//                                       trimmed; a statement without a plan answers an empty text
// Column types: string, fixedchar, widestring, memo, smallint, integer, word, largeint, autoinc,
// boolean, float, currency, bcd, fmtbcd, date, time, datetime, timestamp, bytes, varbytes, blob,
// guid; "(size)" or "(size,precision)" may follow. A column name with blanks or commas is written
// in double quotes. Values: NULL, numbers, true, false, 'text' (quotes doubled inside), x'0aff'
// (bytes); dates and times as 'yyyy-mm-dd', 'hh:mm:ss' and 'yyyy-mm-dd hh:mm:ss'.
//
// Schema rowsets of an ADO connection (connection type ctADO) are entries too:
//     > OPENSCHEMA INDEXES              the rowset kind: TABLES, COLUMNS, PRIMARY_KEYS, INDEXES,
//                                       FOREIGN_KEYS; recorded as the call kind "openschema"
//     params: NULL, NULL, 'T'           optional: only for these restrictions, in the caller's order
//     columns: TABLE_NAME widestring, INDEX_NAME widestring, "UNIQUE" boolean
//     row: 'T', 'ix_t', true
//     error: [08S01] link gone          after the rows (if any): fetching past them fails with this
//                                       SQLSTATE (HY000 without one); class 08 disconnects
//     > LITERALINFO                     the provider's name literals (recorded as "literals")
//     columns: QUOTE_PREFIX widestring, QUOTE_SUFFIX widestring, SCHEMA_SEPARATOR widestring
//     row: '[', ']', '.'
//
// Texts are compared with runs of white space taken as one blank, ends trimmed, case kept. A
// statement recorded more than once answers with its replies in turn; the last one then stays.
//
// Connections of type 9 (ctNexusDB) carry what the NexusDB module hands its connectivity: the
// "connect" call has the connection's user, server and parameter lines as its parameters (USER,
// SERVER, then each line's name and value: PROTOCOL, PORT, TABLE_PASSWORD_n ...), a
// transaction's "start" its separate-transaction flag (SEPARATE), and the type has a server
// browser: its thread records a "browse" call with the PROTOCOL and PORT it was given, waits
// while the browse is held (HoldBrowse), fills its list from the "servers:" line and ends.
// CallLines leaves the login values of "connect" out (table passwords are among them); the log
// keeps them, in memory only. A connection's SetProperty (any type) is kept by the connection, which
// answers it with GetProperty, and listed in ConnectionProperties.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "uKLR_FieldTypes.h"
#include "uKLR_Types.h"

namespace klrreplay {

struct Column {
    QString Name;
    TFieldType Type = ftString;
    int Size = 0;
    int Precision = 0;
};

struct ResultSet {
    QList<Column> Columns;
    QList<QList<QVariant>> Rows;  // values typed as the columns hold them; invalid QVariant: NULL
};

struct Reply {
    QList<ResultSet> Results;  // none: the statement gives no result set
    qint64 RowsAffected = -1;
    QStringList Errors;        // not empty: the statement fails with these lines
    QStringList Info;          // informational messages of a successful statement
    QStringList ErrorsAfterRows;  // not empty: fetching past the first result's rows fails with these lines
    // The statement's plan as the server's plan rows (a "plan:" line and its rows)
    ResultSet Plan;
    bool HasPlan = false;
};

// One call the library received
struct Call {
    // "connect", "disconnect", "execute", "open", "prepare", "cancel", "start", "commit", "rollback",
    // "perform" (a connection's PerformSQL), "browse" (a server browse thread)
    QString Kind;
    QString Sql;  // the statement's text, trimmed (parameter markers as written)
    // parameter names and values of an execution; of a type 9 "connect", "start" and "browse"
    // the values named above
    QList<QPair<QString, QVariant>> Params;
    QString Keyword;  // of "perform": PerformSQL's keyword as the caller wrote it
};

class KReplay {
public:
    KReplay() = default;
    KReplay(const KReplay&) = delete;
    KReplay& operator=(const KReplay&) = delete;

    // A new replay server for `type`, registered in this process: connections of that type made
    // from now on talk to it (connections made earlier keep theirs). Replaces an earlier one.
    static std::shared_ptr<KReplay> Install(TKLR_ConnectionType type);
    // The server connections of `type` would get now; nil before Install
    static std::shared_ptr<KReplay> Current(TKLR_ConnectionType type);

    // Reads a scenario file; a relative name is taken below the source tree's tests folder.
    // Throws Exception naming the file and line for a line it cannot read. Adds to what is loaded.
    void Load(const QString& fileName);
    void LoadText(const QString& text, const QString& sourceName = QStringLiteral("scenario"));
    // Records one reply in code; `params` (as text) limits it to those parameter values
    void OnSql(const QString& sql, const Reply& reply, const QStringList& params = {});
    void OnSql(const QString& sql, const ResultSet& result) { OnSql(sql, Reply{{result}, -1, {}, {}}); }
    // Forgets every reply and setting loaded (the log stays)
    void Reset();

    bool Strict() const;
    void SetStrict(bool on);
    QString ServerVersion() const;
    void SetServerVersion(const QString& version);
    QString ConnectError() const;
    void SetConnectError(const QString& message);
    // The servers a browse thread finds ("servers:" line)
    QStringList Servers() const;
    void SetServers(const QStringList& names);
    // While held, a browse thread waits after recording its call; ReleaseBrowse lets it go on
    void HoldBrowse();
    void ReleaseBrowse();
    // Used by the browse thread: waits while the browse is held, then answers the servers
    QStringList AwaitServers();

    // What was received, in order
    QList<Call> Log() const;
    // The texts of executions, opens and PerformSQL "CUSTOM" texts (what the server ran), in order
    QStringList Statements() const;
    // "kind: text" per call ("perform KEYWORD: text" for PerformSQL), for compact comparisons
    QStringList CallLines() const;
    // "KEYWORD: text" of every PerformSQL call, keywords upper-cased, in order
    QStringList Performed() const;
    // How often a text was executed or opened
    int Count(const QString& sql) const;
    void ClearLog();
    // Recorded statements that were never asked for (keeps fixtures tidy)
    QStringList Unused() const;
    // "NAME=value" of every statement property set (SetProperty), in order; not in the call log
    // (ClearLog empties it too)
    QStringList Properties() const;
    // "NAME=value" of every connection property set (a connection's SetProperty), in order
    // (ClearLog empties it too)
    QStringList ConnectionProperties() const;

    // Used by the library's classes. Answer records the call and hands out the next reply for the
    // text and values; Peek finds it without recording or consuming it (for prepare). Both
    // throw the strict error for an unknown text.
    Reply Answer(const QString& kind, const QString& sql, const QList<QPair<QString, QVariant>>& params);
    Reply Peek(const QString& sql, const QList<QPair<QString, QVariant>>& params) const;
    // The plan text of a statement (recorded as the call kind "plan"); empty without a plan
    QString PlanText(const QString& sql, const QList<QPair<QString, QVariant>>& params);
    // Plan rows joined as the SQL Server library joins them
    static QString JoinPlanRows(const ResultSet& plan);
    void Record(const QString& kind, const QString& sql = QString(), const QList<QPair<QString, QVariant>>& params = {});
    void RecordProperty(const QString& name, const QString& value);
    void RecordConnectionProperty(const QString& name, const QString& value);
    // A connection's PerformSQL: recorded with its keyword; "CUSTOM" (run the text) and
    // "SYNTAXCHECK" (check it) are answered as an execution is, by the replies for the text (an
    // error reply fails the call); other keywords do nothing, as in the real libraries
    Reply Perform(const QString& keyword, const QString& sql);

    // The key a text is compared by
    static QString Normalized(const QString& sql);
    // A value as a scenario line writes it ('text', 12, NULL, x'00ff')
    static QString ValueText(const QVariant& v);

private:
    struct Entry {
        QString Key;
        QStringList Params;  // empty: any values
        bool HasParams = false;
        QList<Reply> Replies;
        int Next = 0;
        bool Used = false;
    };
    const Entry* Find(const QString& key, const QList<QPair<QString, QVariant>>& params) const;
    Entry* FindForUse(const QString& key, const QList<QPair<QString, QVariant>>& params);
    Reply NoReply(const QString& sql) const;
    void AddEntry(const QString& key, const QStringList& params, bool hasParams, const Reply& reply);

    mutable std::mutex m_mutex;
    QList<Entry> m_entries;
    QList<Call> m_log;
    QStringList m_properties;
    QStringList m_connectionProperties;
    QStringList m_servers;
    bool m_browseHeld = false;
    std::condition_variable m_browseReleased;
    bool m_strict = true;
    QString m_version = QStringLiteral("Replay 1.0");
    QString m_connectError;
};

// A column type by its scenario name ("integer", "string", ...); ftUnknown when unknown
TFieldType FieldTypeByName(const QString& name);

}  // namespace klrreplay
