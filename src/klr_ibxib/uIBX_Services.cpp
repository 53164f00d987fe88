#include "uIBX_Services.h"

#include <ibase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <mutex>
#include <type_traits>
#include <utility>

#include "uIBX_ServiceBlocks.h"

static_assert(sizeof(isc_svc_handle) == sizeof(uint32_t), "service handles are 32-bit");

namespace {

std::mutex g_loginLock;
TIBServiceLoginHandler g_login;

[[noreturn]] void ServicesFail(const QString& message) { throw EIBError(message); }

// The status vector as an exception: one line per message of fb_interpret
EIBError StatusError(const ISC_STATUS* status) {
    EIBError e;
    char buf[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p) > 0) e.Lines << QString::fromUtf8(buf);
    if (e.Lines.isEmpty()) e.Lines << QStringLiteral("The service call failed.");
    e.GdsCode = long(status[1]);
    e.SetMessage(e.Lines.join(u'\n'));
    return e;
}

[[noreturn]] void RaiseStatus(const ISC_STATUS* status) { throw StatusError(status); }

bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

QByteArray ReadItem(char item) { return QByteArray(1, item); }

// The inodes of this process's open sockets
QSet<quint64> SocketInodes() {
    QSet<quint64> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QString name = target.mid(target.lastIndexOf(u'/') + 1);
        if (name.startsWith(QLatin1String("socket:["))) inodes.insert(name.mid(8, name.size() - 9).toULongLong());
    }
    return inodes;
}

// The local TCP ports of the sockets with these inodes
QList<int> LocalPorts(const QSet<quint64>& inodes) {
    QList<int> ports;
    if (inodes.isEmpty()) return ports;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly)) continue;
        f.readLine();
        while (!f.atEnd()) {
            const QList<QByteArray> cols = f.readLine().simplified().split(' ');
            if (cols.size() < 10 || !inodes.contains(cols[9].toULongLong())) continue;
            const QByteArray& local = cols[1];  // address:port in hexadecimal
            bool ok = false;
            const int port = local.mid(local.lastIndexOf(':') + 1).toInt(&ok, 16);
            if (ok && !ports.contains(port)) ports << port;
        }
    }
    return ports;
}

// One parameter of a database parameter block: tag, 1-byte length, bytes
void AddDpb(QByteArray& dpb, char tag, const QByteArray& value) {
    dpb.append(tag);
    dpb.append(char(qMin<qsizetype>(value.size(), 255)));
    dpb.append(value.left(255));
}

// A short attachment to the work database with the service's server, protocol and login,
// detached when it goes
class TWorkAttachment {
public:
    TWorkAttachment(const QString& target, const KStringList& params) {
        QByteArray dpb(1, char(isc_dpb_version1));
        AddDpb(dpb, char(isc_dpb_user_name), params.Values(QStringLiteral("user_name")).toUtf8());
        AddDpb(dpb, char(isc_dpb_password), params.Values(QStringLiteral("password")).toUtf8());
        const QString role = params.Values(QStringLiteral("sql_role_name"));
        if (!role.isEmpty()) AddDpb(dpb, char(isc_dpb_sql_role_name), role.toUtf8());
        AddDpb(dpb, char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
        dpb.append(char(isc_dpb_utf8_filename));
        dpb.append(char(0));
        const QByteArray name = target.toUtf8();
        ISC_STATUS_ARRAY status{};
        isc_attach_database(status, short(name.size()), name.constData(), &m_db, short(dpb.size()), dpb.constData());
        if (Failed(status)) {
            const EIBError e = StatusError(status);
            Detach();
            throw e;
        }
    }
    TWorkAttachment(const TWorkAttachment&) = delete;
    TWorkAttachment& operator=(const TWorkAttachment&) = delete;
    ~TWorkAttachment() { Detach(); }

    // Runs a statement that answers one BIGINT in its first row (a select, or an execute block
    // that suspends once) in a transaction of its own, committed when it succeeded
    qint64 Number(const QByteArray& sql) {
        ISC_STATUS_ARRAY status{};
        isc_tr_handle tr = 0;
        isc_start_transaction(status, &tr, 1, &m_db, 0, nullptr);
        if (Failed(status)) throw StatusError(status);
        alignas(XSQLDA) char buffer[XSQLDA_LENGTH(1)] = {};
        auto* out = reinterpret_cast<XSQLDA*>(buffer);
        out->version = SQLDA_VERSION1;
        out->sqln = 1;
        out->sqld = 1;
        ISC_INT64 value = 0;
        short null = 0;
        out->sqlvar[0].sqltype = SQL_INT64 + 1;
        out->sqlvar[0].sqllen = sizeof value;
        out->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&value);
        out->sqlvar[0].sqlind = &null;
        isc_dsql_exec_immed2(status, &m_db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr, out);
        ISC_STATUS_ARRAY ignored{};
        if (Failed(status)) {
            const EIBError e = StatusError(status);
            isc_rollback_transaction(ignored, &tr);
            throw e;
        }
        isc_commit_transaction(status, &tr);
        if (Failed(status)) {
            const EIBError e = StatusError(status);
            if (tr) isc_rollback_transaction(ignored, &tr);
            throw e;
        }
        return null ? -1 : qint64(value);
    }

private:
    void Detach() {
        if (!m_db) return;
        ISC_STATUS_ARRAY ignored{};
        isc_detach_database(ignored, &m_db);
        m_db = 0;
    }
    isc_db_handle m_db = 0;
};

