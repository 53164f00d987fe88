// The table editor and the SUID-procedures window on a database of the test's own, through the
// objects of the InterBase module on the Firebird test server and of the Firebird module over
// TCP and on the embedded engine, with the test GUI factory's pages standing in for the module's
// (the test edits the attached copies as a user would): one transaction for the table and its
// sub-objects, the order of the statements, a refused statement rolling everything back and the
// next save repeating it, the recorder holding what was committed, and the procedures' script.
#include <QtCore/QLibrary>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeWidget>
#include <QtGui/QAction>

#include "fCreateSUIDProcs.h"
#include "fEditTable.h"
#include "EditorModuleParam.h"
#include "uObjectEditors.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "fIBSCreateSUIDFrame.h"
#include "fIBSSubObjectListFrame.h"
#include "fMessage.h"
#include "uGeneral.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

// The value stays a null string unless one is given, so one helper builds both the answer to a
// button question and, with mrOk and a text, the answer to an input box.
KPromptAnswer TableReply(int result, const QString& value = QString()) {
    KPromptAnswer a;
    a.result = result;
    a.value = value;
    return a;
}

// Each row's first column, trimmed, and one statement, each in a transaction of its own
QStringList TableColumn(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void TableExec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

// Each test works with two connections: the navigator's, through which the editors save, and
// second, which reads the catalogue. Work the editor has not committed is invisible to second, so
// a row found there proves a commit and a missing row proves that none took place.
class TableEditorServers : public NavigatorTest, public ::testing::WithParamInterface<TEditorTarget> {
protected:
    // The order matters: the database must exist before the navigator can connect to it, and the
    // navigator must be open before the schema type is known that the GUI factory is built for. A
    // failed assertion in here skips the test body but not TearDown, which therefore has to cope
    // with members that were never set.
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_InstallObjectEditors();
        database = std::make_unique<TEditorTargetDatabase>(GetParam(), QStringLiteral("table"));
        entry = Entry(QStringLiteral("tableeditor"));
        UseTargetSchema(entry.get(), GetParam());
        navigator = TfrmDatabaseNavigator::Create(main.get(), entry.get(), database->Connect().release());
        main->AddMDIChild(navigator);
        schema = navigator->GetDefaultSchema();
        // The type follows the module and not the server: the InterBase target reports stInterBase
        // although it is connected to a Firebird server.
        ASSERT_EQ(schema->GetSchemaType(), GetParam().Type == ctFirebird ? stFirebird : stInterBase);
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        // Recording is started for the navigator's connection, the same one Recorded() asks for,
        // and before any test edits something, so the first save is already in the list.
        RecorderManager()->StartRecording(navigator->GetConnection(), rtRegular, QString());
        // Opened last and kept for the whole test; the tests also use it to create tables and
        // change data outside the editor.
        second = database->Connect();
    }
    // The editor windows go first, because they were created on the navigator and its schema. The
    // database object goes last, after second is closed and the base class has torn down its part,
    // since both connections were made from it.
    void TearDown() override {
        // A window that was destroyed during the test has turned its QPointer into null, and
        // deleting null does nothing, so no window is deleted twice.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        second.reset();
        NavigatorTest::TearDown();
        database.reset();
    }
    // Hands back the pointer it was given, so a creation call can be wrapped in place. A window
    // that doesn't go through here isn't deleted by TearDown.
    template <class T>
    T* Keep(T* w) {
        windows << QPointer<QWidget>(w);
        return w;
    }
    // The answers in turn: a number answers a question, a text an input box (OK); the messages
    // window is confirmed when it lets the user go on
    void Push(std::initializer_list<QVariant> answers) {
        // Answers are appended and earlier ones are not cleared: one that no question took stays
        // at the front and answers the next question instead. Push must run before the action is
        // triggered, because the dialogs ask while the action is still running.
        for (const QVariant& a : answers) m_answers << a;
        strict.SetHandler([this](const KPromptRequest& r) {
            // Tested before the kind of the request, so the messages window takes nothing from the
            // queue. Its rows are kept in Shown, which the assertions print when a save did not do
            // what was expected.
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                return TableReply(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            // Plain messages take no answer either; a test that cares about them looks into
            // Messages.
            if (r.kind == KPromptRequest::Message) {
                Messages << r.text;
                return TableReply(mrOk);
            }
            // A surplus question fails the test but is still answered with cancel, so the code
            // under test returns instead of waiting for a user.
            if (m_answers.isEmpty()) {
                ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
                return TableReply(mrCancel);
            }
            const QVariant a = m_answers.takeFirst();
            // For a confirmation the request's value is kept, not its text. The trigger test
            // relies on this when it finds editor.trigger.drop in Asked.
            Asked << (r.kind == KPromptRequest::Confirmation ? r.value : r.text);
            // The type of the queued value decides: a name such as TE54_NEW_IX becomes mrOk with
            // that text, while mrYes becomes the result itself with no text.
            if (a.typeId() == QMetaType::QString) return TableReply(mrOk, a.toString());
            return TableReply(a.toInt());
        });
    }
    // Works on lines, not on statements: a statement over several lines counts once, by the line
    // that opens with one of these words, and its other lines are dropped. A name is therefore
    // found only if it stands on such an opening line.
    QStringList Recorded() const {
        return RecorderManager()->StatementList(navigator->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|ALTER|DROP|COMMENT|RECREATE)"), QRegularExpression::CaseInsensitiveOption));
    }
    // A new table of that name with one integer column ID, in a new editor
    TfrmEditTable* NewTable(const QString& name) {
        // Nothing reaches the database here; the table exists only in the editor until a save.
        auto* e = Keep(TfrmEditTable::CreateNew(navigator, schema, navigator->GetSchemaList()));
        e->cbTables->setEditText(name);
        // A new table already comes with one column, so the column at position 0 is renamed and
        // given a type rather than added.
        auto* column = Supports<IKLR_Column>(e->Table()->GetColumns()->Get(0));
        column->SetName(QStringLiteral("ID"));
        column->SetDatatype(dtInt32);
        return e;
    }
    // The action asks for the name in an input box, which the pushed text answers. The new index
    // is then taken as the last of the list, so this relies on the editor appending it. The
    // columns are set on the object directly, in place of a user choosing them on the page.
    void AddIndex(TfrmEditTable* e, const QString& name, const QString& column) {
        Push({name});
        e->aIndexNew->trigger();
        auto* index = Supports<IKLR_Index>(e->Indices()->Get(e->Indices()->Count() - 1));
        KStringList names;
        names.Add(column);
        index->SetColumnNames(names);
    }
    // Works like AddIndex, with the new constraint taken from the end of the list. The source is
    // the bare condition, such as ID > 0, without the word CHECK or outer brackets.
    void AddCheck(TfrmEditTable* e, const QString& name, const QString& source) {
        Push({name});
        e->miNewCheckConstraint->trigger();
        Supports<IKLR_CheckConstraint>(e->Constraints()->Get(e->Constraints()->Count() - 1))->SetCheckSource(source);
    }
    // Leaves out names starting with RDB$, which the server gives to indexes it makes itself, for
    // example for an unnamed key. The table name is compared as a string, so it must be written as
    // the catalogue stores it, in upper case for a name created without quotes.
    QStringList Indices(const QString& table) {
        return TableColumn(second.get(), QStringLiteral("select rdb$index_name from rdb$indices where rdb$relation_name = '%1' "
                                                   "and rdb$index_name not starting with 'RDB$' order by 1").arg(table));
    }
    // Gives a list with the one name if the table is committed and an empty list if it is not, so
    // the same call serves both checks.
    QStringList Relations(const QString& table) {
        return TableColumn(second.get(), QStringLiteral("select rdb$relation_name from rdb$relations where rdb$relation_name = '%1'").arg(table));
    }

    // These lists grow over the whole test and Push doesn't empty them, so an index or a size
    // refers to everything since the start of the test, not to the last action.
    QStringList Shown, Messages, Asked;
    QList<QVariant> m_answers;
    std::unique_ptr<TEditorTargetDatabase> database;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    // The navigator and the schema are plain pointers that this class doesn't delete: the
    // navigator is handed to the main window as an MDI child, and the schema is obtained from the
    // navigator.
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    std::unique_ptr<TKLR_Connection> second;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

// The steps build on each other: the table created by the first save is then described, loses its
// index and is dropped in the same window. A failure early on therefore tends to show up again in
// the later checks.
TEST_P(TableEditorServers, ANewTableWithAnIndexACheckAndATriggerIsCreatedInOneSave) {
    TfrmEditTable* e = NewTable(QStringLiteral("TE54_NEW"));
    AddIndex(e, QStringLiteral("TE54_NEW_IX"), QStringLiteral("ID"));
    AddCheck(e, QStringLiteral("TE54_NEW_CK"), QStringLiteral("ID > 0"));
    Push({QStringLiteral("TE54_NEW_TR")});
    e->aTriggerNew->trigger();
    ASSERT_EQ(e->Triggers()->Count(), 1);
    // the template's table placeholder became the table's name
    auto* trigger = Supports<IKLR_Trigger>(e->Triggers()->Get(0));
    EXPECT_FALSE(trigger->GetSource().contains(QStringLiteral("%TAB%"), Qt::CaseInsensitive));
    // The body, timing and operation as the trigger page would leave them (the Firebird module
    // asks for the last two)
    trigger->SetSource(QStringLiteral("BEGIN\r\n  /* nothing */\r\nEND"));
    trigger->SetFireTiming({tftBefore});
    trigger->SetFireOperations({tfoInsert});
    EXPECT_TRUE(e->IsObjectModified());

    // One answer only: the save may ask a single question, and a second one would fail the test.
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(Relations(QStringLiteral("TE54_NEW")), QStringList{QStringLiteral("TE54_NEW")}) << Shown.join('|').toStdString();
    EXPECT_EQ(Indices(QStringLiteral("TE54_NEW")), QStringList{QStringLiteral("TE54_NEW_IX")});
    // Asks for the trigger by its name, because the server implements a check constraint with
    // triggers of its own on the same table, and a plain list of the table's triggers would hold
    // those as well.
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select rdb$trigger_name from rdb$triggers where rdb$relation_name = 'TE54_NEW' "
                                                  "and rdb$trigger_name = 'TE54_NEW_TR'")),
              QStringList{QStringLiteral("TE54_NEW_TR")});
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select rdb$constraint_name from rdb$relation_constraints "
                                                  "where rdb$relation_name = 'TE54_NEW' and rdb$constraint_type = 'CHECK'")),
              QStringList{QStringLiteral("TE54_NEW_CK")});
    // The recorder: the table's, then the constraint's, then the index's, then the trigger's
    const QStringList recorded = Recorded();
    // Gives the position of the first recorded line that contains the text, or -1 if there is
    // none.
    auto at = [&](const QString& what) {
        for (int i = 0; i < recorded.size(); ++i)
            if (recorded[i].contains(what, Qt::CaseInsensitive)) return i;
        return -1;
    };
    // This check has to come first: a missing line gives -1, which would pass as smaller than any
    // position. With CREATE TABLE known to be at 0 or later, each comparison below also proves
    // that its right-hand name was found, since 0 < -1 fails.
    EXPECT_GE(at(QStringLiteral("CREATE TABLE")), 0) << recorded.join('|').toStdString();
    EXPECT_LT(at(QStringLiteral("CREATE TABLE")), at(QStringLiteral("TE54_NEW_CK")));
    EXPECT_LT(at(QStringLiteral("TE54_NEW_CK")), at(QStringLiteral("TE54_NEW_IX")));
    EXPECT_LT(at(QStringLiteral("TE54_NEW_IX")), at(QStringLiteral("TE54_NEW_TR")));
    // The schema's lists hold the saved objects, and the window is back on the table as existing
    EXPECT_TRUE(schema->GetTables()->ByName(QStringLiteral("TE54_NEW"), QString(), false));
    EXPECT_TRUE(schema->GetIndices()->ByName(QStringLiteral("TE54_NEW_IX"), QString(), false));
    ASSERT_TRUE(e->Table());
    EXPECT_FALSE(e->Table()->IsNew());
    EXPECT_FALSE(e->NamingNewTable());
    EXPECT_EQ(e->cbTables->currentText(), QStringLiteral("TE54_NEW"));
    EXPECT_EQ(e->Indices()->Count(), 1);
    EXPECT_FALSE(e->IsObjectModified());

    // Nothing changed: nothing runs
    Push({});
    e->aSave->trigger();
    // Index 0 is the first message of the whole test, so this also shows that the creating save
    // put up no plain message.
    EXPECT_EQ(Messages.value(0), QStringLiteral("No modifications made."));

    // A description alone is saved
    e->memDescription->setPlainText(QStringLiteral("It's d\u00e9crit"));
    // The text has an apostrophe, which must be doubled inside an SQL literal, and a non-ASCII
    // letter, which must survive the connection's character set. Reading it back over the other
    // connection checks both.
    EXPECT_TRUE(e->IsObjectModified());
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'TE54_NEW'")),
              QStringList{QStringLiteral("It's d\u00e9crit")});

    // Dropping the index: gone from the catalogue and from the list
    klrtest::SelectListItem(e->IndexListFrame(), QStringLiteral("TE54_NEW_IX"));
    // The action works on the index selected in the list. No answer is pushed for it, and the
    // catalogue is looked at only after the save that follows, which carries out the drop.
    e->aIndexDrop->trigger();
    EXPECT_TRUE(e->HasSubObjectChanges());
    EXPECT_TRUE(e->IsObjectModified()) << "a sub-object edit alone makes the window modified";
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(Indices(QStringLiteral("TE54_NEW")).isEmpty()) << Shown.join('|').toStdString();
    EXPECT_FALSE(schema->GetIndices()->ByName(QStringLiteral("TE54_NEW_IX"), QString(), false));
    EXPECT_EQ(e->Indices()->Count(), 0);

    // The table dropped
    Push({mrYes});
    // Unlike the index, the table is dropped at once, with one confirmation and no save. The
    // window stays open afterwards but holds no table.
    e->aDrop->trigger();
    EXPECT_TRUE(Relations(QStringLiteral("TE54_NEW")).isEmpty());
    EXPECT_FALSE(e->Table());
    EXPECT_FALSE(schema->GetTables()->ByName(QStringLiteral("TE54_NEW"), QString(), false));
    EXPECT_TRUE(Recorded().last().startsWith(QStringLiteral("DROP TABLE"), Qt::CaseInsensitive)) << Recorded().join('|').toStdString();
}

