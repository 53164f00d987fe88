// What the Firebird module's server tests share: databases of the test's own on the Firebird
// test server (dropped after the test) and Firebird schemas connected to them.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <functional>
#include <memory>
#include <vector>

#include "FBTestSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_DB.h"
#include "uKLR_DDLList.h"

namespace fbtest {

struct FreeSchema {
    void operator()(TFBSchema* s) const { FreeObject(s); }
};
using SchemaPtr = std::unique_ptr<TFBSchema, FreeSchema>;

// A database of the test's own on the test server, dropped after the test; its file is named
// after the process, the test, the dialect and the test's count of databases, so parallel runs
// never share one
class FBServerSchema : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        klrfb::VersionTable().UseFile(QString());
    }
    void TearDown() override {
        for (auto& s : schemas) s.reset();
        // A test may have had its attachment ended: attach again to drop the database
        for (auto& c : connections) {
            if (c->GetConnected()) {
                try {
                    c->DropDatabase();
                    continue;
                } catch (const Exception&) {
                }
                try {
                    c->Disconnect();
                } catch (const Exception&) {
                }
            }
            try {
                c->Connect();
                c->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    TKLR_Connection* NewDatabase(int dialect) {
        const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                                 .filePath(QStringLiteral("fbs_%1_%2_%3_d%4.fdb")
                                               .arg(QCoreApplication::applicationPid())
                                               .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                               .arg(connections.size())
                                               .arg(dialect));
        QFile::remove(file);
        connections.push_back(klrfbtest::NewServerConnection(ctFirebird, file));
        TKLR_Connection* c = connections.back().get();
        c->SetSQLDialect(dialect);
        klrfbtest::CreateDatabaseAndConnect(c, file);
        return c;
    }
    TFBSchema* Connect(TKLR_Connection* c) {
        schemas.emplace_back(new TFBSchema);
        schemas.back()->SetConnection(c);
        return schemas.back().get();
    }

    std::vector<std::unique_ptr<TKLR_Connection>> connections;
    std::vector<SchemaPtr> schemas;
};

// An embedded database in a temporary folder of the test's own, a schema connected to it handed
// to `run`, then the database dropped
inline void OnEmbeddedDatabase(const QString& fileName, const std::function<void(TKLR_Connection*, TFBSchema*)>& run) {
    klrfb::VersionTable().UseFile(QString());
    klrtest::TempDir dir;
    const QString file = dir.File(fileName);
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewEmbeddedDatabase(ctFirebird, file);
    {
        SchemaPtr s(new TFBSchema);
        s->SetConnection(c.get());
        run(c.get(), s.get());
    }
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
}

// Each statement of the list in a transaction of its own, in turn (a trailing ";" left out)
inline void RunAll(TKLR_Connection* c, TDDLList* list) {
    for (int i = 0; i < list->Count(); ++i) {
        SCOPED_TRACE(list->Get(i)->SQL.toStdString());
        QString sql = list->Get(i)->SQL.trimmed();
        if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
        klrfbtest::Execute(c, sql);
    }
}

}  // namespace fbtest
