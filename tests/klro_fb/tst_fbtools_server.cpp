// The Firebird module's pages on the catalogue fixture, against the Firebird test server over TCP
// and the embedded engine: the procedure generator's every script compiles and runs (a new
// generator with a quote and non-ASCII letters filling the key, insert-or-update on an existing
// key, the quoted non-ASCII table), the plan view draws a real three-table join with its ORDER
// and INDEX reads nested, and the statistics page shows the rows each run read and changed.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <memory>

#include "FBPlanSamples.h"
#include "FBServerSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIBFamilyInsightSupport.h"
#include "KlrIBFamilyStatisticsSupport.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "fFBPlanalyzerFrame.h"
#include "fFBStatisticsFrame.h"
#include "fFBToolPages.h"
#include "uCustomVisualDesignItem.h"
#include "uFBSchema.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityNames.h"
#include "uKLR_DB.h"
#include "uKLR_DDLList.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uReport.h"
#include "uReportArchive.h"
#include "uReportPipeline.h"
#include "KlrReportPipelineSupport.h"
#include "dmFbSchemaPrint.h"
#include "uKLR_InterfaceList.h"
#include "uVisualDesignBox.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

namespace {

using fbtest::Engine;

// Each test runs once per engine, on a fresh database filled by the catalogue fixture, with a
// schema bound to its connection. The helpers work on those members: Page opens the generator page
// for a table, Keep ticks its columns, RunScript runs what it generated, and Value reads back a
// single result. Nothing carries over between tests, so row counts and generated keys can be given
// as fixed numbers.
class FBToolsServer : public WidgetTest, public ::testing::WithParamInterface<Engine> {
protected:
    // The server requirement stands before the choice of engine, so it holds for the embedded runs
    // too. The fixture's objects are created before the schema object, so whatever the schema
    // reads from the catalogue already has them.
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        klrfb::VersionTable().UseFile(QString());
        if (GetParam() == Engine::Tcp) {
            // The process id keeps parallel runs apart, and the test name keeps tests of one run
            // apart. Names of parameterised tests have the form Test/Param; the slash would be
            // read as a directory separator, so it becomes an underscore.
            const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                                     .filePath(QStringLiteral("fbtools_%1_%2.fdb")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                                            .replace(QLatin1Char('/'), QLatin1Char('_'))));
            // Creating a database fails on a file that already exists, and process ids come round
            // again. When there is no such file, remove just returns false, which is ignored.
            QFile::remove(file);
            conn = klrfbtest::NewServerConnection(ctFirebird, file);
            klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        } else {
            dir = std::make_unique<klrtest::TempDir>();
            conn = klrfbtest::NewEmbeddedDatabase(ctFirebird, dir->File(QStringLiteral("fbtools.fdb")));
        }
        klrfbtest::RunCatalogueFixture(conn.get());
        schema.reset(new TFBSchema);
        schema->SetConnection(conn.get());
    }
    // The order matters: the schema holds a plain pointer to the connection and goes first, the
    // drop needs the connection still open, and the directory goes once the database file is
    // closed. The connection is null if SetUp stopped before making one.
    void TearDown() override {
        schema.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
        conn.reset();
        dir.reset();
        WidgetTest::TearDown();
    }
    // First column of the first row. The marker keeps a query without rows apart from one whose
    // value is an empty text.
    QString Value(const QString& sql) {
        const QStringList rows = klrfbtest::FirstColumn(conn.get(), sql);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
    }
    // The frame has no parent, so the returned pointer is its owner. A missing table is reported
    // with EXPECT because ASSERT needs a function returning void.
    std::unique_ptr<TfrmFBCreateSUIDProcsFrame> Page(const QString& table) {
        std::unique_ptr<TfrmFBCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmFBCreateSUIDProcsFrame>(nullptr, schema.get()));
        auto* relation = Supports<IKLR_Relation>(schema->GetTables()->ByName(table, QString(), false));
        EXPECT_NE(relation, nullptr) << table.toStdString();
        f->SetRelation(relation);
        return f;
    }
    // Leaves only `keep` ticked in the grid of a kind
    static void Keep(TfrmFBCreateSUIDProcsFrame* f, int kind, const QStringList& keep) {
        // Column 0 of the grid carries the check box and column 1 the column's name. A name in
        // keep that the grid does not have is passed over silently.
        QTableWidget* grid = f->Grid(kind);
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->item(r, 0)->setCheckState(keep.contains(grid->item(r, 1)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    // ASSERT leaves this helper and not the calling test, so after a failed statement the rest of
    // the script is not run but the test's own checks still are. The trace names the statement at
    // fault.
    void RunScript(TDDLList* list) {
        for (int i = 0; i < list->Count(); ++i) {
            SCOPED_TRACE((list->Get(i)->Title + QStringLiteral(": ") + list->Get(i)->SQL).toStdString());
            ASSERT_NO_THROW(klrfbtest::Execute(conn.get(), list->Get(i)->SQL));
        }
    }
    // The name as it must stand in a statement. Comparisons with the catalogue use GetProcName
    // directly, since the catalogue holds names without quotes.
    QString Proc(TfrmFBCreateSUIDProcsFrame* f, int kind) { return schema->GetObjectDelimitedName(f->GetProcName(kind), false); }
    // The catalogue pads names with blanks to a fixed width; without the trim no name would match.
    QStringList ServerProcedures() {
        return klrfbtest::FirstColumn(conn.get(), QStringLiteral("select trim(rdb$procedure_name) from rdb$procedures"));
    }

    std::unique_ptr<klrtest::TempDir> dir;  // before the connection: its file goes after the drop
    std::unique_ptr<TKLR_Connection> conn;
    fbtest::SchemaPtr schema;
};

TEST_P(FBToolsServer, EveryGeneratedScriptCompilesAndRuns) {
    const QString generator = QString::fromUtf8("Gän \"Q\"");
    {
        SCOPED_TRACE("ORDERS with a new generator");
        auto f = Page(QStringLiteral("ORDERS"));
        // setChecked does not emit clicked, so the page's click handler is called by hand, after
        // both the radio button and the generator name are set.
        f->rbUseGenerator->setChecked(true);
        f->cbGenerator->setCurrentText(generator);
        f->rbDontUseGeneratorClick();
        ASSERT_TRUE(f->GeneratorUsed());
        EXPECT_TRUE(f->GeneratorToCreate());
        // The ticked columns become the parameters of the procedure, which is why the calls below
        // pass one value to the insert and two to insert-or-update. With ID left out of the
        // insert, its value has to come from the generator.
        Keep(f.get(), pkInsert, {QStringLiteral("NOTE")});
        Keep(f.get(), pkInsertUpdate, {QStringLiteral("ID"), QStringLiteral("NOTE")});
        TDDLList* script = f->GetScript();
        // Five procedures and the statement creating the generator. The quoted table below needs
        // no generator and gets five.
        ASSERT_EQ(script->Count(), 6);
        RunScript(script);
        const QStringList procedures = ServerProcedures();
        for (int kind : {pkSelect, pkUpdate, pkInsert, pkDelete, pkInsertUpdate})
            EXPECT_TRUE(procedures.contains(f->GetProcName(kind))) << f->GetProcName(kind).toStdString();
        // Single quotes are doubled for the literal; this name has none, and its double quotes
        // need no escaping between single ones.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = '%1'")
                            .arg(QString(generator).replace(QLatin1Char('\''), QStringLiteral("''")))),
                  QStringLiteral("1"));
        // The new generator fills the key
        klrfbtest::Execute(conn.get(), QStringLiteral("execute procedure %1 ('A')").arg(Proc(f.get(), pkInsert)));
        // A new generator stands at 0, so its first value is 1.
        EXPECT_EQ(Value(QStringLiteral("select ID from ORDERS where NOTE = 'A'")), QStringLiteral("1"));
        // Insert-or-update: a new key inserts, the same key again updates
        klrfbtest::Execute(conn.get(), QStringLiteral("execute procedure %1 (7, 'B')").arg(Proc(f.get(), pkInsertUpdate)));
        klrfbtest::Execute(conn.get(), QStringLiteral("execute procedure %1 (7, 'C')").arg(Proc(f.get(), pkInsertUpdate)));
        EXPECT_EQ(Value(QStringLiteral("select NOTE from ORDERS where ID = 7")), QStringLiteral("C"));
        // One row is the generated key 1, the other is key 7, inserted as B and then updated to C.
        // Had the second call inserted as well, it would have failed on the key or left three
        // rows. The delete of 7 then leaves one.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from ORDERS")), QStringLiteral("2"));
        klrfbtest::Execute(conn.get(), QStringLiteral("execute procedure %1 (7)").arg(Proc(f.get(), pkDelete)));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from ORDERS")), QStringLiteral("1"));
    }
    {
        SCOPED_TRACE("the quoted non-ASCII table");
        auto f = Page(klrfbtest::FixtureUmlautTable());
        EXPECT_FALSE(f->GeneratorUsed());
        TDDLList* script = f->GetScript();
        ASSERT_EQ(script->Count(), 5);
        RunScript(script);
        const QStringList procedures = ServerProcedures();
        for (int kind : {pkSelect, pkUpdate, pkInsert, pkDelete, pkInsertUpdate})
            EXPECT_TRUE(procedures.contains(f->GetProcName(kind))) << f->GetProcName(kind).toStdString();
        // The doubled quote in the literal arrives as a single one, so the stored key is Zoë's.
        // The select and the delete below must write it the same way to find the row.
        klrfbtest::Execute(conn.get(), QString::fromUtf8("execute procedure %1 ('Zoë''s', 'w')").arg(Proc(f.get(), pkInsert)));
        const QString table = schema->GetObjectDelimitedName(klrfbtest::FixtureUmlautTable(), false);
        EXPECT_EQ(Value(QString::fromUtf8("select \"Wert\" from %1 where \"Näme\" = 'Zoë''s'").arg(table)), QStringLiteral("w"));
        klrfbtest::Execute(conn.get(), QString::fromUtf8("execute procedure %1 ('Zoë''s')").arg(Proc(f.get(), pkDelete)));
        // The row inserted above was the table's only one, so a count of 0 shows that the delete
        // matched the key with its quote and its non-ASCII letter.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from %1").arg(table)), QStringLiteral("0"));
    }
    {
        SCOPED_TRACE("CUSTOMER with its two-column key");
        auto f = Page(QStringLiteral("CUSTOMER"));
        TDDLList* script = f->GetScript();
        // These procedures are created but not called: what is checked is that the server accepts
        // the code generated for a key of two columns.
        RunScript(script);
        const QStringList procedures = ServerProcedures();
        for (int kind : {pkSelect, pkUpdate, pkInsert, pkDelete, pkInsertUpdate})
            EXPECT_TRUE(procedures.contains(f->GetProcName(kind))) << f->GetProcName(kind).toStdString();
    }
}

