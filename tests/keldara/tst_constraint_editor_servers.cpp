// The constraint editor's save and drop on the Firebird test server through the InterBase
// module's constraint objects: new keys and checks, a changed key replaced in one transaction,
// a replacement refused by the data keeping the old key, awkward and blank names, an attachment
// ended by the server, and the recorder holding exactly the committed statements in order; then
// the same through the constraint editor's window with the test GUI factory's constraint page
// standing in for the module's.
#include <iostream>

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "fEditConstraint.h"
#include "uConstraintSave.h"
#include "uObjectEditors.h"
#include "uTableObjectEditorParts.h"
#include "KlrGuiTestSupport.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

// The tests pass mostly the second attachment here. Firebird has no dirty reads, so what a query
// finds there has really been committed by the navigator's attachment.
QStringList ConstraintColumn(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void ConstraintExec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

// Works with two attachments. The navigator's connection carries the saver, its shared transaction
// and the recorder; the second one prepares the tables and reads the system tables back, so its
// own statements stay out of the recording and its answers show only committed changes.
class ConstraintSaveServers : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        entry = Entry(QStringLiteral("constrainteditor"));
        navigator = Open(entry.get());
        schema = navigator->GetDefaultSchema();
        second = Database().Connect();
        // The child goes first: its foreign key refers to CE55_T, so the parent's drop would be
        // refused while the child stands. The catch would swallow that refusal and the create
        // below would then fail on the existing table.
        for (const char* t : {"CE55_CHILD", "CE55_T"}) {
            try {
                ConstraintExec(second.get(), QStringLiteral("drop table %1").arg(QLatin1String(t)));
            } catch (...) {
                // not there
            }
        }
        // A is not null so that it can carry a primary key. With the two rows below, A and B hold
        // 1 and 2 while C holds 7 twice, so a unique key is accepted on A or B and refused on C.
        ConstraintExec(second.get(), QStringLiteral("create table CE55_T (A integer not null, B integer, C integer, NAME varchar(20))"));
        ConstraintExec(second.get(), QStringLiteral("insert into CE55_T values (1, 1, 7, 'x')"));
        ConstraintExec(second.get(), QStringLiteral("insert into CE55_T values (2, 2, 7, 'y')"));
        TKLR_Connection* c = navigator->GetConnection();
        action.reset(KLR_GetStatement(c, QStringLiteral("Constraint Editor")));
        // With parameter checking off, a colon inside a check's source, such as NAME <> ':x', goes
        // to the server as plain text.
        action->SetParamCheck(false);
        description.reset(KLR_GetStatement(c, QStringLiteral("Constraint Editor")));
        transaction.reset(KLR_GetTransaction(c, true));
        // Both statements run in the one transaction, which lets a changed constraint's drop and
        // create be committed or rolled back together.
        action->SetTransaction(transaction.get());
        description->SetTransaction(transaction.get());
        // Recording is tied to the navigator's connection, so the table statements run above on
        // the second attachment do not count in the tests' totals.
        RecorderManager()->StartRecording(c, rtRegular, QString());
    }
    // Runs after a skipped SetUp too, when these pointers are still null, which reset accepts.
    // Constraint objects and statements go before the transaction and before the base class takes
    // down the navigator whose connection they use. The tables are left for the next SetUp to
    // drop.
    void TearDown() override {
        for (IKLR_Constraint*& c : made) IFreeAndNil(c);
        action.reset();
        description.reset();
        transaction.reset();
        second.reset();
        NavigatorTest::TearDown();
    }
    // Each call builds a new saver over the same statements and transaction. It is handed raw
    // pointers only, so the fixture's members must outlive it; the tests keep their savers local
    // to the test body.
    TConstraintSaver Saver() {
        TConstraintStatements s;
        s.Connection = navigator->GetConnection();
        s.Action = action.get();
        s.Description = description.get();
        s.Transaction = transaction.get();
        return TConstraintSaver(s);
    }
    template <class I>
    I* Make(TKLR_ConstraintType type, const QString& name, const QString& table = QStringLiteral("CE55_T")) {
        IKLR_Constraint* c = schema->GetSchemaObjectFactory()->CreateConstraintObject(type);
        made << c;
        c->SetName(name);
        c->SetRelationName(table);
        return Supports<I>(c);
    }
    static KStringList Names(std::initializer_list<const char*> names) {
        KStringList l;
        for (const char* n : names) l.Add(QLatin1String(n));
        return l;
    }
    // Keeps just the lines that begin with a DDL verb, so that the size counts statements. A
    // statement spread over several lines counts once as long as none of its later lines begins
    // with one of the three words.
    QStringList Recorded() const {
        return RecorderManager()->StatementList(navigator->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|ALTER|DROP)"), QRegularExpression::CaseInsensitiveOption));
    }
    // Sorted by name, not by creation, so CE55_CK comes before CE55_PK even when the primary key
    // was saved first. Names beginning with INTEG_ are the server's own and are left out, which
    // also hides a check saved without a name.
    QStringList Constraints(const QString& table = QStringLiteral("CE55_T")) {
        return ConstraintColumn(second.get(), QStringLiteral("select rdb$constraint_name from rdb$relation_constraints where "
                                                   "rdb$relation_name = '%1' and rdb$constraint_type in "
                                                   "('UNIQUE', 'CHECK', 'FOREIGN KEY', 'PRIMARY KEY') "
                                                   "and rdb$constraint_name not starting with 'INTEG_' order by 1").arg(table));
    }
    // The columns of a key, in order
    QStringList KeyColumns(const QString& name) {
        // A key's columns are found through the index that backs it. The result is empty when the
        // constraint does not exist, and also for a check, which has no index.
        return ConstraintColumn(second.get(), QStringLiteral("select s.rdb$field_name from rdb$relation_constraints r join rdb$index_segments s "
                                                   "on s.rdb$index_name = r.rdb$index_name where r.rdb$constraint_name = '%1' "
                                                   "order by s.rdb$field_position").arg(name));
    }

    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<TKLR_Connection> second;
    // Lent to the savers as raw pointers; the fixture stays the owner.
    std::unique_ptr<TKLR_Statement> action, description;
    std::unique_ptr<TKLR_Transaction> transaction;
    // Owned: freed in TearDown, whether or not the test managed to save them.
    QList<IKLR_Constraint*> made;
};

}  // namespace

