// What the object editors show is what their saves run, on the main road over the sample (embedded
// and on the Firebird 3 test server): a description typed for an index or a domain runs only its
// description statement (the catalogue rows keep everything but the description), a check
// constraint the server named keeps its name in the statements shown and run, a duplicate shows
// the CREATE TABLE its save runs and a name that is taken is refused before anything runs, and
// the Modifications tab is empty after a save until the next change.
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include <Qsci/qsciscintilla.h>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrMainRoad.h"
#include "fDDLFrame.h"
#include "uSyntaxEditor.h"
#include "Tools/fDuplicateObjectNewName.h"
#include "fDatabaseNavigator.h"
#include "fIBSEditorForm.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uRecorder.h"

using klrroad::TMainRoad;

namespace {

QList<TfrmIBSEditorForm*> DdlRoadEditors(const TMainRoad& road, const char* className) {
    QList<TfrmIBSEditorForm*> found;
    for (TfrmIBSEditorForm* e : road.MdiWindowsOf<TfrmIBSEditorForm>())
        if (QLatin1String(e->metaObject()->className()) == QLatin1String(className)) found << e;
    return found;
}

// Every row of a query, its fields joined by "|", in a transaction of its own
QStringList DdlRoadRows(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    q->GetSQL().SetText(sql);
    t->StartTransaction();
    q->Open();
    QStringList rows;
    while (!q->GetEof()) {
        QStringList fields;
        for (int i = 0; i < q->GetFieldCount(); ++i)
            fields << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i).trimmed());
        rows << fields.join(QLatin1Char('|'));
        q->Next();
    }
    q->Close();
    t->Commit();
    return rows;
}

class RoadEditorDDLTest : public klrroad::SampleRoadTest {
protected:
    void SetUp() override {
        // The Firebird module, whose modifications carry the description statements it runs
        road.SetSampleModule(QStringLiteral("--firebird"));
        OpenSample();
        if (IsSkipped() || HasFatalFailure()) return;
        // What the editors run, as the statement recorder keeps it after each commit
        RecorderManager()->StartRecording(Connection(), rtRegular, QString());
        // Closing an editor keeps nothing
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind == KPromptRequest::Dialog || !(r.buttons & mbNo)) return false;
            a.result = mrNo;
            return true;
        });
    }
    TKLR_Connection* Connection() const { return navigator->GetConnection(); }
    QStringList Rows(const QString& sql) const { return DdlRoadRows(Connection(), sql); }
    // The DDL statements recorded since the last call
    QStringList TakeRecorded() {
        const QStringList lines = RecorderManager()->StatementList(Connection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|ALTER|DROP|COMMENT|RECREATE|UPDATE)"), QRegularExpression::CaseInsensitiveOption));
        RecorderManager()->ClearRecorder(Connection());
        return lines;
    }
    TfrmIBSEditorForm* Open(const QStringList& below, const char* className) {
        const QModelIndex node = SchemaNode(below);
        if (!node.isValid()) {
            ADD_FAILURE() << qPrintable(road.NodeMiss());
            return nullptr;
        }
        road.DoubleClick(tree, node);
        if (!road.WaitFor([&] { return !DdlRoadEditors(road, className).isEmpty(); }, 10000)) {
            ADD_FAILURE() << className << " did not open: " << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
            return nullptr;
        }
        return DdlRoadEditors(road, className).value(0);
    }
    // The DDL page's tab ("Complete" or "Modifications") by clicks, as shown
    QString DDL(QWidget* editor, int tab) {
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        if (!pages || !road.ShowPage(pages, QStringLiteral("DDL"))) return QStringLiteral("<no DDL page>");
        auto* frame = editor->findChild<TfrmDDLFrame*>();
        if (!frame) return QStringLiteral("<no DDL frame>");
        QTest::mouseClick(frame->tsDDL, Qt::LeftButton, Qt::NoModifier, frame->tsDDL->tabRect(tab).center());
        road.Settle(50);
        if (frame->tsDDL->currentIndex() != tab) return QStringLiteral("<the tab did not come forward>");
        return frame->memDDL->text().trimmed();
    }
    QPlainTextEdit* Description(QWidget* editor) {
        QTabWidget* pages = TMainRoad::EditorPages(editor);
        if (!pages || !road.ShowPage(pages, QStringLiteral("Description"))) return nullptr;
        for (QPlainTextEdit* memo : pages->currentWidget()->findChildren<QPlainTextEdit*>())
            if (memo->isVisible()) return memo;
        return nullptr;
    }
    // The save button, with its question answered Yes; the question asked
    QString Save(QWidget* editor, const QString& question) {
        QString asked;
        road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
            if (!r.text.startsWith(question)) return false;
            asked = r.text;
            a.result = mrYes;
            return true;
        });
        const QString save = TMainRoad::SaveAction(editor);
        if (save.isEmpty() || !road.PressToolButton(editor, save)) return QStringLiteral("<no save button>");
        road.WaitFor([&] { return !asked.isEmpty(); }, 5000);
        road.Settle(100);
        return asked;
    }
    void Close(QWidget* editor, const char* className) {
        road.CloseMdiWindow(editor);
        EXPECT_TRUE(road.WaitFor([&] { return DdlRoadEditors(road, className).isEmpty(); }, 5000));
    }
};

