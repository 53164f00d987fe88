// The MySQL table editor's pages on the MariaDB test server: the engines the server offers, a
// table of every column type made on the columns and options pages (values typed into the value
// dialog, a utf8mb4 column with its collation) and a MERGE table over two MyISAM tables, their
// statements run and read back alike, and a stored InnoDB table edited on the pages that keeps
// its engine and the foreign key that refers to it.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include <memory>
#include <vector>

#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MyServerDatabases.h"
#include "WidgetFixture.h"
#include "fMySQLEditSetEnumValues.h"
#include "fMySQLEditorTableFrame.h"
#include "fMySQLEditorTableOptionsFrame.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_Statement.h"
#include "uMySQLColumn.h"
#include "uMySQLSchema.h"
#include "uMySQLTable.h"
#include "uMySQLTableColumnModel.h"

// googletest finds this overload through argument-dependent lookup, so it stands outside the
// anonymous namespace, beside QString itself. A failed comparison then prints readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace MyTableGrid;

namespace {

// The name carries a non-ASCII letter and serves both as a table name and as an ENUM and SET
// value, so a wrong encoding would show in identifiers as well as in literals.
const QString kZurich = QStringLiteral("Zürich");

// Deleter for the unique_ptrs below: these objects are released through FreeObject, not with a
// plain delete.
struct FreeMyObject {
    void operator()(TObject* o) const { FreeObject(o); }
};

// A database of the test's own on the MariaDB test server (utf8mb4, dropped afterwards) and a
// MySQL schema on it, with the pages' settings and the scripted prompter
class MyTablePagesServer : public WidgetTest {
protected:
    // The order matters: settings are declared before any page is built, and the database is
    // created by admin before the two connections that open it. TearDown tests admin for null
    // because set-up can end before admin exists.
    void SetUp() override {
        WidgetTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("TableEditorColorGrid1", 3000, 3002, "$00FFFFFF"),
                           SettingValue("TableEditorColorGrid2", 3000, 3003, "$00E0FFFF"),
                           SettingValue("TableEditorColorGrid3", 3000, 3004, "clNavy"),
                           SettingValue("MyDefaultTableType", 3000, 3005, "1")});
        // Process id and counter keep parallel runs and successive tests apart: the first test in
        // process 4711 gets klrtest_mytpages_4711_1.
        db = QStringLiteral("klrtest_mytpages_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
        // Connected without a database, since the test's own does not exist yet. The same
        // connection drops it at the end.
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
        // Process ids are reused, so a database left by an aborted run may bear the same name and
        // would make the CREATE fail.
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + KMyServerDatabases::Quoted(db));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + KMyServerDatabases::Quoted(db) + QStringLiteral(" CHARACTER SET utf8mb4"));
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        // The statements run on a connection of their own, as the editor runs them in a
        // transaction apart from the schema's reading
        runner = klrmytest::NewServerConnection(db);
        runner->Connect();
        OpenSchema();
    }
    void TearDown() override {
        // Schemas go first because they hold a raw pointer to the connection. Both working
        // connections are closed before admin drops the database they use.
        schema.reset();
        earlier.clear();
        connection.reset();
        runner.reset();
        if (admin) {
            try {
                admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + KMyServerDatabases::Quoted(db));
            } catch (const Exception& e) {
                // The exception is turned into a test failure here, so admin is still released and
                // the base class still tears down.
                ADD_FAILURE() << "a test database stays behind: " << e.Message().toStdString();
            }
        }
        admin.reset();
        WidgetTest::TearDown();
    }
    // A schema read afresh from the server. The one before stays until the test ends: the tables
    // and pages a test made on it still name it
    void OpenSchema() {
        // Moving leaves schema null, so the reset below frees nothing. On the first call, from
        // SetUp, there is no schema to keep.
        if (schema) earlier.push_back(std::move(schema));
        schema.reset(new TMySQLSchema);
        schema->SetConnection(connection.get());
    }
    void Exec(const QString& sql) { runner->ExecuteDirect(sql); }
    // Looks the table up in the current schema only; call OpenSchema first to see what statements
    // have changed on the server. The result is null for an unknown name or an object of another
    // class, and callers must not free it.
    TMySQLTable* Stored(const QString& name) {
        IKLR_BaseInterface* t = schema->GetTables()->ByName(name, QString(), false);
        return t ? dynamic_cast<TMySQLTable*>(t->GetImplementor()) : nullptr;
    }
    // The caller owns the table. It must be declared before the pages that attach to it, so that
    // they are destroyed first.
    std::unique_ptr<TMySQLTable, FreeMyObject> NewTable(const QString& name) {
        std::unique_ptr<TMySQLTable, FreeMyObject> t(new TMySQLTable);
        t->New();
        t->SetSchema(schema.get());
        t->SetName(name);
        return t;
    }
    // The page works on the caller's table, which is why a test can edit through the page and then
    // pass the same table to RunDDL. The page does not own it.
    std::unique_ptr<TfrmMySQLEditorTableFrame> Columns(TMySQLTable* t) {
        std::unique_ptr<TfrmMySQLEditorTableFrame> page(KLR_CreateForm<TfrmMySQLEditorTableFrame>(nullptr, schema.get()));
        page->AttachObject(static_cast<IKLR_MyTable*>(t));
        page->ObjectToGUI();
        page->EnableGUI();
        return page;
    }
    std::unique_ptr<TfrmMySQLEditorTableOptionsFrame> Options(TMySQLTable* t) {
        std::unique_ptr<TfrmMySQLEditorTableOptionsFrame> page(KLR_CreateForm<TfrmMySQLEditorTableOptionsFrame>(nullptr, schema.get()));
        page->AttachObject(static_cast<IKLR_MyTable*>(t));
        page->ObjectToGUI();
        return page;
    }
    // A column added with the page's command, its cells written as the grid's editors write them
    int AddColumn(TfrmMySQLEditorTableFrame* page, const QString& name, const QString& type) {
        page->aAddColumn->trigger();
        // The command appends, so the new column is the last row. The checks below are EXPECT, not
        // ASSERT, because an ASSERT cannot be used in a function that returns a value.
        const int row = page->Model()->rowCount() - 1;
        EXPECT_TRUE(Set(page, row, colName, name)) << name.toStdString();
        EXPECT_TRUE(Set(page, row, colType, type)) << type.toStdString();
        return row;
    }
    // The col constants count from 1 and model columns from 0, hence column - 1 in the index,
    // while IsCheckColumn takes the constant as it is. Check columns are written with a check
    // state and the rest as edited text. False means the model refused the value.
    bool Set(TfrmMySQLEditorTableFrame* page, int row, int column, const QVariant& value) {
        const bool check = page->Model()->IsCheckColumn(column);
        return page->Model()->setData(page->Model()->index(row, column - 1), value, check ? Qt::CheckStateRole : Qt::EditRole);
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal
    // is sent by hand to reach the page's handler. A missing text gives index -1 and ends this
    // helper only; the calling test goes on.
    static void Choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The statements the editor's DDL page shows for the table, run in turn
    QString RunDDL(TMySQLTable* t) {
        // A new table is extracted whole, a stored one with meoModified. A null list runs nothing
        // and returns an empty string.
        TDDLList* ddl = t->ExtractDDL(t->IsNew() ? TMetadataExtractOptions{} : TMetadataExtractOptions{meoModified});
        QStringList run;
        for (int i = 0; ddl && i < ddl->Count(); ++i) {
            const QString sql = ddl->Get(i)->SQL;
            // Recorded before it runs, so the returned text includes a statement that failed. A
            // failure is reported and the next statements still run.
            run << sql;
            try {
                Exec(sql);
            } catch (const Exception& e) {
                ADD_FAILURE() << e.Message().toStdString() << "\n" << sql.toStdString();
            }
        }
        return run.join(QLatin1Char('\n'));
    }
    // Asks the server itself, independently of what the schema objects have read.
    QString ShowCreate(const QString& table) { return KMyServerDatabases::ShowCreate(runner.get(), table); }

    QString db;
    std::unique_ptr<TKLR_Connection> admin, connection, runner;
    // Declared after the connections, so the schemas are destroyed before them even without
    // TearDown.
    std::unique_ptr<TMySQLSchema, FreeMyObject> schema;
    std::vector<std::unique_ptr<TMySQLSchema, FreeMyObject>> earlier;

private:
    static inline int s_count = 0;
};