// The two rows share the value 5 in V, so the server must refuse a unique constraint on that
// column. This makes a statement fail at the server although the editor has nothing to object to.
TEST_P(TableEditorServers, ARefusedSubObjectStatementCommitsNothingAndTheNextSaveRepeatsEverything) {
    TableExec(second.get(), QStringLiteral("create table TE54_DUP (ID integer, V integer)"));
    TableExec(second.get(), QStringLiteral("insert into TE54_DUP values (1, 5)"));
    TableExec(second.get(), QStringLiteral("insert into TE54_DUP values (2, 5)"));
    // The table was made over the other connection, so the schema's list doesn't know it yet and
    // ByName would find nothing without this load.
    schema->LoadSchemaObject(QStringLiteral("TE54_DUP"), otTable);
    IKLR_Table* listed = Supports<IKLR_Table>(schema->GetTables()->ByName(QStringLiteral("TE54_DUP"), QString(), false));
    ASSERT_TRUE(listed);
    auto* e = Keep(TfrmEditTable::Create(navigator, schema, navigator->GetSchemaList(), false, listed));
    ASSERT_TRUE(e->Table());
    const int recordedBefore = Recorded().size();
    // A changed table and a unique constraint on a column with duplicates
    e->memDescription->setPlainText(QStringLiteral("first"));
    // Together with the new description this marks the table itself as changed, so the save holds
    // a table statement as well as the constraint's. Without it there would be no other statement
    // whose rollback could be checked.
    e->Table()->Changed();
    Push({QStringLiteral("TE54_DUP_UQ")});
    e->miNewUniqueConstraint->trigger();
    ASSERT_EQ(e->Constraints()->Count(), 1);
    KStringList columns;
    columns.Add(QStringLiteral("V"));
    auto* unique = Supports<IKLR_UniqueConstraint>(e->Constraints()->Get(0));
    ASSERT_TRUE(unique);
    unique->SetColumnNames(columns);
    Push({mrYes});
    e->aSave->trigger();
    // Either wording is accepted: the refusal may name the constraint or speak of a duplicate
    // value.
    EXPECT_TRUE(Shown.join(' ').contains(QStringLiteral("TE54_DUP_UQ"), Qt::CaseInsensitive) ||
                Shown.join(' ').contains(QStringLiteral("duplicate"), Qt::CaseInsensitive))
        << Shown.join('|').toStdString();
    // Nothing committed, nothing recorded, the states kept
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select coalesce(rdb$description, '<none>') from rdb$relations "
                                                  "where rdb$relation_name = 'TE54_DUP'")),
              QStringList{QStringLiteral("<none>")});
    EXPECT_EQ(Recorded().size(), recordedBefore);
    // The constraint must still count as new, because that state is what makes the next save
    // create it again.
    EXPECT_TRUE(e->Constraints()->Get(0)->IsNew());
    EXPECT_TRUE(e->IsObjectModified());
    // The data fixed, the same save runs every statement again on the same attachment
    TableExec(second.get(), QStringLiteral("update TE54_DUP set V = ID"));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select rdb$constraint_name from rdb$relation_constraints "
                                                  "where rdb$relation_name = 'TE54_DUP' and rdb$constraint_type = 'UNIQUE'")),
              QStringList{QStringLiteral("TE54_DUP_UQ")})
        << Shown.join('|').toStdString();
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'TE54_DUP'")),
              QStringList{QStringLiteral("first")});
    EXPECT_FALSE(e->IsObjectModified());
    // The same count that had to stay equal after the refused save must now have grown, which ties
    // recording to the commit.
    EXPECT_GT(Recorded().size(), recordedBefore);
}

