/*
 * Looks up SQL Server names on a worker thread and adds them to a combo box, and also lists ODBC
 * data sources and runs the ODBC administrator. The worker never touches the combo box itself:
 * AddName queues each name to the application's thread. State needed by those queued calls lives
 * in a Shared block that outlives the thread object. ForceTerminate marks that block detached,
 * after which names still on their way are dropped and the end handler is not called.
 */
#include "uServerList.h"

#include <mutex>

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <sql.h>
#include <sqlext.h>

// Owned jointly by the thread object and the calls it has queued. The lock guards detached, which
// both threads read.
struct TGetServerListBaseThread::Shared {
    std::mutex lock;
    bool detached = false;
    std::function<void()> onEnd;  // main thread only
    QPointer<QComboBox> combo;    // read on the main thread only
};

// For "SERVER:Server={A, B};UID:Login=?" the first section is cut after its brace to "A, B}",
// loses the last character and splits into "A" and "B". An answer whose first section has no brace
// gives an empty list.
QStringList KLR_ParseBrowseAnswer(const QString& answer) {
    QString first = answer.section(QLatin1Char(';'), 0, 0);
    const int brace = first.indexOf(QLatin1Char('{'));
    if (brace < 0) return {};
    first = first.mid(brace + 1);
    first.chop(1);
    QStringList names;
    for (const QString& n : first.split(QLatin1Char(','), Qt::SkipEmptyParts)) names << n.trimmed();
    return names;
}

TGetServerListBaseThread::TGetServerListBaseThread(int serverTypeMask, QComboBox* combo)
    : m_shared(std::make_shared<Shared>()), m_mask(serverTypeMask) {
    m_shared->combo = combo;
    // Connected before deleteLater so that the end handler runs, and the owner drops its pointer,
    // before the object is destroyed.
    connect(this, &QThread::finished, this, [shared = m_shared] {
        std::function<void()> end;
        {
            std::lock_guard<std::mutex> g(shared->lock);
            if (!shared->detached) end = shared->onEnd;
        }
        if (end) end();
    });
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TGetServerListBaseThread::~TGetServerListBaseThread() {
    requestInterruption();
    wait();
}

void TGetServerListBaseThread::SetEndHandler(std::function<void()> handler) { m_shared->onEnd = std::move(handler); }

// Call on the main thread, where the handler and combo box are used. It does not wait: the worker
// ends at its next stop check, and the object then deletes itself.
void TGetServerListBaseThread::ForceTerminate() {
    {
        std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->detached = true;
    }
    m_shared->onEnd = nullptr;
    m_shared->combo = nullptr;
    requestInterruption();
}

void TGetServerListBaseThread::AddName(const QString& name) {
    {
        std::lock_guard<std::mutex> g(m_shared->lock);
        if (m_shared->detached) return;
    }
    QObject* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [shared = m_shared, name] {
            {
                // Checked again on delivery, because ForceTerminate may have run after the name
                // was queued.
                std::lock_guard<std::mutex> g(shared->lock);
                if (shared->detached) return;
            }
            if (shared->combo) shared->combo->addItem(name);
        },
        Qt::QueuedConnection);
}

void TGetServerListThread::run() {
    // The network server enumeration exists only on another platform family: nothing to list
}

TGetSQLServerListThread::TGetSQLServerListThread(int serverTypeMask, QComboBox* combo,
                                                 std::unique_ptr<IKLR_ServerBrowser> browser)
    : TGetServerListThread(serverTypeMask, combo), m_browser(std::move(browser)) {}

QString TGetSQLServerListThread::BrowseConnectionString() { return QStringLiteral("Driver={SQL Server}"); }

// Browses in two steps: the first answer names the servers, then each server is browsed for the
// names that go to the combo box. A failing browse skips that server, while a failing
// SetBrowseServer ends the loop.
void TGetSQLServerListThread::run() {
    // An exception leaving a thread's run would terminate the program, so none may escape.
    try {
        TGetServerListThread::run();
        if (Stopped()) return;
        if (!m_browser) m_browser = KLR_CreateOdbcServerBrowser();
        if (!m_browser) return;
        QStringList answers;
        QStringList servers;
        if (!m_browser->BrowseConnect(BrowseConnectionString(), answers) || Stopped()) {
            m_browser->Disconnect();
            return;
        }
        for (const QString& a : answers) servers << KLR_ParseBrowseAnswer(a);
        for (const QString& server : servers) {
            if (Stopped()) break;
            // Ends the preceding browse, which otherwise leaves the connection handle waiting for
            // more attributes.
            m_browser->Disconnect();
            if (!m_browser->SetBrowseServer(server) || Stopped()) break;
            if (server.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0) continue;
            QStringList instances;
            if (!m_browser->BrowseConnect(BrowseConnectionString(), instances)) continue;
            for (const QString& a : instances)
                for (const QString& name : KLR_ParseBrowseAnswer(a)) {
                    if (Stopped()) break;
                    AddName(name);
                }
        }
        m_browser->Disconnect();
    } catch (...) {
        // a failing browse only leaves the combo box with fewer names
    }
}

