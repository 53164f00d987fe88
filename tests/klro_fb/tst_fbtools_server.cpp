// The Firebird module's pages on the catalogue fixture, against the Firebird test server over TCP
// and the embedded engine: the procedure generator's every script compiles and runs (a new
// generator with a quote and non-ASCII letters filling the key, insert-or-update on an existing
// key, the quoted non-ASCII table), and the plan view draws a real three-table join with its ORDER
// and INDEX reads nested.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include <memory>

#include "FBServerSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "fFBPlanalyzerFrame.h"
#include "fFBToolPages.h"
#include "uCustomVisualDesignItem.h"
#include "uFBSchema.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_DDLList.h"
#include "uObjectTemplates.h"
#include "uVisualDesignBox.h"

KLR_FB_TEST_PROGRAM();

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using fbtest::Engine;

class FBToolsServer : public WidgetTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        klrfb::VersionTable().UseFile(QString());
        if (GetParam() == Engine::Tcp) {
            const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                                     .filePath(QStringLiteral("fbtools_%1_%2.fdb")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                                            .replace(QLatin1Char('/'), QLatin1Char('_'))));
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
    void TearDown() override {
        schema.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
        conn.reset();
        dir.reset();
        WidgetTest::TearDown();
    }
    QString Value(const QString& sql) {
        const QStringList rows = klrfbtest::FirstColumn(conn.get(), sql);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
    }
    std::unique_ptr<TfrmFBCreateSUIDProcsFrame> Page(const QString& table) {
        std::unique_ptr<TfrmFBCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmFBCreateSUIDProcsFrame>(nullptr, schema.get()));
        auto* relation = Supports<IKLR_Relation>(schema->GetTables()->ByName(table, QString(), false));
        EXPECT_NE(relation, nullptr) << table.toStdString();
        f->SetRelation(relation);
        return f;
    }
    // Leaves only `keep` ticked in the grid of a kind
    static void Keep(TfrmFBCreateSUIDProcsFrame* f, int kind, const QStringList& keep) {
        QTableWidget* grid = f->Grid(kind);
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->item(r, 0)->setCheckState(keep.contains(grid->item(r, 1)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    void RunScript(TDDLList* list) {
        for (int i = 0; i < list->Count(); ++i) {
            SCOPED_TRACE((list->Get(i)->Title + QStringLiteral(": ") + list->Get(i)->SQL).toStdString());
            ASSERT_NO_THROW(klrfbtest::Execute(conn.get(), list->Get(i)->SQL));
        }
    }
    QString Proc(TfrmFBCreateSUIDProcsFrame* f, int kind) { return schema->GetObjectDelimitedName(f->GetProcName(kind), false); }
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
        f->rbUseGenerator->setChecked(true);
        f->cbGenerator->setCurrentText(generator);
        f->rbDontUseGeneratorClick();
        ASSERT_TRUE(f->GeneratorUsed());
        EXPECT_TRUE(f->GeneratorToCreate());
        Keep(f.get(), pkInsert, {QStringLiteral("NOTE")});
        Keep(f.get(), pkInsertUpdate, {QStringLiteral("ID"), QStringLiteral("NOTE")});
        TDDLList* script = f->GetScript();
        ASSERT_EQ(script->Count(), 6);
        RunScript(script);
        const QStringList procedures = ServerProcedures();
        for (int kind : {pkSelect, pkUpdate, pkInsert, pkDelete, pkInsertUpdate})
            EXPECT_TRUE(procedures.contains(f->GetProcName(kind))) << f->GetProcName(kind).toStdString();
        EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = '%1'")
                            .arg(QString(generator).replace(QLatin1Char('\''), QStringLiteral("''")))),
                  QStringLiteral("1"));
        // The new generator fills the key
        klrfbtest::Execute(conn.get(), QStringLiteral("execute procedure %1 ('A')").arg(Proc(f.get(), pkInsert)));
        EXPECT_EQ(Value(QStringLiteral("select ID from ORDERS where NOTE = 'A'")), QStringLiteral("1"));
        // Insert-or-update: a new key inserts, the same key again updates
        klrfbtest::Execute(conn.get(), QStringLiteral("execute procedure %1 (7, 'B')").arg(Proc(f.get(), pkInsertUpdate)));
        klrfbtest::Execute(conn.get(), QStringLiteral("execute procedure %1 (7, 'C')").arg(Proc(f.get(), pkInsertUpdate)));
        EXPECT_EQ(Value(QStringLiteral("select NOTE from ORDERS where ID = 7")), QStringLiteral("C"));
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
        klrfbtest::Execute(conn.get(), QString::fromUtf8("execute procedure %1 ('Zoë''s', 'w')").arg(Proc(f.get(), pkInsert)));
        const QString table = schema->GetObjectDelimitedName(klrfbtest::FixtureUmlautTable(), false);
        EXPECT_EQ(Value(QString::fromUtf8("select \"Wert\" from %1 where \"Näme\" = 'Zoë''s'").arg(table)), QStringLiteral("w"));
        klrfbtest::Execute(conn.get(), QString::fromUtf8("execute procedure %1 ('Zoë''s')").arg(Proc(f.get(), pkDelete)));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from %1").arg(table)), QStringLiteral("0"));
    }
    {
        SCOPED_TRACE("CUSTOMER with its two-column key");
        auto f = Page(QStringLiteral("CUSTOMER"));
        TDDLList* script = f->GetScript();
        RunScript(script);
        const QStringList procedures = ServerProcedures();
        for (int kind : {pkSelect, pkUpdate, pkInsert, pkDelete, pkInsertUpdate})
            EXPECT_TRUE(procedures.contains(f->GetProcName(kind))) << f->GetProcName(kind).toStdString();
    }
}

