// The exception, generator and domain pages on the Firebird 3 test server: objects loaded by the
// schema's catalogue lists (or made new), edited only through the pages, whose statements then
// run on the server, and the catalogue read back in a fresh schema.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <memory>

#include "IBObjectPagesSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "fIBEditorDomainFrame.h"
#include "fIBEditorExceptionFrame.h"
#include "fIBEditorTriggerFrame.h"
#include "fIBEditorProcedureFrame.h"
#include "fIBEditorViewFrame.h"
#include "uIBSView.h"
#include "uIBProcedureParams.h"
#include "uIBSProcedure.h"
#include <QtWidgets/QTableView>
#include "uIBSTrigger.h"
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QAbstractButton>
#include "uIBEditorWidgets.h"
#include "uIBSException.h"
#include "uIBSGenerator.h"
#include "uKLR_DB.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"
#include "uTVCheckBox.h"

// Drives the editor pages against a live Firebird server and checks what the server stored. A test
// creates its object by SQL (the domain is made new), shows it in a page with AttachObject,
// ObjectToGUI and EnableGUI, changes it through the page, and runs the statements ExtractDDL
// returns. The result is read back through a second schema or by queries on the rdb$ tables, so
// that objects already held in memory cannot stand in for the stored ones. The fixture gives each
// test its own database file, and its schemas and queries share one connection, so statements must
// be committed before the reading starts.
KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

using namespace ibpages;

namespace {

// Types the text key by key, letters outside ASCII included
void Type(QWidget* w, const QString& text) {
    // Each event carries Key_unknown and the character as its text, so letters such as ö need no
    // key code. sendEvent delivers at once, so the widget has handled one key before the next is
    // sent. The loop runs over UTF-16 units, so a character outside the basic plane would arrive
    // as two halves.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// One database per test: SetUp creates and connects it, TearDown drops it. The schema is attached
// while the database is still empty, so a test runs its create statements first and asks the
// schema for its lists afterwards.
class IBObjectPagesServer : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        IBVersionTesting::UseFile(QString());
        // Process id and test name keep runs side by side apart: process 812 in
        // GeneratorSetTo5000000000 uses ibpages_812_GeneratorSetTo5000000000.fdb.
        file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("ibpages_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // Creating a database fails when the file exists, which can happen if an aborted run had
        // the same process id. A missing file only makes remove return false, which does not
        // matter here.
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        schema.reset(new TIBSDatabase);
        schema->SetConnection(conn.get());
    }
    void TearDown() override {
        // The schema works over the connection, so it goes before the database is dropped.
        schema.reset();
        // After a skip or a failed SetUp, conn may be null or not connected; then there is nothing
        // to drop.
        if (conn && conn->GetConnected()) conn->DropDatabase();
        WidgetTest::TearDown();
    }
    // Runs one statement in its own transaction and commits it. Firebird carries out DDL at the
    // commit, so without it neither the next statement nor a fresh schema could count on finding
    // the object.
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(sql);
        tr->StartTransaction();
        try {
            st->Execute();
            tr->Commit();
        } catch (...) {
            // A failed Commit may already have ended the transaction, so it is rolled back only
            // while it is open. The rethrow lets the server's error fail the test.
            if (tr->GetInTransaction()) tr->Rollback();
            throw;
        }
    }
    // Runs the statements in list order, each committed before the next. The ASSERT macros need a
    // void method and leave only this one, so a caller goes on after a fatal failure here.
    void RunAll(TDDLList* list) {
        ASSERT_NE(list, nullptr);
        // An empty list means that the edit led to no statement. The loop alone would pass over
        // that silently.
        ASSERT_GT(list->Count(), 0);
        for (int i = 0; i < list->Count(); ++i) {
            SCOPED_TRACE(list->Get(i)->SQL.toStdString());
            QString sql = list->Get(i)->SQL.trimmed();
            // The semicolon is a script terminator and not part of the statement sent to the
            // server. Only one at the very end goes: "... suspend; end;" becomes "... suspend;
            // end", and those inside a body stay.
            if (sql.endsWith(u';')) sql.chop(1);
            Run(sql);
        }
    }
    // The schema's object of that name in the list, as loaded from the catalogue
    static IKLR_BaseInterface* Find(TKLR_InterfaceList* list, const QString& name) {
        // Names compare exactly, case included, and the first match wins. Without a match the
        // result is nullptr, which the callers' dynamic_cast passes on, so their one ASSERT_NE
        // covers both a missing object and one of another class.
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetName() == name) return list->Get(i);
        return nullptr;
    }
    // The first field of the query's first row (empty without rows)
    QString Value(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(conn.get()));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        // The text is taken while the cursor is still open on its row. Without the GetEof test a
        // query without rows would read a field that is not there.
        const QString v = q->GetEof() ? QString() : q->GetFieldAsString(0);
        q->Close();
        tr->Commit();
        return v;
    }
    // A schema of its own over the same database, to read back what the statements did
    ibtypes::SchemaPtr Fresh() {
        // It loads its own objects, so edits made to those of the member schema do not show in it.
        // It uses conn as well, so it must be gone before TearDown drops the database; as a local
        // of the test body it is.
        ibtypes::SchemaPtr s(new TIBSDatabase);
        s->SetConnection(conn.get());
        return s;
    }

    QWidget owner;
    QString file;
    // Owns the connection; the schemas get only the raw pointer. Declared before schema, it is
    // also destroyed after it.
    std::unique_ptr<TKLR_Connection> conn;
    ibtypes::SchemaPtr schema;
};