// The work database as the service reaches it: over TCP/IP on its server, else a file of the
// in-process engine
QString WorkTarget(const TIBCustomService& service, const QString& database) {
    if (service.GetProtocol() == IBX::TCP) return service.GetServerName().trimmed() + u':' + database;
    return database;
}

}  // namespace

TIBServiceLoginHandler IBX_SetServiceLoginHandler(TIBServiceLoginHandler handler) {
    std::lock_guard<std::mutex> lock(g_loginLock);
    return std::exchange(g_login, std::move(handler));
}

// ---------------------------------------------------------------------------------------------

TIBCustomService::~TIBCustomService() { Detach(); }

void TIBCustomService::SetServerName(const QString& name) {
    if (name == m_serverName) return;
    CheckInactive();
    m_serverName = name;
}

void TIBCustomService::SetProtocol(int protocol) {
    if (protocol == m_protocol) return;
    CheckInactive();
    if (protocol < IBX::TCP || protocol > IBX::Local) ServicesFail(QStringLiteral("Unknown service protocol %1.").arg(protocol));
    m_protocol = protocol;
}

void TIBCustomService::CheckActive() const {
    if (!GetActive()) ServicesFail(QStringLiteral("The service is not attached to a server."));
}

void TIBCustomService::CheckInactive() const {
    if (GetActive()) ServicesFail(QStringLiteral("The service is attached: detach it first."));
}

QString TIBCustomService::ServiceManagerName() const {
    switch (m_protocol) {
    case IBX::TCP:
        if (m_serverName.trimmed().isEmpty()) ServicesFail(QStringLiteral("No server name is given for a TCP/IP service."));
        return m_serverName.trimmed() + QStringLiteral(":service_mgr");
    case IBX::SPX: ServicesFail(QStringLiteral("The SPX protocol is not supported here: use TCP/IP."));
    case IBX::NamedPipe: ServicesFail(QStringLiteral("Named pipes are not supported here: use TCP/IP."));
    default: return QStringLiteral("service_mgr");
    }
}

void TIBCustomService::Attach() {
    if (GetActive()) return;
    const QByteArray name = ServiceManagerName().toUtf8();
    if (m_loginPrompt) {
        TIBServiceLoginHandler login;
        {
            std::lock_guard<std::mutex> lock(g_loginLock);
            login = g_login;
        }
        if (login) {
            QString user = m_params.Values(QStringLiteral("user_name"));
            QString password;
            if (!login(m_serverName, user, password)) ServicesFail(QStringLiteral("The login was cancelled."));
            m_params.SetValue(QStringLiteral("user_name"), user);
            m_params.SetValue(QStringLiteral("password"), password);
        }
    }
    const QByteArray spb = IBX_AttachBlock(m_params);
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = 0;
    const bool remote = m_protocol == IBX::TCP;
    const QSet<quint64> before = remote ? SocketInodes() : QSet<quint64>();
    isc_service_attach(status, 0, name.constData(), &handle, static_cast<unsigned short>(spb.size()), spb.constData());
    m_attachPorts.clear();
    if (remote && !Failed(status)) m_attachPorts = LocalPorts(SocketInodes() - before);
    if (Failed(status)) {
        if (handle) {
            ISC_STATUS_ARRAY ignored{};
            isc_service_detach(ignored, &handle);
        }
        RaiseStatus(status);
    }
    m_handle = handle;
}

void TIBCustomService::Detach() {
    if (!m_handle) return;
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    m_handle = 0;
    isc_service_detach(status, &handle);
}

QByteArray TIBCustomService::Query(const QByteArray& send, const QByteArray& request, int bufferSize) {
    CheckActive();
    QByteArray result(bufferSize, '\0');
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    isc_service_query(status, &handle, nullptr, static_cast<unsigned short>(send.size()), send.constData(),
                      static_cast<unsigned short>(request.size()), request.constData(),
                      static_cast<unsigned short>(result.size()), result.data());
    if (Failed(status)) RaiseStatus(status);
    return result;
}

// ---------------------------------------------------------------------------------------------