// The script has a valid statement before and after the broken one, so the test can tell a
// rollback from a script that merely stopped.
TEST_P(TableEditorServers, TheSUIDWindowNamesTheFailingStatementAndRollsTheScriptBack) {
    TableExec(second.get(), QStringLiteral("create table TE54_SUID (ID integer)"));
    schema->LoadSchemaObject(QStringLiteral("TE54_SUID"), otTable);
    auto* table = Supports<IKLR_Relation>(schema->GetTables()->ByName(QStringLiteral("TE54_SUID"), QString(), false));
    ASSERT_TRUE(table);
    const QString count = QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name starting with 'TE54_SUID_'");
    // The test factory's page hands this list to the window in place of a generated script, one
    // statement per entry. The second has a body the server can't parse.
    gui->SUIDScript = {QStringLiteral("create procedure TE54_SUID_A as begin end"),
                       QStringLiteral("create procedure TE54_SUID_B as begin no such thing end"),
                       QStringLiteral("create procedure TE54_SUID_C as begin end")};
    auto* w = Keep(TfrmCreateSUIDProcs::Create(navigator, schema, table));
    try {
        // Called as a function and not through a click on the button, so that the exception
        // reaches the catch below; Qt doesn't support exceptions passing through its signal and
        // slot calls.
        w->btnSaveClick();
        ADD_FAILURE() << "the failing statement raised nothing";
    } catch (const Exception& e) {
        // Statements are numbered from 1, so the entry at index 1 is reported as number 2,
        // followed by a line break.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Query nr 2\n"))) << e.Message().toStdString();
    }
    // TE54_SUID_A ran before the failure; a count of 0 rather than 1 shows that it was taken back.
    EXPECT_EQ(TableColumn(second.get(), count), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(w->Transaction()->GetInTransaction());

    // A valid script creates them, records them and lets the frame load them
    gui->SUIDScript[1] = QStringLiteral("create procedure TE54_SUID_B as begin end");
    // No question is expected, only the plain message counted below.
    Push({});
    EXPECT_TRUE(w->btnSaveClick());
    EXPECT_EQ(TableColumn(second.get(), count), QStringList{QStringLiteral("3")});
    EXPECT_TRUE(gui->Log.contains(QStringLiteral("SUID:SyncSchema")));
    // Counts both attempts: the failed one raised an exception and put up no message, so the
    // single message belongs to the successful one.
    EXPECT_EQ(Messages.size(), 1);
    // Also covers both attempts: had the first one recorded TE54_SUID_A before failing, there
    // would be 4 lines instead of 3.
    EXPECT_EQ(Recorded().filter(QStringLiteral("TE54_SUID_")).size(), 3);
}

TEST_P(TableEditorServers, DecliningTheStatementListInDebuggingModeRunsNothingAndSavesNothing) {
    TfrmEditTable* e = NewTable(QStringLiteral("TE54_DBG"));
    AddIndex(e, QStringLiteral("TE54_DBG_IX"), QStringLiteral("ID"));
    // Set only after the table and the index are prepared, and reset right after the call, so the
    // debugging mode covers the save alone.
    SetCommandLineArguments({QStringLiteral("-debug")});
    // The statement list is a dialog: declined
    Push({mrCancel});
    // Called directly instead of through the save action, so the result can be checked and the
    // pushed cancel goes to the statement list.
    EXPECT_FALSE(e->ApplyChanges());
    ResetCommandLineArguments();
    EXPECT_TRUE(Relations(QStringLiteral("TE54_DBG")).isEmpty());
    EXPECT_FALSE(e->Transaction()->GetInTransaction());
    ASSERT_TRUE(e->Table());
    EXPECT_TRUE(e->Table()->IsNew());
    // Declining leaves the table and its index marked as new, so a later save would still create
    // both.
    EXPECT_TRUE(e->Indices()->Get(0)->IsNew());
    EXPECT_TRUE(e->IsObjectModified());
    EXPECT_TRUE(Recorded().filter(QStringLiteral("TE54_DBG")).isEmpty());

    // The SUID window in debugging mode: a declined list runs nothing and starts no transaction
    TableExec(second.get(), QStringLiteral("create table TE54_DBGS (ID integer)"));
    schema->LoadSchemaObject(QStringLiteral("TE54_DBGS"), otTable);
    auto* table = Supports<IKLR_Relation>(schema->GetTables()->ByName(QStringLiteral("TE54_DBGS"), QString(), false));
    ASSERT_TRUE(table);
    gui->SUIDScript = {QStringLiteral("create procedure TE54_DBGS_A as begin end")};
    auto* w = Keep(TfrmCreateSUIDProcs::Create(navigator, schema, table));
    SetCommandLineArguments({QStringLiteral("-debug")});
    Push({mrCancel});
    // Declining is reported as false and not as an exception, unlike a failing statement in this
    // window.
    EXPECT_FALSE(w->btnSaveClick());
    ResetCommandLineArguments();
    EXPECT_FALSE(w->Transaction()->GetInTransaction());
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = 'TE54_DBGS_A'")),
              QStringList{QStringLiteral("0")});
}

