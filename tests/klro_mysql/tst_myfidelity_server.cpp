// The database of MyFidelitySchema.h on the MariaDB test server read by the module, its script
// extracted and run into a second database: every statement loads, and the server's own dump of
// both databases (mariadb-dump --no-data --routines --triggers, the database names, AUTO_INCREMENT
// values and definers left out) is the same. The model holds what the script writes: generated
// columns, checks, partitions, expression defaults, options, index parts, view and routine
// characteristics.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

#include "MyFidelitySchema.h"
#include "MyServerDatabases.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_MyInterfaces.h"

namespace {

// The server's dump of one database's definitions, in a form two databases compare in
QString FidelityDump(const QString& database, QString* error) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    // Empty text with `error` untouched tells the caller that the program is not installed, which
    // skips the comparison. A dump that ran and failed hands back its error output instead.
    if (program.isEmpty()) return QString();
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password in the child's environment only, never on its command line
    env.insert(QStringLiteral("MYSQL_PWD"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    dump.setProcessEnvironment(env);
    // The arguments go to the program as a list, not through a shell, so a database name with a
    // blank stays one argument.
    dump.start(program, {QStringLiteral("-h"), klrtest::Env("KLR_TEST_MYSQL_HOST"), QStringLiteral("-P"), klrtest::Env("KLR_TEST_MYSQL_PORT"),
                         QStringLiteral("-u"), klrtest::Env("KLR_TEST_MYSQL_USER"), QStringLiteral("--no-data"), QStringLiteral("--routines"),
                         QStringLiteral("--triggers"), QStringLiteral("--skip-comments"), QStringLiteral("--skip-dump-date"),
                         QStringLiteral("--default-character-set=utf8mb4"), database});
    // False also when the program could not be started or is still running after 60 seconds.
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0) {
        *error = QString::fromUtf8(dump.readAllStandardError());
        return QString();
    }
    QString text = QString::fromUtf8(dump.readAllStandardOutput());
    // The two databases differ in name, and the dump may mention it; with one placeholder for
    // both, only real differences are left.
    text.replace(database, QStringLiteral("<db>"));
    // The counter depends on the rows, not on the definition: "ENGINE=InnoDB AUTO_INCREMENT=5
    // DEFAULT" becomes "ENGINE=InnoDB DEFAULT".
    text.replace(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")), QString());
    // The back references make each part end with the quote it began with, so DEFINER=`u`@`h` and
    // DEFINER="u"@"h" both become DEFINER=<definer>.
    text.replace(QRegularExpression(QStringLiteral("DEFINER=([`\"])[^`\"]*\\1@([`\"])[^`\"]*\\2")), QStringLiteral("DEFINER=<definer>"));
    // The server keeps a trigger's statement as it was written: its line breaks are the writer's
    // (blanks and line breaks alike), and a statement per line here
    text = text.simplified();
    // After simplified() the whole dump is a single line. Breaking it behind each "; " gives the
    // test short pieces in which to find the first difference; "a; b; c" becomes three lines.
    text.replace(QStringLiteral("; "), QStringLiteral(";\n"));
    return text;
}

// The base class provides two databases whose names contain a blank and a letter beyond ASCII, so
// the quoting of the database name is tried along the way. SetUp fills only the first one; the
// second stays empty until the script test loads it.
class MySQLServerFidelity : public KMyServerDatabases {
protected:
    MySQLServerFidelity() : KMyServerDatabases("klrtest_klromyf", {QStringLiteral(" Zä_a"), QStringLiteral(" Zä_b")}) {}
    void SetUp() override {
        KMyServerDatabases::SetUp();
        // A failed ASSERT or a skip in the base SetUp only leaves that function. Without this line
        // the statements would run although the databases may not be there.
        if (HasFatalFailure() || IsSkipped()) return;
        for (const QString& sql : MyFidelityStatements()) Exec(sql);
    }

    // Gives access to what only MySQL columns have, such as the stored flag, comment, collation
    // and column check; Column below gives the general part, such as default and data type. Both
    // return null when the table has no such column.
    IKLR_MyColumn* MyColumn(const QString& table, const QString& column) {
        IKLR_BaseInterface* c = Table(table)->GetColumns()->ByName(column, QString(), false);
        return c ? Supports<IKLR_MyColumn>(c) : nullptr;
    }
    IKLR_Column* Column(const QString& table, const QString& column) {
        IKLR_BaseInterface* c = Table(table)->GetColumns()->ByName(column, QString(), false);
        return c ? Supports<IKLR_Column>(c) : nullptr;
    }
};

// A missing list counts as 0, so kinds of objects can be added up without a null check for each.
int FidelityCount(TKLR_InterfaceList* list) { return list ? list->Count() : 0; }

}  // namespace

TEST_F(MySQLServerFidelity, TheModelHoldsWhatTheServerHolds) {
    IKLR_Schema* s = NewSchema();
    const int objects = FidelityCount(s->GetTables()) + FidelityCount(s->GetViews()) + FidelityCount(s->GetIndices()) +
                        FidelityCount(s->GetForeignKeyConstraints()) + FidelityCount(s->GetCheckConstraints()) +
                        FidelityCount(s->GetTriggers()) + FidelityCount(s->GetStoredProcedures()) + FidelityCount(s->GetStoredFunctions());
    // A lower bound, not an exact number: it catches a model that was read empty or in part, while
    // the checks below look at single objects.
    EXPECT_GE(objects, 40);
    // Generated columns: expression and kind; a generated column is computed (never written to)
    EXPECT_EQ(Column(QStringLiteral("#kunden"), QStringLiteral("g v"))->GetComputedBy(), QStringLiteral("`flag` * 2"));
    EXPECT_TRUE(Column(QStringLiteral("#kunden"), QStringLiteral("g v"))->GetIsComputed());
    // "g v" is computed when read, "g s" and the column "p" of "child" are stored with the row.
    // GetIsComputed is true for either kind, so the difference has to be asked for separately.
    EXPECT_FALSE(MyColumn(QStringLiteral("#kunden"), QStringLiteral("g v"))->GetGeneratedStored());
    EXPECT_TRUE(MyColumn(QStringLiteral("#kunden"), QStringLiteral("g s"))->GetGeneratedStored());
    EXPECT_TRUE(MyColumn(QStringLiteral("child"), QStringLiteral("p"))->GetGeneratedStored());
    EXPECT_FALSE(Column(QStringLiteral("#kunden"), QStringLiteral("name"))->GetIsComputed());
    // Defaults: expressions stay expressions, literals literals
    const struct {
        const char* table;
        const char* column;
        const char* defaultText;
    } defaults[] = {
        {"#kunden", "doc", "(json_object('a',1))"}, {"#kunden", "created", "current_timestamp(6)"}, {"#kunden", "lit", "'now()'"},
        {"#kunden", "flag", "1"},                   {"time stamps", "d", "(curdate())"},            {"q`uote", "c", "'x()'"},
    };
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.column);
        EXPECT_EQ(Column(QString::fromUtf8(d.table), QString::fromUtf8(d.column))->GetDefault(), QString::fromUtf8(d.defaultText));
    }
    // Display widths and fractions
    EXPECT_EQ(Column(QStringLiteral("#kunden"), QStringLiteral("flag"))->GetDatatypeStringFull().toLower(), QStringLiteral("tinyint(1)"));
    EXPECT_EQ(Column(QStringLiteral("#kunden"), QStringLiteral("created"))->GetDatatypeStringFull().toLower(), QStringLiteral("datetime(6)"));
    // The comments, the collation of an ENUM
    EXPECT_EQ(MyColumn(QStringLiteral("#kunden"), QStringLiteral("größe"))->GetComment(), QStringLiteral("in m, it's"));
    EXPECT_EQ(MyColumn(QStringLiteral("#kunden"), QStringLiteral("state"))->GetCollation(), QStringLiteral("latin1_bin"));
    auto* kunden = Supports<IKLR_MyTable>(Table(QStringLiteral("#kunden")));
    EXPECT_EQ(kunden->GetTableComment(), QStringLiteral("Kunden, alle"));
    // Looks for one option only, as others may stand beside it in the same text.
    EXPECT_TRUE(kunden->GetServerOptions().contains(QLatin1String("STATS_PERSISTENT=1"))) << kunden->GetServerOptions().toStdString();
    EXPECT_TRUE(Supports<IKLR_MyTable>(Table(QStringLiteral("a b")))->GetServerOptions().contains(QLatin1String("KEY_BLOCK_SIZE=8")));
    // Partitions: the server's clause
    EXPECT_TRUE(Supports<IKLR_MyTable>(Table(QStringLiteral("Größe p")))->GetPartitionClause().startsWith(QLatin1String("PARTITION BY RANGE")));
    EXPECT_TRUE(Supports<IKLR_MyTable>(Table(QStringLiteral("#kunden")))->GetPartitionClause().isEmpty());
    // Checks: the column's and the table's, named and not
    QStringList checks;
    TKLR_InterfaceList* list = Table(QStringLiteral("#kunden"))->GetCheckConstraints();
    // Name and condition are joined into one string and sorted, so the comparison does not depend
    // on the order in which the server lists the checks.
    for (int i = 0; i < list->Count(); ++i) checks << list->Get(i)->GetName() + QLatin1Char('=') + Supports<IKLR_CheckConstraint>(list->Get(i))->GetCheckSource();
    checks.sort();
    // CONSTRAINT_1 is the name the server gives a table check that has none. The check named "doc"
    // belongs to the column of that name, and the next expectation finds the same condition
    // through the column.
    EXPECT_EQ(checks, (QStringList{QStringLiteral("CONSTRAINT_1=`flag` < 5"), QStringLiteral("chk größe=`größe` >= 0"),
                                   QStringLiteral("doc=json_valid(`doc`)")}));
    EXPECT_EQ(MyColumn(QStringLiteral("#kunden"), QStringLiteral("doc"))->GetColumnCheck(), QStringLiteral("json_valid(`doc`)"));
    // Index parts: DESC, the kinds, the comment
    IKLR_BaseInterface* name = Table(QStringLiteral("#kunden"))->GetIndices()->ByName(QStringLiteral("#name"), QString(), false);
    ASSERT_NE(name, nullptr);
    // The index has two parts, and only the first is descending; a direction applied to the whole
    // index would fail on the second.
    EXPECT_EQ(Supports<IKLR_Index>(name)->GetColumnSortOrder(0), soDescending);
    EXPECT_NE(Supports<IKLR_Index>(name)->GetColumnSortOrder(1), soDescending);
    IKLR_BaseInterface* ft = Table(QStringLiteral("#kunden"))->GetIndices()->ByName(QStringLiteral("ft q`x"), QString(), false);
    ASSERT_NE(ft, nullptr);
    EXPECT_TRUE(Supports<IKLR_Index>(ft)->GetFullTextIndex());
    EXPECT_TRUE(Supports<IKLR_DDLExtractable>(ft)->ExtractDDL({})->Get(0)->SQL.contains(QLatin1String("COMMENT 'full text'")));
    // The view's characteristics, the routines' sql_mode and characteristics
    IKLR_BaseInterface* view = s->GetViews()->ByName(QStringLiteral("#v w"), QString(), false);
    ASSERT_NE(view, nullptr);
    // Comparing the beginning also fixes the order of the clauses and shows that no DEFINER stands
    // before VIEW.
    EXPECT_TRUE(Supports<IKLR_DDLExtractable>(view)->ExtractDDL({})->Get(0)->SQL.startsWith(
        QLatin1String("CREATE ALGORITHM=MERGE SQL SECURITY INVOKER VIEW")));
    IKLR_BaseInterface* ansi = s->GetStoredFunctions()->ByName(QStringLiteral("f ansi"), QString(), false);
    ASSERT_NE(ansi, nullptr);
    // Under PIPES_AS_CONCAT the || operator joins strings, otherwise it means OR. A function
    // written for that mode would change its result if the script did not set the mode for it.
    const QString ansiScript = Supports<IKLR_DDLExtractable>(ansi)->ExtractDDL({meoScript})->Get(0)->SQL;
    EXPECT_TRUE(ansiScript.contains(QLatin1String("PIPES_AS_CONCAT"))) << ansiScript.toStdString();
    IKLR_BaseInterface* procedure = s->GetStoredProcedures()->ByName(QStringLiteral("#p r"), QString(), false);
    ASSERT_NE(procedure, nullptr);
    const QString create = Supports<IKLR_DDLExtractable>(procedure)->ExtractDDL({})->Get(0)->SQL;
    for (const char* part : {"DateTime(6)", "DETERMINISTIC", "READS SQL DATA", "SQL SECURITY INVOKER", "eine Prozedur"})
        EXPECT_TRUE(create.contains(QLatin1String(part), Qt::CaseInsensitive)) << part << "\n" << create.toStdString();
}

