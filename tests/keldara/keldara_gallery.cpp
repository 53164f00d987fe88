// Shows the GUI program's windows one scene after another on the display it is started on and
// saves a picture of each as a PNG in the folder given as the first argument; further arguments
// pick scenes by name. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/keldara_gallery /tmp/gallery
// It keeps its settings in a folder of its own (KELDARA_HOME, unless set) and loads no tool
// modules (KELDARA_PLUGIN_DIR, unless set, is an empty folder), so what it shows is the shell.
#include <QtCore/QDir>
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
#include "KGuardedApplication.h"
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

void Settle(int ms = 400) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// With `caption`, a title bar with the window's caption is drawn above the picture, as a window
// manager would show it (Xvfb runs none)
bool Save(QWidget* w, const QString& file, bool caption = false) {
    Settle();
    const QRect r = w->frameGeometry();
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    if (caption && !shot.isNull()) {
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
        p.end();
        shot = framed;
    }
    const bool ok = !shot.isNull() && shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(file), r.width(), r.height());
    return ok;
}

bool SplashScene(const QString& dir) {
    auto* splash = new TfrmSplash;
    splash->show();
    splash->raise();
    const bool ok = Save(splash, dir + QStringLiteral("/splash.png"));
    splash->close();
    return ok;
}

bool MainWindowScene(const QString& dir) {
    auto* main = new TfrmMain;
    main->setGeometry(20, 20, 1000, 660);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    emit RecorderManager()->Indicator()->Changed(1);
    ShowStatusMessage(QStringLiteral("Settings read from the registry."), smkInformation);
    const bool ok = Save(main, dir + QStringLiteral("/main.png"), true);
    MM_UnloadModules();
    delete main;
    return ok;
}

// A dockable window with one content widget
TfrmIBSDockForm* DockForm(const QString& title, QWidget* content) {
    auto* f = KLR_CreateForm<TfrmIBSDockForm>(nullptr);
    f->setObjectName(QString(title).remove(QLatin1Char(' ')).remove(QLatin1Char(':')));
    f->setWindowTitle(title);
    auto* layout = new QVBoxLayout(f);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return f;
}

bool DockingScene(const QString& dir) {
    auto* main = new TfrmMain;
    main->setGeometry(20, 20, 1100, 700);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A navigator stand-in docked left
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    auto* db = new QTreeWidgetItem(tree, {QStringLiteral("local:employee.fdb:1")});
    auto* tables = new QTreeWidgetItem(db, {QStringLiteral("Tables (3)")});
    for (const char* t : {"CUSTOMER", "EMPLOYEE", "SALES"}) new QTreeWidgetItem(tables, {QLatin1String(t)});
    new QTreeWidgetItem(db, {QStringLiteral("Views (1)")});
    new QTreeWidgetItem(db, {QStringLiteral("Procedures (2)")});
    tree->expandAll();
    DockFormToPanel(main->dockLeft, DockForm(QStringLiteral("Navigator: local:employee.fdb:1"), tree));
    // Two panes tabbed on the right
    auto* open = new QListWidget;
    open->addItems({QStringLiteral("Navigator: local:employee.fdb:1"), QStringLiteral("SQL Editor: local:employee.fdb:1")});
    auto* catalog = new QListWidget;
    catalog->addItems({QStringLiteral("select * from CUSTOMER"), QStringLiteral("update SALES set ...")});
    DockFormToPanel(main->dockRight, DockForm(QStringLiteral("Open Windows"), open));
    DockFormToPanel(main->dockRight, DockForm(QStringLiteral("SQL Catalog"), catalog));
    // An MDI child
    auto* editor = new QPlainTextEdit(QStringLiteral("select FIRST_NAME, LAST_NAME\nfrom EMPLOYEE\nwhere DEPT_NO = '600'"));
    editor->setWindowTitle(QStringLiteral("SQL Editor: local:employee.fdb:1"));
    KLR_ShowAsMDIChild(editor);
    editor->parentWidget()->resize(460, 260);
    // Two sessions in the connection box, its list open
    auto icon = [main](TKLR_ConnectionType t) { return main->ilImages->Icon(GetServertypeImage(KLR_ConnectionTypeToSchemaType(t))); };
    main->cbActiveSession->addItem(icon(ctFirebird), QStringLiteral("local:employee.fdb:1"));
    main->cbActiveSession->addItem(icon(ctMySQL), QStringLiteral("127.0.0.1:shop:2"));
    Settle();
    main->cbActiveSession->showPopup();
    // A property-sheet hint over the navigator
    auto* hint = new TPropertySheetHintWindow;
    hint->ActivateHint(tree->mapToGlobal(QPoint(60, 40)), QString(),
                       new KStringList({QStringLiteral("Alias=Prod"), QStringLiteral("Server=db1"), QStringLiteral("Port=3050"),
                                        QStringLiteral("User=SYSDBA")}));
    const bool ok = Save(main, dir + QStringLiteral("/docking.png"), true);
    hint->close();
    main->cbActiveSession->hidePopup();
    MM_UnloadModules();
    delete main;
    return ok;
}

}  // namespace

// keldara_gallery_navigator.cpp
bool NavigatorScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save);

int main(int argc, char** argv) {
    QTemporaryDir home, plugins;
    if (qEnvironmentVariableIsEmpty("KELDARA_HOME")) qputenv("KELDARA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR")) qputenv("KELDARA_PLUGIN_DIR", plugins.path().toUtf8());
    KGuardedApplication app(argc, argv);
    KLR_SetHelpViewer([](const QString&, int) {});  // the first run's welcome page stays closed
    const QStringList args = QCoreApplication::arguments();
    const QString dir = args.size() > 1 ? args[1] : QStringLiteral(".");
    const QStringList wanted = args.mid(2);
    QDir().mkpath(dir);
    const std::vector<std::pair<QString, std::function<bool(const QString&)>>> scenes = {
        {QStringLiteral("splash"), SplashScene},
        {QStringLiteral("main"), MainWindowScene},
        {QStringLiteral("docking"), DockingScene},
#ifdef KLR_GALLERY_NAVIGATOR
        {QStringLiteral("navigator"),
         [](const QString& d) { return NavigatorScene(d, [](QWidget* w, const QString& f) { return Save(w, f, true); }); }},
#endif
    };
    bool ok = true;
    for (const auto& [name, scene] : scenes)
        if (wanted.isEmpty() || wanted.contains(name)) ok &= scene(dir);
    FormDestroy();
    return ok ? 0 : 1;
}