INSTANTIATE_TEST_SUITE_P(Road, RoadEditorDDLTest, klrroad::BothWheres(), klrroad::WhereName);

constexpr int kComplete = 0;
constexpr int kModifications = 1;

}  // namespace

// A description typed for an index runs its description statement alone: the index is neither
// dropped nor made again, its catalogue row keeps everything but the description
TEST_P(RoadEditorDDLTest, AnIndexDescriptionAloneRunsOnlyItsDescriptionStatement) {
    const QString indexRow = QStringLiteral(
        "select rdb$index_id, rdb$relation_name, rdb$unique_flag, rdb$segment_count, rdb$index_inactive, rdb$index_type, "
        "rdb$foreign_key, rdb$system_flag, rdb$expression_source, rdb$description from rdb$indices "
        "where rdb$index_name = 'IX_CUSTOMER_NAME'");
    const QStringList before = Rows(indexRow);
    ASSERT_EQ(before.size(), 1);
    TakeRecorded();
    TfrmIBSEditorForm* editor = Open({QStringLiteral("Indices"), QStringLiteral("IX_CUSTOMER_NAME")}, "TfrmEditIndex");
    ASSERT_NE(editor, nullptr);
    QPlainTextEdit* memo = Description(editor);
    ASSERT_NE(memo, nullptr);
    road.ClickWidget(memo);
    road.Type(memo, QStringLiteral("Looked up by name"));
    const QString shown = DDL(editor, kModifications);
    EXPECT_EQ(shown.toStdString(), "COMMENT ON INDEX IX_CUSTOMER_NAME IS 'Looked up by name';");
    EXPECT_FALSE(shown.contains(QStringLiteral("DROP INDEX"), Qt::CaseInsensitive)) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(QStringLiteral("CREATE"), Qt::CaseInsensitive)) << qPrintable(shown);
    road.Picture(QStringLiteral("index-description-ddl"));
    // The question shows what runs
    EXPECT_EQ(Save(editor, QStringLiteral("Alter")).toStdString(),
              "Alter index IX_CUSTOMER_NAME?\n\nCOMMENT ON INDEX IX_CUSTOMER_NAME IS 'Looked up by name';");
    // Nothing dropped or made: no statement of the index's own was recorded
    EXPECT_EQ(TakeRecorded().join(QLatin1Char('\n')).toStdString(), "");
    // The row is as it was but for the description
    const QStringList after = Rows(indexRow);
    ASSERT_EQ(after.size(), 1);
    QStringList expected = before.first().split(QLatin1Char('|'));
    expected.last() = QStringLiteral("Looked up by name");
    EXPECT_EQ(after.first().toStdString(), expected.join(QLatin1Char('|')).toStdString());
    // The modifications have run: the tab lists nothing until the next change
    EXPECT_EQ(DDL(editor, kModifications).toStdString(), "");
    road.Picture(QStringLiteral("index-saved-ddl"));
    memo = Description(editor);
    ASSERT_NE(memo, nullptr);
    road.ClickWidget(memo);
    road.Type(memo, QStringLiteral("!"));
    EXPECT_TRUE(DDL(editor, kModifications).contains(QStringLiteral("Looked up by name!")));
    Close(editor, "TfrmEditIndex");
}

