// The user's road from the main window: the migration wizard on its ODBC page from the test
// servers' SQLite data source (klrtest-sqlite, here a private user DSN of that name pointing at
// the test's own file) into an empty Firebird 3 database registered through the Enterprise
// Manager, every table ticked, the objects created, and the report listing the mapping warnings;
// then the rows moved by the data pump window from the Tools menu, source on its ODBC page.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>
#include <QtCore/QDir>
#include <QtWidgets/QWizard>

#include "GenericFixtures.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "KOdbcConnection.h"
#include "KOdbcQuery.h"
#include "fConnectionPages.h"
#include "fDatapump.h"
#include "fMain.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaMigratorWizard.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "uKLR_GUI.h"
#include "uSchemaWizardTree.h"

using klrroad::TMainRoad;
using klrtest::Env;

namespace {

// The data sources of the test servers with klrtest-sqlite pointed at `file`, as a user DSN file
QString PrivateOdbcIni(const klrtest::TempDir& dir, const QString& file) {
    QFile shared(Env("ODBCINI"));
    if (!shared.open(QIODevice::ReadOnly)) return QString();
    QStringList lines = QString::fromUtf8(shared.readAll()).split(QLatin1Char('\n'));
    const QString section = QLatin1Char('[') + Env("KLR_TEST_ODBC_SQLITE_DSN") + QLatin1Char(']');
    bool inside = false;
    for (QString& line : lines) {
        if (line.trimmed().startsWith(QLatin1Char('['))) inside = line.trimmed() == section;
        else if (inside && line.trimmed().startsWith(QLatin1String("Database"))) line = QStringLiteral("Database    = ") + file;
    }
    const QString path = dir.File(QStringLiteral("odbc.ini"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return QString();
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    return path;
}

class GenericWizardRoad : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
        const QString sys = Env("ODBCSYSINI");
        if (!sys.isEmpty()) qputenv("ODBCSYSINI", sys.toUtf8());
        klrtest::KeepOdbcInstallerLoaded();
        sqliteFile = dir.File(QStringLiteral("road.sqlite"));
        const QString ini = PrivateOdbcIni(dir, sqliteFile);
        ASSERT_FALSE(ini.isEmpty());
        qputenv("ODBCINI", ini.toUtf8());
        {
            KOdbcConnection c;
            c.SetConnectionString(QStringLiteral("DSN=%1").arg(Env("KLR_TEST_ODBC_SQLITE_DSN")));
            c.Connect();
            for (const QString& sql : gstest::SqliteFixture()) {
                KOdbcQuery q(&c);
                q.SetParamCheck(false);
                q.SetSQLText(sql);
                q.ExecSQL();
            }
        }
        target = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("klrsm_generic_road_%1.fdb").arg(QCoreApplication::applicationPid()));
        QFile::remove(target);
        fb = klrfbtest::NewServerConnection(ctInterBase, target);
        klrfbtest::CreateDatabaseAndConnect(fb.get(), target);
        fb->Disconnect();
        road.Start();
        QString error;
        ASSERT_TRUE(road.RegisterTestServer(&error)) << qPrintable(error);
        ASSERT_TRUE(road.RegisterDatabase(TMainRoad::TestServerCaption(), target, kAlias, Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD")))
            << qPrintable(road.ShownTexts().join(u'\n'));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSchemaMigrationReport*>(top) || qobject_cast<TfrmSchemaMigratorWizard*>(top)) top->close();
        TfrmMain::ProcessMessages();
        road.Exit();
        if (fb) {
            try {
                if (!fb->GetConnected()) fb->Connect();
                fb->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "the Firebird test database stays behind: " << e.Message().toStdString();
            }
        }
    }
    // The wizard over the main window, as the Tools menu's "Database Migrator..." makes it. The
    // item runs it modally through the prompter, which the migration tools' own road answers
    // (klrm_sm_road_modules_tests); here it is shown without the modal loop, so that this road
    // can go on to the data pump window afterwards
    TfrmSchemaMigratorWizard* OpenWizard() {
        EXPECT_TRUE(TMainRoad::Items(road.Main()->miTools).contains(QStringLiteral("Database Migrator...")));
        auto* made = KLR_CreateForm<TfrmSchemaMigratorWizard>(road.Main(), KLR_StdImgList(), nullptr);
        made->show();
        TfrmSchemaMigratorWizard* wizard = nullptr;
        road.WaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<TfrmSchemaMigratorWizard*>(top); w && w->isVisible()) wizard = w;
            return wizard != nullptr;
        });
        return wizard;
    }
    void Next(TfrmSchemaMigratorWizard* w) { road.ClickWidget(w->wizard->button(QWizard::NextButton)); }
    // Every text of a tree model, depth first
    static QStringList Texts(QAbstractItemModel* m, const QModelIndex& parent = QModelIndex()) {
        QStringList out;
        for (int r = 0; m && r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            out << i.data().toString();
            out << Texts(m, i);
        }
        return out;
    }
    static int Find(QComboBox* combo, const QString& text) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).contains(text)) return i;
        return -1;
    }

    static inline const QString kAlias = QStringLiteral("Generic road target");
    klrtest::TempDir dir;
    QString sqliteFile, target;
    std::unique_ptr<TKLR_Connection> fb;
    TMainRoad road;
};

}  // namespace