namespace {

// The module's own pages in the window: the columns page's commands and grid make the table
TEST_P(TableEditorServers, ATableMadeOnTheModulesColumnsPageIsCreatedAsTheGridShowsIt) {
    // The InterBase module's own factory hands out the pages: the module started as the
    // program starts it (the schema factory has loaded its library already)
    gui.reset();
    // The test factory was released above so that the module's pages are used. QLibrary gives
    // access to the library already loaded in this process, so the functions resolved here belong
    // to the same module instance the schema came from.
    QLibrary module(GetParam().PluginFile());
    auto initialize = reinterpret_cast<void (*)()>(module.resolve("KLR_InitializeModule"));
    auto finalize = reinterpret_cast<void (*)()>(module.resolve("KLR_FinalizeModule"));
    ASSERT_TRUE(initialize && finalize) << module.errorString().toStdString();
    // Stands in until the first Push replaces it: a prompt during the module's start or the
    // opening of the window is simply confirmed.
    strict.SetHandler([](const KPromptRequest&) { return TableReply(mrOk); });
    initialize();
    // Calls the module's finalize function when the test body is left, also when a failed ASSERT
    // returns early. That is before TearDown runs.
    struct Finish {
        void (*f)();
        ~Finish() { f(); }
    } finish{finalize};
    TfrmEditTable* e = NewTable(QStringLiteral("TE67_PAGES"));
    // The page's object name comes from the target, because the same test runs with more than one
    // module.
    QWidget* page = e->findChild<QWidget*>(GetParam().PageName("Table"));
    ASSERT_NE(page, nullptr) << "the module's columns page";
    auto* grid = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    auto* add = page->findChild<QAction*>(QStringLiteral("aAddColumn"));
    ASSERT_TRUE(grid && add);
    // Cells are addressed by position. In the columns used here, 2 is the name, 3 the type, 4 the
    // length, 8 NOT NULL, 9 the primary key and 14 the computed expression; a change of the grid's
    // column order has to be carried over to these tests.
    QAbstractItemModel* model = grid->model();
    EXPECT_EQ(model->rowCount(), 1);
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    ASSERT_EQ(model->rowCount(), 2);
    model->setData(model->index(1, 2), QStringLiteral("NOTE"));
    model->setData(model->index(1, 3), QStringLiteral("VARCHAR"));
    model->setData(model->index(1, 4), QStringLiteral("30"));
    model->setData(model->index(0, 9), Qt::Checked, Qt::CheckStateRole);  // "P. Key" of ID
    // Only the key cell was set; the NOT NULL cell must have followed by itself, since a primary
    // key column can't hold nulls.
    EXPECT_EQ(model->index(0, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "a key column is NOT NULL";
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = "
                                                  "'TE67_PAGES' order by rdb$field_position")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("NOTE")}))
        << Shown.join('|').toStdString();
    // Type details are kept in rdb$fields, which a column reaches through rdb$field_source. The
    // character length is read rather than the field length, which counts bytes and would depend
    // on the character set.
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on "
                                                  "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = "
                                                  "'TE67_PAGES' and rf.rdb$field_name = 'NOTE'")),
              QStringList{QStringLiteral("30")});
    // A key's columns are the segments of the index behind the constraint, so a single row with ID
    // proves that the key covers this column alone.
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c join rdb$index_segments s "
                                                  "on s.rdb$index_name = c.rdb$index_name where c.rdb$relation_name = 'TE67_PAGES' "
                                                  "and c.rdb$constraint_type = 'PRIMARY KEY'")),
              QStringList{QStringLiteral("ID")});
    // Shown again as the saved table, the grid has both columns and nothing to save
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_FALSE(e->IsObjectModified());
    Push({mrYes});
    e->aDrop->trigger();
}