TEST_F(IBObjectPagesServer, ExceptionMessageOf78CharactersWithAQuote) {
    Run(QStringLiteral("create exception E_STOCK 'old'"));
    auto* e = dynamic_cast<TIBSException*>(Find(schema->GetExceptions(), QStringLiteral("E_STOCK")));
    ASSERT_NE(e, nullptr);
    auto page = MakePage<TfrmIBEditorExceptionFrame>(&owner, schema.get(), GUIEditorPage::Exception);
    page->AttachObject(e);
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_EQ(page->memMessage->toPlainText(), QStringLiteral("old"));
    // The start has 15 characters, ö and ß counting as one each after fromUtf8, and 63 times x
    // makes 78. The apostrophe has to be doubled in the statement, or the literal would end after
    // "can".
    const QString message = QString::fromUtf8("Größe can't be ") + QString(78 - 15, u'x');
    ASSERT_EQ(message.size(), 78);
    page->memMessage->selectAll();
    // The exclamation mark is the 79th character. The message read back must equal the text
    // without it, so the page has to stop at 78.
    Type(page->memMessage, message + QStringLiteral("!"));
    page->BeforeSave();
    ASSERT_TRUE(e->IsChanged());
    RunAll(e->ExtractDDL({meoModified}));

    auto fresh = Fresh();
    auto* back = Supports<IKLR_Exception>(Find(fresh->GetExceptions(), QStringLiteral("E_STOCK")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMessage(), message);
}

TEST_F(IBObjectPagesServer, GeneratorSetTo5000000000) {
    Run(QStringLiteral("create generator G_ORDER"));
    auto* g = dynamic_cast<TIBSGenerator*>(Find(schema->GetSequences(), QStringLiteral("G_ORDER")));
    ASSERT_NE(g, nullptr);
    auto page = MakePage<TfrmIBEditorGeneratorFrame>(&owner, schema.get(), GUIEditorPage::Sequence);
    page->AttachObject(g);
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_EQ(page->seValue->text(), QStringLiteral("0"));
    // With the 0 selected the typed digits replace it instead of joining it.
    page->seValue->selectAll();
    QTest::keyClicks(page->seValue, QStringLiteral("5000000000"));
    // BeforeSave is not called here: the keystrokes alone must have marked the generator as
    // changed.
    ASSERT_TRUE(g->IsChanged());
    RunAll(g->ExtractDDL({meoModified}));

    auto fresh = Fresh();
    auto* back = Supports<IKLR_Sequence>(Find(fresh->GetSequences(), QStringLiteral("G_ORDER")));
    ASSERT_NE(back, nullptr);
    // The value needs more than 32 bits. Cut to 32 anywhere between the spin box and the catalogue
    // it would come back as 5000000000 - 4294967296 = 705032704.
    EXPECT_EQ(back->GetCurrentValue(), 5000000000LL);
}

TEST_F(IBObjectPagesServer, NewVarcharDomainWithCharacterSetAndCollation) {
    // The test owns this domain, since it comes from no schema list. Declared before the page, it
    // outlives the page that is attached to it.
    auto d = std::make_unique<TIBSDomain>();
    d->SetSchema(schema.get());
    d->New();
    d->SetName(QStringLiteral("D_NAME"));
    auto page = MakePage<TfrmIBEditorDomainFrame>(&owner, schema.get(), GUIEditorPage::Domain);
    page->AttachObject(d.get());
    page->ObjectToGUI();
    page->EnableGUI();
    // Chooses as a user would. setCurrentIndex does not emit activated, which Qt keeps for user
    // actions, so it is emitted by hand for handlers that listen to it. A text that is not in the
    // box gives -1 and fails before anything is chosen.
    auto choose = [](QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    };
    // The type comes first because the length and character set boxes have to be enabled by it, as
    // the asserts below check.
    choose(page->cbDataType, KLR_DatatypeToString(dtVarChar, schema.get(), 0));
    ASSERT_TRUE(page->seLength->isEnabled());
    page->seLength->selectAll();
    QTest::keyClicks(page->seLength, QStringLiteral("30"));
    ASSERT_TRUE(page->cbCharacterSet->isEnabled());
    // The character set goes before the collation, since DE_DE is a collation of ISO8859_1.
    choose(page->cbCharacterSet, QStringLiteral("ISO8859_1"));
    choose(page->cbCollation, QStringLiteral("DE_DE"));
    page->cbNotNULL->click();
    // The default is entered as an SQL literal with its quotes, yet GetDefaultValue below gives
    // the bare n/a.
    page->cbDefault->setCurrentText(QStringLiteral("'n/a'"));
    page->mwCheck->setText(QStringLiteral("VALUE <> ''"));
    // Delivers events the widgets may have posted, so that edits handled that way reach the domain
    // before its statements are taken.
    QCoreApplication::sendPostedEvents();
    // The domain is not on the server yet, so the options are empty and the whole definition is
    // asked for, not the changes that meoModified selects in the other tests.
    RunAll(d->ExtractDDL({}));

    auto fresh = Fresh();
    auto* back = dynamic_cast<TIBSDomain*>(Find(fresh->GetDomains(), QStringLiteral("D_NAME")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDatatype(), dtVarChar);
    EXPECT_EQ(back->GetLength(), QStringLiteral("30"));
    EXPECT_EQ(back->GetCharacterSet(), QStringLiteral("ISO8859_1"));
    EXPECT_EQ(back->GetCollation(), QStringLiteral("DE_DE"));
    EXPECT_TRUE(back->GetNotNULL());
    EXPECT_EQ(back->GetDefaultValue(), QStringLiteral("n/a"));
    EXPECT_EQ(back->GetCheckConstraint(), QStringLiteral("VALUE <> ''"));

    // Shown again from the catalogue: nothing changes, and what may not change is locked
    auto again = MakePage<TfrmIBEditorDomainFrame>(&owner, fresh.get(), GUIEditorPage::Domain);
    again->AttachObject(back);
    again->ObjectToGUI();
    again->EnableGUI();
    QCoreApplication::sendPostedEvents();
    // Filling the widgets must not count as editing. The posted events are delivered first, so
    // that a late handler cannot mark the domain as changed after this check.
    EXPECT_TRUE(back->IsClean());
    EXPECT_EQ(again->cbCollation->currentText(), QStringLiteral("DE_DE"));
    EXPECT_FALSE(again->cbCharacterSet->isEnabled());
    EXPECT_TRUE(again->cbNotNULL->ReadOnly());
}

TEST_F(IBObjectPagesServer, TriggerMovedToAfterUpdate) {
    Run(QStringLiteral("create table ORDERS (ID integer not null, NOTE varchar(20))"));
    // The body holds non-ASCII letters, quotes inside a comment and a doubled quote in a literal,
    // all of which must survive a change of the header alone.
    Run(QStringLiteral("create trigger TR_ORDERS for ORDERS active before insert position 3 as\n"
                       "begin\n  /* Größe 'q' */\n  if (NEW.NOTE = 'it''s new') then exit;\nend"));
    auto* table = Find(schema->GetTables(), QStringLiteral("ORDERS"));
    ASSERT_NE(table, nullptr);
    auto* trigger = dynamic_cast<TIBSTrigger*>(Find(schema->GetTriggers(), QStringLiteral("TR_ORDERS")));
    ASSERT_NE(trigger, nullptr);
    auto page = MakePage<TfrmIBEditorTriggerFrame>(&owner, schema.get(), GUIEditorPage::Trigger);
    // The trigger page takes the table as its main object and the trigger as the sub-object.
    page->AttachObject(table);
    page->AttachSubObject(trigger);
    page->ObjectToGUI();
    page->EnableGUI();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(trigger->IsClean());
    // The trigger was created before insert at position 3, so timing 0 stands for before and type
    // 1 for insert. The clicks below choose after (1) and update (2).
    EXPECT_EQ(page->TimingButtons->checkedId(), 0);
    EXPECT_EQ(page->TypeButtons->checkedId(), 1);
    page->TimingButtons->button(1)->click();
    page->TypeButtons->button(2)->click();
    page->sePosition->setValue(4);
    page->BeforeSave();
    RunAll(trigger->ExtractDDL({meoModified}));

    // After update is trigger type 4
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(conn.get()));
    q->SetTransaction(tr.get());
    q->GetSQL().SetText(QStringLiteral("select rdb$trigger_type, rdb$trigger_sequence, rdb$trigger_source from rdb$triggers "
                                       "where rdb$trigger_name = 'TR_ORDERS'"));
    q->Open();
    ASSERT_FALSE(q->GetEof());
    // Before insert is 1, after insert 2, before update 3. With only the timing changed this would
    // be 2, with only the event 3, so 4 shows that both clicks arrived.
    EXPECT_EQ(q->GetFieldAsString(0).trimmed(), QStringLiteral("4"));
    // This 4 is the new position and has nothing to do with the type above.
    EXPECT_EQ(q->GetFieldAsString(1).trimmed(), QStringLiteral("4"));
    const QString source = q->GetFieldAsString(2);
    EXPECT_TRUE(source.contains(QString::fromUtf8("/* Größe 'q' */"))) << source.toStdString();
    EXPECT_TRUE(source.contains(QStringLiteral("'it''s new'"))) << source.toStdString();
    q->Close();
    tr->Commit();
}

// The procedure as the server keeps it: parameters and body
class IBProcedurePageServer : public IBObjectPagesServer {
protected:
    void SetUp() override {
        IBObjectPagesServer::SetUp();
        // A skip in the base SetUp leaves only that method. Without this check Run would go on
        // with a null connection.
        if (IsSkipped()) return;
        // Declared before any page is made, because Page looks the grid setting up by name.
        settings->Declare({SettingKey("ProcedureEditor", 0, 3000), SettingValue("IBProcEditorUseGrids", 3000, 3001, "1"),
                           SettingValue("ProcEditorShowDomains", 3000, 3002, "0")});
        Run(QStringLiteral("create procedure P_NOTE (P_ID integer) returns (R_TEXT varchar(60)) as\n"
                           "begin\n  R_TEXT = 'old';\n  suspend;\nend"));
    }
    // Opens P_NOTE in grid or full text mode. The mode is set before the page is made and filled.
    // The procedure comes back through the reference and stays with the schema. If it is not found
    // it is null and the page is returned unfilled, so callers check the pointer before using the
    // page.
    std::unique_ptr<TfrmIBEditorProcedureFrame> Page(bool grids, TIBSProcedure*& procedure) {
        Settings().SettingByName(QStringLiteral("IBProcEditorUseGrids")).SetAsBoolean(grids);
        procedure = dynamic_cast<TIBSProcedure*>(Find(schema->GetStoredProcedures(), QStringLiteral("P_NOTE")));
        auto page = MakePage<TfrmIBEditorProcedureFrame>(&owner, schema.get(), GUIEditorPage::Procedure);
        if (!procedure || !page) return page;
        page->AttachObject(procedure);
        page->ObjectToGUI();
        page->EnableGUI();
        QCoreApplication::sendPostedEvents();
        return page;
    }
    // The comment contains "create procedure", which a careless change from CREATE to ALTER would
    // hit, and the literal has a doubled quote. For P_ID 7 the result is "it's 7".
    static const inline QString kBody = QString::fromUtf8(
        "BEGIN\r\n  /* Größe: create procedure here */\r\n  R_TEXT = 'it''s ' || :P_ID;\r\n  SUSPEND;\r\nEND");
};

TEST_F(IBProcedurePageServer, EditedInGridMode) {
    TIBSProcedure* p = nullptr;
    auto page = Page(true, p);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->IsClean());
    // The argument false adds an input parameter. It lands in row 1, below P_ID in row 0; column 1
    // is the name and column 2 the type.
    page->NewParameter(false);
    page->InputModel->setData(page->InputModel->index(1, 1), QStringLiteral("P_FACTOR"), Qt::EditRole);
    page->InputModel->setData(page->InputModel->index(1, 2), QStringLiteral("SmallInt"), Qt::EditRole);
    // In grid mode the pane takes the body alone, while the parameters come from the grids.
    page->memProcedure->setText(kBody);
    page->BeforeSave();
    RunAll(p->ExtractDDL({meoModified}));
    // Parameter type 0 is input, so P_ID and P_FACTOR count and the output R_TEXT does not.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$procedure_parameters where rdb$procedure_name = 'P_NOTE' "
                                   "and rdb$parameter_type = 0")).trimmed(),
              QStringLiteral("2"));
    const QString body = Value(QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'P_NOTE'"));
    EXPECT_TRUE(body.contains(QString::fromUtf8("/* Größe: create procedure here */"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("'it''s '"))) << body.toStdString();
    // Calling the procedure proves that the new text was compiled. The second argument is needed
    // for P_FACTOR, though the body does not use it.
    EXPECT_EQ(Value(QStringLiteral("select R_TEXT from P_NOTE(7, 2)")), QStringLiteral("it's 7"));
}

TEST_F(IBProcedurePageServer, EditedInFullTextMode) {
    TIBSProcedure* p = nullptr;
    auto page = Page(false, p);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->IsClean());
    EXPECT_TRUE(page->memProcedure->text(0).startsWith(QStringLiteral("CREATE PROCEDURE P_NOTE")));
    // The parameter part and the body typed in the pane, below the read-only first line
    const int last = page->memProcedure->lines() - 1;
    // Lines and columns count from 0, so the selection starts at the second line and ends behind
    // the last character. Nothing of the old parameters or body is left after the new text.
    page->memProcedure->setSelection(1, 0, last, int(page->memProcedure->text(last).size()));
    page->memProcedure->replaceSelectedText(QStringLiteral("(P_ID INTEGER, P_MORE VARCHAR(10))\r\nRETURNS (R_TEXT VARCHAR(60))\r\nAS\r\n") +
                                            kBody);
    page->BeforeSave();
    ASSERT_TRUE(p->GetFullTextSource());
    // The pane starts with CREATE PROCEDURE but the statement must start with ALTER PROCEDURE.
    // Only the leading words may change, not the same words in the comment.
    const QString alter = p->GetAlterSQL({});
    EXPECT_TRUE(alter.startsWith(QStringLiteral("ALTER PROCEDURE P_NOTE"))) << alter.toStdString();
    EXPECT_TRUE(alter.contains(QStringLiteral("create procedure here"))) << "the comment keeps its words";
    RunAll(p->ExtractDDL({meoModified}));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$procedure_parameters where rdb$procedure_name = 'P_NOTE' "
                                   "and rdb$parameter_type = 0")).trimmed(),
              QStringLiteral("2"));
    const QString body = Value(QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'P_NOTE'"));
    EXPECT_TRUE(body.contains(QString::fromUtf8("/* Größe: create procedure here */"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("'it''s '"))) << body.toStdString();
    EXPECT_EQ(Value(QStringLiteral("select R_TEXT from P_NOTE(7, 'x')")), QStringLiteral("it's 7"));
}

// A view whose column another object reads: renaming and deleting it ask first
TEST_F(IBObjectPagesServer, ViewColumnsRenamedDeletedAndTheSourceChanged) {
    settings->Declare({SettingKey("ViewEditor", 0, 3640), SettingValue("ViewEditorShowColumnDescription", 3640, 3641, "1")});
    Run(QStringLiteral("create table T_ITEMS (ID integer, NAME varchar(20), NOTE varchar(20))"));
    Run(QStringLiteral("create view V_ITEMS (ID, NAME, NOTE) as select ID, NAME, NOTE from T_ITEMS"));
    // The procedure reads only NAME, so the server records a dependency on that column and none on
    // ID or NOTE.
    Run(QStringLiteral("create procedure P_NAMES returns (N varchar(20)) as\n"
                       "begin\n  for select NAME from V_ITEMS into :N do suspend;\nend"));
    Run(QStringLiteral("insert into T_ITEMS values (1, 'one', 'x')"));
    auto* v = dynamic_cast<TIBSView*>(Find(schema->GetViews(), QStringLiteral("V_ITEMS")));
    ASSERT_NE(v, nullptr);
    auto page = MakePage<TfrmIBEditorViewFrame>(&owner, schema.get(), GUIEditorPage::View);
    page->AttachObject(v);
    page->ObjectToGUI();
    page->EnableGUI();
    QCoreApplication::processEvents();
    ASSERT_EQ(page->ColumnModel->rowCount(), 3);
    ASSERT_TRUE(v->IsClean());
    EXPECT_TRUE(page->memView->text().contains(QStringLiteral("from T_ITEMS")));

    // NAME is read by P_NAMES: the rename asks and only Yes lets it go on
    EXPECT_TRUE(IBColumnHasDependants(v, QStringLiteral("NAME")));
    EXPECT_FALSE(IBColumnHasDependants(v, QStringLiteral("name"))) << "names compare exactly";
    EXPECT_FALSE(IBColumnHasDependants(v, QStringLiteral("NOTE")));
    // Each Push supplies the answer to the next question, and Count is the number asked so far. It
    // goes to 1 here, 2 and 3 with the two grid edits and 4 with deleting NAME; the steps for ID
    // and NOTE leave it as it is.
    prompter.Push(mrNo);
    EXPECT_FALSE(page->MayRename(1));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text,
              QStringLiteral("Column \"NAME\" has dependencies, renaming it will result into errors in other database objects. "
                             "Are you sure you want to rename this column?"));
    EXPECT_EQ(prompter.Requests()[0].buttons, mbYesNoCancel);
    EXPECT_TRUE(page->MayRename(0)) << "ID has no dependants: no question";
    EXPECT_EQ(prompter.Count(), 1);
    // The grid asks before its name editor opens
    prompter.Push(mrNo);
    page->tsgView->setCurrentIndex(page->ColumnModel->index(1, 1));
    page->tsgView->edit(page->ColumnModel->index(1, 1));
    EXPECT_EQ(prompter.Count(), 2);
    EXPECT_EQ(page->tsgView->findChild<QLineEdit*>(), nullptr) << "No: no editor";
    prompter.Push(mrYes);
    page->tsgView->edit(page->ColumnModel->index(1, 1));
    EXPECT_NE(page->tsgView->findChild<QLineEdit*>(), nullptr) << "Yes: the editor opens";
    // Called while the name editor is still open with its name unchanged; it must not bring up a
    // further question.
    page->BeforeSave();
    EXPECT_EQ(prompter.Count(), 3);

    // Deleting NAME asks (Cancel keeps it); NOTE goes at once
    page->tsgView->setCurrentIndex(page->ColumnModel->index(1, 1));
    prompter.Push(mrCancel);
    page->DeleteColumn();
    ASSERT_EQ(prompter.Count(), 4);
    EXPECT_TRUE(prompter.Requests()[3].text.startsWith(QStringLiteral("Column \"NAME\" has dependencies, deleting it")));
    EXPECT_EQ(page->ColumnModel->rowCount(), 3);
    // The cancelled deletion left all three rows, so NOTE is still row 2.
    page->tsgView->setCurrentIndex(page->ColumnModel->index(2, 1));
    page->DeleteColumn();
    EXPECT_EQ(prompter.Count(), 4);
    EXPECT_EQ(page->ColumnModel->rowCount(), 2);

    // Written straight to the model, so the grid's question plays no part. Only the view's column
    // gets the new name; the select below still reads ID from the table.
    page->ColumnModel->setData(page->ColumnModel->index(0, 1), QStringLiteral("ITEM_ID"), Qt::EditRole);
    // The select has two columns to match the two left in the grid. A view whose column list and
    // select differ in number is refused by the server.
    page->memView->setText(QStringLiteral("select ID, NAME from T_ITEMS where ID > 0"));
    QCoreApplication::processEvents();
    page->BeforeSave();
    RunAll(v->ExtractDDL({meoModified}));
    // The inner query sorts by position before list joins the names. Catalogue names are padded
    // with blanks, hence the trim.
    EXPECT_EQ(Value(QStringLiteral("select list(n, ',') from (select trim(rdb$field_name) n from rdb$relation_fields "
                                   "where rdb$relation_name = 'V_ITEMS' order by rdb$field_position)")),
              QStringLiteral("ITEM_ID,NAME"));
    EXPECT_TRUE(Value(QStringLiteral("select rdb$view_source from rdb$relations where rdb$relation_name = 'V_ITEMS'"))
                    .contains(QStringLiteral("where ID > 0")));
    // NAME kept its name, and the inserted row with ID 1 passes the new condition ID > 0.
    EXPECT_EQ(Value(QStringLiteral("select N from P_NAMES")), QStringLiteral("one")) << "the dependant still runs";
}

}  // namespace
