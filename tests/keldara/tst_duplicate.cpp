// Duplicating objects offscreen on the fake schema: the new-name dialog (the schema box on a
// server with one schema and with several, OK's rule, upper case, the longest name, the trigger's
// proposal, what the dialog hands back on OK and on Cancel), the editor each kind opens through
// its open-editor slot, the edit-first road's copy that no editor takes, the assertions for a
// schema the session does not know and for a missing database, and the database search window
// over several schemas.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "FakeModule.h"
#include "KlrGuiTestSupport.h"
#include "ShellFixture.h"
#include "TestEditor.h"
#include "Tools/fDuplicateObjectNewName.h"
#include "fSearchNavigator.h"
#include "Tools/uDuplicateObjects.h"
#include "fSearchDB.h"
#include "fWaitAMoment.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Session.h"
#include "uShowObjectEditor.h"
#include "uObjectTemplates.h"

using navtest::TTestEditor;

namespace {

// A schema object of any kind, for the kinds the fake module has no class of
class TKindObject : public fake::TFakeSearchable {
public:
    KLR_DECLARE_NEW_INSTANCE(TKindObject)
    TKindObject() = default;
    // GetObjectType answers with whatever is passed here, so one class can stand in for kinds as
    // different as a domain, a role or a column. An instance made without an argument counts as an
    // exception.
    explicit TKindObject(TKLR_ObjectType type) : m_type(type) {}
    TKLR_ObjectType GetObjectType() override { return m_type; }

private:
    TKLR_ObjectType m_type = otException;
};

// A procedure whose search is where the user presses Cancel in the wait window
class TCancellingProcedure : public TKindObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TCancellingProcedure)
    TCancellingProcedure() : TKindObject(otStoredProcedure) {}
    // The click comes before the inherited search, so this object is still searched and its hit
    // still counts. The search in the window can notice the cancel only after this call has
    // returned, which is what the test on cancelling measures.
    TSearchResults* Search(const QString& text, TFindOptions options) override {
        // Without a wait window on screen nothing is clicked or counted, and the search behaves
        // like the inherited one.
        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) {
            ++Shown;
            // The maximum is read while the window is still up, because the test looks at it after
            // the window has gone.
            Maximum = w->pbProgress->maximum();
            w->btnCancel->click();
        }
        return TKindObject::Search(text, options);
    }
    // Both values are static, so the test reads them through the class without keeping hold of the
    // instance it gave to the schema.
    static inline int Shown = 0;
    static inline int Maximum = 0;
};

