// The catalogue reads of the MySQL schema on the MariaDB test server: a whole catalogue (every
// list, every table's columns asked at once as the extraction and a compare ask) is read with
// as many statements for 9 tables as for 2, and the columns so read are those each table reads
// on its own; one table's columns read alone (the navigator opening a table) read no other's.
// The foreign keys are read with their rules, names and parent databases as the tables'
// definitions write them.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

#include "MyServerDatabases.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"

namespace {

// Statements the MySQL connections send while it lives
class CatalogueStatementCounter {
public:
    CatalogueStatementCounter() : m_monitor(KLR_GetSQLMonitor(ctMySQL)) {
        m_monitor->OnOutputItem = [this](TKLR_SQLMonitor*, const QString& item) {
            if (item.contains(QLatin1String("Operation: Execute"))) {
                ++m_count;
                m_items << item;
            }
        };
    }
    int Count() const { return m_count; }
    const QStringList& Items() const { return m_items; }

private:
    std::unique_ptr<TKLR_SQLMonitor> m_monitor;
    int m_count = 0;
    QStringList m_items;
};

// Tables p0..p<n-1>: a primary key, a unique key, a prefix index, a column's check and a table's,
// an expression default with a comment, a generated column; a foreign key to p0 in each
// (rules CASCADE, NO ACTION, left out by turns)
QStringList CatalogueTables(int n) {
    static const char* const kRules[] = {" ON DELETE CASCADE ON UPDATE SET NULL", " ON DELETE NO ACTION", ""};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("CREATE TABLE `p%1` (id INT NOT NULL PRIMARY KEY, code VARCHAR(20) NOT NULL, body TEXT, "
                              "n INT DEFAULT (1 + 1) COMMENT 'two' CHECK (n > -5), g INT AS (n * 2) VIRTUAL, parent INT, "
                              "UNIQUE KEY `u%1` (code), KEY `k%1` (body(10)), CONSTRAINT `c%1` CHECK (n < 1000), "
                              "CONSTRAINT `f%1` FOREIGN KEY (parent) REFERENCES `p0` (id)%2)")
                   .arg(i)
                   .arg(QLatin1String(kRules[i % 3]));
    return out;
}

int CatalogueCount(TKLR_InterfaceList* list) { return list ? list->Count() : 0; }

std::vector<IKLR_Relation*> CatalogueRelations(TKLR_InterfaceList* tables) {
    std::vector<IKLR_Relation*> out;
    for (int i = 0; i < tables->Count(); ++i)
        if (auto* r = Supports<IKLR_Relation>(tables->Get(i))) out.push_back(r);
    return out;
}

QString CatalogueDDL(IKLR_BaseInterface* object) {
    auto* x = Supports<IKLR_DDLExtractable>(object);
    // The object keeps its list
    const TDDLList* ddl = x ? x->ExtractDDL({meoScript}) : nullptr;
    QString text;
    for (int i = 0; ddl && i < ddl->Count(); ++i) text += ddl->Get(i)->SQL + QLatin1Char('\n');
    return text;
}

class MySQLServerCatalogueReads : public KMyServerDatabases {
protected:
    MySQLServerCatalogueReads() : KMyServerDatabases("klrtest_klromyc", {QStringLiteral("_few"), QStringLiteral("_many")}) {}

    using TSchemaPtr = std::unique_ptr<IKLR_Schema, FreeSchema>;
    static TSchemaPtr SchemaOn(TKLR_Connection* c) {
        TSchemaPtr s(KLR_GetSchema(stMySQL));
        s->SetConnection(c);
        return s;
    }
    // Every list, then every table's columns asked at once and each table's: the statements sent
    int WholeCatalogueStatements(TKLR_Connection* c, int& columns) {
        TSchemaPtr s = SchemaOn(c);
        const CatalogueStatementCounter counter;
        EXPECT_GT(CatalogueCount(s->GetRelations()), 0);
        CatalogueCount(s->GetIndices());
        CatalogueCount(s->GetPrimaryKeyConstraints());
        CatalogueCount(s->GetConstraints());
        CatalogueCount(s->GetTriggers());
        CatalogueCount(s->GetStoredProcedures());
        KLR_ReadColumnsOf(CatalogueRelations(s->GetTables()));
        columns = 0;
        for (IKLR_Relation* r : CatalogueRelations(s->GetTables())) columns += r->GetColumns()->Count();
        return counter.Count();
    }
};

}  // namespace

