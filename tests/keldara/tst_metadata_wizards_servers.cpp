// The metadata extraction wizards and the auto-increment wizard on navigators of the Firebird
// test server. The extraction wizards are proven by round trips: the script they append runs
// through the connectivity library's script object into a second, empty database, and the two
// catalogues are compared item by item. The auto-increment wizard's runs are checked in the
// server's catalogue, in the schema's lists and in the statement recorder, also when a step is
// refused and everything must roll back.
#include <QtCore/QMap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtTest/QTest>

#include "NavigatorFixture.h"
#include "Tools/ZVCbRb.h"
#include "Tools/fExtractMetadata.h"
#include "Tools/fExtractMetadataList.h"
#include "Tools/fWizAutoInc.h"
#include "Tools/uMetadataTools.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"
#include "uSyntaxEditor.h"

using namespace navtest;
using klrtest::Server;

namespace {

// What the round trip adds to the navigator fixture: views on views, generators with values,
// a role with grants, an exception, a UDF declaration, descriptions with quotes and non-ASCII
// letters, and a table trigger that uses a generator and an exception
QString RoundTripScript() {
    // The order of statements matters, because the script runs top to bottom: the domain, sequence
    // and exception come before the table and trigger that use them, and the views follow the
    // chain V_ORDERS, V_BIG_ORDERS, V_BIGGEST. DEPT and P_DEPT_NAMES are not created here, so the
    // database must already have them. SET TERM keeps the semicolons in the trigger body from
    // ending the statement early.
    return QString::fromUtf8(R"SQL(
CREATE DOMAIN "Dom ""Q"" Ä" VARCHAR(10) CHARACTER SET UTF8 CHECK (VALUE <> '');
CREATE SEQUENCE G_ORDERS;
ALTER SEQUENCE G_ORDERS RESTART WITH 41;
CREATE EXCEPTION E_BAD 'It''s bad: ä';
CREATE TABLE ORDERS (
  ID INTEGER NOT NULL,
  DEPT_ID INTEGER,
  NOTE "Dom ""Q"" Ä",
  AMOUNT NUMERIC(12,2) DEFAULT 0,
  CONSTRAINT PK_ORDERS PRIMARY KEY (ID),
  CONSTRAINT FK_ORDERS_DEPT FOREIGN KEY (DEPT_ID) REFERENCES DEPT (ID) ON DELETE CASCADE,
  CONSTRAINT CK_ORDERS_AMOUNT CHECK (AMOUNT >= 0)
);
CREATE DESCENDING INDEX IX_ORDERS_AMOUNT ON ORDERS (AMOUNT, ID);
CREATE VIEW V_ORDERS (ID, AMOUNT) AS SELECT ID, AMOUNT FROM ORDERS WHERE AMOUNT > 0;
CREATE VIEW V_BIG_ORDERS AS SELECT ID FROM V_ORDERS WHERE AMOUNT > 100;
CREATE VIEW V_BIGGEST AS SELECT ID FROM V_BIG_ORDERS WHERE ID > 10;
DECLARE EXTERNAL FUNCTION F_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';
CREATE ROLE R_CLERK;
GRANT SELECT, INSERT ON ORDERS TO ROLE R_CLERK;
GRANT SELECT ON V_BIGGEST TO R_CLERK;
GRANT EXECUTE ON PROCEDURE P_DEPT_NAMES TO R_CLERK;
SET TERM ^ ;
CREATE TRIGGER T_ORDERS_BI FOR ORDERS ACTIVE BEFORE INSERT POSITION 3 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR G_ORDERS;
  IF (NEW.AMOUNT < 0) THEN EXCEPTION E_BAD;
END^
SET TERM ; ^
COMMENT ON TABLE ORDERS IS 'Orders: "quoted" and ''single'' – Größe';
COMMENT ON COLUMN ORDERS.NOTE IS 'Ünïcødé note';
COMMENT ON VIEW V_BIGGEST IS 'The biggest';
COMMENT ON DOMAIN "Dom ""Q"" Ä" IS 'A domain with a quote';
COMMENT ON EXCEPTION E_BAD IS 'Raised on bad input';
COMMENT ON TRIGGER T_ORDERS_BI IS 'Numbers the orders';
COMMIT;
)SQL");
}

// The catalogue of a database as name -> description lines, user objects only; system-made
// names (the RDB$ domains of columns) are replaced by what they describe
QMap<QString, QString> Catalogue(TKLR_Connection* c) {
    // Keys have the form kind:name, such as field:ORDERS.ID or index:IX_ORDERS_AMOUNT. A second
    // row with the same key replaces the first, so each query has to build names that are unique
    // within its kind.
    QMap<QString, QString> out;
    // Each query passed in returns one text column, the name and the value joined by a bar. SQL
    // concatenation with NULL gives NULL for the whole row, which is why the queries wrap nullable
    // columns in coalesce.
    auto add = [&](const QString& kind, const QString& sql) {
        for (const QString& row : klrfbtest::FirstColumn(c, sql)) {
            // The first bar splits the row, so bars further on, for instance in a trigger source
            // with the || operator, stay in the value.
            const int bar = row.indexOf(QLatin1Char('|'));
            QString value = row.mid(bar + 1);
            // The extracted DDL lays check sources out on lines of their own and writes the
            // default rule (RESTRICT) as NO ACTION, which Firebird treats alike
            if (kind == QLatin1String("check")) value = value.simplified().replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")"));
            // The replacement covers the whole value, but it is applied to both catalogues alike,
            // so it cannot make equal entries differ.
            if (kind == QLatin1String("constraint")) value.replace(QStringLiteral("RESTRICT"), QStringLiteral("NO ACTION"));
            out.insert(kind + QLatin1Char(':') + row.left(bar), value);
        }
    };
    // Shared by the field, domain and parameter queries, each of which must give rdb$fields the
    // alias f. The sub type of a computed column is forced to 0 and so is not compared. For AMOUNT
    // NUMERIC(12,2) the text is 16,1,8,-2,12,0: a 64-bit integer with sub type 1, length 8, scale
    // -2, precision 12 and no character set.
    const QString fieldType = QStringLiteral(
        "f.rdb$field_type || ',' || iif(f.rdb$computed_blr is null, coalesce(f.rdb$field_sub_type, 0), 0) || ',' || coalesce(f.rdb$field_length, 0) || ',' || "
        "coalesce(f.rdb$field_scale, 0) || ',' || coalesce(f.rdb$field_precision, 0) || ',' || coalesce(f.rdb$character_set_id, 0)");
    // The position leads, then the type, the null flag, the named domain, the default and the
    // description. ORDERS.AMOUNT gives 3,16,1,8,-2,12,0,0,,DEFAULT 0, with an empty domain name:
    // the server numbers its RDB$ domains itself, so these names may differ between two equal
    // databases.
    add(QStringLiteral("field"),
        QStringLiteral("select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) || '|' || rf.rdb$field_position || ',' || ") +
            fieldType +
            QStringLiteral(" || ',' || coalesce(rf.rdb$null_flag, 0) || ',' || "
                           "iif(rf.rdb$field_source starting with 'RDB$', '', trim(rf.rdb$field_source)) || ',' || "
                           "coalesce(cast(substring(rf.rdb$default_source from 1 for 200) as varchar(200)), '') || ',' || "
                           "coalesce(cast(substring(rf.rdb$description from 1 for 200) as varchar(200)), '') "
                           "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where coalesce(rf.rdb$system_flag, 0) = 0"));
    // Only domains with a name of their own are listed here; the ones the server makes for columns
    // are covered through the field and parameter rows. Source and description blobs are cast to a
    // varchar of limited length so they can be joined into the row, and text beyond that length is
    // not compared.
    add(QStringLiteral("domain"),
        QStringLiteral("select trim(f.rdb$field_name) || '|' || ") + fieldType +
            QStringLiteral(" || ',' || coalesce(f.rdb$null_flag, 0) || ',' || "
                           "coalesce(cast(substring(f.rdb$validation_source from 1 for 200) as varchar(200)), '') || ',' || "
                           "coalesce(cast(substring(f.rdb$description from 1 for 200) as varchar(200)), '') "
                           "from rdb$fields f where coalesce(f.rdb$system_flag, 0) = 0 and f.rdb$field_name not starting with 'RDB$'"));
    // A relation with view code is marked V and any other T, so a view rebuilt as a table would
    // show as a difference even if its columns agreed.
    add(QStringLiteral("relation"),
        QStringLiteral("select trim(rdb$relation_name) || '|' || iif(rdb$view_blr is null, 'T', 'V') || ',' || "
                       "coalesce(cast(substring(rdb$view_source from 1 for 500) as varchar(500)), '') || ',' || "
                       "coalesce(cast(substring(rdb$description from 1 for 200) as varchar(200)), '') "
                       "from rdb$relations where coalesce(rdb$system_flag, 0) = 0"));
    // NOT NULL constraints are left out by the type filter and compared through the null flag of
    // the field rows instead. The left join keeps primary and unique keys, which have no
    // referential rules; their two rule columns come out empty.
    add(QStringLiteral("constraint"),
        QStringLiteral("select trim(rc.rdb$constraint_name) || '|' || trim(rc.rdb$constraint_type) || ',' || trim(rc.rdb$relation_name) || ',' || "
                       "coalesce(trim(rc.rdb$index_name), '') || ',' || coalesce(trim(ref.rdb$update_rule), '') || ',' || "
                       "coalesce(trim(ref.rdb$delete_rule), '') from rdb$relation_constraints rc "
                       "left join rdb$ref_constraints ref on ref.rdb$constraint_name = rc.rdb$constraint_name "
                       "where rc.rdb$constraint_type in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')"));
    // Firebird enforces a check through one trigger for inserts and one for updates. Trigger type
    // 1, before insert, picks one of them, so each check gives a single row. After the clean-up in
    // the lambda, a source laid out as CHECK ( AMOUNT >= 0 ) over several lines reads CHECK
    // (AMOUNT >= 0), the same as the one typed in one line.
    add(QStringLiteral("check"),
        QStringLiteral("select trim(cc.rdb$constraint_name) || '|' || cast(substring(t.rdb$trigger_source from 1 for 200) as varchar(200)) "
                       "from rdb$check_constraints cc join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name "
                       "join rdb$relation_constraints rc on rc.rdb$constraint_name = cc.rdb$constraint_name "
                       "where rc.rdb$constraint_type = 'CHECK' and t.rdb$trigger_type = 1"));
    // The inner select sorts the segments before list joins them, because the column order is part
    // of what an index is. IX_ORDERS_AMOUNT gives ORDERS,0,1,0,AMOUNT,ID: not unique, descending,
    // active, then its columns in order.
    add(QStringLiteral("index"),
        QStringLiteral("select trim(i.rdb$index_name) || '|' || trim(i.rdb$relation_name) || ',' || coalesce(i.rdb$unique_flag, 0) || ',' || "
                       "coalesce(i.rdb$index_type, 0) || ',' || coalesce(i.rdb$index_inactive, 0) || ',' || "
                       "(select list(trim(s.rdb$field_name)) from (select s2.rdb$field_name from rdb$index_segments s2 "
                       "where s2.rdb$index_name = i.rdb$index_name order by s2.rdb$field_position) s) "
                       "from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0"));
    // A trigger on the database itself has no relation, so its value starts with a comma.
    // T_ORDERS_BI starts with ORDERS,1,3,0, for before insert, position 3 and active.
    add(QStringLiteral("trigger"),
        QStringLiteral("select trim(rdb$trigger_name) || '|' || coalesce(trim(rdb$relation_name), '') || ',' || rdb$trigger_type || ',' || "
                       "rdb$trigger_sequence || ',' || coalesce(rdb$trigger_inactive, 0) || ',' || "
                       "cast(substring(rdb$trigger_source from 1 for 1000) as varchar(1000)) || ',' || "
                       "coalesce(cast(substring(rdb$description from 1 for 200) as varchar(200)), '') "
                       "from rdb$triggers where coalesce(rdb$system_flag, 0) = 0"));
    // Only the source and the description are compared here; the parameters follow as a kind of
    // their own, because their types are not part of the procedure source.
    add(QStringLiteral("procedure"),
        QStringLiteral("select trim(rdb$procedure_name) || '|' || cast(substring(rdb$procedure_source from 1 for 1000) as varchar(1000)) || ',' || "
                       "coalesce(cast(substring(rdb$description from 1 for 200) as varchar(200)), '') "
                       "from rdb$procedures where coalesce(rdb$system_flag, 0) = 0"));
    // The parameter type tells input (0) from output (1), and the number gives the place within
    // each group, so swapped parameters show up as differences.
    add(QStringLiteral("parameter"),
        QStringLiteral("select trim(p.rdb$procedure_name) || '.' || trim(p.rdb$parameter_name) || '|' || p.rdb$parameter_type || ',' || "
                       "p.rdb$parameter_number || ',' || ") +
            fieldType +
            QStringLiteral(" from rdb$procedure_parameters p join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
                           "where coalesce(p.rdb$system_flag, 0) = 0"));
    // This row holds just the description. The current value goes under the separate kind value,
    // so a caller of Differences can ask for values without descriptions.
    add(QStringLiteral("generator"),
        QStringLiteral("select trim(rdb$generator_name) || '|' || coalesce(cast(substring(rdb$description from 1 for 200) as varchar(200)), '') "
                       "from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
    // A generator's name is part of the statement and cannot be passed as a parameter, so each one
    // gets its own query. gen_id with step 0 reads the value without moving it, which lets a
    // catalogue be taken repeatedly. The quotes keep mixed-case names intact.
    for (const QString& g : klrfbtest::FirstColumn(
             c, QStringLiteral("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0")))
        out.insert(QStringLiteral("value:") + g,
                   klrfbtest::FirstColumn(c, QStringLiteral("select gen_id(\"%1\", 0) from rdb$database").arg(g)).value(0));
    add(QStringLiteral("exception"),
        QStringLiteral("select trim(rdb$exception_name) || '|' || rdb$message || ',' || "
                       "coalesce(cast(substring(rdb$description from 1 for 200) as varchar(200)), '') "
                       "from rdb$exceptions where coalesce(rdb$system_flag, 0) = 0"));
    // A role has nothing but its name to compare, so the value is empty and only its presence
    // counts.
    add(QStringLiteral("role"), QStringLiteral("select trim(rdb$role_name) || '|' from rdb$roles where coalesce(rdb$system_flag, 0) = 0"));
    add(QStringLiteral("udf"),
        QStringLiteral("select trim(rdb$function_name) || '|' || coalesce(trim(rdb$module_name), '') || ',' || coalesce(trim(rdb$entrypoint), '') "
                       "from rdb$functions where coalesce(rdb$system_flag, 0) = 0"));
    // User, object, privilege and column together form the key, since one user can hold several
    // rights on the same object; the value is only the grant option. SELECT on ORDERS for the role
    // gives the key grant:R_CLERK,ORDERS,S, with the value 0. Rights of SYSDBA and PUBLIC and
    // rights on system tables are left out.
    add(QStringLiteral("grant"),
        QStringLiteral("select trim(rdb$user) || ',' || trim(rdb$relation_name) || ',' || trim(rdb$privilege) || ',' || "
                       "coalesce(trim(rdb$field_name), '') || '|' || coalesce(rdb$grant_option, 0) "
                       "from rdb$user_privileges where rdb$user <> 'SYSDBA' and rdb$user <> 'PUBLIC' and rdb$relation_name not starting with 'RDB$' "
                       "and rdb$relation_name not starting with 'MON$' and rdb$relation_name not starting with 'SEC$'"));
    return out;
}

// Every difference of two catalogues, by name
QStringList Differences(const QMap<QString, QString>& a, const QMap<QString, QString>& b, const QStringList& kinds = {}) {
    // Both callers pass the source database as a and the rebuilt one as b, so missing means lost
    // on the way and extra means that the script made something the source does not have. An empty
    // list means that the catalogues agree.
    QStringList diffs;
    // An empty list of kinds lets everything through. The colon is part of the prefix, so a kind
    // matches only its full name.
    auto wanted = [&](const QString& key) {
        if (kinds.isEmpty()) return true;
        for (const QString& k : kinds)
            if (key.startsWith(k + QLatin1Char(':'))) return true;
        return false;
    };
    // This pass reports missing and differing entries, and the second one looks only for names
    // that a lacks, so no entry is reported twice.
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!wanted(it.key())) continue;
        if (!b.contains(it.key())) diffs << QStringLiteral("missing ") + it.key();
        else if (b.value(it.key()) != it.value())
            diffs << QStringLiteral("differs ") + it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" / ") + b.value(it.key());
    }
    for (auto it = b.begin(); it != b.end(); ++it)
        if (wanted(it.key()) && !a.contains(it.key())) diffs << QStringLiteral("extra ") + it.key();
    return diffs;
}

