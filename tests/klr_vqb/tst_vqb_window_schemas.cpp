// The query builder window over a server with several schemas: objects are listed and dropped as
// schema.table, a key that names another schema's table relates to that table and not to the
// same-named table of its own schema, and typed text with schema-qualified names parses into the
// diagram with its join. The schemas are the fake module's; the window has no connection, so the
// boxes have no fields and links come only from typed joins.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "FakeModule.h"
#include "KlrGuiTestSupport.h"
#include "KlrInterfaceStubs.h"
#include "VQBTestSupport.h"
#include "fVQB.h"
#include "uSyntaxEditor.h"
#include "uVQBDiagram.h"

namespace {

constexpr int kWait = 30000;

// The database: the tables of both schemas, the first schema as its default
class TTwoSchemaDatabase : public klrstub::Stub_IKLR_Database {
public:
    std::vector<fake::TFakeSchema*> Schemas;
    IKLR_Schema* GetDefaultSchema() override { return Schemas.front(); }
    IInterfaceList GetAllObjects(TKLR_ObjectType type) override {
        IInterfaceList all(new TInterfaceList);
        if (type != otTable) return all;
        for (fake::TFakeSchema* s : Schemas)
            for (int i = 0; i < s->GetTables()->Count(); ++i) all->Add(s->GetTables()->Get(i));
        return all;
    }
};

class TTwoSchemaSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    TTwoSchemaDatabase Database;
    IKLR_Database* GetDatabase() override { return &Database; }
    IKLR_Schema* GetDefaultSchema() override { return Database.GetDefaultSchema(); }
};

class VQBWindowSchemas : public ::testing::Test {
protected:
    void SetUp() override {
        dbo.SetName(QStringLiteral("dbo"));
        sales.SetName(QStringLiteral("sales"));
        dbo.Options().MultipleSchemas = true;
        sales.Options().MultipleSchemas = true;
        dbo.Catalog.tables = {{QStringLiteral("DEPT"), false, {QStringLiteral("ID"), QStringLiteral("CODE")}}};
        dbo.Catalog.constraints = {{QStringLiteral("PK_DEPT"), QStringLiteral("DEPT"), ctPrimaryKeyConstraint, {}}};
        // sales has a DEPT of its own; its ORDERS refer to dbo's DEPT
        sales.Catalog.tables = {{QStringLiteral("DEPT"), false, {QStringLiteral("ID"), QStringLiteral("NAME")}},
                                {QStringLiteral("ORDERS"), false, {QStringLiteral("ID"), QStringLiteral("DEPT_ID")}}};
        sales.Catalog.constraints = {{QStringLiteral("PK_SDEPT"), QStringLiteral("DEPT"), ctPrimaryKeyConstraint, {}},
                                     {QStringLiteral("FK_ORDERS_DEPT"), QStringLiteral("ORDERS"), ctForeignKeyConstraint, QStringLiteral("DEPT")}};
        session.Database.Schemas = {&dbo, &sales};
        // The keys are read as a module reads them: the schema's list, each attached to its table
        for (fake::TFakeSchema* s : {&dbo, &sales}) {
            s->GetTables();
            s->GetPrimaryKeyConstraints();
            s->GetForeignKeyConstraints();
        }
        ASSERT_EQ(sales.GetForeignKeyConstraints()->Count(), 1);
        auto* fk = Supports<IKLR_ForeignKeyConstraint>(sales.GetForeignKeyConstraints()->Get(0));
        ASSERT_TRUE(fk);
        fk->SetRefRelationSchemaName(QStringLiteral("dbo"));
        fk->GetReferringColumnNames()->Lines() = QStringList{QStringLiteral("DEPT_ID")};
        fk->GetReferredColumnNames()->Lines() = QStringList{QStringLiteral("ID")};
    }
    void TearDown() override { form.reset(); }
    TfrmVQB* Open(const QString& sql = QString()) {
        form.reset(KLR_CreateForm<TfrmVQB>(nullptr, &session));
        form->Prepare(sql);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form.get();
    }
    const TVQBSelect& Model() const { return form->acQB->Query().Select(); }
    QStringList Tables() const {
        QStringList out;
        QTreeWidgetItem* root = form->tvMetadataObjects->topLevelItem(0);
        for (int c = 0; root && c < root->childCount(); ++c) out << root->child(c)->text(0);
        out.sort();
        return out;
    }
    QString Links() const { return VQBLinks(Model()); }

