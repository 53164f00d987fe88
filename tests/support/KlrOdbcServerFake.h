// Helpers of the tests of the server libraries over ODBC (Oracle, NexusDB) on the scripted ODBC
// backend, which answers as the server's driver would: the backend in place with transactions
// offered, what it was sent, and a listener that records server output.
#pragma once

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <QtCore/QStringList>

#include "KOdbcFakeBackend.h"
#include "uKLR_DBEvents.h"

namespace klrtest {

class ServerOutputLog : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        if (e->GetEventType() == cetServerOutput) Lines.append(e->GetEventText());
    }
    QStringList Lines;
};

inline KOdbcColumn FakeColumn(const char* name, int16_t sqlType, uint64_t size = 10) {
    return KOdbcColumn{QString::fromLatin1(name), sqlType, size, 0, true};
}

// A result of one text column holding `value`
inline KOdbcFakeBackend::Result OneText(const char* column, const QString& value) {
    return KOdbcFakeBackend::Result{{FakeColumn(column, SQL_VARCHAR, 200)}, {{value}}, -1};
}

// The statements the backend ran, in order
inline QStringList SentStatements(const KOdbcFakeBackend& fake) {
    QStringList out;
    for (const auto& c : fake.Calls())
        if (c.What == QLatin1String("execdirect") || c.What == QLatin1String("execute")) out.append(c.Text.trimmed());
    return out;
}

// The connection strings the backend was handed
inline QStringList ConnectionStrings(const KOdbcFakeBackend& fake) {
    QStringList out;
    for (const auto& c : fake.Calls())
        if (c.What == QLatin1String("driverconnect")) out.append(c.Text);
    return out;
}

// An ODBC error record list with one record
inline KOdbcDiagList Diag(const char* state, const QString& message, int native = 0) {
    return {KOdbcDiag{QString::fromLatin1(state), native, message}};
}

class ServerFakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        KOdbcBackend::SetCurrent(&fake);
        fake.SetStrict(false);
        fake.SetInfo(SQL_TXN_CAPABLE, int(SQL_TC_ALL));
    }
    void TearDown() override { KOdbcBackend::SetCurrent(nullptr); }

    KOdbcFakeBackend fake;
};

}  // namespace klrtest