// Runs a script through the connectivity library's script object, committed
void RunThroughScript(TKLR_Connection* c, const QStringList& lines) {
    // The script is given a plain pointer to the transaction. Declaring the transaction first
    // means it is destroyed last and outlives the script object.
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Script> script(KLR_GetScript(c));
    script->SetTransaction(tr.get());
    script->GetScript().SetText(lines.join(QLatin1Char('\n')));
    tr->StartTransaction();
    try {
        script->Execute();
        // The script can contain a COMMIT of its own, so the transaction may already have ended by
        // now; committing is done only while one is active.
        if (tr->GetInTransaction()) tr->Commit();
    } catch (...) {
        // The rollback leaves no half-run transaction behind, and the exception goes on to the
        // test, which prints it together with the script that caused it.
        if (tr->GetInTransaction()) tr->Rollback();
        throw;
    }
}

// An empty database on the test server, dropped at the end
struct TEmptyDatabase {
    // Creates the database and leaves the connection open, so the object can be filled right after
    // construction.
    explicit TEmptyDatabase(const QString& name) {
        static int counter = 0;
        // The process id keeps parallel test runs apart and the counter keeps databases within one
        // run apart: the first one in process 4711 with the name extract_tree_target becomes
        // extract_tree_target_4711_1.fdb.
        File = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("%1_%2_%3.fdb").arg(name).arg(QCoreApplication::applicationPid()).arg(++counter));
        // Process ids come round again, so a file left by an earlier aborted run may carry the
        // same name, and the server refuses to create a database over an existing file.
        QFile::remove(File);
        Connection = klrfbtest::NewServerConnection(ctInterBase, File);
        klrfbtest::CreateDatabaseAndConnect(Connection.get(), File);
    }
    // The body runs before the members are destroyed, so the connection still exists for the drop.
    // An exception leaving a destructor would end the whole test program, hence the catch, which
    // falls back to deleting the file.
    ~TEmptyDatabase() {
        try {
            Connection->DropDatabase();
        } catch (...) {
            QFile::remove(File);
        }
    }
    QString File;
    std::unique_ptr<TKLR_Connection> Connection;
};

