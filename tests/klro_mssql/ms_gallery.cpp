// Puts the SQL Server module's registration windows on the display it is started on, over
// replayed servers, and saves what the screen shows of each as a PNG in the folder given as the
// first argument; a second argument picks one scene by name. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klro_mssql_gallery /tmp/mssql_gallery [scene]
// Scenes: login (the login page with SQL Server authentication), options2005 (the options
// window's three pages on a SQL Server 2005 database, a schema checked), options2000 (its
// "Authentication" page on a SQL Server 2000 one), servermenu (the server's menu on
// "Databases"), offlinemenu (the database menu on an offline database), suid (the procedure
// generator on dbo.Orders of a 2000 database, its insert tab with both IDENTITY options), datapump
// (the data pump's options page for a SQL Server destination).
#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <cstdio>
#include <functional>
#include <memory>

#include "KPrompter.h"
#include "KSecretStore.h"
#include "KlrGallerySupport.h"
#include "KlrIBFamilyRegistrationSupport.h"
#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "MSReplayedServer.h"
#include "fMSQLCreateSUIDProcsFrame.h"
#include "fMSQLDataPumpOptionsFrame.h"
#include "uKLR_InterfaceList.h"
#include "uObjectTemplates.h"
#include "tvSettings.h"
#include "uSettings.h"
#include "fMSQLDBRegProperties.h"
#include "fMSQLServerLoginFrame.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uMSQLGUIFactory.h"
#include "uMSQLServerRegistration.h"
#include "uMSSQLAdminSlots.h"
#include "uMSSQLNodeActions.h"
#include "uMSSQLSchema.h"
#include "uServerProjectManager.h"

using klrgallery::Snap;

namespace {

// A replayed server of the scenario below tests/klro_mssql/fixtures, its Databases folder made
// in a tree of the gallery's own
struct TGalleryServer {
    TGalleryServer(TServerProjectManager& manager, klrreplay::KReplay& replay, const char* scenario) {
        replay.Reset();
        replay.Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(scenario));
        KStringList attributes;
        attributes.SetValue(QStringLiteral("AUTHENTICATION"), QStringLiteral("MSSQLSERVER"));
        server = dynamic_cast<klrms::TMSQLServerRegistration*>(manager.CreateNewServerProject(
            QLatin1String(scenario), QLatin1String(scenario), QStringLiteral("sa"), QStringLiteral("replayed"), ctMSSQL, attributes));
        manager.SetAsCurrentServer(server);
        node = tree.AddServer(server);
        tree.Expand(node);
        databases = node->Children[0].get();
        tree.Expand(databases);
    }
    klrtest::TEMTree::Node* Database(const QString& name) {
        for (auto& c : databases->Children)
            if (c->Data.Text1 == name) return c.get();
        return nullptr;
    }
    klrtest::TEMTree tree;
    klrms::TMSQLServerRegistration* server = nullptr;
    klrtest::TEMTree::Node* node = nullptr;
    klrtest::TEMTree::Node* databases = nullptr;
};

