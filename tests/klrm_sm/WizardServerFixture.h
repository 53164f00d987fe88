// The migration wizard's server tests' fixture: two databases of the test's own on the Firebird
// test server (a third on demand) beside the wizard tests' widget surroundings, the wizard filled
// in on its pages as a user fills it, and the MariaDB test server's databases for the legs that
// go there (with the MySQL module's migration plug-in).
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

#include <functional>

#include "KlrIsqlSupport.h"
#include "KlrTestSupport.h"
#include "SmServerSupport.h"
#include "WizardFixture.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaMigratorWizard.h"
#include "uExtractMetadata.h"
#include "uJobQueue.h"
#include "uSchemaWizardTree.h"
#ifdef KLR_TEST_HAVE_KLRSM_MYSQL
#include "KlrMariaDBConnectionSupport.h"
#include "MyServerTrip.h"
#endif

namespace wizsrv {

using smtest::Joined;

using Surroundings = wiztest::WizardSurroundings;

// The tables an extract creates
inline QStringList Tables(const QStringList& statements) {
    // The match is case-sensitive and needs the statement to begin with exactly these words. The
    // name is the third blank-separated part, so "create table T1 (ID integer)" gives "T1". A
    // quoted name that contains a blank would be cut at the blank.
    QStringList r;
    for (const QString& s : statements)
        if (s.startsWith(QLatin1String("create table "))) r << s.section(QLatin1Char(' '), 2, 2);
    // Sorted so that two extracts can be compared whatever order their statements came in.
    r.sort();
    return r;
}

// The widget surroundings are a member, not a second base, so SetUp and TearDown here have to
// drive them by hand. A test calls ToObjects to reach the progress page, Migrate to run, and
// ReportErrors to read the outcome.
class WizardServer : public smtest::TwoServerDatabases {
protected:
    WizardServer() : TwoServerDatabases("_wiz") {}
    void SetUp() override {
        // The surroundings come up before the databases and go down after them, so the whole life
        // of the server connections lies within them.
        surroundings.Up();
        surroundings.settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "0")});
        // The hook hands out the address of this fixture's own buffer and captures `this`, so
        // TearDown has to clear it before the fixture is gone.
        METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType) { return &script; };
        TwoServerDatabases::SetUp();
    }
    void TearDown() override {
        // Both are QPointers: a form that was never made or is already destroyed reads as null,
        // and deleting null does nothing. The forms go before the queue is drained and before the
        // databases are dropped.
        delete report.data();
        delete wizard.data();
        KLR_DrainJobQueue();
        if (conn3) {
            try {
                // ThirdDatabase leaves the connection closed, and the drop is made through an open
                // one.
                if (!conn3->GetConnected()) conn3->Connect();
                conn3->DropDatabase();
            } catch (const Exception& e) {
                // Recorded as a failure instead of thrown on, so that the rest of the teardown
                // still runs.
                ADD_FAILURE() << "the third test database stays behind: " << e.Message().toStdString();
            }
            conn3.reset();
        }
        METADATA_GetScriptStringsForSchema = nullptr;
        TwoServerDatabases::TearDown();
        surroundings.Down();
    }
    // An ASSERT in here ends only this function. The caller goes on, and ToObjects finds out at
    // its own check of the page reached.
    static void FillPage(TfrmConnectionPages* pages, const QString& file, const QString& password,
                         const QString& server = klrfbtest::ServerName(), TKLR_ConnectionType type = ctInterBase) {
        ASSERT_TRUE(pages->SelectType(type));
        // IB[1] serves ctFirebird; every other type passed in falls to IB[0].
        auto& p = pages->IB[type == ctFirebird ? 1 : 0];
        p.cbServer->setEditText(server);
        p.cbProtocol->setCurrentIndex(2);
        p.edDB->setText(file);
        p.edUsername->setText(klrtest::Env("KLR_TEST_FB_USER"));
        p.edPassword->setText(password);
        p.cbDialect->setCurrentText(QStringLiteral("3"));
    }
    // Through both pages to the objects page, every object ticked
    void ToObjects(const QString& targetServer = klrfbtest::ServerName()) { ToObjects(file, ctInterBase, file2, ctInterBase, targetServer); }
    // The same between two files, each on the page of its type
    void ToObjects(const QString& from, TKLR_ConnectionType fromType, const QString& to, TKLR_ConnectionType toType,
                   const QString& targetServer = klrfbtest::ServerName()) {
        // Each side is filled in after next() has brought up its page, and the following next()
        // leaves that page. The order is therefore source, target, objects, and the two fills
        // cannot change places.
        wizard = KLR_CreateForm<TfrmSchemaMigratorWizard>(nullptr, nullptr, nullptr);
        wizard->show();
        wizard->wizard->next();
        FillPage(wizard->SourcePages, from, klrtest::Env("KLR_TEST_FB_PASSWORD"), klrfbtest::ServerName(), fromType);
        wizard->wizard->next();
        FillPage(wizard->DestPages, to, klrtest::Env("KLR_TEST_FB_PASSWORD"), targetServer, toType);
        wizard->wizard->next();
        // The messages collected by the prompter are printed with the failure, because a page that
        // refuses to go on is otherwise visible only as a wrong page id.
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << Joined(surroundings.errors);
        wizard->btnSelectAll->click();
        // the base migrator carries no attributes of external functions (no module, no entry)
        const QModelIndex udfs = wizard->Tree()->TypeIndex(otExternalFunction);
        if (udfs.isValid()) wizard->Tree()->SetChecked(udfs, Qt::Unchecked);
        wizard->wizard->next();
        // the engine test's table options; the same server type keeps them
        wizard->OptionsFrame->SetOptions({moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers, moSequenceCopyValue});
        wizard->wizard->next();
        // Nothing has been started at this point, so a test can still change the settings of the
        // progress page before it calls Migrate.
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    }
    // Counts the ticked objects over all kinds. A kind may have no list at all and then counts as
    // zero, so lists of 3 and 2 beside null ones give 5. The lists are the caller's to free.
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
        // The report is fetched while the wizard can still be asked for it. Only then are the
        // pending deferred deletions carried out, and a QPointer whose form is among them turns
        // null.
        report = wizard->Report();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A third, empty database on the test server beside the two (dropped with the test), not connected
    void ThirdDatabase(const QString& suffix) {
        // With the suffix "_c", "/tmp/a.fdb" becomes "/tmp/a_c.fdb". The path has to contain
        // ".fdb", or the name would equal that of the first database.
        file3 = QString(file).replace(QStringLiteral(".fdb"), suffix + QStringLiteral(".fdb"));
        // Clears a file left by an earlier run that did not finish. The result is ignored because
        // normally there is none.
        QFile::remove(file3);
        conn3 = klrfbtest::NewServerConnection(ctInterBase, file3);
        klrfbtest::CreateDatabaseAndConnect(conn3.get(), file3);
        conn3->Disconnect();
    }

    // Without a report the list is empty too, so an empty result alone does not show that a
    // migration ran.
    QStringList ReportErrors() { return report ? Surroundings::ReportErrorLines(report.data()) : QStringList(); }

    Surroundings surroundings;
    // The metadata hook set in SetUp returns the address of this list for every schema type.
    KStringList script;
    QPointer<TfrmSchemaMigratorWizard> wizard;
    QPointer<TfrmSchemaMigrationReport> report;
    QString file3;
    // Set only by ThirdDatabase; being non-null is what tells TearDown that there is a database to
    // drop.
    std::unique_ptr<TKLR_Connection> conn3;
};

