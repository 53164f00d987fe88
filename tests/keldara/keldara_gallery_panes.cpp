// The gallery's pane scenes: Open Windows grouped by kind, the Describe Companion on a table,
// the SQL Catalog with a group and an item's preview, and the server output with two session
// tabs. The sessions, navigators and editors are the shell tests' stand-ins; the table comes
// from the fake object module's in-memory catalog.
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTreeWidget>

#include "DockPanel.h"
#include "FakeModule.h"
#include "KlrFakeConnectivity.h"
#include "ShellFakes.h"
#include "fCatalogSQLFrame.h"
#include "fCatalogTreeFrame.h"
#include "fDescribeFrame.h"
#include "fMain.h"
#include "fOpenWindowsFrame.h"
#include "fServerOutputFrame.h"
#include "tvSettings.h"
#include "uCatalogs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Session.h"
#include "uModuleManager.h"
#include "uShellPanes.h"

using TSaver = std::function<bool(QWidget*, const QString&)>;

namespace {

void PanesPump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Owns a fake connection and the session built on it. Navigators and editors take the raw
// connection pointer, so an instance has to outlive the main window; it is passed by reference, as
// a copy would free both objects twice.
struct TGallerySession {
    explicit TGallerySession(const QString& name, TKLR_ConnectionType type = ctFirebird)
        : conn(new klrfake::TFakeConnection(type)), session(new TKLR_Session(conn)) {
        session->SetSessionName(name);
        conn->SetServerName(QStringLiteral("db1"));
        conn->SetDatabaseName(name);
    }
    // The session goes first because it was built on the connection.
    ~TGallerySession() {
        delete session;
        delete conn;
    }
    // Declared before the session on purpose: members are initialised in this order, and the
    // session's initialiser reads this pointer.
    klrfake::TFakeConnection* conn;
    TKLR_Session* session;
};

// Returns a shown and activated main window, which the caller must hand to Finish. The optional
// callback changes settings at a point where startup is complete but nothing is shown yet, which
// is how a scene chooses where its pane docks.
TfrmMain* PaneMain(const std::function<void(TtvSettings&)>& settings = nullptr) {
    KLR_InstallShellPanes();
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1120, 700);
    // An empty function, the default, tests false and is skipped.
    if (settings) settings(*main->Settings);
    bool activated = false;
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (main->frmEnterpriseManager) main->aFileEM->trigger();
    PanesPump();
    return main;
}

FakeNavigator* GalleryNavigator(TfrmMain* main, TGallerySession& s, IKLR_Schema* schema = nullptr,
                                TKLR_InterfaceList* schemas = nullptr) {
    auto* n = new FakeNavigator(main, s.session->GetSessionIdentifier());
    n->setWindowTitle(QStringLiteral("Navigator: ") + s.session->GetSessionIdentifier());
    n->Connection = s.conn;
    n->DefaultSchema = schema;
    n->Schemas = schemas;
    n->Options = schema ? schema->GetSchemaOptions() : nullptr;
    main->AddMDIChild(n)->resize(320, 240);
    main->AddActiveSession(n, s.session->GetSessionIdentifier());
    return n;
}

// The connection is assigned last, once the editor has its title and its place in the MDI area.
FakeEditor* GalleryEditor(TfrmMain* main, int kind, const QString& title, TKLR_Connection* connection) {
    auto* e = KLR_CreateForm<FakeEditor>(kind, title);
    e->setWindowTitle(title);
    main->AddMDIChild(e)->resize(380, 220);
    e->SetConnection(connection);
    return e;
}

// Ends a scene and frees the main window. The static pane factories are cleared after the window
// is gone, so a later scene does not inherit them; PaneMain installs them afresh.
void Finish(TfrmMain* main) {
    MM_UnloadModules();
    delete main;
    TfrmMain::CreateDescribePane = nullptr;
    TfrmMain::CreateSQLCatalogPane = nullptr;
    TfrmMain::CreateCodeCatalogPane = nullptr;
    TfrmMain::CreateOpenWindowsPane = nullptr;
}

}  // namespace