// Shared ground for the offscreen tests. The session carries the fake schemas, while the fixture
// keeps what has no other owner: windows in one list, loose schema objects in another. A test that
// makes either must enter it there, or TearDown will not free it.
class Duplicate : public ShellTest {
protected:
    // The base set-up has to run first. The main window is needed because the editors made by
    // RecordEditors are added to it as MDI children.
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
    }
    // Things go in the order of who uses whom: the windows were opened on objects, the objects
    // were given a schema of the session, and so the session is released last. Turning this round
    // would leave windows or objects pointing at freed schemas.
    void TearDown() override {
        // A QPointer turns null once its widget is destroyed, so a window that a test or a parent
        // has already deleted is passed over here: deleting null does nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        objects.clear();
        session = IPtr<klrtest::TTestDatabaseSession>();
        // The creators set by RecordEditors capture this fixture. Left in the slots, they would be
        // called in a later test with a fixture that no longer exists.
        for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) KLR_SetObjectEditorCreator(TKLR_ObjectType(t), nullptr);
        TfrmMain::ProcessMessages();
        ShellTest::TearDown();
    }
    // A session of `count` fake schemas ("MAIN", "SECOND", ...) with several schemas offered when
    // there is more than one
    void MakeSession(int count, KSet<TKLR_Feature> features = {feMixedCaseIdentifiers}, int maxLength = 31) {
        // A test may call this more than once. The assignment lets go of the fixture's earlier
        // session, and the list of schemas is then built anew, so pointers taken from the earlier
        // session must not be used afterwards.
        session = IPtr<klrtest::TTestDatabaseSession>(new klrtest::TTestDatabaseSession(nullptr));
        schemas.clear();
        for (int i = 0; i < count; ++i) {
            auto* s = new fake::TFakeSchema;
            // With a count of 3 the names are MAIN, SECOND1 and SECOND2, because the index is
            // appended from the second schema on. Tests that pick a schema by position in the
            // dialog's box rely on this order.
            s->SetName(i == 0 ? QStringLiteral("MAIN") : QStringLiteral("SECOND%1").arg(i));
            s->Options().MultipleSchemas = count > 1;
            s->Options().Features = features;
            s->Options().MaxIdentifierLength = maxLength;
            // Each schema gets the same catalog, so DEPT and P_ONE exist in each of them and a
            // name clash can be staged between two schemas. The flag after the name marks a system
            // table: RDB$PAGES is fetched through GetSystemTables, DEPT through GetTables.
            s->Catalog.tables = {{QStringLiteral("DEPT"), false, {QStringLiteral("ID")}},
                                 {QStringLiteral("RDB$PAGES"), true, {QStringLiteral("ID")}}};
            s->Catalog.triggers = {{QStringLiteral("T_DEPT_BI"), QStringLiteral("DEPT"), QStringLiteral("BEGIN SUSPEND; END")}};
            s->Catalog.procedures = {{QStringLiteral("P_ONE"), QStringLiteral("SUSPEND")}};
            schemas.push_back(s);
        }
        // The closure gets its own copy of the pointers. Capturing the member instead would let a
        // later MakeSession change what this session's Fill adds.
        std::vector<fake::TFakeSchema*> made = schemas;
        session->Fill = [made](TKLR_InterfaceList* list) {
            for (fake::TFakeSchema* s : made) list->Add(static_cast<IKLR_Schema*>(s));
        };
        // Called for its effect, with the result ignored: Fill has to be in place before the list
        // is asked for.
        session->GetSchemas();
        for (fake::TFakeSchema* s : schemas) s->SetSession(session.get());
    }
    // Since the catalogs are alike, the index chooses between different objects that share the
    // name DEPT; without one it is the table of MAIN.
    IKLR_SchemaObject* Table(int schema = 0) {
        return Supports<IKLR_SchemaObject>(schemas[size_t(schema)]->GetTables()->ByName(QStringLiteral("DEPT"), QString(), false));
    }
    // The form is prepared but not run as a modal dialog, so a test can set its fields and read
    // the OK button directly. It is entered in the window list before Prepare, which means it is
    // freed even if Prepare throws. An empty schema name stands for the object's own schema.
    TfrmDuplicateObjectNewName* Dialog(IKLR_SchemaObject* object, bool edit = true, const QString& schemaName = QString()) {
        auto* d = KLR_CreateForm<TfrmDuplicateObjectNewName>(nullptr);
        windows << QPointer<QWidget>(d);
        d->Prepare(object->GetName(), object, edit, schemaName.isEmpty() ? object->GetSchema()->GetName() : schemaName);
        return d;
    }
    // Every kind's slot opens a test editor of its kind, written down as "<type>:<name>[:<relation>][:list]"
    void RecordEditors() {
        for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
            const auto type = TKLR_ObjectType(t);
            KLR_SetObjectEditorCreator(type, [this, type](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
                QWidget* owner = r.Focus.Owner;
                IKLR_BaseInterface* object = r.Object;
                IKLR_BaseInterface* relation = r.Focus.Relation;
                TKLR_InterfaceList* list = r.List;
                // Objects that are not schema objects leave this null. The editor then gets the
                // plain name instead of the qualified one, and no connection.
                auto* so = Supports<IKLR_SchemaObject>(object);
                QString line = QStringLiteral("%1:%2").arg(int(type)).arg(object->GetName());
                if (relation) line += QLatin1Char(':') + relation->GetName();
                if (list) line += QStringLiteral(":list");
                // The line is written before the request can be declined, so a test with
                // declineAll set can still tell that the slot was reached.
                editors << line;
                if (declineAll) return nullptr;
                // Kind and name are what the test editor is known by. The test over the kinds
                // counts on this: its second request for the same object must find the open editor
                // and add no second line.
                auto* e = KLR_CreateForm<TTestEditor>(owner, KLR_EditorKindOf(type), so ? so->GetQualifiedName() : object->GetName());
                e->SetConnection(so && so->GetSchema() ? so->GetSchema()->GetConnection() : nullptr);
                main->AddMDIChild(e);
                windows << QPointer<QWidget>(e);
                return e;
            });
        }
    }

    IPtr<klrtest::TTestDatabaseSession> session;
    // Plain pointers for reaching the fakes' own options and catalogs. The fixture does not delete
    // them; they were handed to the session's list by Fill.
    std::vector<fake::TFakeSchema*> schemas;
    // Objects that were put in no schema's list and so need an owner here. An object that is in a
    // list must not be added, as it would be freed twice.
    std::vector<std::unique_ptr<TObject>> objects;
    QList<QPointer<QWidget>> windows;
    QStringList editors;
    bool declineAll = false;
};

}  // namespace

