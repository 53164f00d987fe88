// The query builder on the main road: the sample opened from the Enterprise Manager, the SQL
// editor opened from the main window's toolbar, its "Visual Query Builder" on the typed text. The builder
// shows the sample's tables with the InterBase module's dialect, takes two more tables dropped from
// its tree with their links, runs the statement, and "Accept" puts the text into the editor,
// which runs it with the same rows.
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <Qsci/qsciscintilla.h>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fMain.h"
#include "fVQB.h"
#include "uEditSQLThreads.h"
#include "uKLR_DataSetModel.h"
#include "uSyntaxEditor.h"
#include "VQBTestSupport.h"
#include "uVQBDiagram.h"
#include "uVQBSyntaxProvider.h"

using klrroad::MainRoadTest;

namespace {

class RoadVQBTest : public MainRoadTest {
protected:
    // A new SQL editor from the main window's toolbar
    TfrmEditSQL* OpenEditor() {
        if (!road.PressToolButton(QStringLiteral("btnSQL"))) return nullptr;
        if (!road.WaitFor([&] { return !road.MdiWindowsOf<TfrmEditSQL>().isEmpty(); }, 10000)) return nullptr;
        TfrmEditSQL* w = road.MdiWindowsOf<TfrmEditSQL>().value(0);
        road.WaitFor([w] { return w->isVisible(); }, 5000);
        return w;
    }
};

}  // namespace

TEST_F(RoadVQBTest, BuiltFromTheSQLEditorRunAndAcceptedIntoIt) {
    QString error;
    ASSERT_NE(road.StartOnSample(&error), nullptr) << qPrintable(error);
    road.DesktopRoom();
    // The editor closes at the end without saving
    road.KeepNothing();
    TfrmEditSQL* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->memSingle->setText(QStringLiteral("select c.NAME from CUSTOMER c"));
    editor->memSingle->FlushTextChanged();

    QStringList builderRows;
    QString builtText;
    bool seen = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* w = qobject_cast<TfrmVQB*>(r.dialog);
        if (!w) return false;
        seen = true;
        a.result = mrCancel;
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Visual Query Builder"));
        // The module's dialect and the sample's tables
        EXPECT_TRUE(dynamic_cast<const TacIBSyntaxProvider*>(w->Dialect()));
        const auto model = [w]() -> const TVQBSelect& { return w->acQB->Query().Select(); };
        EXPECT_EQ(model().Sources.size(), 1u);
        // Two tables dragged from the tree onto the diagram
        w->tvMetadataObjects->clearSelection();
        for (const char* n : {"ORDERS", "ORDER_LINE"}) {
            const auto found = w->tvMetadataObjects->findItems(QString::fromLatin1(n), Qt::MatchExactly | Qt::MatchRecursive);
            EXPECT_EQ(found.size(), 1) << n;
            if (found.size() == 1) found.first()->setSelected(true);
        }
        TMetadataDragObject payload(w->tvMetadataObjects->SelectedObjects());
        QWidget* canvas = w->acQB->MainPage()->Canvas();
        const QPoint at(260, 40);
        VQBSendDrop(canvas, payload, at);
        if (!road.WaitFor([&] { return model().Sources.size() == 3; }, 20000)) {
            ADD_FAILURE() << "the drop added nothing";
            return true;
        }
        EXPECT_EQ(model().Links.size(), 2u);
        // A criterion typed into the text, handed to the diagram when the editor is left
        QString text = w->memSQL->text();
        text += QStringLiteral("\nwhere ORDER_LINE.QUANTITY > 0");
        w->memSQL->setText(text);
        w->memSQLExit();
        EXPECT_TRUE(w->LastError().isEmpty()) << qPrintable(w->LastError());
        EXPECT_EQ(model().Sources.size(), 3u);
        road.Picture(QStringLiteral("builder"));
        // Run shows the rows
        road.ClickWidget(w->tbVQB->widgetForAction(w->btnRun));
        EXPECT_TRUE(w->btnRun->isChecked()) << qPrintable(w->LastError());
        // Every row: the grid fetches them in batches as it lays out, after the first row is in
        EXPECT_TRUE(road.WaitFor([&] { return w->dsResults->rowCount() > 0 && !w->dsResults->canFetchMore(QModelIndex()); }, 20000));
        builderRows = VQBRows(w->dsResults);
        EXPECT_FALSE(builderRows.isEmpty());
        road.Picture(QStringLiteral("results"));
        road.ClickWidget(w->tbVQB->widgetForAction(w->btnRun));
        EXPECT_EQ(w->pnlStack->currentWidget(), w->pnlVQB);
        builtText = w->memSQL->text();
        road.ClickWidget(w->btnAccept);
        a.result = w->result();
        return true;
    });
    // The builder is opened from its button on the editor's toolbar
    QWidget* builderButton = editor->tbSQLMain->widgetForAction(editor->aVisualQueryBuilder);
    ASSERT_NE(builderButton, nullptr);
    if (!builderButton->isVisible()) {
        // On a small screen the window is too narrow for its toolbar: the user maximizes it
        if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) {
            sub->showMaximized();
            road.WaitFor([builderButton] { return builderButton->isVisible(); }, 5000);
        }
    }
    ASSERT_TRUE(builderButton->isVisible()) << "editor " << editor->width() << " wide";
    ASSERT_TRUE(builderButton->isEnabled());
    road.ClickWidget(builderButton);
    ASSERT_TRUE(seen);
    EXPECT_EQ(editor->memSingle->text(), builtText);
    EXPECT_TRUE(builtText.contains(QStringLiteral("ORDER_LINE"))) << qPrintable(builtText);
    // The editor runs the text with the same rows
    editor->memSingle->FlushTextChanged();
    editor->aRun->trigger();
    ASSERT_TRUE(road.WaitFor([&] { return !editor->Running(); }, 30000));
    ASSERT_FALSE(editor->MessageShownAsError()) << qPrintable(editor->MessageText());
    // The same rows; the statement has no order, so they are compared as a set of rows
    EXPECT_TRUE(road.WaitFor([&] {
        return editor->ResultModel()->rowCount() >= builderRows.size() && !editor->ResultModel()->canFetchMore(QModelIndex());
    }, 20000));
    QStringList editorRows = VQBRows(editor->ResultModel());
    editorRows.sort();
    builderRows.sort();
    EXPECT_EQ(editorRows, builderRows);
}

