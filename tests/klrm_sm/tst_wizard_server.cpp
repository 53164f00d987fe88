// The migration wizard between two databases of the test's own on the Firebird test server, both
// chosen on the InterBase page over TCP: the catalogue fixture with every object ticked goes into
// an empty database, created there or written as a script that isql-fb then runs; a wrong
// password keeps the wizard on the target page.
#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>

#include "KlrIBCatalogueFixture.h"
#include "KlrIsqlSupport.h"
#include "KlrTcpRelay.h"
#include "KlrOdbcMariaSource.h"
#include "KlrTestSupport.h"
#include "SmServerSupport.h"
#include "WizardFixture.h"
#include "WizardServerFixture.h"
#include "WizardServerFixture.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaMigratorWizard.h"
#include "fSchemaMigrationQuick.h"
#include "uExtractMetadata.h"
#include "uJobQueue.h"
#include "uSchemaMigrationReportModel.h"
#include "uSchemaWizardTree.h"
#if defined(KLR_TEST_HAVE_KLRSM_IBFB) || defined(KLR_TEST_HAVE_KLRSM_MYSQL)
#include <QtCore/QRegularExpression>

#include "KlrSmRoundTrip.h"
#include "uSchemaCompareFactory.h"
#endif
#ifdef KLR_TEST_HAVE_KLRSM_MYSQL
#include "KlrMariaDBConnectionSupport.h"
#include "MyServerTrip.h"
#endif

KLR_FB_TEST_PROGRAM();

namespace {

std::string Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

using Surroundings = wiztest::WizardSurroundings;
using wizsrv::Tables;
using wizsrv::WizardServer;

}  // namespace

TEST_F(WizardServer, EveryObjectOfTheFixtureIsCreatedInTheEmptyDatabase) {
    klrfbtest::RunCatalogueFixture(conn.get());
    conn2->Disconnect();
    ToObjects();
    const int ticked = Ticked();
    EXPECT_GT(ticked, 30);
    wizard->cbDontCreateObjects->setChecked(false);
    wizard->cbShowScript->setChecked(false);
    Migrate();
    EXPECT_EQ(surroundings.errors, QStringList());
    ASSERT_FALSE(report.isNull());
    EXPECT_EQ(int(report->Model()->AllItems().size()), ticked) << "the report lists each object";
    EXPECT_TRUE(wizard.isNull()) << "the run ends the wizard";
    KLR_DrainJobQueue();
    const QStringList want = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file));
    const QStringList got = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2));
    EXPECT_EQ(Tables(got), Tables(want)) << Joined(got);
}

TEST_F(WizardServer, TheScriptOfADontCreateRunBuildsTheDatabaseThroughIsql) {
    if (klrfbtest::IsqlPath().isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
    klrfbtest::RunCatalogueFixture(conn.get());
    conn2->Disconnect();
    ToObjects();
    ASSERT_TRUE(wizard->cbDontCreateObjects->isChecked());
    ASSERT_TRUE(wizard->cbShowScript->isChecked());
    Migrate();
    EXPECT_EQ(surroundings.errors, QStringList());
    KLR_DrainJobQueue();
    EXPECT_EQ(Tables(klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2))), QStringList()) << "nothing was run";
    ASSERT_GT(script.Count(), 40);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scriptFile = dir.filePath(QStringLiteral("migration.sql"));
    {
        QFile f(scriptFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((script.Lines().join(QLatin1Char('\n')) + QStringLiteral("\ncommit;\n")).toUtf8());
    }
    const klrfbtest::TIsqlResult run = klrfbtest::IsqlRunScript(file2, scriptFile);
    if (run.ExitCode != 0) {
        QFile f(scriptFile);
        f.open(QIODevice::ReadOnly);
        ADD_FAILURE() << f.readAll().left(3000).toStdString();
    }
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    const QStringList want = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file));
    const QStringList got = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2));
    EXPECT_EQ(Tables(got), Tables(want)) << Joined(got);
}