    fake::TFakeSchema dbo, sales;
    TTwoSchemaSession session;
    std::unique_ptr<TfrmVQB> form;
};

}  // namespace

TEST_F(VQBWindowSchemas, TablesAreListedAndDroppedAsSchemaTableAndKeysFindTheirOwnSchemasTable) {
    klrtest::TStrictPrompter prompter;
    Open();
    EXPECT_EQ(Tables(), (QStringList{QStringLiteral("dbo.DEPT"), QStringLiteral("sales.DEPT"), QStringLiteral("sales.ORDERS")}));

    // The key of sales.ORDERS names dbo's DEPT; sales' own DEPT is referred to by nothing
    TVQBMetadataObject* salesDept = form->Metadata().Find(QStringLiteral("sales.DEPT"));
    ASSERT_TRUE(salesDept);
    EXPECT_TRUE(form->Provider().GetTableRelations(*salesDept).empty());
    TVQBMetadataObject* orders = form->Metadata().Find(QStringLiteral("sales.ORDERS"));
    ASSERT_TRUE(orders);
    QStringList relations;
    for (const TVQBMetadataRelation& r : form->Provider().GetTableRelations(*orders))
        relations << r.ReferencingObject + QLatin1Char('(') + r.ReferencingColumns.join(QLatin1Char(',')) + QStringLiteral(")->") +
                         r.ReferencedObject + QLatin1Char('(') + r.ReferencedColumns.join(QLatin1Char(',')) + QLatin1Char(')');
    EXPECT_EQ(relations, QStringList{QStringLiteral("sales.ORDERS(DEPT_ID)->dbo.DEPT(ID)")});

    // sales.ORDERS and both DEPTs dropped at once: three sources by schema and name, the second
    // DEPT under an alias of its own; SQL-92 keeps the lower-case schema names in quotes
    form->tvMetadataObjects->clearSelection();
    for (const char* n : {"sales.ORDERS", "sales.DEPT", "dbo.DEPT"}) {
        const auto found = form->tvMetadataObjects->findItems(QString::fromLatin1(n), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << n;
        found.first()->setSelected(true);
    }
    TMetadataDragObject payload(form->tvMetadataObjects->SelectedObjects());
    VQBSendDrop(form->acQB->MainPage()->Canvas(), payload, QPoint(30, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Sources.size() == 3; }, kWait));
    QStringList sources;
    for (const TVQBDataSource& src : Model().Sources) sources << src.Name.join(QLatin1Char('.'));
    EXPECT_EQ(sources, (QStringList{QStringLiteral("sales.ORDERS"), QStringLiteral("sales.DEPT"), QStringLiteral("dbo.DEPT")}));
    const QString text = form->memSQL->text().simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("FROM \"sales\".ORDERS, \"sales\".DEPT, \"dbo\".DEPT DEPT1"))) << text.toStdString();
}

TEST_F(VQBWindowSchemas, TypedSchemaQualifiedNamesParseIntoTheDiagram) {
    klrtest::TStrictPrompter prompter;
    Open(QStringLiteral("select o.ID, d.CODE from \"sales\".ORDERS o inner join \"dbo\".DEPT d on d.ID = o.DEPT_ID"));
    ASSERT_EQ(Model().Sources.size(), 2u) << form->LastError().toStdString();
    EXPECT_EQ(Model().Sources[0].Name, (QStringList{QStringLiteral("sales"), QStringLiteral("ORDERS")}));
    EXPECT_EQ(Model().Sources[1].Name, (QStringList{QStringLiteral("dbo"), QStringLiteral("DEPT")}));
    EXPECT_EQ(Links(), QStringLiteral("dbo.DEPT.ID=sales.ORDERS.DEPT_ID"));
    // The text the diagram gives back names the same two tables of their schemas
    const QString text = form->memSQL->text().simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("\"sales\".ORDERS O"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"dbo\".DEPT D"))) << text.toStdString();
}
