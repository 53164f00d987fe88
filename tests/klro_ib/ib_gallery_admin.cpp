// The gallery's scenes of the InterBase administration windows: the login page inside the server
// registration wizard, the register wizard's login page, the create wizard's master-file and
// secondary-file pages, and the server connections window on both of its pages (on recorded
// answers of a server, so no server is needed).
#include "ib_gallery_admin.h"

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QCheckBox>

#include "EM/fServerLogin.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "fIBCreateDatabase.h"
#include "fIBManServerConnectionsFrame.h"
#include "fIBManagementForm.h"
#include "fIBRegisterDB.h"
#include "fIBServerLoginFrame.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBGUIFactory.h"
#include "uIBSDatabase.h"
#include "uIBServerRegistration.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_SchemaFactory.h"
#include "uMainImages.h"
#include "uModuleManager.h"
#include "uServerProjectManager.h"

bool IBGalleryAdminScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap) {
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    bool ok = true;
    TImageList images;
    FillMainImages(images);
    KLR_SetStdImageList(&images);
    auto secrets = std::make_shared<TMemorySecretStore>();
    SetSecretStore(secrets);
    TIBGUIFactory factory;
    RegisterSchemaClass(stInterBase, &IBS_CreateSchema);
    KLR_RegisterGUIFactory(stInterBase, &factory);
    {
        auto manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
        auto list = std::make_unique<TDatabaseList>(dir + QStringLiteral("/EM"));
        SetDatabaseList(list.get());
        auto* server = dynamic_cast<TIBServerRegistration*>(manager->CreateNewServerProject(
            QStringLiteral("dbhost.example.org/3050"), QStringLiteral("Production"), QStringLiteral("SYSDBA"), QStringLiteral("pw"),
            QStringLiteral("pw"), QString(), false, 2, ibaSuperServer, ctInterBase));

        if (wanted("server_login")) {
            std::unique_ptr<TfrmServerLogin> w(TfrmServerLogin::CreateProperties(nullptr, server));
            ok &= snap(w.get(), dir + QStringLiteral("/server_login.png"));
        }
        if (wanted("register_login")) {
            auto* d = new TDatabaseRegistration(server);
            d->Alias = QString::fromUtf8("Lager Süd");
            d->SetDBFile(QStringLiteral("/srv/data/lager sued.fdb"));
            d->UserName = QStringLiteral("SYSDBA");
            d->Password = QStringLiteral("pw");
            d->SQLDialect = 3;
            d->SetCharset(QStringLiteral("UTF8"));
            list->AddRegisteredDatabase(d);
            std::unique_ptr<TfrmIBRegisterDB> w(new TfrmIBRegisterDB(nullptr, d, server));
            w->setStartId(TfrmIBRegisterDB::LoginPageId);
            w->restart();
            ok &= snap(w.get(), dir + QStringLiteral("/register_login.png"));
        }
        if (wanted("create_master") || wanted("create_files")) {
            std::unique_ptr<TfrmIBCreateDatabase> w(
                new TfrmIBCreateDatabase(nullptr, server, v75, QStringLiteral("LI-V3.0.11.33637 Firebird 3.0")));
            w->chkUnlimited->setChecked(false);
            w->edPrimaryFile->setText(QStringLiteral("/srv/data/shop"));
            w->PrimaryFileExit();
            w->restart();
            w->next();
            if (wanted("create_master")) ok &= snap(w.get(), dir + QStringLiteral("/create_master.png"));
            w->grdFiles->setItem(0, 0, new QTableWidgetItem(QStringLiteral("/srv/data/shop.ib1")));
            w->grdFiles->setItem(1, 0, new QTableWidgetItem(QStringLiteral("/srv/data/shop.ib2")));
            w->grdFiles->item(1, 2)->setText(QStringLiteral("1024"));
            w->next();
            if (wanted("create_files")) ok &= snap(w.get(), dir + QStringLiteral("/create_files.png"));
        }
        if (wanted("connections_database") || wanted("connections_user")) {
            TfrmIBManServerConnectionsFrame::SetReaders(
                [](const TIBServiceLogin&) {
                    TIBServerDatabaseInfo info;
                    info.DatabaseNames = {QStringLiteral("/srv/data/shop.fdb"), QStringLiteral("/srv/data/employee.fdb"),
                                          QString::fromUtf8("/srv/data/lager süd.fdb"), QStringLiteral("/srv/data/shop.fdb")};
                    info.Databases = int(info.DatabaseNames.size());
                    info.Attachments = 7;
                    return info;
                },
                [](TIBServerRegistration*, const QString& db) -> QStringList {
                    if (db.contains(QLatin1String("employee"))) return {QStringLiteral("SYSDBA")};
                    if (db.contains(QLatin1String("shop"))) return {QStringLiteral("ANNA"), QStringLiteral("SYSDBA"), QStringLiteral("WEB")};
                    throw Exception(QStringLiteral("no access"));
                });
            auto* w = KLR_CreateForm<TfrmIBManagementForm>(nullptr, nullptr, int(GUIManagement::Connections), server);
            w->Start();
            auto* f = qobject_cast<TfrmIBManServerConnectionsFrame*>(w->Frame());
            f->vtPerDatabase->topLevelItem(2)->setExpanded(true);
            f->vtPerUser->topLevelItem(0)->setExpanded(true);
            if (wanted("connections_database")) ok &= snap(w, dir + QStringLiteral("/connections_database.png"));
            f->pcMain->setCurrentIndex(1);
            if (wanted("connections_user")) ok &= snap(w, dir + QStringLiteral("/connections_user.png"));
            w->cbPaused->setChecked(true);
            delete w;
            TfrmIBManServerConnectionsFrame::SetReaders({}, {});
        }
        manager.reset();
        SetDatabaseList(nullptr);
    }
    KLR_UnregisterGUIFactory(stInterBase, &factory);
    SetSecretStore(nullptr);
    KLR_SetStdImageList(nullptr);
    return ok;
}