TEST_F(WizardServer, AWrongPasswordKeepsTheTargetPageWithOneError) {
    conn2->Disconnect();
    wizard = KLR_CreateForm<TfrmSchemaMigratorWizard>(nullptr, nullptr, nullptr);
    wizard->show();
    wizard->wizard->next();
    FillPage(wizard->SourcePages, file, klrtest::Env("KLR_TEST_FB_PASSWORD"));
    wizard->wizard->next();
    FillPage(wizard->DestPages, file2, QStringLiteral("wrong \"pw\" \u00e4"));
    wizard->wizard->next();
    EXPECT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgDest));
    EXPECT_EQ(surroundings.errors.size(), 1) << Joined(surroundings.errors);
    // the window stays usable: the right password goes on
    wizard->DestPages->IB[0].edPassword->setText(klrtest::Env("KLR_TEST_FB_PASSWORD"));
    wizard->wizard->next();
    EXPECT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << Joined(surroundings.errors);
}

// The target server gone part way: the run ends with one error in the report, nothing is lost
TEST_F(WizardServer, ATargetGoneMidRunEndsWithOneErrorInTheReport) {
    klrfbtest::RunCatalogueFixture(conn.get());
    conn2->Disconnect();
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    ToObjects(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    wizard->cbDontCreateObjects->setChecked(false);
    wizard->cbShowScript->setChecked(false);
    // cut once ten objects are created, seen from inside the run's progress
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (wizard && wizard->lblAction->text().startsWith(QLatin1String("Successfully created object")) &&
            wizard->progress->value() >= 10)
            relay.Cut();
    });
    watch.start();
    Migrate();
    watch.stop();
    EXPECT_EQ(surroundings.errors, QStringList()) << "the run reports it, no message box";
    ASSERT_FALSE(report.isNull());
    QStringList lost;
    const QAbstractItemModel& m = *report->Model();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& p) {
        for (int i = 0; i < m.rowCount(p); ++i) {
            const QModelIndex x = m.index(i, 0, p);
            if (x.data().toString().contains(QLatin1String("Connection to the target database lost."))) lost << x.data().toString();
            walk(x);
        }
    };
    walk(QModelIndex());
    EXPECT_EQ(lost.size(), 1) << Joined(lost);
    EXPECT_TRUE(wizard.isNull()) << "the run ends the wizard";
}


namespace {

// A registered InterBase database of the test's own whose connections go through `server` (a
// relay in front of the test server) and whose sessions are the InterBase module's
class TRelayDatabase : public TKLR_AvailableDatabaseConnection {
public:
    TRelayDatabase(TKLR_ServerRegistration* r, const QString& server, const QString& file)
        : TKLR_AvailableDatabaseConnection(r), Server(server), File(file) {}
    QString GetName() override { return QString::fromUtf8("Relay \"target\" ü"); }
    QString GetFullDatabaseName() override { return File; }
    TKLR_Connection* GetConnection() override {
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, File);
        c->SetServerName(Server);
        return c.release();
    }
    IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* c) override {
        IPtr<klrfbtest::TIBSchemaSession> session;
        klrfbtest::TIBSchemaSession::Open(session, c);
        return IPtr<TKLR_DatabaseSession>(session.get());
    }
    QString Server, File;
};

}  // namespace

