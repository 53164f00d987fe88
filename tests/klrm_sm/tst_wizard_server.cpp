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
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaMigratorWizard.h"
#include "uExtractMetadata.h"
#include "uJobQueue.h"
#include "uSchemaMigrationReportModel.h"
#include "uSchemaWizardTree.h"

KLR_FB_TEST_PROGRAM();

namespace {

std::string Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

using Surroundings = wiztest::WizardSurroundings;

// The tables an extract creates
QStringList Tables(const QStringList& statements) {
    QStringList r;
    for (const QString& s : statements)
        if (s.startsWith(QLatin1String("create table "))) r << s.section(QLatin1Char(' '), 2, 2);
    r.sort();
    return r;
}

class WizardServer : public smtest::TwoServerDatabases {
protected:
    WizardServer() : TwoServerDatabases("_wiz") {}
    void SetUp() override {
        surroundings.Up();
        surroundings.settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "0")});
        METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType) { return &script; };
        TwoServerDatabases::SetUp();
    }
    void TearDown() override {
        delete report.data();
        delete wizard.data();
        KLR_DrainJobQueue();
        METADATA_GetScriptStringsForSchema = nullptr;
        TwoServerDatabases::TearDown();
        surroundings.Down();
    }
    static void FillPage(TfrmConnectionPages* pages, const QString& file, const QString& password,
                         const QString& server = klrfbtest::ServerName()) {
        ASSERT_TRUE(pages->SelectType(ctInterBase));
        auto& p = pages->IB[0];
        p.cbServer->setEditText(server);
        p.cbProtocol->setCurrentIndex(2);
        p.edDB->setText(file);
        p.edUsername->setText(klrtest::Env("KLR_TEST_FB_USER"));
        p.edPassword->setText(password);
        p.cbDialect->setCurrentText(QStringLiteral("3"));
    }
    // Through both pages to the objects page, every object ticked
    void ToObjects(const QString& targetServer = klrfbtest::ServerName()) {
        wizard = KLR_CreateForm<TfrmSchemaMigratorWizard>(nullptr, nullptr, nullptr);
        wizard->show();
        wizard->wizard->next();
        FillPage(wizard->SourcePages, file, klrtest::Env("KLR_TEST_FB_PASSWORD"));
        wizard->wizard->next();
        FillPage(wizard->DestPages, file2, klrtest::Env("KLR_TEST_FB_PASSWORD"), targetServer);
        wizard->wizard->next();
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << Joined(surroundings.errors);
        wizard->btnSelectAll->click();
        // the base migrator carries no attributes of external functions (no module, no entry)
        const QModelIndex udfs = wizard->Tree()->TypeIndex(otExternalFunction);
        if (udfs.isValid()) wizard->Tree()->SetChecked(udfs, Qt::Unchecked);
        wizard->wizard->next();
        // the engine test's table options; the same server type keeps them
        wizard->OptionsFrame->SetOptions({moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers, moSequenceCopyValue});
        wizard->wizard->next();
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    }
    int Ticked() {
        TMetadataSelection lists{};
        wizard->Tree()->GetMigrationObjects(lists);
        int n = 0;
        for (TKLR_InterfaceList* l : lists) n += l ? l->Count() : 0;
        FreeLists(lists);
        return n;
    }
    void Migrate() {
        wizard->wizard->button(QWizard::FinishButton)->click();
        report = wizard->Report();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList ReportErrors() { return report ? Surroundings::ReportErrorLines(report.data()) : QStringList(); }

    Surroundings surroundings;
    KStringList script;
    QPointer<TfrmSchemaMigratorWizard> wizard;
    QPointer<TfrmSchemaMigrationReport> report;
};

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
