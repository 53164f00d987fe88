// The query builder window on MariaDB through ODBC: the generic ODBC schema (from the plug-in in
// build/bin) over the test server's driver, the SQL-92 dialect and plain names. The tree lists
// the tables, two dropped tables are joined by their foreign key, and Run shows the rows of a
// join with non-ASCII values.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include "KlrGuiTestSupport.h"
#include "OdbcSources.h"
#include "VQBTestSupport.h"
#include "fVQB.h"
#include "uKLR_DataSetModel.h"
#include "uSyntaxEditor.h"
#include "uVQBDiagram.h"

using namespace gentest;

namespace {

constexpr int kWait = 30000;

}  // namespace

TEST(VQBWindowOdbc, MariaDbTablesJoinedByTheirKeyAndRunThroughTheOdbcSchema) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    klrtest::TStrictPrompter prompter;
    ScratchDatabase db("vqb");
    db.Run("CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    db.Run("CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, CUST_ID INTEGER, TOTAL INTEGER, "
           "CONSTRAINT FK_ORDERS_CUST FOREIGN KEY (CUST_ID) REFERENCES CUSTOMERS (ID))");
    db.Run("INSERT INTO CUSTOMERS VALUES (1, 'Anna'), (2, 'Zo\xc3\xab')");
    db.Run("INSERT INTO ORDERS VALUES (10, 1, 100), (11, 2, 70), (12, 2, 5)");
    OpenSchema o(MariaDbString(db.Name()));
    ASSERT_EQ(o.Schema->GetSchemaType(), stODBC);

    std::unique_ptr<TfrmVQB> form(KLR_CreateForm<TfrmVQB>(nullptr, o.Session.get()));
    form->Prepare(QString());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The tables root lists both tables by their plain names
    ASSERT_GE(form->tvMetadataObjects->topLevelItemCount(), 1);
    QTreeWidgetItem* tables = form->tvMetadataObjects->topLevelItem(0);
    QStringList names;
    for (int i = 0; i < tables->childCount(); ++i) names << tables->child(i)->text(0);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("CUSTOMERS"), QStringLiteral("ORDERS")}));

    // Both dropped at once: joined by the key, the text in SQL-92 with the names unquoted
    for (int i = 0; i < tables->childCount(); ++i) tables->child(i)->setSelected(true);
    TMetadataDragObject payload(form->tvMetadataObjects->SelectedObjects());
    VQBSendDrop(form->acQB->MainPage()->Canvas(), payload, QPoint(30, 40));
    const auto& select = [&]() -> const TVQBSelect& { return form->acQB->Query().Select(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return select().Sources.size() == 2; }, kWait));
    ASSERT_EQ(select().Links.size(), 1u);
    const TVQBLink& link = select().Links.front();
    EXPECT_EQ(select().Sources[size_t(link.LeftSource)].Name.join(QLatin1Char('.')) + QLatin1Char('.') + link.LeftColumn,
              QStringLiteral("CUSTOMERS.ID"));
    EXPECT_EQ(select().Sources[size_t(link.RightSource)].Name.join(QLatin1Char('.')) + QLatin1Char('.') + link.RightColumn,
              QStringLiteral("ORDERS.CUST_ID"));
    const QString built = form->memSQL->text().simplified();
    EXPECT_FALSE(built.contains(QLatin1Char('"'))) << built.toStdString();
    EXPECT_TRUE(built.contains(QStringLiteral("CUSTOMERS.ID = ORDERS.CUST_ID"))) << built.toStdString();

    // A typed statement goes into the diagram and Run shows its rows from the server
    form->memSQL->setText(QStringLiteral("select CUSTOMERS.NAME, ORDERS.TOTAL from CUSTOMERS "
                                         "inner join ORDERS on CUSTOMERS.ID = ORDERS.CUST_ID where ORDERS.TOTAL > 10 order by ORDERS.ID"));
    form->memSQLExit();
    EXPECT_TRUE(form->LastError().isEmpty()) << form->LastError().toStdString();
    EXPECT_EQ(select().Sources.size(), 2u);
    form->btnRun->trigger();
    ASSERT_TRUE(form->btnRun->isChecked()) << form->LastError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->dsResults->rowCount() == 2; }, kWait));
    EXPECT_EQ(VQBRows(form->dsResults), (QStringList{QStringLiteral("Anna|100"), QStringLiteral("Zo\u00eb|70")}));
    form->btnRun->trigger();
    EXPECT_EQ(form->pnlStack->currentWidget(), form->pnlVQB);
    form.reset();
}