// The module's trigger list in the window: a stored table's triggers listed, one of two names
// that differ in case dropped and saved
TEST_P(TableEditorServers, TheModulesTriggerListDropsTheChosenTriggerOnSave) {
    gui.reset();
    QLibrary module(GetParam().PluginFile());
    auto initialize = reinterpret_cast<void (*)()>(module.resolve("KLR_InitializeModule"));
    auto finalize = reinterpret_cast<void (*)()>(module.resolve("KLR_FinalizeModule"));
    ASSERT_TRUE(initialize && finalize) << module.errorString().toStdString();
    strict.SetHandler([](const KPromptRequest&) { return TableReply(mrOk); });
    initialize();
    struct Finish {
        void (*f)();
        ~Finish() { f(); }
    } finish{finalize};
    TableExec(second.get(), QStringLiteral("create table TE68_TRG (ID integer)"));
    TableExec(second.get(), QStringLiteral("create trigger TE68_TRG_BI for TE68_TRG active before insert position 5 as begin end"));
    // The quotes keep this name in lower case, while the unquoted one above is stored in upper
    // case. The server therefore has two triggers whose names differ in case only. They also
    // differ in state, position, timing and operation, so that mixed-up rows would be noticed.
    TableExec(second.get(), QStringLiteral("create trigger \"te68_trg_bi\" for TE68_TRG inactive after delete position 1 as begin end"));
    schema->LoadSchemaObject(QStringLiteral("TE68_TRG"), otTable);
    // The triggers were also created over the other connection and are loaded one by one, each by
    // its exact name, before the editor opens.
    schema->LoadSchemaObject(QStringLiteral("TE68_TRG_BI"), otTrigger);
    schema->LoadSchemaObject(QStringLiteral("te68_trg_bi"), otTrigger);
    IKLR_Table* listed = Supports<IKLR_Table>(schema->GetTables()->ByName(QStringLiteral("TE68_TRG"), QString(), false));
    ASSERT_TRUE(listed);
    auto* e = Keep(TfrmEditTable::Create(navigator, schema, navigator->GetSchemaList(), false, listed));
    ASSERT_TRUE(e->Table());
    ASSERT_TRUE(e->TriggerListFrame()) << "the module's trigger list page";
    EXPECT_TRUE(e->pcTableObjects->isTabVisible(e->pcTableObjects->indexOf(e->tsTableTriggers)));
    auto* tree = e->TriggerListFrame()->findChild<QTreeWidget*>(QStringLiteral("vtTriggers"));
    ASSERT_TRUE(tree);
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = tree->topLevelItem(i);
        // Joins a row into one text of name, active mark, position and timing with operation: the
        // inactive trigger has an empty second part and reads te68_trg_bi||1|After Delete.
        rows << QStringList{r->text(0), r->text(1), r->text(2), r->text(3)}.join(QLatin1Char('|'));
    }
    // Sorting makes the check independent of the order in the tree. Upper-case letters sort before
    // lower-case ones, which gives the expected order.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("TE68_TRG_BI|Y|5|Before Insert"), QStringLiteral("te68_trg_bi||1|After Delete")}));
    // The comparison is case-sensitive, so only the lower-case trigger becomes the current row
    // that the drop works on.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QLatin1String("te68_trg_bi")) tree->setCurrentItem(tree->topLevelItem(i));
    Push({mrYes});
    e->aTriggerDrop->trigger();
    EXPECT_EQ(Asked.value(0), QStringLiteral("editor.trigger.drop"));
    EXPECT_TRUE(e->IsObjectModified());
    Push({mrYes});
    e->aSave->trigger();
    // The upper-case trigger has to survive; a match that ignored case anywhere on the way to the
    // DROP statement could take the wrong one or both.
    EXPECT_EQ(TableColumn(second.get(), QStringLiteral("select rdb$trigger_name from rdb$triggers where rdb$relation_name = 'TE68_TRG'")),
              QStringList{QStringLiteral("TE68_TRG_BI")})
        << Shown.join('|').toStdString();
    // Stops the test if the count is wrong, because the lines below use the row at 0 without a
    // check.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("TE68_TRG_BI"));
    EXPECT_FALSE(tree->topLevelItem(0)->font(0).strikeOut());
    EXPECT_FALSE(e->IsObjectModified());
    Push({mrYes});
    e->aDrop->trigger();
}


