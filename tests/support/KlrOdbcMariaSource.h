// A database of a test's own on the MariaDB test server, made and dropped through the test
// servers' ODBC data source, and a data source of its own on it (the generic schema lists the
// tables of its data source's database). Header only; for programs that load the ODBC
// connectivity plug-in.
#pragma once

#include <atomic>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace klrtest {

class TOdbcMariaDatabase {
public:
    // The database "<prefix>_<pid>_<n>", utf8mb4
    explicit TOdbcMariaDatabase(const char* prefix) {
        static std::atomic<int> counter{0};
        Name = QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid()).arg(++counter);
        Run(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(Name));
    }
    ~TOdbcMariaDatabase() {
        try {
            Run(QStringLiteral("DROP DATABASE `%1`").arg(Name));
        } catch (...) {
        }
    }
    TOdbcMariaDatabase(const TOdbcMariaDatabase&) = delete;
    TOdbcMariaDatabase& operator=(const TOdbcMariaDatabase&) = delete;

    static std::unique_ptr<TKLR_Connection> Connect() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
        c->SetDatabaseName(Env("KLR_TEST_ODBC_MYSQL_DSN"));
        c->SetUserName(Env("KLR_TEST_ODBC_MYSQL_USER"));
        c->SetPassword(Env("KLR_TEST_MYSQL_PASSWORD"));
        c->Connect();
        return c;
    }
    static void Run(const QString& sql) {
        std::unique_ptr<TKLR_Connection> c = Connect();
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c.get()));
        st->SetTransaction(t.get());
        st->GetSQL().SetText(sql);
        t->StartTransaction();
        st->Execute();
        t->Commit();
    }
    QStringList Rows(const QString& sql) const {
        std::unique_ptr<TKLR_Connection> c = Connect();
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.get()));
        q->SetTransaction(t.get());
        q->GetSQL().SetText(sql);
        t->StartTransaction();
        q->Open();
        QStringList rows;
        while (!q->GetEof()) {
            QStringList cells;
            for (int i = 0; i < q->GetFieldCount(); ++i)
                cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i).trimmed());
            rows << cells.join(QLatin1Char('|'));
            q->Next();
        }
        q->Close();
        t->Commit();
        return rows;
    }
    // An odbc.ini in `folder` with one data source named as the database, on it; answers its path
    // (for ODBCINI)
    QString WriteDataSource(const TempDir& folder) const {
        const QString path = folder.File(QStringLiteral("odbc.ini"));
        QFile ini(path);
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[%1]\nDriver = MariaDB Unicode\nServer = %2\nPort = %3\nDatabase = %1\nUser = %4\nOption = 3\n\n")
                          .arg(Name, Env("KLR_TEST_MYSQL_HOST"), Env("KLR_TEST_MYSQL_PORT"), Env("KLR_TEST_ODBC_MYSQL_USER"))
                          .toUtf8());
        return path;
    }
    QString Name;
};

}  // namespace klrtest
