// Shows the GUI program's windows one scene after another on the display it is started on and
// saves a picture of each as a PNG in the folder given as the first argument; further arguments
// pick scenes by name. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/keldara_gallery /tmp/gallery
// It keeps its settings in a folder of its own (KELDARA_HOME, unless set) and loads no tool
// modules (KELDARA_PLUGIN_DIR, unless set, is an empty folder), so what it shows is the shell.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <functional>
#include <vector>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "DockPanel.h"
#include "EM/fServerLogin.h"
#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "fEnterpriseManager.h"
#include "tvTipOfTheDay.h"
#include "uEMTreeModel.h"
#include "uKLR_DBEvents.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uServerProjectManager.h"
#include "uSettings.h"
#include "fIBSDockForm.h"
#include "uCustomHintWindow.h"
#include "uImageConst.h"
#include "uKLR_Types.h"
#include "fMain.h"
#include "fSplash.h"
#include "uAlgemeen.h"
#include "uGeneralGUI.h"
#include "uMainStatusBar.h"
#include "uModuleManager.h"
#include "uRecorder.h"

namespace {

// Waits by running the event loop, not by sleeping, because the windows under test need paint
// events, timers and queued signals delivered before they look finished. The 20 in the loop is the
// most milliseconds one pass may spend on events.
void Settle(int ms = 400) {
    QTimer t;
    t.setSingleShot(true);
    // A single-shot timer turns inactive when it fires, and it can fire only while events are
    // processed, so the loop below both drives the timer and ends through it.
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// With `caption`, a title bar with the window's caption is drawn above the picture, as a window
// manager would show it (Xvfb runs none)
bool Save(QWidget* w, const QString& file, bool caption = false) {
    // The picture is taken from the screen, so the window has to be painted there first; without
    // this wait the grab could catch a half-drawn or still empty area.
    Settle();
    // The rectangle is in screen coordinates and is cut out of the whole screen (window 0), not
    // rendered from the widget. Popups and hints that are windows of their own therefore show up
    // where they overlap `w`, and so does anything that covers it. What reaches beyond the frame
    // is cut off.
    const QRect r = w->frameGeometry();
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    if (caption && !shot.isNull()) {
        // The bar is added to the picture's height and covers nothing: a 1000x660 window gives a
        // 1000x686 picture, with the grab drawn from y = 26 down.
        const int bar = 26;
        QPixmap framed(shot.width(), shot.height() + bar);
        QPainter p(&framed);
        p.fillRect(QRect(0, 0, shot.width(), bar), QColor(0x2B, 0x2F, 0x36));
        QFont f = p.font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(10, 0, shot.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
        p.drawPixmap(0, bar, shot);
        // Painting ends before the pixmap is assigned to `shot`, since QPixmap shares its data
        // between copies and should not be copied while a painter is still active on it.
        p.end();
        shot = framed;
    }
    // A null grab counts as a failure without a save being tried. QPixmap picks the file format
    // from the name's suffix, so callers must pass a name ending in .png.
    const bool ok = !shot.isNull() && shot.save(file);
    // The size printed is the window's, without the drawn title bar: a captioned 1000x660 window
    // is reported as 1000x660 although its PNG is 686 high.
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    return ok;
}

// Saves the splash window alone, with no main window behind it. It is raised because the grab
// shows whatever lies on top in that area of the screen.
bool SplashScene(const QString& dir) {
    auto* splash = new TfrmSplash;
    splash->show();
    splash->raise();
    // The caption argument is left at false, so the splash picture has no title bar.
    const bool ok = Save(splash, dir + QStringLiteral("/splash.png"));
    splash->close();
    return ok;
}

// Shows a bare main window, waits until it reports its first activation, then puts something into
// its status area before the picture is taken.
bool MainWindowScene(const QString& dir) {
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1000, 660);
    bool activated = false;
    // Connected before show(), so that the signal cannot be missed if it comes while the window is
    // being shown. The lambda writes to a local of this function, which holds here because `main`
    // is deleted before the function returns.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The indicator's signal is emitted from here, so its listeners react as to a change while
    // this scene itself starts no recording.
    emit RecorderManager()->Indicator()->Changed(1);
    ShowStatusMessage(QStringLiteral("Settings read from the registry."), smkInformation);
    const bool ok = Save(main, dir + QStringLiteral("/main.png"), true);
    // Modules are unloaded while the main window still exists, and the window is deleted
    // afterwards. The other main window scenes of this file finish in the same order.
    MM_UnloadModules();
    delete main;
    return ok;
}

// A dockable window with one content widget
TfrmIBSDockForm* DockForm(const QString& title, QWidget* content) {
    // The form is created without a parent; adding `content` to the layout installed on the form
    // makes the form the content's parent, so deleting the form deletes the content too.
    auto* f = KLR_CreateForm<TfrmIBSDockForm>(nullptr);
    // The object name is the title without spaces and colons: "Navigator: local:employee.fdb:1"
    // becomes "Navigatorlocalemployee.fdb1". Two forms with the same title would get the same
    // name.
    f->setObjectName(QString(title).remove(QLatin1Char(' ')).remove(QLatin1Char(':')));
    f->setWindowTitle(title);
    auto* layout = new QVBoxLayout(f);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return f;
}

// Uses the real docking, MDI and connection box code with made-up contents: plain tree, list and
// text widgets take the place of the tools, so no module or database is needed.
bool DockingScene(const QString& dir) {
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1100, 700);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A navigator stand-in docked left
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    // Items built with a parent insert themselves into it and are owned by it, which is why the
    // pointers to the leaf items are not kept.
    auto* db = new QTreeWidgetItem(tree, {QStringLiteral("local:employee.fdb:1")});
    auto* tables = new QTreeWidgetItem(db, {QStringLiteral("Tables (3)")});
    for (const char* t : {"CUSTOMER", "EMPLOYEE", "SALES"}) new QTreeWidgetItem(tables, {QLatin1String(t)});
    new QTreeWidgetItem(db, {QStringLiteral("Views (1)")});
    new QTreeWidgetItem(db, {QStringLiteral("Procedures (2)")});
    // Expansion reaches only items that exist at the time of the call, so it comes after the last
    // one is added.
    tree->expandAll();
    DockFormToPanel(main->dockLeft, DockForm(QStringLiteral("Navigator: local:employee.fdb:1"), tree));
    // Two panes tabbed on the right
    auto* open = new QListWidget;
    open->addItems({QStringLiteral("Navigator: local:employee.fdb:1"), QStringLiteral("SQL Editor: local:employee.fdb:1")});
    auto* catalog = new QListWidget;
    catalog->addItems({QStringLiteral("select * from CUSTOMER"), QStringLiteral("update SALES set ...")});
    DockFormToPanel(main->dockRight, DockForm(QStringLiteral("Open Windows"), open));
    // Docked into the same panel as the form before it, which is what puts the two on tabs; the
    // order of the calls is the order in which they are added.
    DockFormToPanel(main->dockRight, DockForm(QStringLiteral("SQL Catalog"), catalog));
    // An MDI child
    auto* editor = new QPlainTextEdit(QStringLiteral("select FIRST_NAME, LAST_NAME\nfrom EMPLOYEE\nwhere DEPT_NO = '600'"));
    editor->setWindowTitle(QStringLiteral("SQL Editor: local:employee.fdb:1"));
    // Has to come before the resize: the editor was built without a parent, so parentWidget()
    // would be null until this call has wrapped it. The size is then set on the wrapper, not on
    // the editor.
    KLR_ShowAsMDIChild(editor);
    editor->parentWidget()->resize(460, 260);
    // Two sessions in the connection box, its list open
    auto icon = [main](TKLR_ConnectionType t) { return main->ilImages->Icon(GetServertypeImage(KLR_ConnectionTypeToSchemaType(t))); };
    // The icon lambda turns the connection type into a schema type, that into an image number, and
    // the number into an icon from the main window's image list.
    main->cbActiveSession->addItem(icon(ctFirebird), QStringLiteral("local:employee.fdb:1"));
    main->cbActiveSession->addItem(icon(ctMySQL), QStringLiteral("127.0.0.1:shop:2"));
    // Lets the docked panels, the MDI child and the new entries reach their final layout before
    // the list is opened, since the list is placed by the combo box's position at that moment.
    Settle();
    // The open list is a window of its own. It appears in the picture because Save grabs the
    // screen and does not render `main`.
    main->cbActiveSession->showPopup();
    // A property-sheet hint over the navigator
    auto* hint = new TPropertySheetHintWindow;
    // The hint is placed by a global position, taken from a point 60 right and 40 down inside the
    // navigator tree, so it moves along if the dock or the window is placed elsewhere.
    hint->ActivateHint(tree->mapToGlobal(QPoint(60, 40)), QString(),
                       new KStringList({QStringLiteral("Alias=Prod"), QStringLiteral("Server=db1"), QStringLiteral("Port=3050"),
                                        QStringLiteral("User=SYSDBA")}));
    const bool ok = Save(main, dir + QStringLiteral("/docking.png"), true);
    // The hint and the open list are taken down first, so that neither is still on the screen when
    // the window they belong to goes away.
    hint->close();
    main->cbActiveSession->hidePopup();
    MM_UnloadModules();
    delete main;
    return ok;
}


// ---- a stand-in object module for the Enterprise Manager's scenes ----------------------------

class TGalleryDatabase : public TKLR_AvailableDatabaseConnection {
public:
    // Opens no connection: the database is only a name attached to its server, and
    // InitServerChildNode decides whether it counts as connected.
    TGalleryDatabase(TKLR_ServerRegistration* server, const QString& name) : TKLR_AvailableDatabaseConnection(server), Name(name) {}
    QString Name;
    QString GetName() override { return Name; }
    // The hint of a database consists of its name as the header, with no property rows.
    void FillHintProps(KStringList& p) override { p.SetValue(QStringLiteral("Header"), Name); }
};

// Answers the Enterprise Manager's questions about a server from the attributes WriteGalleryServer
// stored, without contacting any host. The child count and the initialisation of each child both
// go through Databases(), so they agree on number and order.
class TGalleryRegistration : public TKLR_ServerRegistration {
public:
    // The database objects are created by Databases() and belong to this registration; tree nodes
    // hold plain pointers to them in Ref1, which are good only as long as it lives.
    ~TGalleryRegistration() override { qDeleteAll(m_databases); }
    // Built on the first call and not in a constructor, because the factory hands out the object
    // before its attributes are filled. "employee.fdb;sales.fdb;stock.fdb" gives three entries,
    // and empty parts are dropped. Once the list has entries, later changes to DATABASES have no
    // effect.
    std::vector<TGalleryDatabase*>& Databases() {
        if (m_databases.empty())
            for (const QString& n : Attributes.Values(QStringLiteral("DATABASES")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                m_databases.push_back(new TGalleryDatabase(this, n));
        return m_databases;
    }
    void FillHintProps(KStringList& p) override {
        p.SetValue(QStringLiteral("Alias"), Alias);
        p.SetValue(QStringLiteral("Host"), Host);
        // ServerType is used directly as an index into the string table, so it has to be one of
        // the types the table covers.
        p.SetValue(QStringLiteral("Server type"), QLatin1String(SERVER_TYPE_STRINGS[ServerType]));
        p.SetValue(QStringLiteral("User"), UserName);
        p.SetValue(QStringLiteral("Databases"), QString::number(Databases().size()));
    }
    // Null here means that this registration brings no popup menu of its own.
    QMenu* GetServerPopupMenu() override { return nullptr; }
    // The count sets the range of positions that InitServerChildNode may be asked for; both read
    // the same list.
    int GetChildNodeCount() override { return int(Databases().size()); }
    // Fills one tree row below the server. The node's position among its siblings selects the
    // database, so rows appear in the order of the DATABASES attribute.
    void InitServerChildNode(void* node, TEMNode& data) override {
        // at() checks the range: a position past the list, or a negative one turned into a huge
        // size_t, throws std::out_of_range and does not read beyond the vector.
        TGalleryDatabase* db = Databases().at(size_t(Tree->GetIndex(node)));
        data.Ref1 = db;
        data.NodeKind = emnkDatabase;
        data.Text1 = db->Name;
        // The path and name are joined with nothing between them, so PATH has to end in a
        // separator: "/srv/data/" and "employee.fdb" give "/srv/data/employee.fdb". With the empty
        // PATH of the "Shop" server the text is just "shop".
        data.Text2 = Attributes.Values(QStringLiteral("PATH")) + db->Name;
        // Only a flag is set. Of the databases written below, employee.fdb alone matches, so the
        // picture has one connected database among unconnected ones.
        if (db->Name.startsWith(QLatin1String("employee"))) db->SetIsConnected(true);
    }
    // Databases are leaves of this tree, whatever node is asked about.
    int GetNodeChildCount(void*) override { return 0; }

private:
    // Owned; deleted in the destructor.
    std::vector<TGalleryDatabase*> m_databases;
};

// Stands in for a module's GUI side. Server registrations are the one thing it supplies; every
// request for a component or further functionality gets null, so scenes using it must not depend
// on a tool window from this factory.
class TGalleryFactory : public TSchemaGUIFactory {
public:
    TObject* GetGUIFunctionality(int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, int, int) override { return nullptr; }
    // Makes a new registration on every call and keeps no pointer to it, so its lifetime is in the
    // caller's hands.
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return new TGalleryRegistration; }
};

// Registered as the schema class for the three gallery types. It makes those types known to the
// schema factory, but asking for a schema yields null.
IKLR_Schema* NoSchema() { return nullptr; }

// Stores one server as three keys: the server's own values, its Attributes, which
// TGalleryRegistration reads back, and its TreeAttributes, which hold the state of its node. `id`
// names the key, so calling this again with the same id overwrites that server.
void WriteGalleryServer(const QString& id, const QString& alias, const QString& host, TKLR_ConnectionType type,
                        const QString& path, const QString& databases, bool expanded) {
    KRegistry reg;
    const QString key = KLR_REGISTRY_ROOT + QStringLiteral("\\EnterpriseManager\\Servers281\\") + id;
    reg.OpenKey(key, true);
    reg.WriteString(QStringLiteral("Alias"), alias);
    reg.WriteString(QStringLiteral("Host"), host);
    reg.WriteString(QStringLiteral("Username"), QStringLiteral("SYSDBA"));
    // The password is stored empty; nothing in the gallery needs to log in.
    reg.WriteString(QStringLiteral("Password"), QString());
    // The type is written as the enumerator's number in text form, so the stored value depends on
    // the order of TKLR_ConnectionType.
    reg.WriteString(QStringLiteral("ServerType"), QString::number(int(type)));
    reg.CloseKey();
    // The subkeys are opened by their full path again, after the previous key was closed, so no
    // step relies on which key was open before.
    reg.OpenKey(key + QStringLiteral("\\Attributes"), true);
    reg.WriteString(QStringLiteral("DATABASES"), databases);
    reg.WriteString(QStringLiteral("PATH"), path);
    reg.CloseKey();
    reg.OpenKey(key + QStringLiteral("\\TreeAttributes"), true);
    // Written as the text "1" or "0", not as a bool value. Servers {1} and {2} start expanded, {3}
    // and {4} collapsed.
    reg.WriteString(QStringLiteral("EXPANDED"), expanded ? QStringLiteral("1") : QStringLiteral("0"));
    reg.CloseKey();
    reg.Flush();
}

// Registrations for every scene's main window, the module's files beside them, no tip at start
void InstallGalleryModule(const QString& pluginDir) {
    // Static because its address is registered and used long after this function returns. One
    // object serves all three schema types, which works as it holds no state.
    static TGalleryFactory factory;
    // Creates files with the module names and no content. The temporary QFile closes each one at
    // once; what matters is that the names exist in the folder, as the schema classes and
    // factories are registered by hand below.
    for (const char* f : {"klro_fb.so", "klro_ib.so", "klro_mysql.so"}) QFile(QDir(pluginDir).filePath(QLatin1String(f))).open(QIODevice::WriteOnly);
    RegisterSchemaClass(stFirebird, &NoSchema);
    RegisterSchemaClass(stInterBase, &NoSchema);
    RegisterSchemaClass(stMySQL, &NoSchema);
    // Has to happen before the first main window is built, because its Enterprise Manager asks the
    // registered factory for the registrations of the stored servers.
    for (TKLR_SchemaType t : {stFirebird, stInterBase, stMySQL}) KLR_RegisterGUIFactory(t, &factory);
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    // The four servers differ on purpose in what the tree has to show: three server types,
    // expanded and collapsed nodes, one or several databases, a host with a port, and an empty
    // path.
    WriteGalleryServer(QStringLiteral("{1}"), QStringLiteral("Production"), QStringLiteral("db1.example"), ctFirebird,
                       QStringLiteral("/srv/data/"), QStringLiteral("employee.fdb;sales.fdb;stock.fdb"), true);
    // The alias holds an apostrophe, double quotes and a non-ASCII letter, so the picture also
    // shows whether such text survives storing, reading and drawing. The letter is written as an
    // escape, independent of the source file's encoding.
    WriteGalleryServer(QStringLiteral("{2}"), QStringLiteral("It's \"test\" \u00fcber"), QStringLiteral("127.0.0.1"), ctFirebird,
                       QStringLiteral("/tmp/"), QStringLiteral("scratch.fdb"), true);
    WriteGalleryServer(QStringLiteral("{3}"), QStringLiteral("legacy"), QStringLiteral("oldbox"), ctInterBase,
                       QStringLiteral("C:/data/"), QStringLiteral("old.gdb"), false);
    WriteGalleryServer(QStringLiteral("{4}"), QStringLiteral("Shop"), QStringLiteral("127.0.0.1:3307"), ctMySQL,
                       QString(), QStringLiteral("shop;shop_archive"), false);
    KRegistry reg;
    reg.OpenKey(KLR_REGISTRY_ROOT, true);
    // Written before any main window exists, so that no tip dialog lies over the other scenes.
    // TipsScene opens the dialog itself.
    reg.WriteBool(QStringLiteral("TipOfTheDay.ShowTipsAtStartup"), false);
    reg.CloseKey();
    reg.Flush();
}

// A main window shown, its Enterprise Manager loaded
TfrmMain* ShownMain(const QRect& geometry) {
    // The common start of the scenes that need a loaded Enterprise Manager. It returns with the
    // window visible and the manager's loading finished; the caller owns the window and has to
    // delete it.
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(geometry);
    bool activated = false;
    // As in MainWindowScene, connected before show() so that the first activation cannot slip by.
    // The wait that follows has no time limit.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // If the window has no Enterprise Manager, or a form of another class in its place, the cast
    // gives null and the wait is skipped. Callers that need the manager must test for it
    // themselves, as EnterpriseManagerScene does.
    if (auto* em = qobject_cast<TfrmEnterpriseManager*>(main->frmEnterpriseManager.data()))
        while (em->Loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return main;
}

// Pictures the server tree filled from the gallery registrations, with a hint built by the manager
// itself, unlike DockingScene, whose hint text is made up.
bool EnterpriseManagerScene(const QString& dir) {
    TfrmMain* main = ShownMain(QRect(20, 20, 1000, 640));
    auto* em = qobject_cast<TfrmEnterpriseManager*>(main->frmEnterpriseManager.data());
    if (!em) {
        // The reason goes to stdout like Save's results; the false return makes the program end
        // with exit code 1.
        std::printf("FAILED no Enterprise Manager\n");
        delete main;
        return false;
    }
    main->dockLeft->SetSize(300);
    // The row rectangle read below depends on the dock's new width, so the layout has to settle
    // before it is asked for.
    Settle();
    // A property-sheet hint over the first server's text
    TEMTreeModel::Node* first = em->Model()->ServerNodes().front();
    // ServerNodes() must not be empty for front() to be valid; the servers written by
    // InstallGalleryModule see to that. The rectangle is relative to the tree's viewport.
    const QRect r = em->tvServers->visualRect(em->Model()->IndexOf(first));
    THintInfo info;
    // Plays a mouse resting on the row: 40 pixels in from its left edge and at half its height,
    // turned into screen coordinates through the viewport the rectangle belongs to.
    info.CursorPos = em->tvServers->viewport()->mapToGlobal(QPoint(r.left() + 40, r.center().y()));
    QString text;
    auto* hint = new TPropertySheetHintWindow;
    // BuildHint takes the cursor position from `info` and writes the hint's position, text and
    // data back into it. If it reports no hint, the picture is taken without one and the scene can
    // still succeed.
    if (em->BuildHint(em->tvServers->viewport(), info, text)) hint->ActivateHint(info.HintPos, info.HintStr, info.HintData);
    const bool ok = Save(main, dir + QStringLiteral("/em.png"), true);
    hint->close();
    MM_UnloadModules();
    delete main;
    return ok;
}

// The dialog is shown over a complete main window, but only the dialog's own rectangle is saved.
bool WizardScene(const QString& dir) {
    TfrmMain* main = ShownMain(QRect(20, 20, 1000, 640));
    TfrmServerLogin* wizard = TfrmServerLogin::CreateRegister(main);
    // show() returns at once, where a modal exec() would block until someone answered and Save
    // would never be reached.
    wizard->show();
    wizard->raise();
    const bool ok = Save(wizard, dir + QStringLiteral("/wizard.png"), true);
    // Deleted before `main`, which was handed to it at creation.
    delete wizard;
    MM_UnloadModules();
    delete main;
    return ok;
}

bool TipsScene(const QString& dir) {
    TfrmMain* main = ShownMain(QRect(20, 20, 1000, 640));
    // Opens the tip through the main window's own tip object, regardless of the start-up setting
    // that InstallGalleryModule turned off. The dialog can be fetched from Window() only after
    // this call.
    main->Tips->Execute();
    QDialog* tip = main->Tips->Window();
    // With no dialog the scene fails without trying a picture, and the delete below then does
    // nothing, as deleting null is allowed.
    const bool ok = tip && Save(tip, dir + QStringLiteral("/tips.png"), true);
    delete tip;
    MM_UnloadModules();
    delete main;
    return ok;
}
}  // namespace

// keldara_gallery_grants.cpp
bool GrantManagerScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_navigator.cpp
bool NavigatorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_navtree.cpp
bool NavigatorTreeScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_gensources.cpp
bool GenericSourcesScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_navcommands.cpp
bool NavigatorCommandsScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_searchdup.cpp
bool SearchDuplicateScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_navmenus.cpp
bool NavigatorMenusScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_metadata.cpp
bool MetadataWizardScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_tools.cpp
bool AboutScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save);
// Save and ShownMain sit in this file's unnamed namespace and cannot be called by name from
// elsewhere, so scenes get them as arguments. A std::function carries no default arguments: with
// this three-parameter form the scene must state the caption flag on every call.
bool ClipboardScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save,
                    const std::function<TfrmMain*()>& shownMain);