// Puts a recording function in the place where the extraction wizards hand over their script, so a
// test can run the collected lines itself. It also owns the database, the registered entry and the
// navigator of the running test; the tests of the auto-increment wizard build on it.
class MetadataWizardsServerTest : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        // The hook lives outside the fixture and captures this, so TearDown has to clear it before
        // the fixture goes. Calls are counted apart from the lines, because the flat list no
        // longer shows how many hand-overs it came from.
        ExtractScriptSeam().AppendScript = [this](QWidget*, const QStringList& lines) {
            ++handOvers;
            appended << lines;
            return true;
        };
    }
    // The order matters. The hook and the prompt handler capture this and go first; the navigator
    // holds a connection to the fixture's database and has to go before that database. Deleting is
    // also right for a test that opened no navigator, because the pointer is then null.
    void TearDown() override {
        ExtractScriptSeam().AppendScript = nullptr;
        strict.SetHandler(nullptr);
        delete navigator.data();
        fixture.reset();
        NavigatorTest::TearDown();
    }
    // A navigator on a fresh copy of the fixture with the round trip's additions
    TfrmDatabaseNavigator* OpenRoundTrip(const QString& name) {
        // The database, the entry and the navigator are kept as members, so they outlive the
        // wizards that the tests create on the stack.
        fixture = std::make_unique<klrtest::TFirebirdFixtureDatabase>(name);
        {
            // The inner block ends this connection before the navigator gets its own, so the
            // navigator starts on the finished, committed structure.
            std::unique_ptr<TKLR_Connection> c = fixture->Connect();
            klrtest::RunScript(c.get(), RoundTripScript());
        }
        entry = Entry(name);
        // release gives up the ownership of the connection, so the fixture must not delete it; the
        // navigator takes it over.
        navigator = TfrmDatabaseNavigator::Create(main.get(), entry.get(), fixture->Connect().release());
        main->AddMDIChild(navigator);
        return navigator;
    }
    // Answers the messages window (and nothing else) and notes what it showed
    void NoteMessages() {
        // The handler answers each request with mrOk and adds the dialog's class name, or the text
        // if there is no dialog, to the list. Which window really appeared is settled by the tests
        // that compare that list. Entries pile up over several runs until a test clears them.
        strict.SetHandler([this](const KPromptRequest& r) {
            shown << (r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : r.text);
            KPromptAnswer a;
            a.result = mrOk;
            return a;
        });
    }

    std::unique_ptr<klrtest::TFirebirdFixtureDatabase> fixture;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    // A guarded pointer without ownership: it turns null by itself if the window is destroyed
    // elsewhere, so the delete in TearDown cannot hit it twice.
    QPointer<TfrmDatabaseNavigator> navigator;
    // Holds the lines of all runs in the order of their hand-over, which is also the order in
    // which they are later executed.
    QStringList appended;
    int handOvers = 0;
    QStringList shown;
};

