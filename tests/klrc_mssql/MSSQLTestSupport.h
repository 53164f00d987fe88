// Helpers of the MS SQL Server library tests: the scripted backend in place, a connected
// connection, and listeners that record server output and status changes.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <QtCore/QStringList>

#include "KOdbcFakeBackend.h"
#include "uKLRC_MSSQL.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_MSSQL.h"

namespace mssqltest {

class OutputLog : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        if (e->GetEventType() == cetServerOutput) Lines.append(e->GetEventText());
    }
    QStringList Lines;
};

inline KOdbcColumn Col(const char* name, int16_t sqlType, uint64_t size = 10) {
    return KOdbcColumn{QString::fromLatin1(name), sqlType, size, 0, true};
}

// Statements the backend sees, without the bookkeeping of the transaction count
inline QStringList Sent(const KOdbcFakeBackend& fake) {
    QStringList out;
    for (const auto& c : fake.Calls())
        if (c.What == QLatin1String("execdirect") || c.What == QLatin1String("execute")) out.append(c.Text.trimmed());
    return out;
}

class MSSQLFake : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectivityFactory()->RegisterInProcess(KLR_MSSQLEntryPoints());
        KOdbcBackend::SetCurrent(&fake);
        fake.SetStrict(false);
    }
    void TearDown() override { KOdbcBackend::SetCurrent(nullptr); }

    std::unique_ptr<TKLR_Connection> Connected() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
        c->SetServerName(QStringLiteral("db1"));
        c->SetDatabaseName(QStringLiteral("sales"));
        c->SetUserName(QStringLiteral("sa"));
        c->SetPassword(QStringLiteral("pw"));
        c->Connect();
        return c;
    }
    void SetTranCount(int n) {
        fake.OnSql(QStringLiteral("select @@trancount"),
                   KOdbcFakeBackend::Result{{Col("", SQL_INTEGER)}, {{QVariant(n)}}, -1});
    }
    KOdbcFakeBackend fake;
};

}  // namespace mssqltest