// The round trip: the model is read from the first database, its script is run into the empty
// second one, and the server's own dumps of both are compared. This also finds losses that the
// single checks of the test above don't ask about.
TEST_F(MySQLServerFidelity, TheExtractedScriptLoadsAndTheDumpsAreEqual) {
    IKLR_Schema* s = NewSchema();
    const QStringList script = MyFidelityScript(s);
    ASSERT_FALSE(script.isEmpty());
    EXPECT_TRUE(script.first().contains(QLatin1String("SET @OLD_CHARACTER_SET_CLIENT")));
    // With the key checks off, a table can be created before the one its foreign key refers to.
    EXPECT_TRUE(script.join(QLatin1Char('\n')).contains(QLatin1String("FOREIGN_KEY_CHECKS = 0")));
    int errors = 0;
    // All statements go over the same connection in script order, since the SET statements act on
    // the session and must still hold for those that follow.
    for (const QString& sql : MyFidelityScriptStatements(script)) {
        try {
            second->ExecuteDirect(sql);
        } catch (const Exception& e) {
            // The loop goes on after a failure, so one run reports all statements the server
            // refuses, each with its text.
            ++errors;
            ADD_FAILURE() << sql.toStdString() << "\n  " << e.Message().toStdString();
        }
    }
    EXPECT_EQ(errors, 0);
    QString error;
    const QString one = FidelityDump(db, &error);
    // Comes after the loading, so the script is still tried on a machine without the dump program;
    // only the comparison is left out.
    if (one.isEmpty() && error.isEmpty()) GTEST_SKIP() << "mariadb-dump is not installed";
    ASSERT_FALSE(one.isEmpty()) << error.toStdString();
    const QString two = FidelityDump(db2, &error);
    ASSERT_FALSE(two.isEmpty()) << error.toStdString();
    if (one != two) {
        const QStringList a = one.split(QLatin1Char('\n')), b = two.split(QLatin1Char('\n'));
        // value(i) gives an empty string past the end, so dumps of different length can be walked
        // together: with 10 and 12 lines, index 10 compares an empty string with the first extra
        // line. Only the first difference is reported, as later ones often follow from it.
        for (int i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                ADD_FAILURE() << "first difference at line " << i << ":\n  " << a.value(i).toStdString() << "\n  " << b.value(i).toStdString();
                break;
            }
    }
    EXPECT_EQ(one, two);
}