TEST_F(ConstraintSaveServers, NewKeysChecksAndForeignKeysAreCreatedAndRecordedInOrder) {
    TConstraintSaver saver = Saver();
    auto* pk = Make<IKLR_UniqueConstraint>(ctPrimaryKeyConstraint, QStringLiteral("CE55_PK"));
    pk->SetColumnNames(Names({"A"}));
    saver.SaveNew(pk);
    auto* unique = Make<IKLR_UniqueConstraint>(ctUniqueConstraint, QStringLiteral("CE55_UQ"));
    unique->SetColumnNames(Names({"B"}));
    saver.SaveNew(unique);
    // A ":" in the source is no parameter
    auto* check = Make<IKLR_CheckConstraint>(ctCheckConstraint, QStringLiteral("CE55_CK"));
    check->SetCheckSource(QStringLiteral("NAME <> ':x'"));
    saver.SaveNew(check);
    // Created on the second attachment, so it is not recorded and the total below is four, not
    // five.
    ConstraintExec(second.get(), QStringLiteral("create table CE55_CHILD (P integer)"));
    auto* fk = Make<IKLR_ForeignKeyConstraint>(ctForeignKeyConstraint, QStringLiteral("CE55_FK"), QStringLiteral("CE55_CHILD"));
    fk->SetReferringColumnNames(Names({"P"}));
    fk->SetRefRelationName(QStringLiteral("CE55_T"));
    // A foreign key needs a unique or primary key on the column it refers to. CE55_UQ on B, saved
    // above, provides it, so this save cannot come earlier.
    fk->SetReferredColumnNames(Names({"B"}));
    saver.SaveNew(fk);

    EXPECT_EQ(Constraints(), (QStringList{QStringLiteral("CE55_CK"), QStringLiteral("CE55_PK"), QStringLiteral("CE55_UQ")}));
    EXPECT_EQ(Constraints(QStringLiteral("CE55_CHILD")), QStringList{QStringLiteral("CE55_FK")});
    // Firebird stores a check as triggers, so its text is read from the trigger source. value(0)
    // takes the first trigger found and yields an empty string when there is none, which fails the
    // expectation without an index error.
    EXPECT_TRUE(ConstraintColumn(second.get(), QStringLiteral("select t.rdb$trigger_source from rdb$triggers t join rdb$check_constraints c "
                                                   "on c.rdb$trigger_name = t.rdb$trigger_name where c.rdb$constraint_name = 'CE55_CK'"))
                    .value(0)
                    .contains(QLatin1String("NAME <> ':x'")));
    const QStringList recorded = Recorded();
    // Has to be an ASSERT, because the lines after it index the list up to 3. Here the order is
    // that of the saves, unlike the sorted names above.
    ASSERT_EQ(recorded.size(), 4) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded[0].contains(QLatin1String("CE55_PK")));
    EXPECT_TRUE(recorded[1].contains(QLatin1String("CE55_UQ")));
    EXPECT_TRUE(recorded[2].contains(QLatin1String("CE55_CK")));
    EXPECT_TRUE(recorded[3].contains(QLatin1String("CE55_CHILD")));
}