TEST_F(Duplicate, WithOneSchemaTheBoxIsDisabledAndOKNeedsAnotherName) {
    MakeSession(1);
    TfrmDuplicateObjectNewName* d = Dialog(Table());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Duplicate Object"));
    EXPECT_EQ(d->lblSubTitle->text(), QStringLiteral("Enter a new name for this object"));
    EXPECT_EQ(d->edObjectName->text(), QStringLiteral("DEPT"));
    EXPECT_TRUE(d->edObjectName->isReadOnly());
    EXPECT_EQ(d->cbNewSchema->count(), 1);
    EXPECT_FALSE(d->cbNewSchema->isEnabled());
    EXPECT_TRUE(d->cbEditBeforeSaving->isChecked());
    // OK compares the text exactly as typed with the old name, neither trimming nor folding case:
    // "dept" and " DEPT" both differ from "DEPT" and are accepted. Trimming matters only for the
    // blank test, which refuses three spaces just like an empty field.
    const struct {
        const char* typed;
        bool ok;
    } cases[] = {{"DEPT", false}, {"   ", false}, {"", false}, {"DEPT_COPY", true}, {"dept", true}, {" DEPT", true}, {"Kopie Straße", true}};
    for (const auto& c : cases) {
        d->edNewName->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(d->btnOK->isEnabled(), c.ok) << c.typed;
    }
    // The Help button opens the dialog's page
    d->btnHelp->click();
    // This has to be an ASSERT, since last() on an empty list is undefined and would bring the
    // whole run down.
    ASSERT_FALSE(help.isEmpty());
    EXPECT_TRUE(help.last().endsWith(QStringLiteral("#6080"))) << help.last().toStdString();
}

TEST_F(Duplicate, WithSeveralSchemasTheSameNameInAnotherSchemaIsAccepted) {
    MakeSession(3);
    TfrmDuplicateObjectNewName* d = Dialog(Table());
    EXPECT_TRUE(d->cbNewSchema->isEnabled());
    EXPECT_EQ(d->cbNewSchema->count(), 3);
    EXPECT_EQ(d->cbNewSchema->currentText(), QStringLiteral("MAIN"));
    d->edNewName->setText(QStringLiteral("DEPT"));
    EXPECT_FALSE(d->btnOK->isEnabled());
    // Index 2 is SECOND2. The old name is refused only together with the old schema, so DEPT
    // becomes acceptable without being retyped. A blank name stays refused even in another schema.
    d->cbNewSchema->setCurrentIndex(2);
    EXPECT_TRUE(d->btnOK->isEnabled());
    d->edNewName->setText(QStringLiteral("  "));
    EXPECT_FALSE(d->btnOK->isEnabled());
}

TEST_F(Duplicate, TheNameIsUpperCaseWithoutMixedCaseIdentifiersAndNoLongerThanTheSchemaAllows) {
    MakeSession(1, {}, 12);
    TfrmDuplicateObjectNewName* d = Dialog(Table());
    // Keys are sent one by one because setText would bypass the limit and the handling of typed
    // input. Of the 19 characters typed the first 12 remain, in upper case: KOPIE_VON_DE.
    QTest::keyClicks(d->edNewName, QStringLiteral("kopie_von_dept_mehr"));
    EXPECT_EQ(d->edNewName->text(), QStringLiteral("KOPIE_VON_DE"));
    EXPECT_EQ(d->edNewName->maxLength(), 12);
    // Mixed case kept where the server has it and the registration does not ask otherwise
    MakeSession(1);
    TfrmDuplicateObjectNewName* mixed = Dialog(Table());
    // The field is emptied first so that the comparison covers the typed letters and not a
    // proposal.
    mixed->edNewName->clear();
    QTest::keyClicks(mixed->edNewName, QStringLiteral("Kopie"));
    EXPECT_EQ(mixed->edNewName->text(), QStringLiteral("Kopie"));
}

