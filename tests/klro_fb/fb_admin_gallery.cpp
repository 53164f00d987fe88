// Puts the Firebird module's administration windows on the display it is started on and saves
// what the screen shows of each as a PNG in the folder given as the first argument; a second
// argument picks one scene by name. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klro_fb_admin_gallery /tmp/fb_admin_gallery [scene]
// The administration scenes (backup_run, restore_options, statistics, properties, validation,
// users, server_log) are the family's (KlrIBFamilyAdminScenes.h) on the Firebird windows.
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

#include "KGuardedApplication.h"
#include "KRegistry.h"
#include "KlrIBFamilyAdminScenes.h"
#include "fFBDatabaseDialogs.h"
#include "fFBDatabaseStatistics.h"
#include "fFBManagementOptionsFrames.h"
#include "fFBProcessBackup.h"
#include "fFBServerWindows.h"
#include "tvLFactory.h"
#include "uFBRegistration.h"
#include "uFormRegistry.h"

namespace {

struct TFBAdminScenes {
    using Server = TFBServerRegistration;
    using Registration = klrfb::TDatabaseRegistration;
    using BackupProject = TFbBackupProject;
    using ProcessBackup = TfrmFBProcessBackup;
    using RestoreOptionsFrame = TfrmFBManagementRestoreOptionsFrame;
    using DatabaseStatistics = TfrmFBDatabaseStatistics;
    using DBProperties = TfrmFBDBProperties;
    using DBValidation = TfrmFBDBValidation;
    using UserManagement = TfrmFBUserManagement;
    using NewUser = TfrmFBNewUser;
    using ServerLog = TfrmFBServerLog;
    static constexpr const char* StatisticsFile = KLR_FB_STATISTICS_TEXT;
};

// What the screen shows of the window, after its events have settled
bool Snap(QWidget* w, const QString& file) {
    w->move(40, 40);
    w->show();
    w->raise();
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(300);
    while (settle.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QRect r = w->frameGeometry();
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    w->hide();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(dir);
    auto registry = KRegistryStore::InMemory();
    KLR_SetFormRegistryStore(registry);
    TtvLanguageFactory language;
    language.SetLanguages({QStringLiteral("EN=eng.lng ")});
    language.SetCurrentLanguage(QStringLiteral("EN"));
    language.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    const bool ok = ibgallery::AdminScenes<TFBAdminScenes>(dir, scene, &Snap);
    KLR_SetFormRegistryStore(nullptr);
    return ok ? 0 : 1;
}
