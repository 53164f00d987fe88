// The query builder window on MariaDB through the MySQL module: its schema over the MySQL
// connectivity library, the dialect its GUI factory hands out, and names that need the server's
// back quotes (a blank, non-ASCII letters). Two dropped tables are joined by their key in the
// MySQL text, and Run shows the join's rows.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include "KlrGuiTestSupport.h"
#include "MyServerDatabases.h"
#include "VQBTestSupport.h"
#include "fVQB.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_GUIFactory.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLSchema.h"
#include "uMySQLServerRegistration.h"
#include "uSyntaxEditor.h"
#include "uVQBDiagram.h"
#include "uVQBSyntaxProvider.h"

namespace {

constexpr int kWait = 30000;

class VQBWindowMySQL : public KMyServerDatabases {
protected:
    VQBWindowMySQL() : KMyServerDatabases("klrtest_vqb", {QString()}) {}
    void SetUp() override {
        KMyServerDatabases::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterSchemaClass(stMySQL, &MY_CreateSchema);
        KLR_RegisterGUIFactory(stMySQL, &factory);
    }
    void TearDown() override {
        form.reset();
        if (session) session->DeleteSession();
        session = nullptr;
        KLR_UnregisterGUIFactory(stMySQL, &factory);
        KMyServerDatabases::TearDown();
    }
    void Run(const QString& sql) { connection->ExecuteDirect(sql); }

    TMySQLGUIFactory factory;
    IPtr<TKLR_DatabaseSession> session;
    std::unique_ptr<TfrmVQB> form;
};

}  // namespace

TEST_F(VQBWindowMySQL, QuotedNamesJoinedByTheirKeyInTheModulesDialectAndRun) {
    klrtest::TStrictPrompter prompter;
    Run(QStringLiteral("CREATE TABLE `Kund\u00e9` (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40)) CHARACTER SET utf8mb4"));
    Run(QStringLiteral("CREATE TABLE `Order Lines` (id INTEGER NOT NULL PRIMARY KEY, kunde_id INTEGER, qty INTEGER, "
                       "CONSTRAINT fk_lines_kunde FOREIGN KEY (kunde_id) REFERENCES `Kund\u00e9` (id)) CHARACTER SET utf8mb4"));
    Run(QStringLiteral("INSERT INTO `Kund\u00e9` VALUES (1, 'Anna'), (2, 'Zo\u00eb')"));
    Run(QStringLiteral("INSERT INTO `Order Lines` VALUES (10, 1, 3), (11, 2, 5), (12, 2, 0)"));
    session = new TMySQLDatabaseSession(connection.get(), nullptr, nullptr);

    form.reset(KLR_CreateForm<TfrmVQB>(nullptr, session.get()));
    form->Prepare(QString());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(dynamic_cast<const TacMYSQLSyntaxProvider*>(form->Dialect())) << "the MySQL module's dialect";
    ASSERT_GE(form->tvMetadataObjects->topLevelItemCount(), 1);
    QTreeWidgetItem* tables = form->tvMetadataObjects->topLevelItem(0);
    QStringList names;
    for (int i = 0; i < tables->childCount(); ++i) names << tables->child(i)->text(0);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Kund\u00e9"), QStringLiteral("Order Lines")}));

    // Both dropped at once: joined by the key, the names in back quotes
    for (int i = 0; i < tables->childCount(); ++i) tables->child(i)->setSelected(true);
    TMetadataDragObject payload(form->tvMetadataObjects->SelectedObjects());
    VQBSendDrop(form->acQB->MainPage()->Canvas(), payload, QPoint(30, 40));
    const auto& select = [&]() -> const TVQBSelect& { return form->acQB->Query().Select(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return select().Sources.size() == 2; }, kWait));
    ASSERT_EQ(select().Links.size(), 1u);
    const QString built = form->memSQL->text().simplified();
    EXPECT_TRUE(built.contains(QStringLiteral("`Order Lines`"))) << built.toStdString();
    EXPECT_TRUE(built.contains(QStringLiteral("`Kund\u00e9`"))) << built.toStdString();

    // The join typed with a criterion goes into the diagram, and Run shows its rows
    form->memSQL->setText(QStringLiteral("select k.name, l.qty from `Kund\u00e9` k inner join `Order Lines` l on l.kunde_id = k.id "
                                         "where l.qty > 0 order by l.id"));
    form->memSQLExit();
    EXPECT_TRUE(form->LastError().isEmpty()) << form->LastError().toStdString();
    EXPECT_EQ(select().Sources.size(), 2u);
    EXPECT_EQ(select().Links.size(), 1u);
    form->btnRun->trigger();
    ASSERT_TRUE(form->btnRun->isChecked()) << form->LastError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->dsResults->rowCount() == 2; }, kWait));
    EXPECT_EQ(VQBRows(form->dsResults), (QStringList{QStringLiteral("Anna|3"), QStringLiteral("Zo\u00eb|5")}));
    form->btnRun->trigger();
    EXPECT_EQ(form->pnlStack->currentWidget(), form->pnlVQB);
}
