// A database of the test's own on the Firebird test server, with an InterBase schema on it and
// small helpers to run statements and read the catalogue; dropped after the test. Link
// klr_fb_test_support and declare KLR_FB_TEST_PROGRAM() once in the program.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "IBTypesSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_DB.h"
#include "uKLR_DDLList.h"
#include "uKLR_Statement.h"

namespace ibserver {

// The helpers over a connection a test has made: statements, rows and literals
class ServerStatements : public ::testing::Test {
protected:
    // One statement in a transaction of its own, committed (a trailing ";" is left out)
    void Run(QString sql) {
        if (sql.trimmed().endsWith(QLatin1Char(';'))) sql = sql.trimmed().chopped(1);
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(sql);
        tr->StartTransaction();
        try {
            st->Execute();
            tr->Commit();
        } catch (...) {
            if (tr->GetInTransaction()) tr->Rollback();
            throw;
        }
    }
    // The error of a statement that fails; empty when it runs
    QString RunError(const QString& sql) {
        try {
            Run(sql);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
    void RunAll(TDDLList* list) {
        for (int i = 0; i < list->Count(); ++i) {
            SCOPED_TRACE(list->Get(i)->SQL.toStdString());
            Run(list->Get(i)->SQL);
        }
    }
    // The first column of each row, trailing blanks removed; "<null>" for NULL
    QStringList Rows(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(conn.get()));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList out;
        while (!q->GetEof()) {
            QString v = q->FieldIsNull(0) ? QStringLiteral("<null>") : q->GetFieldAsString(0);
            while (v.endsWith(QLatin1Char(' '))) v.chop(1);
            out << v;
            q->Next();
        }
        q->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return out;
    }
    QString Value(const QString& sql) {
        const QStringList r = Rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    // A catalogue name as a string literal
    static QString Literal(const QString& name) { return QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

    QString file;
    std::unique_ptr<TKLR_Connection> conn;
    ibtypes::SchemaPtr schema;
};

class ServerDatabase : public ServerStatements {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        IBVersionTesting::UseFile(QString());
        file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("ibr_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        schema.reset(new TIBSDatabase);
        schema->SetConnection(conn.get());
    }
    void TearDown() override {
        schema.reset();
        if (!conn) return;
        // A test may have had its attachment ended: attach again to drop the database
        if (conn->GetConnected()) {
            try {
                conn->DropDatabase();
                return;
            } catch (const Exception&) {
            }
            try {
                conn->Disconnect();
            } catch (const Exception&) {
            }
        }
        try {
            conn->Connect();
            conn->DropDatabase();
        } catch (const Exception& e) {
            ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
        }
    }
};

}  // namespace ibserver
