// MySQL tables and views read from the MariaDB test server by the schema the plug-in makes: each
// table's columns and options, its CREATE TABLE run into a second database and compared there,
// an ALTER TABLE from an edited copy run and read back, the views' sources and statements, and
// the kinds the module does not show.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <memory>

#include "KlrMariaDBConnectionSupport.h"
#include "MyServerDatabases.h"
#include "KlrTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

namespace {

using klrtest::Server;

// For owners that hold an interface pointer: FreeObject needs the implementing object, so the
// deleter asks the interface for it. unique_ptr doesn't call its deleter for a null pointer, so no
// check is needed here.
struct FreeBase {
    void operator()(IKLR_BaseInterface* o) const { FreeObject(o->GetImplementor()); }
};

// Names that break careless quoting or measuring: a letter outside ASCII, a backtick together with
// a blank, and 64 characters, the longest table name MySQL accepts.
const QString kZurich = QStringLiteral("Zürich");
const QString kOdd = QStringLiteral("a`b c");
const QString kLong = QString(64, QLatin1Char('l'));

// Two databases of the test's own: the fixture tables in the first, the statements the module
// writes run into the second; both dropped afterwards
class MySQLServerTables : public KMyServerDatabases {
protected:
    MySQLServerTables() : KMyServerDatabases("klrtest_klromyt", {QStringLiteral("_a"), QStringLiteral("_b")}) {}
    // Gives the names in the order of the relation's list, so comparing the result checks the
    // order of the columns too and not just which ones are there.
    static QStringList ColumnNames(IKLR_Relation* r) {
        QStringList names;
        TKLR_InterfaceList* columns = r->GetColumns();
        for (int i = 0; i < columns->Count(); ++i) names << columns->Get(i)->GetName();
        return names;
    }
};

}  // namespace

