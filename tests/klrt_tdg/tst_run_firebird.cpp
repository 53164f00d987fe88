// Fill runs on the Firebird 3 test server through the InterBase connectivity library. The
// InterBase object module has no tables yet, so the catalog comes from the fake object module,
// kept in step with the DDL each test runs. What the run wrote is read back over a connection of
// the test's own: commit points, NULL shares, generator-only tables, BLOBs from a folder,
// referenced values, emptying order, indices and triggers switched on again after a stop, names
// that need quotes or hold non-ASCII letters, the error log, and the attachment removed mid-run.
#include <gtest/gtest.h>

#include <set>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <functional>
#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "TdgTestSupport.h"
#include "UTFillProjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uTFillStructureEngineZNR.h"

KLR_FB_TEST_PROGRAM();

using klrtest::Env;
using klrtest::Server;
using namespace tdgtest;

namespace {

QString RunFirebirdMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

class FillFirebird : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("tdg_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        QFile::remove(file);
        fb = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
        schema = new TTdgSchema;
        projects = std::make_unique<TFillProjects>();
        projects->Random.Seed(7);
        projects->onTaskUpdate = [this](TFillProject*, const QString& t) { tasks << t; };
    }
    void TearDown() override {
        projects.reset();
        engine.reset();
        if (schema) FreeObject(schema);
        if (fb) {
            try {
                if (!fb->GetConnected()) fb->Connect();
                fb->DropDatabase();
            } catch (...) {
            }
        }
    }
    void Exec(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(fb.get(), false));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(fb.get()));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        st->GetSQL().SetText(sql);
        st->Execute();
        tr->Commit();
    }
    QStringList Rows(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(fb.get(), false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(fb.get()));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        QStringList rows;
        for (; !q->GetEof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->GetFieldCount(); ++i) cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
            rows << cells.join(QLatin1Char('|'));
        }
        q->Close();
        if (tr->GetInTransaction()) tr->Commit();
        return rows;
    }
    int Count(const QString& table) { return Rows(QStringLiteral("select count(*) from %1").arg(table)).value(0).toInt(); }
    void Build() {
        LoadSubObjects(schema);
        engine = std::make_unique<TFillStructureEngineZNR>(fb.get(), nullptr, schema);
        projects->SetStructureEngine(engine.get());
        projects->CreateStructure();
    }
    TFillProject* Project(const QString& table) {
        for (int i = 0; i < projects->ProjectCount(); ++i)
            if (projects->getFillProject(i)->TableName == table) return projects->getFillProject(i);
        return nullptr;
    }
    template <class F = TCustomFillField>
    F* Field(TFillProject* p, const QString& column) {
        for (const auto& f : p->FillFields())
            if (f->ColumnName == column) return dynamic_cast<F*>(f.get());
        return nullptr;
    }
    // T (ID from GEN_T, V varchar, N integer) with a user index and a trigger
    void MakeT() {
        Exec("create table T (ID integer not null constraint PK_T primary key, V varchar(30), N integer)");
        Exec("create sequence GEN_T");
        Exec("create index IX_T_V on T (V)");
        Exec("create trigger TRG_T_BI for T before insert as begin new.N = coalesce(new.N, 0) + 1; end");
        schema->Catalog.tables = {{"T", false, {}, {C("ID", dtInt32, true), C("V", dtVarChar, false, "30"), C("N", dtInt32)}}};
        schema->Catalog.sequences = {"GEN_T"};
        schema->Catalog.indices = {{"IX_T_V", "T"}};
        schema->Catalog.triggers = {{"TRG_T_BI", "T", ""}};
        Build();
        t = Project("T");
        t->doFill = true;
        auto* id = Field<TIntegerFillField>(t, "ID");
        id->FillType = 5;
        id->GeneratorName = QStringLiteral("GEN_T");
        auto* v = Field<TTextFillField>(t, "V");
        v->FillType = 20;
        v->Mask = QStringLiteral("[v]#S:5;[]");
    }

    QString file;
    std::unique_ptr<TKLR_Connection> fb;
    TTdgSchema* schema = nullptr;
    std::unique_ptr<TFillStructureEngineZNR> engine;
    std::unique_ptr<TFillProjects> projects;
    TFillProject* t = nullptr;
    QStringList tasks;
};