void TIBServerProperties::FetchVersionInfo() {
    QByteArray request;
    request.append(char(isc_info_svc_version));
    request.append(char(isc_info_svc_server_version));
    request.append(char(isc_info_svc_implementation));
    m_version = IBX_ParseVersionInfo(Query(QByteArray(), request, 1024));
}

void TIBServerProperties::FetchDatabaseInfo() {
    m_dbInfo = IBX_ParseDatabaseInfo(Query(QByteArray(), ReadItem(char(isc_info_svc_svr_db_info)), 65535));
}

// ---------------------------------------------------------------------------------------------

void TIBControlService::ServiceStart() {
    CheckActive();
    const QByteArray action = ServiceStartBlock();
    // What was there before the start, to tell the work's own attachment apart on a cancel
    m_workMark = WorkName().isEmpty() ? -1 : ReadWorkMark();
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(action.size()), action.constData());
    if (Failed(status)) {
        const EIBError e = StatusError(status);
        // Busy: the last service of this attachment still works, and is left as it is
        if (e.GdsCode == isc_svc_in_use) throw e;
        // A service that failed at once still holds its error on the server
        m_pending.clear();
        DrainAfterError();
        m_eof = true;
        throw e;
    }
    m_pending.clear();
    m_eof = false;
    AfterStart();
}

void TIBControlService::DrainAfterError() {
    // The server repeats a service's error once more, then reports the end; a few reads free it
    for (int i = 0; i < 5; ++i) {
        try {
            const TIBOutputAnswer a =
                IBX_ParseOutputAnswer(Query(TimeoutItem(), QByteArray(1, char(isc_info_svc_to_eof)), 32768),
                                      char(isc_info_svc_to_eof));
            if (a.End()) break;
        } catch (const EIBError&) {
        }
    }
}

QByteArray TIBControlService::TimeoutItem() const {
    // The wait travels as tag, 2-byte length 4, then the seconds
    QByteArray item;
    item.append(char(isc_info_svc_timeout));
    item.append(char(4));
    item.append(char(0));
    const uint32_t seconds = uint32_t(GetReadTimeout());
    for (int i = 0; i < 4; ++i) item.append(char((seconds >> (8 * i)) & 0xff));
    return item;
}

QByteArray TIBControlService::ReadOutput(Read kind) {
    if (m_eof) return QByteArray();
    const char item = kind == Read::Line    ? char(isc_info_svc_line)
                      : kind == Read::Chunk ? char(isc_info_svc_to_eof)
                                            : char(isc_info_svc_get_users);
    const QByteArray sendItems = TimeoutItem();
    QByteArray out;
    for (;;) {
        TIBOutputAnswer answer;
        try {
            answer = IBX_ParseOutputAnswer(Query(sendItems, QByteArray(1, item), 32768), item);
        } catch (const EIBError&) {
            // A failed service: its error once, and the service freed for the next start
            DrainAfterError();
            m_eof = true;
            throw;
        }
        out += answer.Data;
        if (answer.End()) {
            m_eof = true;
            break;
        }
        // A line longer than the buffer comes in pieces; everything else is handed out as it came
        if (!(kind == Read::Line && answer.Truncated && !answer.Data.isEmpty())) break;
    }
    return out;
}

bool TIBControlService::GetIsServiceRunning() {
    if (!GetActive() || m_eof) return false;
    m_pending += ReadOutput(Read::Chunk);
    return !m_eof;
}

QString TIBControlAndQueryService::GetNextLine() {
    for (;;) {
        const qsizetype nl = m_pending.indexOf('\n');
        if (nl >= 0) {
            QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 1);
            if (line.endsWith('\r')) line.chop(1);
            return QString::fromUtf8(line.constData(), line.size());
        }
        if (m_eof) {
            if (m_pending.isEmpty()) return QString();
            const QByteArray rest = std::exchange(m_pending, QByteArray());
            return QString::fromUtf8(rest.constData(), rest.size());
        }
        if (!m_pending.isEmpty()) {
            // Output kept by GetIsServiceRunning: complete its last line first
            const QByteArray more = ReadOutput(Read::Chunk);
            if (more.isEmpty() && !m_eof) return QString();
            m_pending += more;
            continue;
        }
        QByteArray line = ReadOutput(Read::Line);
        // Nothing within the wait, or the end: a line always has at least one byte, because the
        // server hands out its line break as one blank
        if (line.isEmpty()) return QString();
        if (line.endsWith(' ')) line.chop(1);
        return QString::fromUtf8(line.constData(), line.size());
    }
}