// Proves the script by its effect, not by its text: everything is extracted, run into an empty
// database, and both catalogues are compared without a filter on kinds.
TEST_F(MetadataWizardsServerTest, TheTreeWizardExtractsEverythingAndTheScriptRebuildsTheCatalogue) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    TfrmDatabaseNavigator* n = OpenRoundTrip(QStringLiteral("extract_tree"));
    TfrmExtractMetadata w(n, n->GetDatabaseSession(), nullptr);
    // An InterBase session: no database schema, library, Java source or XML schema folders
    for (TKLR_ObjectType t : {otDatabaseSchema, otLibrary, otJavaSource, otXMLSchemaCollection})
        EXPECT_EQ(w.FolderItem(t), nullptr) << int(t);
    // restart shows the first page, and each next then goes through the wizard's own page logic,
    // so skipped pages are tested along with the rest.
    w.restart();
    w.next();
    ASSERT_EQ(w.currentId(), int(TfrmExtractMetadata::pgObjects)) << "one schema: the schema page is skipped";
    ASSERT_NE(w.FolderItem(otTable), nullptr);
    // Primary keys are not listed as constraints
    QTreeWidgetItem* constraints = w.FolderItem(otConstraint);
    ASSERT_NE(constraints, nullptr);
    for (int i = 0; i < constraints->childCount(); ++i)
        EXPECT_FALSE(constraints->child(i)->text(0).startsWith(QStringLiteral("PK_"))) << constraints->child(i)->text(0).toStdString();
    w.SelectAllObjects(true);
    w.next();
    // Without these two options the role's rights and the generator values would be absent from
    // the script, and the unfiltered comparison would report them. Descriptions are only checked
    // to be on by default.
    w.cbGrants->setChecked(true);
    w.cbSetGenerator->setChecked(true);
    ASSERT_TRUE(w.cbDescriptions->isEnabled());
    ASSERT_TRUE(w.cbDescriptions->isChecked());
    w.next();
    ASSERT_EQ(w.currentId(), int(TfrmExtractMetadata::pgExtracting));
    // Called directly instead of through a button. The checks below read the result at once, so
    // the run must be complete when the call returns.
    w.RunExtraction();
    EXPECT_TRUE(w.AllDone());
    EXPECT_EQ(w.buttonText(QWizard::FinishButton), QStringLiteral("Close"));
    EXPECT_EQ(handOvers, 1) << "the script reaches the editor in one call";
    // Boxes that are disabled are passed over; each enabled one must end checked, and its caption
    // names the step in a failure.
    for (int i = 0; i < TfrmExtractMetadata::kBoxCount; ++i)
        if (w.cbProgress[i]->isEnabled()) {
            EXPECT_EQ(w.cbProgress[i]->State(), cbChecked) << TfrmExtractMetadata::ProgressBoxes()[i].second;
        }

    // Declared before the connection to the source, and dropped by its destructor even when the
    // test leaves early through FAIL.
    TEmptyDatabase target(QStringLiteral("extract_tree_target"));
    try {
        RunThroughScript(target.Connection.get(), appended);
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << appended.join(QLatin1Char('\n')).toStdString();
    }
    // A connection of its own reads the committed state of the source, independent of what the
    // navigator has open.
    std::unique_ptr<TKLR_Connection> source = fixture->Connect();
    const QStringList diffs = Differences(Catalogue(source.get()), Catalogue(target.Connection.get()));
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString() << "\n----\n"
                                 << appended.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MetadataWizardsServerTest, TheListWizardTakesTablesWithTheirSubObjectsAndAppendsAfterTheLastRun) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    TfrmDatabaseNavigator* n = OpenRoundTrip(QStringLiteral("extract_list"));
    IKLR_Schema* schema = n->GetDefaultSchema();
    // The generators and exceptions first (the table triggers use them), the tables after them
    for (TKLR_InterfaceList* list : {schema->GetSequences(), schema->GetExceptions(), schema->GetTables()}) {
        // A new wizard for each list, destroyed at the end of the pass, so no choices carry over
        // from one run to the next.
        TfrmExtractMetadataList w(n, schema, list);
        w.restart();
        w.next();
        w.SelectAll(true);
        w.next();
        // Only the table list has this extra page, so only this branch needs one more next to
        // reach the options page that all three runs share.
        if (list == schema->GetTables()) {
            ASSERT_EQ(w.currentId(), int(TfrmExtractMetadataList::pgTableOptions));
            // The domain list is not extracted in this test, so the domain behind ORDERS.NOTE
            // reaches the script only through the used domains; without them CREATE TABLE would
            // fail in the target.
            w.cbIndices->setChecked(true);
            w.cbTriggers->setChecked(true);
            w.cbUsedDomains->setChecked(true);
            w.next();
        } else if (list == schema->GetSequences()) {
            // Carries the current values over, which the kind value in the comparison below
            // depends on.
            w.cbSetGenerator->setChecked(true);
        }
        ASSERT_EQ(w.currentId(), int(TfrmExtractMetadataList::pgOptions));
        w.RunExtraction();
        EXPECT_TRUE(w.Done());
        EXPECT_EQ(w.buttonText(QWizard::FinishButton), QStringLiteral("Close"));
    }
    // One hand-over for each of the three wizards, appended behind each other.
    EXPECT_EQ(handOvers, 3);
    TEmptyDatabase target(QStringLiteral("extract_list_target"));
    try {
        RunThroughScript(target.Connection.get(), appended);
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << appended.join(QLatin1Char('\n')).toStdString();
    }
    std::unique_ptr<TKLR_Connection> source = fixture->Connect();
    QMap<QString, QString> a = Catalogue(source.get());
    // Only table triggers went along
    for (auto it = a.begin(); it != a.end();)
        it = it.key().startsWith(QStringLiteral("trigger:")) && it.value().startsWith(QLatin1Char(',')) ? a.erase(it) : std::next(it);
    // Limited to the kinds that these three runs can produce in full. Roles, grants, procedures
    // and UDFs were never extracted and would only show up as missing.
    const QStringList diffs = Differences(a, Catalogue(target.Connection.get()),
                                          {QStringLiteral("field"), QStringLiteral("domain"), QStringLiteral("constraint"),
                                           QStringLiteral("check"), QStringLiteral("index"), QStringLiteral("value")});
    // View columns are still among the field entries, for example as missing field:V_ORDERS.ID.
    // They are recognised by the V_ right after the colon, so tables in this fixture must not use
    // that prefix.
    QStringList relevant;
    // The views are not part of this run
    for (const QString& d : diffs)
        if (!d.contains(QStringLiteral(":V_"))) relevant << d;
    EXPECT_TRUE(relevant.isEmpty()) << relevant.join(QLatin1Char('\n')).toStdString() << "\n----\n"
                                    << appended.join(QLatin1Char('\n')).toStdString();
    // Triggers are checked by presence only: one from the round trip's additions and one from the
    // basic fixture.
    const QMap<QString, QString> b = Catalogue(target.Connection.get());
    EXPECT_TRUE(b.contains(QStringLiteral("trigger:T_ORDERS_BI")));
    EXPECT_TRUE(b.contains(QStringLiteral("trigger:T_DEPT_BI")));
}