TEST_F(MyTablePagesServer, TheEngineListIsTheServersAndATableOfEveryTypeIsMadeRunAndReadBackAlike) {
    // The engines of this server, as the options page offers them
    auto probe = NewTable(QStringLiteral("probe"));
    // The probe table serves only to fill the engine box; no statement is run for it.
    auto probeOptions = Options(probe.get());
    QStringList engines;
    for (int i = 0; i < probeOptions->cbTableType->count(); ++i) engines << probeOptions->cbTableType->itemText(i);
    // The whole list is compared, order included, so an engine too many fails as well as one too
    // few.
    EXPECT_EQ(engines, (QStringList{"InnoDB", "MyISAM", "Merge", "Memory", "CSV"}));
    // The setting's default engine (1) for a new table
    EXPECT_EQ(probe->GetMyTableType(), ttInnoDB);
    // Detached here because the probe page lives on until the end of the test.
    probeOptions->AttachObject(nullptr);

    auto t = NewTable(kZurich);
    auto page = Columns(t.get());
    auto options = Options(t.get());
    EXPECT_EQ(options->cbTableType->currentText(), "InnoDB");

    // The key, then one column of each type of the list
    const int id = AddColumn(page.get(), QStringLiteral("id"), QStringLiteral("Integer"));
    int current = -1;
    QStringList types;
    // The first cell of each drop-down row is the type's name. The current index is only an out
    // parameter here and is not read.
    for (const QStringList& r : page->DropDownRows(id, colType, &current).Rows) types << r.value(0);
    // A lower bound, so that an empty or cut list cannot let the loop below pass with little or
    // nothing tested.
    ASSERT_GE(types.size(), 26);
    ASSERT_TRUE(Set(page.get(), id, colNotNull, Qt::Checked));
    ASSERT_TRUE(Set(page.get(), id, colPrimaryKey, Qt::Checked));
    // MySQL accepts AUTO_INCREMENT only on a key column, so the primary key is set first.
    ASSERT_TRUE(Set(page.get(), id, colAutoInc, Qt::Checked));
    QString typed;
    // Answers the value dialog that EditValues opens. The text is captured by reference, so one
    // handler serves each column with whatever typed holds at that moment. Other dialogs get the
    // default answer.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        if (auto* dialog = qobject_cast<TfrmMySQLEditSetEnumValues*>(r.dialog)) {
            dialog->memValues->setPlainText(typed);
            a.result = mrOk;
        }
        return a;
    });
    QStringList names{QStringLiteral("id")};
    for (int i = 0; i < types.size(); ++i) {
        const QString& type = types[i];
        // The index keeps names unique and spaces are dropped: type Integer at position 3 gives
        // c3_integer.
        const QString name = QStringLiteral("c%1_%2").arg(i).arg(type.toLower().remove(QLatin1Char(' ')));
        const int row = AddColumn(page.get(), name, type);
        names << name;
        // Read after AddColumn has set the type, because the facts decide which cells of the row
        // can be edited.
        const TMyColumnFacts facts = page->Model()->FactsAt(row);
        if (MyCellEditable(facts, colLength))
            ASSERT_TRUE(Set(page.get(), row, colLength, facts.Datatype == dtBit ? QStringLiteral("3") : QStringLiteral("10"))) << name.toStdString();
        // With length 10 this gives, for example, DECIMAL(10,2). MySQL requires the scale to be no
        // larger than the length.
        if (MyCellEditable(facts, colScale)) ASSERT_TRUE(Set(page.get(), row, colScale, QStringLiteral("2"))) << name.toStdString();
        if (MyCellEditable(facts, colValues)) {
            // The server takes no comma inside a SET value
            typed = (facts.Datatype == dtEnum ? QStringLiteral("a,b\nit's\n") : QStringLiteral("a\nit's\n")) + kZurich;
            // One value per line: the ENUM text gives the three values a,b and it's and Zürich.
            // The comma and the apostrophe must survive quoting in the statement.
            ASSERT_TRUE(page->EditValues(row)) << name.toStdString();
        }
    }
    // A utf8mb4 column with its collation, picked from the drop-downs' rows
    const int text = AddColumn(page.get(), QStringLiteral("note"), QStringLiteral("VarChar"));
    names << QStringLiteral("note");
    ASSERT_TRUE(Set(page.get(), text, colLength, QStringLiteral("40")));
    // Set before the collations are asked for, as the list is expected to offer those of utf8mb4.
    ASSERT_TRUE(Set(page.get(), text, colCharacterSet, QStringLiteral("utf8mb4")));
    QStringList collations;
    for (const QStringList& r : page->DropDownRows(text, colCollation, &current).Rows) collations << r.value(0);
    ASSERT_TRUE(collations.contains(QStringLiteral("utf8mb4_unicode_ci"))) << collations.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(Set(page.get(), text, colCollation, QStringLiteral("utf8mb4_unicode_ci")));
    // The apostrophe has to be escaped in the generated statement, or the CREATE fails.
    ASSERT_TRUE(Set(page.get(), text, colDefault, QStringLiteral("it's")));
    // Comes after the last cell edit and before the statements are extracted, as in the other
    // tests.
    page->BeforeSave();

    const QString sql = RunDDL(t.get());
    EXPECT_TRUE(sql.contains(QStringLiteral("ENGINE=InnoDB"))) << sql.toStdString();
    const QString created = ShowCreate(kZurich);
    EXPECT_TRUE(created.contains(QStringLiteral("ENGINE=InnoDB"))) << created.toStdString();

    // Read back by a schema of its own: the same columns, values, character set and key
    OpenSchema();
    // Belongs to the new schema, while t still refers to the earlier one that OpenSchema keeps.
    // Both can therefore be compared column by column.
    TMySQLTable* back = Stored(kZurich);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMyTableType(), ttInnoDB);
    TKLR_InterfaceList* columns = back->GetColumns();
    QStringList backNames;
    for (int i = 0; i < columns->Count(); ++i) backNames << columns->Get(i)->GetName();
    EXPECT_EQ(backNames, names);
    // A name mismatch above does not stop the test, so the loop is bounded by both counts.
    for (int i = 0; i < columns->Count() && i < t->GetColumns()->Count(); ++i) {
        auto* made = dynamic_cast<TMySQLColumn*>(t->GetColumns()->Get(i)->GetImplementor());
        auto* read = dynamic_cast<TMySQLColumn*>(columns->Get(i)->GetImplementor());
        SCOPED_TRACE(made->GetName().toStdString());
        // NUMERIC is the server's other name of DECIMAL and comes back as DECIMAL
        EXPECT_EQ(read->GetDatatype(), made->GetDatatype() == dtNumeric ? dtDecimal : made->GetDatatype());
        // Length and scale are compared only for types that let them be set.
        if (MyCol_LengthEditable(made->GetDatatype())) EXPECT_EQ(read->GetLength(), made->GetLength());
        if (MyCol_ScaleEditable(made->GetDatatype())) EXPECT_EQ(read->GetScale(), made->GetScale());
        // A value split at its comma would give four lines instead of three.
        if (made->GetDatatype() == dtEnum) EXPECT_EQ(read->GetEnumValues()->Lines(), (QStringList{"a,b", "it's", kZurich}));
        if (made->GetDatatype() == dtSet) EXPECT_EQ(read->GetEnumValues()->Lines(), (QStringList{"a", "it's", kZurich}));
    }
    auto* note = dynamic_cast<TMySQLColumn*>(columns->ByName(QStringLiteral("note"), QString(), false)->GetImplementor());
    EXPECT_EQ(note->GetCharacterSet(), "utf8mb4");
    EXPECT_EQ(note->GetCollation(), "utf8mb4_unicode_ci");
    EXPECT_EQ(note->GetLength(), "40");
    // The id column was added first, so it is at index 0.
    auto* key = dynamic_cast<TMySQLColumn*>(columns->Get(0)->GetImplementor());
    EXPECT_TRUE(key->GetPrimaryKey());
    EXPECT_TRUE(key->GetAutoInc());
    page->AttachObject(nullptr);
    options->AttachObject(nullptr);
}

