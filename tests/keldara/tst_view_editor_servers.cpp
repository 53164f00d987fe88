// The view editor on a database of the test's own: through the view objects of the InterBase
// module on the Firebird test server and of the Firebird module over TCP and on the embedded
// engine (with the test GUI factory's page standing in for the module's) a view created, altered in place
// keeping its grant, trigger and dependent view, described with its columns, browsed on "Data"
// and dropped; and, through a scripted view on a fake schema over the same connection, the
// re-create road whose drop committed before the create failed, saved again.
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "EditorFakes.h"
#include "fEditDataFrame.h"
#include "fEditView.h"
#include "EditorModuleParam.h"
#include "uObjectEditors.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "fMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

// Builds the answer that the prompt handler in Push gives back. No caller in this file passes a
// value, so it stays empty and only the button result counts.
KPromptAnswer ViewReply(int result, const QString& value = QString()) {
    KPromptAnswer a;
    a.result = result;
    a.value = value;
    return a;
}

QStringList ViewColumn(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void ViewExec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

// A fake view whose statements come from a script instead of being worked out from its source. The
// Script member can be changed after the object is made, and the re-create test uses this between
// its two saves.
class TScriptedView : public edtest::TScripted<fake::TFakeView> {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedView)
};

// Runs each test once for each target that EditorTargets() gives. Each test gets its own database,
// a navigator on it and a second connection that looks at the result from outside.
class ViewEditorServers : public NavigatorTest, public ::testing::WithParamInterface<TEditorTarget> {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_InstallObjectEditors();
        database = std::make_unique<TEditorTargetDatabase>(GetParam(), QStringLiteral("view"));
        // The checks read through this second connection, so they see only what the navigator's
        // connection has committed.
        second = database->Connect();
        // Two rows are needed: the altered view filters on ID > 1, and a count that falls from 2
        // to 1 shows that the new source is in force.
        ViewExec(second.get(), QStringLiteral("create table VW56_T (ID integer, NAME varchar(20))"));
        ViewExec(second.get(), QStringLiteral("insert into VW56_T values (1, 'one')"));
        ViewExec(second.get(), QStringLiteral("insert into VW56_T values (2, 'two')"));
        ViewExec(second.get(), QStringLiteral("create view VW56_V (ID, NAME) as select ID, NAME from VW56_T"));
        // A dependent view, a grant and a trigger hang on VW56_V. A drop and create in place of an
        // alter would be refused because of the first and would lose the other two.
        ViewExec(second.get(), QStringLiteral("create view VW56_ON_V (ID) as select ID from VW56_V"));
        ViewExec(second.get(), QStringLiteral("grant select on VW56_V to PUBLIC"));
        ViewExec(second.get(), QStringLiteral("create trigger VW56_V_BI for VW56_V active before insert position 0 as begin end"));
        entry = Entry(QStringLiteral("vieweditor"));
        UseTargetSchema(entry.get(), GetParam());
        // release() gives up the smart pointer's hold on this connection, so the fixture doesn't
        // delete it. TearDown frees only the second connection directly.
        navigator = TfrmDatabaseNavigator::Create(main.get(), entry.get(), database->Connect().release());
        main->AddMDIChild(navigator);
        schema = navigator->GetDefaultSchema();
        // Stops here if the target led to the wrong module, because the GUI factory below is built
        // for the type the schema reports.
        ASSERT_EQ(schema->GetSchemaType(), GetParam().Type == ctFirebird ? stFirebird : stInterBase);
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        RecorderManager()->StartRecording(navigator->GetConnection(), rtRegular, QString());
        // An empty push queues no answer but installs the prompt handler, so a question asked
        // before the first real Push fails the test instead of waiting for a user.
        Push({});
    }
    // The order matters: the editors go while the GUI factory and the navigator still exist, and
    // the database goes last, after the second connection and the base fixture's part. An editor
    // the test has already deleted left a null QPointer, and deleting null does nothing.
    void TearDown() override {
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        second.reset();
        NavigatorTest::TearDown();
        database.reset();
    }
    // Registers an editor for deletion in TearDown, so one left open by a failed ASSERT is still
    // freed. The test may also delete it earlier itself.
    template <class T>
    T* Keep(T* w) {
        windows << QPointer<QWidget>(w);
        return w;
    }
    // Queues answers for coming questions, used first in, first out, and sets the handler again.
    // Answers not yet used stay in the queue, so each Push should match the questions of the next
    // action exactly.
    void Push(std::initializer_list<QVariant> answers) {
        for (const QVariant& a : answers) m_answers << a;
        strict.SetHandler([this](const KPromptRequest& r) {
            // The message window is recognised by its class and not by the kind of prompt. It uses
            // up no queued answer: its rows are kept for failure output, and it is continued if
            // its button allows that and cancelled if not.
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                return ViewReply(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            if (r.kind == KPromptRequest::Message) {
                Messages << r.text;
                return ViewReply(mrOk);
            }
            // ADD_FAILURE marks the test as failed but lets it run on, so the question gets a
            // cancel and the code that asked it can return.
            if (m_answers.isEmpty()) {
                ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
                return ViewReply(mrCancel);
            }
            const QVariant a = m_answers.takeFirst();
            Asked << (r.kind == KPromptRequest::Confirmation ? r.text : r.text);
            return ViewReply(a.toInt());
        });
    }
    // Gives the recorded lines that begin with CREATE, ALTER, DROP or COMMENT, in the order
    // recorded. The filter works on lines, so a statement over several lines is represented by its
    // first. A closing "^^" is cut off: "DROP VIEW VW56_V^^" becomes "DROP VIEW VW56_V".
    QStringList Recorded() const {
        QStringList r = RecorderManager()->StatementList(navigator->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|ALTER|DROP|COMMENT)"), QRegularExpression::CaseInsensitiveOption));
        for (QString& line : r)
            if (line.endsWith(QLatin1String("^^"))) line.chop(2);
        return r;
    }
    // Looks in the navigator's own schema list and not in the database. The drop check expects
    // null from it once the view has gone.
    IKLR_View* Listed(const QString& name) { return Supports<IKLR_View>(schema->GetViews()->ByName(name, QString(), false)); }
    // Reads the system table, where only views have a view_blr, so the table VW56_T is left out
    // although its name fits. The sort gives the lists a fixed order to compare with.
    QStringList Views() {
        return ViewColumn(second.get(), QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is not null "
                                                   "and rdb$relation_name starting with 'VW56' order by 1"));
    }
    static KStringList Lines(const QString& text) {
        KStringList l;
        l.SetText(text);
        return l;
    }

    QStringList Shown, Messages, Asked;
    QList<QVariant> m_answers;
    std::unique_ptr<TEditorTargetDatabase> database;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    std::unique_ptr<TKLR_Connection> second;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

