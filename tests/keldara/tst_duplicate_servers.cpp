// Duplicating objects on the Firebird fixture through the InterBase object module: a table made
// at once (its columns and its primary key under the new name on the server, none of its rows,
// the list event in the navigator, the statements recorded after the commit), names that need
// quoting, a name the server refuses (rolled back, nothing added, nothing recorded), a trigger
// edited first (nothing on the server until its DDL is run), and the whole road from the
// navigator's "Duplicate..." with the dialog and the question that follows.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "fEditTable.h"
#include "fEditView.h"
#include "SearchDupFixture.h"
#include "Tools/fDuplicateObjectNewName.h"
#include "Tools/uDuplicateObjects.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uNavTreeView.h"
#include "uShowObjectEditor.h"
#include "uObjectTemplates.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

// Ground for the tests that write to a real server. Each test works through one navigator, and the
// copying, the checking queries and the recorder share that navigator's connection.
class DuplicateServers : public SearchDupTest {
protected:
    void SetUp() override {
        SearchDupTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        n = OpenOn(&Scratch());
        schema = n->GetDefaultSchema();
        database = schema->GetSession()->GetDatabase();
        // Recording starts before the row is inserted. That does no harm to the tests, as
        // Recorded() keeps only lines that begin with CREATE.
        RecorderManager()->StartRecording(n->GetConnection(), rtRegular, QString());
        // DEPT needs a row of its own; otherwise an empty copy would not prove that rows are left
        // behind.
        klrfbtest::Execute(n->GetConnection(), QStringLiteral("INSERT INTO DEPT (ID, NAME, CODE) VALUES (1, 'Sales', 'S')"));
    }
    // The navigator's command slots and the editor slots outlive a test. Some creators set below
    // capture local variables of their test by reference, so a call after the test has ended would
    // reach into a dead stack frame.
    void TearDown() override {
        TfrmDatabaseNavigator::CommandSlots() = {};
        for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) KLR_SetObjectEditorCreator(TKLR_ObjectType(t), nullptr);
        SearchDupTest::TearDown();
    }
    // Looks in the schema's own list and not on the server, so it also tells whether a copy has
    // been listed. The result is null when the name is not found.
    IKLR_SchemaObject* Object(TKLR_ObjectType type, const QString& name) {
        return Supports<IKLR_SchemaObject>(schema->GetObjectList(type)->ByName(name, QString(), false));
    }
    QStringList Column(const QString& sql) { return klrfbtest::FirstColumn(n->GetConnection(), sql); }
    // Filters the recorder's text line by line, not statement by statement: a CREATE TABLE spread
    // over several lines contributes its first line. The match ignores case and leading blanks.
    QStringList Recorded() const {
        return RecorderManager()->StatementList(n->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*CREATE"), QRegularExpression::CaseInsensitiveOption));
    }
    // Doubles the single quotes inside, so It's becomes 'It''s' and can stand in a query.
    static QString Literal(const QString& name) { return QLatin1Char('\'') + QString(name).replace('\'', "''") + QLatin1Char('\''); }
    // Null means that either the folder or the table has no node. The folder has to be expanded
    // beforehand for its tables to be found.
    TNavTreeNode* TableNode(const QString& name) {
        TNavTreeNode* tables = n->ChildByCaption(n->TreeModel()->Root(0), QStringLiteral("Tables"));
        return tables ? n->ChildByCaption(tables, name) : nullptr;
    }

    TfrmDatabaseNavigator* n = nullptr;
    IKLR_Schema* schema = nullptr;
    IKLR_Database* database = nullptr;
};

}  // namespace