bool ToolOptionsScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save,
                      const std::function<TfrmMain*()>& shownMain);
bool GlyphScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save);
// keldara_gallery_editors.cpp
bool EditorScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
#ifdef KLR_GALLERY_DEBUGGER
// The same macro guards this declaration and the scene's row in main(), so a build without it
// neither names nor links the scene. The other guarded declarations follow the same pattern.
bool DebuggerScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
#endif
#ifdef KLR_GALLERY_TABLEEDITOR
bool TableEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_tableobjecteditors.cpp
bool TableObjectEditorsScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
#endif
#ifdef KLR_GALLERY_TRIGGEREDITOR
// One macro covers three scenes, each with a row of its own in main(), so they come and go
// together.
bool TriggerEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
bool ViewEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
bool RoleEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
#endif
#ifdef KLR_GALLERY_PROCEDUREEDITOR
bool ProcedureEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
#endif
// keldara_gallery_panes.cpp
bool OpenWindowsScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
bool DescribeScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
bool SQLCatalogScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
bool ServerOutputScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_sqleditor.cpp
bool SQLEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_vqb.cpp
bool VQBScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_sqlscript.cpp
bool SQLScriptScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
bool ExportScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_blob.cpp
bool BLOBEditorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
bool SQLTraceScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// keldara_gallery_datagrid.cpp
bool DataGridScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
// Here `shownMain` takes the geometry, so the scene chooses the window's size; in the form without
// parameters main() has fixed it.
bool CommandsScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                   const std::function<TfrmMain*(const QRect&)>& shownMain);
#ifdef KLR_GALLERY_DATAPUMP
// Window size is fixed by the row in main(), at 1240x840.
bool DataPumpScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save,
                   const std::function<TfrmMain*()>& shownMain);
