// Puts the InterBase module's windows on the display it is started on and saves what the screen
// shows of each as a PNG in the folder given as the first argument; a second argument picks one
// scene by name. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klro_ib_gallery /tmp/ib_gallery [scene]
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

#include "KGuardedApplication.h"
#include "KlrGallerySupport.h"
#include "KRegistry.h"
#include "fIBStatisticsFrame.h"
#ifdef KLR_IB_GALLERY_ADMIN
#include "ib_gallery_admin.h"
#endif
#ifdef KLR_IB_GALLERY_MONITOR
#include "ib_gallery_tools.h"
#endif
#ifdef KLR_IB_GALLERY_TABLEPAGES
#include "ib_gallery_tablepages.h"
#endif
#include "tvLFactory.h"
#include "uFormRegistry.h"
#ifdef KLR_IB_GALLERY_ADMIN
#include "KlrIBFamilyAdminScenes.h"
#include "uIBDatabaseRegistration.h"
#include "uIBServerRegistration.h"
#endif
#ifdef KLR_IB_GALLERY_PAGES
#include "ib_gallery_pages.h"
#endif

namespace {

#ifdef KLR_IB_GALLERY_ADMIN
// Binds the InterBase module's window and registration classes to the names that a shared scene
// template asks for, so the template can open them without knowing them. main runs each
// compiled-in group of scenes in turn and hands each the output folder, the scene filter and a
// callback that saves a window. The groups share one result flag, which becomes the exit code.
struct TIBAdminScenes {
    using Server = TIBServerRegistration;
    using Registration = TDatabaseRegistration;
    using BackupProject = TIBBackupProject;
    using ProcessBackup = TfrmIBProcessBackup;
    using RestoreOptionsFrame = TfrmIBManagementRestoreOptionsFrame;
    using DatabaseStatistics = TfrmIBDatabaseStatistics;
    using DBProperties = TfrmIBDBProperties;
    using DBValidation = TfrmIBDBValidation;
    using UserManagement = TfrmIBUserManagement;
    using NewUser = TfrmIBNewUser;
    using ServerLog = TfrmIBServerLog;
    // Joined at compile time, so KLR_IB_TEST_DATA has to be defined as a string literal.
    static constexpr const char* StatisticsFile = KLR_IB_TEST_DATA "/fb3_statistics.txt";
};
#endif

}  // namespace

using klrgallery::Snap;

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    const klrgallery::TGround ground;
    bool ok = true;
    // An empty name means every scene. A group gets the name unchanged and decides for itself
    // whether it matches.
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (scene.isEmpty() || scene == QLatin1String("statistics_frame")) {
        std::unique_ptr<TfrmIBStatisticsFrame> frame(KLR_CreateForm<TfrmIBStatisticsFrame>());
        frame->resize(640, 260);
        // Six ROWS lines name five tables: EMPLOYEE turns up under both SEQUENTIAL and UPDATE, and
        // the last name has an umlaut and a blank. The umlaut is why the text is decoded as UTF-8.
        frame->ShowStatistics(QString::fromUtf8(
            "MEM.CURRENT=8473344\nMEM.MAX=9207808\nMEM.BUFFERS=2048\n"
            "ROWS.SEQUENTIAL.EMPLOYEE=42\nROWS.INDEXED.DEPARTMENT=42\nROWS.INDEXED.JOB=42\n"
            "ROWS.UPDATE.EMPLOYEE=3\nROWS.INSERT.SALARY_HISTORY=3\nROWS.SEQUENTIAL.Ötzi Tab=1\n"));
        // The &= evaluates its right side even when ok is already false, so one failed picture
        // doesn't keep later scenes from being taken.
        ok &= Snap(frame.get(), dir + QStringLiteral("/statistics_frame.png"));
    }
#ifdef KLR_IB_GALLERY_ADMIN
    // The administration windows; a second argument picks one scene
    ok &= IBGalleryAdminScenes(dir, scene, [](QWidget* w, const QString& file) { return Snap(w, file); });
#if defined(KLR_IB_GALLERY_MONITOR)
    // These groups sit inside the ADMIN block, so defining KLR_IB_GALLERY_MONITOR or
    // KLR_IB_GALLERY_TABLEPAGES alone adds no scenes.
    ok &= IBGalleryToolsScenes(dir, scene, [](QWidget* w, const QString& file) { return Snap(w, file); });
    ok &= IBGalleryMonitorScenes(dir, scene, [](QWidget* w, const QString& file) { return Snap(w, file); });
#endif
#ifdef KLR_IB_GALLERY_TABLEPAGES
    ok &= IBGalleryTablePageScenes(dir, scene, [](QWidget* w, const QString& file) { return Snap(w, file); });
#endif
    ok &= ibgallery::AdminScenes<TIBAdminScenes>(dir, scene, [](QWidget* w, const QString& file) { return Snap(w, file); });
#endif
#ifdef KLR_IB_GALLERY_PAGES
    ok &= IBGalleryPageScenes(dir, scene, [](QWidget* w, const QString& file) { return Snap(w, file); });
#endif
    // A script can tell from the exit code 1 that at least one scene failed.
    return ok ? 0 : 1;
}