TEST_F(MySQLServerCatalogueReads, AWholeCatalogueTakesAsManyStatementsForNineTablesAsForTwo) {
    for (const QString& sql : CatalogueTables(2)) Exec(sql);
    for (const QString& sql : CatalogueTables(9)) second->ExecuteDirect(sql);
    int fewColumns = 0, manyColumns = 0;
    const int few = WholeCatalogueStatements(connection.get(), fewColumns);
    const int many = WholeCatalogueStatements(second.get(), manyColumns);
    EXPECT_EQ(fewColumns, 2 * 6);
    EXPECT_EQ(manyColumns, 9 * 6);
    // Not one statement more for seven tables more
    EXPECT_EQ(few, many);
}

TEST_F(MySQLServerCatalogueReads, ColumnsReadAtOnceAreThoseEachTableReadsAlone) {
    for (const QString& sql : CatalogueTables(9)) Exec(sql);
    TSchemaPtr together = SchemaOn(connection.get());
    TSchemaPtr alone = SchemaOn(connection.get());
    TKLR_InterfaceList* tables = together->GetTables();
    ASSERT_EQ(CatalogueCount(tables), 9);
    {
        const CatalogueStatementCounter counter;
        KLR_ReadColumnsOf(CatalogueRelations(tables));
        EXPECT_EQ(counter.Count(), 1);
    }
    TKLR_InterfaceList* own = alone->GetTables();
    for (int i = 0; i < tables->Count(); ++i) {
        auto* a = Supports<IKLR_Relation>(tables->Get(i));
        IKLR_BaseInterface* ownTable = own->ByName(tables->Get(i)->GetName(), QString(), false);
        auto* b = Supports<IKLR_Relation>(ownTable);
        ASSERT_TRUE(a && b);
        const CatalogueStatementCounter counter;
        ASSERT_EQ(a->GetColumns()->Count(), 6);
        EXPECT_EQ(counter.Count(), 0) << "read again: " << tables->Get(i)->GetName().toStdString();
        // The table's script holds every column's type, default, comment, generation and check
        const QString script = CatalogueDDL(tables->Get(i));
        EXPECT_TRUE(script.contains(QLatin1String("COMMENT 'two'"))) << script.toStdString();
        EXPECT_TRUE(script.contains(QLatin1String("CHECK"))) << script.toStdString();
        EXPECT_EQ(b->GetColumns()->Count(), 6);
        EXPECT_EQ(script, CatalogueDDL(ownTable));
    }
}

TEST_F(MySQLServerCatalogueReads, OneTablesColumnsReadAloneReadNoOtherTables) {
    for (const QString& sql : CatalogueTables(3)) Exec(sql);
    TSchemaPtr s = SchemaOn(connection.get());
    std::vector<IKLR_Relation*> relations = CatalogueRelations(s->GetTables());
    ASSERT_EQ(relations.size(), 3u);
    auto* reader = Supports<IKLR_ColumnBatchReader>(s.get());
    ASSERT_TRUE(reader);
    // The navigator reads the opened table's own columns on this server
    EXPECT_EQ(s->GetSchemaOptions()->GetOption(QStringLiteral("SO_FOLDER_COLUMNS")), QStringLiteral("RELATION"));
    const CatalogueStatementCounter counter;
    EXPECT_EQ(relations[1]->GetColumns()->Count(), 6);
    EXPECT_EQ(counter.Count(), 1);
    ASSERT_EQ(counter.Items().size(), 1);
    EXPECT_TRUE(counter.Items().first().contains(QLatin1String("TABLE_NAME = 'p1'")));
    EXPECT_TRUE(reader->ColumnsUnread(relations[0]));
    EXPECT_FALSE(reader->ColumnsUnread(relations[1]));
    EXPECT_TRUE(reader->ColumnsUnread(relations[2]));
}

