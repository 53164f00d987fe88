// Puts the Firebird module's administration windows on the display it is started on and saves
// what the screen shows of each as a PNG in the folder given as the first argument; a second
// argument picks one scene by name (fb_dialogs_gallery_scenes.h). Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klro_fb_dialogs_gallery /tmp/fb_dialogs_gallery [scene]
#include <QtCore/QDir>

#include "KGuardedApplication.h"
#include "KlrGallerySupport.h"
#include "fb_dialogs_gallery_scenes.h"

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    const klrgallery::TGround ground;
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    bool ok = true;
    // The administration windows: registration, creation, connections
    ok &= FBGalleryDialogScenes(dir, scene, &klrgallery::Snap);
    return ok ? 0 : 1;
}