bool SnapMenu(QMenu* menu, const QString& file) {
    menu->popup(QPoint(60, 60));
    klrgallery::Settle();
    const QRect r = menu->frameGeometry();
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    menu->hide();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("mssql_gallery"));
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);
    auto file = [&](const char* name) { return QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")); };
    auto wanted = [&](const char* scene) { return only.isEmpty() || only == QLatin1String(scene); };

    klrtest::TempDir home(true);
    klrgallery::TGround ground;
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    KScriptedPrompter prompter;
    // A message a scene brings up is told on the output (a scene that shows one is not as meant)
    prompter.SetHandler([](const KPromptRequest& r) {
        if (r.kind != KPromptRequest::Dialog) std::printf("asked: %s\n", qPrintable(r.text));
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    int failed = 0;
    {
        TServerProjectManager manager(KRegistryStore::InMemory());
        RegisterSchemaClass(stMSSQL, &MS_CreateSchema);
        klrms::TMSQLGUIFactory factory;
        KLR_RegisterGUIFactory(stMSSQL, &factory);
        klrms::TDatabaseRegistrationList list(klrtest::EMFolderPath());
        klrms::SetDBRegList(&list);
        klrms::SetDmodMSSQLSlots(&klrms::MS_InstallAdminSlots);
        auto replay = klrreplay::KReplay::Install(ctMSSQL);

        if (wanted("login")) {
            std::unique_ptr<klrms::TfrmMSQLServerLoginFrame> page(KLR_CreateForm<klrms::TfrmMSQLServerLoginFrame>(nullptr));
            page->edServer->setEditText(QStringLiteral("srv1"));
            page->edInstanceName->setText(QStringLiteral("SQLEXPRESS"));
            page->InstanceNameExit();
            page->rbAuthMSSQL->setChecked(true);
            page->edUserName->setText(QStringLiteral("sa"));
            page->edPassword->setText(QStringLiteral("replayed"));
            page->resize(480, 320);
            failed += !Snap(page.get(), file("mssql-login-sql-authentication"));
        }
        if (wanted("options2005")) {
            TGalleryServer s(manager, *replay, "options_ms2005.replay");
            klrms::TAvailableDatabase* shop = s.server->DatabaseByName(QStringLiteral("shop"));
            shop->RegistrationOptions().SetValue(QStringLiteral("SCHEMAS"), QStringLiteral("Sales"));
            shop->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.LOG.DDLFILENAME"), QStringLiteral("'/var/log/keldara/shop.ddl'"));
            shop->RegistrationOptions().SetValue(QStringLiteral("REGOPTION.LOG.DDLCHANGES"), QStringLiteral("1"));
            std::unique_ptr<klrms::TfrmMSQLDBRegProperties> w(KLR_CreateForm<klrms::TfrmMSQLDBRegProperties>(nullptr, shop));
            const char* names[] = {"mssql-options-authentication-2005", "mssql-options-general-2005", "mssql-options-log-files-2005"};
            for (int i = 0; i < 3; ++i) {
                w->Frame()->pcOptions->setCurrentIndex(i);
                failed += !Snap(w.get(), file(names[i]));
            }
        }
        if (wanted("options2000")) {
            TGalleryServer s(manager, *replay, "reg_ms2000.replay");
            std::unique_ptr<klrms::TfrmMSQLDBRegProperties> w(
                KLR_CreateForm<klrms::TfrmMSQLDBRegProperties>(nullptr, s.server->DatabaseByName(QStringLiteral("shop"))));
            failed += !Snap(w.get(), file("mssql-options-authentication-2000"));
        }
        if (wanted("servermenu") || wanted("offlinemenu")) {
            TGalleryServer s(manager, *replay, "actions_ms2000.replay");
            klrms::TdmodMSSQL* m = klrms::dmodMSSQL();
            if (wanted("servermenu")) {
                s.tree.Focused = s.databases;
                failed += !SnapMenu(m->pmServer, file("mssql-server-menu-on-databases"));
            }
            if (wanted("offlinemenu")) {
                s.tree.Focused = s.Database(QStringLiteral("Archive"));
                failed += !SnapMenu(m->pmDatabase, file("mssql-database-menu-offline"));
            }
            klrms::FreeDmodMSSQL();
        }
        if (wanted("suid")) {
            // dbo.Orders as the catalogue of the relation tests gives it (an identity key)
            replay->Reset();
            replay->Load(mstest::Scenario("ms2000.replay"));
            for (const char* f : {"relations.replay", "relcolumns.replay", "primarykeys.replay", "road_tools_ms2000.replay"})
                replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(f));
            std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(ctMSSQL));
            connection->SetDatabaseName(QStringLiteral("shop"));
            connection->Connect();
            TtvSettings settings;
            settings.SetRegistryStore(KRegistryStore::InMemory());
            settings.Declare(ObjectTemplateSettings(1000));
            SetSettings(&settings);
            {
                mstest::SchemaPtr schema(new TMSSQLSchema);
                schema->SetConnection(connection.get());
                IKLR_BaseInterface* orders = schema->GetTables()->BySearchName(QStringLiteral("dbo.Orders"), false);
                std::unique_ptr<klrms::TfrmMSQLCreateSUIDProcsFrame> f(new klrms::TfrmMSQLCreateSUIDProcsFrame(nullptr, schema.get()));
                f->SetRelation(Supports<IKLR_Relation>(orders));
                f->cbInsertProcNoIdentityInsert->click();
                f->resize(760, 560);
                failed += !Snap(f.get(), file("mssql-suid-insert-identity-options"));
            }
            SetSettings(nullptr);
        }
        if (wanted("datapump")) {
            std::unique_ptr<klrms::TfrmMSQLDataPumpOptionsFrame> f(new klrms::TfrmMSQLDataPumpOptionsFrame(nullptr, nullptr));
            f->cbDisableTargetConstraints->setChecked(false);
            f->resize(420, 140);
            failed += !Snap(f.get(), file("mssql-datapump-options"));
        }
        klrms::SetDmodMSSQLSlots({});
        klrms::SetDBRegList(nullptr);
        KLR_UnregisterGUIFactory(stMSSQL, &factory);
    }
    SetSecretStore(nullptr);
    return failed ? 1 : 0;
}
