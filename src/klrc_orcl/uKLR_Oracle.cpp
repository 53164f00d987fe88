/*
 * Connects to Oracle through ODBC and adds what the session needs around its statements:
 * transactions and DBMS_OUTPUT. The free functions build the connection string, normalise the
 * version and judge by its first word whether a statement opens a transaction. Statements call
 * BeforeStatement ahead of running, or CommitOpenTransaction afterwards when they commit on their
 * own; both tell the connection's transactions about the change. The flag m_serverOutput outlives
 * a session, and AfterOpen applies it to the next one.
 */
#include "uKLR_Oracle.h"

#include <QtCore/QRegularExpression>

#include "KOdbcQuery.h"

const char* const kOracleDefaultDriver = "Oracle 19 ODBC driver";

// The length is tested before a line is fetched, so no fetched line is lost when the block stops.
// At most 16000 bytes are held when one more line of up to 16000 bytes and its line feed come in,
// 32001 in all, which fits the 32767 of the variable. Longer lines are cut to 16000 bytes. At the
// start t is NULL, the test is not true and the loop goes on.
const char* const kOracleReadServerOutput =
    "DECLARE l VARCHAR2(32767); s INTEGER; t VARCHAR2(32767); m INTEGER := 0; "
    "BEGIN LOOP IF LENGTHB(t) > 16000 THEN m := 1; EXIT; END IF; "
    "DBMS_OUTPUT.GET_LINE(l, s); EXIT WHEN s <> 0; t := t || SUBSTRB(l, 1, 16000) || CHR(10); END LOOP; "
    ":more := m; :text := t; END;";

namespace {
bool IsServerOutput(const QString& name) { return name.compare(QLatin1String("SERVEROUTPUT"), Qt::CaseInsensitive) == 0; }
// 1 for ON, 0 for OFF, -1 for anything else
int OnOff(const QString& value) {
    // Callers take -1 as "no decision" and leave the present state alone.
    const QString v = value.trimmed().toUpper();
    if (v == QLatin1String("ON") || v == QLatin1String("1") || v == QLatin1String("TRUE")) return 1;
    if (v == QLatin1String("OFF") || v == QLatin1String("0") || v == QLatin1String("FALSE")) return 0;
    return -1;
}

// The text after the comments and blanks it starts with
QString AfterLeadingComments(const QString& sql) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && sql.at(i).isSpace()) ++i;
        // Stops at the line feed, which the next round skips as a blank.
        if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql.at(i) != QLatin1Char('\n')) ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            return sql.mid(i);
        }
    }
}
}  // namespace

QString OracleConnectionString(const QString& dsn, const QString& driver, const TKLR_OracleLogin& login) {
    const QString role = login.ConnectAs.trimmed();
    // Checked before any text is built: an empty role and "Normal" in any case pass, every other
    // role raises.
    if (!role.isEmpty() && role.compare(QLatin1String("Normal"), Qt::CaseInsensitive) != 0) {
        const QString text = QStringLiteral("Connecting as %1 is not offered through the Oracle ODBC driver; connect as "
                                            "Normal, with a user that holds the privileges needed")
                                 .arg(role.toUpper());
        EKLR_DatabaseException e{KStringList(QStringList{text})};
        e.SetMessage(text);
        throw e;
    }
    TKLR_ODBCConnectionString items;
    items.AddSourceOrDriver(dsn, driver);
    if (dsn.trimmed().isEmpty()) {
        // "DIRECT" must match in case. Host db1, no port and service ORCL give "//db1:1521/ORCL";
        // without a service name the last part is left off.
        if (login.ConnectType.trimmed() == QLatin1String("DIRECT")) {
            const QString port = login.Port.trimmed().isEmpty() ? QStringLiteral("1521") : login.Port.trimmed();
            QString dbq = QStringLiteral("//%1:%2").arg(login.Server.trimmed(), port);
            if (!login.ServiceName.trimmed().isEmpty()) dbq += QLatin1Char('/') + login.ServiceName.trimmed();
            items.Add("DBQ", dbq);
        } else {
            items.Add("DBQ", login.Server.trimmed());
        }
    }
    items.Add("UID", login.UserName);
    items.Add("PWD", login.Password);
    return items.Text();
}