TEST_F(ConstraintSaveServers, AChangedKeyIsReplacedInOneTransactionAndARefusedOneStaysAsItWas) {
    TConstraintSaver saver = Saver();
    auto* unique = Make<IKLR_UniqueConstraint>(ctUniqueConstraint, QStringLiteral("CE55_UQ"));
    unique->SetColumnNames(Names({"A"}));
    saver.SaveNew(unique);
    ASSERT_EQ(KeyColumns(QStringLiteral("CE55_UQ")), QStringList{QStringLiteral("A")});

    // Moved to another column: the drop and the create commit together
    unique->SetColumnNames(Names({"B"}));
    // Set by SaveChanged through a reference. It is expected to be false after both outcomes
    // below, since the old key is either replaced in the same commit or kept.
    bool dropped = false;
    saver.SaveChanged(unique, dropped);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(KeyColumns(QStringLiteral("CE55_UQ")), QStringList{QStringLiteral("B")});
    QStringList recorded = Recorded();
    // Three statements: the first create, then the drop and the create of the replacement.
    ASSERT_EQ(recorded.size(), 3) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded[1].startsWith(QLatin1String("ALTER TABLE CE55_T DROP CONSTRAINT CE55_UQ"))) << recorded[1].toStdString();
    EXPECT_TRUE(recorded[2].contains(QLatin1String("ADD CONSTRAINT CE55_UQ"))) << recorded[2].toStdString();

    // Moved onto a column holding duplicates: refused, the old key still there, nothing recorded
    unique->SetColumnNames(Names({"C"}));
    // Both rows hold 7 in C, so the server refuses the new unique key. The drop belongs to the
    // same transaction and has to be undone with it.
    EXPECT_ANY_THROW(saver.SaveChanged(unique, dropped));
    EXPECT_FALSE(dropped) << "the old key was never dropped";
    // The refusal must also end the transaction; left open, it would carry over into the next
    // save, which uses the same transaction object.
    EXPECT_FALSE(transaction->GetInTransaction());
    EXPECT_EQ(Constraints(), QStringList{QStringLiteral("CE55_UQ")});
    EXPECT_EQ(KeyColumns(QStringLiteral("CE55_UQ")), QStringList{QStringLiteral("B")});
    // Comparing the whole list shows that neither the drop nor the failed create was added.
    EXPECT_EQ(Recorded(), recorded);
}

TEST_F(ConstraintSaveServers, ADropIsRecordedOnlyOnceCommitted) {
    TConstraintSaver saver = Saver();
    auto* unique = Make<IKLR_UniqueConstraint>(ctUniqueConstraint, QStringLiteral("CE55_UQ"));
    unique->SetColumnNames(Names({"B"}));
    saver.SaveNew(unique);
    ConstraintExec(second.get(), QStringLiteral("create table CE55_CHILD (P integer)"));
    auto* fk = Make<IKLR_ForeignKeyConstraint>(ctForeignKeyConstraint, QStringLiteral("CE55_FK"), QStringLiteral("CE55_CHILD"));
    fk->SetReferringColumnNames(Names({"P"}));
    fk->SetRefRelationName(QStringLiteral("CE55_T"));
    fk->SetReferredColumnNames(Names({"B"}));
    saver.SaveNew(fk);
    const QStringList before = Recorded();
    // The two creates. The child table itself came from the second attachment and is not among
    // them.
    ASSERT_EQ(before.size(), 2) << before.join('|').toStdString();

    // The key a foreign key refers to cannot go
    EXPECT_ANY_THROW(saver.Drop(unique));
    EXPECT_FALSE(transaction->GetInTransaction());
    EXPECT_EQ(Constraints(), QStringList{QStringLiteral("CE55_UQ")});
    EXPECT_EQ(Recorded(), before);

    // The foreign key has to go first; once it is gone, the drop of the unique key that was
    // refused above succeeds.
    saver.Drop(fk);
    saver.Drop(unique);
    EXPECT_TRUE(Constraints().isEmpty());
    EXPECT_TRUE(Constraints(QStringLiteral("CE55_CHILD")).isEmpty());
    const QStringList after = Recorded();
    // The two creates plus the two drops that were committed; the refused drop adds nothing.
    ASSERT_EQ(after.size(), 4) << after.join('|').toStdString();
    EXPECT_TRUE(after[2].contains(QLatin1String("DROP CONSTRAINT CE55_FK")));
    EXPECT_TRUE(after[3].contains(QLatin1String("DROP CONSTRAINT CE55_UQ")));
}

