// The grant manager on the Firebird test server through the InterBase module: cells toggled and
// applied land in RDB$USER_PRIVILEGES exactly, revokes too; a failing grant of a later grantee
// grants nothing for anyone and keeps every change pending and unrecorded; statements go to the
// SQL editor unrun; a template carries one grantee's privileges to another.
//
// The module lists no server users on a test session (they come with a server registration), so
// two roles, one with a quote and non-ASCII letters in its name, are the person grantees here.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>

#include "fEditSQL.h"
#include "NavigatorFixture.h"
#include "Tools/fExtractModifiedGrants.h"
#include "Tools/fGrantManager.h"
#include "fMessage.h"
#include "uKLR_DB.h"
#include "uRecorder.h"
#include "uSyntaxEditor.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;
using klrtest::Server;

namespace {

// This is the name as the catalogue holds it, used for selector lookups and query parameters. SQL
// text needs it delimited with each inner quote doubled, as MakeRoles writes it.
const QString kOdd = QStringLiteral("R \"two\" \u00dc");  // a role named R "two" Ü
const QString kOddTable = QStringLiteral("It's \u00dcn\u00efc\u00f8d\u00e9");

// Drives the window by selecting grantees and clicking cells, then reads the outcome over a
// separate connection, so what the window believes and what the server stored are checked
// independently.
class GrantManagerServer : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_InstallGrantManager();
        KLR_InstallSQLEditor();
    }
    void TearDown() override {
        // Covers tests that end without deleting their window, including those a failed ASSERT
        // leaves early. The list is a copy, so deleting while looping is fine, and it has to
        // happen before the base class takes the main window down.
        for (TfrmGrantManager* w : main->findChildren<TfrmGrantManager*>()) delete w;
        NavigatorTest::TearDown();
    }
    // A fresh pair of roles and a table to drop, made on a second connection
    void MakeRoles() {
        other = Database().Connect();
        // Inside a delimited identifier a quote is written twice: R "two" Ü becomes "R ""two"" Ü".
        const QString quoted = QStringLiteral("\"R \"\"two\"\" \u00dc\"");
        // Objects left by an earlier test would make the CREATE statements below fail. Each drop
        // is a script and a try of its own, because a missing object raises and must not keep the
        // others from being dropped.
        for (const QString& sql : {QStringLiteral("DROP ROLE R_ONE"), QStringLiteral("DROP ROLE ") + quoted,
                                   QStringLiteral("DROP TABLE GONE")})
            try {
                klrtest::RunScript(other.get(), sql + QLatin1Char(';'));
            } catch (...) {
            }
        klrtest::RunScript(other.get(), QStringLiteral("CREATE ROLE R_ONE;\nCREATE ROLE ") + quoted +
                                            QStringLiteral(";\nCREATE TABLE GONE (A INTEGER);\n"));
    }
    TfrmGrantManager* OpenGrantManager(TfrmDatabaseNavigator* n) {
        n->ShowGrantManager();
        const QList<TfrmGrantManager*> all = main->findChildren<TfrmGrantManager*>();
        // Null when no window came up, so callers assert on the result before using it.
        return all.isEmpty() ? nullptr : all.back();
    }
    // RDB$USER_PRIVILEGES of a grantee as "OBJECT:letter" lines, sorted
    QStringList Privileges(const QString& grantee) {
        // A fresh connection sees only committed rows, so a grant still inside the window's own
        // transaction doesn't show up here.
        std::unique_ptr<TKLR_Connection> c = Database().Connect();
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.get(), QStringLiteral("test")));
        // The system columns are blank-padded, hence the trims: without them a row would not
        // compare equal to "DEPT:S". The name is passed as a parameter, so the odd role needs no
        // quoting.
        q->GetSQL().SetText(QStringLiteral("select trim(RDB$RELATION_NAME), trim(RDB$PRIVILEGE) from RDB$USER_PRIVILEGES "
                                           "where RDB$USER = :u and RDB$USER_TYPE = 13"));
        q->SetParamAsStringByName(QStringLiteral("u"), grantee);
        q->Open();
        QStringList rows;
        while (!q->GetEof()) {
            rows << q->GetFieldAsString(0) + QLatin1Char(':') + q->GetFieldAsString(1);
            q->Next();
        }
        q->Close();
        rows.sort();
        return rows;
    }
    void Choose(TfrmGrantManager* w, const QString& name) {
        // The selector's index is what the window takes as its grantee selection. findText matches
        // exactly and with case, so the name must be given as stored, R_ONE and not r_one.
        w->SetGranteeSelection(w->m_pages[gpGrantsPerGrantee].Selector->findText(name));
    }
    // A grid row is a position in the filtered list, so it is looked up for each click or read
    // instead of being kept. Returns -1 when the filter doesn't show the object.
    int Row(TfrmGrantManager* w, const QString& object) {
        const auto& list = w->FilteredGrantables();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->GetName() == object) return int(i);
        return -1;
    }
    void Click(TfrmGrantManager* w, const QString& object, TPrivilege p) {
        const int row = Row(w, object);
        // This ASSERT leaves only Click, not the calling test: the failure is recorded and the
        // test carries on without that click.
        ASSERT_GE(row, 0) << object.toStdString();
        w->ClickCell(gpGrantsPerGrantee, row, GrantRules::ColumnOfPrivilege(p));
    }
    // The image name is how the tests read a cell's state: chk_g is a grant still pending, chk_c a
    // privilege the server holds, chk_r a revoke still pending.
    QString Cell(TfrmGrantManager* w, const QString& object, TPrivilege p) {
        return w->CellImage(gpGrantsPerGrantee, Row(w, object), GrantRules::ColumnOfPrivilege(p));
    }
    // Used by the tests that look at the recorded statements. The log file lies in the test's own
    // home folder, so runs don't write into each other's log.
    std::unique_ptr<klrtest::TTestRegisteredDatabase> LoggedEntry() {
        auto entry = Entry();
        entry->SetOption(QStringLiteral("REGOPTION.LOG.DDLCHANGES"), QStringLiteral("1"));
        entry->SetOption(QStringLiteral("REGOPTION.LOG.DDLFILENAME"), home->File(QStringLiteral("grants.log")));
        return entry;
    }

    // Null until MakeRoles has run. It stays open for the whole test, so a test can change the
    // database behind the window's back.
    std::unique_ptr<TKLR_Connection> other;
};