// ---- the auto-increment wizard ----------------------------------------------------------------

class AutoIncServerTest : public MetadataWizardsServerTest {
protected:
    // Walks the wizard to its progress page: a new table (tableName) or an existing one
    // (existing), the field as proposed or typed, the proposed names
    void Walk(TfrmWizAutoInc& w, const QString& newTable, const QString& existing, const QString& field = QString(),
              bool notNull = true) {
        // An empty newTable selects the path with an existing table. A failed ASSERT ends only
        // this helper and not the test that called it. The page checks after each next show on
        // which page the walk went wrong.
        w.restart();
        w.next();
        ASSERT_EQ(w.currentId(), int(TfrmWizAutoInc::pgTable));
        if (!newTable.isEmpty()) {
            w.rbNewTable->setChecked(true);
            w.edNewTable->setText(newTable);
        } else {
            // findText returns -1 for an unknown name, and setting that index clears the choice,
            // so the assertion below reports a table that is not listed.
            w.cbTables->setCurrentIndex(w.cbTables->findText(existing));
            ASSERT_GE(w.cbTables->currentIndex(), 0) << existing.toStdString();
        }
        w.next();
        ASSERT_EQ(w.currentId(), int(TfrmWizAutoInc::pgField));
        // An empty field name keeps the wizard's own proposal, which is what the test for new
        // tables wants to see.
        if (!field.isEmpty()) w.cbField->setEditText(field);
        // Both are cleared together, because a primary key column cannot take NULL.
        if (!notNull) {
            w.cbNotNull->setChecked(false);
            w.cbPrimaryKey->setChecked(false);
        }
        w.next();
        ASSERT_EQ(w.currentId(), int(TfrmWizAutoInc::pgGenerator));
        w.next();
        ASSERT_EQ(w.currentId(), int(TfrmWizAutoInc::pgTrigger));
        w.next();
        ASSERT_EQ(w.currentId(), int(TfrmWizAutoInc::pgProgress));
    }
    QStringList Column(const QString& sql) {
        // A new connection for each query sees only what has been committed, so a result here
        // proves that the wizard's transaction went through, or that a rollback left nothing.
        std::unique_ptr<TKLR_Connection> c = fixture->Connect();
        return klrfbtest::FirstColumn(c.get(), sql);
    }
    void Exec(const QString& sql) {
        std::unique_ptr<TKLR_Connection> c = fixture->Connect();
        klrfbtest::Execute(c.get(), sql);
    }
    // Asks the navigator's own lists, not the server; together with Column it shows whether both
    // agree. A schema without the list in question counts as not listed.
    bool Listed(TKLR_InterfaceList* list, const QString& name) { return list && list->ByName(name, QString(), false); }
    // Has to be called before RunFinish, because statements that ran earlier are not in the
    // recording.
    void Record() { RecorderManager()->StartRecording(navigator->GetConnection(), rtRegular, QString()); }
    QStringList Recorded() { return RecorderManager()->StatementList(navigator->GetConnection()).Lines(); }
};