bool OpenWindowsScene(const QString& dir, const TSaver& save) {
    TfrmMain* main = PaneMain([](TtvSettings& s) {
        s.SettingByName(QStringLiteral("OWOpenWindowsDockedTo")).SetAsString(QStringLiteral("dockRight"));
    });
    // With grouping by connection off, the pane groups by kind: the editors below give two tables
    // and one each of view, procedure and trigger, although the trigger belongs to the other
    // session.
    main->Settings->SettingByName(QStringLiteral("OpenWindowsByConnection")).SetAsBoolean(false);
    TGallerySession a(QStringLiteral("employee.fdb")), b(QStringLiteral("shop"), ctMySQL);
    FakeNavigator* n = GalleryNavigator(main, a);
    // The navigator is announced to the pane by hand; this is skipped when no pane exists yet.
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame()) pane->AddForm(n);
    GalleryEditor(main, TfrmIBSEditorForm::ekTable, QStringLiteral("Table: CUSTOMER"), a.conn);
    GalleryEditor(main, TfrmIBSEditorForm::ekTable, QStringLiteral("Table: SALES"), a.conn);
    GalleryEditor(main, TfrmIBSEditorForm::ekView, QStringLiteral("View: PHONE_LIST"), a.conn);
    GalleryEditor(main, TfrmIBSEditorForm::ekStoredProcedure, QStringLiteral("Procedure: SHIP_ORDER"), a.conn);
    GalleryEditor(main, TfrmIBSEditorForm::ekTrigger, QStringLiteral("Trigger: SET_CUST_NO"), b.conn);
    main->aWindowOpenWindows->trigger();
    PanesPump();
    const bool ok = save(main, dir + QStringLiteral("/panes-openwindows.png"));
    // Runs while both sessions are still alive, since the navigator and editors hold their
    // connections until they are deleted.
    Finish(main);
    return ok;
}

bool DescribeScene(const QString& dir, const TSaver& save) {
    TfrmMain* main = PaneMain();
    TGallerySession a(QStringLiteral("employee.fdb"));
    auto* schema = new fake::TFakeSchema;
    schema->SetName(QStringLiteral("employee"));
    // Some columns have a length or a quoted literal and others leave those parts empty, so the
    // pane has both filled and blank cells to show.
    schema->Catalog.tables = {
        {QStringLiteral("CUSTOMER"), false, {},
         {{QStringLiteral("CUST_NO"), dtInt32, true},
          {QStringLiteral("CUSTOMER"), dtVarChar, true, QStringLiteral("25")},
          {QStringLiteral("CONTACT_FIRST"), dtVarChar, false, QStringLiteral("15")},
          {QStringLiteral("COUNTRY"), dtVarChar, false, QStringLiteral("15"), {}, {}, QStringLiteral("'Deutschland'")},
          {QStringLiteral("ON_HOLD"), dtInt32, false, {}, {}, {}, QStringLiteral("NULL")}}},
        {QStringLiteral("SALES"), false, {QStringLiteral("PO_NUMBER")}},
    };
    auto* schemas = new TKLR_InterfaceList(otSchema);
    schemas->Add(schema);
    // Comes before the action below, so the pane opens with a session and a schema to describe.
    GalleryNavigator(main, a, schema, schemas);
    main->aToolsDescribe->trigger();
    PanesPump();
    if (TfrmDescribeFrame* pane = TfrmDescribeFrame::Existing()) {
        main->dockRight->SetSize(380);
        // Rows count from zero, so index 1 is the second column, CUSTOMER, after CUST_NO. With
        // fewer than two rows the result is null and nothing is selected.
        if (QTreeWidgetItem* row = pane->lvColumns->topLevelItem(1)) {
            pane->lvColumns->setCurrentItem(row);
            row->setSelected(true);
        }
    }
    PanesPump();
    const bool ok = save(main, dir + QStringLiteral("/panes-describe.png"));
    Finish(main);
    // The navigator pointed to both objects, so they are freed after the window: first the list,
    // then the schema it referred to.
    delete schemas;
    FreeObject(schema);
    return ok;
}

