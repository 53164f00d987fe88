// The module's services on the Firebird 3 test server: the plan view over plans of prepared
// statements with the schema's indices, the code completion over the schema as it reads, and the
// procedure generator whose every script is run on the server (the procedures compile, the
// insert-or-update updates an existing key, a new generator is created and then listed, the
// generator fills the key), with plain, lower-case and non-ASCII names.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <memory>

#include "IBTypesSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBFamilyInsightSupport.h"
#include "KlrReportPipelineSupport.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "fIBCreateSUIDProcsFrame.h"
#include "fIBPlanalyzerFrame.h"
#include "uCustomVisualDesignItem.h"
#include "uIBSDatabase.h"
#include "uIBSQLInsight.h"
#include "dmIBSchema.h"
#include "uPrinting.h"
#include "uReport.h"
#include "uReportArchive.h"
#include "uObjectTemplates.h"
#include "uKLR_DB.h"
#include "uKLR_DDLList.h"
#include "uKLR_Database.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uVisualDesignBox.h"

// Drives three services against a database that each server test creates and drops: the plan view,
// the code completion and the generator of select, insert, update and delete procedures. It also
// checks the report pipelines. The fixture fills the database with plain SQL and then attaches a
// schema object, which the frames, the completion and the reports read from. Run commits each
// statement on its own, so a later Value call or schema lookup sees its effect. Generated scripts
// have to be run in list order and then synchronised into the schema. The report pipelines take
// their input from the global PRINT_Items, which a test fills before opening them and clears at
// its end. The last test needs no server.
KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

namespace {

using klrtest::Env;
using klrtest::Server;

// Gives each test a database of its own with a fixed set of tables, indices and routines, so the
// tests may change it freely without affecting one another.
class IBToolsServer : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        KLR_REQUIRE_SERVER(Server::Firebird);
        // The process id and the test name are part of the file name, so test programs running
        // side by side do not share a database.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("ibtools_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // A file left behind by an aborted run with the same name would make the creation of the
        // database fail.
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        // DEPARTMENT has to come before EMPLOYEE, whose foreign key refers to it. The keys differ
        // on purpose: a single integer in T, two columns in K2 and a char in DEPARTMENT. SEL_EMP
        // has a SUSPEND and returns rows, EXE_EMP does not.
        for (const char* sql : {
                 "create table DEPARTMENT (DEPT_NO char(3) not null primary key, DEPARTMENT varchar(30))",
                 "create table EMPLOYEE (EMP_NO integer not null primary key, FIRST_NAME varchar(20), LAST_NAME varchar(20), "
                 "DEPT_NO char(3), SALARY numeric(15,2), constraint FK_EMP_DEPT foreign key (DEPT_NO) references DEPARTMENT (DEPT_NO))",
                 "create index IX_EMP_NAME on EMPLOYEE (LAST_NAME, FIRST_NAME)",
                 "create table PROJECT (PROJ_ID integer not null primary key, EMP_NO integer)",
                 "create generator GEN_EMP",
                 "create exception E_BAD 'bad \"thing\"'",
                 "create procedure SEL_EMP returns (NAME varchar(20)) as begin for select FIRST_NAME from EMPLOYEE into :NAME do suspend; end",
                 "create procedure EXE_EMP (P_ID integer) as begin delete from EMPLOYEE where EMP_NO = :P_ID; end",
                 "create table T (ID integer not null primary key, NAME varchar(20))",
                 "create table K2 (A integer not null, B integer not null, C varchar(5), primary key (A, B))",
                 "create table \"t low\" (\"id\" integer not null primary key, \"Name\" varchar(20))",
             })
            Run(QString::fromUtf8(sql));
        // Inside a delimited identifier a quote is written twice, so the table's name is Größe "Q"
        // with single quotes marks as the later test looks it up.
        Run(QString::fromUtf8("create table \"Größe \"\"Q\"\"\" (\"Nr\" integer not null primary key, \"Näme\" varchar(10))"));
        // Attached after the statements above have been committed, so the schema finds these
        // objects when it reads the catalogue.
        schema.reset(new TIBSDatabase);
        schema->SetConnection(conn.get());
        database.Schema = schema.get();
    }
    void TearDown() override {
        // The schema uses the connection and therefore goes first. The connection is tested
        // because a SetUp that ended early may leave it null or unconnected.
        schema.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
        WidgetTest::TearDown();
    }
    // Each statement gets its own transaction. The commit matters for DDL, which Firebird carries
    // out at commit, so an error may come from Commit as well as from Execute.
    void Run(QString sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(sql);
        tr->StartTransaction();
        try {
            st->Execute();
            tr->Commit();
        } catch (...) {
            // An error may already have ended the transaction, hence the test before rolling back.
            // The exception is passed on, so the calling test fails or handles it itself.
            if (tr->GetInTransaction()) tr->Rollback();
            throw;
        }
    }
    QString Value(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(conn.get()));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        // No row and a null field give different marker texts, so an expected value cannot be
        // confused with either. Trimming removes the blanks that pad char columns.
        QString v = q->GetEof() ? QStringLiteral("<none>") : q->FieldIsNull(0) ? QStringLiteral("<null>") : q->GetFieldAsString(0).trimmed();
        q->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return v;
    }
    QString PlanOf(const QString& sql) { return klrtest::PreparedPlan(conn.get(), sql); }
    IKLR_Relation* Table(const QString& name) {
        return Supports<IKLR_Relation>(schema->GetTables()->ByName(name, QString(), false));
    }
    // A frame on a table with every procedure chosen
    std::unique_ptr<TfrmIBCreateSUIDProcsFrame> SUIDFrame(const QString& table) {
        // The frame works on the fixture's schema. Tests hold it in a local variable, so it is
        // destroyed at the end of the test body, before TearDown resets the schema.
        std::unique_ptr<TfrmIBCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmIBCreateSUIDProcsFrame>(nullptr, schema.get()));
        IKLR_Relation* relation = Table(table);
        EXPECT_NE(relation, nullptr) << table.toStdString();
        f->SetRelation(relation);
        return f;
    }
    void RunScript(TDDLList* list) {
        // The items run in list order, each in its own transaction. An error leaves the loop
        // through the exception, with the earlier items already committed.
        for (int i = 0; i < list->Count(); ++i) {
            SCOPED_TRACE((list->Get(i)->Title + QStringLiteral(": ") + list->Get(i)->SQL).toStdString());
            Run(list->Get(i)->SQL);
        }
    }
    static QStringList Titles(TDDLList* list) {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->Title;
        return out;
    }
    // Column 0 of the grid holds the check box and column 1 the name. The comparison is exact, so
    // a name that is not in the grid leaves every tick as it was.
    static void Untick(QTableWidget* grid, const QString& column) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == column) grid->item(r, 0)->setCheckState(Qt::Unchecked);
    }
    static void UseGenerator(TfrmIBCreateSUIDProcsFrame* f, const QString& name) {
        f->rbUseGenerator->setChecked(true);
        f->cbGenerator->setCurrentText(name);
        // Setting a radio button from code does not emit Qt's clicked signal, so the click handler
        // is called by hand after the button and the name are set.
        f->rbDontUseGeneratorClick();
    }
    // The items for a text with the caret at its "|"
    QStringList Complete(const QString& text, IKLR_BaseInterface* object = nullptr, QString* preFilter = nullptr,
                         TKLR_StatementType* type = nullptr) {
        // The filter and the statement type are handed out only where the caller passes a pointer
        // for them.
        const klrtest::TInsightResult r = klrtest::CompleteAtBar(insight, &database, text, object);
        if (preFilter) *preFilter = r.PreFilter;
        if (type) *type = r.Type;
        return r.Items;
    }

    QString file;
    // Declared before the schema, which uses it. Members are destroyed in reverse order, so the
    // connection outlives the schema even without TearDown.
    std::unique_ptr<TKLR_Connection> conn;
    ibtypes::SchemaPtr schema;
    klrtest::TSchemaDatabase database;
    TIBSQLInsight insight;
};

