// The SQL Server database actions on the connectivity library the program uses for SQL Server,
// over the scripted ODBC backend (the replay library has no drop of its own): Take Offline runs
// USE MASTER and SET OFFLINE on the statement given the 10-second time-out, and Drop Database
// answered Yes switches to master, drops the database by its bracketed name and takes it out of
// the server's list, the tree and the registered-database file.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QAction>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "KOdbcFakeBackend.h"
#include "MSRegistrationSupport.h"
#include "uKLRC_MSSQL.h"
#include "uKLR_ConnectivityFactory.h"

using klrms::TAvailableDatabase;
using klrms::TMSQLServerRegistration;
using OdbcNode = klrtest::TEMTree::Node;

namespace {

// The databases query as the replayed scenarios record it (the text the registration sends)
QString DatabasesQuery() {
    QFile f(QStringLiteral(KLR_MS_FIXTURES "/actions_ms2000.replay"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("> select db.name")) return QString::fromUtf8(line.mid(2));
    return QString();
}

KOdbcColumn OdbcColumn(const char* name, int16_t type) { return KOdbcColumn{QString::fromLatin1(name), type, 128, 0, true}; }

}  // namespace

class MSSQLActionsOnODBC : public msreg::MSRegistrationFixture {
protected:
    void SetUp() override {
        MSRegistrationFixture::SetUp();
        // The SQL Server library in the replay's place
        ConnectivityFactory()->RegisterInProcess(KLR_MSSQLEntryPoints());
        KOdbcBackend::SetCurrent(&fake);
        fake.SetStrict(false);
        const QString sql = DatabasesQuery();
        ASSERT_FALSE(sql.isEmpty());
        KOdbcFakeBackend::Result databases;
        for (const char* c : {"name", "IsOffline", "IsReadOnly", "ownername"})
            databases.Columns << OdbcColumn(c, *c == 'I' ? int16_t(SQL_INTEGER) : int16_t(SQL_WVARCHAR));
        databases.Rows = {{QStringLiteral("a]b"), 0, 0, QStringLiteral("sa")}, {QStringLiteral("master"), 0, 0, QStringLiteral("sa")}};
        fake.OnSql(sql, databases);
        prompter.SetHandler([this](const KPromptRequest& r) {
            asked << r.text;
            KPromptAnswer a;
            a.result = r.kind == KPromptRequest::Confirmation || r.type == mtConfirmation ? int(mrYes) : int(mrOk);
            return a;
        });
        KStringList attributes;
        attributes.SetValue(QStringLiteral("AUTHENTICATION"), QStringLiteral("MSSQLSERVER"));
        s = dynamic_cast<TMSQLServerRegistration*>(manager->CreateNewServerProject(
            QStringLiteral("db.example"), QStringLiteral("ODBC server"), QStringLiteral("sa"), QStringLiteral("pw"), ctMSSQL, attributes));
        ASSERT_NE(s, nullptr);
        manager->SetAsCurrentServer(s);
        OdbcNode* server = tree.AddServer(s);
        tree.Expand(server);
        databases_ = server->Children[0].get();
        tree.Expand(databases_);
        ASSERT_EQ(tree.Captions(databases_), (QStringList{QStringLiteral("a]b"), QStringLiteral("master")}));
        tree.Focused = databases_->Children[0].get();
        fake.ClearLog();
    }
    void TearDown() override {
        prompter.SetHandler({});
        KOdbcBackend::SetCurrent(nullptr);
        MSRegistrationFixture::TearDown();
    }
    // The statements the actions sent, as "text" or "text (timeout n)"; the connection's own
    // bookkeeping and the databases' read left out
    QStringList Sent() const {
        QStringList r;
        for (const KOdbcFakeBackend::Call& c : fake.Calls()) {
            if (c.What != QLatin1String("execute") && c.What != QLatin1String("execdirect")) continue;
            const QString t = c.Text.trimmed();
            if (t.startsWith(QLatin1String("select @@")) || t.startsWith(QLatin1String("SET ")) || t.startsWith(QLatin1String("select db.name")))
                continue;
            r << (c.Timeout ? t + QStringLiteral(" (timeout %1)").arg(c.Timeout) : t);
        }
        return r;
    }

    KOdbcFakeBackend fake;
    TMSQLServerRegistration* s = nullptr;
    OdbcNode* databases_ = nullptr;
    QStringList asked;
};

TEST_F(MSSQLActionsOnODBC, TakeOfflineRunsOnTheStatementWithTheTenSecondTimeout) {
    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    m->TakeOffline(m->aDBShutdown);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to take database 'a]b' offline?")});
    EXPECT_EQ(Sent().join(u'\n').toStdString(), "USE MASTER (timeout 10)\nCOMMIT TRANSACTION\n"
                                                 "ALTER DATABASE [a]]b] SET OFFLINE (timeout 10)\nCOMMIT TRANSACTION");
}

TEST_F(MSSQLActionsOnODBC, DropDatabaseAnsweredYesDropsByTheBracketedNameAndRemovesItEverywhere) {
    TAvailableDatabase* d = s->DatabaseByName(QStringLiteral("a]b"));
    ASSERT_NE(d, nullptr);
    // its own login kept: no login asked
    d->Password = QStringLiteral("pw");
    d->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("1"));
    list->SetRegistrationOptions(d);
    list->SaveList();
    ASSERT_TRUE(ReadFile("msdbs27.klr").contains("DATABASE=\"a]b\""));
    fake.ClearLog();

    klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
    m->DropDatabase(m->aDBDrop);
    EXPECT_EQ(asked.join(u'\n').toStdString(), "Are you sure you want to drop database 'a]b'?\nDatabase 'a]b' was dropped.");
    EXPECT_EQ(Sent().join(u'\n').toStdString(), "USE MASTER\nDROP DATABASE [a]]b]");
    EXPECT_EQ(s->DatabaseByName(QStringLiteral("a]b")), nullptr) << "out of the server's list";
    EXPECT_EQ(tree.Captions(databases_).join(u','), QStringLiteral("master")) << "out of the tree";
    EXPECT_FALSE(ReadFile("msdbs27.klr").contains("DATABASE=\"a]b\"")) << ReadFile("msdbs27.klr").constData();
}
