#include "KlrTestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QTextStream>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace klrtest {

namespace {
QHash<QString, QString> LoadEnvFile() {
    QHash<QString, QString> vars;
    QString path = qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (path.isEmpty()) path = QStringLiteral("build/test-servers.env");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return vars;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1String("export "))) line = line.mid(7);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        QString value = line.mid(eq + 1);
        if (value.size() >= 2 && ((value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) ||
                                  (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))))
            value = value.mid(1, value.size() - 2);
        vars.insert(line.left(eq), value);
    }
    return vars;
}
}  // namespace

QString Env(const char* name) {
    const QByteArray fromProcess = qgetenv(name);
    if (!fromProcess.isEmpty()) return QString::fromUtf8(fromProcess);
    static QMutex mutex;
    static QHash<QString, QString>* vars = nullptr;
    QMutexLocker lock(&mutex);
    if (!vars) vars = new QHash<QString, QString>(LoadEnvFile());
    return vars->value(QString::fromLatin1(name));
}

bool InCI() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

const char* ServerName(Server s) {
    switch (s) {
    case Server::Firebird: return "Firebird";
    case Server::MariaDB: return "MariaDB";
    case Server::OdbcSqlite: return "ODBC SQLite";
    case Server::OdbcMariaDB: return "ODBC MariaDB";
    }
    return "?";
}

bool ServerAvailable(Server s) {
    switch (s) {
    case Server::Firebird: return !Env("KLR_TEST_FB_PASSWORD").isEmpty() && !Env("KLR_TEST_FB_HOST").isEmpty();
    case Server::MariaDB: return !Env("KLR_TEST_MYSQL_PASSWORD").isEmpty() && !Env("KLR_TEST_MYSQL_PORT").isEmpty();
    case Server::OdbcSqlite: return !Env("KLR_TEST_ODBC_SQLITE_DSN").isEmpty() && !Env("ODBCINI").isEmpty();
    case Server::OdbcMariaDB: return !Env("KLR_TEST_ODBC_MYSQL_DSN").isEmpty() && !Env("ODBCINI").isEmpty();
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

QString PluginDir() { return qEnvironmentVariable("KLR_TEST_BIN_DIR"); }
QString TestPluginDir() { return qEnvironmentVariable("KLR_TEST_PLUGIN_DIR"); }
QString SourceDir() { return qEnvironmentVariable("KLR_TEST_SOURCE_DIR"); }

TempDir::TempDir(bool asHome) : m_asHome(asHome) {
    if (m_asHome) {
        m_hadHome = qEnvironmentVariableIsSet("KELDARA_HOME");
        m_oldHome = qgetenv("KELDARA_HOME");
        qputenv("KELDARA_HOME", m_dir.path().toUtf8());
    }
}

TempDir::~TempDir() {
    if (m_asHome) {
        if (m_hadHome)
            qputenv("KELDARA_HOME", m_oldHome);
        else
            qunsetenv("KELDARA_HOME");
    }
}

void KeepOdbcInstallerLoaded() {
    // RTLD_NODELETE: never unloaded, whoever closes it later; missing without unixODBC
    dlopen("libodbcinst.so.2", RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace klrtest