TEST_F(IBToolsServer, PlansOfPreparedStatementsWithTheSchemasIndices) {
    std::unique_ptr<TfrmIBPlanalyzerFrame> frame(KLR_CreateForm<TfrmIBPlanalyzerFrame>(nullptr, schema.get()));
    // Finds a box by its caption among the frame's current items and gives null if there is none.
    // The tests look the box up again after each AnalyzePlan call.
    auto box = [&](const QString& caption) -> TSGraphicVisualDesignItem* {
        for (TCustomVisualDesignItem* item : frame->VBox->Items())
            if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->Caption == caption) return g;
        return nullptr;
    };
    // A three-table join: one box per table read
    const QString join = PlanOf(QStringLiteral(
        "select E.FIRST_NAME, D.DEPARTMENT from EMPLOYEE E join DEPARTMENT D on D.DEPT_NO = E.DEPT_NO "
        "join PROJECT P on P.EMP_NO = E.EMP_NO where E.LAST_NAME = 'X'"));
    frame->AnalyzePlan(join);
    // The plan names tables by their aliases, so the boxes are captioned E, D and P. Without an
    // alias the table's own name appears, as in the plans below.
    EXPECT_TRUE(box("E") && box("D") && box("P")) << join.toStdString();

    // The indexed table's details list its index with the index's columns
    const QString plan = PlanOf(QStringLiteral("select * from EMPLOYEE where LAST_NAME = 'X'"));
    frame->AnalyzePlan(plan);
    TSGraphicVisualDesignItem* indexed = box(QStringLiteral("EMPLOYEE"));
    ASSERT_NE(indexed, nullptr) << plan.toStdString();
    EXPECT_TRUE(indexed->GetHintText()->contains(QStringLiteral("IX_EMP_NAME (LAST_NAME, FIRST_NAME)")))
        << indexed->GetHintText()->join(u'|').toStdString();
    // The index tree shows the details of the selected box, so the box has to be selected before
    // the tree is examined.
    frame->VBox->ChangeSelectedItem(indexed);
    ASSERT_EQ(frame->tvTableIndices->topLevelItemCount(), 1);
    QTreeWidgetItem* top = frame->tvTableIndices->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("EMPLOYEE.IX_EMP_NAME"));
    // One child per index column, in the order of the index and not of the table: LAST_NAME comes
    // first, although FIRST_NAME stands before it in EMPLOYEE.
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("LAST_NAME"));
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("FIRST_NAME"));
    EXPECT_TRUE(top->isExpanded());
    // The primary key's index is found among the system indices
    const QString byKey = PlanOf(QStringLiteral("select * from EMPLOYEE where EMP_NO = 1"));
    frame->AnalyzePlan(byKey);
    ASSERT_NE(box(QStringLiteral("EMPLOYEE")), nullptr) << byKey.toStdString();
    const QStringList hint = *box(QStringLiteral("EMPLOYEE"))->GetHintText();
    // The server numbers the names of its own primary key indices, so only the start of the name
    // and the column list at the end are compared.
    EXPECT_TRUE(std::any_of(hint.begin(), hint.end(), [](const QString& l) { return l.startsWith(QStringLiteral("RDB$PRIMARY")) && l.endsWith(QStringLiteral(" (EMP_NO)")); }))
        << hint.join(u'|').toStdString();
}

