// The object editors on the Firebird test server: exceptions, domains, generators and users of
// the InterBase object module opened from a navigator on the fixture database (the test GUI
// factory's pages edit them as a user would), read back on a second connection; and the save
// road's transaction on the fixture's connection with scripted objects of the fake schema: a
// refused statement in the middle, the description bound into a BLOB, an attachment ended by the
// server before a save.
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include "EditorFakes.h"
#include "fDDLFrame.h"
#include "fEditDomain.h"
#include "fEditException.h"
#include "fEditSequence.h"
#include "fEditUser.h"
#include "uObjectEditors.h"
#include "NavigatorFixture.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_SchemaFactory.h"
#include "fMessage.h"
#include "uSyntaxEditor.h"
#include "uRecorder.h"

// Drives the object editors the way a user would: a test types a name, triggers the save or drop
// action, and a scripted handler answers the questions. The result is then checked through a
// second connection, so a check passes on what was committed, not on what the editor believes. The
// base fixture supplies navigator, second connection, prompt answers and recorder access; the
// derived one swaps in a fake schema whose statements each test scripts. Answers have to be queued
// before the action is triggered, because the handler runs inside it.
KLR_FB_TEST_PROGRAM();

using namespace navtest;
using edtest::TScript;

namespace {

KPromptAnswer Answer(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

// The first column of each row on a connection of its own, trailing blanks removed
QStringList Rows(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    // Each call starts a new transaction, so it sees everything the editor's connection committed
    // before this moment. A transaction kept open from an earlier call could still show the older
    // state.
    t->StartTransaction();
    q->GetSQL().SetText(sql);
    q->Open();
    QStringList out;
    while (!q->GetEof()) {
        // A null becomes the text <null>, which keeps it apart from an empty string. The trimming
        // is for blank-padded CHAR columns: 'ABC  ' comes back as 'ABC', and a value made of
        // blanks alone comes back empty.
        QString v = q->FieldIsNull(0) ? QStringLiteral("<null>") : q->GetFieldAsString(0);
        while (v.endsWith(QLatin1Char(' '))) v.chop(1);
        out << v;
        q->Next();
    }
    q->Close();
    t->Commit();
    return out;
}

// Runs one statement in a transaction of its own and commits it. In Firebird a new table or row is
// visible to other connections after the commit, so the setup has to be committed before the
// editor starts its save.
void RunSql(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

// Builds an SQL string literal by doubling the single quotes: It's becomes 'It''s'. Double quotes
// need no treatment inside a literal. The text is copied first because QString::replace changes
// the string it is called on.
QString Literal(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// Shared ground of the tests: an open navigator with its default schema, the test GUI factory
// whose OnAttach hook lets a test fill in an object, and a second connection for reading back.
class ObjectEditorServers : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        // When the requirement is not met the rest of the setup does not run, so the pointers
        // below stay null. TearDown copes with that, and a derived SetUp has to check for it.
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_InstallObjectEditors();
        entry = Entry(QStringLiteral("editors"));
        navigator = Open(entry.get());
        schema = navigator->GetDefaultSchema();
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        // Recording is started on the navigator's connection alone. Statements that Rows and
        // RunSql send through the second connection therefore stay out of Recorded().
        RecorderManager()->StartRecording(navigator->GetConnection(), rtRegular, QString());
        second = Database().Connect();
    }
    void TearDown() override {
        // The editors go first, while the GUI factory, the schema and the connections they work
        // with still exist. A window that was already destroyed has left a null QPointer, and
        // deleting null does nothing.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        second.reset();
        NavigatorTest::TearDown();
    }
    // Registers a window for deletion in TearDown and hands it back, so creation and registration
    // fit in one expression. Use it for each editor a test opens; a failed ASSERT leaves the test
    // body early and the window is still deleted.
    template <class T>
    T* Keep(T* w) {
        windows << QPointer<QWidget>(w);
        return w;
    }
    // The keys of the confirmations in the order they were asked, since the start of the test.
    // Messages windows are requests of another kind and are left out.
    QStringList Keys() const {
        QStringList r;
        for (const auto& a : strict.Requests())
            if (a.kind == KPromptRequest::Confirmation) r << a.value;
        return r;
    }
    // What was asked, for failure messages
    std::string Asked() const {
        QStringList r;
        for (const auto& a : strict.Requests()) r << QStringLiteral("%1:%2:%3:%4").arg(int(a.kind)).arg(a.dialogClass, a.value, a.text);
        return r.join(QStringLiteral(" | ")).toStdString();
    }
    QStringList Recorded() const { return RecorderManager()->StatementList(navigator->GetConnection()).Lines(); }
    // The answers of the questions in turn; the messages window is read (Shown) and confirmed
    void Push(std::initializer_list<int> answers) {
        // Answers are appended to what is still queued, not put in its place. One that no question
        // used up is given to the next question, even after a later Push. Shown grows in the same
        // way over the whole test.
        for (int a : answers) m_answers << a;
        strict.SetHandler([this](const KPromptRequest& r) {
            // The messages window is handled before the queue is looked at, so it uses up no
            // answer. A save that shows a warning and then asks for confirmation needs a single
            // mrYes.
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                // As a user can: Continue when the window offers it
                Shown << m->RowsText();
                return Answer(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            if (m_answers.isEmpty()) {
                // An unplanned question fails the test but still gets Cancel, so the action can
                // end instead of waiting for a user.
                ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
                return Answer(mrCancel);
            }
            return Answer(m_answers.takeFirst());
        });
    }
    QStringList Shown;
    QList<int> m_answers;
    // Processes events until the window is closed (closing is queued)
    static void CloseNow(QWidget* w) { delete w; }

    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    std::unique_ptr<TKLR_Connection> second;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(ObjectEditorServers, AnExceptionWithAnOddNameIsCreatedAlteredDescribedAndDropped) {
    // Double quotes, a blank, lower case and letters beyond ASCII: created delimited
    const QString name = QStringLiteral("Ex \"q\" \u00fc");
    // Captured by reference in the hook below, so it is the text that attaching an exception
    // enforces. It has to be changed before SetMessage is called with a new text; otherwise a
    // later attach could put the old text back.
    QString message = QStringLiteral("first");
    gui->OnAttach = [&](int id, IKLR_BaseInterface* o) {
        if (id == 30)
            if (auto* x = Supports<IKLR_Exception>(o); x && x->GetMessage() != message) x->SetMessage(message);
    };
    auto* e = Keep(TfrmEditException::CreateNew(navigator, schema, navigator->GetSchemaList()));
    e->cbObjects->setEditText(name);
    Push({mrYes});
    e->aSaveObject->trigger();
    // value(0) yields an empty string when no window was shown, so the check fails with the
    // message instead of reading past the end of the list.
    EXPECT_TRUE(Shown.value(0).contains(QStringLiteral("delimited identifier"))) << Shown.join('|').toStdString();
    const QString where = QStringLiteral(" from rdb$exceptions where rdb$exception_name = ") + Literal(name);
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select rdb$message") + where), QStringList{QStringLiteral("first")}) << Asked() << Shown.join('|').toStdString();
    // ASSERT rather than EXPECT, because the lines after it dereference the object.
    ASSERT_TRUE(e->CurrentObject());
    EXPECT_FALSE(e->CurrentObject()->IsNew());
    EXPECT_EQ(e->cbObjects->currentText(), name);

    // Altered, and described with a quote, a line break and non-ASCII letters
    message = QStringLiteral("second");
    Supports<IKLR_Exception>(e->CurrentObject())->SetMessage(message);
    const QString description = QStringLiteral("It's\nd\u00e9crit \u00fc");
    e->memDescription->setPlainText(description);
    Push({mrYes});
    e->aSaveObject->trigger();
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select rdb$message") + where), QStringList{QStringLiteral("second")});
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select rdb$description") + where), QStringList{description});
    // Two keys for two saves: the new message and the new description went through under a single
    // alter question.
    EXPECT_EQ(Keys(), (QStringList{QStringLiteral("editor.Exception.createnew"), QStringLiteral("editor.Exception.alter")}));

    // Dropped
    Push({mrYes});
    e->aDropObject->trigger();
    EXPECT_TRUE(Rows(second.get(), QStringLiteral("select rdb$message") + where).isEmpty());
    EXPECT_EQ(e->cbObjects->findText(name), -1);
    // The recorder holds the committed statements, in order
    const QStringList recorded = Recorded().filter(QRegularExpression(QStringLiteral("EXCEPTION|COMMENT"), QRegularExpression::CaseInsensitiveOption));
    // The list must not be empty before first() and last() are called. The statements between the
    // creation and the drop are not pinned down, just their minimum number.
    ASSERT_GE(recorded.size(), 3);
    EXPECT_TRUE(recorded.first().startsWith(QStringLiteral("CREATE EXCEPTION"), Qt::CaseInsensitive)) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded.last().startsWith(QStringLiteral("DROP EXCEPTION"), Qt::CaseInsensitive)) << recorded.join('|').toStdString();
}

TEST_F(ObjectEditorServers, ADomainIsCreatedAlteredAndDropped) {
    gui->OnAttach = [](int id, IKLR_BaseInterface* o) {
        if (id != 20) return;
        // The type is set on a new domain that does not have it yet. Once the domain exists on the
        // server, attaching it again leaves it alone, so the later change consists of the default.
        auto* d = Supports<IKLR_Domain>(o);
        if (d && d->IsNew() && d->GetDatatype() != dtInt32) d->SetDatatype(dtInt32);
    };
    auto* e = Keep(TfrmEditDomain::CreateNew(navigator, schema, navigator->GetSchemaList()));
    e->cbObjects->setEditText(QStringLiteral("DOM_ED50"));
    Push({mrYes});
    e->aSaveObject->trigger();
    const QString where = QStringLiteral(" from rdb$fields where rdb$field_name = 'DOM_ED50'");
    // Firebird keeps the code 8 in rdb$field_type for a 32-bit INTEGER, which matches the dtInt32
    // set by the hook.
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select rdb$field_type") + where), QStringList{QStringLiteral("8")});
    ASSERT_TRUE(e->CurrentObject());
    Supports<IKLR_Domain>(e->CurrentObject())->SetDefault(QStringLiteral("7"));
    // The DDL page shows the pending change
    e->pcObject->setCurrentWidget(e->tsDDL);
    e->DDLFrame()->ShowDDL(1);
    // The lines are joined with blanks, so the clause is found even if the page breaks it over two
    // lines. Nothing has been saved at this point; the text comes from the pending default.
    EXPECT_TRUE(e->DDLFrame()->Lines().join(' ').contains(QStringLiteral("SET DEFAULT 7"))) << e->DDLFrame()->Lines().join('|').toStdString();
    Push({mrYes});
    e->aSaveObject->trigger();
    // rdb$default_source holds the source text of the clause, keyword included, so the value is
    // searched for rather than compared.
    EXPECT_TRUE(Rows(second.get(), QStringLiteral("select rdb$default_source") + where).value(0).contains(QStringLiteral("7")));
    Push({mrYes});
    e->aDropObject->trigger();
    EXPECT_TRUE(Rows(second.get(), QStringLiteral("select rdb$field_type") + where).isEmpty());
}

TEST_F(ObjectEditorServers, AGeneratorClosesUnderItsServerNameAndAltersUnderTheFixedName) {
    auto* e = Keep(TfrmEditSequence::CreateNew(navigator, schema, navigator->GetSchemaList()));
    EXPECT_EQ(e->TypeName(), QStringLiteral("Generator"));
    EXPECT_EQ(e->pcObject->tabText(e->pcObject->indexOf(e->tsObject)), QStringLiteral("Generator"));
    e->cbObjects->setEditText(QStringLiteral("GEN_ED50"));
    Push({mrYes});
    e->aSaveObject->trigger();
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = 'GEN_ED50'")),
              QStringList{QStringLiteral("1")});
    ASSERT_TRUE(e->CurrentObject());
    Supports<IKLR_Sequence>(e->CurrentObject())->SetCurrentValue(42);
    e->CurrentObject()->Changed();
    Push({mrYes});
    e->aSaveObject->trigger();
    // gen_id with a step of 0 returns the current value without moving the generator, and
    // rdb$database supplies exactly one row.
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select gen_id(GEN_ED50, 0) from rdb$database")), QStringList{QStringLiteral("42")});
    Supports<IKLR_Sequence>(e->CurrentObject())->SetCurrentValue(43);
    e->CurrentObject()->Changed();
    // Cancelling the close question makes CloseQuery return false, and the editor stays open with
    // the value 43 unsaved. The drop below starts from that state.
    Push({mrCancel});
    EXPECT_FALSE(e->CloseQuery());
    // mid(1) skips the key of the creation. The remaining two differ on purpose: altering asks
    // under the fixed name Sequence, closing under Generator, the name TypeName() returns on this
    // server.
    EXPECT_EQ(Keys().mid(1), (QStringList{QStringLiteral("editor.Sequence.alter"), QStringLiteral("editor.Generator.close")}));
    Push({mrYes});
    e->aDropObject->trigger();
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = 'GEN_ED50'")),
              QStringList{QStringLiteral("0")});
}

TEST_F(ObjectEditorServers, AnAttachmentEndedByTheServerShowsTheErrorAndKeepsTheObject) {
    gui->OnAttach = [](int id, IKLR_BaseInterface* o) {
        if (id == 30)
            if (auto* x = Supports<IKLR_Exception>(o); x && x->GetMessage().isEmpty()) x->SetMessage(QStringLiteral("m"));
    };
    auto* e = Keep(TfrmEditException::CreateNew(navigator, schema, navigator->GetSchemaList()));
    e->cbObjects->setEditText(QStringLiteral("EX_GONE"));
    // Has to be asked on the navigator's own connection, because current_connection is the id of
    // whichever attachment runs the query. Asked on the second one, the next statement would end
    // the connection used for checking.
    const QString id = Rows(navigator->GetConnection(), QStringLiteral("select current_connection from rdb$database")).value(0);
    // Deleting a row of mon$attachments makes Firebird end that attachment. The client side is not
    // told, so the editor meets the loss during the save.
    RunSql(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
    // Counted after the id query, so that query cannot disturb the comparison. The count must be
    // the same after the failed save: a statement that was not committed is not recorded.
    const int recorded = int(Recorded().size());
    Push({mrYes});
    e->aSaveObject->trigger();
    EXPECT_EQ(strict.Requests().back().kind, KPromptRequest::Dialog);  // the messages window
    EXPECT_FALSE(Shown.isEmpty());
    ASSERT_TRUE(e->CurrentObject());
    // The failed creation leaves the object new and its name still open to editing.
    EXPECT_TRUE(e->CurrentObject()->IsNew());
    EXPECT_TRUE(e->NamingNewObject());
    EXPECT_EQ(int(Recorded().size()), recorded);
    EXPECT_TRUE(Rows(second.get(), QStringLiteral("select 1 from rdb$exceptions where rdb$exception_name = 'EX_GONE'")).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Scripted lists of the fake schema on the fixture's connection

class ScriptedOnFirebird : public ObjectEditorServers {
protected:
    void SetUp() override {
        ObjectEditorServers::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the code below would go on to connect although the base setup had stopped.
        if (HasFatalFailure() || IsSkipped()) return;
        // A creator that is already registered is kept; the fake one is a fallback for a program
        // that has none for this server type.
        if (!SchemaFactory()->HasCreator(stFirebird))
            RegisterSchemaClass(stFirebird, []() -> IKLR_Schema* { return new fake::TFakeSchema; });
        connection = Database().Connect();
        fakeSchema = new fake::TFakeSchema;
        fakeSchema->SetName(QStringLiteral("SCRIPTED"));
        fakeSchema->Type = stFirebird;
        fakeSchema->Factory = &factory;
        factory.Schema = fakeSchema;
        // Descriptions are the single feature switched on for the fake schema.
        fakeSchema->Options().Features = {feObjectDescriptions};
        fakeSchema->SetConnection(connection.get());
        fakeGui = std::make_unique<klrtest::TTestGUIFactory>(stFirebird);
        // The base fixture just starts recording on the navigator's connection. This connection is
        // opened by hand, so its recorder is created here and destroyed in TearDown.
        RecorderManager()->CreateRecorder(connection.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
    }
    void TearDown() override {
        // Users go before what they use: windows, GUI factory, schema, recorder, then the
        // connection, which the schema and the recorder refer to by plain pointer. The null checks
        // cover a SetUp that returned early. The base TearDown then finds an empty window list.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        fakeGui.reset();
        if (fakeSchema) FreeObject(fakeSchema);
        if (connection) RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        ObjectEditorServers::TearDown();
    }
    QStringList FakeRecorded() const { return RecorderManager()->StatementList(connection.get()).Lines(); }

    std::unique_ptr<TKLR_Connection> connection;
    fake::TFakeSchema* fakeSchema = nullptr;
    edtest::TScriptedFactory factory;
    std::unique_ptr<klrtest::TTestGUIFactory> fakeGui;
};

TEST_F(ScriptedOnFirebird, ARefusedSecondStatementCommitsNothingAndASecondSaveRunsAllThree) {
    // The gate is a primary key that already holds 1, so inserting 1 again is refused as a
    // duplicate. Deleting the row later lets the same script pass unchanged.
    RunSql(second.get(), QStringLiteral("create table ED50_GATE (id integer not null primary key)"));
    RunSql(second.get(), QStringLiteral("insert into ED50_GATE values (1)"));
    TScript script;
    // The refused statement sits between two valid ones. Table creation is transactional in
    // Firebird, so rolling back has to remove ED50_ONE as well, and ED50_THREE must never be
    // reached.
    script.Alter = {QStringLiteral("create table ED50_ONE (id integer)"), QStringLiteral("insert into ED50_GATE values (1)"),
                    QStringLiteral("create table ED50_THREE (id integer)")};
    auto* listed = edtest::Listed<edtest::TScriptedException>(fakeSchema, QStringLiteral("SCRIPTED_A"), script);
    auto* e = Keep(TfrmEditException::Create(nullptr, fakeSchema, nullptr, listed));
    // Changes the object so that there is something to save. The statements that run come from the
    // script, not from this text.
    static_cast<edtest::TScriptedException*>(e->CurrentObject()->GetImplementor())->SetMessage(QStringLiteral("x"));
    QString shown;
    // Replaces the queue of Push with a fixed rule, Ok for dialogs and Yes for the rest, which
    // serves both saves below.
    strict.SetHandler([&](const KPromptRequest& r) {
        if (r.kind == KPromptRequest::Dialog) shown = QStringLiteral("dialog");
        return Answer(r.kind == KPromptRequest::Dialog ? mrOk : mrYes);
    });
    e->aSaveObject->trigger();
    EXPECT_EQ(shown, QStringLiteral("dialog"));
    const QString tables = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('ED50_ONE', 'ED50_THREE')");
    EXPECT_EQ(Rows(second.get(), tables), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(e->CurrentObject()->IsChanged());
    // ED50_ONE did execute before the refusal, yet it must not appear: the recorder shows what was
    // committed.
    EXPECT_TRUE(FakeRecorded().filter(QStringLiteral("ED50")).isEmpty());
    // The gate opens: all three run
    RunSql(second.get(), QStringLiteral("delete from ED50_GATE"));
    e->aSaveObject->trigger();
    EXPECT_EQ(Rows(second.get(), tables), QStringList{QStringLiteral("2")});
    EXPECT_EQ(FakeRecorded().filter(QStringLiteral("ED50")).size(), 3);
    EXPECT_FALSE(e->CurrentObject()->IsChanged());
}

TEST_F(ScriptedOnFirebird, TheDescriptionIsBoundIntoABlobAndReadsBackEqual) {
    RunSql(second.get(), QStringLiteral("create table ED50_DESC (id integer not null, txt blob sub_type text character set utf8)"));
    RunSql(second.get(), QStringLiteral("insert into ED50_DESC (id) values (1)"));
    TScript script;
    // Leaves the row as it is. It stands in for the object's own change, so the description is the
    // value that matters here.
    script.Alter = {QStringLiteral("update ED50_DESC set id = 1 where id = 1")};
    // The text travels as the parameter klr_idesc, so its quotes and line break need no escaping
    // in the statement.
    script.DescriptionSQL = QStringLiteral("update ED50_DESC set txt = :klr_idesc where id = 1");
    auto* listed = edtest::Listed<edtest::TScriptedException>(fakeSchema, QStringLiteral("SCRIPTED_D"), script);
    auto* e = Keep(TfrmEditException::Create(nullptr, fakeSchema, nullptr, listed));
    // Covers both quote signs, a line break, and letters that take two bytes (é, ü) and three
    // bytes (the last one) in UTF-8. A wrong character set or a byte count used as a length would
    // show up in the comparison.
    const QString text = QStringLiteral("It's \"bound\"\nd\u00e9crit \u00fc \u4e2d");
    e->memDescription->setPlainText(text);
    Push({mrYes});
    e->aSaveObject->trigger();
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select txt from ED50_DESC where id = 1")), QStringList{text});
}

TEST_F(ScriptedOnFirebird, AUsersPasswordIsMaskedOnTheDDLPageAndInTheRecorder) {
    const QString password = QStringLiteral("Pw-ed50-x");
    // Has to be installed before CreateNew, which makes the user object through the factory.
    // %NAME% is filled with the name typed in the editor, as the expected text of the DDL page
    // shows.
    factory.OnCreate = [&](IKLR_BaseInterface* o) {
        auto* u = static_cast<edtest::TScriptedUser*>(o->GetImplementor());
        u->Script.Create = {QStringLiteral("CREATE USER %NAME% PASSWORD '") + password + QLatin1Char('\'')};
        u->Script.Drop = QStringLiteral("DROP USER %NAME%");
    };
    auto* e = Keep(TfrmEditUser::CreateNew(nullptr, fakeSchema, nullptr));
    e->cbObjects->setEditText(QStringLiteral("ED50_USER"));
    e->pcObject->setCurrentWidget(e->tsDDL);
    const QString page = e->DDLFrame()->Lines().join('\n');
    EXPECT_TRUE(page.contains(QStringLiteral("CREATE USER ED50_USER PASSWORD '********'"))) << page.toStdString();
    // Looks at the text of the editor control itself, besides the lines the frame reports.
    EXPECT_FALSE(e->DDLFrame()->memDDL->text().contains(password));
    Push({mrYes});
    e->aSaveObject->trigger();
    const QString user = QStringLiteral("select count(*) from sec$users where sec$user_name = 'ED50_USER'");
    // The server really created the user, so the masking concerns what is displayed and recorded
    // and does not stop the statement from working.
    EXPECT_EQ(Rows(second.get(), user), QStringList{QStringLiteral("1")}) << Asked() << Shown.join('|').toStdString();
    const QString recorded = FakeRecorded().join('\n');
    // Proves that the statement was recorded at all; without it the next check would also pass on
    // an empty recording.
    EXPECT_TRUE(recorded.contains(QStringLiteral("CREATE USER ED50_USER"))) << recorded.toStdString();
    EXPECT_FALSE(recorded.contains(password)) << recorded.toStdString();
    ASSERT_TRUE(e->CurrentObject());
    Push({mrYes});
    e->aDropObject->trigger();
    EXPECT_EQ(Rows(second.get(), user), QStringList{QStringLiteral("0")});
    // By default Firebird keeps users in a security database shared by the server, not in the test
    // database. One left behind would outlive the fixture and make the creation fail in the next
    // run.
    if (Rows(second.get(), user).value(0) != QLatin1String("0")) RunSql(second.get(), QStringLiteral("drop user ED50_USER"));
}

TEST_F(ObjectEditorServers, AnEmptyNameIsRefusedWithTheObjectStillNew) {
    auto* e = Keep(TfrmEditException::CreateNew(navigator, schema, navigator->GetSchemaList()));
    e->cbObjects->setEditText(QString());
    // Queues no answer but installs the handler, so any question besides the messages window fails
    // the test.
    Push({});
    e->aSaveObject->trigger();
    // The messages window tells why and offers no Continue; the object stays new
    ASSERT_FALSE(Shown.isEmpty()) << Asked();
    EXPECT_TRUE(Shown.first().contains(QStringLiteral("No name"), Qt::CaseInsensitive)) << Shown.first().toStdString();
    ASSERT_TRUE(e->CurrentObject());
    EXPECT_TRUE(e->CurrentObject()->IsNew());
    EXPECT_TRUE(e->NamingNewObject());
}

TEST_F(ObjectEditorServers, ADropAfterTheAttachmentEndedShowsTheErrorAndKeepsTheObject) {
    RunSql(second.get(), QStringLiteral("create exception EX_KEEP 'kept'"));
    gui->OnAttach = [](int id, IKLR_BaseInterface* o) {
        if (id == 30)
            if (auto* x = Supports<IKLR_Exception>(o); x && x->GetMessage().isEmpty()) x->SetMessage(QStringLiteral("kept"));
    };
    auto* e = Keep(TfrmEditException::CreateNew(navigator, schema, navigator->GetSchemaList()));
    e->cbObjects->setEditText(QStringLiteral("EX_DROPME"));
    Push({mrYes});
    e->aSaveObject->trigger();
    ASSERT_TRUE(e->CurrentObject());
    // The drop is meaningful just for an object that exists on the server, so the test stops here
    // if the creation did not succeed.
    ASSERT_FALSE(e->CurrentObject()->IsNew()) << Asked() << Shown.join('|').toStdString();
    const QString id = Rows(navigator->GetConnection(), QStringLiteral("select current_connection from rdb$database")).value(0);
    RunSql(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
    const int recorded = int(Recorded().size());
    Push({mrYes});
    e->aDropObject->trigger();
    EXPECT_FALSE(Shown.isEmpty());
    ASSERT_TRUE(e->CurrentObject());
    // After the failed drop the editor still holds the object under its name, the recorder has
    // gained nothing, and the row below is still on the server.
    EXPECT_EQ(e->CurrentObject()->GetName(), QStringLiteral("EX_DROPME"));
    EXPECT_EQ(int(Recorded().size()), recorded);
    EXPECT_EQ(Rows(second.get(), QStringLiteral("select count(*) from rdb$exceptions where rdb$exception_name = 'EX_DROPME'")),
              QStringList{QStringLiteral("1")});
}