TEST_F(Duplicate, ATriggersProposalFollowsTheNewTriggerTemplateOfItsRelation) {
    MakeSession(1);
    auto* trigger = Supports<IKLR_SchemaObject>(schemas[0]->GetTriggers()->ByName(QStringLiteral("T_DEPT_BI"), QString(), false));
    ASSERT_NE(trigger, nullptr);
    TfrmDuplicateObjectNewName* d = Dialog(trigger);
    // The expected name is worked out from the same template function, so the test still holds
    // when the template's wording changes. The check below keeps two empty strings from passing as
    // a match.
    const QString expected = KLR_UndelimitedName(schemas[0], GetNewTrigger(schemas[0], QStringLiteral("DEPT")));
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(d->edNewName->text(), expected);
    // The outer quotes are removed and each doubled quote inside becomes a single one. A name
    // without quotes comes back unchanged.
    EXPECT_EQ(KLR_UndelimitedName(schemas[0], QStringLiteral("\"Say \"\"Hi\"\"\"")), QStringLiteral("Say \"Hi\""));
    EXPECT_EQ(KLR_UndelimitedName(schemas[0], QStringLiteral("PLAIN")), QStringLiteral("PLAIN"));
}

TEST_F(Duplicate, TheDialogHandsBackTheNameOnOKAndTheBoxesWhicheverWayItCloses) {
    MakeSession(2);
    for (const int result : {int(mrOk), int(mrCancel)}) {
        SCOPED_TRACE(result);
        // The handler plays the user: it is called while GetNewObjectName waits for its dialog,
        // sets the fields and decides how the dialog closes.
        prompter.SetHandler([&](const KPromptRequest& r) {
            auto* d = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog);
            // An ASSERT cannot be used here, because it returns without a value and this lambda
            // has to return an answer. Hence the expectation followed by an early return.
            EXPECT_NE(d, nullptr);
            KPromptAnswer a;
            if (!d) return a;
            EXPECT_FALSE(d->cbEditBeforeSaving->isChecked()) << "the flag's value sets the box";
            d->edNewName->setText(QStringLiteral("DEPT"));
            // Index 1 is SECOND1. Without this step the unchanged name DEPT would keep OK
            // disabled.
            d->cbNewSchema->setCurrentIndex(1);
            d->cbEditBeforeSaving->setChecked(true);
            EXPECT_TRUE(d->btnOK->isEnabled());
            a.result = result;
            return a;
        });
        bool edit = false;
        QString schemaName = QStringLiteral("MAIN");
        // The last two arguments are read and written. On Cancel the name comes back empty, yet
        // the flag and the schema still carry what the boxes showed, so a caller must recognise
        // Cancel by the empty name and not by unchanged arguments.
        const QString name = fDuplicateObjectNewName::GetNewObjectName(QStringLiteral("DEPT"), Table(), edit, schemaName);
        EXPECT_EQ(name, result == mrOk ? QStringLiteral("DEPT") : QString());
        EXPECT_TRUE(edit);
        EXPECT_EQ(schemaName, QStringLiteral("SECOND1"));
    }
}