TEST_P(FBToolsServer, ThePlanViewDrawsARealJoinNested) {
    std::unique_ptr<TfrmFBPlanalyzerFrame> frame(KLR_CreateForm<TfrmFBPlanalyzerFrame>(nullptr, schema.get()));
    frame->resize(800, 400);
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
    st->SetTransaction(tr.get());
    st->GetSQL().SetText(QStringLiteral(
        "select O.ID, C.NAME, P.NOTE from ORDERS O join CUSTOMER C on C.ID = O.CUST_ID and C.REGION = O.CUST_REGION "
        "join ORDERS P on P.ID = O.PARENT_ID where O.AMOUNT > 5 "
        // the statement's own plan, so that the ORDER read with its index list is the server's answer
        "plan join (O order PK_ORDERS index (IX_ORDERS_AMOUNT), C index (PK_CUSTOMER), P index (PK_ORDERS)) order by O.ID"));
    tr->StartTransaction();
    st->Prepare();
    const QString plan = st->GetPlan();
    tr->Commit();
    SCOPED_TRACE(plan.toStdString());
    ASSERT_NO_THROW(frame->AnalyzePlan(plan));
    // One box per table read of the three, and for O's ORDER read its nested INDEX read
    QStringList boxes;
    for (TCustomVisualDesignItem* item : frame->VBox->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && !g->Caption.isEmpty())
            boxes << QStringLiteral("%1:%2").arg(g->ImageIndex).arg(g->Caption);
    boxes.sort();
    EXPECT_EQ(boxes, (QStringList{"0:C", "0:O", "0:P", "1:O"}));
    // The constraint indices the plan names are the schema's: their hint lists their columns
    for (TCustomVisualDesignItem* item : frame->VBox->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->Caption == QLatin1String("C"))
            EXPECT_TRUE(g->GetHintText()->join(u'|').contains(QStringLiteral("PK_CUSTOMER (ID, REGION)"))) << g->GetHintText()->join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, FBToolsServer, fbtest::kEngines, fbtest::EngineName);

}  // namespace