#ifdef KLR_TEST_HAVE_KLRSM_MYSQL

// A registered MySQL server (the MySQL module's registration) for the MariaDB test server
inline TKLR_ServerRegistration* RegisterMariaDB(TServerProjectManager* manager) {
    // The cast gives null for no registration as well as for one of another class. The caller gets
    // that null and nothing is added to the manager.
    auto* r = dynamic_cast<TKLR_ServerRegistration*>(KLR_GetServerRegistration(ctMySQL));
    if (!r) return nullptr;
    // The alias contains a letter outside ASCII, so the literal is decoded as UTF-8; read as
    // Latin-1 it would become two characters.
    r->Alias = QString::fromUtf8("MariaDB \"test\" ü");
    r->Host = klrtest::Env("KLR_TEST_MYSQL_HOST");
    r->Attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    r->UserName = klrtest::Env("KLR_TEST_MYSQL_USER");
    r->Password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD");
    manager->AddServer(r);
    return r;
}

// Chooses a database of the registered MySQL server on a page, InnoDB for what is made there
inline void ChooseMariaDB(TfrmConnectionPages* pages, const QString& alias, const QString& database) {
    // The entry is added only when it is not there yet, so a second call on the same page makes no
    // duplicate.
    if (pages->cbConnectionType->findData(int(ctMySQL)) < 0) pages->cbConnectionType->addItem(QStringLiteral("MySQL"), int(ctMySQL));
    ASSERT_TRUE(pages->SelectType(ctMySQL));
    // Index 1 is the MySQL tab; FillServers and ServerChange must be given the same index as the
    // combo boxes used here.
    auto& p = pages->Server[1];
    pages->FillServers(1);
    const int s = p.cbServer->findText(alias);
    ASSERT_GE(s, 0) << alias.toStdString();
    p.cbServer->setCurrentIndex(s);
    // Called directly because setCurrentIndex signals no change when the server was already the
    // current one.
    pages->ServerChange(1);
    const int d = p.cbDatabase->findText(database);
    ASSERT_GE(d, 0) << database.toStdString();
    p.cbDatabase->setCurrentIndex(d);
    // The item data is an untyped pointer and the cast is unchecked, so the type named here has to
    // be the one stored when the list was filled.
    auto* db = static_cast<TKLR_AvailableDatabaseConnection*>(p.cbDatabase->itemData(d).value<void*>());
    db->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE"), QStringLiteral("1"));
}