TEST_P(FBToolsServer, ThePlanViewDrawsARealJoinNested) {
    std::unique_ptr<TfrmFBPlanalyzerFrame> frame(KLR_CreateForm<TfrmFBPlanalyzerFrame>(nullptr, schema.get()));
    frame->resize(800, 400);
    const QString plan = klrtest::PreparedPlan(conn.get(), QLatin1String(kThreeTableJoinWithPlan));
    SCOPED_TRACE(plan.toStdString());
    ASSERT_NO_THROW(frame->AnalyzePlan(plan));
    // One box per table read of the three, and for O's ORDER read its nested INDEX read
    QStringList boxes;
    // Items without a caption and items of other classes are left out. An entry is the image index
    // and the caption, so two reads of the same table stay apart, as 0:O and 1:O do.
    for (TCustomVisualDesignItem* item : frame->VBox->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && !g->Caption.isEmpty())
            boxes << QStringLiteral("%1:%2").arg(g->ImageIndex).arg(g->Caption);
    // The order in which the box holds its items is not part of the expectation.
    boxes.sort();
    EXPECT_EQ(boxes, (QStringList{"0:C", "0:O", "0:P", "1:O"}));
    // The constraint indices the plan names are the schema's: their hint lists their columns
    for (TCustomVisualDesignItem* item : frame->VBox->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->Caption == QLatin1String("C"))
            EXPECT_TRUE(g->GetHintText()->join(u'|').contains(QStringLiteral("PK_CUSTOMER (ID, REGION)"))) << g->GetHintText()->join(u'|').toStdString();
}