TEST_F(IBToolsServer, CompletionOverTheSchemaAsItReads) {
    auto has = [](const QStringList& items, const QString& text) { return items.contains(text); };
    QStringList items = Complete(QStringLiteral("SELECT | FROM EMPLOYEE"));
    // An item carries the text to insert between two tildes, followed by a bar and the type to
    // display.
    EXPECT_TRUE(has(items, QStringLiteral("~FIRST_NAME~|VarChar(20)"))) << items.join(u' ').toStdString();
    // EMPLOYEE has five columns, so nothing but the columns is offered at this place.
    EXPECT_EQ(items.size(), 5);
    items = Complete(QStringLiteral("SELECT | FROM EMPLOYEE E"));
    // Once the table has an alias, the inserted names are qualified with it.
    EXPECT_TRUE(has(items, QStringLiteral("~E.FIRST_NAME~|VarChar(20)"))) << items.join(u' ').toStdString();
    QString filter;
    items = Complete(QStringLiteral("SELECT E.F| FROM EMPLOYEE E"), nullptr, &filter);
    // The filter is the whole text typed before the caret, qualifier included, and not just the F
    // after the dot.
    EXPECT_EQ(filter, QStringLiteral("E.F"));
    items = Complete(QStringLiteral("SELECT * FROM |"));
    EXPECT_TRUE(has(items, QStringLiteral("~DEPARTMENT~")) && has(items, QStringLiteral("~EMPLOYEE~"))) << items.join(u' ').toStdString();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const QString& s) { return s.startsWith(QStringLiteral("~SEL_EMP~")); }));
    // EXE_EMP returns no rows and cannot be selected from, so it is missing here but is offered
    // after EXECUTE PROCEDURE below.
    EXPECT_FALSE(std::any_of(items.begin(), items.end(), [](const QString& s) { return s.startsWith(QStringLiteral("~EXE_EMP~")); }));
    // Sorted by the names they insert (the text between the first two "~"), a shorter name first
    const auto insertedName = [](const QString& item) { return item.section(QLatin1Char('~'), 1, 1); };
    // The comparison ignores case and uses only the inserted name. For ~EMPLOYEE~ the section
    // between the tildes is EMPLOYEE, so the type text after the bar has no influence on the
    // order.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [&](const QString& a, const QString& b) {
        return insertedName(a).compare(insertedName(b), Qt::CaseInsensitive) < 0;
    })) << items.join(u' ').toStdString();
    EXPECT_EQ(Complete(QStringLiteral("SELECT GEN_ID(|")), QStringList{QStringLiteral("~GEN_EMP~")});
    EXPECT_EQ(Complete(QStringLiteral("EXECUTE PROCEDURE |")), (QStringList{"~EXE_EMP~", "~SEL_EMP~"}));
    EXPECT_EQ(Complete(QStringLiteral("EXCEPTION |")), QStringList{QStringLiteral("~E_BAD~")});
    TKLR_StatementType type = stUnknown;
    items = Complete(QStringLiteral("DROP TABLE |"), nullptr, nullptr, &type);
    EXPECT_TRUE(has(items, QStringLiteral("~EMPLOYEE~")));
    EXPECT_EQ(type, stDDL);
    // A join condition suggests the foreign key
    items = Complete(QStringLiteral("SELECT * FROM EMPLOYEE E JOIN DEPARTMENT D ON |"));
    // The suggestion is named after the two tables of the foreign key and shows the key column
    // after the bar. It is offered beside the ordinary columns and does not replace them.
    EXPECT_TRUE(has(items, QStringLiteral("~EMPLOYEE -> DEPARTMENT ~| (DEPT_NO)"))) << items.join(u' ').toStdString();
    EXPECT_TRUE(has(items, QStringLiteral("~D.DEPT_NO~|Char(3)"))) << items.join(u' ').toStdString();
    // Nothing, and nothing raised
    for (const char* text : {"|", "", "SELECT * FROM|", "SELECT * FROM A JOIN|", "SELECT A,|", "SELECT 'abc|"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(Complete(QString::fromLatin1(text)));
    }
    EXPECT_TRUE(Complete(QString()).isEmpty());
}

