// The Firebird trigger and procedure editors on the main road: the real main window with the
// modules of the bin folder and the sample registered under Firebird; a double click in the
// navigator opens the editor with the Firebird page in the MDI area. On the trigger page the "On
// Update" box ticked shows in the DDL, is saved after the question, and a new editor on the
// trigger shows both operations; on the procedure page a comment typed into the body is saved and
// shown again.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include <Qsci/qsciscintilla.h>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fIBSEditorForm.h"
#include "fMain.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// The editors in the MDI area that hold the page
QList<TfrmIBSEditorForm*> EditorsWith(const TMainRoad& road, const QString& page) {
    QList<TfrmIBSEditorForm*> found;
    for (TfrmIBSEditorForm* e : road.MdiWindowsOf<TfrmIBSEditorForm>())
        if (e->findChild<QWidget*>(page)) found << e;
    return found;
}

QList<TfrmIBSEditorForm*> TriggerEditors(const TMainRoad& road) { return EditorsWith(road, QStringLiteral("frmFBEditorTriggerFrame")); }

// Presses the editor's save button, answers the question that starts with "Alter" with Yes, and
// answers whether it was asked
bool SaveAnsweringYes(TMainRoad& road, QWidget* editor, QString* asked) {
    road.Respond([asked](const KPromptRequest& r, KPromptAnswer& a) {
        if (!r.text.startsWith(QLatin1String("Alter"))) return false;
        *asked = r.text;
        a.result = mrYes;
        return true;
    });
    const QString save = TMainRoad::SaveAction(editor);
    const bool pressed = !save.isEmpty() && road.PressToolButton(editor, save);
    const bool answered = pressed && road.WaitFor([asked] { return !asked->isEmpty(); }, 5000);
    road.Settle(100);
    road.Respond({});
    return answered;
}

}  // namespace

TEST_F(MainRoadTest, AFirebirdTriggerTickedOnUpdateOnItsPageIsSavedAndShownAgain) {
    road.SetSampleModule(QStringLiteral("--firebird"));
    QString error;
    TfrmDatabaseNavigator* navigator = road.StartOnSample(&error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QStringList path{QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Triggers"), QStringLiteral("CUSTOMER_BI")};
    const QModelIndex trigger = road.Node(tree, path);
    ASSERT_TRUE(trigger.isValid()) << qPrintable(road.NodeMiss());
    road.DoubleClick(tree, trigger);
    ASSERT_TRUE(road.WaitFor([&] { return !TriggerEditors(road).isEmpty(); }, 10000))
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    TfrmIBSEditorForm* editor = TriggerEditors(road).value(0);
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    QWidget* page = editor->findChild<QWidget*>(QStringLiteral("frmFBEditorTriggerFrame"));
    ASSERT_TRUE(road.ShownInMainWindow(page));
    auto* onInsert = page->findChild<QCheckBox*>(QStringLiteral("cbFireInsert"));
    auto* onUpdate = page->findChild<QCheckBox*>(QStringLiteral("cbFireUpdate"));
    ASSERT_TRUE(onInsert && onUpdate);
    ASSERT_TRUE(onInsert->isVisible()) << "Firebird 3 fires a trigger for several operations";
    EXPECT_TRUE(onInsert->isChecked());
    EXPECT_FALSE(onUpdate->isChecked());

    // "On Update" ticked with the mouse
    road.ClickWidget(onUpdate);
    ASSERT_TRUE(road.WaitFor([&] { return onUpdate->isChecked(); }, 5000));
    road.Picture(QStringLiteral("fb-trigger-editor"));

    // The DDL page says what the save runs
    QTabWidget* pages = TMainRoad::EditorPages(editor);
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("DDL")));
    const QString ddl = TMainRoad::ShownMemoText(pages);
    EXPECT_TRUE(ddl.contains(QStringLiteral("BEFORE INSERT OR UPDATE"), Qt::CaseInsensitive)) << qPrintable(ddl);

    // Saved after the question
    QString asked;
    ASSERT_TRUE(SaveAnsweringYes(road, editor, &asked)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    road.CloseMdiWindow(editor);
    ASSERT_TRUE(road.WaitFor([&] { return TriggerEditors(road).isEmpty(); }, 5000));

    // A new editor on the trigger shows both operations
    road.DoubleClick(tree, road.Node(tree, path));
    ASSERT_TRUE(road.WaitFor([&] { return !TriggerEditors(road).isEmpty(); }, 10000));
    QWidget* again = TriggerEditors(road).value(0)->findChild<QWidget*>(QStringLiteral("frmFBEditorTriggerFrame"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->findChild<QCheckBox*>(QStringLiteral("cbFireInsert"))->isChecked());
    EXPECT_TRUE(again->findChild<QCheckBox*>(QStringLiteral("cbFireUpdate"))->isChecked());
    road.CloseMdiWindow(TriggerEditors(road).value(0));
}

TEST_F(MainRoadTest, AFirebirdProcedureBodyTypedOnItsPageIsSavedAndShownAgain) {
    road.SetSampleModule(QStringLiteral("--firebird"));
    QString error;
    TfrmDatabaseNavigator* navigator = road.StartOnSample(&error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QStringList path{QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Procedures"), QStringLiteral("CUSTOMER_ORDERS")};
    const QModelIndex procedure = road.Node(tree, path);
    ASSERT_TRUE(procedure.isValid()) << qPrintable(road.NodeMiss());
    const QString pageName = QStringLiteral("frmFBEditorProcedureFrame");
    road.DoubleClick(tree, procedure);
    ASSERT_TRUE(road.WaitFor([&] { return !EditorsWith(road, pageName).isEmpty(); }, 10000))
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    TfrmIBSEditorForm* editor = EditorsWith(road, pageName).value(0);
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    QWidget* page = editor->findChild<QWidget*>(pageName);
    ASSERT_TRUE(road.ShownInMainWindow(page));
    auto* memo = page->findChild<QsciScintilla*>(QStringLiteral("memProcedure"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(memo->text().contains(QStringLiteral("suspend"), Qt::CaseInsensitive)) << qPrintable(memo->text());

    // A comment typed at the start of the body
    road.ClickWidget(memo);
    road.Key(memo, Qt::Key_Home, Qt::ControlModifier);
    road.Type(memo, QStringLiteral("/* road \u00e9t\u00e9 */"));
    road.Key(memo, Qt::Key_Return);
    ASSERT_TRUE(road.WaitFor([&] { return memo->text().contains(QStringLiteral("/* road \u00e9t\u00e9 */")); }, 5000)) << qPrintable(memo->text());
    road.Picture(QStringLiteral("fb-procedure-editor"));

    QString asked;
    ASSERT_TRUE(SaveAnsweringYes(road, editor, &asked)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(asked.contains(QStringLiteral("CUSTOMER_ORDERS"))) << qPrintable(asked);
    road.CloseMdiWindow(editor);
    ASSERT_TRUE(road.WaitFor([&] { return EditorsWith(road, pageName).isEmpty(); }, 5000));

    // A new editor on the procedure shows the comment
    road.DoubleClick(tree, road.Node(tree, path));
    ASSERT_TRUE(road.WaitFor([&] { return !EditorsWith(road, pageName).isEmpty(); }, 10000));
    QWidget* again = EditorsWith(road, pageName).value(0)->findChild<QWidget*>(pageName);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->findChild<QsciScintilla*>(QStringLiteral("memProcedure"))->text().contains(QStringLiteral("/* road \u00e9t\u00e9 */")));
    road.CloseMdiWindow(EditorsWith(road, pageName).value(0));
}