TEST_F(MySQLServerCatalogueReads, ForeignKeysKeepTheirRulesNamesAndParentDatabases) {
    for (const QString& sql : CatalogueTables(3)) Exec(sql);
    second->ExecuteDirect(QStringLiteral("CREATE TABLE `Parent` (id INT NOT NULL PRIMARY KEY)"));
    Exec(QStringLiteral("ALTER TABLE `p1` ADD UNIQUE KEY `idn` (id, n)"));
    // Two keys on one table whose names sort apart by case, one to the other database
    Exec(QStringLiteral("CREATE TABLE `child` (a INT, b INT, c INT, KEY (a), KEY (b, c), "
                        "CONSTRAINT `b_key` FOREIGN KEY (b, c) REFERENCES `p1` (id, n) ON UPDATE NO ACTION, "
                        "CONSTRAINT `B_other` FOREIGN KEY (a) REFERENCES ") +
         Quoted(db2) + QStringLiteral(".`Parent` (id) ON DELETE SET NULL)"));
    TSchemaPtr s = SchemaOn(connection.get());
    TKLR_InterfaceList* keys = s->GetForeignKeyConstraints();
    ASSERT_EQ(CatalogueCount(keys), 5);
    const auto key = [&](const char* name) { return Supports<IKLR_ForeignKeyConstraint>(keys->ByName(QLatin1String(name), QString(), false)); };
    ASSERT_TRUE(key("f0") && key("f1") && key("f2") && key("b_key") && key("B_other"));
    EXPECT_EQ(key("f0")->GetDeleteRule(), rrCascade);
    EXPECT_EQ(key("f0")->GetUpdateRule(), rrSetNULL);
    EXPECT_EQ(key("f1")->GetDeleteRule(), rrRestricted);
    EXPECT_EQ(key("f2")->GetDeleteRule(), rrRestricted);
    const QString f1 = CatalogueDDL(key("f1")), f2 = CatalogueDDL(key("f2"));
    EXPECT_TRUE(f1.contains(QLatin1String("ON DELETE NO ACTION"))) << f1.toStdString();
    EXPECT_FALSE(f2.contains(QLatin1String("ON DELETE"))) << f2.toStdString();
    EXPECT_FALSE(f2.contains(db)) << f2.toStdString();
    // Both columns in their order, the parent's unique key found
    const QString b = CatalogueDDL(key("b_key"));
    EXPECT_TRUE(b.contains(QLatin1String("(b, c)")) && b.contains(QLatin1String("REFERENCES p1 (id, n)"))) << b.toStdString();
    EXPECT_TRUE(b.contains(QLatin1String("ON UPDATE NO ACTION"))) << b.toStdString();
    const QString other = CatalogueDDL(key("B_other"));
    EXPECT_TRUE(other.contains(QStringLiteral("REFERENCES ") + db2 + QStringLiteral(".Parent (id)"))) << other.toStdString();
    EXPECT_TRUE(other.contains(QLatin1String("ON DELETE SET NULL"))) << other.toStdString();
    // The table's keys in the order its definition lists them
    auto* child = Supports<IKLR_Table>(s->GetTables()->ByName(QStringLiteral("child"), QString(), false));
    ASSERT_TRUE(child);
    QStringList order;
    TKLR_InterfaceList* constraints = child->GetConstraints();
    for (int i = 0; i < constraints->Count(); ++i)
        if (Supports<IKLR_ForeignKeyConstraint>(constraints->Get(i))) order << constraints->Get(i)->GetName();
    const QString create = ShowCreate(connection.get(), QStringLiteral("child"));
    ASSERT_EQ(order.size(), 2);
    EXPECT_LT(create.indexOf(QLatin1Char('`') + order[0] + QLatin1Char('`')), create.indexOf(QLatin1Char('`') + order[1] + QLatin1Char('`')))
        << create.toStdString();
}