TEST_F(IBToolsServer, CompletionInsideRoutines) {
    // A trigger: NEW. and OLD. for every column, positioned on the typed text
    Run(QStringLiteral("create trigger TR_EMP for EMPLOYEE before insert as begin NEW.EMP_NO = 1; end"));
    // The trigger is passed to the completion as the object being edited, which is how the columns
    // of its table are known although the text names no table.
    auto* trigger = Supports<IKLR_BaseInterface>(schema->GetTriggers()->ByName(QStringLiteral("TR_EMP"), QString(), false));
    ASSERT_NE(trigger, nullptr);
    QString filter;
    QStringList items = Complete(QStringLiteral("AS BEGIN\n  NEW.|"), trigger, &filter);
    EXPECT_EQ(filter, QStringLiteral("NEW."));
    EXPECT_TRUE(items.contains(QStringLiteral("~NEW.EMP_NO~|Integer")) && items.contains(QStringLiteral("~OLD.SALARY~|Numeric(15, 2)")))
        << items.join(u' ').toStdString();
    // The five columns of EMPLOYEE appear twice, once with NEW. and once with OLD. The typed NEW.
    // is only the filter and does not shorten the list, and the OLD. items are present even for an
    // insert trigger.
    EXPECT_EQ(items.size(), 10);
    // A procedure body: the declared variables and the parameters after ":"
    auto* procedure = Supports<IKLR_BaseInterface>(schema->GetStoredProcedures()->ByName(QStringLiteral("EXE_EMP"), QString(), false));
    ASSERT_NE(procedure, nullptr);
    // The text is the procedure's body without its header, so P_ID can come only from the
    // procedure object. The types tell the sources apart: variables keep the spelling of the text,
    // INTEGER, while the parameter shows the schema's Integer.
    items = Complete(QStringLiteral("DECLARE VARIABLE V_COUNT INTEGER;\nDECLARE VARIABLE V_SUM NUMERIC(15,2);\nBEGIN\n"
                                    "  SELECT COUNT(*) FROM EMPLOYEE WHERE EMP_NO = :|"),
                     procedure);
    EXPECT_TRUE(items.contains(QStringLiteral("~:V_COUNT~|INTEGER")) && items.contains(QStringLiteral("~:V_SUM~|NUMERIC(15,2)")) &&
                items.contains(QStringLiteral("~:P_ID~|Integer")))
        << items.join(u' ').toStdString();
    // Inserting a parameter inserts its name with the colon
    auto* proc = Supports<IKLR_StoredProcedure>(procedure);
    QString text = QStringLiteral("~:P_ID~|Integer");
    // InsertHint rewrites the passed item in place: ~:P_ID~|Integer becomes :P_ID, with the tildes
    // and the type gone.
    EXPECT_TRUE(insight.InsertHint(text, proc->GetParameter(0)));
    EXPECT_EQ(text, QStringLiteral(":P_ID"));
}