TGetServerListBaseThread* GetServerNamesThread(int serverTypeMask, QComboBox* combo, bool sqlServerBrowse,
                                               std::function<void()> endHandler,
                                               std::unique_ptr<IKLR_ServerBrowser> browser) {
    // Without the SQL Server browse there is no thread, and the end handler is never called.
    if (!sqlServerBrowse) return nullptr;
    auto* t = new TGetSQLServerListThread(serverTypeMask, combo, std::move(browser));
    // The handler is set before the start so that even a very short run finds it. The caller must
    // forget the returned pointer when it is called.
    t->SetEndHandler(std::move(endHandler));
    t->start(QThread::NormalPriority);
    return t;
}

namespace {

class TOdbcServerBrowser : public IKLR_ServerBrowser {
public:
    TOdbcServerBrowser() {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env))) {
            m_env = SQL_NULL_HENV;
            return;
        }
        // The ODBC version has to be set before a connection handle can be allocated from the
        // environment.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) m_dbc = SQL_NULL_HDBC;
    }
    ~TOdbcServerBrowser() override {
        // The connection is closed and freed first; an environment cannot be freed while it still
        // has connections.
        if (m_dbc) {
            SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        }
        if (m_env) SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    bool BrowseConnect(const QString& connectionString, QStringList& answers) override {
        if (!m_dbc) return false;
        QByteArray in = connectionString.toUtf8();
        // The size has to fit the signed 16-bit length parameter, whose maximum is 32767.
        QByteArray out(30000, '\0');
        for (int round = 0; round < 8; ++round) {
            SQLSMALLINT needed = 0;
            const SQLRETURN rc = SQLBrowseConnect(m_dbc, reinterpret_cast<SQLCHAR*>(in.data()), SQLSMALLINT(in.size()),
                                                  reinterpret_cast<SQLCHAR*>(out.data()), SQLSMALLINT(out.size()),
                                                  &needed);
            // SQL_NEED_DATA is the usual browse result but does not count as success for
            // SQL_SUCCEEDED, so it is tested by itself.
            if (rc != SQL_NEED_DATA && !SQL_SUCCEEDED(rc)) return false;
            answers << QString::fromUtf8(out.constData());
            // The needed length excludes the terminating null: 30000 does not fit a buffer of
            // 30000, and the next round uses 30001.
            if (rc != SQL_NEED_DATA || needed < out.size()) break;
            out = QByteArray(needed + 1, '\0');
        }
        return true;
    }
    bool SetBrowseServer(const QString&) override { return m_dbc != SQL_NULL_HDBC; }
    void Disconnect() override {
        if (m_dbc) SQLDisconnect(m_dbc);
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

}  // namespace

std::unique_ptr<IKLR_ServerBrowser> KLR_CreateOdbcServerBrowser() { return std::make_unique<TOdbcServerBrowser>(); }

// The list is cleared first, so a failed environment allocation leaves it empty. Repeated names
// are listed once.
void GetODBCDataSources(QStringList& list) {
    list.clear();
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLen = 0, descLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLen, description, sizeof description,
                                        &descLen))) {
        const QString n = QString::fromUtf8(reinterpret_cast<const char*>(name));
        if (!n.isEmpty() && !list.contains(n)) list << n;
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

QString KLR_ODBCAdministratorProgram() {
    for (const char* p : {"ODBCManageDataSourcesQ5", "ODBCManageDataSourcesQ4", "odbcad32"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(p));
        if (!found.isEmpty()) return found;
    }
    return QString();
}

bool ShowODBCControlPanelDialog() {
    const QString program = KLR_ODBCAdministratorProgram();
    if (program.isEmpty()) return false;
    static bool running = false;
    // The event loop below keeps handling events, so this function can be entered again before it
    // returns.
    if (running) return false;  // one administrator at a time
    QProcess process;
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        // Other errors do not quit the loop; a crash is also reported through finished.
        if (e == QProcess::FailedToStart) loop.quit();
    });
    process.start();
    if (!process.waitForStarted(5000)) return false;
    running = true;
    // Input to the program's windows is blocked while the administrator runs
    QWidget blocker(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    blocker.setWindowModality(Qt::ApplicationModal);
    blocker.resize(1, 1);
    blocker.setAttribute(Qt::WA_DontShowOnScreen);
    blocker.show();
    // A program that ended during waitForStarted has already sent finished, and a loop entered
    // after that would never quit.
    if (process.state() != QProcess::NotRunning) loop.exec();
    running = false;
    return true;
}
