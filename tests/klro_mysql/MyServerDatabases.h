// Scratch databases of a test on the MariaDB test server, through the schema the plug-in makes:
// each test makes its own databases (the run's pid and a count in their names, so that parallel
// runs never meet), empty and in utf8mb4, connects to the first two and drops them all afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

class KMyServerDatabases : public ::testing::Test {
public:
    static QString Quoted(const QString& name) {
        return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
    }
    // Column 1 of the first row of SHOW CREATE TABLE, on the connection given
    static QString ShowCreate(TKLR_Connection* c, const QString& table) {
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
        q->GetSQL().Add(QStringLiteral("SHOW CREATE TABLE ") + Quoted(table));
        q->Open();
        const QString text = q->GetFieldAsStringByName(q->GetFieldName(1));
        q->Close();
        return text;
    }
    struct FreeSchema {
        void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
    };

protected:
    // The databases are named prefix_<pid>_<count> followed by each suffix; `connection` is on the
    // first, `second` on the second
    KMyServerDatabases(const char* prefix, QStringList suffixes) : m_prefix(QString::fromUtf8(prefix)), m_suffixes(std::move(suffixes)) {}

    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        const QString base = QStringLiteral("%1_%2_%3").arg(m_prefix).arg(QCoreApplication::applicationPid()).arg(++s_count);
        for (const QString& suffix : m_suffixes) databases << base + suffix;
        db = databases.value(0);
        db2 = databases.value(1);
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
        for (const QString& d : databases) {
            admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Quoted(d));
            admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + Quoted(d) + QStringLiteral(" CHARACTER SET utf8mb4"));
        }
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        if (!db2.isEmpty()) {
            second = klrmytest::NewServerConnection(db2);
            second->Connect();
        }
    }
    void TearDown() override {
        schema.reset();
        connection.reset();
        second.reset();
        if (!admin) return;
        for (const QString& d : databases) {
            try {
                admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + Quoted(d));
            } catch (const Exception& e) {
                ADD_FAILURE() << "a test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    IKLR_Schema* NewSchema() {
        schema.reset(KLR_GetSchema(stMySQL));
        schema->SetConnection(connection.get());
        return schema.get();
    }
    void Exec(const QString& sql) { connection->ExecuteDirect(sql); }
    IKLR_Table* Table(const QString& name) {
        IKLR_BaseInterface* t = schema->GetTables()->ByName(name, QString(), false);
        return t ? Supports<IKLR_Table>(t) : nullptr;
    }
    QStringList databases;
    QString db, db2;
    std::unique_ptr<TKLR_Connection> admin, connection, second;
    std::unique_ptr<IKLR_Schema, FreeSchema> schema;

private:
    static inline int s_count = 0;
    QString m_prefix;
    QStringList m_suffixes;
};