// A round trip: tables are created by hand, read through the schema, written again as CREATE TABLE
// and run into the second database. The first half checks single values read; the second lets the
// server compare, since a lost attribute shows up as a difference between its own two
// descriptions.
TEST_F(MySQLServerTables, EachTableIsReadAndCreatedAgainAlike) {
    Exec(QStringLiteral("CREATE TABLE ") + Quoted(kZurich) +
         QStringLiteral(" (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(30) DEFAULT 'ab''c', "
                        "ts TIMESTAMP(3) NOT NULL DEFAULT CURRENT_TIMESTAMP(3) ON UPDATE CURRENT_TIMESTAMP(3), "
                        "price DECIMAL(10,2) UNSIGNED ZEROFILL, flag ENUM('a','b') NOT NULL DEFAULT 'b', bits BIT(3) DEFAULT b'101', "
                        "vb VARBINARY(10), u UUID, ip INET6, l3 VARCHAR(5) CHARACTER SET utf8mb3, t TEXT, d DATE DEFAULT '2020-01-02') "
                        "ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE TABLE opts (a INT NOT NULL, b CHAR(4) NOT NULL DEFAULT '') ENGINE=MyISAM MIN_ROWS=2 MAX_ROWS=100 "
                        "PACK_KEYS=1 CHECKSUM=1 DELAY_KEY_WRITE=1 ROW_FORMAT=FIXED"));
    Exec(QStringLiteral("CREATE TABLE mem (a INT, b VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin) ENGINE=MEMORY"));
    // Both columns are NOT NULL because the CSV engine refuses columns that allow NULL.
    Exec(QStringLiteral("CREATE TABLE csv_t (a INT NOT NULL, b VARCHAR(10) NOT NULL) ENGINE=CSV"));
    // The two source tables come before the merge table. MERGE works on MyISAM tables of the same
    // structure, so their engine and their column have to match it.
    Exec(QStringLiteral("CREATE TABLE m1 (a INT) ENGINE=MyISAM"));
    Exec(QStringLiteral("CREATE TABLE ") + Quoted(kOdd) + QStringLiteral(" (a INT) ENGINE=MyISAM"));
    Exec(QStringLiteral("CREATE TABLE mrg (a INT) ENGINE=MERGE UNION=(m1,") + Quoted(kOdd) + QStringLiteral(") INSERT_METHOD=LAST"));
    Exec(QStringLiteral("CREATE TABLE `select` (`from` INT) ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE TABLE ") + Quoted(kLong) + QStringLiteral(" (a INT) ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE TABLE aria_t (a INT) ENGINE=Aria"));
    Exec(QStringLiteral("CREATE SEQUENCE seq_t"));

    // Called after all the statements, so that the catalogue read finds each of the tables.
    IKLR_Schema* s = NewSchema();
    QStringList tables;
    for (int i = 0; i < s->GetTables()->Count(); ++i) tables << s->GetTables()->Get(i)->GetName();
    // Both lists are sorted, so the test doesn't depend on the order in which the server reports
    // its tables.
    tables.sort();
    QStringList expected{kOdd, kZurich, QStringLiteral("csv_t"), QStringLiteral("m1"), QStringLiteral("mem"), QStringLiteral("mrg"),
                         QStringLiteral("opts"), QStringLiteral("select"), kLong};
    expected.sort();
    // The Aria table and the sequence are not shown
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(s->GetViews()->Count(), 0);

    IKLR_Table* z = Table(kZurich);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(ColumnNames(z), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("ts"), QStringLiteral("price"),
                                           QStringLiteral("flag"), QStringLiteral("bits"), QStringLiteral("vb"), QStringLiteral("u"),
                                           QStringLiteral("ip"), QStringLiteral("l3"), QStringLiteral("t"), QStringLiteral("d")}));
    auto column = [&](const char* name) { return Supports<IKLR_Column>(z->GetColumns()->ByName(QString::fromLatin1(name), QString(), false)); };
    EXPECT_EQ(column("id")->GetDatatype(), dtInt32);
    EXPECT_TRUE(column("id")->GetAutoInc());
    EXPECT_TRUE(column("id")->GetPrimaryKey());
    EXPECT_TRUE(Supports<IKLR_MyColumn>(column("id"))->GetUnsigned());
    // MariaDB's catalogue writes the default as SQL: a literal in quotes
    EXPECT_EQ(column("name")->GetDefault(), QStringLiteral("'ab''c'"));
    // The text holds the type with its length and scale only; UNSIGNED and ZEROFILL of this column
    // are flags and not part of it.
    EXPECT_EQ(column("price")->GetDatatypeStringFull(), QStringLiteral("Decimal(10, 2)"));
    EXPECT_EQ(column("flag")->GetEnumValues()->Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(column("vb")->GetDatatypeStringFull(), QStringLiteral("varbinary(10)"));
    // A VARCHAR in the utf8mb3 character set is read as NVarChar. The comparison further down
    // shows whether writing it that way leads to the same column again.
    EXPECT_EQ(column("l3")->GetDatatype(), dtNVarChar);
    auto* opts = Supports<IKLR_MyTable>(Table(QStringLiteral("opts")));
    EXPECT_EQ(opts->GetMyTableType(), ttMyISAM);
    EXPECT_EQ(opts->GetMinRows(), 2);
    EXPECT_EQ(opts->GetMaxRows(), 100);
    EXPECT_TRUE(opts->GetPackKeys() && opts->GetChecksum() && opts->GetDelayKeyWrite());
    EXPECT_EQ(opts->GetRowFormat(), rfFixed);
    auto* mrg = Supports<IKLR_MyTable>(Table(QStringLiteral("mrg")));
    EXPECT_EQ(mrg->GetMergeTables()->Lines(), (QStringList{QStringLiteral("m1"), kOdd}));
    EXPECT_EQ(mrg->GetMergeInsertMethod(), misLast);
    // MEMORY is the newer name of the HEAP engine; both stand for the same table type.
    EXPECT_EQ(Supports<IKLR_MyTable>(Table(QStringLiteral("mem")))->GetMyTableType(), ttHeap);
    EXPECT_EQ(Supports<IKLR_MyTable>(Table(QStringLiteral("csv_t")))->GetMyTableType(), ttCSV);

    // Each CREATE TABLE run into the second database gives the same table; merge tables last
    QStringList order = expected;
    order.removeAll(QStringLiteral("mrg"));
    order << QStringLiteral("mrg");
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        auto* ddl = Supports<IKLR_DDLExtractable>(Table(name));
        // Without options a single statement is returned, and it has to include the primary key:
        // the server refuses an AUTO_INCREMENT column that is no key.
        TDDLList* list = ddl->ExtractDDL({});
        ASSERT_EQ(list->Count(), 1);
        const QString sql = list->Get(0)->SQL;
        // An error of the server is recorded with the statement that caused it, and the loop goes
        // on with the next table. The comparison is skipped then, as there is no second table to
        // describe.
        try {
            second->ExecuteDirect(sql);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString() << "\n" << sql.toStdString();
            continue;
        }
        // Compares what the server says about both tables and not the statement texts, so spelling
        // and layout of the written SQL don't matter. Splitting into lines lets a failure point to
        // the line that differs.
        EXPECT_EQ(ShowCreate(second.get(), name).split(QLatin1Char('\n')), ShowCreate(connection.get(), name).split(QLatin1Char('\n')))
            << sql.toStdString() << "\n--- server:\n" << ShowCreate(connection.get(), name).toStdString() << "\n--- again:\n" << ShowCreate(second.get(), name).toStdString();
    }
}