TEST_F(DuplicateServers, ATableMadeAtOnceHasItsColumnsAndItsKeyUnderTheNewNameButNoneOfItsRows) {
    ASSERT_NE(database, nullptr) << "the Firebird session has a database object";
    n->ExpandNode(n->TreeModel()->Root(0));
    // The folder is filled before the copy is made. A node for DEPT_COPY can then come only from
    // the list event, and not from a first load that happens to read the new table.
    n->ExpandNode(n->ChildByCaption(n->TreeModel()->Root(0), QStringLiteral("Tables")));
    IKLR_SchemaObject* dept = Object(otTable, QStringLiteral("DEPT"));
    ASSERT_NE(dept, nullptr);
    // Counted before copying, so that the key added for the copy can be told from those already
    // there.
    const int keys = schema->GetPrimaryKeyConstraints()->Count();
    IKLR_BaseInterface* copy = nullptr;
    ASSERT_TRUE(uDuplicateObjects::CreateDuplicate(QStringLiteral("DEPT_COPY"), dept, database, n->GetConnection(), false,
                                                   schema->GetName(), copy));
    ASSERT_NE(copy, nullptr);
    // Saved at once, the copy is no longer a new object, and it sits in the schema's list, which
    // is why this test does not free it.
    EXPECT_FALSE(copy->IsNew());
    EXPECT_EQ(schema->GetTables()->IIndexOf(copy), schema->GetTables()->IIndexOf(Supports<IKLR_BaseInterface>(Object(otTable, "DEPT_COPY"))));
    // On the server
    EXPECT_EQ(Column(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$relation_name = 'DEPT_COPY'")).size(), 1);
    EXPECT_EQ(Column(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = 'DEPT_COPY' "
                                    "order by rdb$field_position")),
              (QStringList{"ID", "NAME", "CODE"}));
    // The key's name is derived from the template for the new table, so the test does not depend
    // on how the template is worded.
    const QString keyName = KLR_UndelimitedName(schema, GetNewPrimaryKey(schema, QStringLiteral("DEPT_COPY")));
    EXPECT_EQ(Column(QStringLiteral("select rdb$constraint_name from rdb$relation_constraints where rdb$relation_name = "
                                    "'DEPT_COPY' and rdb$constraint_type = 'PRIMARY KEY'")),
              QStringList{keyName});
    EXPECT_EQ(Column(QStringLiteral("select count(*) from DEPT_COPY")), QStringList{"0"});
    EXPECT_EQ(Column(QStringLiteral("select count(*) from DEPT")), QStringList{"1"});
    // In the navigator, through the list event
    EXPECT_NE(TableNode(QStringLiteral("DEPT_COPY")), nullptr);
    // Recorded after the commit
    const QStringList recorded = Recorded();
    ASSERT_FALSE(recorded.isEmpty());
    // The table's statement has to be the first one recorded.
    EXPECT_TRUE(recorded.first().contains(QStringLiteral("CREATE TABLE DEPT_COPY"))) << recorded.join('\n').toStdString();
    // The schema lists one new key, under the new name, and the original's key is untouched
    TKLR_InterfaceList* pks = schema->GetPrimaryKeyConstraints();
    EXPECT_EQ(pks->Count(), keys + 1);
    QStringList keyNames;
    for (int i = 0; i < pks->Count(); ++i) keyNames << pks->Get(i)->GetName();
    // Exactly one PK_DEPT guards against the copied key being listed a second time under the
    // original's name.
    EXPECT_EQ(keyNames.count(QStringLiteral("PK_DEPT")), 1) << keyNames.join(',').toStdString();
    EXPECT_TRUE(keyNames.contains(keyName)) << keyNames.join(',').toStdString();
    EXPECT_EQ(Supports<IKLR_Table>(copy)->GetPrimaryKeyName(), keyName);
}

TEST_F(DuplicateServers, NamesThatNeedQuotingAreMadeAsTypedAndARefusedNameLeavesNothing) {
    IKLR_SchemaObject* dept = Object(otTable, QStringLiteral("DEPT"));
    ASSERT_NE(dept, nullptr);
    // Each name is valid only when quoted: one has a space and a letter outside ASCII, one is in
    // lower case, which the server would fold to upper case, and one contains quotes itself.
    for (const QString& name : {QString::fromUtf8("Kopie Straße"), QStringLiteral("lower_copy"), QStringLiteral("Say \"Hi\"")}) {
        SCOPED_TRACE(name.toStdString());
        IKLR_BaseInterface* copy = nullptr;
        ASSERT_TRUE(uDuplicateObjects::CreateDuplicate(name, dept, database, n->GetConnection(), false, schema->GetName(), copy));
        EXPECT_EQ(copy->GetName(), name);
        EXPECT_EQ(Column(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$relation_name = ") + Literal(name)),
                  QStringList{name});
        // Reading through the delimited name proves that the quoting works both ways: the server
        // accepts the table under the very spelling the copy reports.
        EXPECT_EQ(Column(QStringLiteral("select count(*) from ") + Supports<IKLR_BaseInterface>(copy)->GetDelimitedName()),
                  QStringList{"0"});
    }
    // A name the server has already: rolled back, nothing listed, nothing recorded
    RecorderManager()->ClearRecorder(n->GetConnection());
    const int tables = schema->GetTables()->Count();
    // The names are compared and not just counted, so a leftover table would show up by name. The
    // query runs on the same connection and would also see changes still pending in its
    // transaction.
    const QStringList relations = Column(QStringLiteral("select rdb$relation_name from rdb$relations order by 1"));
    IKLR_BaseInterface* copy = reinterpret_cast<IKLR_BaseInterface*>(1);
    try {
        uDuplicateObjects::CreateDuplicate(QString::fromUtf8("It's Ünïcødé"), dept, database, n->GetConnection(), false,
                                           schema->GetName(), copy);
        ADD_FAILURE() << "the server took a second table of that name";
    } catch (const std::exception& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
    }
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(schema->GetTables()->Count(), tables);
    EXPECT_EQ(Column(QStringLiteral("select rdb$relation_name from rdb$relations order by 1")), relations);
    EXPECT_TRUE(Recorded().isEmpty());
    // The navigator's connection is usable afterwards (nothing left open on it)
    EXPECT_EQ(Column(QStringLiteral("select count(*) from DEPT")), QStringList{"1"});
}

TEST_F(DuplicateServers, ATriggerEditedFirstIsNotOnTheServerUntilItsDDLRuns) {
    IKLR_SchemaObject* trigger = Object(otTrigger, QStringLiteral("T_DEPT_BI"));
    ASSERT_NE(trigger, nullptr);
    // The dialog proposes the template's name for DEPT
    const QString proposed = fDuplicateObjectNewName::ProposedName(trigger);
    EXPECT_EQ(proposed, KLR_UndelimitedName(schema, GetNewTrigger(schema, QStringLiteral("DEPT"))));
    IKLR_BaseInterface* copy = nullptr;
    ASSERT_TRUE(uDuplicateObjects::CreateDuplicate(QStringLiteral("T_DEPT_BI2"), trigger, database, n->GetConnection(), true,
                                                   schema->GetName(), copy));
    // The copy is not in the schema's list, so the test owns it and frees it on each way out, a
    // failed ASSERT included.
    std::unique_ptr<TObject> owned(copy->GetImplementor());
    EXPECT_TRUE(copy->IsNew());
    EXPECT_EQ(copy->GetName(), QStringLiteral("T_DEPT_BI2"));
    EXPECT_TRUE(Column(QStringLiteral("select rdb$trigger_name from rdb$triggers where rdb$trigger_name = 'T_DEPT_BI2'")).isEmpty());
    EXPECT_EQ(schema->GetTriggers()->IIndexOf(copy), -1);
    EXPECT_TRUE(Recorded().isEmpty());
    // The editor of the kind gets it with its relation (the trigger editor fills this slot)
    QStringList opened;
    // The creator writes the request down and declines it. Relation and new-state are part of the
    // line because an editor needs both: the table the trigger is on, and the fact that it has yet
    // to be created.
    KLR_SetObjectEditorCreator(otTrigger, [&](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
        IKLR_BaseInterface* object = r.Object;
        IKLR_BaseInterface* relation = r.Focus.Relation;
        opened << object->GetName() + QLatin1Char(':') + (relation ? relation->GetName() : QString()) +
                      (object->IsNew() ? QStringLiteral(":new") : QString());
        EXPECT_EQ(r.Focus.Owner, n);
        return nullptr;
    });
    // The connection is made active before the request, and the creator then expects this
    // navigator as the owner of the editor.
    main->SetActiveConnection(n->GetConnection(), nullptr);
    uDuplicateObjects::EditDuplicatedObject(copy, n->GetSchemaList());
    EXPECT_EQ(opened, QStringList{QStringLiteral("T_DEPT_BI2:DEPT:new")});
    // What the editor's save runs creates it
    TDDLList* ddl = Supports<IKLR_DDLExtractable>(copy)->ExtractDDL(TMetadataExtractOptions());
    ASSERT_GT(ddl->Count(), 0);
    // The statements are run in the order of the list. The query below then checks the trigger's
    // table as well as its name.
    for (int i = 0; i < ddl->Count(); ++i) klrfbtest::Execute(n->GetConnection(), ddl->Get(i)->SQL);
    EXPECT_EQ(Column(QStringLiteral("select rdb$relation_name from rdb$triggers where rdb$trigger_name = 'T_DEPT_BI2'")),
              QStringList{"DEPT"});
}

TEST_F(DuplicateServers, TheNavigatorsDuplicateRunsTheDialogTheCopyAndTheQuestion) {
    KLR_InstallDuplicateObjects();
    std::vector<QString> opened;
    // Tied to this scope, so the slot is released when the test ends, before the list it writes to
    // is destroyed.
    TObjectEditorCreatorScope exceptions(otException, [&](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
        opened.push_back(r.Object ? r.Object->GetName() : QString());
        return nullptr;
    });
    TNavTreeNode* root = n->TreeModel()->Root(0);
    n->ExpandNode(root);
    TNavTreeNode* folder = n->ChildByCaption(root, QStringLiteral("Exceptions"));
    ASSERT_NE(folder, nullptr);
    n->ExpandNode(folder);
    TNavTreeNode* node = n->ChildByCaption(folder, QStringLiteral("E_STOP"));
    ASSERT_NE(node, nullptr);
    // Saved at once, then "open it?" answered Yes
    QStringList questions;
    // Two prompts go through the same handler. The cast tells them apart: the dialog gets the name
    // and OK, and whatever else comes up is noted and answered with Yes.
    strict.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (auto* d = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog)) {
            EXPECT_FALSE(d->cbNewSchema->isEnabled());
            d->edNewName->setText(QStringLiteral("E_STOP_COPY"));
            // With the box off the copy is saved first and the question follows; with it on, the
            // unsaved copy would go straight to an editor.
            d->cbEditBeforeSaving->setChecked(false);
            a.result = mrOk;
        } else {
            questions << r.value;
            a.result = mrYes;
        }
        return a;
    });
    n->tvstDatabase->SetFocusedNode(node);
    n->aDuplicateExecute();
    // The message text is compared with the original's, which shows that the content was copied
    // and not only the name.
    EXPECT_EQ(Column(QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = 'E_STOP_COPY'")),
              QStringList{"stopped by the fixture"});
    EXPECT_EQ(questions, QStringList{QStringLiteral("navigator.duplicateobject.edit")});
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("E_STOP_COPY")});
    EXPECT_NE(n->ChildByCaption(folder, QStringLiteral("E_STOP_COPY")), nullptr);
    // Cancel in the dialog: nothing
    opened.clear();
    questions.clear();
    // A default answer stands for Cancel. Every prompt is noted, so a count of one proves that no
    // question followed the dialog.
    strict.SetHandler([&](const KPromptRequest& r) {
        questions << r.value;
        return KPromptAnswer{};
    });
    // The node is focused again, because the command works on the focused node and the first run
    // may have moved the focus to the copy.
    n->tvstDatabase->SetFocusedNode(node);
    n->aDuplicateExecute();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(questions.size(), 1) << "only the dialog";
}

