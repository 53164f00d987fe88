// Names that must be backquoted in every statement the module sends, on the MariaDB test server:
// a database whose name holds a blank and a letter outside ASCII, tables named "#orders" (a bare
// "#" starts a comment), "a b", "q`uote", "--dash" and "Größe", with indices, a foreign key, a
// view, a trigger and a procedure of such names. Every list of the schema loads, each table's
// columns, indices and keys read right, and every object's extracted DDL runs into a second
// database without an error.
#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "MyServerDatabases.h"
#include "uKLR_DDLList.h"
#include "uKLR_DBObjects.h"

namespace {

// SetUp spells these names out again inside its SQL, with the backquote of q`uote doubled, so a
// name changed here has to be changed there too.
const QString kQOrders = QStringLiteral("#orders");
const QString kQBlank = QStringLiteral("a b");
const QString kQQuote = QStringLiteral("q`uote");
const QString kQDash = QStringLiteral("--dash");
const QString kQGroesse = QStringLiteral("Größe");

// Sorted, so that a comparison does not depend on the order in which the server or the schema
// lists the objects. The expected side has to go through the same sort.
QStringList QuotingNames(TKLR_InterfaceList* list) {
    QStringList names;
    for (int i = 0; i < list->Count(); ++i) names << list->Get(i)->GetName();
    names.sort();
    return names;
}

QStringList QuotingSorted(QStringList names) {
    names.sort();
    return names;
}

// One object may extract to several statements; they are kept in the order in which they have to
// run.
QStringList QuotingStatements(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) {
        TDDLList* ddl = Supports<IKLR_DDLExtractable>(list->Get(i))->ExtractDDL({});
        for (int j = 0; j < ddl->Count(); ++j) out << ddl->Get(j)->SQL;
    }
    return out;
}

// The base class gets a prefix and two name endings and supplies two databases from them: the
// objects are made in the first, and the second, reached through second and db2, receives the
// extracted DDL.
class MySQLServerQuoting : public KMyServerDatabases {
protected:
    MySQLServerQuoting() : KMyServerDatabases("klrtest_klromyq", {QStringLiteral(" Zä_a"), QStringLiteral(" Zä_b")}) {}
    void SetUp() override {
        KMyServerDatabases::SetUp();
        // A fatal failure or a skip only leaves the base's SetUp, not this one, so without this
        // return the statements below would run without a usable server.
        if (HasFatalFailure() || IsSkipped()) return;
        // Made first, because the foreign key of `a b`, the view, the trigger and the procedure
        // below refer to it.
        Exec(QStringLiteral("CREATE TABLE `#orders` (`#id` INT NOT NULL PRIMARY KEY, `the city` VARCHAR(20), "
                            "KEY `#city` (`the city`)) ENGINE=InnoDB"));
        // The unique key on `#oid` also serves the foreign key, so InnoDB adds no index of its own
        // for it. The index lists and the count of 4 in the second database rely on this.
        Exec(QStringLiteral("CREATE TABLE `a b` (`k k` INT NOT NULL, `#oid` INT, PRIMARY KEY (`k k`), UNIQUE KEY `u``q` (`#oid`), "
                            "CONSTRAINT `#fk` FOREIGN KEY (`#oid`) REFERENCES `#orders` (`#id`) ON DELETE CASCADE) ENGINE=InnoDB"));
        Exec(QStringLiteral("CREATE TABLE `q``uote` (`a``b` INT, KEY `--ix` (`a``b`)) ENGINE=InnoDB"));
        Exec(QStringLiteral("CREATE TABLE `--dash` (`--c` INT) ENGINE=InnoDB"));
        Exec(QStringLiteral("CREATE TABLE `Größe` (`Maß` INT, KEY `Maß ix` (`Maß`)) ENGINE=InnoDB"));
        Exec(QStringLiteral("CREATE VIEW `#v w` AS SELECT `#id`, `the city` FROM `#orders`"));
        Exec(QStringLiteral("CREATE TRIGGER `#trg` BEFORE INSERT ON `#orders` FOR EACH ROW SET NEW.`the city` = 'Zürich'"));
        // The body holds semicolons and line breaks, so the extracted procedure has to reach the
        // second database as one statement.
        Exec(QStringLiteral("CREATE PROCEDURE `#p r`(IN `p x` INT)\nBEGIN\n  SELECT COUNT(*) FROM `#orders` WHERE `#id` = `p x`;\nEND"));
    }
    IKLR_Table* QTable(const QString& name) { return Table(name); }
};

}  // namespace