TEST_F(Duplicate, EachKindOpensItsEditorThroughItsSlotOnceAndOtherKindsNothing) {
    MakeSession(1);
    RecordEditors();
    fake::TFakeSchema* s = schemas[0];
    auto* table = Supports<IKLR_Table>(Table());
    ASSERT_NE(table, nullptr);
    struct TCase {
        TKLR_ObjectType type;
        bool relation;  // handed the table
        bool list;      // handed the schema list
    };
    // The order matters. The loop renames each object, the shared table included, and the index,
    // trigger and constraint cases expect the relation to be called DEPT. They therefore have to
    // come before the otTable case, which turns that name into OBJ_ and a number.
    const TCase cases[] = {
        {otStoredProcedure, false, true}, {otStoredFunction, false, true}, {otIndex, true, true},
        {otException, false, true},       {otSequence, false, true},       {otTrigger, true, true},
        {otConstraint, true, true},       {otExternalFunction, false, true}, {otTable, false, true},
        {otView, false, true},            {otDomain, false, true},         {otRule, false, true},
        {otDefault, false, true},         {otRole, false, false},          {otUser, false, true},
    };
    TKLR_InterfaceList* schemaList = session->GetSchemas();
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        IKLR_BaseInterface* object = nullptr;
        if (c.type == otTable) {
            object = table;
        } else if (c.type == otIndex) {
            auto* index = new fake::TFakeIndex;
            index->SetRelation(table);
            object = index;
        } else if (c.type == otTrigger) {
            auto* trigger = new fake::TFakeTrigger;
            trigger->SetRelation(table);
            object = trigger;
        } else if (c.type == otConstraint) {
            auto* check = new fake::TFakeCheck;
            check->SetRelation(table);
            object = check;
        } else {
            object = new TKindObject(c.type);
        }
        // The table belongs to its schema's list and must not get a second owner. The other
        // objects are in no list and are freed by the fixture through their implementor.
        if (object != table) objects.emplace_back(object->GetImplementor());
        object->SetName(QStringLiteral("OBJ_%1").arg(int(c.type)));
        if (auto* so = Supports<IKLR_SchemaObject>(object)) so->SetSchema(s);
        editors.clear();
        EXPECT_TRUE(uDuplicateObjects::EditDuplicatedObject(object, schemaList));
        EXPECT_TRUE(uDuplicateObjects::EditDuplicatedObject(object, schemaList)) << "the open editor comes forward";
        QString expected = QStringLiteral("%1:%2").arg(int(c.type)).arg(object->GetName());
        if (c.relation) expected += QStringLiteral(":DEPT");
        if (c.list) expected += QStringLiteral(":list");
        // Two requests were made, but one line is expected: the second has to be met by the editor
        // already open. A single comparison thus covers the kind, the name, the relation, the list
        // and the number of calls.
        EXPECT_EQ(editors, QStringList{expected});
    }
    // A system table always gets an editor of its own
    auto* system = Supports<IKLR_Table>(s->GetSystemTables()->ByName(QStringLiteral("RDB$PAGES"), QString(), false));
    ASSERT_NE(system, nullptr);
    editors.clear();
    uDuplicateObjects::EditDuplicatedObject(system, schemaList);
    uDuplicateObjects::EditDuplicatedObject(system, schemaList);
    EXPECT_EQ(editors.size(), 2);
    // Kinds outside the table open nothing
    editors.clear();
    // For these kinds the false result is the signal, and the empty record proves that no slot was
    // called on the way, although RecordEditors has filled one for every kind.
    for (TKLR_ObjectType other : {otGroup, otStoredModule, otAlias, otColumn}) {
        auto* o = new TKindObject(other);
        objects.emplace_back(o);
        o->SetName(QStringLiteral("OTHER"));
        o->SetSchema(s);
        EXPECT_FALSE(uDuplicateObjects::EditDuplicatedObject(o, schemaList));
    }
    EXPECT_TRUE(editors.isEmpty());
}

