/*
 * Builds connection strings, rewords driver failures and feeds the SQL monitor for the server
 * libraries. Failed opens pass through KLR_ODBCOpenNamingDriver, and other failures become server
 * texts in KLR_ODBCDatabaseError. The hub guards its connection list and monitor pointer with
 * m_mutex, while delivery and monitor destruction also hold m_dispatch, which is taken first. Hook
 * and Unhook set and clear the handler through which a connection announces its statements.
 */
#include "uKLR_ODBCServer.h"

#include <algorithm>

#include "KOdbcCatalogRules.h"
#include "KOdbcConnectionString.h"
#include "KOdbcQuery.h"
#include "uKLR_PasswordMask.h"

// ---- connection strings ----

void TKLR_ODBCConnectionString::AddBraced(const char* key, const QString& value) {
    QString v = value;
    // A single "}" would close the value early: "a}b" has to become "{a}}b}".
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    m_items.append(QLatin1String(key) + QLatin1String("={") + v + QLatin1Char('}'));
}

TKLR_ODBCConnectionString& TKLR_ODBCConnectionString::Add(const char* key, const QString& value) {
    if (m_braceEvery)
        AddBraced(key, value);
    else
        m_items.append(QLatin1String(key) + QLatin1Char('=') + OdbcQuoteValue(value));
    return *this;
}

// The value goes in unquoted, so a ";" in it would start another item; the caller answers for its
// form.
TKLR_ODBCConnectionString& TKLR_ODBCConnectionString::AddRaw(const char* key, const QString& value) {
    m_items.append(QLatin1String(key) + QLatin1Char('=') + value);
    return *this;
}

TKLR_ODBCConnectionString& TKLR_ODBCConnectionString::AddSourceOrDriver(const QString& dsn, const QString& driver) {
    // A data source wins over the driver, which is then left out of the string. A name of blanks
    // counts as none.
    if (!dsn.trimmed().isEmpty()) return Add("DSN", dsn.trimmed());
    AddBraced("Driver", driver.trimmed());
    return *this;
}

// ---- errors ----

QString KLR_ODBCServerText(const QString& message) {
    QString s = message;
    // Each pass drops one leading bracket pair: "[A][B]Login failed" becomes "[B]Login failed",
    // then "Login failed". A bracket that never closes ends the loop and stays in the text.
    while (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        if (close < 0) break;
        s = s.mid(close + 1);
    }
    return s;
}