// The stages build on each other: one editor on VW56_V is altered, described, browsed and dropped,
// so a stage can't be moved without changing what the next one finds.
TEST_P(ViewEditorServers, AViewIsCreatedAlteredInPlaceDescribedBrowsedAndDropped) {
    // Created, from a source with ':' and '?' in a literal (no parameters)
    auto* e = Keep(TfrmEditView::CreateNew(navigator, schema, navigator->GetSchemaList()));
    ASSERT_NE(e->View(), nullptr);
    e->cbViews->setEditText(QStringLiteral("VW56_NEW"));
    e->View()->SetViewSource(Lines(QStringLiteral("select ID, NAME || ':?' as LABEL from VW56_T")));
    Push({mrYes});  // "Create new view?"
    e->aSave->trigger();
    ASSERT_EQ(Views(), (QStringList{QStringLiteral("VW56_NEW"), QStringLiteral("VW56_ON_V"), QStringLiteral("VW56_V")}))
        << Shown.join('|').toStdString() << Messages.join('|').toStdString();
    // The save turns the new view into an existing one in the same editor, so IsNew() must now be
    // false.
    ASSERT_NE(e->View(), nullptr);
    EXPECT_FALSE(e->View()->IsNew());
    // Row 1 holds 'one', and joined with the literal ':?' it gives "one:?". A literal changed on
    // its way to the server would show here.
    EXPECT_EQ(ViewColumn(second.get(), QStringLiteral("select LABEL from VW56_NEW where ID = 1")), QStringList{QStringLiteral("one:?")});
    delete e;

    // Altered in place: its grant, trigger and the view built on it stay
    e = Keep(TfrmEditView::Create(navigator, schema, navigator->GetSchemaList(), Listed(QStringLiteral("VW56_V"))));
    ASSERT_NE(e->View(), nullptr);
    e->View()->SetViewSource(Lines(QStringLiteral("select ID, NAME from VW56_T where ID > 1")));
    // The question about creating VW56_NEW is still in the list, and the comparison below is with
    // exactly one entry.
    Asked.clear();
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Re-create view VW56_V?")});
    // Of the rows 1 and 2 only 2 passes ID > 1, so the view counts 1, and so does VW56_ON_V, which
    // reads through it.
    EXPECT_EQ(ViewColumn(second.get(), QStringLiteral("select count(*) from VW56_V")), QStringList{QStringLiteral("1")})
        << Messages.join('|').toStdString();
    EXPECT_EQ(ViewColumn(second.get(), QStringLiteral("select count(*) from VW56_ON_V")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(ViewColumn(second.get(), QStringLiteral("select rdb$trigger_name from rdb$triggers where rdb$relation_name = 'VW56_V'")),
              QStringList{QStringLiteral("VW56_V_BI")});
    EXPECT_EQ(ViewColumn(second.get(), QStringLiteral("select rdb$user from rdb$user_privileges where rdb$relation_name = 'VW56_V' "
                                                  "and rdb$privilege = 'S' and rdb$user = 'PUBLIC'")),
              QStringList{QStringLiteral("PUBLIC")});
    // The question speaks of re-creating, but the statement sent must be one ALTER VIEW. This is
    // what keeps the dependent objects checked above.
    EXPECT_TRUE(Recorded().filter(QStringLiteral("ALTER VIEW VW56_V")).size() == 1) << Recorded().join('|').toStdString();

    // Described, with a column
    ASSERT_NE(e->View(), nullptr);
    TKLR_InterfaceList* columns = e->View()->GetColumns();
    ASSERT_TRUE(columns && columns->Count() >= 1);
    // Column 0 is ID, the first in the view's column list, so its description is looked for under
    // that field name below.
    Supports<IKLR_Describable>(columns->Get(0))->SetDescription(QStringLiteral("the key's column"));
    // The apostrophe must be doubled inside an SQL literal and the line break must survive. The
    // check turns CR LF into LF first, so either line ending passes.
    e->memDescription->setPlainText(QStringLiteral("It's the\nview"));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(ViewColumn(second.get(), QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'VW56_V'"))
                  .value(0)
                  .replace(QLatin1String("\r\n"), QLatin1String("\n")),
              QStringLiteral("It's the\nview"))
        << Shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ViewColumn(second.get(), QStringLiteral("select rdb$description from rdb$relation_fields where rdb$relation_name = 'VW56_V' "
                                                  "and rdb$field_name = 'ID'")),
              QStringList{QStringLiteral("the key's column")});

    // Browsed on "Data"
    e->pcView->setCurrentWidget(e->tsData);
    ASSERT_NE(e->DataFrame()->Dataset(), nullptr);
    EXPECT_TRUE(e->DataFrame()->Dataset()->GetActive());
    e->pcView->setCurrentWidget(e->tsView);

    // Dropped, after the view built on it
    ViewExec(second.get(), QStringLiteral("drop view VW56_ON_V"));
    Asked.clear();
    Push({mrYes});
    e->btnDropClick();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Drop view \"VW56_V\"?")});
    EXPECT_EQ(Views(), QStringList{QStringLiteral("VW56_NEW")});
    EXPECT_EQ(Recorded().last(), QStringLiteral("DROP VIEW VW56_V"));
    EXPECT_EQ(Listed(QStringLiteral("VW56_V")), nullptr);
}