// A description typed for a domain with a default runs no ALTER DOMAIN: the default's text in
// the catalogue stays as the domain was made
TEST_P(RoadEditorDDLTest, ADomainDescriptionAloneLeavesItsDefaultAlone) {
    const QString domainRow = QStringLiteral(
        "select rdb$default_source, rdb$validation_source, rdb$null_flag, rdb$field_type, rdb$field_sub_type, rdb$field_scale, "
        "rdb$field_precision, rdb$field_length, rdb$description from rdb$fields where rdb$field_name = 'D_MONEY'");
    const QStringList before = Rows(domainRow);
    ASSERT_EQ(before.size(), 1);
    TakeRecorded();
    TfrmIBSEditorForm* editor = Open({QStringLiteral("Domains"), QStringLiteral("D_MONEY")}, "TfrmEditDomain");
    ASSERT_NE(editor, nullptr);
    QPlainTextEdit* memo = Description(editor);
    ASSERT_NE(memo, nullptr);
    road.ClickWidget(memo);
    road.Type(memo, QStringLiteral("An amount of money"));
    const QString shown = DDL(editor, kModifications);
    EXPECT_FALSE(shown.contains(QStringLiteral("ALTER DOMAIN"), Qt::CaseInsensitive)) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(QStringLiteral("DEFAULT"), Qt::CaseInsensitive)) << qPrintable(shown);
    EXPECT_EQ(shown.toStdString(), "COMMENT ON DOMAIN D_MONEY IS 'An amount of money';");
    const QString asked = Save(editor, QStringLiteral("Alter"));
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Alter Domain D_MONEY?\n\n"))) << qPrintable(asked);
    EXPECT_TRUE(asked.endsWith(QStringLiteral("\n\nCOMMENT ON DOMAIN D_MONEY IS 'An amount of money';"))) << qPrintable(asked);
    EXPECT_EQ(TakeRecorded().join(QLatin1Char('\n')).toStdString(), "");
    const QStringList after = Rows(domainRow);
    ASSERT_EQ(after.size(), 1);
    QStringList expected = before.first().split(QLatin1Char('|'));
    expected.last() = QStringLiteral("An amount of money");
    EXPECT_EQ(after.first().toStdString(), expected.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(DDL(editor, kModifications).toStdString(), "");
    Close(editor, "TfrmEditDomain");
}