// Compares the generated source character by character, including line breaks and blanks, so any
// change to the layout shows up here. The next but one test covers whether such procedures run.
TEST_F(IBToolsServer, SUIDTextsAsTheyStand) {
    auto f = SUIDFrame(QStringLiteral("T"));
    f->NameEdit(pkDelete)->setText(QStringLiteral("T_DEL"));
    // The key column alone is the parameter. Its name also serves as the variable, told apart from
    // the column by the colon.
    EXPECT_EQ(f->GetDeleteSQL(), QStringLiteral("CREATE PROCEDURE T_DEL ( ID Integer ) AS\r\nBEGIN\r\n  DELETE FROM T\r\n  WHERE ID = :ID;\r\nEND"));
    f->NameEdit(pkInsert)->setText(QStringLiteral("T_INS"));
    UseGenerator(f.get(), QStringLiteral("GEN_T"));
    Untick(f->Grid(pkInsert), QStringLiteral("ID"));
    // With ID unticked and a generator chosen, the key turns from a parameter into a local
    // variable. It is null at the start, so the IF takes a value from GEN_T, the insert uses it,
    // and O$ID returns it to the caller.
    EXPECT_EQ(f->GetInsertSQL(), QStringLiteral("CREATE PROCEDURE T_INS (\r\n    NAME VarChar(20) ) \r\n"
                                                "RETURNS (O$ID Integer)\r\nAS \r\nDECLARE VARIABLE ID Integer;\r\nBEGIN\r\n"
                                                "  IF (ID IS NULL OR ID = 0)\r\n  THEN ID = GEN_ID(GEN_T, 1);\r\n\r\n"
                                                "  INSERT INTO T (\r\n    ID,\r\n    NAME)\r\n  VALUES (\r\n    :ID,\r\n    :NAME);\r\n"
                                                "  O$ID = ID;\r\nEND"));
    f->NameEdit(pkUpdate)->setText(QStringLiteral("T_UPD"));
    // The key column is a parameter but appears only in the WHERE clause and is not assigned in
    // SET.
    EXPECT_EQ(f->GetUpdateSQL(), QStringLiteral("CREATE PROCEDURE T_UPD (\r\n    ID Integer,\r\n    NAME VarChar(20) ) AS\r\nBEGIN\r\n"
                                                "  UPDATE T SET\r\n    NAME = :NAME\r\n  WHERE\r\n    ID = :ID;\r\nEND"));
    f->NameEdit(pkInsertUpdate)->setText(QStringLiteral("T_IU"));
    // The insert is tried first. SQLCODE -803 reports a duplicate key, and its handler then
    // updates the row with that key. No separate lookup is needed to choose between the two.
    EXPECT_EQ(f->GetInsertUpdateSQL(),
              QStringLiteral("CREATE PROCEDURE T_IU (\r\n    ID Integer,\r\n    NAME VarChar(20) ) AS\r\nBEGIN\r\n"
                             "  INSERT INTO T (\r\n    ID,\r\n    NAME)\r\n  VALUES (\r\n    :ID,\r\n    :NAME);\r\n"
                             "  WHEN SQLCODE -803 DO\r\n    UPDATE T SET\r\n      NAME = :NAME\r\n    WHERE\r\n      ID = :ID;\r\nEND"));
    f->NameEdit(pkSelect)->setText(QStringLiteral("T_SEL"));
    EXPECT_EQ(f->GetSelectSQL(), QStringLiteral("CREATE PROCEDURE T_SEL RETURNS ( \r\n    ID Integer,\r\n    NAME VarChar(20) )\r\n AS \r\nBEGIN\r\n"
                                                "  FOR SELECT \r\n    ID,\r\n    NAME\r\n  FROM T\r\n  INTO \r\n    :ID,\r\n    :NAME\r\n"
                                                "  DO BEGIN\r\n       SUSPEND;\r\n     END\r\nEND\r\n"));
    // With every column unticked the RETURNS list is empty. Only the start of the text is
    // compared.
    Untick(f->Grid(pkSelect), QStringLiteral("ID"));
    Untick(f->Grid(pkSelect), QStringLiteral("NAME"));
    EXPECT_TRUE(f->GetSelectSQL().startsWith(QStringLiteral("CREATE PROCEDURE T_SEL RETURNS ( \r\n )\r\n AS \r\n")));
    // The generator's statement comes first, then the procedures in their order, without grants
    TDDLList* script = f->GetScript();
    // The order is fixed by GetScript and not by the order in which the texts were fetched above.
    // GEN_T is not in the database yet, so a statement that creates it is needed, and before the
    // insert procedure that uses it.
    EXPECT_EQ(Titles(script), (QStringList{"Create Generator", "Create SELECT Procedure (T_SEL)", "Create UPDATE Procedure (T_UPD)",
                                           "Create INSERT Procedure (T_INS)", "Create DELETE Procedure (T_DEL)",
                                           "Create INSERT/UPDATE Procedure (T_IU)"}));
    EXPECT_EQ(script->Get(0)->SQL, QStringLiteral("CREATE GENERATOR GEN_T"));
    // Without a key
    Run(QStringLiteral("create table NOKEY (A integer)"));
    // The schema's table list has already been searched for T in this test, before NOKEY existed,
    // so the new table is loaded on its own before the frame looks it up.
    schema->LoadSchemaObject(QStringLiteral("NOKEY"), otTable);
    auto g = SUIDFrame(QStringLiteral("NOKEY"));
    // Delete, update and insert-or-update need a key to find the row and return this message in
    // place of SQL. An insert can do without one, but then offers no generator.
    EXPECT_EQ(g->GetDeleteSQL(), QStringLiteral("No Primary Key available"));
    EXPECT_EQ(g->GetUpdateSQL(), QStringLiteral("No Primary Key available"));
    EXPECT_EQ(g->GetInsertUpdateSQL(), QStringLiteral("No Primary Key available"));
    EXPECT_FALSE(g->GetInsertSQL().contains(QStringLiteral("GEN_ID")));
    EXPECT_FALSE(g->rbUseGenerator->isEnabled());
}