TEST_F(AutoIncServerTest, ANewTableGetsItsKeyGeneratorAndTriggerInOneRun) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    TfrmDatabaseNavigator* n = OpenRoundTrip(QStringLiteral("autoinc_new"));
    Record();
    IKLR_Schema* schema = n->GetDefaultSchema();
    // Blanks, lower case, a double quote, non-ASCII letters, 30 mixed-case characters
    const QString names[] = {QStringLiteral("Order Lines"), QString::fromUtf8("Größe \"Q\" x"),
                             QStringLiteral("MixedCaseTableOfThirtyChars_30")};
    // Each name runs through a new wizard on the same navigator, so later passes also work on
    // lists that earlier ones have extended.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TfrmWizAutoInc w(n, schema);
        Walk(w, name, QString());
        // The proposals show plain, the statements delimit them
        const QString field = w.cbField->currentText();
        // 28 characters and the three of _ID make 31, the same limit the generator and trigger
        // names are held to below. Order Lines becomes Order Lines_ID, while the name with 30
        // characters loses its last two before the suffix is added.
        EXPECT_EQ(field, name.left(28) + QStringLiteral("_ID"));
        const QString generator = w.cbGenerator->currentText();
        const QString trigger = w.edTrigger->text();
        EXPECT_FALSE(generator.startsWith(QLatin1Char('"')));
        EXPECT_LE(generator.size(), 31);
        EXPECT_LE(trigger.size(), 31);
        // The two names with 11 characters have room for the full suffix and give 15. With 30
        // characters plus four the limit would be passed, so for the long name only the length is
        // checked.
        if (name.size() < 20) {
            EXPECT_EQ(generator, name + QStringLiteral("_GEN"));
        }
        // Set before the run, so that an error window is answered and its class name ends up in
        // the assertion's message.
        NoteMessages();
        ASSERT_TRUE(w.RunFinish()) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(w.buttonText(QWizard::FinishButton), QStringLiteral("Done"));
        // The catalogue stores names plain, so they are compared as string literals, while
        // statements need them delimited. The second name is sent as 'Größe "Q" x' in the first
        // case and as "Größe ""Q"" x" in the second.
        auto literal = [](QString t) { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
        auto ident = [](QString t) { return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
        // BIGINT where the schema reports 64-bit integers, else INTEGER
        const bool int64 = schema->GetSchemaOptions()->SupportsDatatype(dtInt64);
        // The first number is the type code, 16 for a 64-bit integer and 8 for INTEGER; the 1
        // after it is the null flag, so the column must be NOT NULL.
        EXPECT_EQ(Column(QStringLiteral("select f.rdb$field_type || ',' || rf.rdb$null_flag from rdb$relation_fields rf join rdb$fields f on "
                                        "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = %1 and rf.rdb$field_name = %2")
                             .arg(literal(name), literal(field))),
                  QStringList{int64 ? QStringLiteral("16,1") : QStringLiteral("8,1")});
        EXPECT_EQ(Column(QStringLiteral("select trim(rdb$constraint_type) from rdb$relation_constraints where rdb$relation_name = %1 "
                                        "and rdb$constraint_type = 'PRIMARY KEY'")
                             .arg(literal(name))),
                  QStringList{QStringLiteral("PRIMARY KEY")});
        EXPECT_EQ(Column(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = %1").arg(literal(generator))),
                  QStringList{QStringLiteral("1")});
        EXPECT_EQ(Column(QStringLiteral("select trim(rdb$relation_name) from rdb$triggers where rdb$trigger_name = %1").arg(literal(trigger))),
                  QStringList{name});
        // No value is given for the key, so only the trigger can supply it. The results 1 and 2
        // show that it fires, that it uses the new generator and that counting starts at 1.
        Exec(QStringLiteral("insert into %1 default values").arg(ident(name)));
        Exec(QStringLiteral("insert into %1 default values").arg(ident(name)));
        EXPECT_EQ(Column(QStringLiteral("select %1 from %2 order by 1").arg(ident(field), ident(name))),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_TRUE(Listed(schema->GetTables(), name));
        EXPECT_TRUE(Listed(schema->GetSequences(), generator));
        EXPECT_TRUE(Listed(schema->GetTriggers(), trigger));
        // Recording began before the loop, so the delimited generator name ties the recorded text
        // to the current pass.
        const QString recorded = Recorded().join(QLatin1Char('\n'));
        EXPECT_TRUE(recorded.contains(QStringLiteral("COMMIT;"))) << recorded.toStdString();
        EXPECT_TRUE(recorded.contains(ident(generator))) << recorded.toStdString();
    }
}

TEST_F(AutoIncServerTest, APickedColumnAndGeneratorMakeOnlyTheTrigger) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    TfrmDatabaseNavigator* n = OpenRoundTrip(QStringLiteral("autoinc_picked"));
    IKLR_Schema* schema = n->GetDefaultSchema();
    // Counted before the wizard runs and compared afterwards, so the test does not depend on how
    // many generators the fixture has.
    const QStringList generatorsBefore = Column(QStringLiteral("select count(*) from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
    TfrmWizAutoInc w(n, schema);
    w.restart();
    w.next();
    w.cbTables->setCurrentIndex(w.cbTables->findText(QStringLiteral("ORDERS")));
    w.next();
    ASSERT_GE(w.cbField->findText(QStringLiteral("ID")), 0) << "the table's columns are listed";
    // The column already exists, so the wizard has nothing to define about it: NOT NULL is locked
    // and no key is proposed.
    w.cbField->setCurrentIndex(w.cbField->findText(QStringLiteral("ID")));
    EXPECT_FALSE(w.cbNotNull->isEnabled());
    EXPECT_FALSE(w.cbPrimaryKey->isChecked());
    w.next();
    w.cbGenerator->setCurrentIndex(w.cbGenerator->findText(QStringLiteral("G_ORDERS")));
    w.edTrigger->setText(QStringLiteral("ORDERS_AUTO"));
    w.next();
    // The trigger source is filled from the choice on the page before, so the picked generator
    // must already show here.
    EXPECT_TRUE(w.memTrigger->text().contains(QStringLiteral("G_ORDERS"))) << w.memTrigger->text().toStdString();
    w.next();
    NoteMessages();
    ASSERT_TRUE(w.RunFinish()) << shown.join(QLatin1Char('\n')).toStdString();
    // Unchecked stands for a step that was not needed, in contrast to the grayed boxes that the
    // tests of refused runs expect.
    for (int box : {int(TfrmWizAutoInc::pbTable), int(TfrmWizAutoInc::pbField), int(TfrmWizAutoInc::pbPrimaryKey),
                    int(TfrmWizAutoInc::pbGenerator)})
        EXPECT_EQ(w.cbProgress[box]->State(), cbUnchecked) << box;
    EXPECT_EQ(w.cbProgress[TfrmWizAutoInc::pbTrigger]->State(), cbChecked);
    EXPECT_EQ(Column(QStringLiteral("select count(*) from rdb$generators where coalesce(rdb$system_flag, 0) = 0")), generatorsBefore);
    EXPECT_EQ(Column(QStringLiteral("select trim(rdb$relation_name) from rdb$triggers where rdb$trigger_name = 'ORDERS_AUTO'")),
              QStringList{QStringLiteral("ORDERS")});
    EXPECT_FALSE(w.Script().join(QLatin1Char('\n')).contains(QStringLiteral("CREATE GENERATOR"), Qt::CaseInsensitive));
}

TEST_F(AutoIncServerTest, UpperCaseIdentifiersTurnTypedNamesToUpperCase) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    fixture = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("autoinc_upper"));
    entry = Entry(QStringLiteral("autoinc_upper"));
    // Set before the navigator is created, so the option is already in the entry when the wizard
    // asks for it.
    entry->SetOption(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"), QStringLiteral("1"));
    navigator = TfrmDatabaseNavigator::Create(main.get(), entry.get(), fixture->Connect().release());
    TfrmWizAutoInc w(navigator, navigator->GetDefaultSchema());
    EXPECT_TRUE(w.UpperCaseNames());
    w.restart();
    w.next();
    w.rbNewTable->setChecked(true);
    // Typed key by key, because setText does not count as editing: it sends no textEdited signal
    // and passes by a validator.
    QTest::keyClicks(w.edNewTable, QStringLiteral("lines"));
    EXPECT_EQ(w.edNewTable->text(), QStringLiteral("LINES"));
    w.next();
    ASSERT_EQ(w.currentId(), int(TfrmWizAutoInc::pgField));
    // The proposal is built from the text as converted, not as typed.
    EXPECT_EQ(w.cbField->currentText(), QStringLiteral("LINES_ID"));
}

TEST_F(AutoIncServerTest, TheNavigatorsSlotsRunTheWizardsThroughThePrompter) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    TfrmDatabaseNavigator* n = OpenRoundTrip(QStringLiteral("autoinc_slots"));
    // The slots are static and shared by all navigators. These are copies, put back at the end so
    // that other tests find what they had; the check in between is an EXPECT, which does not leave
    // the test before that happens.
    const auto savedTools = TfrmDatabaseNavigator::ToolSlots();
    const auto savedCommands = TfrmDatabaseNavigator::CommandSlots();
    KLR_InstallMetadataTools();
    QStringList dialogs;
    // Cancels each window at once, so no wizard runs; the list only shows which one each slot
    // opened, in the order of the calls.
    strict.SetHandler([&](const KPromptRequest& r) {
        dialogs << (r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : r.text);
        return KPromptAnswer{mrCancel};
    });
    n->ShowAutoIncWizard();
    n->ShowExtractMetadata(nullptr);
    n->ShowExtractMetadataList(n->GetDefaultSchema()->GetTables());
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("TfrmWizAutoInc"), QStringLiteral("TfrmExtractMetadata"),
                                    QStringLiteral("TfrmExtractMetadataList")}));
    TfrmDatabaseNavigator::ToolSlots() = savedTools;
    TfrmDatabaseNavigator::CommandSlots() = savedCommands;
}