TEST_F(ConstraintSaveServers, AwkwardNamesAreQuotedNeverSplicedAndABlankOneIsNamedByTheServer) {
    TConstraintSaver saver = Saver();
    // A double quote inside the name, blanks, lower case, letters outside ASCII, and a long name
    // of 30 characters (5 for CE55_ and 25 for A to Y). Without quoting, the server would fold
    // ce55_lower to CE55_LOWER and the exact comparison below would miss it.
    const QString names[] = {QStringLiteral("CE55 \"Q\" X"), QStringLiteral("CE55 WITH BLANKS"), QStringLiteral("ce55_lower"),
                             QStringLiteral("CE55_\u00c4\u00d6"), QStringLiteral("CE55_ABCDEFGHIJKLMNOPQRSTUVWXY")};
    int recorded = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* check = Make<IKLR_CheckConstraint>(ctCheckConstraint, name);
        check->SetCheckSource(QStringLiteral("A > 0"));
        saver.SaveNew(check);
        // The name is put between single quotes as it stands. That works because none of the names
        // above contains a single quote; a new one that did would need doubling here.
        EXPECT_EQ(ConstraintColumn(second.get(), QStringLiteral("select rdb$constraint_name from rdb$relation_constraints "
                                                      "where rdb$constraint_name = '%1'").arg(name)),
                  QStringList{name});
        EXPECT_EQ(int(Recorded().size()), ++recorded);
    }
    // A blank name: the statement names no constraint and the server gives it its own name
    auto* blank = Make<IKLR_CheckConstraint>(ctCheckConstraint, QString());
    blank->SetCheckSource(QStringLiteral("B > 0"));
    saver.SaveNew(blank);
    // The server's name is not known in advance, so the check is found by its text. The earlier
    // checks say A > 0 and do not match. One check has several triggers, hence the distinct count,
    // which is 1 for a single constraint.
    EXPECT_EQ(ConstraintColumn(second.get(), QStringLiteral("select count(distinct cc.rdb$constraint_name) from rdb$check_constraints cc "
                                                  "join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name "
                                                  "where cc.rdb$constraint_name starting with 'INTEG_' "
                                                  "and t.rdb$trigger_source containing 'B > 0'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(int(Recorded().size()), ++recorded);
    EXPECT_FALSE(transaction->GetInTransaction());
}

TEST_F(ConstraintSaveServers, AnAttachmentEndedByTheServerShowsTheErrorAndRecordsNothing) {
    TKLR_Connection* c = navigator->GetConnection();
    // Asked over the navigator's own connection, since current_connection names the attachment
    // that runs the query.
    const QString id = ConstraintColumn(c, QStringLiteral("select current_connection from rdb$database")).value(0);
    ASSERT_FALSE(id.isEmpty());
    // Deleting a row of mon$attachments makes Firebird end that attachment. It is done from the
    // second one, which stays usable for the catalogue query at the end.
    ConstraintExec(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(id));
    auto* unique = Make<IKLR_UniqueConstraint>(ctUniqueConstraint, QStringLiteral("CE55_GONE"));
    KStringList l;
    l.Add(QStringLiteral("A"));
    unique->SetColumnNames(l);
    EXPECT_ANY_THROW(Saver().SaveNew(unique));
    // The object must still count as new after the failure, because nothing was created on the
    // server.
    EXPECT_TRUE(unique->IsNew());
    EXPECT_TRUE(Recorded().isEmpty());
    EXPECT_TRUE(Constraints().isEmpty());
}

TEST_F(ConstraintSaveServers, AForeignKeyGivenOnDeleteCascadeIsReplacedInOneTransaction) {
    TConstraintSaver saver = Saver();
    auto* unique = Make<IKLR_UniqueConstraint>(ctUniqueConstraint, QStringLiteral("CE55_UQ"));
    unique->SetColumnNames(Names({"B"}));
    saver.SaveNew(unique);
    ConstraintExec(second.get(), QStringLiteral("create table CE55_CHILD (P integer)"));
    // This row refers to B = 1 in CE55_T, so the foreign key is valid when it is first made and
    // again when it is replaced.
    ConstraintExec(second.get(), QStringLiteral("insert into CE55_CHILD values (1)"));
    auto* fk = Make<IKLR_ForeignKeyConstraint>(ctForeignKeyConstraint, QStringLiteral("CE55_FK"), QStringLiteral("CE55_CHILD"));
    fk->SetReferringColumnNames(Names({"P"}));
    fk->SetRefRelationName(QStringLiteral("CE55_T"));
    fk->SetReferredColumnNames(Names({"B"}));
    saver.SaveNew(fk);
    // Runs the query anew at each call, so it shows the rule before and after the replacement.
    auto rule = [&] {
        return ConstraintColumn(second.get(), QStringLiteral("select rdb$delete_rule from rdb$ref_constraints where rdb$constraint_name = 'CE55_FK'"));
    };
    ASSERT_EQ(rule(), QStringList{QStringLiteral("NO ACTION")});

    // Only the rule changes, but Firebird has no statement that alters a constraint's rule, so it
    // takes a drop and a create.
    fk->SetDeleteRule(rrCascade);
    bool dropped = false;
    saver.SaveChanged(fk, dropped);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(rule(), QStringList{QStringLiteral("CASCADE")});
    const QStringList recorded = Recorded();
    // The unique key, the foreign key, then the drop and the create that replace it.
    ASSERT_EQ(recorded.size(), 4) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded[2].contains(QLatin1String("DROP CONSTRAINT CE55_FK")));
    EXPECT_TRUE(recorded[3].contains(QLatin1String("CE55_CHILD ADD CONSTRAINT CE55_FK")));
    // The cascade is what the server now does
    ConstraintExec(second.get(), QStringLiteral("delete from CE55_T where B = 1"));
    EXPECT_TRUE(ConstraintColumn(second.get(), QStringLiteral("select P from CE55_CHILD")).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The window

namespace {

KPromptAnswer ConstraintReply(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

// Drives the same saves through the editor's window. A test opens a window, fills in the page,
// queues its answers with Push and triggers the action; the outcome is then read from Shown, from
// the second attachment and from the recorder.
class ConstraintEditorWindowServers : public ConstraintSaveServers {
protected:
    void SetUp() override {
        ConstraintSaveServers::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the next
        // lines would go on with a schema and a second connection that were never set.
        if (IsSkipped()) return;
        KLR_InstallObjectEditors();
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        // With its single row P = 1, matching B = 1 in CE55_T, a foreign key from P to B can be
        // added without a violation.
        ConstraintExec(second.get(), QStringLiteral("create table CE55_CHILD (P integer)"));
        ConstraintExec(second.get(), QStringLiteral("insert into CE55_CHILD values (1)"));
    }
    void TearDown() override {
        // The windows go first, while the GUI factory, the schema and the connection they were
        // built on still exist. A QPointer turns null when its widget has already been destroyed,
        // and deleting null does nothing, so no window is deleted twice.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        ConstraintSaveServers::TearDown();
    }
    // The tables as the navigator lists them, read after the second attachment's changes
    IKLR_Table* Table(const QString& name) {
        schema->LoadSchemaObject(name, otTable);
        return Supports<IKLR_Table>(schema->GetTables()->ByName(name, QString(), false));
    }
    // The answers to the questions in turn; the messages window is confirmed when it lets the
    // user go on, and its rows and the plain messages are kept
    void Push(std::initializer_list<int> answers) {
        // Answers are added to those still waiting, so one left unused would be given to a later
        // question.
        for (int a : answers) m_answers << a;
        strict.SetHandler([this](const KPromptRequest& r) {
            // Tested before the other kinds so that the window's rows land in Shown. An empty
            // Shown after a save therefore means that no messages window came up.
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                return ConstraintReply(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            if (r.kind == KPromptRequest::Message) {
                Messages << r.text;
                return ConstraintReply(mrOk);
            }
            // An unforeseen question fails the test and is cancelled; takeFirst must not be called
            // on an empty list.
            if (m_answers.isEmpty()) {
                ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
                return ConstraintReply(mrCancel);
            }
            return ConstraintReply(m_answers.takeFirst());
        });
    }
    // With no constraint name the window opens on the table alone, ready for a new constraint. The
    // checks are EXPECTs because gtest's ASSERTs cannot be used in a function that returns a
    // value, so the tests assert Constraint() themselves where they need it.
    TfrmEditConstraint* Open(const QString& table, const QString& constraint = QString()) {
        IKLR_Table* t = Table(table);
        EXPECT_TRUE(t) << table.toStdString();
        IKLR_Constraint* c = nullptr;
        if (!constraint.isEmpty()) {
            c = Supports<IKLR_Constraint>(schema->GetConstraints()->ByName(constraint, QString(), false));
            EXPECT_TRUE(c) << constraint.toStdString();
        }
        auto* e = TfrmEditConstraint::Create(navigator, schema, navigator->GetSchemaList(), t, c);
        windows << QPointer<QWidget>(e);
        return e;
    }
    template <class W>
    W* Page(TfrmEditConstraint* e, const char* name) {
        W* w = e->ConstraintFrame()->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // What the user types into one of the page's line fields
    void Type(TfrmEditConstraint* e, const char* field, const QString& text) {
        auto* edit = Page<QLineEdit>(e, field);
        edit->setText(text);
        // setText does not send textEdited, which Qt keeps for the user's own typing, so it is
        // sent by hand for the page to notice the change.
        emit edit->textEdited(text);
    }
    // Starts a new constraint of the kind given as a pointer to one of the window's menu actions,
    // then names it. The ASSERTs leave only this helper, not the test that called it.
    void New(TfrmEditConstraint* e, QAction* TfrmEditConstraint::*kind, const QString& name) {
        // The menu is never opened here; this signal makes the window work out afresh which kinds
        // it offers.
        emit e->pmNew->aboutToShow();
        ASSERT_TRUE((e->*kind)->isEnabled());
        (e->*kind)->trigger();
        ASSERT_TRUE(e->Constraint());
        ASSERT_TRUE(e->NamingNewConstraint());
        // Typed into the combo box's edit field; the check after it shows that the name has
        // reached the constraint object.
        e->cbConstraint->setEditText(name);
        ASSERT_EQ(e->Constraint()->GetName(), name);
    }
    // The argument becomes part of a column name: "delete" reads rdb$delete_rule. Only CE55_FK is
    // looked at, so a test using this must give its foreign key that name.
    QStringList Rule(const char* which) {
        return ConstraintColumn(second.get(), QStringLiteral("select rdb$%1_rule from rdb$ref_constraints where rdb$constraint_name = 'CE55_FK'")
                                        .arg(QLatin1String(which)));
    }

    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    QList<QPointer<QWidget>> windows;
    QList<int> m_answers;
    // Both lists grow through the whole test; a test that wants the rows of its latest action
    // alone has to clear Shown first.
    QStringList Shown, Messages;
};

}  // namespace

TEST_F(ConstraintEditorWindowServers, NewKeysAChecksSourceAndAForeignKeyAreCreatedThroughTheWindow) {
    TfrmEditConstraint* e = Open(QStringLiteral("CE55_T"));
    New(e, &TfrmEditConstraint::miNewPrimaryKey, QStringLiteral("CE55_W_PK"));
    Type(e, "edColumns", QStringLiteral("A"));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(KeyColumns(QStringLiteral("CE55_W_PK")), QStringList{QStringLiteral("A")});
    // Once saved, the constraint is no longer being named, and the combo box shows it as an
    // existing one.
    EXPECT_FALSE(e->NamingNewConstraint());
    EXPECT_EQ(e->cbConstraint->currentText(), QStringLiteral("CE55_W_PK"));
    // The table has its key now: the kind is no longer offered
    emit e->pmNew->aboutToShow();
    EXPECT_FALSE(e->miNewPrimaryKey->isEnabled());

    New(e, &TfrmEditConstraint::miNewUniqueConstraint, QStringLiteral("CE55_W_UQ"));
    Type(e, "edColumns", QStringLiteral("B"));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(KeyColumns(QStringLiteral("CE55_W_UQ")), QStringList{QStringLiteral("B")}) << Shown.join('|').toStdString();

    // A ":" in the source is no parameter
    New(e, &TfrmEditConstraint::miNewCheckConstraint, QStringLiteral("CE55_W_CK"));
    // QPlainTextEdit has no textEdited signal; setPlainText sends textChanged itself, so nothing
    // is emitted by hand here.
    Page<QPlainTextEdit>(e, "memCheck")->setPlainText(QStringLiteral("NAME <> ':x'"));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(ConstraintColumn(second.get(), QStringLiteral("select t.rdb$trigger_source from rdb$triggers t join rdb$check_constraints c "
                                                   "on c.rdb$trigger_name = t.rdb$trigger_name where c.rdb$constraint_name = 'CE55_W_CK'"))
                    .value(0)
                    .contains(QLatin1String("NAME <> ':x'")))
        << Shown.join('|').toStdString();
    EXPECT_EQ(Constraints(), (QStringList{QStringLiteral("CE55_W_CK"), QStringLiteral("CE55_W_PK"), QStringLiteral("CE55_W_UQ")}));

    // The foreign key, from the child table's window, on the unique key just made
    TfrmEditConstraint* child = Open(QStringLiteral("CE55_CHILD"));
    New(child, &TfrmEditConstraint::miNewForeignKeyConstraint, QStringLiteral("CE55_W_FK"));
    Type(child, "edColumns", QStringLiteral("P"));
    Page<QComboBox>(child, "cbRefTable")->setCurrentText(QStringLiteral("CE55_T"));
    Type(child, "edRefColumns", QStringLiteral("B"));
    Push({mrYes});
    child->aSave->trigger();
    EXPECT_EQ(Constraints(QStringLiteral("CE55_CHILD")), QStringList{QStringLiteral("CE55_W_FK")}) << Shown.join('|').toStdString();
    // The navigator's own schema must list the new key as well, not just the server's system
    // tables.
    EXPECT_TRUE(schema->GetConstraints()->ByName(QStringLiteral("CE55_W_FK"), QString(), false));

    const QStringList recorded = Recorded();
    // Both windows save over the navigator's connection, so their statements share one recording,
    // with the child's last.
    ASSERT_EQ(recorded.size(), 4) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded[0].contains(QLatin1String("CE55_W_PK")));
    EXPECT_TRUE(recorded[1].contains(QLatin1String("CE55_W_UQ")));
    EXPECT_TRUE(recorded[2].contains(QLatin1String("CE55_W_CK")));
    EXPECT_TRUE(recorded[3].contains(QLatin1String("CE55_CHILD")));
}

TEST_F(ConstraintEditorWindowServers, AUniqueKeyMovedOntoDuplicatesKeepsTheOldKeyAndTheEditorsChange) {
    // Made on the second attachment, so the recording starts empty and the replacement below
    // accounts for two statements, not three.
    ConstraintExec(second.get(), QStringLiteral("alter table CE55_T add constraint CE55_UQ unique (A)"));
    TfrmEditConstraint* e = Open(QStringLiteral("CE55_T"), QStringLiteral("CE55_UQ"));
    ASSERT_TRUE(e->Constraint());
    EXPECT_EQ(Page<QLineEdit>(e, "edColumns")->text(), QStringLiteral("A"));

    // Moved to B: the drop and the create in one transaction
    Type(e, "edColumns", QStringLiteral("B"));
    EXPECT_TRUE(e->IsObjectModified());
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(KeyColumns(QStringLiteral("CE55_UQ")), QStringList{QStringLiteral("B")});
    EXPECT_FALSE(e->IsObjectModified());
    const QStringList recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded[0].contains(QLatin1String("DROP CONSTRAINT CE55_UQ")));
    EXPECT_TRUE(recorded[1].contains(QLatin1String("ADD CONSTRAINT CE55_UQ")));

    // Onto C, whose values repeat: refused, the old key stays and the window keeps the change
    Type(e, "edColumns", QStringLiteral("C"));
    Push({mrYes});
    e->aSave->trigger();
    ASSERT_EQ(Shown.size(), 1);
    // The server's wording is not fixed here; it is enough that the window shows some text.
    EXPECT_FALSE(Shown[0].trimmed().isEmpty());
    EXPECT_EQ(Constraints(), QStringList{QStringLiteral("CE55_UQ")});
    EXPECT_EQ(KeyColumns(QStringLiteral("CE55_UQ")), QStringList{QStringLiteral("B")});
    EXPECT_EQ(Recorded(), recorded);
    EXPECT_FALSE(e->Dropped()) << "the old key was never dropped";
    // The refused edit stays in the window, so the user can mend the data and save again without
    // typing it anew.
    EXPECT_TRUE(e->IsObjectModified());
    EXPECT_EQ(Page<QLineEdit>(e, "edColumns")->text(), QStringLiteral("C"));

    // The data fixed, the same save again. Firebird 3.0 keeps the old key's index in use in the
    // attachment whose replacement it refused (another attachment's drop waits for it), so the
    // retry may be refused as well: either way the window and the catalogue agree
    ConstraintExec(second.get(), QStringLiteral("update CE55_T set C = A"));
    // Drops the rows of the first refusal, so that Shown tells below whether the retry itself
    // failed.
    Shown.clear();
    Push({mrYes});
    e->aSave->trigger();
    if (Shown.isEmpty()) {
        EXPECT_EQ(KeyColumns(QStringLiteral("CE55_UQ")), QStringList{QStringLiteral("C")});
        // The two statements of the move to B and the two of the move to C.
        EXPECT_EQ(Recorded().size(), 4);
        EXPECT_FALSE(e->IsObjectModified());
    } else {
        std::cout << "[ note     ] the retry: " << Shown.join(' ').simplified().toStdString() << std::endl;
        // Being in use is the one reason accepted for a refusal; a complaint about duplicates, for
        // instance, would fail the test.
        EXPECT_TRUE(Shown.join(' ').contains(QStringLiteral("is in use"))) << Shown.join('|').toStdString();
        EXPECT_EQ(KeyColumns(QStringLiteral("CE55_UQ")), QStringList{QStringLiteral("B")});
        EXPECT_EQ(Recorded(), recorded);
        EXPECT_TRUE(e->IsObjectModified());
        EXPECT_FALSE(e->Dropped());
    }
}

TEST_F(ConstraintEditorWindowServers, AForeignKeyGivenCascadeIsReplacedAndTheKeyItUsesCannotBeDropped) {
    // The unique key comes first, as the foreign key added next refers to B and needs it.
    ConstraintExec(second.get(), QStringLiteral("alter table CE55_T add constraint CE55_UQ unique (B)"));
    ConstraintExec(second.get(), QStringLiteral("alter table CE55_CHILD add constraint CE55_FK foreign key (P) references CE55_T (B)"));
    TfrmEditConstraint* e = Open(QStringLiteral("CE55_CHILD"), QStringLiteral("CE55_FK"));
    ASSERT_TRUE(e->Constraint());
    ASSERT_NE(Rule("delete"), QStringList{QStringLiteral("CASCADE")});
    // The enum value serves as the index, so the page has to list the rules in the enum's order.
    Page<QComboBox>(e, "cbDeleteRule")->setCurrentIndex(int(rrCascade));
    EXPECT_TRUE(e->IsObjectModified());
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    EXPECT_EQ(Rule("delete"), QStringList{QStringLiteral("CASCADE")});
    const QStringList recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded[0].contains(QLatin1String("DROP CONSTRAINT CE55_FK")));
    EXPECT_TRUE(recorded[1].contains(QLatin1String("CE55_CHILD ADD CONSTRAINT CE55_FK")));

    // The key the foreign key uses cannot go: the server's error, the key listed and kept
    TfrmEditConstraint* parent = Open(QStringLiteral("CE55_T"), QStringLiteral("CE55_UQ"));
    ASSERT_TRUE(parent->Constraint());
    Push({mrYes});
    parent->aDrop->trigger();
    // The cascade's save left Shown empty, so this single entry belongs to the refused drop.
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_FALSE(Shown[0].trimmed().isEmpty());
    std::cout << "[ note     ] the refused drop: " << Shown[0].simplified().toStdString() << std::endl;
    EXPECT_EQ(Constraints(), QStringList{QStringLiteral("CE55_UQ")});
    // The refused drop must not take the key out of the navigator's schema, and the window must
    // still have it as its constraint.
    EXPECT_TRUE(schema->GetConstraints()->ByName(QStringLiteral("CE55_UQ"), QString(), false));
    ASSERT_TRUE(parent->Constraint());
    EXPECT_EQ(Recorded(), recorded);

    // The cascade is what the server now does
    ConstraintExec(second.get(), QStringLiteral("delete from CE55_T where B = 1"));
    EXPECT_TRUE(ConstraintColumn(second.get(), QStringLiteral("select P from CE55_CHILD")).isEmpty());
}