bool KLR_ODBCDriverMissing(const EOdbcError& e) {
    for (const KOdbcDiag& d : e.Records()) {
        if (d.State == QLatin1String("IM002") || d.State == QLatin1String("IM003")) return true;
        // unixODBC reports a library it cannot load under a general state, so the state alone does
        // not tell and the text is searched too.
        if (d.Message.contains(QLatin1String("Can't open lib"), Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString KLR_ODBCDriverMissingText(const QString& driver, const QString& where) {
    return QStringLiteral("The ODBC driver '%1' is not installed; install it or name another in %2").arg(driver, where);
}

void KLR_ODBCOpenNamingDriver(const std::function<void()>& open, const QString& dsn, const QString& driver,
                              const QString& where) {
    try {
        open();
    } catch (const EOdbcError& e) {
        // The bare throw passes the original exception on with its type and diagnostic records.
        if (!KLR_ODBCDriverMissing(e)) throw;
        const QString text =
            dsn.trimmed().isEmpty()
                ? KLR_ODBCDriverMissingText(driver.trimmed(), where)
                : QStringLiteral("The ODBC data source '%1' is not defined or its driver is not installed; define it "
                                 "or name another in %2")
                      .arg(dsn.trimmed(), where);
        EKLR_DatabaseException x{KStringList(QStringList{text})};
        x.SetMessage(text);
        throw x;
    }
}

QString KLR_ODBCLinkLostText() { return QStringLiteral("The connection to the server was lost; connect again to go on."); }

EKLR_DatabaseException KLR_ODBCDatabaseError(const std::exception& e) {
    // An exception already converted comes back as it is, so converting twice does not strip
    // brackets a second time.
    if (auto* known = dynamic_cast<const EKLR_DatabaseException*>(&e)) return *known;
    QStringList lines;
    if (auto* odbc = dynamic_cast<const EOdbcError*>(&e)) {
        if (KOdbcLinkLost(*odbc)) lines.append(KLR_ODBCLinkLostText());
        for (const KOdbcDiag& d : odbc->Records())
            if (!d.Message.isEmpty()) lines.append(KLR_ODBCServerText(d.Message));
        // Without records the exception's own message is used, after the lost-link line if there
        // is one. It also steps in when every record was empty, so the list always has a line.
        if (odbc->Records().isEmpty() || lines.isEmpty()) lines.append(odbc->Message());
    } else if (auto* x = dynamic_cast<const Exception*>(&e)) {
        lines.append(x->Message());
    } else {
        lines.append(QString::fromUtf8(e.what()));
    }
    EKLR_DatabaseException out{KStringList(lines)};
    out.SetMessage(lines.join(QLatin1Char('\n')));
    return out;
}

void KLR_ODBCInfoToOutput(TKLR_Connection& connection, const KOdbcDiagList& records) {
    for (const KOdbcDiag& d : records) {
        connection.DoServerOutputMulti(QStringLiteral("< "), KLR_ODBCServerText(d.Message));
        connection.DoServerOutput(QString());
    }
}

QVariant KLR_ODBCFirstValue(KOdbcConnection& odbc, const QString& sql) {
    KOdbcQuery q(&odbc);
    // Colons in the text, as in a time literal, are not to be taken for parameters.
    q.SetParamCheck(false);
    q.SetSQLText(sql);
    q.Open();
    QList<QVariant> row;
    QVariant v;
    if (q.FieldCount() > 0 && q.FetchRow(row) && !row.isEmpty()) v = row.first();
    q.Close();
    return v;
}

// ---- the monitor ----

void TKLR_ODBCMonitorHub::Join(KOdbcConnection& odbc) {
    // Listing and hooking happen under one lock, so a monitor created at the same moment either
    // finds the connection in the list or is found here.
    std::lock_guard<std::mutex> g(m_mutex);
    m_live.push_back(&odbc);
    if (m_monitor) m_monitor->Hook(odbc);
}

void TKLR_ODBCMonitorHub::Leave(KOdbcConnection& odbc) {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // The connection leaves the list before it is unhooked; the other way round, a monitor
        // created in between could hook it again.
        m_live.erase(std::remove(m_live.begin(), m_live.end(), &odbc), m_live.end());
    }
    TKLR_ODBCMonitor::Unhook(odbc);
}

int TKLR_ODBCMonitorHub::LiveCount() {
    std::lock_guard<std::mutex> g(m_mutex);
    return int(m_live.size());
}

TKLR_ODBCMonitor::TKLR_ODBCMonitor(TKLR_ODBCMonitorHub& hub) : m_hub(hub) {
    std::lock_guard<std::mutex> g(hub.m_mutex);
    // Check and registration share one lock, so two monitors cannot both pass. The throw comes
    // before the hub is changed, and the existing monitor keeps working.
    if (hub.m_monitor) throw Exception(QStringLiteral("Internal error - already created a SQL Monitor component."));
    hub.m_monitor = this;
    for (KOdbcConnection* c : hub.m_live) Hook(*c);
}

TKLR_ODBCMonitor::~TKLR_ODBCMonitor() {
    // Waits for a delivery running on another thread. On the delivering thread itself the
    // recursive lock lets a handler free its monitor.
    std::lock_guard<std::recursive_mutex> dispatch(m_hub.m_dispatch);
    std::lock_guard<std::mutex> g(m_hub.m_mutex);
    for (KOdbcConnection* c : m_hub.m_live) Unhook(*c);
    if (m_hub.m_monitor == this) m_hub.m_monitor = nullptr;
}

QString TKLR_ODBCMonitor::FormatLine(const QDateTime& at, const QString& sql) {
    // In Qt formats MM is the month and mm the minutes; hh without an AM/PM mark runs from 00 to
    // 23.
    return at.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QLatin1String(": ") + sql;
}

void TKLR_ODBCMonitor::Hook(KOdbcConnection& odbc) {
    // The connection may have taken the handler just before the monitor unhooked it: deliver
    // only while this monitor is still the live one, and keep it alive until delivered
    // (the hub outlives every monitor; this one is only compared until it is known alive)
    odbc.SetWillExecuteHandler([this, &hub = m_hub](const QString& sql) {
        std::lock_guard<std::recursive_mutex> dispatch(hub.m_dispatch);
        {
            // m_mutex is released before the event fires, so a handler may call back into the hub,
            // which locks it again. m_dispatch stays held and keeps the monitor alive.
            std::lock_guard<std::mutex> g(hub.m_mutex);
            if (hub.m_monitor != this) return;
        }
        DoOnStatement(FormatLine(QDateTime::currentDateTime(), MaskPasswordLiterals(sql)));
    });
}

void TKLR_ODBCMonitor::Unhook(KOdbcConnection& odbc) { odbc.SetWillExecuteHandler(nullptr); }
