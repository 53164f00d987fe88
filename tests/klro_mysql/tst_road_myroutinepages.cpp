// The MySQL procedure, function and view pages in the program's editor windows on the main road:
// the real main window with the modules of the bin folder and a MySQL schema on a scratch database
// of the MariaDB test server. A procedure with an IN, an OUT and an INOUT parameter and a comment,
// a function returning DECIMAL(10,2) and a stored view whose query is changed; each shown on the
// DDL page, saved and read back from the server as made.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "Editors/fEditFunction.h"
#include "Editors/fEditProcedure.h"
#include "Editors/fEditView.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadDatabase.h"
#include "fMain.h"
#include "fMySQLEditorFunctionFrame.h"
#include "fMySQLEditorProcedureFrame.h"
#include "fMySQLEditorViewFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

struct FreeRoadSchema {
    void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
};

class MyRoutinePagesRoad : public MainRoadTest {
protected:
    void Open(const QString& db) {
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        schema.reset(KLR_GetSchema(stMySQL));
        ASSERT_TRUE(schema) << "the MySQL module is not loaded";
        schema->SetConnection(connection.get());
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
            a.result = (r.buttons & mbYes) ? mrYes : mrOk;
            return true;
        });
    }
    void TearDown() override {
        for (QPointer<QWidget>& w : windows)
            if (w) delete w.data();
        schema.reset();
        connection.reset();
        MainRoadTest::TearDown();
    }
    QWidget* Shown(QWidget* editor) {
        windows << QPointer<QWidget>(editor);
        EXPECT_TRUE(road.WaitFor([&] { return editor && road.ShownInMdiArea(editor); }, 10000));
        return editor;
    }
    QString DDL(QWidget* editor) {
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        if (!pages || !road.ShowPage(pages, QStringLiteral("DDL"))) return QString();
        return TMainRoad::ShownMemoText(pages);
    }
    void BackToFirstPage(QWidget* editor) {
        if (QTabWidget* pages = TMainRoad::EditorPages(editor)) {
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(0).center());
            road.WaitFor([&] { return pages->currentIndex() == 0; }, 5000);
            road.Settle(50);
        }
    }
    QString Field(const QString& sql, int column) {
        std::unique_ptr<TKLR_Cursor> q(connection->NewCursor());
        q->GetSQL().Add(sql);
        q->Open();
        const QString text = q->GetEof() ? QString() : q->GetFieldAsString(column);
        q->Close();
        return text;
    }
    // Types over the pane's text as a user does
    void TypeSource(TSyntaxMemo* memo, const QString& text) {
        road.ClickWidget(memo);
        road.Key(memo, Qt::Key_A, Qt::ControlModifier);
        road.Key(memo, Qt::Key_Delete);
        road.Type(memo, text);
        memo->FlushTextChanged();
    }
    // A parameter row's cells written through the grid's model, as its editors do
    static void SetRow(TMySQLRoutineParamModel* m, int row, const QString& direction, const QString& name, const QString& type,
                       const QString& length = QString(), const QString& scale = QString()) {
        if (!direction.isEmpty()) m->setData(m->index(row, TMySQLRoutineParamModel::colType), direction, Qt::EditRole);
        if (!name.isEmpty()) m->setData(m->index(row, TMySQLRoutineParamModel::colName), name, Qt::EditRole);
        m->setData(m->index(row, TMySQLRoutineParamModel::colDatatype), type, Qt::EditRole);
        if (!length.isEmpty()) m->setData(m->index(row, TMySQLRoutineParamModel::colLength), length, Qt::EditRole);
        if (!scale.isEmpty()) m->setData(m->index(row, TMySQLRoutineParamModel::colScale), scale, Qt::EditRole);
    }

    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<IKLR_Schema, FreeRoadSchema> schema;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(MyRoutinePagesRoad, AProcedureAFunctionAndAViewAreMadeOnTheirPagesSavedAndReadBack) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myroadroutines_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    {
        auto c = klrmytest::NewServerConnection(db);
        c->Connect();
        c->ExecuteDirect(QStringLiteral("CREATE TABLE t_items (id INT PRIMARY KEY, name VARCHAR(20), price DECIMAL(10,2))"));
        c->ExecuteDirect(QStringLiteral("CREATE VIEW v_items AS SELECT id, name FROM t_items"));
    }
    Open(db);

    // The procedure: three parameters from the toolbar, one of each direction, and a comment
    auto* procEditor = static_cast<TfrmEditProcedure*>(Shown(TfrmEditProcedure::CreateNew(road.Main(), schema.get(), nullptr)));
    auto* proc = procEditor->findChild<TfrmMySQLEditorProcedureFrame*>();
    ASSERT_NE(proc, nullptr);
    procEditor->cbObjects->setEditText(QStringLiteral("p_calc"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(road.PressToolButton(proc, QStringLiteral("aNewParameter")));
    ASSERT_EQ(proc->ParamModel->rowCount(), 3);
    SetRow(proc->ParamModel, 0, QStringLiteral("IN"), QStringLiteral("a"), QStringLiteral("Integer"));
    SetRow(proc->ParamModel, 1, QStringLiteral("OUT"), QStringLiteral("b"), QStringLiteral("VarChar"), QStringLiteral("20"));
    SetRow(proc->ParamModel, 2, QStringLiteral("INOUT"), QStringLiteral("c"), QStringLiteral("Decimal"), QStringLiteral("10"), QStringLiteral("2"));
    TypeSource(proc->memSource, QStringLiteral("BEGIN\n  SET b = CONCAT('x', a);\n  SET c = c * 2;\nEND"));
    ASSERT_NE(proc->Routine(), nullptr);
    proc->Routine()->SetDescription(QStringLiteral("doubles c"));
    road.Picture(QStringLiteral("mysql-procedure-page"));
    const QString procDDL = DDL(procEditor);
    EXPECT_TRUE(procDDL.contains(QStringLiteral("INOUT"), Qt::CaseInsensitive)) << qPrintable(procDDL);
    EXPECT_TRUE(procDDL.contains(QStringLiteral("OUT"), Qt::CaseInsensitive)) << qPrintable(procDDL);
    BackToFirstPage(procEditor);
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(procEditor, QStringLiteral("aSaveObject")));
    ASSERT_TRUE(road.WaitFor([&] { return procEditor->Procedure() && !procEditor->Procedure()->IsNew(); }, 10000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    const QString params = Field(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(parameter_mode, ' ', parameter_name, ' ', dtd_identifier) "
                                                 "ORDER BY ordinal_position SEPARATOR ', ') FROM information_schema.parameters "
                                                 "WHERE specific_schema = '%1' AND specific_name = 'p_calc'").arg(db), 0);
    EXPECT_EQ(params.toLower(), "in a int(11), out b varchar(20), inout c decimal(10,2)");
    EXPECT_EQ(Field(QStringLiteral("SELECT routine_comment FROM information_schema.routines WHERE routine_schema = '%1' "
                                   "AND routine_name = 'p_calc'").arg(db), 0),
              "doubles c");

    // The function: its result row DECIMAL(10,2), one parameter
    auto* fnEditor = static_cast<TfrmEditFunction*>(Shown(TfrmEditFunction::CreateNew(road.Main(), schema.get(), nullptr)));
    auto* fn = fnEditor->findChild<TfrmMySQLEditorFunctionFrame*>();
    ASSERT_NE(fn, nullptr);
    fnEditor->cbObjects->setEditText(QStringLiteral("f_price"));
    ASSERT_EQ(fn->ParamModel->rowCount(), 1) << "the result row";
    SetRow(fn->ParamModel, 0, QString(), QString(), QStringLiteral("Decimal"), QStringLiteral("10"), QStringLiteral("2"));
    ASSERT_TRUE(road.PressToolButton(fn, QStringLiteral("aNewParameter")));
    SetRow(fn->ParamModel, 1, QString(), QStringLiteral("qty"), QStringLiteral("Integer"));
    TypeSource(fn->memSource, QStringLiteral("BEGIN\n  RETURN qty * 1.25;\nEND"));
    road.Picture(QStringLiteral("mysql-function-page"));
    const QString fnDDL = DDL(fnEditor);
    EXPECT_TRUE(fnDDL.contains(QStringLiteral("RETURNS Decimal(10, 2)"), Qt::CaseInsensitive) ||
                fnDDL.contains(QStringLiteral("RETURNS Decimal(10,2)"), Qt::CaseInsensitive))
        << qPrintable(fnDDL);
    BackToFirstPage(fnEditor);
    ASSERT_TRUE(road.PressToolButton(fnEditor, QStringLiteral("aSaveObject")));
    ASSERT_TRUE(road.WaitFor([&] { return fnEditor->Function() && !fnEditor->Function()->IsNew(); }, 10000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(Field(QStringLiteral("SELECT dtd_identifier FROM information_schema.routines WHERE routine_schema = '%1' "
                                   "AND routine_name = 'f_price'").arg(db), 0).toLower(),
              "decimal(10,2)");
    EXPECT_EQ(Field(QStringLiteral("SELECT `%1`.f_price(4)").arg(db), 0), "5.00");

    // The view: its query changed
    schema->RefreshObjectList(otView);
    auto* view = Supports<IKLR_View>(schema->GetViews()->ByName(QStringLiteral("v_items"), QString(), false));
    ASSERT_NE(view, nullptr);
    auto* viewEditor = Shown(TfrmEditView::Create(road.Main(), schema.get(), nullptr, view));
    auto* page = viewEditor->findChild<TfrmMySQLEditorViewFrame*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ColumnModel->rowCount(), 2);
    TypeSource(page->memSource, QStringLiteral("SELECT id, name, price FROM t_items WHERE price > 0"));
    page->grdColumns->setCurrentIndex(page->ColumnModel->index(1, 1));
    page->grdColumns->setFocus();
    page->AddColumn();
    page->ColumnModel->setData(page->ColumnModel->index(2, 1), QStringLiteral("price"), Qt::EditRole);
    road.Picture(QStringLiteral("mysql-view-page"));
    const QString viewDDL = DDL(viewEditor);
    EXPECT_TRUE(viewDDL.contains(QStringLiteral("price > 0"))) << qPrintable(viewDDL);
    BackToFirstPage(viewEditor);
    ASSERT_TRUE(road.PressToolButton(viewEditor, QStringLiteral("aSave")));
    ASSERT_TRUE(road.WaitFor([&] {
        return Field(QStringLiteral("SELECT view_definition FROM information_schema.views WHERE table_schema = '%1' "
                                    "AND table_name = 'v_items'").arg(db), 0).contains(QStringLiteral("> 0"));
    }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(Field(QStringLiteral("SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM information_schema.columns "
                                   "WHERE table_schema = '%1' AND table_name = 'v_items'").arg(db), 0),
              "id,name,price");
}
