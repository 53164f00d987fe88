// The MySQL table editor on the main road: the real main window with the modules of the bin
// folder and a schema of the MySQL module on a scratch database of the MariaDB test server; the
// table editor window on a new table opens in the MDI area with the module's fields page and its
// toolbar; a column added with the toolbar button, its name typed into the grid, an ENUM whose
// values are typed into the values dialog opened by a double click; the DDL page shows the
// statement, the save creates the table on the server and the options page's engine is kept.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "fEditTable.h"
#include "uShowObjectEditor.h"
#include "KlrMainRoad.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;
using klrmytest::TabIndex;

namespace {

QTabWidget* PagesOf(QWidget* editor) {
    for (QTabWidget* t : editor->findChildren<QTabWidget*>())
        if (TabIndex(t, QStringLiteral("DDL")) >= 0) return t;
    return nullptr;
}

QString ShowCreate(TKLR_Connection* c, const QString& table) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->GetSQL().Add(QStringLiteral("SHOW CREATE TABLE ") + table);
    q->Open();
    const QString text = q->GetFieldAsString(1);
    q->Close();
    return text;
}

struct FreeRoadSchema {
    void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
};

}  // namespace

TEST_F(MainRoadTest, AMySQLTableIsMadeInTheTableEditorOnItsFieldsPageAndSaved) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myroadtab_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));

    std::unique_ptr<TKLR_Connection> connection = klrmytest::NewServerConnection(db);
    connection->Connect();
    std::unique_ptr<IKLR_Schema, FreeRoadSchema> schema(KLR_GetSchema(stMySQL));
    ASSERT_TRUE(schema) << "the MySQL module is not loaded";
    schema->SetConnection(connection.get());

    QPointer<TfrmEditTable> editor = KLR_Shown(TfrmEditTable::CreateNew(road.Main(), schema.get(), nullptr));
    // The window goes before the schema it edits
    struct Close {
        QPointer<TfrmEditTable>& e;
        ~Close() { delete e.data(); }
    } close{editor};
    ASSERT_TRUE(road.WaitFor([&] { return editor && road.ShownInMdiArea(editor); }, 10000));
    QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableFrame"));
    ASSERT_NE(page, nullptr) << "the MySQL fields page";
    ASSERT_TRUE(road.ShownInMainWindow(page));
    auto* grid = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    auto* scrolling = page->findChild<QTableView*>(QStringLiteral("tsgTable"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(scrolling, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_NE(editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorTableOptionsFrame")), nullptr);

    // The table's name, typed into the editor's box
    road.ClickWidget(editor->cbTables);
    editor->cbTables->lineEdit()->selectAll();
    road.Type(editor->cbTables, QStringLiteral("road_t"));
    road.Settle(50);

    // A column's name typed into its cell, whose editor a double click opens
    auto typeName = [&](int row, const QString& name) {
        ASSERT_TRUE(klrmytest::TypeIntoCell(road, grid, row, 2, name));
        EXPECT_EQ(model->index(row, 2).data().toString(), name);
    };
    typeName(0, QStringLiteral("id"));
    ASSERT_TRUE(model->setData(model->index(0, 3), QStringLiteral("Integer")));

    // A column added by the page's toolbar button
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aAddColumn")));
    ASSERT_TRUE(road.WaitFor([&] { return model->rowCount() == 2; }, 5000));
    ASSERT_EQ(grid->currentIndex().row(), 1);
    typeName(1, QStringLiteral("kind"));
    ASSERT_TRUE(model->setData(model->index(1, 3), QStringLiteral("Enum")));

    // Its values typed into the dialog a double click on the Values cell opens
    QString caption;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        // The module's dialog, known by its name (the module's classes are its own)
        QWidget* dialog = r.dialog;
        if (!dialog || dialog->objectName() != QLatin1String("frmMySQLEditSetEnumValues")) return false;
        auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("memValues"));
        if (!memo) return false;
        caption = dialog->windowTitle();
        memo->setPlainText(QStringLiteral("a,b\nit's\nZürich"));
        a.result = mrOk;
        return true;
    });
    const QModelIndex values = scrolling->model()->index(1, 12);
    scrolling->scrollTo(values);
    road.Settle(50);
    const QPoint at = scrolling->visualRect(values).topLeft() + QPoint(4, 4);
    QTest::mouseClick(scrolling->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    QTest::mouseDClick(scrolling->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(road.WaitFor([&] { return !caption.isEmpty(); }, 5000)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(caption, "Edit values for column \"kind\"");
    EXPECT_EQ(scrolling->model()->index(1, 12).data().toString(), "\"a,b\",it's,Zürich");
    road.Picture(QStringLiteral("mysql-table-editor"));

    // The DDL page says what the save runs
    QTabWidget* pages = PagesOf(editor);
    ASSERT_NE(pages, nullptr);
    const int ddlTab = TabIndex(pages, QStringLiteral("DDL"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(ddlTab).center());
    ASSERT_TRUE(road.WaitFor([&] { return pages->currentIndex() == ddlTab; }, 5000));
    road.Settle(50);
    QStringList texts;
    for (QsciScintilla* memo : pages->widget(ddlTab)->findChildren<QsciScintilla*>())
        if (memo->isVisible()) texts << memo->text();
    const QString ddl = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(ddl.contains(QStringLiteral("road_t"))) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QRegularExpression(QStringLiteral("kind\\s+Enum\\('a,b', 'it''s', 'Zürich'\\)")))) << qPrintable(ddl);

    // Saved after the question, on the server with the table's engine
    QString asked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (!r.text.startsWith(QLatin1String("Create new table"))) return false;
        asked = r.text;
        a.result = mrYes;
        return true;
    });
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] { return !asked.isEmpty(); }, 5000)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    QString created;
    ASSERT_TRUE(road.WaitFor(
        [&] {
            try {
                created = ShowCreate(scratch.admin.get(), QStringLiteral("`") + db + QStringLiteral("`.road_t"));
            } catch (const Exception&) {
                return false;
            }
            return true;
        },
        10000))
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(created.contains(QStringLiteral("`kind` enum('a,b','it''s','Zürich')"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("`id` int(11)"))) << qPrintable(created);
    road.KeepNothing();
    road.CloseMdiWindow(editor);
    ASSERT_TRUE(road.WaitFor([&] { return editor.isNull(); }, 5000));
}