QString OracleVersionText(const QString& answer) {
    // At least one dot is required, so in "Oracle 19 Release 19.3.0" the lone 19 is passed over
    // and "19.3.0" is taken.
    static const QRegularExpression dotted(QStringLiteral("\\d+(\\.\\d+)+"));
    const QRegularExpressionMatch m = dotted.match(answer);
    if (!m.hasMatch()) return answer.trimmed();
    QStringList parts = m.captured(0).split(QLatin1Char('.'));
    for (QString& p : parts) p = QString::number(p.toULongLong());
    return parts.join(QLatin1Char('.'));
}

bool OracleStatementOpensTransaction(const QString& sql) {
    static const QRegularExpression first(QStringLiteral("^[A-Za-z]+"));
    const QString text = AfterLeadingComments(sql);
    const QString word = first.match(text).captured(0).toUpper();
    static const QStringList changing = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                         QStringLiteral("MERGE"),  QStringLiteral("LOCK"),   QStringLiteral("BEGIN"),
                                         QStringLiteral("DECLARE"), QStringLiteral("CALL")};
    if (changing.contains(word)) return true;
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH")) return false;
    static const QRegularExpression forUpdate(QStringLiteral("\\bFOR\\s+UPDATE\\b"), QRegularExpression::CaseInsensitiveOption);
    return forUpdate.match(text).hasMatch();
}

namespace {
// One hub for the library, created at the first call; the connections and KLR_OracleMonitorHub
// share it.
TKLR_ODBCMonitorHub& OracleHub() {
    static TKLR_ODBCMonitorHub hub;
    return hub;
}
}  // namespace

TKLR_ODBCMonitorHub& KLR_OracleMonitorHub() { return OracleHub(); }

TKLR_OracleConnection::TKLR_OracleConnection() : TKLR_ODBCServerConnection(OracleHub()) {}
TKLR_OracleConnection::~TKLR_OracleConnection() = default;

QString TKLR_OracleConnection::GetDatabaseName() {
    // The base class is named outright, since a plain call would come back to this method without
    // end.
    const QString given = TKLR_ODBCServerConnection::GetDatabaseName();
    return given.isEmpty() ? GetUserName() : given;
}

TKLR_OracleLogin TKLR_OracleConnection::Login() {
    // The values are matched to the fields of TKLR_OracleLogin by position, so both orders must
    // change together.
    return {GetServerName(), Param("CONNECTTYPE"), Param("PORT"), Param("SERVICENAME"),
            GetUserName(),   GetPassword(),        Param("CONNECTAS")};
}

QString TKLR_OracleConnection::ConnectionString() { return OracleConnectionString(DataSourceName(), DriverName(), Login()); }

QString TKLR_OracleConnection::AfterOpen() {
    QString version;
    try {
        version = KLR_ODBCFirstValue(Odbc(), QStringLiteral("select version from product_component_version where "
                                                            "product like 'Oracle%'"))
                      .toString();
    } catch (const EOdbcError&) {
        // an older dictionary, or a data source that is no Oracle: the driver's answer
    }
    // An empty answer falls back to the driver just as a failed query does.
    if (version.trimmed().isEmpty()) version = Odbc().Version();
    // the parameter decides; else what the session was switched to before stays
    if (OnOff(Param("SERVEROUTPUT")) >= 0) m_serverOutput = OnOff(Param("SERVEROUTPUT")) == 1;
    // DBMS_OUTPUT is switched per session, so a new session must be told again even when the flag
    // was already on.
    if (m_serverOutput) SetServerOutput(true);
    return OracleVersionText(version);
}