TEST_P(ViewEditorServers, ADropThatCommittedBeforeAFailedCreateIsRecordedOnceAndTheNextSaveOnlyCreates) {
    // A view of its own is needed, because the dependent view on VW56_V would make the scripted
    // drop fail.
    ViewExec(second.get(), QStringLiteral("create view VW56_R (ID) as select ID from VW56_T"));
    // A scripted view on a fake schema over the navigator's connection (connection type 2)
    if (!SchemaFactory()->HasCreator(stOracle)) RegisterSchemaClass(stOracle, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
    auto* fakeSchema = new fake::TFakeSchema;
    std::unique_ptr<TObject, void (*)(TObject*)> ownSchema(fakeSchema, FreeObject);
    edtest::TScriptedFactory factory;
    fakeSchema->SetName(QStringLiteral("FAKE"));
    fakeSchema->Type = stOracle;
    fakeSchema->Factory = &factory;
    factory.Schema = fakeSchema;
    fakeSchema->SetConnection(navigator->GetConnection());
    klrtest::TTestGUIFactory fakeGui(stOracle);
    edtest::TScript script;
    // The first statement succeeds and the second names a column that the table doesn't have, so
    // the save fails halfway, with the drop already done.
    script.Alter = {QStringLiteral("DROP VIEW VW56_R"), QStringLiteral("CREATE VIEW VW56_R (ID) AS select NO_SUCH from VW56_T")};
    edtest::Listed<TScriptedView>(fakeSchema, QStringLiteral("VW56_R"), script);
    auto* e = Keep(TfrmEditView::Create(navigator, fakeSchema, nullptr,
                                        Supports<IKLR_View>(fakeSchema->GetViews()->ByName(QStringLiteral("VW56_R"), QString(), false))));
    ASSERT_NE(e->View(), nullptr);
    // Nothing is edited in the window, so the object is marked as changed by hand to give the save
    // something to do.
    Supports<IKLR_SchemaObject>(e->View())->Changed();
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_FALSE(Views().contains(QStringLiteral("VW56_R")));
    // The editor remembers that the drop went through. The record agrees: it holds the drop and no
    // trace of the failed create.
    EXPECT_TRUE(e->Dropped());
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("DROP VIEW VW56_R")});

    // Mended and saved again: only the create runs
    dynamic_cast<TScriptedView*>(e->View()->GetImplementor())->Script.Alter[1] =
        QStringLiteral("CREATE VIEW VW56_R (ID) AS select ID from VW56_T");
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(Views().contains(QStringLiteral("VW56_R"))) << Messages.join('|').toStdString();
    EXPECT_FALSE(e->Dropped());
    // The record runs over both saves: the drop comes from the first and the create from the
    // second.
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("DROP VIEW VW56_R"), QStringLiteral("CREATE VIEW VW56_R (ID) AS select ID from VW56_T")}));
    // Deleted here and not left to TearDown, because the fake schema, its factory and its GUI
    // factory are locals that end with this function.
    delete e;
}

