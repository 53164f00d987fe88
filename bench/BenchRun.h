// What the benchmarks on both test servers (bench_exim, bench_datapump, bench_vqb) set up alike:
// the env file and the counts from the command line, the plug-in folder, the two connections
// (the MariaDB test server, a scratch Firebird database of the bench's own), timing a step, and
// the median and spread of a step measured in several rounds.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include "BenchEnv.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"

namespace klrbench {

// Reads the env file of argument 1 (else $KLR_TEST_ENV_FILE, else build/test-servers.env) and
// answers its path
inline QString ReadBenchEnv(int argc, char** argv) {
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    return envFile;
}

// Argument `index` as a count (rows, repeats, rounds); `fallback` when it is not given
inline long CountArg(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

// Whether both test servers are named; else says so for `name`
inline bool BothServers(const char* name, const QString& envFile, const char* what = "") {
    if (!Env("KLR_TEST_FB_PORT").isEmpty() && !Env("KLR_TEST_MYSQL_PORT").isEmpty()) return true;
    std::fprintf(stderr, "%s: the test servers are not up (env file %s)%s\n", name, qPrintable(envFile), what);
    return false;
}

// The plug-ins beside the program (its build's bin folder) unless KELDARA_PLUGIN_DIR says otherwise
inline void PluginsBesideProgram() {
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QFileInfo(QCoreApplication::applicationDirPath() + "/../bin").absoluteFilePath().toLocal8Bit());
}

// The seconds `step` takes
template <class F>
double Seconds(F&& step) {
    const double t0 = Now();
    step();
    return Now() - t0;
}

// The seconds `step` takes run `repeats` times
template <class F>
double Seconds(int repeats, F&& step) {
    const double t0 = Now();
    for (int i = 0; i < repeats; ++i) step();
    return Now() - t0;
}

// A figure measured once per round: its median and its spread
class TSamples {
public:
    void Add(double value) { m_values.push_back(value); }
    int Count() const { return int(m_values.size()); }
    bool IsEmpty() const { return m_values.empty(); }
    double Median() const {
        if (m_values.empty()) return 0;
        std::vector<double> v = m_values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double Min() const { return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end()); }
    double Max() const { return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end()); }
    // "1.23 (1.10 to 1.57, 5 rounds)"
    QByteArray Text(int decimals = 2) const {
        return QByteArray::number(Median(), 'f', decimals) + " (" + QByteArray::number(Min(), 'f', decimals) + " to " +
               QByteArray::number(Max(), 'f', decimals) + ", " + QByteArray::number(Count()) + " rounds)";
    }

private:
    std::vector<double> m_values;
};

// A connection to the MariaDB test server (`database` when given), not yet connected
inline std::unique_ptr<TKLR_Connection> MyConnection(const QString& database = QString()) {
    std::unique_ptr<TKLR_Connection> my(KLR_GetConnection(ctMySQL));
    my->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
    my->SetUserName(Env("KLR_TEST_MYSQL_USER"));
    my->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
    my->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
    if (!database.isEmpty()) my->SetDatabaseName(database);
    return my;
}

// "host/port:file" on the Firebird test server
inline QString FbAttachName(const QString& file) {
    return Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT") + QLatin1Char(':') + file;
}

// A new Firebird database `file` on the test server (UTF8, dialect 3; `pageSize` 0 for the
// server's default), connected
inline std::unique_ptr<TKLR_Connection> FbNewDatabase(const QString& file, int pageSize = 0) {
    std::unique_ptr<TKLR_Connection> fb(KLR_GetConnection(ctFirebird));
    fb->SetServerName(Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"));
    fb->SetProtocol(QStringLiteral("2"));
    fb->SetUserName(Env("KLR_TEST_FB_USER"));
    fb->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    fb->SetDatabaseName(file);
    fb->SetSQLDialect(3);
    const QString pages = pageSize > 0 ? QStringLiteral(" page_size %1").arg(pageSize) : QString();
    KStringList params;
    params.Add(QStringLiteral("create database '%1' user '%2' password '%3'%4 default character set UTF8")
                   .arg(FbAttachName(file), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"), pages));
    fb->SetParams(params);
    fb->CreateDatabase();
    fb->SetParams(KStringList());
    fb->Connect();
    return fb;
}

}  // namespace klrbench