// Edits a copy in each way at once: rename with a new default, drop, add, and setters that repeat
// a value already there. The statement is then run for real and the result is read back from the
// server.
TEST_F(MySQLServerTables, AlterFromAnEditedCopyIsRunAndReadBack) {
    Exec(QStringLiteral("CREATE TABLE ") + Quoted(kZurich) +
         QStringLiteral(" (id INT NOT NULL PRIMARY KEY, old_name VARCHAR(20) DEFAULT 'x', gone INT, "
                        "ts TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP) ENGINE=InnoDB"));
    IKLR_Schema* s = NewSchema();
    IKLR_Table* t = Table(kZurich);
    ASSERT_NE(t, nullptr);
    // Owns the copy; the table pointer taken from it below is only another interface of the same
    // object and must not be freed or used after it.
    std::unique_ptr<IKLR_BaseInterface, FreeBase> copyBase(t->Copy());
    auto* copy = Supports<IKLR_Table>(copyBase.get());
    TKLR_InterfaceList* columns = copy->GetColumns();
    auto* renamed = Supports<IKLR_Column>(columns->ByName(QStringLiteral("old_name"), QString(), false));
    renamed->SetName(QStringLiteral("new name"));
    renamed->SetDefault(QStringLiteral("it's"));
    // ts is NOT NULL already, and further down its default is set to the value it has. Neither may
    // cost the column its ON UPDATE clause, which is checked at the end.
    Supports<IKLR_Column>(columns->ByName(QStringLiteral("ts"), QString(), false))->SetNotNULL(true);
    copy->RemoveColumn(Supports<IKLR_Column>(columns->ByName(QStringLiteral("gone"), QString(), false)));
    auto* added = Supports<IKLR_Column>(s->GetSchemaObjectFactory()->CreateObject(otColumn));
    // Ties the new column to the copy and not to the original, so that it is part of the ALTER
    // written from the copy.
    added->SetRelation(copy);
    added->SetName(QStringLiteral("extra"));
    Supports<IKLR_MyColumn>(added)->SetFieldTypeString(QStringLiteral("Integer"));
    added->SetDefault(QStringLiteral("7"));
    copy->AddColumn(added);
    auto* ts = Supports<IKLR_Column>(columns->ByName(QStringLiteral("ts"), QString(), false));
    ts->SetDefault(ts->GetDefault());
    // Changing the key-less columns only: the key is not restated
    TDDLList* ddl = Supports<IKLR_DDLExtractable>(copy)->ExtractDDL({meoModified});
    ASSERT_EQ(ddl->Count(), 1);
    const QString sql = ddl->Get(0)->SQL;
    // The server has the key already and would refuse a second ADD PRIMARY KEY, so the statement
    // must not name it.
    EXPECT_FALSE(sql.contains(QStringLiteral("PRIMARY KEY"))) << sql.toStdString();
    // The statement runs first and the original takes over the edits only afterwards, so the
    // object doesn't claim a state the server has not accepted.
    Exec(sql);
    t->ModifyFromChangedCopy(copy);
    // The renamed column arrives as a new one, after those kept
    EXPECT_EQ(ColumnNames(t), (QStringList{QStringLiteral("id"), QStringLiteral("ts"), QStringLiteral("new name"), QStringLiteral("extra")}));

    const QString after = ShowCreate(connection.get(), kZurich);
    EXPECT_TRUE(after.contains(QStringLiteral("`new name` varchar(20) DEFAULT 'it''s'"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("`extra` int(11) DEFAULT 7"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("gone"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("ON UPDATE current_timestamp()"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("PRIMARY KEY (`id`)"))) << after.toStdString();
}

TEST_F(MySQLServerTables, ViewsAndLoadingOneTable) {
    // m1 stands in both databases: v1 selects from it, and the CREATE VIEW of v1 is run into the
    // second one at the end.
    Exec(QStringLiteral("CREATE TABLE m1 (a INT) ENGINE=InnoDB"));
    second->ExecuteDirect(QStringLiteral("CREATE TABLE m1 (a INT) ENGINE=InnoDB"));
    // The view's name and the literal 'as ' both hold the word that separates head and source of
    // the statement, so cutting at the wrong place would show in the source compared below.
    Exec(QStringLiteral("CREATE VIEW `HAS VIEW` AS SELECT 1 AS x, 'as ' AS y"));
    Exec(QStringLiteral("CREATE VIEW v1 AS SELECT a FROM m1"));
    Exec(QStringLiteral("CREATE TABLE aria_t (a INT) ENGINE=Aria"));
    Exec(QStringLiteral("CREATE SEQUENCE seq_t"));

    // Loading "m_" loads that table alone, the pattern characters taken as they stand
    {
        IKLR_Schema* s = NewSchema();
        ASSERT_EQ(s->GetTables()->Count(), 1);
        // Created after the schema was read, so it doesn't know these tables yet. Taken as a
        // pattern, "m_" would match m2 as well, and m2 would then appear in the list beside the
        // one asked for.
        Exec(QStringLiteral("CREATE TABLE m_ (a INT) ENGINE=InnoDB"));
        Exec(QStringLiteral("CREATE TABLE m2 (a INT) ENGINE=InnoDB"));
        Exec(QStringLiteral("CREATE TABLE mx_ (a INT) ENGINE=InnoDB"));
        // LoadSchemaObject is called on the implementing class, so the interface is cast down to
        // it first.
        auto* base = dynamic_cast<TKLR_Schema*>(s->GetImplementor());
        base->LoadSchemaObject(QStringLiteral("m_"), otTable);
        QStringList names;
        for (int i = 0; i < s->GetTables()->Count(); ++i) names << s->GetTables()->Get(i)->GetName();
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("m1"), QStringLiteral("m_")}));
    }
    // A fresh schema reads everything anew: the tables m1, m_, m2 and mx_ and the two views, six
    // relations together. The Aria table and the sequence are counted in none of the lists.
    IKLR_Schema* s = NewSchema();
    ASSERT_EQ(s->GetViews()->Count(), 2);
    EXPECT_EQ(s->GetTables()->Count(), 4);
    EXPECT_EQ(s->GetRelations()->Count(), 6);
    auto* hv = Supports<IKLR_View>(s->GetViews()->ByName(QStringLiteral("HAS VIEW"), QString(), false));
    ASSERT_NE(hv, nullptr);
    // The server stores its own form of the source, with the keyword in lower case and the aliases
    // in backticks, so this differs from the text the view was created with.
    EXPECT_EQ(hv->GetViewSource()->Text().trimmed(), QStringLiteral("select 1 AS `x`,'as ' AS `y`"));
    EXPECT_EQ(ColumnNames(hv), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    for (const char* name : {"HAS VIEW", "v1"}) {
        SCOPED_TRACE(name);
        auto* v = Supports<IKLR_DDLExtractable>(s->GetViews()->ByName(QString::fromLatin1(name), QString(), false));
        TDDLList* ddl = v->ExtractDDL({});
        ASSERT_EQ(ddl->Count(), 1);
        EXPECT_EQ(ddl->Get(0)->Title, QStringLiteral("Create View"));
        // As with the tables, a refused statement is recorded together with its text, and the
        // other view is still tried.
        try {
            second->ExecuteDirect(ddl->Get(0)->SQL);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString() << "\n" << ddl->Get(0)->SQL.toStdString();
        }
    }
}
