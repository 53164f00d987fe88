// The real ODBC data sources of the generic schema tests: a SQLite file of the test's own and
// scratch databases on the MariaDB test server, reached by DSN-less connection strings over the
// drivers the test servers registered; the schema comes from the plug-in in build/bin through
// the ODBC database session.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include "GenSchemaSupport.h"
#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "KlrTestSupport.h"
#include "uKLR_DBSession.h"
#include "uKLR_ADO.h"
#include "uKLR_ODBC.h"

namespace gentest {

// Points the driver manager at the drivers of the test servers (call after KLR_REQUIRE_SERVER)
inline void UseTestDrivers() {
    const QString sys = klrtest::Env("ODBCSYSINI");
    if (!sys.isEmpty()) qputenv("ODBCSYSINI", sys.toUtf8());
    klrtest::KeepOdbcInstallerLoaded();
}

inline void Exec(KOdbcConnection& c, const QString& sql) {
    KOdbcQuery q(&c);
    q.SetParamCheck(false);
    q.SetSQLText(sql);
    q.ExecSQL();
}

inline QString MariaDbString(const QString& database) {
    return QStringLiteral("Driver={MariaDB Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd={%5}")
        .arg(klrtest::Env("KLR_TEST_MYSQL_HOST"), klrtest::Env("KLR_TEST_MYSQL_PORT"), database,
             klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
}

// The DSN-less string of a scratch server's database (klrtest::ScratchMariaDB)
template <class Scratch>
QString ScratchString(const Scratch& m) {
    return QStringLiteral("Driver={MariaDB Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd={%5}")
        .arg(m.Host())
        .arg(m.Port())
        .arg(m.Database(), m.User(), m.Password());
}

// A database name no other test program or helper uses at the same time
inline QString ScratchDatabaseName(const char* what) {
    static std::atomic<int> counter{0};
    return QStringLiteral("klrtest_g124_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QString::fromLatin1(what));
}

// A MariaDB database made for one test and dropped at its end
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* what) : m_name(ScratchDatabaseName(what)) {
        m_admin.SetConnectionString(MariaDbString(QString()));
        m_admin.Connect();
        Exec(m_admin, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name));
    }
    ~ScratchDatabase() {
        try {
            if (!m_admin.Connected()) m_admin.Connect();
            Exec(m_admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        } catch (const Exception&) {
        }
    }
    const QString& Name() const { return m_name; }
    void Run(const QString& sql) {
        Exec(m_admin, QStringLiteral("USE `%1`").arg(m_name));
        Exec(m_admin, sql);
    }

private:
    QString m_name;
    KOdbcConnection m_admin;
};

// A connection through the connectivity library's ODBC class and its session's schema
struct OpenSchema {
    std::unique_ptr<TKLR_ODBCConnection> Connection;
    IPtr<IKLR_DatabaseSession> Session;
    IKLR_Schema* Schema = nullptr;

    explicit OpenSchema(const QString& connectionString) : Connection(std::make_unique<TKLR_ODBCConnection>()) {
        Connection->Odbc().SetConnectionString(connectionString);
        Connection->Connect();
        Session = IPtr<IKLR_DatabaseSession>(new TODBCDatabaseSession(Connection.get()));
        Schema = Session->GetDefaultSchema();
    }
    ~OpenSchema() {
        Session = IPtr<IKLR_DatabaseSession>();
        Connection.reset();
    }
};

// A connection through the connectivity library's ADO class and its session's schema
struct AdoSchemaOn {
    std::unique_ptr<TKLR_ADOConnection> Connection = std::make_unique<TKLR_ADOConnection>();
    IPtr<IKLR_DatabaseSession> Session;
    IKLR_Schema* Schema = nullptr;