namespace {

// The builder from the object editors of the program: a view's source, and the statement selected
// in a trigger's or a procedure's body, each opened from the editor's own toolbar button
struct TEditorCase {
    const char* Folder;
    const char* Object;
    const char* Memo;
    bool WholeSource;  // a view hands its whole source; the others their selection
};

const TEditorCase kEditorCases[] = {
    {"Views", "ORDER_TOTAL", "memView", true},
    {"Triggers", "CUSTOMER_BI", "memTrigger", false},
    {"Procedures", "CUSTOMER_ORDERS", "memProcedure", false},
};

class RoadVQBEditorsTest : public klrroad::SampleRoadTest {
protected:
    void SetUp() override {
        klrroad::SampleRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        road.DesktopRoom();
        // Closing an editor keeps nothing
        road.KeepNothing();
    }
    // The visible toolbar button of the editor's query builder action
    QToolButton* BuilderButton(QWidget* editor) {
        for (QToolButton* b : editor->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("aVisualQueryBuilder") && b->isVisible())
                return b;
        return nullptr;
    }
};

}  // namespace

TEST_P(RoadVQBEditorsTest, TheViewTriggerAndProcedureEditorsOpenItOnTheirTextAndTakeTheBuiltText) {
    const QString typed = QStringLiteral("select c.NAME from CUSTOMER c");
    for (const TEditorCase& k : kEditorCases) {
        SCOPED_TRACE(k.Object);
        const QModelIndex node = SchemaNode({QString::fromLatin1(k.Folder), QString::fromLatin1(k.Object)});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        road.DoubleClick(tree, node);
        QsciScintilla* memo = nullptr;
        QWidget* editor = nullptr;
        ASSERT_TRUE(road.WaitFor(
            [&] {
                for (QWidget* w : road.MdiWindowsOf<QWidget>()) {
                    auto* m = w->findChild<QsciScintilla*>(QString::fromLatin1(k.Memo));
                    if (m && m->isVisible() && w->windowTitle().contains(QString::fromLatin1(k.Object), Qt::CaseInsensitive)) {
                        memo = m;
                        editor = w;
                        return true;
                    }
                }
                return false;
            },
            15000))
            << "no editor shows " << k.Memo;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) sub->showMaximized();
        ASSERT_TRUE(road.WaitFor([&] { return BuilderButton(editor) && BuilderButton(editor)->isEnabled(); }, 10000))
            << "no enabled query builder button";
        // What the builder is opened on
        QString handed;
        if (k.WholeSource) {
            handed = memo->text();
        } else {
            memo->append(QLatin1Char('\n') + typed);
            const int line = memo->lines() - 1;
            memo->setSelection(line, 0, line, int(typed.size()));
            ASSERT_EQ(memo->selectedText(), typed);
            handed = typed;
        }
        const QString before = memo->text();
        bool seen = false;
        QString builtText;
        road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
            auto* w = qobject_cast<TfrmVQB*>(r.dialog);
            if (!w) return false;
            seen = true;
            a.result = mrCancel;
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            EXPECT_TRUE(dynamic_cast<const TacIBSyntaxProvider*>(w->Dialect()));
            // The text it was handed is parsed into the diagram
            EXPECT_GE(w->acQB->Query().Select().Sources.size(), 1u) << qPrintable(w->memSQL->text());
            EXPECT_TRUE(w->memSQL->text().contains(k.WholeSource ? QStringLiteral("ORDER") : QStringLiteral("CUSTOMER"),
                                                   Qt::CaseInsensitive))
                << qPrintable(w->memSQL->text());
            builtText = w->memSQL->text();
            road.ClickWidget(w->btnAccept);
            a.result = w->result();
            return true;
        });
        road.ClickWidget(BuilderButton(editor));
        ASSERT_TRUE(seen) << "the builder did not open";
        ASSERT_FALSE(builtText.isEmpty());
        if (k.WholeSource) {
            EXPECT_EQ(memo->text(), builtText);
        } else {
            // The selection is replaced by the built text; the rest of the source stays
            EXPECT_TRUE(memo->text().contains(builtText)) << qPrintable(memo->text());
            EXPECT_TRUE(memo->text().startsWith(before.left(before.size() - typed.size())));
        }
        road.Picture(QStringLiteral("builder-from-") + QString::fromLatin1(k.Folder).toLower());
    }
}

INSTANTIATE_TEST_SUITE_P(Road, RoadVQBEditorsTest, ::testing::Values(klrroad::TWhere::Server), klrroad::WhereName);