TEST_F(Duplicate, AnEditFirstCopyNoEditorTakesIsFreedAndBadTargetsAreAssertions) {
    MakeSession(2);
    RecordEditors();
    declineAll = true;
    const int alive = fake::Alive();
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (auto* d = qobject_cast<TfrmDuplicateObjectNewName*>(r.dialog)) {
            d->edNewName->setText(QStringLiteral("P_COPY"));
            a.result = mrOk;
        }
        return a;
    });
    auto* procedure = Supports<IKLR_SchemaObject>(schemas[0]->GetStoredProcedures()->ByName(QStringLiteral("P_ONE"), QString(), false));
    ASSERT_NE(procedure, nullptr);
    // Reading the procedures above may create their fake objects, so the count to compare with is
    // taken after that. Measured from the earlier count, the loaded list would look like a leaked
    // copy.
    const int afterLoad = fake::Alive();
    uDuplicateObjects::DuplicateObject(procedure, session->GetSchemas());
    EXPECT_EQ(editors.size(), 1);
    EXPECT_EQ(fake::Alive(), afterLoad) << "the copy went with the declined editor";
    EXPECT_GE(afterLoad, alive);
    // A schema the session does not know and a missing database: assertions, nothing made
    IKLR_BaseInterface* copy = reinterpret_cast<IKLR_BaseInterface*>(1);
    IKLR_Database* database = session->GetDatabase();
    // The three cases fail for different reasons: an unknown name, a known name in the wrong case
    // (the lookup is exact, so "main" does not find MAIN), and a known schema without a database.
    for (const auto& [target, db] : {std::pair<QString, IKLR_Database*>{QStringLiteral("NOWHERE"), database},
                                     std::pair<QString, IKLR_Database*>{QStringLiteral("main"), database},
                                     std::pair<QString, IKLR_Database*>{QStringLiteral("MAIN"), nullptr}}) {
        SCOPED_TRACE(target.toStdString());
        try {
            // No connection is passed, because an object that is to be edited first is not written
            // to the server here. The call further down that succeeds passes none either.
            uDuplicateObjects::CreateDuplicate(QStringLiteral("P_COPY"), procedure, db, nullptr, true, target, copy);
            ADD_FAILURE() << "no assertion";
        } catch (const EAssertionFailed& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("uDuplicateObjects"))) << e.Message().toStdString();
        }
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(fake::Alive(), afterLoad);
    }
    // Into the other schema under a name it holds already: refused with its message, nothing made
    // (the schema's list is read to tell)
    schemas[1]->GetStoredProcedures();
    // The list of the second schema was loaded just before for the same reason as above: the check
    // for a taken name reads it, and the objects that creates would otherwise be counted against
    // the refused copy.
    const int withSecond = fake::Alive();
    try {
        uDuplicateObjects::CreateDuplicate(QStringLiteral("P_ONE"), procedure, database, nullptr, true, QStringLiteral("SECOND1"), copy);
        ADD_FAILURE() << "a second P_ONE in SECOND1";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"P_ONE\" already exists in SECOND1"))) << e.Message().toStdString();
    }
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(fake::Alive(), withSecond);
    // An empty message means that the name is free. P_ONE is taken in SECOND1, p_one is not.
    EXPECT_EQ(uDuplicateObjects::NameTakenMessage(schemas[1], procedure, QStringLiteral("p_one")), QString()) << "letter case counts";
    // Into the other schema, edited first: the copy is new, named, in that schema and in no list
    ASSERT_TRUE(uDuplicateObjects::CreateDuplicate(QStringLiteral("P_SECOND"), procedure, database, nullptr, true,
                                                   QStringLiteral("SECOND1"), copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsNew());
    EXPECT_EQ(copy->GetName(), QStringLiteral("P_SECOND"));
    EXPECT_EQ(Supports<IKLR_SchemaObject>(copy)->GetSchema(), schemas[1]);
    EXPECT_EQ(schemas[1]->GetStoredProcedures()->IIndexOf(copy), -1);
    // The copy is in no list, so the caller is its owner until an editor takes it. Here the
    // fixture steps in.
    objects.emplace_back(copy->GetImplementor());
}

TEST_F(Duplicate, TheSearchOverSeveralSchemasOffersAllOfThemFirstAndSearchesEach) {
    MakeSession(2);
    // Set before the window is made, because the window is expected to come up with its kind boxes
    // already enabled or disabled accordingly.
    for (fake::TFakeSchema* s : schemas) s->Options().Searchable = {otTable, otStoredProcedure};
    auto* navigator = static_cast<TfrmNavigator*>(nullptr);
    auto* w = KLR_CreateForm<TfrmSearchDB>(navigator, session.get(), schemas[1], QStringLiteral("DEPT"));
    windows << QPointer<QWidget>(w);
    // Two schemas and one entry for all of them give three. That first entry is told apart by its
    // null item data.
    ASSERT_EQ(w->cbSchema->count(), 3);
    EXPECT_EQ(w->cbSchema->itemData(0).value<void*>(), nullptr);
    EXPECT_EQ(w->cbSchema->currentText(), QStringLiteral("SECOND1"));
    // KindBoxes runs parallel to Kinds(), so the same index leads to a kind's box and to its type
    // and caption.
    for (size_t k = 0; k < TfrmSearchDB::Kinds().size(); ++k) {
        const TKLR_ObjectType t = TfrmSearchDB::Kinds()[k].Type;
        EXPECT_EQ(w->KindBoxes[k]->isEnabled(), t == otTable || t == otStoredProcedure) << TfrmSearchDB::Kinds()[k].Caption;
    }
    w->btnSearchClick();
    EXPECT_EQ(w->StatusText(), QStringLiteral("\"DEPT\" found 1 times in 1 objects"));
    w->cbSchema->setCurrentIndex(0);
    w->btnSearchClick();
    // Each schema has one table DEPT, which makes 1 hit for SECOND1 alone and 2 for both. P_ONE
    // does not contain the text, and the trigger T_DEPT_BI does not count because triggers are not
    // searchable here.
    EXPECT_EQ(w->StatusText(), QStringLiteral("\"DEPT\" found 2 times in 2 objects"));
    QTreeWidgetItem* tables = w->tvResults->topLevelItem(1);
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->childCount(), 2);
    EXPECT_EQ(tables->child(0)->text(0), QStringLiteral("DEPT"));
    // Printing the window is not offered
    QStringList messages;
    prompter.SetHandler([&](const KPromptRequest& r) {
        messages << r.text;
        return KPromptAnswer{};
    });
    w->PrintForm();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Sorry - not implemented yet.")});
}