// The statistics page fed by the server: a block that inserts, updates and deletes through the
// primary key, then a natural read of what is left; each run's text replaces the grid
TEST_P(FBToolsServer, TheStatisticsPageShowsEachRunsRowsPerTable) {
    std::unique_ptr<TfrmFBStatisticsFrame> frame(KLR_CreateForm<TfrmFBStatisticsFrame>());
    auto rowOf = [&](const QString& table) { return klrtest::StatisticsRow(*frame, table); };
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
    // The statistics are requested before the statement runs, and read from it afterwards.
    st->SetProperty(QString::fromLatin1(klr_names::STATISTICS), QStringLiteral("1"));
    // A single block makes all five changes, so one statistics text covers three inserts, one
    // update and one delete.
    st->GetSQL().SetText(QStringLiteral("execute block as begin "
                                        "insert into ORDERS (ID, AMOUNT, NOTE) values (1, 1, 'a'); "
                                        "insert into ORDERS (ID, AMOUNT, NOTE) values (2, 2, 'b'); "
                                        "insert into ORDERS (ID, AMOUNT, NOTE) values (3, 3, 'c'); "
                                        "update ORDERS set AMOUNT = 7 where ID = 2; "
                                        "delete from ORDERS where ID = 3; end"));
    ASSERT_NO_THROW(st->Execute());
    const QString changed = st->Statistics();
    SCOPED_TRACE(changed.toStdString());
    frame->ShowStatistics(changed);
    const QStringList cells = rowOf(QStringLiteral("ORDERS")).split(u'|');
    // Fatal on purpose, because the lines below index into the cells. The first two cells count
    // natural and indexed reads, the last one inserts; the two between are update and delete, one
    // each here.
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells.mid(2), (QStringList{"1", "1", "3"}));
    // the update and the delete found their rows through the key
    EXPECT_GE(cells[1].toInt(), 2);

    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
    cur->SetProperty(QString::fromLatin1(klr_names::STATISTICS), QStringLiteral("1"));
    cur->GetSQL().SetText(QStringLiteral("select ID from ORDERS"));
    cur->Open();
    int fetched = 0;
    // Rows are counted as read when they are fetched, so the cursor runs to its end before its
    // statistics are asked for, and they are taken before it is closed.
    for (; !cur->GetEof(); cur->Next()) ++fetched;
    EXPECT_EQ(fetched, 2);
    frame->ShowStatistics(cur->Statistics());
    cur->Close();
    // Two rows are left of the three inserted, both read without an index. The other counts are
    // zero and show as empty cells.
    EXPECT_EQ(rowOf(QStringLiteral("ORDERS")), QStringLiteral("2||||"));
    // Still one row: the second text took the place of the first and was not added below it.
    EXPECT_EQ(frame->grdTableStats->rowCount(), 1);
}

