// The sources and targets of the generic-source migration tests on the test servers: a SQLite
// file of the test's own and a scratch database on the MariaDB server, each reached through the
// test servers' data source (DSN klrtest-sqlite, klrtest-mariadb, its database given in the
// connection string) as an ODBC source or as an ADO connect string ("Provider=MSDASQL;..."), and
// an empty database on the Firebird server read through the InterBase module. Header only.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBSessionSupport.h"
#include "KlrSmRegistries.h"
#include "KlrSmRoundTrip.h"
#include "OdbcSources.h"
#include "uDataPumpProject.h"
#include "tvSettings.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace gstest {

using namespace gentest;

enum class Road { Odbc, Ado };
inline const char* RoadName(Road r) { return r == Road::Odbc ? "ODBC" : "ADO"; }

// A connection-string value in braces (closing braces doubled)
inline QString Braced(const QString& v) { return QLatin1Char('{') + QString(v).replace(u'}', QLatin1String("}}")) + QLatin1Char('}'); }

// A SQLite file of the test's own behind the test servers' SQLite data source
class SqliteSource {
public:
    SqliteSource() : m_file(m_dir.File(QStringLiteral("source.sqlite"))) {}
    QString File() const { return m_file; }
    QString Dsn() const { return klrtest::Env("KLR_TEST_ODBC_SQLITE_DSN"); }
    // (the driver takes no braces; the test's folder has no ";" in its path)
    QString OdbcString() const { return QStringLiteral("DSN=%1;Database=%2").arg(Dsn(), m_file); }
    QString AdoString() const { return QStringLiteral("Provider=MSDASQL;Data Source=%1;Database=%2").arg(Dsn(), m_file); }
    void Run(const QStringList& statements) const {
        KOdbcConnection c;
        c.SetConnectionString(OdbcString());
        c.Connect();
        for (const QString& sql : statements) Exec(c, sql);
    }

private:
    klrtest::TempDir m_dir;
    QString m_file;
};

// A scratch database on the MariaDB test server behind its data source
class MariaSource {
public:
    explicit MariaSource(const char* what) : m_db(what) {}
    const QString& Name() const { return m_db.Name(); }
    QString Dsn() const { return klrtest::Env("KLR_TEST_ODBC_MYSQL_DSN"); }
    QString OdbcString() const {
        return QStringLiteral("DSN=%1;Database=%2;UID=%3;PWD=%4")
            .arg(Dsn(), m_db.Name(), klrtest::Env("KLR_TEST_MYSQL_USER"), Braced(klrtest::Env("KLR_TEST_MYSQL_PASSWORD")));
    }
    QString AdoString() const {
        return QStringLiteral("Provider=MSDASQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
            .arg(Dsn(), m_db.Name(), klrtest::Env("KLR_TEST_MYSQL_USER"), Braced(klrtest::Env("KLR_TEST_MYSQL_PASSWORD")));
    }
    void Run(const QStringList& statements) {
        for (const QString& sql : statements) m_db.Run(sql);
    }

private:
    ScratchDatabase m_db;
};

// An open generic source: its connection, session and schema
struct GenericSource {
    std::unique_ptr<OpenSchema> Odbc;
    std::unique_ptr<AdoSchemaOn> Ado;
    IKLR_Schema* Schema = nullptr;
    TKLR_Connection* Connection = nullptr;

    // How the data source takes names in statements (double quotes for SQLite; plain names for
    // MariaDB, whose back quotes the data pump has no form for)
    TDelimiterType Delimiter = dtDoubleQuotes;