TEST_F(GrantManagerServer, ToggledCellsAreGrantedAndRevokedExactlyAndRecordedAfterTheCommit) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    MakeRoles();
    auto entry = LoggedEntry();
    TfrmDatabaseNavigator* n = Open(entry.get());
    TfrmGrantManager* w = OpenGrantManager(n);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Grant Manager: ")));
    EXPECT_TRUE(w->pcPages->isTabVisible(gpGrantsPerObjectOnObjects));  // the view, procedures and trigger
    Choose(w, QStringLiteral("R_ONE"));
    Click(w, QStringLiteral("DEPT"), prSelect);
    Click(w, QStringLiteral("DEPT"), prInsert);
    Click(w, kOddTable, prUpdate);
    // Changing the grantee must not drop R_ONE's three pending clicks: the single ExecuteGrants
    // below has to apply both roles' changes.
    Choose(w, kOdd);
    Click(w, QStringLiteral("V_DEPT"), prSelect);
    EXPECT_EQ(Cell(w, QStringLiteral("V_DEPT"), prSelect), QStringLiteral("chk_g"));
    w->ExecuteGrants();
    // The whole list is compared, so a privilege granted by mistake fails the test just as a
    // missing one does.
    EXPECT_EQ(Privileges(QStringLiteral("R_ONE")),
              (QStringList{QStringLiteral("DEPT:I"), QStringLiteral("DEPT:S"), kOddTable + QStringLiteral(":U")}));
    EXPECT_EQ(Privileges(kOdd), QStringList{QStringLiteral("V_DEPT:S")});
    EXPECT_EQ(Cell(w, QStringLiteral("V_DEPT"), prSelect), QStringLiteral("chk_c"));
    const QString recorded = RecorderManager()->StatementList(n->GetConnection()).Text();
    // A plain upper-case name is recorded bare, while the odd one on the next check is delimited
    // with its quotes doubled.
    EXPECT_TRUE(recorded.contains(QStringLiteral("TO R_ONE;"))) << recorded.toStdString();
    EXPECT_TRUE(recorded.contains(QStringLiteral("TO \"R \"\"two\"\" \u00dc\";"))) << recorded.toStdString();
    // A revoke of a granted privilege
    Choose(w, QStringLiteral("R_ONE"));
    // The cell is already granted, so this click marks a revoke where the first one marked a
    // grant.
    Click(w, QStringLiteral("DEPT"), prInsert);
    EXPECT_EQ(Cell(w, QStringLiteral("DEPT"), prInsert), QStringLiteral("chk_r"));
    w->ExecuteGrants();
    EXPECT_EQ(Privileges(QStringLiteral("R_ONE")), (QStringList{QStringLiteral("DEPT:S"), kOddTable + QStringLiteral(":U")}));
    EXPECT_TRUE(RecorderManager()->StatementList(n->GetConnection()).Text().contains(QStringLiteral("REVOKE INSERT ON DEPT FROM R_ONE;")));
    delete n;
}