TEST_F(DuplicateServers, TheEditorsDuplicateCommandSavesAtOnceAndAsksBeforeOpeningTheCopy) {
    KLR_InstallDuplicateObjects();
    // The installing call must have filled this hook, or the table editor's command would have
    // nothing to call.
    ASSERT_TRUE(bool(TfrmEditTable::Seams().DuplicateTable));
    main->SetActiveConnection(n->GetConnection(), nullptr);
    QStringList opened;
    KLR_SetObjectEditorCreator(otException, [&](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
        EXPECT_EQ(r.Focus.Owner, n);
        EXPECT_EQ(r.List, n->GetSchemaList());
        opened << r.Object->GetName();
        return nullptr;
    });
    for (const int answer : {int(mrNo), int(mrYes)}) {
        SCOPED_TRACE(answer);
        // Each pass needs its own name: the copy of the first stays on the server, and a second
        // one of that name would be refused.
        const QString name = answer == mrYes ? QStringLiteral("E_YES") : QStringLiteral("E_NO");
        QStringList questions;
        strict.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            if (auto* d = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog)) {
                d->edNewName->setText(name);
                d->cbEditBeforeSaving->setChecked(false);
                a.result = mrOk;
            } else {
                questions << r.text + QLatin1Char('|') + r.value;
                a.result = answer;
            }
            return a;
        });
        opened.clear();
        uDuplicateObjects::DuplicateObject(Object(otException, QStringLiteral("E_STOP")), n->GetSchemaList());
        // The count is 1 for both answers, so the copy is saved whatever the user says. The answer
        // decides only whether an editor is opened.
        EXPECT_EQ(Column(QStringLiteral("select count(*) from rdb$exceptions where rdb$exception_name = ") + Literal(name)),
                  QStringList{"1"});
        EXPECT_EQ(questions, QStringList{QStringLiteral("Edit the duplicated %1?|navigator.duplicateobject.edit")
                                             .arg(schema->ObjectTypeToString(otException, false))});
        // For No the list must be empty; for Yes it holds the copy's name, not that of the
        // original E_STOP.
        EXPECT_EQ(opened, answer == mrYes ? QStringList{name} : QStringList());
    }
}

