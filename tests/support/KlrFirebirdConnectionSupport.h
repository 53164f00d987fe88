// A connectivity library's connection to a scratch database on the Firebird test server, for
// tests that link the connectivity core and load the Firebird or InterBase plug-in.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DB.h"
#include "uKLR_Statement.h"

namespace klrfbtest {

// A connection of the given library to a database file on the test server, with the run's
// SYSDBA login and dialect 3, not yet connected
inline std::unique_ptr<TKLR_Connection> NewServerConnection(TKLR_ConnectionType type, const QString& file) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(type));
    c->SetServerName(ServerName());
    c->SetProtocol(QStringLiteral("2"));
    c->SetUserName(klrtest::Env("KLR_TEST_FB_USER"));
    c->SetPassword(klrtest::Env("KLR_TEST_FB_PASSWORD"));
    c->SetDatabaseName(file);
    c->SetSQLDialect(3);
    return c;
}

// Creates the connection's database file on the test server and connects to it
inline void CreateDatabaseAndConnect(TKLR_Connection* c, const QString& file) {
    KStringList params;
    params.Add(CreateDatabaseSql(file));
    c->SetParams(params);
    c->CreateDatabase();
    c->SetParams(KStringList());
    c->Connect();
}

// A connection of the given library to a database file of the embedded engine (the local
// protocol, no server), with SYSDBA and dialect 3, not yet connected
inline std::unique_ptr<TKLR_Connection> NewEmbeddedConnection(TKLR_ConnectionType type, const QString& file) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(type));
    c->SetServerName(QString());
    c->SetProtocol(QStringLiteral("0"));
    c->SetUserName(QStringLiteral("SYSDBA"));
    c->SetDatabaseName(file);
    c->SetSQLDialect(3);
    return c;
}

// A connection of the given library to a new database file of the embedded engine (in-process,
// no server), with SYSDBA, dialect 3 and UTF8, connected
inline std::unique_ptr<TKLR_Connection> NewEmbeddedDatabase(TKLR_ConnectionType type, const QString& file) {
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(type));
    c->SetUserName(QStringLiteral("SYSDBA"));
    c->SetDatabaseName(file);
    c->SetSQLDialect(3);
    KStringList params;
    params.Add(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file));
    c->SetParams(params);
    c->CreateDatabase();
    c->SetParams(KStringList());
    c->Connect();
    return c;
}

// One statement in a transaction of its own, committed; on failure rolled back and passed on
inline void Execute(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    s->GetSQL().SetText(sql);
    t->StartTransaction();
    try {
        s->Execute();
        t->Commit();
    } catch (...) {
        if (t->GetInTransaction()) t->Rollback();
        throw;
    }
}

// The first column of each row of a query, trimmed, in a transaction of its own; "<null>" for NULL
inline QStringList FirstColumn(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    q->GetSQL().SetText(sql);
    t->StartTransaction();
    q->Open();
    QStringList out;
    while (!q->GetEof()) {
        out << (q->FieldIsNull(0) ? QStringLiteral("<null>") : q->GetFieldAsString(0).trimmed());
        q->Next();
    }
    q->Close();
    t->Commit();
    return out;
}

}  // namespace klrfbtest