bool SQLCatalogScene(const QString& dir, const TSaver& save) {
    TfrmMain* main = PaneMain();
    TCatalog* sql = CatalogManager()->Catalogs.GetCatalog(cctSQL, ctPersonal);
    // Fills the catalog just when it is empty, because the entries are saved: a second run over
    // the same store finds them and adds no duplicates.
    if (sql && sql->GetTreeItemCount() == 0) {
        TCatalogGroupItem* g = CatalogManager()->NewCatalogGroup(sql, QStringLiteral("Reports «monthly»"));
        sql->Add(g);
        // The group is added and saved before any entry refers to it.
        g->Save();
        auto item = [&](const QString& name, TCatalogGroupItem* group, const QStringList& lines) {
            TCatalogCodeItem* i = CatalogManager()->NewCatalogCodeEntry(sql);
            sql->Add(i);
            i->SetName(name);
            i->SetText(lines);
            i->SetGroup(group);
            // Saved last, so the stored entry includes its name, text and group.
            i->Save();
            return i;
        };
        item(QStringLiteral("Sales by country"), g,
             {QStringLiteral("select c.COUNTRY, sum(s.TOTAL_VALUE)"), QStringLiteral("from SALES s"),
              QStringLiteral("join CUSTOMER c on c.CUST_NO = s.CUST_NO"), QStringLiteral("group by c.COUNTRY")});
        item(QStringLiteral("Orders on hold"), g, {QStringLiteral("select * from SALES where ORDER_STATUS = 'open'")});
        // A null group leaves this entry outside the Reports group, so the tree shows both cases.
        item(QStringLiteral("Größte Kunden"), nullptr, {QStringLiteral("select first 10 * from CUSTOMER")});
        // The group and entry pointers made above are not used after the reload.
        sql->ReloadItems();
    }
    main->aToolsCatalogSQL->trigger();
    PanesPump();
    if (auto* pane = qobject_cast<TfrmCatalogSQLFrame*>(main->frmCatalogSQL.data())) {
        main->dockRight->SetSize(320);
        QTreeWidget* tree = pane->frmTree->tvCatalog;
        tree->expandAll();
        // The recursive flag is needed because the entry sits inside a group; without it only
        // top-level items would be searched.
        const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("Sales by country"), Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) tree->setCurrentItem(found.first());
    }
    // Ten rounds more than the default, giving the preview of the chosen entry time to appear.
    PanesPump(30);
    const bool ok = save(main, dir + QStringLiteral("/panes-sqlcatalog.png"));
    Finish(main);
    return ok;
}

bool ServerOutputScene(const QString& dir, const TSaver& save) {
    TfrmMain* main = PaneMain([](TtvSettings& s) {
        s.SettingByName(QStringLiteral("OWServerOutputDockedTo")).SetAsString(QStringLiteral("dockBottom"));
    });
    TGallerySession a(QStringLiteral("employee.fdb")), b(QStringLiteral("shop with a rather long session name"), ctMySQL);
    GalleryNavigator(main, a);
    GalleryNavigator(main, b);
    // The pane is opened before any output is sent, so the messages below arrive with it in place.
    main->ShowServerOutput();
    PanesPump();
    // The counter replaces %1, giving rows 1, 2 and 3 for the first session.
    for (int i = 1; i <= 3; ++i) a.conn->DoServerOutput(QStringLiteral("NOTICE: row %1 of SALES checked").arg(i));
    b.conn->DoServerOutput(QStringLiteral("Warning (1265): Data truncated for column 'name' at row 1"));
    b.conn->DoServerOutput(QStringLiteral("Note (1051): Unknown table 'shop.tmp_ü'"));
    // Makes the second session active after its two messages are in, and the pump lets the pane
    // follow before the picture.
    main->SetActiveConnection(b.conn, nullptr);
    PanesPump();
    const bool ok = save(main, dir + QStringLiteral("/panes-serveroutput.png"));
    Finish(main);
    return ok;
}