    GenericSource(Road road, const QString& connectionString, TDelimiterType delimiter = dtDoubleQuotes) : Delimiter(delimiter) {
        if (road == Road::Odbc) {
            Odbc = std::make_unique<OpenSchema>(connectionString);
            Schema = Odbc->Schema;
            Connection = Odbc->Connection.get();
        } else {
            Ado = std::make_unique<AdoSchemaOn>(connectionString);
            Schema = Ado->Schema;
            Connection = Ado->Connection.get();
        }
    }
    // Every table, in the source's order
    QStringList Tables() const { return Names(Schema->GetTables()); }
    QString Quoted(const QString& name) const { return Delimiter == dtDoubleQuotes ? DoubleQuoted(name) : name; }
};

// An empty database on the Firebird test server, dropped at the end, read through the InterBase
// module (linked) or, with stFirebird, the Firebird module of the program folder
class FirebirdTarget {
public:
    explicit FirebirdTarget(TKLR_SchemaType module = stInterBase) : m_module(module) {
        static int files = 0;
        m_file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                     .filePath(QStringLiteral("klrsm_generic_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(++files));
        QFile::remove(m_file);
        m_connection = klrfbtest::NewServerConnection(ctInterBase, m_file);
        klrfbtest::CreateDatabaseAndConnect(m_connection.get(), m_file);
    }
    ~FirebirdTarget() {
        m_sessions.clear();
        m_moduleSessions.clear();
        try {
            if (!m_connection->GetConnected()) m_connection->Connect();
            m_connection->DropDatabase();
        } catch (const Exception& e) {
            ADD_FAILURE() << "the Firebird test database stays behind: " << e.Message().toStdString();
        }
    }
    TKLR_Connection* Connection() const { return m_connection.get(); }
    const QString& File() const { return m_file; }
    // A schema of the InterBase module on the database, read afresh on each call
    IKLR_Schema* NewSchema() {
        if (m_module != stInterBase) return klrsmtest::TModuleSession::Open(m_moduleSessions, m_connection.get(), m_module);
        m_sessions.emplace_back();
        return klrfbtest::TIBSchemaSession::Open(m_sessions.back(), m_connection.get());
    }
    // The database's metadata as isql-fb -x writes it (the line naming the file left out)
    QString Extract() const {
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                               QStringLiteral("-user"), klrtest::Env("KLR_TEST_FB_USER"),
                                               QStringLiteral("-password"), klrtest::Env("KLR_TEST_FB_PASSWORD"),
                                               klrfbtest::ServerName() + QLatin1Char(':') + m_file});
        isql.waitForFinished(-1);
        QString out = QString::fromUtf8(isql.readAllStandardOutput());
        out.remove(QRegularExpression(QStringLiteral("^/\\*.*\\*/\\n"), QRegularExpression::MultilineOption));
        out.remove(QRegularExpression(QStringLiteral("^CREATE DATABASE .*\\n"), QRegularExpression::MultilineOption));
        return out;
    }

private:
    QString m_file;
    std::unique_ptr<TKLR_Connection> m_connection;
    std::vector<IPtr<klrfbtest::TIBSchemaSession>> m_sessions;
    std::vector<IPtr<klrsmtest::TModuleSession>> m_moduleSessions;
    TKLR_SchemaType m_module;
};

// The settings the naming rules read
class MigrationSettings {
public:
    MigrationSettings() {
        m_store.Declare(ObjectTemplateSettings(1000));
        m_store.Declare({SettingValue("AutomaticPKNaming", 0, 5000, "0")});
        SetSettings(&m_store);
    }
    ~MigrationSettings() { SetSettings(nullptr); }

private:
    TtvSettings m_store;
};

// The tables of a source in a list for the migrator
inline void ListTables(IKLR_Schema* source, TKLR_InterfaceList& list) {
    TKLR_InterfaceList* tables = source->GetTables();
    for (int i = 0; i < tables->Count(); ++i) list.Add(tables->Get(i));
}

// Every message of a run, "index level text", in order
inline QStringList AllMessages(const klrsmtest::TRoundTrip& trip) {
    QStringList out;
    for (size_t i = 0; i < trip.Messages.size(); ++i)
        for (int m = 0; trip.Messages[i] && m < trip.Messages[i]->Count(); ++m)
            out << QStringLiteral("%1 %2 %3").arg(i).arg(int(trip.Messages[i]->Level(m))).arg(trip.Messages[i]->Strings(m));
    return out;
}

// Each cell of a row text in one form for both sides: numbers without trailing zeros of a
// fraction, truth values as 1 and 0, timestamps without a zero fraction of seconds, fixed-length
// text without its padding, bytes (a cell with control characters) as hexadecimal digits
inline QStringList Canonical(const QStringList& rows) {
    static const QRegularExpression fraction(QStringLiteral("^(-?\\d+)\\.(\\d*?)0+$"));
    static const QRegularExpression stamp(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\\.0+$"));
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x08\\x0e-\\x1f]"));
    QStringList out;
    for (const QString& row : rows) {
        QStringList cells = row.split(QLatin1Char('|'));
        for (QString& c : cells) {
            if (c.contains(control)) {
                c = QString::fromLatin1(c.toLatin1().toHex());
                continue;
            }
            while (c.endsWith(QLatin1Char(' '))) c.chop(1);
            if (c.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) c = QStringLiteral("1");
            if (c.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) c = QStringLiteral("0");
            QRegularExpressionMatch m = stamp.match(c);
            if (m.hasMatch()) c = m.captured(1);
            if (c.endsWith(QLatin1String(" 00:00:00")) && c.size() == 19) c.chop(9);  // a date read as a date-time
            m = fraction.match(c);
            if (m.hasMatch()) c = m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + QLatin1Char('.') + m.captured(2);
        }
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// A target's metadata after the ADO run against the ODBC run's, with the differences the
// provider's rowsets make (each ODBC text replaced by the ADO run's; an empty one removed)
inline void CompareExtracts(const QString& odbc, const QString& ado, const QList<QPair<QString, QString>>& differences) {
    QString expected = odbc;
    for (const auto& d : differences) {
        ASSERT_TRUE(expected.contains(d.first)) << "the ODBC run shows no text: " << d.first.toStdString() << "\n" << odbc.toStdString();
        expected.replace(d.first, d.second);
    }
    EXPECT_EQ(ado.toStdString(), expected.toStdString());
}

}  // namespace gstest