TEST_F(AutoIncServerTest, AnExistingTableWithRowsGetsAColumnAndTheListedTableFollowsOnlyAfterTheCommit) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // 30 mixed-case characters
    const QString name = QStringLiteral("MixedCase Table Of Thirty Ch30");
    ASSERT_EQ(name.size(), 30);
    fixture = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("autoinc_existing"));
    {
        std::unique_ptr<TKLR_Connection> c = fixture->Connect();
        // The table and its row exist before the navigator opens, so the wizard can offer the
        // table and the new column meets a row without a value.
        klrfbtest::Execute(c.get(), QStringLiteral("create table \"%1\" (A varchar(10))").arg(name));
        klrfbtest::Execute(c.get(), QStringLiteral("insert into \"%1\" values ('old')").arg(name));
    }
    entry = Entry(QStringLiteral("autoinc_existing"));
    navigator = TfrmDatabaseNavigator::Create(main.get(), entry.get(), fixture->Connect().release());
    IKLR_Schema* schema = navigator->GetDefaultSchema();
    // Taken before the run and used again after the failed one, to show that the table already in
    // the list has not changed. After the successful run the table is looked up anew.
    auto* listed = Supports<IKLR_Table>(schema->GetTables()->ByName(name, QString(), false));
    ASSERT_NE(listed, nullptr);
    Record();
    TfrmWizAutoInc w(navigator, schema);
    // Rows without a value: the column takes NULL and is no key
    Walk(w, QString(), name, QStringLiteral("ID"), false);
    EXPECT_LE(w.cbGenerator->currentText().size(), 31);
    EXPECT_FALSE(w.cbGenerator->currentText().contains(QLatin1Char('"')));
    // A trigger source that does not compile: nothing is left, nothing is recorded
    w.memTrigger->setText(QStringLiteral("AS\nBEGIN\n  NEW.NO_SUCH_COLUMN = 1;\nEND"));
    NoteMessages();
    EXPECT_FALSE(w.RunFinish());
    EXPECT_EQ(shown, QStringList{QStringLiteral("TfrmMessage")});
    // The box keeps its check mark because the step itself succeeded, even though the rollback has
    // taken the column away again; the refused step and what follows it are grayed.
    EXPECT_EQ(w.cbProgress[TfrmWizAutoInc::pbField]->State(), cbChecked);
    EXPECT_EQ(w.cbProgress[TfrmWizAutoInc::pbTrigger]->State(), cbGrayed);
    EXPECT_EQ(w.cbProgress[TfrmWizAutoInc::pbCommit]->State(), cbGrayed);
    EXPECT_EQ(w.cbProgress[TfrmWizAutoInc::pbAllDone]->State(), cbGrayed);
    // One column means that only A is left. Firebird runs DDL within transactions, so the rollback
    // removes the added column.
    EXPECT_EQ(Column(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = '%1'").arg(name)),
              QStringList{QStringLiteral("1")});
    // G_DEPT belongs to the fixture; with it set aside, a count of zero shows that the wizard's
    // generator is gone too.
    EXPECT_EQ(Column(QStringLiteral("select count(*) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 and "
                                    "rdb$generator_name <> 'G_DEPT'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(listed->GetColumns()->Count(), 1) << "the listed table shows no column the server does not have";
    EXPECT_TRUE(Recorded().isEmpty());
    // The wizard must not count as finished, because the same object is run once more below.
    EXPECT_FALSE(w.State().Done);
    // The source mended: Finish again goes through
    w.memTrigger->setText(QStringLiteral("AS\nBEGIN\n  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(\"%1\", 1);\nEND")
                              .arg(w.cbGenerator->currentText()));
    // Drops the window noted for the expected failure, so that a failure of the second run prints
    // only its own.
    shown.clear();
    ASSERT_TRUE(w.RunFinish()) << shown.join(QLatin1Char('\n')).toStdString();
    Exec(QStringLiteral("insert into \"%1\" (A) values ('new1')").arg(name));
    Exec(QStringLiteral("insert into \"%1\" (A) values ('new2')").arg(name));
    // Sorted by A the rows are new1, new2 and old. The trigger numbers the two inserts 1 and 2,
    // while the old row keeps NULL, shown as -1, because a trigger for inserts does not touch
    // existing rows.
    EXPECT_EQ(Column(QStringLiteral("select coalesce(ID, -1) from \"%1\" order by A").arg(name)),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("-1")}));
    auto* now = Supports<IKLR_Table>(schema->GetTables()->ByName(name, QString(), false));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetColumns()->Count(), 2);
    EXPECT_TRUE(Listed(schema->GetSequences(), w.cbGenerator->currentText()));
    EXPECT_FALSE(Recorded().isEmpty());
}