TEST_F(FillFirebird, CommitsAfterEveryThousandRowsAreSeenFromAnotherConnection) {
    MakeT();
    t->Rows = 2500;
    t->RowsPerTransaction = 1000;
    std::vector<std::pair<int, int>> seen;
    projects->onFillProgress = [&](TFillProject*, int row, int, int, double, double) {
        if (row == 900 || row == 1100 || row == 2100) seen.emplace_back(row, Count("T"));
    };
    projects->startInsert();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{900, 0}, {1100, 1000}, {2100, 2000}}));
    EXPECT_EQ(Count("T"), 2500);
    EXPECT_EQ(Rows("select min(ID), max(ID), count(distinct V), min(V), max(V), min(N), max(N) from T"),
              QStringList{"1|2500|2500|v00001|v02500|1|1"});
    EXPECT_EQ(t->Statistics->RowsInserted, 2500);
    EXPECT_EQ(t->Statistics->Errors, 0);
    EXPECT_EQ(tasks.filter("Committing data").size(), 2);

    // nothing to insert: the table is still prepared and closed
    t->Rows = 0;
    projects->startInsert();
    EXPECT_EQ(Count("T"), 2500);
    EXPECT_TRUE(t->Statistics->ErrorLog.Lines().contains("Rows inserted: 0"));
}

TEST_F(FillFirebird, NullSharesOfAllAndNoneAndAGeneratorOnlyTable) {
    MakeT();
    t->Rows = 300;
    auto* v = Field(t, "V");
    v->IncludeNulls = true;
    v->NullPercentage = 100;
    auto* n = Field<TIntegerFillField>(t, "N");
    n->FillType = 1;
    n->StaticValue = 10;
    n->IncludeNulls = true;
    n->NullPercentage = 0;
    // ID takes no NULL: a share saved for it is dropped
    Field(t, "ID")->IncludeNulls = true;
    Field(t, "ID")->NullPercentage = 100;
    projects->startInsert();
    EXPECT_EQ(Rows("select count(*), count(V), count(N), min(N), count(ID) from T"), QStringList{"300|0|300|11|300"});

    // only the generator-filled column: an INSERT without parameters
    v->FillType = 0;
    n->FillType = 0;
    EXPECT_EQ(t->InsertLines(), (QStringList{"insert into T (", "ID", ")", "values (", "Gen_ID(GEN_T,1)", ")"}));
    t->Rows = 20;
    projects->startInsert();
    EXPECT_EQ(Rows("select count(*), max(ID) from T"), QStringList{"320|320"});
}