TEST_P(FBToolsServer, ReportDataOfEachPipelineOverTheServersObjects) {
    for (const char* sql : {
             "create domain D_WIN varchar(10) character set WIN1252",
             "create trigger TR_ORDERS_UD for ORDERS active before update or delete position 3 as begin end",
             "create exception E_QUOTE 'say \"hi\"'",
             "create sequence G_NEG",
             "alter sequence G_NEG restart with -5",
             "create sequence G_BIG",
             "alter sequence G_BIG restart with 5000000000",
         })
        klrfbtest::Execute(conn.get(), QString::fromUtf8(sql));
    // A new schema object, so that its lists are read with the objects just created in them.
    schema.reset(new TFBSchema);
    schema->SetConnection(conn.get());
    TdmodFbSchemaPrint data;
    PRINT_ClearItems();
    auto byName = [](TKLR_InterfaceList* list, const char* name) {
        IKLR_BaseInterface* o = list ? list->ByName(QString::fromUtf8(name), QString(), false) : nullptr;
        EXPECT_NE(o, nullptr) << name;
        return o;
    };
    TKLR_InterfaceList relations(otRelation), domains(otDomain), triggers(otTrigger), exceptions(otException), generators(otSequence);
    // The order counts: records come out in list order, so the table is record 0 and the view is
    // the one MoveTo(1) reaches further down.
    relations.Add(byName(schema->GetTables(), "ORDERS"));
    relations.Add(byName(schema->GetViews(), "V_ORDERS"));
    domains.Add(byName(schema->GetDomains(), "D_WIN"));
    domains.Add(byName(schema->GetDomains(), "D_DEFAULT"));
    triggers.Add(byName(schema->GetTriggers(), "TR_ORDERS_UD"));
    exceptions.Add(byName(schema->GetExceptions(), "E_QUOTE"));
    generators.Add(byName(schema->GetSequences(), "G_NEG"));
    generators.Add(byName(schema->GetSequences(), "G_BIG"));
    // The global item table gets the addresses of local lists. It is cleared at the end of this
    // part, after the relations pipeline is closed, so that no entry points at a list that has
    // gone.
    PRINT_Items[otRelation] = &relations;
    PRINT_Items[otDomain] = &domains;
    PRINT_Items[otTrigger] = &triggers;
    PRINT_Items[otException] = &exceptions;
    PRINT_Items[otSequence] = &generators;
    const auto rows = &klrtest::PipelineRows;
    // A WIN1252 domain without a collation of its own (the schema reports the character set's
    // default collation, which then follows); a numeric domain prints its type alone
    data.ppDomains.Open();
    const QStringList domainRows = rows(data.ppDomains, {"Name", "Datatype", "Characterset", "Collation", "Default", "NotNull"});
    ASSERT_EQ(domainRows.size(), 2);
    EXPECT_TRUE(domainRows[0].startsWith(QStringLiteral("D_WIN|VarChar(10), WIN1252"))) << domainRows[0].toStdString();
    // The character set is part of the datatype text, so its own field is empty, as are collation
    // and default: four bars in a row before NotNull.
    EXPECT_TRUE(domainRows[0].endsWith(QStringLiteral("||||False"))) << domainRows[0].toStdString();
    EXPECT_EQ(domainRows[1], QStringLiteral("D_DEFAULT|Integer|||0|False"));
    // The table: the server's own domains print empty
    data.ppRelations.Open();
    EXPECT_EQ(data.ppRelations.GetFieldText("Name"), QStringLiteral("ORDERS"));
    EXPECT_TRUE(data.ppRelations.GetFieldText("ViewSource").isEmpty());
    // The column records follow the current relation, here ORDERS. Only AMOUNT and NOTE were
    // declared with a named domain; the others show an empty one.
    EXPECT_EQ(rows(data.ppRelationColumns, {"RelationName", "Name", "Domain", "NotNull", "IsPrimaryKeyColumn"}),
              (QStringList{"ORDERS|ID||True|True", "ORDERS|CUST_ID||False|False", "ORDERS|CUST_REGION||False|False",
                           "ORDERS|AMOUNT|D_DEFAULT|False|False", "ORDERS|NOTE|D_PLAIN|False|False", "ORDERS|PARENT_ID||False|False"}));
    QStringList relationTriggers = rows(data.ppRelationTriggers, {"Name", "Timing", "Type", "Position"});
    relationTriggers.sort();
    // Insert or update prints INSERT; update or delete prints UPDATE
    EXPECT_EQ(relationTriggers, (QStringList{"TR_ORDERS_BI|BEFORE|INSERT|5", "TR_ORDERS_MULTI|BEFORE|INSERT|2", "TR_ORDERS_UD|BEFORE|UPDATE|3"}));
    QStringList relationIndices = rows(data.ppRelationIndices, {"Name", "ColumnList", "Unique", "Active", "Sort"});
    relationIndices.sort();
    // The index behind the primary key on ID is not among them: only the two indices created as
    // such are listed.
    EXPECT_EQ(relationIndices, (QStringList{"IX_ORDERS_AMOUNT|AMOUNT|False|True|ASC", "IX_ORDERS_NOTE|NOTE|True|True|ASC"}));
    // The view: its source, its columns and no index records
    data.ppRelations.MoveTo(1);
    EXPECT_EQ(data.ppRelations.GetFieldText("Name"), QStringLiteral("V_ORDERS"));
    EXPECT_FALSE(data.ppRelations.GetFieldText("ViewSource").isEmpty());
    // Moving the relation moved its detail records with it; without records a field gives an
    // invalid value and no error.
    EXPECT_EQ(data.ppRelationColumns.RecordCount(), 3);
    EXPECT_EQ(data.ppRelationIndices.RecordCount(), 0);
    EXPECT_FALSE(data.ppRelationIndices.GetFieldValue(QStringLiteral("Name")).isValid());
    data.ppTriggers.Open();
    EXPECT_EQ(rows(data.ppTriggers, {"Name", "RelationName", "Timing", "Type", "Active"}), QStringList{"TR_ORDERS_UD|ORDERS|BEFORE|UPDATE|True"});
    data.ppExceptions.Open();
    EXPECT_EQ(data.ppExceptions.GetFieldText("ExceptionText"), QStringLiteral("\"say \"hi\"\""));
    EXPECT_TRUE(data.ppExceptions.GetFieldText("DDL").startsWith(QStringLiteral("CREATE EXCEPTION E_QUOTE"))) << data.ppExceptions.GetFieldText("DDL").toStdString();
    data.ppGenerators.Open();
    // One value is negative and the other does not fit into 32 bits, so a reading cut to an
    // unsigned or a 32-bit number would show.
    EXPECT_EQ(rows(data.ppGenerators, {"Name", "CurrentValue"}), (QStringList{"G_NEG|-5", "G_BIG|5000000000"}));
    data.ppRelations.Close();
    PRINT_ClearItems();

    // The relations report through the built template: each table's columns, triggers and
    // indices, printed to PDF through the print dialog and to an archive whose texts are read
    const QString shipped = PRINT_ReportFileName(stFirebird, otRelation);
    ASSERT_TRUE(shipped.endsWith(QStringLiteral("/fb_relations.rtm"))) << shipped.toStdString();
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    klrtest::TempDir out;
    const QString pdf = out.File(QStringLiteral("relations.pdf"));
    int printDialogs = 0;
    // Every prompt is answered with OK. The print dialog is also counted and its printer sent to a
    // file; the name ends in .pdf, which makes QPrinter write PDF instead of going to a device.
    // The handler refers to locals of this test.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (auto* print = qobject_cast<QPrintDialog*>(r.dialog)) {
            ++printDialogs;
            print->printer()->setOutputFileName(pdf);
        }
        return a;
    });
    TKLR_InterfaceList tables(otTable);
    tables.Add(byName(schema->GetTables(), "ORDERS"));
    tables.Add(byName(schema->GetTables(), "CUSTOMER"));
    // Value-initialised, so the object types not set here hold null.
    TKLR_ObjectLists lists{};
    lists[otTable] = &tables;
    {
        // The report has a scope of its own and is destroyed before the file is read.
        TKLR_Report report;
        PRINT_Selection(&report, schema.get(), lists, KStringList(), pmPrint);
    }
    EXPECT_EQ(printDialogs, 1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The line break in the pattern keeps the /Pages tree node from being counted as a page.
    EXPECT_GE(file.readAll().count(QByteArrayLiteral("/Type /Page\n")), 1);
    {
        TKLR_Report report;
        report.DeviceType = QStringLiteral("ArchiveFile");
        report.AllowPrintToArchive = true;
        report.ArchiveFileName = out.File(QStringLiteral("relations.raf"));
        PRINT_PrintList(&report, schema.get(), &tables);
        QStringList texts;
        for (const TReportPage& page : KLR_ReadReportArchive(report.ArchiveFileName))
            for (const TReportPageItem& item : page.Items) texts << item.Text;
        // contains compares whole items, so each name must be printed as a text of its own, and
        // the columns of the two-column index as one joined text.
        for (const char* t : {"CUSTOMER", "ORDERS", "CUST_REGION", "PARENT_ID", "TR_ORDERS_BI", "TR_ORDERS_UD", "IX_ORDERS_AMOUNT",
                              "IX_CUSTOMER_NAME_DESC", "NAME, REGION"})
            EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    }
    // An empty selection prints nothing and raises nothing
    TKLR_InterfaceList none(otTable);
    TKLR_ObjectLists empty{};
    empty[otTable] = &none;
    printDialogs = 0;
    {
        TKLR_Report report;
        EXPECT_NO_THROW(PRINT_Selection(&report, schema.get(), empty, KStringList(), pmPrint));
    }
    EXPECT_EQ(printDialogs, 0);
    // Printing left the caller's list as it was.
    EXPECT_EQ(tables.Count(), 2);
    PRINT_ClearItems();
}

INSTANTIATE_TEST_SUITE_P(Engines, FBToolsServer, fbtest::kEngines, fbtest::EngineName);

}  // namespace