// Without a session only the flag changes, and AfterOpen acts on it later. On a live one the
// server is told first and the flag follows.
void TKLR_OracleConnection::SetServerOutput(bool on) {
    if (GetConnected()) {
        KOdbcQuery q(&Odbc());
        q.SetParamCheck(false);
        // NULL as the buffer size means no limit on the lines held.
        q.SetSQLText(on ? QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;") : QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;"));
        try {
            q.ExecSQL();
        } catch (const Exception& e) {
            RaiseFailure(e);
        }
    }
    m_serverOutput = on;
}

// Repeats the PL/SQL block until it reports that nothing waits. Reading removes the lines from the
// server, so a second call right afterwards does not bring them again.
QStringList TKLR_OracleConnection::ReadServerOutput() {
    QStringList lines;
    if (!GetConnected()) return lines;
    KOdbcQuery q(&Odbc());
    q.SetSQLText(QString::fromLatin1(kOracleReadServerOutput));
    KOdbcParam& more = q.Params().ParamByName(QStringLiteral("more"));
    more.DataType = ftInteger;
    more.Direction = KOdbcParamDirection::Output;
    KOdbcParam& text = q.Params().ParamByName(QStringLiteral("text"));
    text.DataType = ftString;
    text.Direction = KOdbcParamDirection::Output;
    // As large as the PL/SQL variable, so that a full block of text fits.
    text.Size = 32767;
    // bounded: a session printing without end does not hold the statement forever
    for (int call = 0; call < 1000; ++call) {
        try {
            q.ExecSQL();
        } catch (const Exception& e) {
            RaiseFailure(e);
        }
        QString got = q.Params().ParamByName(QStringLiteral("text")).Value.toString();
        if (!got.isEmpty()) {
            // Each line ends with a line feed, so the last one would add an empty line when split:
            // "a\nb\n" must give a and b. A text of just one line feed still gives one empty line,
            // as printed.
            if (got.endsWith(QLatin1Char('\n'))) got.chop(1);
            lines.append(got.split(QLatin1Char('\n')));
        }
        // After 1000 rounds the loop ends too, and lines still waiting stay on the server for the
        // next call.
        if (q.Params().ParamByName(QStringLiteral("more")).Value.toInt() != 1) break;
    }
    return lines;
}

void TKLR_OracleConnection::BeforeStatement(const QString& sql) {
    // With a transaction already open nothing is started, so successive changes share it until the
    // caller commits or rolls back.
    if (!GetConnected() || Odbc().InTransaction() || !OracleStatementOpensTransaction(sql)) return;
    try {
        if (!SupportsTransactions()) return;
        Odbc().StartTransact();
    } catch (const Exception& e) {
        RaiseFailure(e);
    }
    TellTransactions();
}

// Called after the session's transaction has begun or been committed here, because the transaction
// objects did not do it themselves.
void TKLR_OracleConnection::TellTransactions() {
    for (int i = 0; i < GetTransactionCount(); ++i)
        if (TKLR_Transaction* t = GetTransaction(i)) t->DoOnStatusChanged();
}

// Does nothing without a session or an open transaction, so it can follow any statement.
void TKLR_OracleConnection::CommitOpenTransaction() {
    if (!GetConnected() || !Odbc().InTransaction()) return;
    try {
        Odbc().Commit();
    } catch (const Exception& e) {
        RaiseFailure(e);
    }
    TellTransactions();
}


QString TKLR_OracleConnection::GetProperty(const QString& name) {
    if (!IsServerOutput(name)) return QString();
    return m_serverOutput ? QStringLiteral("ON") : QStringLiteral("OFF");
}

void TKLR_OracleConnection::SetProperty(const QString& name, const QString& value) {
    // A value that is neither on nor off is ignored and does not switch output off.
    if (IsServerOutput(name) && OnOff(value) >= 0) SetServerOutput(OnOff(value) == 1);
}