TEST_F(GenericWizardRoad, TheOdbcPageFromTheSqliteSourceIntoARegisteredFirebirdDatabase) {
    TfrmSchemaMigratorWizard* w = OpenWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    Next(w);
    // The source: the ODBC page, the data source picked from the list
    TfrmConnectionPages* source = w->SourcePages;
    const int odbc = Find(source->cbConnectionType, QStringLiteral("ODBC Datasource"));
    ASSERT_GE(odbc, 0) << qPrintable(road.ShownTexts().join(u'\n'));
    // (the combo's choice, as the page's change handler takes it)
    ASSERT_TRUE(source->SelectType(ctODBC));
    EXPECT_EQ(source->cbConnectionType->currentIndex(), odbc);
    ASSERT_NE(source->cbODBCDSN, nullptr);
    ASSERT_TRUE(source->cbODBCDSN->isVisible());
    const int dsn = source->cbODBCDSN->findText(Env("KLR_TEST_ODBC_SQLITE_DSN"));
    ASSERT_GE(dsn, 0) << "the data source is listed";
    source->cbODBCDSN->setCurrentIndex(dsn);
    Next(w);
    // The target: the registered database on the InterBase page
    TfrmConnectionPages* dest = w->DestPages;
    ASSERT_TRUE(dest->SelectType(ctInterBase));
    QComboBox* registered = dest->IB[0].cbProject;
    ASSERT_NE(registered, nullptr);
    const int at = Find(registered, kAlias);
    ASSERT_GE(at, 0) << qPrintable(QStringList([&] {
        QStringList items;
        for (int i = 0; i < registered->count(); ++i) items << registered->itemText(i);
        return items;
    }()).join(u','));
    registered->setCurrentIndex(at);
    dest->RegisteredChange(0);  // what choosing the entry runs: the page filled from the registration
    EXPECT_EQ(dest->IB[0].edDB->text(), target);
    dest->IB[0].edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
    Next(w);
    ASSERT_TRUE(road.WaitFor([&] { return w->wizard->currentId() == int(TfrmSchemaWizardBase::pgObjects); }))
        << qPrintable(road.ShownTexts().join(u'\n'));
    // Every table ticked; a generic source offers tables only
    road.ClickWidget(w->btnSelectAll);
    const QModelIndex tables = w->Tree()->TypeIndex(otTable);
    ASSERT_TRUE(tables.isValid());
    EXPECT_EQ(w->Tree()->rowCount(tables), 2);
    EXPECT_FALSE(w->Tree()->TypeIndex(otView).isValid());
    Next(w);
    w->OptionsFrame->SetOptions({moTableCopyConstraints, moTableCopyIndices});
    Next(w);
    ASSERT_EQ(w->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    w->cbDontCreateObjects->setChecked(false);
    w->cbShowScript->setChecked(false);
    road.Picture(QStringLiteral("generic-wizard-progress"));
    road.ClickWidget(w->wizard->button(QWizard::FinishButton));
    ASSERT_TRUE(road.WaitFor([&] { return w->Report() && w->Report()->isVisible(); })) << qPrintable(road.ShownTexts().join(u'\n'));
    TfrmSchemaMigrationReport* report = w->Report();
    EXPECT_TRUE(road.ShownInMainWindow(report));
    // the first table's messages, as a user opens them
    QAbstractItemModel* model = report->tvReport->model();
    const QModelIndex firstTable = model->index(0, 0, model->index(0, 0));
    ASSERT_TRUE(firstTable.isValid());
    report->tvReport->expandAll();
    road.Click(report->tvReport, firstTable);
    road.Picture(QStringLiteral("generic-wizard-report"));
    // The report lists the mapping warnings and the objects made
    const QString text = Texts(report->tvReport->model()).join(u'\n');
    EXPECT_TRUE(text.contains(QLatin1String("Datatype \"Bit\" mapped to SMALLINT."))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("Datatype \"Text\" mapped to BLOB."))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("Successfully created object (orders) in target database."))) << qPrintable(text);
    // The tables stand in the target
    fb->Connect();
    EXPECT_EQ(klrfbtest::FirstColumn(fb.get(), QStringLiteral("select trim(rdb$relation_name) from rdb$relations where "
                                                              "rdb$system_flag = 0 order by 1")),
              (QStringList{gstest::kFixtureCustomers, QStringLiteral("orders")}));
    fb->Disconnect();
    report->close();

    // The rows: the data pump window from the Tools menu, the same data source into the database
    const QStringList tools = TMainRoad::Items(road.Main()->miTools);
    const QString pumpItem = tools.filter(QStringLiteral("Dudidoru")).value(0);
    ASSERT_FALSE(pumpItem.isEmpty()) << qPrintable(tools.join(u','));
    ASSERT_TRUE(road.Choose(road.Main()->miTools, pumpItem));
    TfrmDatapump* pump = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* top : QApplication::allWidgets())
            if (top->inherits(TfrmDatapump::staticMetaObject.className()) && top->isVisible()) pump = static_cast<TfrmDatapump*>(top);
        return pump != nullptr;
    }));
    EXPECT_TRUE(road.ShownInMainWindow(pump));
    TfrmDatapump::TSide& from = pump->SourceSide();
    from.cbConnectionType->setCurrentIndex(pump->IndexOfConnectionType(from.cbConnectionType, ctODBC));
    pump->ConnectionTypeChanged(from);
    pump->ODBCDropDown(from);
    from.cbODBCDSN->setCurrentIndex(from.cbODBCDSN->findText(Env("KLR_TEST_ODBC_SQLITE_DSN")));
    ASSERT_GE(from.cbODBCDSN->currentIndex(), 0);
    pump->ConnectClick(from, ctODBC);
    ASSERT_TRUE(from.Connection && from.Connection->GetConnected()) << qPrintable(road.ShownTexts().join(u'\n'));
    TfrmDatapump::TSide& to = pump->DestSide();
    to.cbConnectionType->setCurrentIndex(pump->IndexOfConnectionType(to.cbConnectionType, ctInterBase));
    pump->ConnectionTypeChanged(to);
    auto& ib = to.IB[0];
    ib.cbServer->setEditText(Env("KLR_TEST_FB_HOST"));
    ib.cbProtocol->setCurrentIndex(2);
    ib.edDB->setText(target);
    ib.edUsername->setText(Env("KLR_TEST_FB_USER"));
    ib.edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
    ib.cbDialect->setCurrentIndex(2);
    if (ib.cbCharset->isEditable()) ib.cbCharset->setEditText(QStringLiteral("UTF8"));
    else ib.cbCharset->setCurrentIndex(ib.cbCharset->findText(QStringLiteral("UNICODE_FSS")));
    pump->ConnectClick(to, ctInterBase);
    ASSERT_TRUE(to.Connection && to.Connection->GetConnected()) << qPrintable(road.ShownTexts().join(u'\n'));
    pump->aAutoMapExecute();
    road.Picture(QStringLiteral("generic-datapump-mapped"));
    pump->RunClick(false);
    ASSERT_TRUE(road.WaitFor([&] { return !pump->Transferring(); }, 120000));
    EXPECT_EQ(pump->SavedMessages().filter(QStringLiteral("Error")).size(), 0) << qPrintable(pump->SavedMessages().join(u'\n'));
    fb->Connect();
    EXPECT_EQ(klrfbtest::FirstColumn(fb.get(), QStringLiteral("select \"id\" || ':' || \"name\" from \"kunden \"\"ä\"\"\" order by 1")),
              (QStringList{QStringLiteral("1:Müller \"M\""), QStringLiteral("2:O'Brien")}));
    EXPECT_EQ(klrfbtest::FirstColumn(fb.get(), QStringLiteral("select \"id\" || ':' || \"amount\" from \"orders\" order by 1")),
              (QStringList{QStringLiteral("10:99.99"), QStringLiteral("11:0.01")}));
    fb->Disconnect();
}