// Adds an administrative MariaDB connection that creates the test's databases and drops them
// again. The Firebird databases of the base are still set up, so either side of a migration can
// lie on either server.
class WizardMariaDB : public WizardServer {
protected:
    void SetUp() override {
        WizardServer::SetUp();
        // A skip or a fatal failure in the base's SetUp returns here normally, so it has to be
        // asked for. `admin` then stays null, which TearDown allows for.
        if (IsSkipped() || HasFatalFailure()) return;
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        admin = klrmytest::NewServerConnection(QString());
        admin->Connect();
    }
    void TearDown() override {
        if (admin)
            for (const QString& d : myDatabases) {
                // Caught for each database, so that one failing drop does not leave the others
                // behind.
                try {
                    admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + mytrip::BackQuoted(d));
                } catch (const Exception& e) {
                    ADD_FAILURE() << "a MariaDB test database stays behind: " << e.Message().toStdString();
                }
            }
        admin.reset();
        WizardServer::TearDown();
    }
    QString NewMariaDB(const QString& suffix) {
        // The process id keeps test processes running side by side apart: process 4711 with the
        // suffix "a" gets "klrtest_smwiz_4711_a".
        const QString name = QStringLiteral("klrtest_smwiz_%1_%2").arg(QCoreApplication::applicationPid()).arg(suffix);
        // Process ids come round again, so a database of the same name may remain from an earlier
        // run.
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + mytrip::BackQuoted(name));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + mytrip::BackQuoted(name) + QStringLiteral(" CHARACTER SET utf8mb4"));
        myDatabases << name;
        return name;
    }
    // Through the wizard's pages: `fill` chooses both sides; every object ticked but external
    // functions, created without a script
    void RunWizard(const std::function<void()>& fillSource, const std::function<void()>& fillTarget) {
        wizard = KLR_CreateForm<TfrmSchemaMigratorWizard>(nullptr, nullptr, nullptr);
        wizard->show();
        wizard->wizard->next();
        fillSource();
        wizard->wizard->next();
        fillTarget();
        wizard->wizard->next();
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << Joined(surroundings.errors);
        wizard->btnSelectAll->click();
        const QModelIndex udfs = wizard->Tree()->TypeIndex(otExternalFunction);
        if (udfs.isValid()) wizard->Tree()->SetChecked(udfs, Qt::Unchecked);
        wizard->wizard->next();
        // Starts from the options the frame already shows and adds two, whereas ToObjects replaces
        // the whole set.
        TMigrationOptions options = wizard->OptionsFrame->GetMigrationOptions();
        for (TMigrationOption o : {moTableCopyConstraints, moTableCopyIndices}) options.Include(o);
        wizard->OptionsFrame->SetOptions(options);
        wizard->wizard->next();
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
        wizard->cbDontCreateObjects->setChecked(false);
        wizard->cbShowScript->setChecked(false);
        Migrate();
        // Any message the prompter collected on the way fails the test, whatever its level.
        EXPECT_EQ(surroundings.errors, QStringList());
        // Queued jobs are finished before the caller looks at the target database.
        KLR_DrainJobQueue();
    }
    std::unique_ptr<TKLR_Connection> admin;
    QStringList myDatabases;
};
#endif

}  // namespace wizsrv
