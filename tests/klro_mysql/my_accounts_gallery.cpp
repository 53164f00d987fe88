// Puts the MySQL module's windows on the display it is started on and saves what the screen
// shows of each as a PNG in the folder given as the first argument; a second argument picks one
// scene by name. The windows read the accounts and databases of the MariaDB test server, as its
// administrator, when build/test-servers.env (or KLR_TEST_ENV_FILE) names one; without it they
// say so in a line and read a replayed server. Nothing is saved to the server. Meant for a look
// under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/klro_mysql_accounts_gallery /tmp/my_gallery [scene]
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <memory>

#include "KGuardedApplication.h"
#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "KSecretStore.h"
#include "KlrGallerySupport.h"
#include "MyReplayedAccounts.h"
#include "dmMySQL.h"
#include "fMySQLNewUser.h"
#include "fMySQLUserManager.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uMySQLGUIFactory.h"
#include "uMySQLSchema.h"
#include "uMySQLServerRegistration.h"
#include "uServerProjectManager.h"

using klrgallery::Snap;

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(dir);
    QTemporaryDir home;
    qputenv("KELDARA_HOME", home.path().toLocal8Bit());
    const klrgallery::TGround ground;
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    TServerProjectManager manager(KRegistryStore::InMemory());
    RegisterSchemaClass(stMySQL, &MY_CreateSchema);
    TMySQLGUIFactory factory;
    KLR_RegisterGUIFactory(stMySQL, &factory);
    auto list = std::make_unique<TDatabaseRegistrationList>(home.path());
    SetDBRegList(list.get());
    // Reading mysql.user takes the administrator of the test servers
    const bool live = klrtest::ServerAvailable(klrtest::Server::MariaDB) && !klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty();
    std::shared_ptr<klrreplay::KReplay> replay;
    KStringList attributes;
    TMySQLServerRegistration* server = nullptr;
    if (live) {
        attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
        server = dynamic_cast<TMySQLServerRegistration*>(manager.CreateNewServerProject(
            klrtest::Env("KLR_TEST_MYSQL_HOST"), QStringLiteral("MariaDB test server"), klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER"),
            klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"), ctMySQL, attributes));
    } else {
        std::printf("user_manager, new_user_*: no MariaDB test server with an administrator (build/test-servers.env); "
                    "taken on the replayed server\n");
        replay = klrreplay::KReplay::Install(ctMySQL);
        replay->SetStrict(false);
        replay->SetServerVersion(QStringLiteral("5.0.45-log"));
        replay->LoadText(myaccounts::UserTable(myaccounts::FourAccounts(), true) +
                         myaccounts::ShowDatabases({QStringLiteral("crm"), QStringLiteral("shop")}));
        attributes.SetValue(QStringLiteral("PORT"), QStringLiteral("3306"));
        server = dynamic_cast<TMySQLServerRegistration*>(manager.CreateNewServerProject(
            QStringLiteral("db.example"), QStringLiteral("Shop server"), QStringLiteral("root"), QStringLiteral("replayed"), ctMySQL,
            attributes));
    }
    bool ok = server != nullptr;
    if (server && (scene.isEmpty() || scene == QLatin1String("user_manager"))) {
        std::unique_ptr<TfrmMySQLUserManager> w(KLR_CreateForm<TfrmMySQLUserManager>(nullptr, server));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1280, 300);
        w->grdUsers->resizeColumnsToContents();
        w->grdUsers->selectRow(3);
        ok &= Snap(w.get(), dir + QStringLiteral("/user_manager.png"));
    }
    if (server && (scene.isEmpty() || scene.startsWith(QLatin1String("new_user")))) {
        std::unique_ptr<TfrmMySQLNewUser> d(KLR_CreateForm<TfrmMySQLNewUser>(nullptr, nullptr, server));
        d->CreateNewUser();
        d->edUsername->setText(QStringLiteral("report"));
        d->edHostname->setText(QStringLiteral("10.0.0.%"));
        d->edPassword->setText(QStringLiteral("secret"));
        d->edPasswordConfirm->setText(QStringLiteral("secret"));
        d->edMaxConnections->setValue(5);
        for (TMyServerUserPrivilege p : {mupSelect, mupShowView, mupExecute}) d->cbGlobal[p]->setChecked(true);
        if (scene.isEmpty() || scene == QLatin1String("new_user_global")) ok &= Snap(d.get(), dir + QStringLiteral("/new_user_global.png"));
        d->pcPrivileges->setCurrentIndex(1);
        QAbstractItemModel* m = d->grdDBPrivs->model();
        d->grdDBPrivs->setCurrentIndex(m->index(1, 0));
        d->SetGrantsClick();
        d->grdDBPrivs->resizeColumnsToContents();
        if (scene.isEmpty() || scene == QLatin1String("new_user_databases"))
            ok &= Snap(d.get(), dir + QStringLiteral("/new_user_databases.png"));
    }
    KLR_UnregisterGUIFactory(stMySQL, &factory);
    FreeDmodMySQL();
    SetDBRegList(nullptr);
    SetSecretStore(nullptr);
    return ok ? 0 : 1;
}