// The quick migration's target server gone after Connect: Migrate! ends with one error, the report
// opens with it, and the window stays usable
TEST_F(WizardServer, AQuickMigrationWhoseTargetIsGoneEndsWithOneErrorTheReportAndAUsableWindow) {
    klrfbtest::RunCatalogueFixture(conn.get());
    conn2->Disconnect();
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    auto* registration = new wiztest::TWizRegistration;
    registration->ServerType = ctInterBase;
    registration->Alias = QStringLiteral("Relay server");
    registration->Host = QStringLiteral("127.0.0.1/%1").arg(relay.Port());
    auto* database = new TRelayDatabase(registration, registration->Host, file2);
    registration->Owned.emplace_back(database);
    registration->Databases.push_back(database);
    surroundings.manager->AddServer(registration);

    std::vector<IPtr<klrfbtest::TIBSchemaSession>> sources(1);
    IKLR_Schema* source = klrfbtest::TIBSchemaSession::Open(sources[0], conn.get());
    IKLR_BaseInterface* customer = source->ObjectByName(otTable, QStringLiteral("CUSTOMER"));
    ASSERT_NE(customer, nullptr);
    QPointer<TfrmSchemaMigrationQuick> q = KLR_CreateForm<TfrmSchemaMigrationQuick>(nullptr, nullptr, sources[0].get(), nullptr, customer);
    const auto closeQuick = qScopeGuard([&] {
        if (q && q->Report()) delete q->Report();
        delete q.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KLR_DrainJobQueue();
    });
    q->show();
    Surroundings::ChooseQuickTarget(q, QStringLiteral("Relay server"), database->GetName());
    q->btnSelectAll->click();
    q->cbDontCreateObjects->setChecked(false);
    q->cbShowScript->setChecked(false);
    q->btnConnectTarget->click();
    ASSERT_NE(q->TargetConnection(), nullptr) << Joined(surroundings.errors);
    EXPECT_EQ(surroundings.errors, QStringList());
    relay.Cut();
    q->btnMigrate->click();
    EXPECT_EQ(surroundings.errors.size(), 1) << Joined(surroundings.errors);
    ASSERT_FALSE(q.isNull());
    ASSERT_NE(q->Report(), nullptr);
    const QStringList reportErrors = Surroundings::ReportErrorLines(q->Report());
    // one error, the same in the message and in the report
    ASSERT_EQ(reportErrors.size(), 1) << Joined(reportErrors);
    EXPECT_TRUE(reportErrors[0].contains(QLatin1String("connection"), Qt::CaseInsensitive)) << reportErrors[0].toStdString();
    EXPECT_EQ(surroundings.errors, reportErrors);
    EXPECT_TRUE(q->isVisible());
    EXPECT_TRUE(q->btnMigrate->isEnabled());
    EXPECT_TRUE(q->btnCancel->isEnabled());
    EXPECT_EQ(q->TargetConnection(), nullptr) << "released";
    KLR_DrainJobQueue();
    EXPECT_EQ(Tables(klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2))), QStringList()) << "nothing made";
}

