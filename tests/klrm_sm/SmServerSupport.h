// Two databases of a test's own on the Firebird test server: the first with its connection from
// ibserver::ServerDatabase, the second made beside it (its name ends in `suffix`) and dropped
// after it, and sessions of the InterBase object module over either, as the compare and
// migration windows open them.
#pragma once

#include "IBServerSupport.h"
#include "KlrIBSessionSupport.h"

namespace smtest {

class TwoServerDatabases : public ibserver::ServerDatabase {
protected:
    explicit TwoServerDatabases(const char* suffix) : m_suffix(QLatin1String(suffix)) {}
    void SetUp() override {
        ServerDatabase::SetUp();
        if (IsSkipped()) return;
        file2 = file;
        file2.replace(QStringLiteral(".fdb"), m_suffix + QStringLiteral(".fdb"));
        QFile::remove(file2);
        conn2 = klrfbtest::NewServerConnection(ctInterBase, file2);
        klrfbtest::CreateDatabaseAndConnect(conn2.get(), file2);
    }
    void TearDown() override {
        sessions.clear();
        if (conn2) {
            try {
                if (!conn2->GetConnected()) conn2->Connect();
                conn2->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "the second test database stays behind: " << e.Message().toStdString();
            }
        }
        ServerDatabase::TearDown();
    }
    // A session over a connection; its schema
    IKLR_Schema* Open(TKLR_Connection* c) {
        sessions.emplace_back();
        return klrfbtest::TIBSchemaSession::Open(sessions.back(), c);
    }

    QString file2;
    std::unique_ptr<TKLR_Connection> conn2;
    std::vector<IPtr<klrfbtest::TIBSchemaSession>> sessions;

private:
    QString m_suffix;
};

}  // namespace smtest