TEST_F(MySQLServerQuoting, EveryListColumnsAndKeysLoad) {
    IKLR_Schema* s = NewSchema();
    ASSERT_NO_THROW(s->GetTables());
    ASSERT_EQ(QuotingNames(s->GetTables()), QuotingSorted({kQOrders, kQBlank, kQQuote, kQDash, kQGroesse}));
    ASSERT_NO_THROW(s->GetViews());
    EXPECT_EQ(QuotingNames(s->GetViews()), QStringList{QStringLiteral("#v w")});
    ASSERT_NO_THROW(s->GetIndices());
    // Primary keys do not count as indices here: the keys on `#id` and `k k` are absent from the
    // expected names.
    EXPECT_EQ(QuotingNames(s->GetIndices()),
              QuotingSorted({QStringLiteral("#city"), QStringLiteral("u`q"), QStringLiteral("--ix"), QStringLiteral("Maß ix")}));
    ASSERT_NO_THROW(s->GetForeignKeyConstraints());
    EXPECT_EQ(QuotingNames(s->GetForeignKeyConstraints()), QStringList{QStringLiteral("#fk")});
    ASSERT_NO_THROW(s->GetTriggers());
    EXPECT_EQ(QuotingNames(s->GetTriggers()), QStringList{QStringLiteral("#trg")});
    ASSERT_NO_THROW(s->GetStoredProcedures());
    EXPECT_EQ(QuotingNames(s->GetStoredProcedures()), QStringList{QStringLiteral("#p r")});

    const struct {
        QString table;
        QStringList columns;
        QStringList indices;
    } cases[] = {
        {kQOrders, {QStringLiteral("#id"), QStringLiteral("the city")}, {QStringLiteral("#city")}},
        {kQBlank, {QStringLiteral("k k"), QStringLiteral("#oid")}, {QStringLiteral("u`q")}},
        {kQQuote, {QStringLiteral("a`b")}, {QStringLiteral("--ix")}},
        {kQDash, {QStringLiteral("--c")}, {}},
        {kQGroesse, {QStringLiteral("Maß")}, {QStringLiteral("Maß ix")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        IKLR_Table* t = QTable(c.table);
        ASSERT_NE(t, nullptr);
        QStringList columns;
        for (int i = 0; i < t->GetColumns()->Count(); ++i) columns << t->GetColumns()->Get(i)->GetName();
        // Columns are compared unsorted, since their order is part of the table's definition; the
        // indices are compared sorted.
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(QuotingNames(t->GetIndices()), QuotingSorted(c.indices));
    }
    // The foreign key belongs to the referencing table `a b` alone; `#orders`, which it points to,
    // lists none.
    EXPECT_EQ(QuotingNames(QTable(kQBlank)->GetForeignKeyConstraints()), QStringList{QStringLiteral("#fk")});
    EXPECT_EQ(QTable(kQOrders)->GetForeignKeyConstraints()->Count(), 0);
}

// The statements run in order of dependence: tables, indices, foreign keys, views, triggers,
// procedures. A foreign key placed before its tables, or a view before `#orders`, would fail in
// the empty second database.
TEST_F(MySQLServerQuoting, EveryObjectsDDLRunsIntoASecondDatabase) {
    IKLR_Schema* s = NewSchema();
    QStringList statements;
    // Just the first statement of a table is taken; its indices and foreign keys come from the
    // schema's own lists below.
    for (const QString& t : {kQOrders, kQBlank, kQQuote, kQDash, kQGroesse})
        statements << Supports<IKLR_DDLExtractable>(QTable(t))->ExtractDDL({})->Get(0)->SQL;
    statements << QuotingStatements(s->GetIndices()) << QuotingStatements(s->GetForeignKeyConstraints())
               << QuotingStatements(s->GetViews()) << QuotingStatements(s->GetTriggers()) << QuotingStatements(s->GetStoredProcedures());
    int errors = 0;
    for (const QString& sql : statements) {
        try {
            // Errors are caught per statement, so one refused name does not hide the others.
            second->ExecuteDirect(sql);
        } catch (const Exception& e) {
            ++errors;
            ADD_FAILURE() << sql.toStdString() << "\n  " << e.Message().toStdString();
        }
    }
    EXPECT_EQ(errors, 0);
    // The second database holds the same objects
    const QString other = MySQLServerQuoting::Quoted(db2);
    std::unique_ptr<TKLR_Cursor> q(second->NewCursor());
    // The statistics view has one row for each column of an index. The four indices have one
    // column each, so 4 rows remain once the primary keys are left out.
    q->GetSQL().Add(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() AND index_name <> 'PRIMARY'"));
    q->Open();
    EXPECT_EQ(q->GetFieldAsString(0), QStringLiteral("4")) << other.toStdString();
    q->Close();
    EXPECT_NE(ShowCreate(second.get(), kQBlank).indexOf(QStringLiteral("CONSTRAINT `#fk` FOREIGN KEY (`#oid`) REFERENCES `#orders`")), -1);
}