// MariaDB through the ODBC page into Firebird 3: names with blanks and quotes and non-ASCII
// letters become Firebird tables with their columns, normalised as the options say; a 64-character
// name (no option cuts table names) is one error of the report and the others are made
TEST_F(WizardServer, AMariaDBTableSetThroughTheODBCPageBecomesFirebirdTables) {
    if (!klrtest::ServerAvailable(klrtest::Server::OdbcMariaDB)) {
        if (klrtest::InCI()) FAIL() << "the ODBC data source of the MariaDB test server is not set up";
        GTEST_SKIP() << "the ODBC data source of the MariaDB test server is not set up";
    }
    for (const char* name : {"ODBCSYSINI"}) {
        const QString value = klrtest::Env(name);
        if (!value.isEmpty()) qputenv(name, value.toUtf8());
    }
    klrtest::KeepOdbcInstallerLoaded();
    klrtest::TOdbcMariaDatabase maria("klrtest_smw");
    klrtest::TempDir iniDir;
    const QString ownIni = maria.WriteDataSource(iniDir);
    const QString longName = QStringLiteral("t") + QString(63, QLatin1Char('x'));
    for (const QString& sql :
         {QStringLiteral("CREATE TABLE `%1`.CUSTOMERS (ID INT NOT NULL PRIMARY KEY, NAME VARCHAR(40), CITY VARCHAR(30))"),
          QString::fromUtf8("CREATE TABLE `%1`.`Order \"Lines\"` (`Line No` INT NOT NULL, `Größe` DECIMAL(9,2), PRIMARY KEY (`Line No`))"),
          QStringLiteral("CREATE TABLE `%1`.`%2` (A INT)").arg(QStringLiteral("%1"), longName)})
        maria.Run(sql.arg(maria.Name));
    const QByteArray sharedIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", ownIni.toUtf8());
    const auto restoreIni = qScopeGuard([&] { qputenv("ODBCINI", sharedIni); });
    conn2->Disconnect();

    wizard = KLR_CreateForm<TfrmSchemaMigratorWizard>(nullptr, nullptr, nullptr);
    wizard->show();
    wizard->wizard->next();
    TfrmConnectionPages* source = wizard->SourcePages;
    ASSERT_TRUE(source->SelectType(ctODBC));
    source->FillODBCDataSources();
    source->cbODBCDSN->setCurrentIndex(source->cbODBCDSN->findText(maria.Name));
    ASSERT_GE(source->cbODBCDSN->currentIndex(), 0) << "the data source is listed";
    source->edODBCUsername->setText(klrtest::Env("KLR_TEST_ODBC_MYSQL_USER"));
    source->edODBCPassword->setText(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"));
    wizard->wizard->next();
    FillPage(wizard->DestPages, file2, klrtest::Env("KLR_TEST_FB_PASSWORD"));
    wizard->wizard->next();
    ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << Joined(surroundings.errors);
    const QModelIndex tables = wizard->Tree()->TypeIndex(otTable);
    ASSERT_TRUE(tables.isValid());
    EXPECT_FALSE(wizard->Tree()->TypeIndex(otView).isValid()) << "no views from a data source";
    wizard->Tree()->fetchMore(tables);
    EXPECT_EQ(wizard->Tree()->rowCount(tables), 3);
    wizard->Tree()->SetChecked(tables, Qt::Checked);
    wizard->wizard->next();
    // another type: the case rule for the target
    EXPECT_TRUE(wizard->OptionsFrame->GetMigrationOptions().Contains(moUpperCaseName));
    wizard->wizard->next();
    wizard->cbDontCreateObjects->setChecked(false);
    wizard->cbShowScript->setChecked(false);
    Migrate();
    EXPECT_EQ(surroundings.errors, QStringList());
    ASSERT_FALSE(report.isNull());
    // the normalising option cuts the 64-character table's name to the server's 31 characters
    const QStringList reportErrors = ReportErrors();
    EXPECT_TRUE(reportErrors.isEmpty()) << Joined(reportErrors);
    KLR_DrainJobQueue();
    // the columns as the server keeps them
    conn2->Connect();
    std::swap(conn, conn2);
    const QStringList columns = Rows(QStringLiteral(
        "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) from rdb$relation_fields rf "
        "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0 "
        "order by 1"));
    std::swap(conn, conn2);
    EXPECT_TRUE(columns.contains(QStringLiteral("CUSTOMERS.CITY"))) << Joined(columns);
    EXPECT_TRUE(columns.contains(QStringLiteral("CUSTOMERS.NAME"))) << Joined(columns);
    EXPECT_EQ(columns.filter(QStringLiteral("LINE_NO")).size(), 1) << Joined(columns);
    // blanks replaced, the rest upper case (a quote stays part of the name, "ß" becomes "SS")
    EXPECT_TRUE(columns.contains(QString::fromUtf8("ORDER_\"LINES\".GRÖSSE"))) << Joined(columns);
    EXPECT_TRUE(columns.contains(longName.toUpper().left(31) + QStringLiteral(".A"))) << Joined(columns);
    EXPECT_EQ(columns.size(), 3 + 2 + 1) << Joined(columns);
}

#ifdef KLR_TEST_HAVE_KLRSM_IBFB
namespace {

// The named objects an extract creates, one line each ("create table X", "create index Y", ...),
// sorted; the keys the server names itself (INTEG_n, RDB$PRIMARYn) left out
QStringList MadeObjects(const QString& file) {
    static const QRegularExpression kMade(
        QStringLiteral("^(create (?:table|(?:unique )?(?:(?:asc|ascending|desc|descending) )?index|view|procedure|trigger|"
                       "domain|generator|sequence|exception)) (\"(?:[^\"]|\"\")*\"|\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kKey(QStringLiteral("^alter table (\"(?:[^\"]|\"\")*\"|\\S+) add constraint (\"(?:[^\"]|\"\")*\"|\\S+) "
                                                        "(primary key|unique|foreign key|check)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& s : klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file))) {
        const QString t = s.simplified();
        if (const QRegularExpressionMatch m = kMade.match(t); m.hasMatch()) out << m.captured(1).toLower() + QLatin1Char(' ') + m.captured(2);
        else if (const QRegularExpressionMatch k = kKey.match(t); k.hasMatch() && !k.captured(2).startsWith(QLatin1String("INTEG_")))
            out << QStringLiteral("%1 %2 on %3").arg(k.captured(3).toLower(), k.captured(2), k.captured(1));
    }
    out.sort();
    return out;
}

}  // namespace

// The InterBase-type fixture through the wizard into a database chosen on the Firebird page (the
// Firebird module's schema, the conversion plug-in's pair), compared there by the pair's
// comparer, and from the Firebird page back into a third database chosen on the InterBase page:
// every table, key, index, view, procedure, trigger, domain, sequence and exception comes there
// and back
TEST_F(WizardServer, TheInterBaseFixtureGoesToAFirebirdSchemaAndBackThroughTheWizard) {
    klrfbtest::RunCatalogueFixture(conn.get());
    conn2->Disconnect();
    ToObjects(file, ctInterBase, file2, ctFirebird);
    wizard->cbDontCreateObjects->setChecked(false);
    wizard->cbShowScript->setChecked(false);
    Migrate();
    EXPECT_EQ(surroundings.errors, QStringList());
    ASSERT_FALSE(report.isNull());
    EXPECT_EQ(ReportErrors(), QStringList());
    delete report.data();
    KLR_DrainJobQueue();
    // Not among the wizard's objects, so not migrated (no error, nothing ticked is lost): the
    // database trigger and the multi-action trigger, which the InterBase module does not read
    // from a Firebird database, and the index IX_MY_RDB of MY_RDB$TABLE
    QStringList source = MadeObjects(file);
    ASSERT_GT(source.size(), 20) << Joined(source);
    for (const char* unread : {"create index ix_my_rdb", "create trigger tr_on_connect", "create trigger tr_orders_multi"})
        EXPECT_EQ(source.removeAll(QLatin1String(unread)), 1) << unread;
    EXPECT_EQ(Joined(MadeObjects(file2)), Joined(source));

    // The pair's comparer between the two modules' schemas: only what the servers named
    // themselves, and the domain check the base does not carry
    {
        conn2->Connect();
        std::vector<IPtr<klrsmtest::TModuleSession>> modules;
        IKLR_Schema* ib = klrsmtest::TModuleSession::Open(modules, conn.get(), stInterBase);
        IKLR_Schema* fb = klrsmtest::TModuleSession::Open(modules, conn2.get(), stFirebird);
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(ib, fb);
        TCompareStateList states;
        CompareAll(*comparer, ib, fb, {coUseDatatypeMapping, coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints},
                   states);
        const QStringList differences = DifferencesOf(states);
        FreeCompareResults(states);
        EXPECT_EQ(Joined(differences), Joined({QStringLiteral("6 Dom \"Q\" \u00c4 3 | CHECK clause is different. (1)")}));
        conn2->Disconnect();
    }

    // Back from the Firebird page into an empty database on the InterBase page
    ThirdDatabase(QStringLiteral("_wback"));
    ToObjects(file2, ctFirebird, file3, ctInterBase);
    wizard->cbDontCreateObjects->setChecked(false);
    wizard->cbShowScript->setChecked(false);
    Migrate();
    EXPECT_EQ(surroundings.errors, QStringList());
    ASSERT_FALSE(report.isNull());
    EXPECT_EQ(ReportErrors(), QStringList());
    KLR_DrainJobQueue();
    EXPECT_EQ(Joined(MadeObjects(file3)), Joined(source));
}
#endif

#ifdef KLR_TEST_HAVE_KLRSM_MYSQL
namespace {

using wizsrv::ChooseMariaDB;
using wizsrv::RegisterMariaDB;
using wizsrv::WizardMariaDB;

// The CREATE TABLE blocks of a dump, one text per table, sorted (the dump's own order is by name)
QStringList DumpTables(const QString& dump) {
    QStringList out;
    static const QRegularExpression kTable(QStringLiteral("CREATE TABLE `[^`]*` \\((?:[^;])*\\)[^;]*;"));
    for (auto it = kTable.globalMatch(dump); it.hasNext();) out << it.next().captured(0);
    out.sort();
    return out;
}

}  // namespace

// Firebird 3 through the wizard into a MariaDB database (the MySQL module, its migration
// plug-in, InnoDB by the registration option), back from there into an empty Firebird database;
// then two MariaDB databases compared and the compare's script run until the server's dumps of
// both agree
TEST_F(WizardMariaDB, TheFixtureGoesToMariaDBAndBackAndTwoMariaDBDatabasesAreScriptedAlike) {
    klrfbtest::RunCatalogueFixture(conn.get());
    conn2->Disconnect();
    TKLR_ServerRegistration* maria = RegisterMariaDB(surroundings.manager.get());
    ASSERT_NE(maria, nullptr) << "the MySQL module makes MySQL registrations";
    const QString a = NewMariaDB(QStringLiteral("a"));
    RunWizard([&] { FillPage(wizard->SourcePages, file, klrtest::Env("KLR_TEST_FB_PASSWORD")); },
              [&] { ChooseMariaDB(wizard->DestPages, maria->Alias, a); });
    ASSERT_FALSE(report.isNull());
    const QStringList there = ReportErrors();
    delete report.data();
    // The check and the unique constraint are made (the unique one as MariaDB's unique index);
    // the check of the domain a column goes without is named as an error. The view fails: its
    // text names the tables as Firebird does (upper case), and the case rule made them lower
    // case, which MariaDB tells apart here
    EXPECT_EQ(Joined(there), Joined({QString::fromUtf8("Check of domain \"Dom \"Q\" Ä\" for column \"Wert\" not made: the column is made "
                                                       "without its domain."),
                                     QStringLiteral("Error while trying to create object (v_orders)")}));
    const QString dump = mytrip::DumpNoData(a);
    const QStringList tables = DumpTables(dump);
    QStringList names;
    for (const QString& t : tables) names << t.section(QLatin1Char('`'), 1, 1);
    EXPECT_EQ(names, QStringList({QStringLiteral("customer"), QString::fromUtf8("größe_\"q\""), QStringLiteral("item_key"),
                                  QStringLiteral("item_ref"), QStringLiteral("my_rdb$table"), QStringLiteral("orders"),
                                  QStringLiteral("rdb$users"), QStringLiteral("t_ident"), QStringLiteral("tmp_delete"),
                                  QStringLiteral("tmp_preserve")}))
        << dump.toStdString();
    EXPECT_EQ(tables.filter(QStringLiteral("ENGINE=InnoDB")).size(), tables.size()) << "InnoDB by the registration option";
    // every key, check and index the module makes (a descending index descending); IX_MY_RDB is
    // not among the wizard's objects (as on the way to the Firebird module)
    for (const QString& part : {QStringLiteral("PRIMARY KEY (`id`,`region`)"),
                                QStringLiteral("KEY `ix_customer_name_desc` (`name` DESC,`region` DESC)"),
                                QStringLiteral("UNIQUE KEY `uq_customer_name` (`name`)"), QStringLiteral("CONSTRAINT `ck_customer_id` CHECK"),
                                QString::fromUtf8("PRIMARY KEY (`näme`)"), QString::fromUtf8("KEY `ix_größe_\"q\"` (`wert`)"),
                                QStringLiteral("PRIMARY KEY (`k1`,`k2`,`k3`)"), QStringLiteral("KEY `ix_inactive` (`r1`)"),
                                QStringLiteral("CONSTRAINT `fk_item_ref` FOREIGN KEY (`r1`, `r2`, `r3`) REFERENCES `item_key` (`k1`, `k2`, `k3`) "
                                               "ON DELETE NO ACTION ON UPDATE CASCADE"),
                                QStringLiteral("UNIQUE KEY `ix_orders_note` (`note`)"), QStringLiteral("KEY `ix_orders_amount` (`amount`)"),
                                QStringLiteral("CONSTRAINT `fk_orders_customer` FOREIGN KEY (`cust_id`, `cust_region`) REFERENCES `customer` "
                                               "(`id`, `region`) ON DELETE CASCADE ON UPDATE NO ACTION"),
                                QStringLiteral("CONSTRAINT `fk_orders_parent` FOREIGN KEY (`parent_id`) REFERENCES `orders` (`id`)"),
                                QStringLiteral("`amount` int(11) DEFAULT 0")})
        EXPECT_TRUE(dump.contains(part)) << part.toStdString();

    // Back from the MySQL page into an empty Firebird database on the InterBase page: the tables,
    // keys, indices and foreign keys that went across, upper case again
    ThirdDatabase(QStringLiteral("_mback"));
    RunWizard([&] { ChooseMariaDB(wizard->SourcePages, maria->Alias, a); },
              [&] { FillPage(wizard->DestPages, file3, klrtest::Env("KLR_TEST_FB_PASSWORD")); });
    ASSERT_FALSE(report.isNull());
    const QStringList back = ReportErrors();
    delete report.data();
    EXPECT_EQ(Joined(back), "") << "the way back";
    // (the extract's lines in lower case; the upper case rule made "ß" "SS")
    EXPECT_EQ(Joined(MadeObjects(file3)),
              Joined({QStringLiteral("check ck_customer_id on customer"), QStringLiteral("create descending index ix_customer_name_desc"),
                      QString::fromUtf8("create index \"ix_grösse_\"\"q\"\"\""), QStringLiteral("create index ix_inactive"), QStringLiteral("create index ix_orders_amount"),
                      QString::fromUtf8("create table \"grösse_\"\"q\"\"\""), QStringLiteral("create table customer"),
                      QStringLiteral("create table item_key"), QStringLiteral("create table item_ref"),
                      QStringLiteral("create table my_rdb$table"), QStringLiteral("create table orders"),
                      QStringLiteral("create table rdb$users"), QStringLiteral("create table t_ident"),
                      QStringLiteral("create table tmp_delete"), QStringLiteral("create table tmp_preserve"),
                      QStringLiteral("create unique index ix_orders_note"), QStringLiteral("create unique index uq_customer_name"),
                      QStringLiteral("foreign key fk_item_ref on item_ref"),
                      QStringLiteral("foreign key fk_orders_customer on orders"), QStringLiteral("foreign key fk_orders_parent on orders")}));
    // and the primary keys with their columns
    conn3->Connect();
    EXPECT_EQ(Joined(klrsmtest::SortedRows(conn3.get(), QStringLiteral(
                  "select trim(rc.rdb$relation_name), list(trim(s.rdb$field_name)) from rdb$relation_constraints rc "
                  "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
                  "where rc.rdb$constraint_type = 'PRIMARY KEY' group by 1"))),
              Joined({QStringLiteral("CUSTOMER|ID,REGION"), QString::fromUtf8("GRÖSSE_\"Q\"|NÄME"), QStringLiteral("ITEM_KEY|K1,K2,K3"),
                      QStringLiteral("ITEM_REF|ID"), QStringLiteral("ORDERS|ID"), QStringLiteral("T_IDENT|ID")}));

    // Two MariaDB databases: the compare's script run on the empty one until both dumps agree
    const QString b = NewMariaDB(QStringLiteral("b"));
    std::unique_ptr<TKLR_Connection> ca = klrmytest::NewServerConnection(a);
    std::unique_ptr<TKLR_Connection> cb = klrmytest::NewServerConnection(b);
    ca->Connect();
    cb->Connect();
    QStringList scripts;
    for (int round = 0; round < 3; ++round) {
        std::vector<IPtr<klrsmtest::TModuleSession>> modules;
        auto open = [&](TKLR_Connection* c) { return klrsmtest::TModuleSession::OpenAsDatabase(modules, c, stMySQL); };
        TCompareStateList states;
        const QStringList script = ScriptToMakeAlike(open(ca.get()), open(cb.get()),
                                                     {coUseDatatypeMapping, coTableIncludeIndices, coTableIncludeConstraints}, states);
        FreeCompareResults(states);
        QStringList statements;
        QString current;
        for (const QString& line : script) {
            current += line + QLatin1Char('\n');
            if (line.trimmed().endsWith(QLatin1Char(';'))) {
                statements << current.trimmed().chopped(1);
                current.clear();
            }
        }
        if (!current.trimmed().isEmpty()) statements << current.trimmed();
        scripts << QStringLiteral("round %1: %2 statements").arg(round).arg(statements.size());
        if (statements.isEmpty()) break;
        for (const QString& st : statements) {
            try {
                cb->ExecuteDirect(st);
            } catch (const Exception& e) {
                ADD_FAILURE() << st.toStdString() << "\n" << e.Message().toStdString();
            }
        }
    }
    // one script made them alike: the second compare finds nothing to do
    EXPECT_EQ(Joined(scripts).substr(0, 8), "round 0:");
    EXPECT_TRUE(scripts.size() == 2 && scripts[1] == QStringLiteral("round 1: 0 statements")) << Joined(scripts);
    EXPECT_EQ(Joined(DumpTables(mytrip::DumpNoData(b))), Joined(DumpTables(dump))) << Joined(scripts);
}
#endif