// The check on ORDER_LINE's quantity has the name the server gave it: the editor shows it in
// the statements and keeps it when the condition changes
TEST_P(RoadEditorDDLTest, ACheckConstraintKeepsTheServersNameInWhatItShowsAndRuns) {
    const QStringList names = Rows(QStringLiteral(
        "select rdb$constraint_name from rdb$relation_constraints where rdb$relation_name = 'ORDER_LINE' "
        "and rdb$constraint_type = 'CHECK'"));
    ASSERT_EQ(names.size(), 1);
    const QString name = names.first();
    ASSERT_TRUE(name.startsWith(QLatin1String("INTEG_"))) << qPrintable(name);
    TfrmIBSEditorForm* editor = Open({QStringLiteral("Tables"), QStringLiteral("ORDER_LINE"), QStringLiteral("Constraints"),
                                      QStringLiteral("Check Constraints"), name},
                                     "TfrmEditConstraint");
    ASSERT_NE(editor, nullptr);
    const QString complete = DDL(editor, kComplete);
    EXPECT_TRUE(complete.contains(QStringLiteral("ALTER TABLE ORDER_LINE ADD CONSTRAINT ") + name)) << qPrintable(complete);
    // A condition changed on the constraint page
    QTabWidget* pages = TMainRoad::EditorPages(editor);
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(road.ShowPage(pages, pages->tabText(0).remove(QLatin1Char('&'))));
    auto* memo = editor->findChild<QsciScintilla*>(QStringLiteral("memCheckConstraint"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(memo->isVisible());
    road.ClickWidget(memo);
    road.Key(memo, Qt::Key_End, Qt::ControlModifier);
    road.Type(memo, QStringLiteral(" and quantity < 100000"));
    const QString modifications = DDL(editor, kModifications);
    EXPECT_TRUE(modifications.contains(QStringLiteral("ALTER TABLE ORDER_LINE DROP CONSTRAINT ") + name)) << qPrintable(modifications);
    EXPECT_TRUE(modifications.contains(QRegularExpression(QStringLiteral("ALTER TABLE ORDER_LINE ADD CONSTRAINT %1\\s+CHECK \\(").arg(name))))
        << qPrintable(modifications);
    road.Picture(QStringLiteral("check-constraint-ddl"));
    TakeRecorded();
    const QString asked = Save(editor, QStringLiteral("Alter"));
    EXPECT_TRUE(asked.contains(QStringLiteral("\n\nALTER TABLE ORDER_LINE DROP CONSTRAINT %1;\nALTER TABLE ORDER_LINE ADD CONSTRAINT %1").arg(name)))
        << qPrintable(asked);
    // Run as shown: the drop, then the create under the same name
    const QStringList recorded = TakeRecorded();
    EXPECT_TRUE(recorded.join(QLatin1Char('\n')).contains(QStringLiteral("ADD CONSTRAINT ") + name)) << qPrintable(recorded.join('\n'));
    const QStringList after = Rows(QStringLiteral(
        "select c.rdb$constraint_name, t.rdb$trigger_source from rdb$relation_constraints c "
        "join rdb$check_constraints k on k.rdb$constraint_name = c.rdb$constraint_name "
        "join rdb$triggers t on t.rdb$trigger_name = k.rdb$trigger_name "
        "where c.rdb$relation_name = 'ORDER_LINE' and c.rdb$constraint_type = 'CHECK' and t.rdb$trigger_type = 1"));
    ASSERT_EQ(after.size(), 1) << qPrintable(after.join('\n'));
    EXPECT_TRUE(after.first().startsWith(name + QLatin1Char('|'))) << qPrintable(after.first());
    EXPECT_TRUE(after.first().contains(QStringLiteral("quantity < 100000"))) << qPrintable(after.first());
    EXPECT_EQ(DDL(editor, kModifications).toStdString(), "");
    Close(editor, "TfrmEditConstraint");
}

// Duplicate on the navigator: a name the schema has is refused with a message before anything
// runs; a new name edited first shows CREATE TABLE, which its save runs
TEST_P(RoadEditorDDLTest, ADuplicateShowsCreateTableAndRefusesANameThatExists) {
    const QString relations = QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0 order by 1");
    const QStringList before = Rows(relations);
    QString typed;
    bool editFirst = true;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        auto* dialog = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog);
        if (!dialog) return false;
        dialog->edNewName->setText(typed);
        dialog->cbEditBeforeSaving->setChecked(editFirst);
        a.result = mrOk;
        return true;
    });
    const auto duplicate = [&] {
        const QModelIndex node = SchemaNode({QStringLiteral("Tables"), QStringLiteral("CUSTOMER")});
        ASSERT_TRUE(node.isValid()) << qPrintable(road.NodeMiss());
        QMenu* menu = road.RightClick(tree, node);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(road.Choose(menu, QStringLiteral("Duplicate..."))) << qPrintable(TMainRoad::Items(menu).join(", "));
        road.Settle(100);
    };
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "edited first" : "made at once");
        typed = QStringLiteral("PRODUCT");
        editFirst = first;
        road.ClearShown();
        duplicate();
        const QString shown = road.ShownTexts().join(QLatin1Char('\n'));
        EXPECT_TRUE(shown.contains(QStringLiteral("\"PRODUCT\" already exists"))) << qPrintable(shown);
        EXPECT_TRUE(DdlRoadEditors(road, "TfrmEditTable").isEmpty());
        EXPECT_EQ(Rows(relations), before);
    }
    // A free name, edited first: the new table's page shows what its save runs
    typed = QStringLiteral("CUSTOMER_COPY");
    editFirst = true;
    duplicate();
    ASSERT_TRUE(road.WaitFor([&] { return !DdlRoadEditors(road, "TfrmEditTable").isEmpty(); }, 10000))
        << qPrintable(road.ShownTexts().join('\n'));
    TfrmIBSEditorForm* editor = DdlRoadEditors(road, "TfrmEditTable").value(0);
    const QString complete = DDL(editor, kComplete);
    EXPECT_TRUE(complete.startsWith(QStringLiteral("CREATE TABLE CUSTOMER_COPY"))) << qPrintable(complete);
    EXPECT_FALSE(complete.contains(QStringLiteral("RECREATE"), Qt::CaseInsensitive)) << qPrintable(complete);
    road.Picture(QStringLiteral("duplicate-ddl"));
    TakeRecorded();
    const QString asked = Save(editor, QStringLiteral("Create"));
    EXPECT_FALSE(asked.isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.WaitFor([&] { return Rows(relations).contains(QStringLiteral("CUSTOMER_COPY")); }, 5000))
        << qPrintable(road.ShownTexts().join('\n'));
    const QStringList recorded = TakeRecorded();
    EXPECT_TRUE(recorded.join(QLatin1Char('\n')).contains(QStringLiteral("CREATE TABLE CUSTOMER_COPY"))) << qPrintable(recorded.join('\n'));
    Close(editor, "TfrmEditTable");
}