#endif
// keldara_gallery_compare.cpp
bool CompareResultScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                        const std::function<TfrmMain*(const QRect&)>& shownMain);
// keldara_gallery_tdg.cpp
bool TestDataGeneratorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);

bool PreferencesScene(const QString& dir, const std::function<bool(QWidget*, const QString&, bool)>& save,
                      const std::function<TfrmMain*()>& shownMain);
#ifdef KLR_GALLERY_MIGRATIONREPORT
// keldara_gallery_migrationwizard.cpp
bool MigrationWizardScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                          const std::function<TfrmMain*(const QRect&)>& shownMain);
bool CompareWizardScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                        const std::function<TfrmMain*(const QRect&)>& shownMain);
// keldara_gallery_migrationreport.cpp
bool MigrationReportScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                          const std::function<TfrmMain*(const QRect&)>& shownMain);
#endif
#ifdef KLR_GALLERY_MYSQL
bool MySQLScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);
#endif

// `road <folder> [test filter] [road program]`: the main-road tests run on this display, each
// saving the whole main window at every step into the folder (the road's program beside this one,
// keldara_road_tests unless named, with the modules of this folder)
int RoadPictures(int argc, char** argv) {
    // A core application is enough, since the child processes do the drawing; this one needs only
    // the argument list and the program's folder.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // args[0] is the program and args[1] the word "road", so the folder is args[2] and at least
    // three entries are needed.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: keldara_gallery road <folder> [test filter] [road program]\n");
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    // The program name is the fifth entry, so naming one requires a filter before it. An empty
    // filter ("") will do, as it is ignored further down.
    const QString program = args.size() > 4 ? args[4] : QStringLiteral("keldara_road_tests");
    QDir().mkpath(args[2]);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KLR_ROAD_PICTURES"), QDir(args[2]).absolutePath());
    env.insert(QStringLiteral("KLR_TEST_BIN_DIR"), bin);
    // cleanPath resolves the "..": with the programs in /x/build/bin this becomes
    // /x/build/share/keldara.
    env.insert(QStringLiteral("KLR_SHARE_DIR"), QDir::cleanPath(bin + QStringLiteral("/../share/keldara")));
    env.insert(QStringLiteral("KELDARA_PLUGIN_DIR"), bin);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));  // this display, not the road's offscreen default
    // An inherited settings folder is taken out, so the tests do not run on the settings of
    // whoever started the gallery.
    env.remove(QStringLiteral("KELDARA_HOME"));
    // One road a process, as ctest runs them: the listed tests one after another
    auto run = [&](const QStringList& roadArgs, QByteArray* out) {
        // Returns the child's exit code, or -1 if it could not be started or crashed, so callers
        // need to test only for 0.
        QProcess road;
        road.setProcessEnvironment(env);
        // When the caller wants the output, it has to stay readable from the process object;
        // otherwise it passes straight through to this program's console while the test runs.
        road.setProcessChannelMode(out ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
        road.start(bin + u'/' + program, roadArgs);
        // -1 means no time limit, so a road may take as long as it needs, and one that hangs holds
        // up the rest.
        if (!road.waitForFinished(-1) || road.exitStatus() != QProcess::NormalExit) return -1;
        if (out) *out = road.readAllStandardOutput();
        return road.exitCode();
    };
    // Asks the test program for its names first, with the same filter as the run, so that each
    // matching test can then be started by its full name.
    QStringList listArgs{QStringLiteral("--gtest_list_tests")};
    if (args.size() > 3 && !args[3].isEmpty()) listArgs << QStringLiteral("--gtest_filter=") + args[3];
    QByteArray listed;
    if (run(listArgs, &listed) != 0) return 1;
    QStringList tests;
    QString suite;
    // GoogleTest lists a suite unindented with a trailing dot and its tests indented below:
    // "Road." followed by "  Opens" gives "Road.Opens". Cutting at the first space drops the "#
    // GetParam() = ..." note after parameterised tests. An unindented line that is no suite, such
    // as "Running main() from ...", does no harm, as the next suite line replaces it.
    for (const QString& line : QString::fromUtf8(listed).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        if (!line.startsWith(QLatin1Char(' '))) suite = line.trimmed();
        else tests << suite + line.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    int failed = 0;
    // A failed test is counted and the next one still runs, so the folder gets the pictures of
    // every road that can be walked.
    for (const QString& test : tests)
        if (run({QStringLiteral("--gtest_filter=") + test}, nullptr) != 0) ++failed;
    // The cast makes the count match %lld whatever width the list's size type has on the platform.
    if (failed) std::fprintf(stderr, "%d of %lld road tests failed\n", failed, static_cast<long long>(tests.size()));
    std::printf("road pictures in %s\n", qPrintable(QDir(args[2]).absolutePath()));
    return failed ? 1 : 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "road") == 0) return RoadPictures(argc, argv);
    // Declared before `app`, so they are destroyed, and their folders removed, only after the
    // application object is gone.
    QTemporaryDir home, plugins;
    // Set before the application object exists, so that nothing it starts can see the usual
    // settings. Child processes inherit the variable: in a whole run every scene works in this one
    // folder, and settings left by one scene are there for the next.
    if (qEnvironmentVariableIsEmpty("KELDARA_HOME")) qputenv("KELDARA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR")) qputenv("KELDARA_PLUGIN_DIR", plugins.path().toUtf8());
    KGuardedApplication app(argc, argv);
    KLR_SetHelpViewer([](const QString&, int) {});  // the first run's welcome page stays closed
    // Nothing waits for an answer; the stand-in module serves the Enterprise Manager
    KScriptedPrompter prompter;
    // Every prompt is answered at once with a default-constructed KPromptAnswer, since a dialog
    // waiting for input would stop an unattended run.
    prompter.SetHandler([](const KPromptRequest&) { return KPromptAnswer{}; });
    InstallGalleryModule(qEnvironmentVariable("KELDARA_PLUGIN_DIR"));
    const QStringList args = QCoreApplication::arguments();
    const QString dir = args.size() > 1 ? args[1] : QStringLiteral(".");
    // The names start after the folder, so picking scenes requires giving the folder too. mid(2)
    // of a shorter list is empty, which means the whole gallery.
    const QStringList wanted = args.mid(2);
    QDir().mkpath(dir);
    // A list of pairs keeps the rows in the order written, which is the order scenes run in; some
    // rows depend on coming last. The lambdas adapt each scene to the common signature, mostly by
    // fixing the caption to true and, for some, the main window's geometry.
    const std::vector<std::pair<QString, std::function<bool(const QString&)>>> scenes = {
        {QStringLiteral("splash"), SplashScene},
        {QStringLiteral("main"), MainWindowScene},
        {QStringLiteral("docking"), DockingScene},
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("navigator"),
         [](const QString& d) { return NavigatorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
        {QStringLiteral("em"), EnterpriseManagerScene},
        {QStringLiteral("wizard"), WizardScene},
        {QStringLiteral("tips"), TipsScene},
        {QStringLiteral("about"), [](const QString& d) { return AboutScene(d, Save); }},
        {QStringLiteral("clipboard"),
         [](const QString& d) { return ClipboardScene(d, Save, [] { return ShownMain(QRect(20, 20, 1000, 640)); }); }},
        {QStringLiteral("tooloptions"),
         [](const QString& d) { return ToolOptionsScene(d, Save, [] { return ShownMain(QRect(20, 20, 1000, 640)); }); }},
        {QStringLiteral("glyphs"), [](const QString& d) { return GlyphScene(d, Save); }},
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("grants"),
         [](const QString& d) { return GrantManagerScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("navtree"),
         [](const QString& d) { return NavigatorTreeScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("gennav"),
         [](const QString& d) { return GenericSourcesScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("navcommands"),
         [](const QString& d) { return NavigatorCommandsScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("navmenus"),
         [](const QString& d) { return NavigatorMenusScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("editors"),
         [](const QString& d) { return EditorScenes(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
        {QStringLiteral("openwindows"), [](const QString& d) { return OpenWindowsScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("describe"), [](const QString& d) { return DescribeScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("sqlcatalog"), [](const QString& d) { return SQLCatalogScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("serveroutput"), [](const QString& d) { return ServerOutputScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("export"), [](const QString& d) { return ExportScenes(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("commands"),
         [](const QString& d) {
             // ShownMain is passed on unchanged because this scene supplies the rectangle itself.
             return CommandsScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }, ShownMain);
         }},
        {QStringLiteral("preferences"),
         [](const QString& d) { return PreferencesScene(d, Save, [] { return ShownMain(QRect(20, 20, 1000, 680)); }); }},
#ifdef KLR_GALLERY_DATAPUMP
        {QStringLiteral("datapump"),
         [](const QString& d) { return DataPumpScene(d, Save, [] { return ShownMain(QRect(20, 20, 1240, 840)); }); }},
#endif
#ifdef KLR_GALLERY_MIGRATIONREPORT
        {QStringLiteral("migrationwizard"),
         [](const QString& d) {
             return MigrationWizardScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }, ShownMain);
         }},
        {QStringLiteral("comparewizard"),
         [](const QString& d) {
             return CompareWizardScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }, ShownMain);
         }},
        {QStringLiteral("migrationreport"),
         [](const QString& d) {
             return MigrationReportScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }, ShownMain);
         }},
#endif
#ifdef KLR_GALLERY_SQLEDITOR
        {QStringLiteral("sqleditor"),
         [](const QString& d) { return SQLEditorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("sqlscript"),
         [](const QString& d) { return SQLScriptScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("vqb"),
         [](const QString& d) { return VQBScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_BLOB
        {QStringLiteral("blobeditor"),
         [](const QString& d) { return BLOBEditorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("sqltrace"),
         [](const QString& d) { return SQLTraceScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_DATAGRID
        {QStringLiteral("datagrid"),
         [](const QString& d) { return DataGridScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_TDG
        {QStringLiteral("tdg"),
         [](const QString& d) { return TestDataGeneratorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("searchdup"),
         [](const QString& d) { return SearchDuplicateScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_DEBUGGER
        {QStringLiteral("debugger"),
         [](const QString& d) { return DebuggerScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("metadata"),
         [](const QString& d) { return MetadataWizardScenes(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_MYSQL
        {QStringLiteral("mysql"),
         [](const QString& d) { return MySQLScenes(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_TABLEEDITOR
        // Last: its test page factory loads the InterBase module through the schema factory,
        // which keeps it loaded until the program ends, so a later scene's fresh load of the
        // module would register nothing
        {QStringLiteral("tableeditor"),
         [](const QString& d) { return TableEditorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("tableobjecteditors"),
         [](const QString& d) { return TableObjectEditorsScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_TRIGGEREDITOR
        {QStringLiteral("triggereditor"),
         [](const QString& d) { return TriggerEditorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("vieweditor"),
         [](const QString& d) { return ViewEditorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
        {QStringLiteral("roleeditor"),
         [](const QString& d) { return RoleEditorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_PROCEDUREEDITOR
        // Like the table editor's: its test page factory keeps the InterBase module loaded
        {QStringLiteral("procedureeditor"),
         [](const QString& d) { return ProcedureEditorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
#ifdef KLR_GALLERY_COMPARE
        // Also last: after it a fresh load of the InterBase module registers nothing
        {QStringLiteral("compare"),
         [](const QString& d) {
             return CompareResultScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }, ShownMain);
         }},
#endif
    };
    // The whole gallery runs each scene in a process of its own: a scene can leave modules loaded
    // and classes registered that a later scene in the same process would find in its way
    if (wanted.isEmpty()) {
        bool ok = true;
        for (const auto& entry : scenes) {
            // The child writes straight to the same output, so lines still held in this process's
            // buffer must go out first; otherwise they would appear after the child's when stdout
            // is a file or a pipe.
            std::fflush(stdout);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            // The child is this same program with exactly one scene name, so its `wanted` is not
            // empty and it takes the branch below, not this one. A relative `dir` still fits, as
            // the child starts in the same working directory.
            child.start(QCoreApplication::applicationFilePath(), {dir, entry.first});
            // Covers a child that could not be started, one that crashed, and a scene that
            // returned false and so ended with 1. The loop carries on, so one bad scene costs only
            // its own pictures.
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                std::printf("FAILED %s: its process ended with %s %d\n", qPrintable(entry.first),
                            child.exitStatus() == QProcess::NormalExit ? "exit code" : "signal", child.exitCode());
                ok = false;
            }
        }
        // Both ways out of the gallery call this while `app` still exists.
        FormDestroy();
        return ok ? 0 : 1;
    }
    bool ok = true;
    // Scenes named on the command line run in table order, not in the order given, and share this
    // process, so what one leaves loaded or registered is seen by the next. &= does not
    // short-circuit, so a failed scene does not keep later ones from running.
    for (const auto& [name, scene] : scenes)
        if (wanted.isEmpty() || wanted.contains(name)) ok &= scene(dir);
    FormDestroy();
    return ok ? 0 : 1;
}