// On the module's columns page: a table with a column of a domain, a computed column and a
// primary key named with a non-ASCII letter, saved, read back from the catalogue, a column added
// and saved, and the table dropped
TEST_P(TableEditorServers, ATableWithADomainColumnAComputedColumnAndANamedKeyIsSavedAlteredAndDropped) {
    TableExec(second.get(), QStringLiteral("create domain TE70_AMOUNT as integer default 0"));
    // Loaded before the editor opens, so the schema knows the domain when its name is typed as a
    // column's type.
    schema->LoadSchemaObject(QStringLiteral("TE70_AMOUNT"), otDomain);
    gui.reset();
    QLibrary module(GetParam().PluginFile());
    auto initialize = reinterpret_cast<void (*)()>(module.resolve("KLR_InitializeModule"));
    auto finalize = reinterpret_cast<void (*)()>(module.resolve("KLR_FinalizeModule"));
    ASSERT_TRUE(initialize && finalize) << module.errorString().toStdString();
    strict.SetHandler([](const KPromptRequest&) { return TableReply(mrOk); });
    initialize();
    struct Finish {
        void (*f)();
        ~Finish() { f(); }
    } finish{finalize};
    // Firebird accepts a letter such as this one in a name only between double quotes, so the
    // key's name tests both the quoting and the character set of the statement.
    const QString key = QString::fromUtf8("PK_\u00fc");
    TfrmEditTable* e = NewTable(QStringLiteral("TE70_KEYED"));
    QWidget* page = e->findChild<QWidget*>(GetParam().PageName("Table"));
    ASSERT_NE(page, nullptr) << "the module's columns page";
    auto* grid = page->findChild<QTableView*>(QStringLiteral("tsgFixed"));
    auto* add = page->findChild<QAction*>(QStringLiteral("aAddColumn"));
    ASSERT_TRUE(grid && add);
    QAbstractItemModel* model = grid->model();
    model->setData(model->index(0, 9), Qt::Checked, Qt::CheckStateRole);  // "P. Key" of ID
    add->trigger();
    ASSERT_EQ(model->rowCount(), 2);
    model->setData(model->index(1, 2), QStringLiteral("AMOUNT"));
    // The type cell takes a domain's name just as it takes VARCHAR.
    model->setData(model->index(1, 3), QStringLiteral("TE70_AMOUNT"));
    add->trigger();
    ASSERT_EQ(model->rowCount(), 3);
    model->setData(model->index(2, 2), QStringLiteral("DOUBLED"));
    // This column gets a name and an expression but no type; the server derives the type from the
    // expression.
    model->setData(model->index(2, 14), QStringLiteral("(AMOUNT * 2)"));
    e->Table()->SetPrimaryKeyName(key);
    Push({mrYes});
    e->aSave->trigger();
    // Each column becomes one text of name, domain and computed mark, in table order, for example
    // AMOUNT:TE70_AMOUNT: for the domain column. The names are trimmed because the catalogue may
    // pad them with blanks.
    const QString fields = QStringLiteral("select trim(rf.rdb$field_name) || ':' || coalesce(trim(f.rdb$field_name), '') || ':' || "
                                          "case when f.rdb$computed_source is null then '' else 'computed' end "
                                          "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                          "where rf.rdb$relation_name = 'TE70_KEYED' order by rf.rdb$field_position");
    const QStringList saved = TableColumn(second.get(), fields);
    ASSERT_EQ(saved.size(), 3) << Shown.join('|').toStdString() << Messages.join('|').toStdString();
    // Only the start is compared: a column without a named domain gets one the server names
    // itself, and that name can't be known in advance. The same holds for DOUBLED and later NOTE.
    EXPECT_TRUE(saved.value(0).startsWith(QStringLiteral("ID:"))) << saved.join('|').toStdString();
    EXPECT_EQ(saved.value(1), QStringLiteral("AMOUNT:TE70_AMOUNT:"));
    EXPECT_TRUE(saved.value(2).startsWith(QStringLiteral("DOUBLED:")) && saved.value(2).endsWith(QStringLiteral(":computed")))
        << saved.join('|').toStdString();
    // Gives one row per key column, the constraint's name and the column joined by a colon, so a
    // key on a second column would add a row and fail the comparison.
    const QString keyed = QStringLiteral("select trim(c.rdb$constraint_name) || ':' || trim(s.rdb$field_name) from rdb$relation_constraints c "
                                         "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                         "where c.rdb$relation_name = 'TE70_KEYED' and c.rdb$constraint_type = 'PRIMARY KEY'");
    EXPECT_EQ(TableColumn(second.get(), keyed), QStringList{key + QStringLiteral(":ID")});
    EXPECT_FALSE(e->IsObjectModified());

    // A column added to the saved table
    add->trigger();
    // The model fetched before the save is still in use: the three saved columns plus the new one
    // make 4 rows, with the new one at index 3.
    ASSERT_EQ(model->rowCount(), 4);
    model->setData(model->index(3, 2), QStringLiteral("NOTE"));
    model->setData(model->index(3, 3), QStringLiteral("VARCHAR"));
    model->setData(model->index(3, 4), QStringLiteral("10"));
    Push({mrYes});
    e->aSave->trigger();
    const QStringList altered = TableColumn(second.get(), fields);
    ASSERT_EQ(altered.size(), 4) << Shown.join('|').toStdString() << Messages.join('|').toStdString();
    EXPECT_TRUE(altered.value(3).startsWith(QStringLiteral("NOTE:"))) << altered.join('|').toStdString();
    // Adding a column must leave the key as it was, with the same name and the same single column.
    EXPECT_EQ(TableColumn(second.get(), keyed), QStringList{key + QStringLiteral(":ID")});

    Push({mrYes});
    e->aDrop->trigger();
    EXPECT_TRUE(Relations(QStringLiteral("TE70_KEYED")).isEmpty()) << Shown.join('|').toStdString();
}

}  // namespace

// Runs every test of the fixture once for each target that EditorTargets() supplies, and
// EditorTargetName makes the suffix that tells the runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Modules, TableEditorServers, EditorTargets(), EditorTargetName);