// The view editor's "Duplicate View..." goes through the same road: the copy of the view is made on
// the server at once under the new name, with the original's select text
TEST_F(DuplicateServers, TheViewEditorsDuplicateMakesTheCopyOnTheServer) {
    KLR_InstallDuplicateObjects();
    ASSERT_TRUE(bool(TfrmEditView::Seams().Duplicate));
    main->SetActiveConnection(n->GetConnection(), nullptr);
    auto* view = Supports<IKLR_View>(Object(otView, QStringLiteral("V_ODD_NOTES")));
    ASSERT_NE(view, nullptr);
    strict.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (auto* d = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog)) {
            d->edNewName->setText(QStringLiteral("V_ODD_NOTES_COPY"));
            d->cbEditBeforeSaving->setChecked(false);
            a.result = mrOk;
        } else {
            a.result = mrNo;  // do not open the copy
        }
        return a;
    });
    // The hook is called directly, with the arguments the view editor would pass, so no editor
    // window is needed.
    TfrmEditView::Seams().Duplicate(view, n->GetSchemaList());
    // Firebird keeps tables and views in the same system table. The condition on the view source
    // makes sure that the copy is a view.
    EXPECT_EQ(Column(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'V_ODD_NOTES_COPY' "
                                    "and rdb$view_source is not null")),
              QStringList{"1"});
    EXPECT_NE(Object(otView, QStringLiteral("V_ODD_NOTES_COPY")), nullptr);
    // The hooks are static and the fixture's TearDown does not reset them, so the test clears them
    // itself.
    TfrmEditView::Seams() = {};
}
