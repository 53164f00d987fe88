// The gallery scenes of a family module's administration windows (klro_ib_gallery and
// klro_fb_dialogs_gallery), on answers of the scene's own, so no server is needed: the login page inside
// the server registration wizard, the register wizard's login page with the character-set list
// open, the create wizard's master-file, secondary-file and settings pages, and the server
// connections window on both of its pages.
//
// The module record `M` gives: Factory, List, Server, Registration, RegisterWizard (made with
// owner, registration, server), CreateWizard and NewCreateWizard(server), ManagementForm (owner,
// database, frame, server), SchemaType, ConnectionType, CreateSchema, SetList(list) and
// SecondaryExtension (".ib", ".fb").
#pragma once

#include <memory>

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "EM/fServerLogin.h"
#include "KSecretStore.h"
#include "KlrGallerySupport.h"
#include "fIBFManServerConnectionsFrame.h"
#include "fIBSForm.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_SchemaFactory.h"
#include "uMainImages.h"
#include "uModuleManager.h"
#include "uServerProjectManager.h"

namespace klrgallery {

// Saves the scenes into `dir` with the module's prefix ("", "fb_"); `scene` picks one
// ("server_login", "register_login", "create_master", "create_files", "create_settings",
// "connections_database", "connections_user"), empty: all
template <class M>
bool FamilyDialogScenes(const QString& dir, const QString& prefix, const QString& scene, const TSnap& snap) {
    // A name that matches no scene selects nothing, and the function then still returns true. With
    // the prefix "fb_" the scene "server_login" is saved as "fb_server_login.png" in `dir`.
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    auto file = [&](const char* name) { return dir + QLatin1Char('/') + prefix + QLatin1String(name) + QStringLiteral(".png"); };
    // Results are gathered with &=, which does not short-circuit, so a picture that fails does not
    // keep the later ones from being taken.
    bool ok = true;
    // The image list and the factory below are locals whose addresses are registered globally.
    // They have to outlive every window made here and be withdrawn before the function returns.
    TImageList images;
    FillMainImages(images);
    KLR_SetStdImageList(&images);
    auto secrets = std::make_shared<TMemorySecretStore>();
    SetSecretStore(secrets);
    typename M::Factory factory;
    RegisterSchemaClass(M::SchemaType, M::CreateSchema);
    KLR_RegisterGUIFactory(M::SchemaType, &factory);
    {
        // The inner block ends the life of the manager, the list and all windows while the
        // factory, the secret store and the images are still registered.
        auto manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
        auto list = std::make_unique<typename M::List>(dir + QStringLiteral("/EM"));
        M::SetList(list.get());
        auto* server = dynamic_cast<typename M::Server*>(manager->CreateNewServerProject(
            QStringLiteral("dbhost.example.org/3050"), QStringLiteral("Production"), QStringLiteral("SYSDBA"), QStringLiteral("pw"),
            QStringLiteral("pw"), QString(), false, 2, ibaSuperServer, M::ConnectionType));

        if (wanted("server_login")) {
            std::unique_ptr<TfrmServerLogin> w(TfrmServerLogin::CreateProperties(nullptr, server));
            ok &= snap(w.get(), file("server_login"));
        }
        if (wanted("register_login")) {
            // The registration is filled before the wizard is made from it. It is not deleted
            // here: the list receives it, and the wizard works on the same object.
            auto* d = new typename M::Registration(server);
            d->Alias = QString::fromUtf8("Lager Süd");
            d->SetDBFile(QStringLiteral("/srv/data/lager sued.fdb"));
            d->UserName = QStringLiteral("SYSDBA");
            d->Password = QStringLiteral("pw");
            d->SQLDialect = 3;
            d->SetCharset(QStringLiteral("UTF8"));
            list->AddRegisteredDatabase(d);
            std::unique_ptr<typename M::RegisterWizard> w(new typename M::RegisterWizard(nullptr, d, server));
            // Setting the start page does not move the wizard by itself; restart() makes it open
            // directly on the login page.
            w->setStartId(M::RegisterWizard::LoginPageId);
            w->restart();
            // The character-set list opened over the page
            w->move(40, 40);
            // The wizard must be on screen before the list opens, since the popup is placed
            // relative to the shown box. The popup is a window of its own and would be missing
            // from a plain picture of the wizard, hence SnapWithPopup.
            w->show();
            Settle();
            w->cbCharset->showPopup();
            ok &= SnapWithPopup(w.get(), w->cbCharset->view(), file("register_login"));
            w->cbCharset->hidePopup();
            w->hide();
        }
        // The three pictures share one wizard walked page by page, so asking for the last one
        // alone still fills in and passes the earlier pages.
        if (wanted("create_master") || wanted("create_files") || wanted("create_settings")) {
            std::unique_ptr<typename M::CreateWizard> w(M::NewCreateWizard(server));
            w->chkUnlimited->setChecked(false);
            w->edPrimaryFile->setText(QStringLiteral("/srv/data/shop"));
            // Setting the text from code moves no focus, so the handler for leaving the field is
            // called by hand.
            w->PrimaryFileExit();
            // next() needs a current page to start from, and the wizard is not shown yet;
            // restart() enters the first page, and the step after it leads to the master-file
            // page.
            w->restart();
            w->next();
            if (wanted("create_master")) ok &= snap(w.get(), file("create_master"));
            const QString ext = QString::fromLatin1(M::SecondaryExtension);
            // The table takes ownership of the items. With the extension ".fb" the two rows become
            // "/srv/data/shop.fb1" and "/srv/data/shop.fb2". In the second row the cell in column
            // 2 must already hold an item, since only its text is replaced.
            w->grdFiles->setItem(0, 0, new QTableWidgetItem(QStringLiteral("/srv/data/shop") + ext + QLatin1Char('1')));
            w->grdFiles->setItem(1, 0, new QTableWidgetItem(QStringLiteral("/srv/data/shop") + ext + QLatin1Char('2')));
            w->grdFiles->item(1, 2)->setText(QStringLiteral("1024"));
            w->next();
            if (wanted("create_files")) ok &= snap(w.get(), file("create_files"));
            // findText() gives -1 for a missing name, which would leave the box without a
            // selection, so UTF8 has to be among the wizard's sets.
            w->cbCharset->setCurrentIndex(w->cbCharset->findText(QStringLiteral("UTF8")));
            w->next();
            if (wanted("create_settings")) ok &= snap(w.get(), file("create_settings"));
        }
        if (wanted("connections_database") || wanted("connections_user")) {
            // The readers are shared by all frames of this class, so they are set before the form
            // exists and cleared only after it is deleted.
            TfrmIBFManServerConnectionsFrame::SetReaders(
                [](const TIBServiceLogin&) {
                    TIBServerDatabaseInfo info;
                    info.DatabaseNames = {QStringLiteral("/srv/data/shop.fdb"), QStringLiteral("/srv/data/employee.fdb"),
                                          QString::fromUtf8("/srv/data/lager süd.fdb"), QStringLiteral("/srv/data/shop.fdb")};
                    // The shop database is listed twice, so the count is 4 although there are
                    // three different paths.
                    info.Databases = int(info.DatabaseNames.size());
                    info.Attachments = 7;
                    return info;
                },
                [](TKLR_ServerRegistration*, const QString& db) -> QStringList {
                    // Matching is by substring of the path. The "lager" database fits neither test
                    // and ends in the exception, so the pictures also cover a database whose users
                    // cannot be read.
                    if (db.contains(QLatin1String("employee"))) return {QStringLiteral("SYSDBA")};
                    if (db.contains(QLatin1String("shop"))) return {QStringLiteral("ANNA"), QStringLiteral("SYSDBA"), QStringLiteral("WEB")};
                    throw Exception(QStringLiteral("no access"));
                });
            auto* w = KLR_CreateForm<typename M::ManagementForm>(nullptr, nullptr, int(GUIManagement::Connections), server);
            w->Start();
            auto* f = qobject_cast<TfrmIBFManServerConnectionsFrame*>(w->Frame());
            // Expanding index 2 needs at least three database rows, which the three different
            // paths supply; both trees are filled only once Start() has run.
            f->vtPerDatabase->topLevelItem(2)->setExpanded(true);
            f->vtPerUser->topLevelItem(0)->setExpanded(true);
            if (wanted("connections_database")) ok &= snap(w, file("connections_database"));
            f->pcMain->setCurrentIndex(1);
            if (wanted("connections_user")) ok &= snap(w, file("connections_user"));
            // Ticked after the last picture, so the box appears unticked in both.
            w->cbPaused->setChecked(true);
            delete w;
            TfrmIBFManServerConnectionsFrame::SetReaders({}, {});
        }
        // The manager goes first, while the list is still set. Left to the end of the block, the
        // list would be destroyed before it, as locals go in reverse order. The global pointer is
        // then cleared before the list itself is freed.
        manager.reset();
        M::SetList(nullptr);
    }
    KLR_UnregisterGUIFactory(M::SchemaType, &factory);
    SetSecretStore(nullptr);
    KLR_SetStdImageList(nullptr);
    return ok;
}

}  // namespace klrgallery