TEST_F(AutoIncServerTest, AConnectionEndedFromAnotherOneBeforeFinishRollsBackAndSaysSo) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    TfrmDatabaseNavigator* n = OpenRoundTrip(QStringLiteral("autoinc_killed"));
    IKLR_Schema* schema = n->GetDefaultSchema();
    TfrmWizAutoInc w(n, schema);
    // The walk is completed while the connection is still alive, so the loss first shows in the
    // run itself.
    Walk(w, QStringLiteral("T_KILLED"), QString());
    // Deleting rows from this monitoring table makes Firebird end those attachments. The table
    // covers only the current database, and the condition spares the connection that sends the
    // statement, so the navigator's is among those ended.
    Exec(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
    NoteMessages();
    EXPECT_FALSE(w.RunFinish());
    EXPECT_EQ(shown, QStringList{QStringLiteral("TfrmMessage")});
    EXPECT_NE(w.cbProgress[TfrmWizAutoInc::pbTable]->State(), cbChecked);
    EXPECT_EQ(w.cbProgress[TfrmWizAutoInc::pbAllDone]->State(), cbGrayed);
    EXPECT_FALSE(Listed(schema->GetTables(), QStringLiteral("T_KILLED")));
    // A new connection still works, because only the attachments of that moment were ended; it
    // confirms on the server what the list above shows in the client.
    EXPECT_EQ(Column(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'T_KILLED'")),
              QStringList{QStringLiteral("0")});
    // The button must not claim success after a run that was rolled back.
    EXPECT_NE(w.buttonText(QWizard::FinishButton), QStringLiteral("Done"));
}

}  // namespace
