// Shows a management window with the test module's frame, the backup window with a project
// selected, the duplicate column dialog and the DDL compare frame with its three markers on the
// display it is started on, and saves what the screen shows of each as a PNG in the folder given
// as the first argument. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/klr_framework_gallery /tmp/gallery
// The test module comes from the test plug-in folder beside build/bin; the project files go to a
// temporary home folder.
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <cstdio>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "KSecretStore.h"
#include "TestDoubles.h"
#include "fDDLCompareFrame.h"
#include "fDuplicateField.h"
#include "fEMBackup.h"
#include "fIBSManagementForm.h"
#include "tvLFactory.h"
#include "uBackupProject.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"

namespace {

// Builds four windows one after another from canned data and saves a picture of each. Settle keeps
// the event loop turning for a fixed time, which lets a shown window appear and paint before Snap
// grabs it from the screen. The setup in main comes first, because the windows draw on the home
// folder, language, server lookup and module path set there. After that each block creates its
// window, snaps it and destroys it before the next begins. A failed save is remembered in one flag
// that becomes the exit code.
void Settle(int ms = 300) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Grabs a rectangle of the whole screen instead of rendering the widget, so anything lying over
// the window would be in the picture; raise puts it on top first. At position 40 the widest
// window, 900, ends at 940 and fits a screen of 1280.
bool Snap(QWidget* w, const QString& file) {
    w->move(40, 40);
    w->show();
    w->raise();
    Settle();
    // Read only after Settle, since a window manager may add its frame once the window is shown.
    const QRect r = w->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const bool ok = shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    w->hide();
    return ok;
}

// These two answers pick the frame: Firebird leads to the test module, and Monitoring1 makes its
// factory build the process table.
class TGalleryManagementForm : public TfrmIBSManagementForm {
public:
    TKLR_ConnectionType GetServerType() override { return ctFirebird; }
    int GetFrameID() override { return GUIManagement::Monitoring1; }
};

class TGalleryRegistration : public TKLR_ServerRegistration {
public:
    TGalleryRegistration() {
        ServerType = ctFirebird;
        // Must equal the ID that the server lookup in main returns, because the projects are tied
        // to the registration by it.
        ID = QStringLiteral("{GALLERY}");
        Alias = QStringLiteral("Production server");
        Host = QStringLiteral("dbhost");
    }
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Set before the application object exists, so that whatever reads the variable from then on
    // finds the temporary folder.
    qputenv("KELDARA_HOME", home.path().toUtf8());
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    TtvLanguageFactory languages;
    languages.SetLanguages({QStringLiteral("EN=eng.lng ")});
    languages.SetCurrentLanguage(QStringLiteral("EN"));
    // Answers each load with an empty buffer, so the gallery needs no language file on disk.
    languages.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) {
        s.reset(new QBuffer);
    });
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    TServiceProjectServerLookup lookup;
    // Both lookups ignore their arguments: any ID gives the one host and any host gives the one
    // ID, which matches TGalleryRegistration.
    lookup.HostByID = [](const QString&) -> std::optional<QString> { return QStringLiteral("dbhost"); };
    lookup.ServerIDByHostAndType = [](TKLR_ConnectionType, const QString&) { return QStringLiteral("{GALLERY}"); };
    SetServiceProjectServerLookup(lookup);
    // Resolved from the program's own folder and not the current one, so the gallery can be
    // started from anywhere.
    const QString module = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../test-plugins/klro_test_fwgui.so"));
    SchemaFactory()->SetPackageFile(stFirebird, module);
    bool ok = true;

    {
        qint64 now = 0;
        auto* form = KLR_CreateForm<TGalleryManagementForm>();
        // The form reads the time from a local variable by reference, so it has to be deleted
        // before this block ends.
        form->SetClock([&now] { return now; });
        form->SetCaption(QStringLiteral("Connected Users - Production server"));
        form->Start();
        // Moves the time on by 31000 for each pass, from 31000 to 124000, so Check sees time go by
        // without a real wait.
        for (int i = 1; i <= 4; ++i) {
            now = i * 31000;
            form->RefreshThread()->Check();
        }
        form->resize(620, 320);
        // The &= still evaluates Snap after an earlier failure, so one bad picture does not stop
        // the others.
        ok &= Snap(form, dir + QStringLiteral("/management.png"));
        delete form;
    }
    {
        TGalleryRegistration registration;
        for (const char* name : {"Nightly", "Weekly – full", "Before upgrade"}) {
            auto* p = new TFbBackupProject;
            p->SetConnectionType(ctFirebird);
            p->SetProjectName(QString::fromUtf8(name));
            p->SetServerID(registration.ID);
            p->SetDatabase(QStringLiteral("dbhost:/srv/firebird/employee.fdb"));
            p->SetUsername(QStringLiteral("SYSDBA"));
            p->AddFile(QStringLiteral("/backups/employee.fbk"), QString());
            // Called once all fields are set and before the manager gets the project. The projects
            // are not deleted here but left to the manager.
            p->Loaded();
            BackupProjectManager().AddProject(p);
        }
        auto* w = KLR_CreateForm<TfrmEMBackup>(nullptr, &registration);
        // findText gives -1 for a missing name, which would clear the selection and show the
        // window without a project.
        w->cbProjects->setCurrentIndex(w->cbProjects->findText(QStringLiteral("Nightly")));
        ok &= Snap(w, dir + QStringLiteral("/backup.png"));
        // The window goes before the manager whose projects it shows, and both go before the
        // registration it points to.
        delete w;
        FreeBackupProjectManager();
    }
    {
        fwtest::TSchemaDouble schema;
        fwtest::TRelationDouble table(QStringLiteral("CUSTOMER"), &schema);
        fwtest::TColumnDouble* source =
            table.Add(new fwtest::TColumnDouble(QStringLiteral("CONTACT_LAST"), dtVarChar, QStringLiteral("VARCHAR(20)")));
        // The cast is valid because the object added here was created as that very class; Add only
        // returns it as the base type.
        auto* copy = static_cast<fwtest::TSpecialsColumnDouble*>(table.Add(
            new fwtest::TSpecialsColumnDouble(QStringLiteral("CONTACT_LAST"), dtVarChar, QStringLiteral("VARCHAR(20)"))));
        copy->Specials = TIBSFieldSpecials{fsUpperField, fsAscIndex};
        TfrmDuplicateField d;
        // Called by hand because the dialog is built directly on the stack.
        d.AfterConstruction();
        struct TNoDialog : KPrompter {
            KPromptAnswer Ask(const KPromptRequest&) override { return {}; }
        } noDialog;
        SetPrompter(&noDialog);
        d.Execute(source, copy);  // fills the controls; the scripted prompter closes at once
        // The prompter is a local object, so the global pointer is reset before the block ends.
        SetPrompter(nullptr);
        // Set after Execute, which fills the controls from the columns and would overwrite it.
        d.edNewName->setText(QStringLiteral("CONTACT_LAST_UPPER"));
        ok &= Snap(&d, dir + QStringLiteral("/duplicate_column.png"));
    }
    {
        auto* frame = KLR_CreateForm<TfrmDDLCompareFrame>(nullptr);
        // The two texts give one case of each marker: NAME changes from 40 to 60 characters, PHONE
        // exists on the left only, and the two GRANT lines exist on the right only.
        frame->CompareAndShow(
            QStringList{"CREATE TABLE CUSTOMER (", "  CUST_NO INTEGER NOT NULL,", "  NAME VARCHAR(40),",
                        "  PHONE VARCHAR(20),", "  CONSTRAINT PK_CUSTOMER PRIMARY KEY (CUST_NO)", ");", "",
                        "CREATE INDEX IX_NAME ON CUSTOMER (NAME);"},
            QStringList{"CREATE TABLE CUSTOMER (", "  CUST_NO INTEGER NOT NULL,", "  NAME VARCHAR(60),",
                        "  CONSTRAINT PK_CUSTOMER PRIMARY KEY (CUST_NO)", ");", "", "CREATE INDEX IX_NAME ON CUSTOMER (NAME);",
                        "", "GRANT SELECT ON CUSTOMER TO REPORTS;", "GRANT UPDATE ON CUSTOMER TO CLERKS;"});
        frame->resize(900, 300);
        frame->setWindowTitle(QStringLiteral("DDL compare"));
        ok &= Snap(frame, dir + QStringLiteral("/ddl_compare.png"));
        delete frame;
    }
    return ok ? 0 : 1;
}
