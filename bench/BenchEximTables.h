// The export benchmarks' table: `big` (five columns, a primary key) with `rows` rows, made on
// MariaDB (a database of its own, filled from the sequence engine) and on Firebird 3 (a new UTF8
// database file, filled by one execute block), as bench_exim makes it. The connections are left
// attached to them.
#pragma once

#include <memory>

#include <QtCore/QString>

#include "BenchEnv.h"
#include "BenchRun.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace klrbench {

inline void EximExec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

inline QString EximBigSelect() { return QStringLiteral("select id, name, amount, created, note from big"); }

// A new database `database` with the table; the connection ends attached to it
inline std::unique_ptr<TKLR_Connection> EximMariaDBTable(const QString& database, int rows) {
    std::unique_ptr<TKLR_Connection> my = MyConnection();
    my->Connect();
    my->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
    my->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + database + QStringLiteral(" CHARACTER SET utf8mb4"));
    my->Disconnect();
    my->SetDatabaseName(database);
    my->Connect();
    my->ExecuteDirect(QStringLiteral("CREATE TABLE big (id integer not null primary key, name varchar(40), amount decimal(12,2), "
                                     "created datetime, note varchar(20))"));
    my->ExecuteDirect(QStringLiteral("INSERT INTO big SELECT seq, CONCAT('name of row ', seq), seq / 100, "
                                     "TIMESTAMP '2024-01-01 00:00:00' + INTERVAL seq SECOND, IF(seq % 3 = 0, NULL, 'note') "
                                     "FROM seq_1_to_") +
                      QString::number(rows));
    return my;
}

// A new database file with the table on the Firebird test server
inline std::unique_ptr<TKLR_Connection> EximFirebirdTable(const QString& file, int rows) {
    std::unique_ptr<TKLR_Connection> fb = FbNewDatabase(file, 16384);
    EximExec(fb.get(), QStringLiteral("create table big (id integer not null primary key, name varchar(40), amount numeric(12,2), "
                                      "created timestamp, note varchar(20))"));
    EximExec(fb.get(), QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                      "insert into big values (:i, 'name of row ' || :i, :i / 100.0, "
                                      "dateadd(:i second to timestamp '2024-01-01 00:00:00'), "
                                      "iif(mod(:i, 3) = 0, null, 'note')); i = i + 1; end end")
                           .arg(rows));
    return fb;
}

}  // namespace klrbench