    explicit AdoSchemaOn(const QString& connectionString) {
        Connection->SetDatabaseName(connectionString);
        Connection->Connect();
        Session = IPtr<IKLR_DatabaseSession>(new TADODatabaseSession(Connection.get()));
        Schema = Session->GetDefaultSchema();
    }
    ~AdoSchemaOn() {
        Session = IPtr<IKLR_DatabaseSession>();
        Connection.reset();
    }
};

using Quoter = std::function<QString(const QString&)>;

inline const QString kNonAscii = QStringLiteral("Größe");

// The fixture in the source's own quoting
inline QStringList FixtureDDL(const Quoter& q, const QString& longName) {
    return {
        QStringLiteral("CREATE TABLE kinds (kind VARCHAR(20) NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE parent (id INTEGER NOT NULL PRIMARY KEY, code VARCHAR(20) NOT NULL, title TEXT, "
                       "CONSTRAINT uq_code UNIQUE (code))"),
        QStringLiteral("CREATE TABLE %1 (order_id INTEGER NOT NULL, line INTEGER NOT NULL, parent_id INTEGER, "
                       "kind VARCHAR(20), amount DECIMAL(10,2) DEFAULT 0, PRIMARY KEY (order_id, line), "
                       "CONSTRAINT fk_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE, "
                       "CONSTRAINT fk_kind FOREIGN KEY (kind) REFERENCES kinds (kind))")
            .arg(q("order items")),
        QStringLiteral("CREATE INDEX ix_amount ON %1 (amount DESC, line)").arg(q("order items")),
        QStringLiteral("CREATE TABLE %1 (%2 INTEGER, n BIGINT)").arg(q("q\"uote"), q(kNonAscii)),
        QStringLiteral("CREATE TABLE %1 (x INTEGER)").arg(q(longName)),
        // the table name as a search pattern matches a_b; its columns are not a_b's
        QStringLiteral("CREATE TABLE a_b (mine INTEGER)"),
        QStringLiteral("CREATE TABLE axb (theirs INTEGER)"),
        QStringLiteral("CREATE VIEW v_parent AS SELECT id, code FROM parent"),
    };
}

inline QString DoubleQuoted(const QString& n) { return QStringLiteral("\"%1\"").arg(QString(n).replace("\"", "\"\"")); }
inline QString BackQuoted(const QString& n) { return QStringLiteral("`%1`").arg(QString(n).replace("`", "``")); }

// Everything the schema read, one line per object, for comparing two reads
inline QStringList Dump(IKLR_Schema* s) {
    QStringList out;
    for (int i = 0; i < s->GetRelations()->Count(); ++i) {
        auto* r = Supports<IKLR_Relation>(s->GetRelations()->Get(i));
        QStringList cols;
        for (int c = 0; c < r->GetColumns()->Count(); ++c) {
            auto* col = Supports<IKLR_Column>(r->GetColumns()->Get(c));
            cols << QStringLiteral("%1 %2%3%4%5").arg(col->GetName(), col->GetDatatypeStringFull(),
                                                      col->GetNotNULL() ? " not null" : "",
                                                      col->GetPrimaryKey() ? " key" : "",
                                                      col->GetDefault().isEmpty() ? "" : " = " + col->GetDefault());
        }
        out << QStringLiteral("%1 %2: %3").arg(r->GetObjectType() == otTable ? "table" : "view", r->GetName(),
                                              cols.join(", "));
        if (auto* t = Supports<IKLR_Table>(r)) out << QStringLiteral("  key %1 (%2)").arg(t->GetPrimaryKeyName(),
                                                                                          t->GetPrimaryKey()
                                                                                              ? Lines(t->GetPrimaryKey()->GetColumnNames()).join(",")
                                                                                              : QString());
    }
    for (int i = 0; i < s->GetIndices()->Count(); ++i) {
        auto* x = Supports<IKLR_Index>(s->GetIndices()->Get(i));
        QStringList orders;
        for (int c = 0; c < x->GetColumnNames()->Count(); ++c)
            orders << (x->GetColumnSortOrder(c) == soDescending ? "D" : "A");
        out << QStringLiteral("index %1.%2%3 (%4) %5").arg(x->GetRelationName(), x->GetName(),
                                                           x->GetUnique() ? " unique" : "",
                                                           Lines(x->GetColumnNames()).join(","), orders.join(""));
    }
    for (int i = 0; i < s->GetForeignKeyConstraints()->Count(); ++i) {
        auto* k = Supports<IKLR_ForeignKeyConstraint>(s->GetForeignKeyConstraints()->Get(i));
        out << QStringLiteral("fk %1.%2 (%3) -> %4 (%5) update %6 delete %7")
                   .arg(k->GetRelationName(), k->GetName(), Lines(k->GetReferringColumnNames()).join(","),
                        k->GetRefRelationName(), Lines(k->GetReferredColumnNames()).join(","))
                   .arg(int(k->GetUpdateRule()))
                   .arg(int(k->GetDeleteRule()));
    }
    return out;
}

}  // namespace gentest
