// The object pages as an editor window would show them, each in a plain window of its own:
// the domain, external function, role, user, exception and generator pages.
#include "ib_gallery_pages.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "IBObjectPagesSupport.h"
#include "fIBEditorDBUserFrame.h"
#include "fIBEditorDomainFrame.h"
#include "fIBEditorExceptionFrame.h"
#include "fIBEditorRoleFrame.h"
#include "fIBEditorUDFFrame.h"
#include "fIBEditorTriggerFrame.h"
#include "fIBEditorProcedureFrame.h"
#include "fIBEditorViewFrame.h"
#include "uIBSField.h"
#include "uIBSView.h"
#include "uKLR_StringList.h"
#include "uKLR_InterfaceList.h"
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include "uIBMultiColumnCombo.h"
#include "uIBProcedureParams.h"
#include "uIBSProcedure.h"
#include "IBRoutinesSupport.h"
#include <QtWidgets/QTableView>
#include <QtWidgets/QApplication>
#include <QtCore/QTimer>
#include "fIBInsertVariables.h"
#include "uDebugBase.h"
#include "uIBSTrigger.h"
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QTableWidget>
#include "uIBSException.h"
#include "uIBSGenerator.h"
#include "uIBSUDF.h"

using namespace ibpages;

namespace {

// A window holding the page, as the editor's tab sheet would
struct PageWindow {
    // Declared before layout, whose initializer takes this member's address. Putting the page into
    // the layout makes the window its Qt parent, so a page held by a unique_ptr has to be
    // destroyed before this window, or the window would delete it too. Declaring the page after
    // the PageWindow gives that order.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    explicit PageWindow(const QString& title, int w, int h) {
        window.setWindowTitle(title);
        window.resize(w, h);
    }
    // The object is attached before ObjectToGUI, which needs it to fill the controls, and
    // EnableGUI comes last so that it sees the filled page. Scenes that attach a second object,
    // choose a view mode or place a toolbar spell these steps out themselves.
    template <class T>
    std::unique_ptr<T> Page(IKLR_Schema* schema, int id, IKLR_BaseInterface* object) {
        auto page = MakePage<T>(&window, schema, id);
        layout->addWidget(page.get());
        page->AttachObject(object);
        page->ObjectToGUI();
        page->EnableGUI();
        return page;
    }
};

}  // namespace