// A generator yields a single integer, so the options are disabled for K2 with its two key columns
// and for DEPARTMENT with its char key.
TEST_F(IBToolsServer, GeneratorOptionsNeedASingleIntegerKey) {
    const struct {
        const char* table;
        bool enabled;
    } cases[] = {{"T", true}, {"K2", false}, {"DEPARTMENT", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        auto f = SUIDFrame(QString::fromLatin1(c.table));
        EXPECT_EQ(f->rbUseGenerator->isEnabled(), c.enabled);
        EXPECT_EQ(f->rbDontUseGenerator->isEnabled(), c.enabled);
        // Clicking the insert box keeps the rule
        f->ProcedureCheckBox(pkInsert)->click();
        // The second click restores the box to its first state, so the comparison that follows
        // covers both turning the insert off and turning it on again.
        f->ProcedureCheckBox(pkInsert)->click();
        EXPECT_EQ(f->rbUseGenerator->isEnabled(), c.enabled);
        EXPECT_EQ(f->cbGenerator->findText(QStringLiteral("GEN_EMP")) >= 0, true);
    }
}

TEST_F(IBToolsServer, EveryGeneratedScriptRunsOnTheServer) {
    const struct {
        QString table, key, other, generator;
    } cases[] = {
        {QStringLiteral("EMPLOYEE"), QStringLiteral("EMP_NO"), QStringLiteral("FIRST_NAME"), QStringLiteral("GEN_EMP_NEW")},
        // dialect 3 lower case: the generator and the key column delimited everywhere
        {QStringLiteral("t low"), QStringLiteral("id"), QStringLiteral("Name"), QStringLiteral("gen low")},
        {QString::fromUtf8("Größe \"Q\""), QStringLiteral("Nr"), QString::fromUtf8("Näme"), QString::fromUtf8("Gän \"Q\"")},
    };
    // The three cases run the same steps with names that need no quotes, names that need them for
    // their case, and names that contain quotes and non-ASCII letters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        auto f = SUIDFrame(c.table);
        // None of these generators exists yet, so the script has to begin with the statement that
        // creates it.
        UseGenerator(f.get(), c.generator);
        // only one column in the insert: the key is left out, so the generator's variable fills it
        for (int r = 0; r < f->Grid(pkInsert)->rowCount(); ++r)
            if (f->Grid(pkInsert)->item(r, 1)->text() != c.other) Untick(f->Grid(pkInsert), f->Grid(pkInsert)->item(r, 1)->text());
        TDDLList* script = f->GetScript();
        // One statement for the generator and one for each of the five procedures.
        ASSERT_EQ(script->Count(), 6);
        EXPECT_EQ(script->Get(0)->Title, QStringLiteral("Create Generator"));
        RunScript(script);
        // Called after the script has run, so that the new generator and procedures appear in the
        // schema's lists, where the next checks look for them.
        f->SyncSchema();
        EXPECT_NE(schema->GetSequences()->ByName(c.generator, QString(), false), nullptr);
        for (int kind : {pkSelect, pkUpdate, pkInsert, pkDelete, pkInsertUpdate})
            EXPECT_NE(schema->GetStoredProcedures()->ByName(f->GetProcName(kind), QString(), false), nullptr) << kind;
        // The SQL written by the test needs the same quoting as the generated SQL, so the names
        // are delimited by the schema.
        const QString table = schema->GetObjectDelimitedName(c.table, false);
        const QString key = schema->GetObjectDelimitedName(c.key, false);
        const QString other = schema->GetObjectDelimitedName(c.other, false);
        auto proc = [&](int kind) { return schema->GetObjectDelimitedName(f->GetProcName(kind), false); };
        // The insert takes its key from the new generator and returns it
        // The insert takes its key from the new generator and returns it as O$ + key
        EXPECT_TRUE(f->GetInsertSQL().contains(QStringLiteral("RETURNS (") + schema->GetObjectDelimitedName(QStringLiteral("O$") + c.key, false)));
        // The only parameter left is the non-key column. The key comes from the new generator,
        // whose first value with a step of 1 is 1, as the next line checks.
        Run(QStringLiteral("execute procedure %1 ('A')").arg(proc(pkInsert)));
        EXPECT_EQ(Value(QStringLiteral("select %1 from %2 where %3 = 'A'").arg(key, table, other)), QStringLiteral("1"));
        // Insert-or-update: a new key inserts, an existing one updates through SQLCODE -803
        QString iu = QStringLiteral("execute procedure %1 (7, 'B')").arg(proc(pkInsertUpdate));
        // EMPLOYEE has five columns and so five parameters. The department is null, which the
        // foreign key accepts without a matching row in DEPARTMENT.
        if (c.table == QLatin1String("EMPLOYEE")) iu = QStringLiteral("execute procedure %1 (7, 'B', 'L', null, 1.5)").arg(proc(pkInsertUpdate));
        Run(iu);
        // A temporary copy of the statement is altered, so key 7 stays and only the value changes
        // from B to C. As the key now exists, the procedure has to take its update branch.
        Run(QString(iu).replace(QStringLiteral("'B'"), QStringLiteral("'C'")));
        EXPECT_EQ(Value(QStringLiteral("select %1 from %2 where %3 = 7").arg(other, table, key)), QStringLiteral("C"));
        // The rows have the keys 1 and 7. A count of two shows that the second call added no row.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from %1").arg(table)), QStringLiteral("2"));
        // Delete
        Run(QStringLiteral("execute procedure %1 (7)").arg(proc(pkDelete)));
        // Only the row with the generated key 1 is left, so the delete has hit its own key alone.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from %1").arg(table)), QStringLiteral("1"));
    }
}