TEST_F(FillFirebird, BlobsComeFromTheFilesOfAFolder) {
    klrtest::TempDir dir;
    QDir(dir.Path()).mkdir("docs");
    QSet<QByteArray> contents;
    for (int i = 0; i < 3; ++i) {
        QByteArray b(1000 * (i + 1), char('a' + i));
        b[0] = '\0';
        b[1] = char(0xFF);
        QFile f(dir.File(QStringLiteral("docs/f%1.bin").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        contents.insert(b);
    }
    Exec("create table DOCS (ID integer not null primary key, BODY blob sub_type binary)");
    Exec("create sequence GEN_DOCS");
    schema->Catalog.tables = {{"DOCS", false, {}, {C("ID", dtInt32, true), C("BODY", dtBLOB)}}};
    schema->Catalog.sequences = {"GEN_DOCS"};
    Build();
    // the engine may work on the host's connection itself: it then neither closes nor frees it
    engine->UseConnection(fb.get());
    TFillProject* p = Project("DOCS");
    p->doFill = true;
    p->Rows = 30;
    Field<TIntegerFillField>(p, "ID")->FillType = 5;
    Field<TIntegerFillField>(p, "ID")->GeneratorName = "GEN_DOCS";
    auto* body = Field<TBlobFillField>(p, "BODY");
    body->FillType = 2;
    body->Folder = dir.File("docs");
    projects->startInsert();
    EXPECT_EQ(p->Statistics->Errors, 0);
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(fb.get(), false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(fb.get()));
    q->SetTransaction(tr.get());
    q->GetSQL().SetText("select BODY from DOCS");
    q->Open();
    QSet<QByteArray> read;
    int rows = 0;
    for (; !q->GetEof(); q->Next(), ++rows) {
        const QByteArray b = q->GetFieldAsVariant(0).toByteArray();
        EXPECT_TRUE(contents.contains(b)) << b.size();
        read.insert(b);
    }
    q->Close();
    tr->Commit();
    EXPECT_EQ(rows, 30);
    EXPECT_EQ(read, contents);
    EXPECT_TRUE(fb->GetConnected());
}

TEST_F(FillFirebird, ReferencedValuesAndTablesEmptiedLastToFirst) {
    Exec("create table CUSTOMERS (ID integer not null constraint PK_CUSTOMERS primary key, NAME varchar(20))");
    Exec("create table ORDERS (ID integer not null primary key, CUSTOMER_ID integer not null references CUSTOMERS (ID))");
    Exec("create sequence GEN_C");
    Exec("create sequence GEN_O");
    for (int i = 1; i <= 3; ++i) Exec(QStringLiteral("insert into CUSTOMERS values (%1, 'old')").arg(1000 + i));
    Exec("insert into ORDERS values (1, 1001)");
    schema->Catalog.tables = {{"CUSTOMERS", false, {}, {C("ID", dtInt32, true), C("NAME", dtVarChar, false, "20")}},
                              {"ORDERS", false, {}, {C("ID", dtInt32, true), C("CUSTOMER_ID", dtInt32, true)}}};
    schema->Catalog.constraints = {{"PK_CUSTOMERS", "CUSTOMERS", ctPrimaryKeyConstraint, QString()}};
    schema->Catalog.sequences = {"GEN_C", "GEN_O"};
    Build();
    Supports<IKLR_Table>(schema->GetTables()->ByName("CUSTOMERS", QString(), false))
        ->GetPrimaryKey()
        ->SetColumnNames(KStringList(QStringList{"ID"}));
    TFillProject* c = Project("CUSTOMERS");
    TFillProject* o = Project("ORDERS");
    ASSERT_EQ(projects->IndexOfProject(c), 0);
    for (TFillProject* p : {c, o}) {
        p->doFill = p->EmptyTable = true;
        Field<TIntegerFillField>(p, "ID")->FillType = 5;
    }
    Field<TIntegerFillField>(c, "ID")->GeneratorName = "GEN_C";
    Field<TIntegerFillField>(o, "ID")->GeneratorName = "GEN_O";
    c->Rows = 40;
    Field(c, "NAME")->FillType = 1;
    o->Rows = 1000;
    auto* ref = Field(o, "CUSTOMER_ID");
    ref->FillType = 4;
    ref->RefTable = "CUSTOMERS";
    ref->RefColumn = "ID";
    // the children are emptied first, or the foreign key would refuse
    projects->startInsert();
    EXPECT_EQ(Rows("select count(*), min(ID), max(ID) from CUSTOMERS"), QStringList{"40|1|40"});
    EXPECT_EQ(o->Statistics->Errors, 0);
    EXPECT_EQ(Rows("select count(*), count(distinct CUSTOMER_ID), min(CUSTOMER_ID), max(CUSTOMER_ID) from ORDERS"),
              QStringList{"1000|40|1|40"});

    // the other way round the server refuses, and the run says why
    projects->moveProjectUp(1);
    o->EmptyTable = false;
    EXPECT_TRUE(RunFirebirdMessage([&] { projects->startInsert(); })
                    .startsWith("Could not empty table \"CUSTOMERS\". Most probably there is a foreign key constraint referencing it.\r\n"
                                "Original error message: "));
    EXPECT_EQ(Count("CUSTOMERS"), 40);
}

TEST_F(FillFirebird, AStopMidTableCommitsAndSwitchesIndicesAndTriggersOnAgain) {
    MakeT();
    t->Rows = 5000;
    t->RowsPerTransaction = 0;
    t->DisableIndices = t->DisableTriggers = true;
    QStringList during;
    projects->onFillProgress = [&](TFillProject*, int row, int, int, double, double) {
        if (row != 500) return;
        during = Rows("select (select rdb$index_inactive from rdb$indices where rdb$index_name = 'IX_T_V'), "
                      "(select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'TRG_T_BI') from rdb$database");
        projects->stopInsert();
    };
    int finished = 0;
    projects->onFillFinished = [&](TFillProject*) { ++finished; };
    projects->startInsert();
    EXPECT_EQ(during, QStringList{"1|1"});
    EXPECT_EQ(Count("T"), 500);
    // the trigger was off while they were inserted
    EXPECT_EQ(Rows("select count(*) from T where N is null"), QStringList{"500"});
    EXPECT_EQ(Rows("select coalesce((select rdb$index_inactive from rdb$indices where rdb$index_name = 'IX_T_V'), 0), "
                   "(select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'TRG_T_BI') from rdb$database"),
              QStringList{"0|0"});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t->Statistics->ErrorLog.Lines().contains("************* End of Error Section ************"));
    EXPECT_FALSE(projects->FillingStarted());
}

TEST_F(FillFirebird, NamesThatNeedQuotesOrHoldNonAsciiLetters) {
    const QString table = QString::fromUtf8("Bestell \"Pos\" \u00e4");
    const QString column = QString::fromUtf8("N\u00e4me x");
    const QString gen = QString::fromUtf8("gen \u00f6");
    Exec(QString::fromUtf8("create table \"Bestell \"\"Pos\"\" \u00e4\" (ID integer not null primary key, \"N\u00e4me x\" varchar(30))"));
    Exec(QString::fromUtf8("create sequence \"gen \u00f6\""));
    Exec(QString::fromUtf8("create index \"ix \u00e4\" on \"Bestell \"\"Pos\"\" \u00e4\" (\"N\u00e4me x\")"));
    schema->Catalog.tables = {{table, false, {}, {C("ID", dtInt32, true), Col{column, dtVarChar, false, "30"}}}};
    schema->Catalog.sequences = {gen};
    schema->Catalog.indices = {{QString::fromUtf8("ix \u00e4"), table}};
    Build();
    TFillProject* p = Project(table);
    ASSERT_TRUE(p);
    p->doFill = true;
    p->Rows = 10;
    p->DisableIndices = true;
    p->EmptyTable = true;
    auto* id = Field<TIntegerFillField>(p, "ID");
    id->FillType = 5;
    id->GeneratorName = gen;
    auto* name = Field<TTextFillField>(p, column);
    name->FillType = 1;
    name->StaticText = QString::fromUtf8("K\u00f6ln 'x' \"y\"");
    projects->startInsert();
    EXPECT_EQ(p->Statistics->Errors, 0) << p->Statistics->ErrorLog.Text().toStdString();
    EXPECT_EQ(p->Statistics->IndicesDeactivated, 1);
    EXPECT_EQ(Rows(QString::fromUtf8("select count(*), min(ID), max(ID), min(\"N\u00e4me x\") from \"Bestell \"\"Pos\"\" \u00e4\"")),
              QStringList{QString::fromUtf8("10|1|10|K\u00f6ln 'x' \"y\"")});
    EXPECT_EQ(Rows(QString::fromUtf8("select coalesce(rdb$index_inactive, 0) from rdb$indices where rdb$index_name = 'ix \u00e4'")),
              QStringList{"0"});
}

TEST_F(FillFirebird, TheErrorLogHasItsHeaderAndSummaryLines) {
    MakeT();
    t->Rows = 120;
    t->DisableIndices = t->DisableTriggers = true;
    // the primary key's index cannot be switched off: logged, not counted
    t->Indices.Add("PK_T");
    // row 50 collides with a row already there
    Exec("insert into T (ID, V) values (50, 'taken')");
    projects->startInsert();
    const QStringList log = t->Statistics->ErrorLog.Lines();
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log[0], QStringLiteral("Keldara - Test Data Generator - error-log"));
    EXPECT_TRUE(QRegularExpression("^Job started at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(log[1]).hasMatch());
    EXPECT_EQ(log.mid(2, 4), (QStringList{"for table: T", "", "**************** Error Section ****************", ""}));
    EXPECT_EQ(log[6], QStringLiteral("Error while changing index state:"));
    EXPECT_FALSE(log[7].isEmpty());
    EXPECT_FALSE(log[7].contains("ISC ERROR MESSAGE")) << log[7].toStdString();
    const int row = int(log.indexOf("Error (row 50):"));
    ASSERT_GT(row, 0) << log.join('\n').toStdString();
    EXPECT_TRUE(log[row + 1].contains("PK_T")) << log[row + 1].toStdString();
    const int end = int(log.indexOf("************* End of Error Section ************"));
    ASSERT_GT(end, row);
    QStringList summary = log.mid(end - 1);
    const QRegularExpression time("^(Time needed for (insertion|rebuilding these)): \\d\\d:\\d\\d:\\d\\d$");
    for (QString& l : summary)
        if (time.match(l).hasMatch()) l = time.match(l).captured(1) + ": <time>";
    EXPECT_EQ(summary, (QStringList{"", "************* End of Error Section ************", "", "Time needed for insertion: <time>",
                                    "Rows inserted: 119", "Errors encountered: 1", "Indices deactivated:", "IX_T_V", "PK_T", "",
                                    "Time needed for rebuilding these: <time>", "", "Triggers deactivated:", "TRG_T_BI"}));
    EXPECT_EQ(t->Statistics->IndicesDeactivated, 1);
    EXPECT_EQ(t->Statistics->TriggersDeactivated, 1);
}

TEST_F(FillFirebird, AnAttachmentRemovedMidRunEndsTheRunWithOneError) {
    MakeT();
    t->Rows = 5000;
    bool gone = false;
    projects->onFillProgress = [&](TFillProject*, int row, int, int, double, double) {
        if (row != 200) return;
        Exec("delete from mon$attachments where mon$attachment_id <> current_connection and mon$system_flag = 0");
        // the server ends the attachment on its own time: the run goes on once it is gone
        gone = klrtest::WaitUntil(
            [&] {
                return Rows("select count(*) from mon$attachments where mon$attachment_id <> current_connection and mon$system_flag = 0")
                           .value(0) == QLatin1String("0");
            },
            30000, 10);
    };
    const QString error = RunFirebirdMessage([&] { projects->startInsert(); });
    EXPECT_TRUE(gone);
    EXPECT_TRUE(error.startsWith("Error during project: T\n\r")) << error.toStdString();
    const QStringList log = t->Statistics->ErrorLog.Lines();
    EXPECT_EQ(log.filter(QRegularExpression("^Error \\(row \\d+\\):$")), QStringList{"Error (row 201):"}) << log.join('\n').toStdString();
    EXPECT_FALSE(projects->FillingStarted());
    // what was committed before stays; nothing after the cut
    EXPECT_LE(Count("T"), 200);
}

}  // namespace
