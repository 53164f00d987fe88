// The table the SQL editor benchmarks read: a new UTF8 database on the Firebird test server with
// `big` (five columns, a primary key) filled with `rows` rows by one execute block on the server.
// The connection is left attached to it.
#pragma once

#include <memory>

#include <QtCore/QString>

#include "BenchEnv.h"
#include "uKLR_DB.h"

namespace klrbench {

inline void ExecSQL(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->GetSQL().SetText(sql);
    st->Execute();
}

// The select that reads it, in the column order of the bare client loop
inline QString BigTableSelect() { return QStringLiteral("select id, name, amount, created, note from big"); }

inline void CreateBigTable(TKLR_Connection* c, const QString& server, const QString& file, const QString& attach, int rows) {
    c->SetServerName(server);
    c->SetProtocol(QStringLiteral("2"));
    c->SetUserName(Env("KLR_TEST_FB_USER"));
    c->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    c->SetDatabaseName(file);
    KStringList params;
    params.Add(QStringLiteral("create database '%1' user '%2' password '%3' page_size 16384 default character set UTF8")
                   .arg(attach, Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")));
    c->SetParams(params);
    c->CreateDatabase();
    c->SetParams(KStringList());
    c->Connect();
    ExecSQL(c, QStringLiteral("create table big (id integer not null primary key, name varchar(40), "
                              "amount numeric(12,2), created timestamp, note varchar(20))"));
    ExecSQL(c, QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                              "insert into big values (:i, 'name of row ' || :i, :i / 100.0, "
                              "dateadd(:i second to timestamp '2024-01-01 00:00:00'), "
                              "iif(mod(:i, 3) = 0, null, 'note')); i = i + 1; end end")
                   .arg(rows));
}

}  // namespace klrbench