TEST_F(Duplicate, TheSearchTextsAndTheKindBoxesAreKeptForTheNextWindow) {
    MakeSession(1);
    for (fake::TFakeSchema* s : schemas) s->Options().Searchable = {otTable, otStoredProcedure, otTrigger};
    // The history is static and shared by the windows, so entries from earlier searches have to go
    // before the two made here can be counted.
    TfrmSearchNavigator::History().clear();
    {
        auto* w = KLR_CreateForm<TfrmSearchDB>(static_cast<TfrmNavigator*>(nullptr), session.get(), nullptr, QString());
        windows << QPointer<QWidget>(w);
        EXPECT_EQ(w->cbSchema->currentText(), QStringLiteral("MAIN")) << "without a schema given, the first";
        w->KindBoxes[3]->setChecked(false);  // triggers
        for (const char* text : {"It's", "Straße"}) {
            w->edSearchFor->setEditText(QString::fromUtf8(text));
            w->btnSearchClick();
        }
        EXPECT_EQ(w->edSearchFor->count(), 2);
        EXPECT_EQ(w->edSearchFor->itemText(0), QString::fromUtf8("Straße"));
        // Deleted by hand, because the window's properties have to be stored before the next one
        // is made. Its entry in the window list turns null, and TearDown skips it.
        delete w;
    }
    // A new start: the history comes back from the window's stored properties
    TfrmSearchNavigator::History().clear();
    auto* w = KLR_CreateForm<TfrmSearchDB>(static_cast<TfrmNavigator*>(nullptr), session.get(), nullptr, QStringLiteral("P_"));
    windows << QPointer<QWidget>(w);
    // The newest text comes first: "It's" was searched before "Straße", so it stands second. As
    // the static list was just emptied, both can only have come from the stored properties.
    EXPECT_EQ(TfrmSearchNavigator::History(), (QStringList{QString::fromUtf8("Straße"), QStringLiteral("It's")}));
    EXPECT_EQ(w->edSearchFor->count(), 2);
    EXPECT_EQ(w->edSearchFor->currentText(), QStringLiteral("P_")) << "the text it was opened with stays";
    // Box 3 was switched off in the first window and box 5 was left alone, so the pair shows that
    // each box is restored by itself and not all of them together.
    EXPECT_FALSE(w->KindBoxes[3]->isChecked());
    EXPECT_TRUE(w->KindBoxes[5]->isChecked());
    TfrmSearchNavigator::History().clear();
}

TEST_F(Duplicate, CancelInTheWaitWindowStopsTheSearchAfterTheKindBeingSearched) {
    MakeSession(2);
    for (fake::TFakeSchema* s : schemas) s->Options().Searchable = {otTable, otStoredProcedure};
    auto* cancelling = new TCancellingProcedure;
    cancelling->SetName(QStringLiteral("P_DEPT"));
    cancelling->SetSchema(schemas[0]);
    // The procedure goes into the schema's list and not into the fixture's objects, so that it has
    // one owner.
    schemas[0]->GetStoredProcedures()->Add(cancelling);
    auto* w = KLR_CreateForm<TfrmSearchDB>(static_cast<TfrmNavigator*>(nullptr), session.get(), nullptr, QStringLiteral("DEPT"));
    windows << QPointer<QWidget>(w);
    // No schema was given and there are two, so the entry for all schemas is chosen. With one
    // schema, as in the test before, it is that schema.
    ASSERT_EQ(w->cbSchema->currentIndex(), 0) << "all schemas";
    w->btnSearchClick();
    EXPECT_EQ(TCancellingProcedure::Shown, 1);
    EXPECT_EQ(TCancellingProcedure::Maximum, 4) << "two kinds in each of two schemas";
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    // The procedures of the first schema were searched; nothing after them
    EXPECT_EQ(w->StatusText(), QStringLiteral("\"DEPT\" found 1 times in 1 objects (cancelled)"));
    EXPECT_EQ(w->tvResults->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(w->tvResults->topLevelItem(1)->childCount(), 0);
}