TEST_F(MyTablePagesServer, AMergeTableOverTwoMyISAMTablesIsMadeOnTheOptionsPage) {
    // MERGE needs MyISAM tables of identical structure, so both have the same single column and
    // mrg repeats it below, NOT NULL included. The schema is reopened afterwards so that the
    // options page can list them.
    Exec(QStringLiteral("CREATE TABLE m1 (a INT NOT NULL) ENGINE=MyISAM"));
    Exec(QStringLiteral("CREATE TABLE m2 (a INT NOT NULL) ENGINE=MyISAM"));
    OpenSchema();
    auto t = NewTable(QStringLiteral("mrg"));
    auto page = Columns(t.get());
    auto options = Options(t.get());
    const int a = AddColumn(page.get(), QStringLiteral("a"), QStringLiteral("Integer"));
    ASSERT_TRUE(Set(page.get(), a, colNotNull, Qt::Checked));
    Choose(options->cbTableType, QStringLiteral("Merge"));
    ASSERT_TRUE(options->lstMergeTables->isEnabled());
    // Must stop the test on a wrong count, because the loop below dereferences item(0) and
    // item(1).
    ASSERT_EQ(options->lstMergeTables->count(), 2);
    for (int i = 0; i < 2; ++i) options->lstMergeTables->item(i)->setCheckState(Qt::Checked);
    // Without an insert method the server refuses rows for a MERGE table, and the INSERT below
    // would fail.
    Choose(options->cbInsertMethod, QStringLiteral("Last"));
    page->BeforeSave();
    const QString sql = RunDDL(t.get());
    EXPECT_TRUE(sql.contains(QStringLiteral("INSERT_METHOD=LAST"))) << sql.toStdString();

    OpenSchema();
    TMySQLTable* back = Stored(QStringLiteral("mrg"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMyTableType(), ttMerge);
    // The order counts too: with LAST, the final table of the union receives the rows, here m2.
    EXPECT_EQ(back->GetMergeTables()->Lines(), (QStringList{"m1", "m2"}));
    EXPECT_EQ(back->GetMergeInsertMethod(), misLast);
    // The merge table takes rows into the last table
    Exec(QStringLiteral("INSERT INTO mrg (a) VALUES (7)"));
    // Both tables started empty, so a count of 1 in m2 shows where the row went.
    std::unique_ptr<TKLR_Cursor> q(runner->NewCursor());
    q->GetSQL().Add(QStringLiteral("SELECT COUNT(*) FROM m2"));
    q->Open();
    EXPECT_EQ(q->GetFieldAsInteger(0), 1);
    q->Close();
    page->AttachObject(nullptr);
    options->AttachObject(nullptr);
}

TEST_F(MyTablePagesServer, AStoredInnoDBTableEditedOnThePagesStaysInnoDBWithItsForeignKeys) {
    // Both tables are InnoDB because the foreign key is enforced only there; a parent turned into
    // MyISAM could not keep the reference from child.
    Exec(QStringLiteral("CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, note VARCHAR(10) DEFAULT 'x') ENGINE=InnoDB"));
    Exec(QStringLiteral("CREATE TABLE child (id INT NOT NULL PRIMARY KEY, parent_id INT, "
                        "CONSTRAINT fk_parent FOREIGN KEY (parent_id) REFERENCES parent (id)) ENGINE=InnoDB"));
    OpenSchema();
    TMySQLTable* stored = Stored(QStringLiteral("parent"));
    ASSERT_NE(stored, nullptr);
    // The pages edit a copy owned by the test, and the schema's own object stays as it was read.
    std::unique_ptr<TMySQLTable, FreeMyObject> copy(dynamic_cast<TMySQLTable*>(stored->Copy()->GetImplementor()));
    auto page = Columns(copy.get());
    auto options = Options(copy.get());
    EXPECT_EQ(options->cbTableType->currentText(), "InnoDB");
    // Showing wrote nothing
    EXPECT_TRUE(copy->IsClean());
    const int row = AddColumn(page.get(), QStringLiteral("added ü"), QStringLiteral("VarChar"));
    ASSERT_TRUE(Set(page.get(), row, colLength, QStringLiteral("20")));
    // Row 1 is note: id is row 0 and the added column row 2. The edit thus covers a changed column
    // as well as a new one.
    ASSERT_TRUE(Set(page.get(), 1, colDefault, QStringLiteral("y")));
    page->BeforeSave();
    const QString sql = RunDDL(copy.get());
    EXPECT_FALSE(sql.contains(QStringLiteral("MyISAM"))) << sql.toStdString();
    // Read from the server after the statements ran, so it proves the stored result and not just
    // the generated text.
    const QString after = ShowCreate(QStringLiteral("parent"));
    EXPECT_TRUE(after.contains(QStringLiteral("ENGINE=InnoDB"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("`added ü` varchar(20)"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("DEFAULT 'y'"))) << after.toStdString();
    // The reference is stored with child, which was not edited, so its definition shows whether
    // changing parent has cost it the constraint.
    const QString child = ShowCreate(QStringLiteral("child"));
    EXPECT_TRUE(child.contains(QStringLiteral("CONSTRAINT `fk_parent` FOREIGN KEY"))) << child.toStdString();
    page->AttachObject(nullptr);
    options->AttachObject(nullptr);
}

}  // namespace
