// The statement statistics frame fed by the Firebird 3 test server: a select and an update run
// through the InterBase connectivity library, asking for statistics, and the frame shows the
// rows each read and changed per table, non-ASCII table names included.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBFamilyStatisticsSupport.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "fIBStatisticsFrame.h"
#include "uKLR_ConnectivityNames.h"
#include "uKLR_DB.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

namespace {

using klrtest::Env;
using klrtest::Server;

class IBStatisticsFrameServer : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        KLR_REQUIRE_SERVER(Server::Firebird);
        file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("ibsf_%1.fdb").arg(QCoreApplication::applicationPid()));
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        Run(QStringLiteral("create table ITEMS (ID integer not null primary key, NAME varchar(40))"));
        Run(QString::fromUtf8("create table \"Ötzi Tab\" (X integer)"));
        Run(QStringLiteral("insert into ITEMS select rdb$relation_id, rdb$relation_name from rdb$relations"));
        Run(QString::fromUtf8("insert into \"Ötzi Tab\" select first 3 rdb$relation_id from rdb$relations"));
        frame.reset(KLR_CreateForm<TfrmIBStatisticsFrame>());
    }
    void TearDown() override {
        frame.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
        WidgetTest::TearDown();
    }
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->GetSQL().SetText(sql);
        st->Execute();
    }
    int Scalar(const QString& sql) {
        std::unique_ptr<TKLR_Cursor> c(KLR_GetCursor(conn.get()));
        c->GetSQL().SetText(sql);
        c->Open();
        return c->GetFieldAsInteger(0);
    }
    // The grid row of a table: "cell|cell|..." after the name, or "" when it has no row
    QString RowOf(const QString& table) const { return klrtest::StatisticsRow(*frame, table); }
    QString file;
    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TfrmIBStatisticsFrame> frame;
};

TEST_F(IBStatisticsFrameServer, ASelectAndAnUpdateAskingForStatisticsFillTheGrid) {
    const int items = Scalar(QStringLiteral("select count(*) from ITEMS"));
    ASSERT_GT(items, 3);

    // a full read of one table and a lookup by key in the other
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
    cur->SetProperty(QString::fromLatin1(klr_names::STATISTICS), QStringLiteral("1"));
    cur->GetSQL().SetText(QString::fromUtf8("select i.NAME, (select count(*) from \"Ötzi Tab\") from ITEMS i"));
    cur->Open();
    int fetched = 0;
    while (!cur->GetEof()) {
        ++fetched;
        cur->Next();
    }
    EXPECT_EQ(fetched, items);
    frame->ShowStatistics(cur->Statistics());
    cur->Close();
    EXPECT_EQ(RowOf(QStringLiteral("ITEMS")), QStringLiteral("%1||||").arg(items)) << cur->Statistics().toStdString();
    EXPECT_EQ(RowOf(QString::fromUtf8("Ötzi Tab")), QStringLiteral("%1||||").arg(3 * items));
    EXPECT_NE(frame->lblServerMemory->text(), QStringLiteral("0 Kb"));
    EXPECT_NE(frame->lblServerBuffers->text(), QStringLiteral("0"));

    // a new run's text replaces the grid: an update by key, one insert and one delete
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
    st->SetProperty(QString::fromLatin1(klr_names::STATISTICS), QStringLiteral("1"));
    st->GetSQL().SetText(QString::fromUtf8("execute block as begin "
                                           "update ITEMS set NAME = 'x' where ID = 1; "
                                           "insert into \"Ötzi Tab\" values (-1); "
                                           "delete from \"Ötzi Tab\" where X = -1; end"));
    st->Execute();
    frame->ShowStatistics(st->Statistics());
    EXPECT_EQ(RowOf(QStringLiteral("ITEMS")), QStringLiteral("|1|1||")) << st->Statistics().toStdString();
    EXPECT_EQ(RowOf(QString::fromUtf8("Ötzi Tab")), QStringLiteral("4|||1|1"));
}

}  // namespace