QString TIBControlAndQueryService::GetNextChunk() {
    if (!m_pending.isEmpty()) {
        const QByteArray chunk = std::exchange(m_pending, QByteArray());
        return QString::fromUtf8(chunk.constData(), chunk.size());
    }
    const QByteArray chunk = ReadOutput(Read::Chunk);
    if (chunk.isEmpty()) return QString();
    return QString::fromUtf8(chunk.constData(), chunk.size());
}

// ---------------------------------------------------------------------------------------------
// Ending the work: only an attachment that is provably the service's own is ever ended

qint64 TIBControlService::ReadWorkMark() const {
    const QString database = WorkDatabase().trimmed();
    if (database.isEmpty() || (GetProtocol() != IBX::TCP && GetProtocol() != IBX::Local)) return -1;
    try {
        TWorkAttachment att(WorkTarget(*this, database), Params());
        return att.Number(QByteArrayLiteral("select cast(current_connection as bigint) from rdb$database"));
    } catch (const EIBError&) {
        // No database yet (a restore that creates it), or none this login may open
        return -1;
    }
}

int TIBControlService::EndOwnWorkAttachment() {
    // How the service's own connection shows in MON$ATTACHMENTS: over TCP/IP the server gives
    // the work's attachment the address of the service connection, whose local port is this
    // program's own; the in-process engine runs it in this process, with no protocol between.
    // Only numbers of this program go into the statement; the user comes from CURRENT_USER.
    QString road;
    if (GetProtocol() == IBX::TCP) {
        for (int port : m_attachPorts)
            road += (road.isEmpty() ? QString() : QStringLiteral(" or ")) +
                    QStringLiteral("a.mon$remote_address like '%/%1'").arg(port);
    } else if (GetProtocol() == IBX::Local) {
        road = QStringLiteral("a.mon$remote_protocol is null and a.mon$server_pid = %1").arg(QCoreApplication::applicationPid());
    }
    if (road.isEmpty() || m_workMark < 0) return 0;
    const QByteArray sql = QStringLiteral(
                               "execute block returns (n bigint) as declare id bigint; begin n = 0; "
                               "for select a.mon$attachment_id from mon$attachments a "
                               "where a.mon$attachment_id > %1 and a.mon$attachment_id <> current_connection "
                               "and a.mon$system_flag = 0 and a.mon$remote_process is null and a.mon$remote_pid is null "
                               "and a.mon$user = current_user and (%2) into :id do n = n + 1; "
                               "if (n = 1) then delete from mon$attachments where mon$attachment_id = :id; suspend; end")
                               .arg(m_workMark)
                               .arg(road)
                               .toUtf8();
    TWorkAttachment att(WorkTarget(*this, WorkDatabase().trimmed()), Params());
    return int(att.Number(sql));
}

void TIBControlService::CannotStop(const EIBError* reason) {
    Detach();
    m_eof = true;
    m_pending.clear();
    EIBError e(QStringLiteral("The server goes on with the %1; it cannot be stopped from here.").arg(WorkName()));
    if (reason) {
        e.Lines = reason->Lines;
        e.GdsCode = reason->GdsCode;
    }
    throw e;
}

void TIBControlService::CancelServerWork(int seconds) {
    const QString database = WorkDatabase().trimmed();
    if (!GetActive() || m_eof || database.isEmpty() || WorkName().isEmpty()) {
        Detach();
        m_eof = true;
        m_pending.clear();
        return;
    }
    // Without a mark nothing tells the work's attachment apart
    if (m_workMark < 0) CannotStop(nullptr);
    // The work's attachment may show a moment after the start: a few looks without reading, so
    // the work does not go on meanwhile
    int found = 0;
    try {
        for (int look = 0; look < 5 && found == 0; ++look) {
            if (look > 0) QThread::msleep(200);
            found = EndOwnWorkAttachment();
        }
    } catch (const EIBError& e) {
        // The database cannot be attached (a restore keeps its new database shut down for
        // everything but its own attachment) or the login may not end attachments
        CannotStop(&e);
    }
    if (found != 1) CannotStop(nullptr);
    try {
        for (int round = 0; round < 3 && !m_eof; ++round) {
            // The service reports the end of its attachment as its error, then ends
            QDeadlineTimer deadline(qMax(1, seconds / 3) * 1000);
            while (!m_eof && !deadline.hasExpired()) {
                try {
                    ReadOutput(Read::Chunk);
                } catch (const EIBError&) {
                }
            }
            if (m_eof || round == 2) break;
            // Still there: its own attachment once more (none left: it only takes its time)
            if (EndOwnWorkAttachment() > 1) break;
        }
    } catch (const EIBError&) {
        Detach();
        m_eof = true;
        m_pending.clear();
        throw;
    }
    m_pending.clear();
    const bool stopped = m_eof;
    Detach();
    m_eof = true;
    if (!stopped) throw EIBError(QStringLiteral("The server did not end the service's work in time."));
}
