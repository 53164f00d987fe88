// The road of the MySQL plug-in's server tests: a database of the test's own on the MariaDB test
// server beside two Firebird test databases (smtest::TwoServerDatabases), sessions whose schema
// the schema factory makes from the object modules of the program folder (klro_ib.so on the
// Firebird side, klro_mysql.so on the MariaDB side, the MySQL one with the registration options
// of a target), the server's own dump of a MariaDB database, and rows read from either side.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrSmRegistries.h"
#include "KlrSmRoundTrip.h"
#include "SmServerSupport.h"
#include "uKLR_DBSession.h"
#include "uKLR_SchemaFactory.h"
#include "uSchemaCompareFactory.h"

namespace mytrip {

using smtest::Joined;

// A session over one connection whose one schema, named by its database, is the module's of
// the schema type
using klrsmtest::TModuleSession;

inline QString BackQuoted(const QString& name) {
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// mariadb-dump --no-data of a database, without comments and empty lines
inline QString DumpNoData(const QString& database) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mariadb-dump"),
            {QStringLiteral("--no-data"), QStringLiteral("--skip-comments"), QStringLiteral("--skip-add-drop-table"),
             QStringLiteral("-h"), klrtest::Env("KLR_TEST_MYSQL_HOST"), QStringLiteral("-P"), klrtest::Env("KLR_TEST_MYSQL_PORT"),
             QStringLiteral("-u"), klrtest::Env("KLR_TEST_MYSQL_USER"), database});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        ADD_FAILURE() << "mariadb-dump failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    QStringList lines;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

class FirebirdAndMariaDB : public smtest::TwoServerDatabases {
protected:
    FirebirdAndMariaDB() : TwoServerDatabases("_mysm") {}
    void SetUp() override {
        TwoServerDatabases::SetUp();
        if (IsSkipped()) return;
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        klrsmtest::ResetSmRegistries();
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
        my = NewMariaDB(QStringLiteral("a"));
    }
    void TearDown() override {
        trip.reset();
        back.reset();
        moduleSessions.clear();
        myConnections.clear();
        if (admin)
            for (const QString& d : myDatabases) {
                try {
                    admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(d));
                } catch (const Exception& e) {
                    ADD_FAILURE() << "a MariaDB test database stays behind: " << e.Message().toStdString();
                }
            }
        admin.reset();
        TwoServerDatabases::TearDown();
    }
    // A new empty utf8mb4 database of the test's own on the MariaDB server, connected
    TKLR_Connection* NewMariaDB(const QString& suffix) {
        const QString name = QStringLiteral("klrtest_mysm_%1_%2%3").arg(QCoreApplication::applicationPid()).arg(++s_count).arg(suffix);
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + BackQuoted(name) + QStringLiteral(" CHARACTER SET utf8mb4"));
        myDatabases << name;
        myConnections.push_back(klrmytest::NewServerConnection(name));
        myConnections.back()->Connect();
        return myConnections.back().get();
    }
    // The module's schema over a connection, in a session of its own with those registration options
    IKLR_Schema* OpenModule(TKLR_Connection* c, TKLR_SchemaType type, const QStringList& registration = {}) {
        return TModuleSession::OpenAsDatabase(moduleSessions, c, type, registration);
    }
    static QString Dump(const QString& database) { return DumpNoData(database); }
    // Every row of the columns of a table of `schema`, named as its server does
    static QStringList Rows(TKLR_Connection* c, IKLR_Schema* schema, const QString& table, const QStringList& columns) {
        QStringList names;
        for (const QString& name : columns) names << schema->GetObjectDelimitedName(name, false);
        return klrsmtest::SortedRows(
            c, QStringLiteral("select %1 from %2").arg(names.join(QStringLiteral(", ")), schema->GetObjectDelimitedName(table, false)));
    }

    TKLR_Connection* my = nullptr;
    std::unique_ptr<TKLR_Connection> admin;
    QStringList myDatabases;
    std::vector<std::unique_ptr<TKLR_Connection>> myConnections;
    std::vector<IPtr<TModuleSession>> moduleSessions;
    std::unique_ptr<klrsmtest::TRoundTrip> trip = std::make_unique<klrsmtest::TRoundTrip>();
    std::unique_ptr<klrsmtest::TRoundTrip> back = std::make_unique<klrsmtest::TRoundTrip>();
    static inline int s_count = 0;
};

}  // namespace mytrip