// Each scene builds its objects, page and window in a block of its own, so nothing carries over to
// the next. Within a block the schema comes first, then the objects, the window and the page. C++
// destroys them in reverse, so a page goes before what it shows. An unknown scene name matches no
// block and returns true.
bool IBGalleryPageScenes(const QString& dir, const QString& scene, const std::function<bool(QWidget*, const QString&)>& snap) {
    bool ok = true;
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    if (wanted("domain_page")) {
        CatalogueDatabase cat;
        auto d = MakeDomain(cat.db.get(), QStringLiteral("D_NAME"), dtVarChar, true, QStringLiteral("40"));
        d->SetCharacterSet(QStringLiteral("ISO8859_1"));
        d->SetCollation(QStringLiteral("DE_DE"));
        d->SetNotNULL(true);
        d->SetDefault(QStringLiteral("'unknown'"));
        d->SetCheckConstraint(QStringLiteral("VALUE <> ''"));
        PageWindow w(QStringLiteral("Domain D_NAME"), 560, 380);
        auto page = w.Page<TfrmIBEditorDomainFrame>(cat.db.get(), GUIEditorPage::Domain, d.get());
        ok &= snap(&w.window, dir + QStringLiteral("/domain_page.png"));
    }
    if (wanted("udf_page")) {
        auto s = ibtypes::Schema();
        auto udf = std::make_unique<TIBSUDF>();
        udf->SetSchema(s.get());
        udf->Loading();
        udf->SetName(QStringLiteral("SUBSTRLEN"));
        udf->SetModuleName(QStringLiteral("ib_udf"));
        udf->SetEntryPoint(QStringLiteral("IB_UDF_substrlen"));
        // Arguments are created with new and not deleted here: AddArgument hands them to the
        // function. Position 0 marks the returned value, and the loop below numbers the three
        // inputs 1 to 3.
        auto* ret = new TIBSUDFArgument(udf.get(), 1);
        ret->Position = 0;
        ret->SetArgumentType(dtCString);
        ret->SetArgumentLength(255);
        udf->AddArgument(ret);
        const TKLR_Datatype types[] = {dtCString, dtInt16, dtInt16};
        for (int i = 0; i < 3; ++i) {
            auto* a = new TIBSUDFArgument(udf.get(), 1);
            a->Position = i + 1;
            a->SetArgumentType(types[i]);
            // Just the first input is a string and needs a length; the two dtInt16 inputs have a
            // fixed size.
            if (i == 0) a->SetArgumentLength(255);
            udf->AddArgument(a);
        }
        udf->Loaded();
        PageWindow w(QStringLiteral("External function SUBSTRLEN"), 420, 460);
        auto page = w.Page<TfrmIBEditorUDFFrame>(s.get(), GUIEditorPage::ExternalFunction, udf.get());
        ok &= snap(&w.window, dir + QStringLiteral("/udf_page.png"));
    }
    if (wanted("role_page")) {
        CatalogueDatabase cat;
        auto role = cat.Role(QStringLiteral("SALES"), {QStringLiteral("BOB"), QStringLiteral("OUTSIDER")});
        PageWindow w(QStringLiteral("Role SALES"), 520, 340);
        auto page = w.Page<TfrmIBEditorRoleFrame>(cat.db.get(), GUIEditorPage::Role, role.get());
        // Needs at least one entry in the list, as item(0) is null on an empty one.
        page->lbUsers->item(0)->setSelected(true);
        ok &= snap(&w.window, dir + QStringLiteral("/role_page.png"));
    }
    if (wanted("user_page")) {
        auto s = ibtypes::Schema();
        auto user = std::make_unique<TIBSDBUser>();
        user->SetSchema(s.get());
        user->Loading();
        user->SetName(QStringLiteral("ANN"));
        user->SetFirstName(QStringLiteral("Ann"));
        user->SetLastName(QStringLiteral("Müller"));
        user->Loaded();
        PageWindow w(QStringLiteral("User ANN"), 420, 300);
        // Has to be set before Page is called, since Page fills the controls at once.
        s->Version = v4;  // the role list without a catalogue
        auto page = w.Page<TfrmIBEditorDBUserFrame>(s.get(), GUIEditorPage::User, user.get());
        ok &= snap(&w.window, dir + QStringLiteral("/user_page.png"));
    }
    // Both scenes use one schema and so share a block; each is asked for again below, so picking
    // one doesn't save the other.
    if (wanted("exception_page") || wanted("generator_page")) {
        auto s = ibtypes::Schema();
        auto e = ibtest::Loaded<TIBSException>(s.get(), QStringLiteral("E_STOCK"));
        e->Loading();
        e->SetMessage(QStringLiteral("Not enough items in stock: the order can't be placed"));
        e->Loaded();
        if (wanted("exception_page")) {
            PageWindow w(QStringLiteral("Exception E_STOCK"), 420, 200);
            auto page = w.Page<TfrmIBEditorExceptionFrame>(s.get(), GUIEditorPage::Exception, e.get());
            ok &= snap(&w.window, dir + QStringLiteral("/exception_page.png"));
        }
        if (wanted("generator_page")) {
            auto g = std::make_unique<TIBSGenerator>();
            g->SetSchema(s.get());
            // Starts as a new object, unlike the exception above, which goes through Loading and
            // Loaded.
            g->New();
            g->SetName(QStringLiteral("G_ORDER"));
            // Larger than any 32-bit integer can hold, so the picture also shows that the page
            // keeps all ten digits.
            g->SetCurrentValue(5000000000LL);
            PageWindow w(QStringLiteral("Generator G_ORDER"), 360, 140);
            auto page = w.Page<TfrmIBEditorGeneratorFrame>(s.get(), GUIEditorPage::Sequence, g.get());
            ok &= snap(&w.window, dir + QStringLiteral("/generator_page.png"));
        }
    }
    if (wanted("trigger_page")) {
        auto s = ibtypes::Schema();
        ibtypes::TTableDouble table(s.get(), QStringLiteral("ORDERS"));
        // The table's list gets just the bare pointer, so this variable keeps the column alive
        // while the page shows it. Column numbers it by the list's count before adding, which
        // makes ID position 0.
        auto id = ibtypes::Column(table, QStringLiteral("ID"), dtInt32);
        auto t = std::make_unique<TIBSTrigger>();
        t->SetSchema(s.get());
        t->SetRelation(&table);
        t->Loading();
        t->SetName(QStringLiteral("TR_ORDERS_BI"));
        // With the two lines after it, this describes a trigger that fires before insert or update
        // at position 5.
        t->SetFireTiming({tftBefore});
        t->SetFireOperations({tfoInsert, tfoUpdate});
        t->SetPosition(5);
        t->SetSource(QStringLiteral("AS\r\nDECLARE VARIABLE V_ID INTEGER;\r\nBEGIN\r\n  /* Größe 'quoted' */\r\n"
                                    "  IF (NEW.ID IS NULL) THEN\r\n    NEW.ID = GEN_ID(G_ORDER, 1);\r\nEND"));
        t->Loaded();
        PageWindow w(QStringLiteral("Trigger TR_ORDERS_BI"), 640, 360);
        auto page = MakePage<TfrmIBEditorTriggerFrame>(&w.window, s.get(), GUIEditorPage::Trigger);
        w.layout->addWidget(page.get());
        // A trigger page takes two objects, the table and then the trigger as its sub-object, and
        // both must be attached before ObjectToGUI. That is why the helper Page isn't used here.
        page->AttachObject(&table);
        page->AttachSubObject(t.get());
        page->ObjectToGUI();
        page->EnableGUI();
        ok &= snap(&w.window, dir + QStringLiteral("/trigger_page.png"));
        page.reset();
    }
    if (wanted("insert_variables")) {
        // Created at its full size because list keeps pointers into it: growing the vector later
        // could move the elements and leave those pointers dangling.
        std::vector<TDebugVariable> store(5);
        const char* names[] = {"V_TOTAL", "P_ID", "V_NAME", "P_DATE", "V_COUNT"};
        const char* types[] = {"NUMERIC(15, 2)", "INTEGER", "VARCHAR(40)", "DATE", "INTEGER"};
        std::vector<const TDebugVariable*> list;
        for (int i = 0; i < 5; ++i) {
            store[size_t(i)].Name = QLatin1String(names[i]);
            store[size_t(i)].TypeText = QLatin1String(types[i]);
            list.push_back(&store[size_t(i)]);
        }
        std::unique_ptr<TfrmIBInsertVariables> d(KLR_CreateForm<TfrmIBInsertVariables>(list, 4));
        // Ticks rows 4, 1 and 3, in that order, and leaves 0 and 2 open. The grid must have one
        // row for each of the five variables, with an item in column 1, because item returns null
        // for an empty cell.
        d->grdInput->item(4, 1)->setCheckState(Qt::Checked);
        d->grdInput->item(1, 1)->setCheckState(Qt::Checked);
        d->grdInput->item(3, 1)->setCheckState(Qt::Checked);
        d->grdInput->setCurrentCell(3, 2);
        ok &= snap(d.get(), dir + QStringLiteral("/insert_variables.png"));
    }
    if (wanted("procedure_grids") || wanted("procedure_fulltext")) {
        // The schema is a TDomainSchema, so that domains can be given to it, and can't come from
        // ibtypes::Schema. The version, dialect, ODS and character set which that function would
        // set are therefore set by hand. The static_cast below is valid just because of the type
        // created here.
        ibtypes::SchemaPtr s(new TDomainSchema);
        s->Version = v75;
        s->Dialect = d3;
        s->ODS = ods112;
        s->SetDefaultCharacterset(QStringLiteral("UTF8"));
        // Domains for the type list
        for (auto [name, type, length] : {std::tuple{"D_MONEY", dtNumeric, "15"}, std::tuple{"D_NAME", dtVarChar, "40"},
                                          std::tuple{"D_FLAG", dtInt16, ""}})
            static_cast<TDomainSchema*>(s.get())->Given.push_back(
                MakeDomain(s.get(), QLatin1String(name), type, false, QLatin1String(length)).release());
        auto proc = std::make_unique<TIBSProcedure>();
        proc->SetSchema(s.get());
        proc->Loading();
        proc->SetName(QStringLiteral("SHIP_ORDER"));
        proc->SetSource(QStringLiteral("DECLARE VARIABLE V_TOTAL NUMERIC(15, 2);\r\nBEGIN\r\n  /* Größe: 'quoted' */\r\n"
                                       "  SELECT SUM(AMOUNT) FROM ORDERS WHERE ID = :P_ID INTO :V_TOTAL;\r\n"
                                       "  R_STATUS = 'shipped';\r\n  SUSPEND;\r\nEND"));
        // The order of these calls gives the order of the parameters: among the inputs P_ID is row
        // 0 and P_NOTE row 1, which the type list scene further down counts on. They are added
        // before Loaded ends the loading.
        ibrout::AddParam(proc.get(), {"P_ID", rptIn, dtInt32});
        ibrout::AddParam(proc.get(), {"P_NOTE", rptIn, dtVarChar, 80, "UTF8"});
        ibrout::AddParam(proc.get(), {"R_STATUS", rptOut, dtVarChar, 20});
        ibrout::AddParam(proc.get(), {"R_TOTAL", rptOut, dtUnknown, 15, "", 16, 1, 2});  // NUMERIC(15, 2) as read
        proc->Loaded();
        // One procedure serves both pictures, but each pass gets a fresh window and page, so the
        // opened type list of the first can't show up in the second.
        for (bool grids : {true, false}) {
            if (!wanted(grids ? "procedure_grids" : "procedure_fulltext")) continue;
            PageWindow w(QStringLiteral("Procedure SHIP_ORDER"), 860, 460);
            auto page = MakePage<TfrmIBEditorProcedureFrame>(&w.window, s.get(), GUIEditorPage::Procedure);
            // The toolbar is a widget of its own and goes into the layout first, to stand above
            // the page.
            w.layout->addWidget(page->GetToolbar());
            w.layout->addWidget(page.get());
            // Chosen before the object is attached, so that ObjectToGUI fills the form the picture
            // shows. The setter is skipped when the page already has the wanted form.
            if (page->GetParamGridVisible() != grids) page->SetParamGridVisible(grids);
            page->AttachObject(proc.get());
            page->ObjectToGUI();
            page->EnableGUI();
            if (grids) {
                // The type list dropped down on the second input parameter, with the domains
                const QModelIndex cell = page->InputModel->index(1, 2);
                page->grdInput->setCurrentIndex(cell);
                // The window must be visible before the cell is edited, because the list can drop
                // down only from a combo box that is on the screen.
                w.window.show();
                page->grdInput->edit(cell);
                // The combo box exists just while the cell is being edited, so it is looked for
                // after edit. The popup waits 100 ms for the event loop; with box as the timer's
                // context, the call is dropped if the box is gone by then.
                if (auto* box = page->grdInput->findChild<TIBMultiColumnCombo*>())
                    QTimer::singleShot(100, box, [box] { box->showPopup(); });
            }
            ok &= snap(&w.window, dir + (grids ? QStringLiteral("/procedure_grids.png") : QStringLiteral("/procedure_fulltext.png")));
            // Deletes the page while its window still exists, which also takes it out of the
            // window's children.
            page.reset();
        }
    }
    if (wanted("view_page")) {
        ibtypes::SchemaPtr s = ibtypes::Schema();
        auto view = std::make_unique<TIBSView>();
        view->SetSchema(s.get());
        view->New();
        view->SetName(QStringLiteral("V_OPEN_ORDERS"));
        // Name and description of each column. The names are ASCII, while a description may hold
        // umlauts and is decoded as UTF-8 below; two are empty, to show blank cells as well.
        const char* columns[][2] = {{"ORDER_ID", "The order's number"}, {"CUSTOMER", "Größe des Kunden, 'quoted'"},
                                    {"ORDER_DATE", ""}, {"TOTAL", "Sum of the lines"}, {"STATUS", ""}};
        for (const auto& c : columns) {
            auto* f = new TIBSField;
            f->Loading();
            f->SetRelation(view.get());
            f->SetName(QLatin1String(c[0]));
            f->SetDescription(QString::fromUtf8(c[1]));
            f->Loaded();
            // The view takes over the field, which is complete and loaded by now.
            view->AddColumn(f);
        }
        // The source is kept as a list of lines, so the text is split at its line feeds: this one
        // gives five lines, the comment among them.
        view->SetViewSource(KStringList(QStringLiteral("SELECT O.ID, C.NAME, O.ORDER_DATE, O.TOTAL, O.STATUS\n"
                                                       "FROM ORDERS O\n  JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID\n"
                                                       "/* Größe: not shipped yet */\nWHERE O.STATUS <> 'shipped'")
                                            .split(u'\n')));
        view->Loading();
        view->Loaded();
        // In the editor window's first tab, with the page's toolbar above it
        PageWindow w(QStringLiteral("View V_OPEN_ORDERS"), 820, 420);
        auto* tabs = new QTabWidget(&w.window);
        // Created without a parent; addTab puts it into the tab widget, which then deletes it
        // along with the window.
        auto* sheet = new QWidget;
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        tabs->addTab(sheet, QStringLiteral("View"));
        tabs->addTab(new QWidget, QStringLiteral("DDL"));
        w.layout->addWidget(tabs);
        auto page = MakePage<TfrmIBEditorViewFrame>(sheet, s.get(), GUIEditorPage::View);
        sheetLayout->addWidget(page->GetToolbar());
        sheetLayout->addWidget(page.get());
        page->AttachObject(view.get());
        page->ObjectToGUI();
        page->EnableGUI();
        // Possible just after ObjectToGUI has filled the model, since an index into an empty model
        // is invalid. Counted from 0, this is the second row.
        page->tsgView->setCurrentIndex(page->ColumnModel->index(1, 1));
        ok &= snap(&w.window, dir + QStringLiteral("/view_page.png"));
        // The page is a child of the sheet, so it has to go before the window takes down its tabs.
        page.reset();
    }
    return ok;
}