TEST_F(GrantManagerServer, ALaterGranteesFailingGrantGrantsNothingAndKeepsEverythingPending) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    MakeRoles();
    auto entry = LoggedEntry();
    TfrmDatabaseNavigator* n = Open(entry.get());
    TfrmGrantManager* w = OpenGrantManager(n);
    ASSERT_TRUE(w);
    // The odd role comes first in the list, R_ONE after it
    Choose(w, kOdd);
    Click(w, QStringLiteral("DEPT"), prSelect);
    Choose(w, QStringLiteral("R_ONE"));
    // Clicked while the table still exists, since the window must list it. Dropping it afterwards
    // over the other connection makes the grant fail on the server rather than in the window.
    Click(w, QStringLiteral("GONE"), prSelect);
    klrtest::RunScript(other.get(), QStringLiteral("DROP TABLE GONE;"));
    // Taken after the clicks and before the run, so a difference later on can only come from the
    // failed run.
    const QString before = RecorderManager()->StatementList(n->GetConnection()).Text();
    const QString shown = [&] {
        QString text;
        // The handler answers OK to whatever is asked and gathers the rows of message dialogs, so
        // the failed run can finish and its error text can be examined.
        strict.SetHandler([&text](const KPromptRequest& r) {
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) text += m->RowsText();
            KPromptAnswer a;
            a.result = mrOk;
            return a;
        });
        w->ExecuteGrants();
        return text;
    }();
    EXPECT_TRUE(shown.contains(QStringLiteral("GONE"))) << shown.toStdString();
    // The odd role's grant on DEPT is valid and was sent first, so an empty list here shows it was
    // rolled back with the failing one.
    EXPECT_TRUE(Privileges(kOdd).isEmpty());
    EXPECT_TRUE(Privileges(QStringLiteral("R_ONE")).isEmpty());
    EXPECT_EQ(Cell(w, QStringLiteral("GONE"), prSelect), QStringLiteral("chk_g"));
    Choose(w, kOdd);
    EXPECT_EQ(Cell(w, QStringLiteral("DEPT"), prSelect), QStringLiteral("chk_g"));
    EXPECT_EQ(RecorderManager()->StatementList(n->GetConnection()).Text(), before);
    // A transaction left open after the failure could hold locks and let a later run continue
    // half-done work.
    EXPECT_FALSE(w->Transaction()->GetInTransaction());

    // The window's attachment ended from a second connection: an error, nothing lost
    Choose(w, QStringLiteral("R_ONE"));
    Click(w, QStringLiteral("GONE"), prSelect);  // its grant no longer pending
    // Deleting a row of MON$ATTACHMENTS makes Firebird end that attachment. The condition spares
    // the connection running the statement, so the window's own is among those ended.
    klrtest::RunScript(other.get(), QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION;"));
    QString lost;
    strict.SetHandler([&lost](const KPromptRequest& r) {
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) lost += m->RowsText();
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    w->ExecuteGrants();
    EXPECT_FALSE(lost.isEmpty());
    Choose(w, kOdd);
    EXPECT_EQ(Cell(w, QStringLiteral("DEPT"), prSelect), QStringLiteral("chk_g"));
    // The handler writes into the local variable above, so it is taken out before the windows go.
    strict.SetHandler(nullptr);
    delete w;
    delete n;
}

TEST_F(GrantManagerServer, ExtractedStatementsReachTheSqlEditorUnrunAndATemplateCopiesAGrantee) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    MakeRoles();
    auto entry = Entry();
    TfrmDatabaseNavigator* n = Open(entry.get());
    TfrmGrantManager* w = OpenGrantManager(n);
    ASSERT_TRUE(w);
    Choose(w, QStringLiteral("R_ONE"));
    Click(w, QStringLiteral("DEPT"), prSelect);
    Click(w, kOddTable, prDelete);
    // "Current grantee only", modifications only
    strict.Push(mrOk);
    w->ExtractStatements();
    TfrmEditSQL* editor = n->GetSQLEditor();
    ASSERT_TRUE(editor);
    TfrmMain::ProcessMessages();
    const QString script = editor->memScript->text();
    EXPECT_TRUE(script.contains(QStringLiteral("GRANT SELECT ON DEPT TO R_ONE;"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("GRANT DELETE ON \"It's \u00dcn\u00efc\u00f8d\u00e9\" TO R_ONE;"))) << script.toStdString();
    // Still empty: extracting only wrote text. The clicks stay pending, which is why the next
    // ExecuteGrants has something to apply.
    EXPECT_TRUE(Privileges(QStringLiteral("R_ONE")).isEmpty());
    w->ExecuteGrants();
    // Saved for R_ONE, applied to the odd role, then applied to the server
    KPromptAnswer file;
    file.result = mrOk;
    file.value = home->File(QStringLiteral("r one.gtp"));
    // The queued answer carries the file name as its value, standing in for the save dialog.
    strict.Push(file);
    w->SaveTemplate();
    Choose(w, kOdd);
    strict.Push(mrOk);  // "Grant template applied."
    w->ApplyCurrentTemplate();
    // Applying the template only marks cells for the odd role. The server learns of them here.
    w->ExecuteGrants();
    EXPECT_EQ(Privileges(kOdd), Privileges(QStringLiteral("R_ONE")));
    // The comparison above would also hold for two empty lists, so the contents are pinned as
    // well.
    EXPECT_EQ(Privileges(kOdd), (QStringList{QStringLiteral("DEPT:S"), kOddTable + QStringLiteral(":D")}));
    delete w;
    delete n;
}

}  // namespace