TEST_P(ViewEditorServers, AnAwkwardNameIsCreatedAndDroppedAndAnEndedAttachmentSavesNothing) {
    // A name with a quote, a blank and a non-ASCII letter
    const QString name = QStringLiteral("VW56 \"Ü\" x");
    auto* e = Keep(TfrmEditView::CreateNew(navigator, schema, navigator->GetSchemaList()));
    ASSERT_NE(e->View(), nullptr);
    e->cbViews->setEditText(name);
    e->View()->SetViewSource(Lines(QStringLiteral("select ID from VW56_T")));
    Push({mrYes});
    e->aSave->trigger();
    ASSERT_TRUE(Views().contains(name)) << Views().join('|').toStdString() << Shown.join('|').toStdString()
                                        << Messages.join('|').toStdString();
    ASSERT_NE(e->View(), nullptr);
    EXPECT_FALSE(e->View()->IsNew());
    Push({mrYes});
    e->btnDropClick();
    EXPECT_FALSE(Views().contains(name)) << Shown.join('|').toStdString();
    // One create and one drop. The check after the failed save compares with this same count.
    EXPECT_EQ(Recorded().size(), 2) << Recorded().join('|').toStdString();
    delete e;

    // The attachment ended from a second connection before the save: nothing made, nothing recorded
    e = Keep(TfrmEditView::CreateNew(navigator, schema, navigator->GetSchemaList()));
    e->cbViews->setEditText(QStringLiteral("VW56_LATE"));
    e->View()->SetViewSource(Lines(QStringLiteral("select ID from VW56_T")));
    // current_connection names the attachment that asks, so this query must go through the
    // navigator's connection and not the second one.
    const QString id = ViewColumn(navigator->GetConnection(), QStringLiteral("select current_connection from rdb$database")).value(0);
    // Deleting its row in mon$attachments makes Firebird end that attachment, while the
    // navigator's object still takes itself to be connected.
    ViewExec(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(id));
    Shown.clear();
    Messages.clear();
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_FALSE(Views().contains(QStringLiteral("VW56_LATE")));
    EXPECT_EQ(Recorded().size(), 2);
    // The error may come as a message window or as a plain message. Either will do, but the save
    // must not fail silently.
    EXPECT_FALSE(Shown.isEmpty() && Messages.isEmpty());
    ASSERT_NE(e->View(), nullptr);
    EXPECT_TRUE(e->View()->IsNew());
}

INSTANTIATE_TEST_SUITE_P(Modules, ViewEditorServers, EditorTargets(), EditorTargetName);