// Opens the pipelines over a chosen set of objects and compares their records, then prints the
// relations template from the same pipelines.
TEST_F(IBToolsServer, ReportDataOfEachPipeline) {
    for (const char* sql : {
             "create domain D_NAME varchar(20) character set ISO8859_1 not null check (value <> '') collate DE_DE",
             "create domain D_PLAIN varchar(10)",
             "create table PEOPLE (ID integer not null primary key, NAME D_NAME, NOTE D_PLAIN, BORN date)",
             "create index IX_PEOPLE_NAME on PEOPLE (NAME, NOTE)",
             "create descending index IX_PEOPLE_BORN on PEOPLE (BORN)",
             "create trigger TR_PEOPLE for PEOPLE active after update position 5 as begin end",
             "create view V_PEOPLE as select ID, NAME from PEOPLE",
             "create exception E_QUOTE 'say \"hi\"'",
             "create procedure P_TWO (A integer, B varchar(5)) returns (C integer) as begin C = A; end",
         })
        Run(QString::fromUtf8(sql));
    TdmodIBSchema data;
    // PRINT_Items is global, so any selection left by other code is cleared before this test
    // enters its own.
    PRINT_ClearItems();
    TKLR_InterfaceList relations(otRelation);
    relations.Add(schema->GetTables()->ByName(QStringLiteral("PEOPLE"), QString(), false));
    relations.Add(schema->GetViews()->ByName(QStringLiteral("V_PEOPLE"), QString(), false));
    TKLR_InterfaceList domains(otDomain), exceptions(otException), procedures(otStoredProcedure);
    domains.Add(schema->GetDomains()->ByName(QStringLiteral("D_NAME"), QString(), false));
    domains.Add(schema->GetDomains()->ByName(QStringLiteral("D_PLAIN"), QString(), false));
    exceptions.Add(schema->GetExceptions()->ByName(QStringLiteral("E_QUOTE"), QString(), false));
    procedures.Add(schema->GetStoredProcedures()->ByName(QStringLiteral("P_TWO"), QString(), false));
    // The global receives pointers to lists that are local to this test. They have to stay alive
    // while the pipelines are in use, and the entries are cleared before the lists go out of
    // scope.
    PRINT_Items[otRelation] = &relations;
    PRINT_Items[otDomain] = &domains;
    PRINT_Items[otException] = &exceptions;
    PRINT_Items[otStoredProcedure] = &procedures;
    const auto rows = &klrtest::PipelineRows;
    data.ppDomains.Open();
    // The datatype text already includes the character set and collation, and the separate
    // Characterset field is empty, hence the two bars in a row. The check constraint is given
    // without its CHECK keyword and parentheses.
    EXPECT_EQ(rows(data.ppDomains, {"Name", "Datatype", "Characterset", "CheckConstraint", "NotNull"}),
              (QStringList{"D_NAME|VarChar(20), ISO8859_1, DE_DE||value <> ''|True",
                           // the database's default character set and its default collation
                           "D_PLAIN|VarChar(10), UTF8, UTF8|||False"}));
    // The table: its columns (the system domains print empty), triggers and indices only
    data.ppRelations.Open();
    EXPECT_EQ(data.ppRelations.GetFieldText("Name"), QStringLiteral("PEOPLE"));
    EXPECT_TRUE(data.ppRelations.GetFieldText("ViewSource").isEmpty());
    // These are the records for PEOPLE, the first master record. The primary key column has no
    // named domain, so its Domain field is empty.
    EXPECT_EQ(rows(data.ppRelationColumns, {"RelationName", "Name", "Domain", "NotNull", "IsPrimaryKeyColumn"}),
              (QStringList{"PEOPLE|ID||True|True", "PEOPLE|NAME|D_NAME|True|False", "PEOPLE|NOTE|D_PLAIN|False|False",
                           "PEOPLE|BORN||False|False"}));
    EXPECT_EQ(rows(data.ppRelationTriggers, {"RelationName", "Name", "Timing", "Type", "Position", "Active"}),
              QStringList{"PEOPLE|TR_PEOPLE|AFTER|UPDATE|5|"});
    QStringList indices = rows(data.ppRelationIndices, {"Name", "ColumnList", "Unique", "Active", "Sort"});
    // Sorted so that the comparison does not depend on the order in which the schema lists the
    // indices. The index behind the primary key is not among the records.
    indices.sort();
    EXPECT_EQ(indices, (QStringList{"IX_PEOPLE_BORN|BORN|False|True|DESC", "IX_PEOPLE_NAME|NAME, NOTE|False|True|ASC"}));
    // The view: its source and no index records; the details follow the master
    data.ppRelations.MoveTo(1);
    EXPECT_EQ(data.ppRelations.GetFieldText("Name"), QStringLiteral("V_PEOPLE"));
    EXPECT_TRUE(data.ppRelations.GetFieldText("ViewSource").contains(QStringLiteral("select ID, NAME from PEOPLE")));
    EXPECT_EQ(data.ppRelationIndices.RecordCount(), 0);
    EXPECT_EQ(data.ppRelationColumns.RecordCount(), 2);
    data.ppExceptions.Open();
    // The pipeline adds a pair of quotes around the exception's text and leaves the inner ones as
    // they are, so they are not doubled.
    EXPECT_EQ(data.ppExceptions.GetFieldText("ExceptionText"), QStringLiteral("\"say \"hi\"\""));
    EXPECT_TRUE(data.ppExceptions.GetFieldText("DDL").startsWith(QStringLiteral("CREATE EXCEPTION E_QUOTE")));
    data.ppProcedures.Open();
    data.ppProcedureParameters.Open();
    // Input parameters come first and the returned C last, marked OUT.
    EXPECT_EQ(rows(data.ppProcedureParameters, {"Name", "ProcedureName", "Type", "Characterset"}),
              (QStringList{"A|P_TWO|IN|NOT IMPLEMENTED", "B|P_TWO|IN|NOT IMPLEMENTED", "C|P_TWO|OUT|NOT IMPLEMENTED"}));
    // An unknown field gives no value; nothing printed gives no records
    EXPECT_FALSE(data.ppProcedures.GetFieldValue(QStringLiteral("Bogus")).isValid());
    // No trigger list was entered in PRINT_Items, although the table has a trigger. The pipeline
    // opens without an error and has no current record to take a value from.
    data.ppTriggers.Open();
    EXPECT_EQ(data.ppTriggers.RecordCount(), 0);
    EXPECT_FALSE(data.ppTriggers.GetFieldValue(QStringLiteral("Name")).isValid());

    // The shipped relations template lays out each table's columns, triggers and indices
    auto texts = [](TKLR_Report& report) {
        // Collects the text of every item on every page. It says whether something was printed,
        // but not where.
        QStringList out;
        for (const TReportPage& page : report.PrepareReport())
            for (const TReportPageItem& item : page.Items) out << item.Text;
        return out;
    };
    // The pipeline was opened with two relations. It is closed before the view is removed from the
    // list, so that the report opens it afresh with PEOPLE alone.
    data.ppRelations.Close();
    relations.Delete(1);
    {
        TKLR_Report report;
        report.LoadFromFile(QStringLiteral(KLR_IB_REPORT_DIR "/ib_relations.rtm"));
        const QStringList shown = texts(report);
        for (const char* t : {"PEOPLE", "ID", "NAME", "NOTE", "BORN", "D_NAME", "TR_PEOPLE", "IX_PEOPLE_NAME", "NAME, NOTE", "IX_PEOPLE_BORN"})
            EXPECT_TRUE(shown.contains(QLatin1String(t))) << t;
        // The pipelines belong to data and not to the report, so they outlive it. They are closed
        // here so that the next report reads the empty selection and not the records of this one.
        report.ClosePipelines();
    }
    // An empty selection prints no record and raises nothing
    TKLR_InterfaceList none(otRelation);
    PRINT_Items[otRelation] = &none;
    {
        TKLR_Report report;
        report.LoadFromFile(QStringLiteral(KLR_IB_REPORT_DIR "/ib_relations.rtm"));
        QStringList shown;
        // The assignment stands inside the check, so an exception is reported as a failure and
        // shown stays an empty list for the next line.
        EXPECT_NO_THROW(shown = texts(report));
        EXPECT_FALSE(shown.contains(QStringLiteral("PEOPLE")));
        report.ClosePipelines();
    }
    PRINT_ClearItems();
}

TEST(IBReportTemplates, EveryShippedTemplateLoadsAndNamesTheModulesPipelines) {
    // The data module is not used by name below, but it has to exist while the templates are
    // checked, because its pipelines are what the lookup by name is meant to find.
    TdmodIBSchema data;
    for (const char* name : {"relations", "indices", "domains", "triggers", "procedures", "sequences", "exceptions", "ext_functions"}) {
        SCOPED_TRACE(name);
        TKLR_Report report;
        EXPECT_NO_THROW(report.LoadFromFile(QStringLiteral(KLR_IB_REPORT_DIR "/ib_%1.rtm").arg(QLatin1String(name))));
        // Fatal on failure, because the loop below takes the pipeline names from the template.
        ASSERT_TRUE(report.HasTemplate());
        for (const QString& pipeline : report.Template().PipelineNames())
            EXPECT_NE(KLR_FindReportPipeline(pipeline), nullptr) << pipeline.toStdString();
    }
}

}  // namespace
