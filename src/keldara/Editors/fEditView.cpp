/*
 * Runs the window in which one database view at a time is created, altered, dropped or inspected.
 * Edits go to m_view, a private copy of the object picked in the view box or a new object not yet
 * on the server, and SaveView sends it out and hands it to the schema. A change of selection runs
 * through cbViewsChange, which releases the old copy, lets ShowView take and show a new one, and
 * lets pcViewChange fill the visible page. The view box carries state too: while it is editable,
 * the window is naming a new view, and the handlers take another road. Build makes widgets and
 * signals, FormCreate does the work that needs the schema, and ListEvent keeps the box and the
 * copy in step with the schema's list.
 */
#include "fEditView.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include "Editors/fDDLFrame.h"
#include "Editors/fDependencies.h"
#include "Editors/fEditDataFrame.h"
#include "Editors/fEditSQL.h"
#include "Editors/uDropDownComboBox.h"
#include "Editors/fEditTrigger.h"
#include "Editors/fExtractOptions.h"
#include "Editors/uEditorStatements.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fObjectEditorBase.h"
#include "fWaitAMoment.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uExtractMetadata.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBSession.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uRecorder.h"

namespace {

const char kUnit[] = "fEditView";

// The wait window, hidden on every road out
class TWaitWindow {
public:
    // The step count decides the kind of wait window. SaveView passes the number of items when it
    // re-creates a view, because it then ticks once per item, and 0 when it alters one and never
    // ticks.
    TWaitWindow(const QString& text, int steps) {
        if (steps > 0) TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait..."), text, true, steps);
        else TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait..."), text);
    }
    ~TWaitWindow() { TfrmWaitAMoment::HideForm(); }
    // A copy would hide the wait window at the end of its own life, while the first holder still
    // needs it.
    TWaitWindow(const TWaitWindow&) = delete;
    TWaitWindow& operator=(const TWaitWindow&) = delete;
};

// A list that frees its items with it
class TOwnedDDLList : public TDDLList {
public:
    ~TOwnedDDLList() override { FreeItems(); }
};

// One object can be reached through several interface pointers with different addresses, so
// identity is compared on the implementor.
TObject* ImplementorOf(IKLR_BaseInterface* item) { return item ? item->GetImplementor() : nullptr; }
// The address is stored in the box rows as a plain number. It serves as a key: SelectedView and
// cbSchemaChange look it up in the list before they use the object, so a row left over from a
// freed object is not followed.
QVariant DataOf(IKLR_BaseInterface* item) { return QVariant::fromValue(quintptr(ImplementorOf(item))); }

// FillViews and ListEvent both name rows through this function. That matters because other code
// finds rows by GetDisplayName, and a row named in another way would not be found.
QString DisplayNameOf(IKLR_BaseInterface* item) {
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetDisplayName();
    return item ? item->GetName() : QString();
}

}  // namespace

// One set of hooks for all editors, made at the first call. A hook may be empty; SetEditable then
// keeps its action disabled and the command itself returns at once.
TfrmEditView::TSeams& TfrmEditView::Seams() {
    static TSeams seams;
    return seams;
}

// Only stores the arguments and builds widgets. Nothing here asks the schema, so a missing schema
// shows up at the assertion in FormCreate.
TfrmEditView::TfrmEditView(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_View* view)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_initialView(view) {
    Build();
}

// The view may be null for an editor without a selection. A view that is still new is adopted and
// later freed by this editor; one that already exists is used for its name only, and the editor
// works on its own copy from the list.
TfrmEditView* TfrmEditView::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_View* view) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditView>(owner, schema, schemaList, view);
}

// The unique_ptr holds the editor while btnNewClick runs, since that may throw when the schema has
// no factory; the caller gets ownership only after it succeeds.
TfrmEditView* TfrmEditView::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditView> editor(Create(owner, schema, schemaList, nullptr));
    editor->btnNewClick();
    return editor.release();
}

// ---------------------------------------------------------------------------------------------
// The form

void TfrmEditView::Build() {
    setMinimumSize(550, 150);
    setProperty("HelpContext", 3040);
    setWindowTitle(QStringLiteral("View Editor"));
    QMainWindow* inner = InnerWindow();
    tbButtons = new QToolBar(QStringLiteral("Buttons"), inner);
    tbButtons->setObjectName(QStringLiteral("tbButtons"));
    tbSelection = new QToolBar(QStringLiteral("Selection"), inner);
    tbSelection->setObjectName(QStringLiteral("tbSelection"));

    TImageList* images = KLR_StdImgList();
    // Each action is added to the window itself as well as to the bars and menus, so its shortcut
    // does not depend on where the action is displayed. An image of -1 means no icon, and an empty
    // key means no shortcut.
    auto action = [&](const char* name, const QString& text, int image, const QString& key, bool enabled) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        if (images && image >= 0) a->setIcon(images->Icon(image));
        if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
        a->setEnabled(enabled);
        aDefaultActions()->Add(a);
        addAction(a);
        return a;
    };
    // Only this action starts enabled. The others wait until ShowView has a view and calls
    // SetEditable.
    aNew = action("aNew", QStringLiteral("New View"), 6, QStringLiteral("Ctrl+N"), true);
    aSave = action("aSave", QStringLiteral("Create/Alter View"), 67, QStringLiteral("Ctrl+S"), false);
    aDrop = action("aDrop", QStringLiteral("Drop View"), 68, QStringLiteral("Ctrl+D"), false);
    aExtractDDL = action("aExtractDDL", QStringLiteral("Extract DDL..."), 65, QString(), false);
    miTriggers = action("miTriggers", QStringLiteral("Triggers..."), -1, QString(), false);
    miBrowse = action("miBrowse", QStringLiteral("Quick Browse Data..."), -1, QString(), false);
    aExportData = action("aExportData", QStringLiteral("Export Data..."), -1, QString(), false);
    miCountRows = action("miCountRows", QStringLiteral("Count View Rows"), -1, QString(), false);
    miDuplicate = action("miDuplicate", QStringLiteral("Duplicate View..."), -1, QString(), false);
    aVisualQueryBuilder = action("aVisualQueryBuilder", QStringLiteral("Visual Query Builder"), -1, QString(), false);
    btnComment = action("btnComment", QStringLiteral("Comment Selected Block"), -1, QString(), false);

    tbButtons->addAction(aNew);
    tbButtons->addAction(aSave);
    tbButtons->addAction(aDrop);
    tbButtons->addAction(aExtractDDL);
    // Menus share the QAction objects with the toolbar, so one setEnabled call in SetEditable
    // covers both places. The button takes its object name from the menu: "pmView" gives
    // "pmViewButton".
    auto dropDown = [&](const char* name, const QString& caption, const std::vector<QAction*>& items) {
        auto* menu = new QMenu(caption, this);
        menu->setObjectName(QLatin1String(name));
        for (QAction* a : items) menu->addAction(a);
        auto* button = new QToolButton(tbButtons);
        button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tbButtons->addWidget(button);
        return menu;
    };
    dropDown("pmView", QStringLiteral("View..."), {miTriggers, aExtractDDL});
    dropDown("pmMoreTools", QStringLiteral("More Tools"), {miBrowse, aExportData, miCountRows, miDuplicate});
    tbButtons->addAction(aVisualQueryBuilder);
    tbButtons->addAction(btnComment);

    lblSchema = new QLabel(QStringLiteral("Schema "), tbSelection);
    lblSchema->setObjectName(QStringLiteral("lblSchema"));
    cbSchema = new QComboBox(tbSelection);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    lblView = new QLabel(QStringLiteral(" View "), tbSelection);
    lblView->setObjectName(QStringLiteral("lblView"));
    auto* cbViewsBox = new TDropDownComboBox(tbSelection);
    cbViewsBox->OnDropDown = [this] { cbViewsDropDown(); };
    cbViews = cbViewsBox;
    cbViews->setObjectName(QStringLiteral("cbViews"));
    cbViews->setMaxVisibleItems(24);
    cbViews->setMinimumContentsLength(28);
    // The box becomes editable while a new view is named. Without this policy, Enter would add the
    // typed text as a row that has no implementor address behind it.
    cbViews->setInsertPolicy(QComboBox::NoInsert);
    // addWidget returns the action that stands for the widget in the toolbar. Visibility in a
    // QToolBar goes through that action, so the action gets a name here and FormCreate finds it by
    // that name.
    tbSelection->addWidget(lblSchema)->setObjectName(QStringLiteral("lblSchemaItem"));
    tbSelection->addWidget(cbSchema)->setObjectName(QStringLiteral("cbSchemaItem"));
    tbSelection->addWidget(lblView);
    tbSelection->addWidget(cbViews);

    pcView = new QTabWidget(inner);
    pcView->setObjectName(QStringLiteral("pcView"));
    auto page = [&](const char* name, const QString& caption) {
        auto* w = new QWidget(pcView);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        pcView->addTab(w, caption);
        return w;
    };
    tsView = page("tsView", QStringLiteral("View"));
    tsDescription = page("tsDescription", QStringLiteral("Description"));
    memDescription = new QPlainTextEdit(tsDescription);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    // Read-only also means that no description is loaded; DescriptionDiffers relies on this.
    memDescription->setReadOnly(true);
    memDescription->setBackgroundRole(QPalette::Button);
    tsDescription->layout()->addWidget(memDescription);
    tsDDL = page("tsDDL", QStringLiteral("DDL"));
    tsDependencies = page("tsDependencies", QStringLiteral("Dependencies"));
    tsData = page("tsData", QStringLiteral("Data"));
    inner->setCentralWidget(pcView);
    StatusBar = new QStatusBar(inner);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    for (int width : {60, 60, 50}) {
        auto* panel = new QLabel(StatusBar);
        panel->setMinimumWidth(width);
        StatusBar->addWidget(panel);
    }
    inner->setStatusBar(StatusBar);

    // Wraps a command so that its exception ends in a message and does not escape into Qt's event
    // loop. Commands may therefore throw to stop halfway: an error while btnDropClick executes its
    // statement skips the recording and the list changes after it. The function is captured by
    // value, because the wrapper outlives Build.
    auto shown = [this](const std::function<void()>& f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        };
    };
    connect(aNew, &QAction::triggered, this, shown([this] { btnNewClick(); }));
    connect(aSave, &QAction::triggered, this, shown([this] { btnSaveClick(); }));
    connect(aDrop, &QAction::triggered, this, shown([this] { btnDropClick(); }));
    connect(aExtractDDL, &QAction::triggered, this, shown([this] { miSQLClick(); }));
    connect(miTriggers, &QAction::triggered, this, shown([this] { miTriggersClick(); }));
    connect(miBrowse, &QAction::triggered, this, shown([this] { miBrowseClick(); }));
    connect(aExportData, &QAction::triggered, this, shown([this] { aExportDataExecute(); }));
    connect(miCountRows, &QAction::triggered, this, shown([this] { miCountRowsClick(); }));
    connect(miDuplicate, &QAction::triggered, this, shown([this] { miDuplicateClick(); }));
    connect(aVisualQueryBuilder, &QAction::triggered, this, shown([this] { aVisualQueryBuilderExecute(); }));
    connect(btnComment, &QAction::triggered, this, shown([this] { btnCommentClick(); }));
    // m_inChange is set while PrepareNewView changes the boxes itself; user changes come through
    // with it off.
    connect(cbSchema, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inChange) cbSchemaChange();
    });
    // The two signals of the view box split by mode, so one user action leads to one
    // cbViewsChange. Picking a row counts while the box is a list; typing counts while it is
    // editable.
    connect(cbViews, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inChange && !NamingNewView()) cbViewsChange();
    });
    connect(cbViews, &QComboBox::editTextChanged, this, [this] {
        if (!m_inChange && NamingNewView()) cbViewsChange();
    });
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_inChange) memDescriptionChange();
    });
    // currentChanged tells only the new page, so the page being left is remembered here. It must
    // be set before the signal is connected, and by hand wherever the signal is blocked.
    m_lastPage = tsView;
    connect(pcView, &QTabWidget::currentChanged, this, [this] {
        QWidget* left = m_lastPage;
        // Updated before the m_inChange test, so the memory of the last page stays right even for
        // changes that are otherwise ignored.
        m_lastPage = pcView->currentWidget();
        if (m_inChange) return;
        // Leaving the data page closes its data; pcViewChange opens it again on the next visit.
        if (left == tsData && m_dataFrame) m_dataFrame->CloseData();
        pcViewChange();
    });
}

// The order matters. Listening stops first, so no list event reaches a window that is being taken
// down; the data is closed while its view still exists; the frames let go of the view before it is
// freed. Steps that may throw have their own try, because an exception leaving a destructor ends
// the program and would skip the later steps. The null checks serve a window whose FormCreate did
// not finish.
TfrmEditView::~TfrmEditView() {
    try {
        Unlisten();
    } catch (...) {
    }
    if (Constructed()) SaveToolbars();
    try {
        if (m_dataFrame) m_dataFrame->CloseData();
    } catch (...) {
        // the data's errors never stop the window's end
    }
    try {
        ReleaseView();
    } catch (...) {
    }
    delete m_dataFrame;
    m_dataFrame = nullptr;
    delete m_viewFrame;
    m_viewFrame = nullptr;
    // The statements go before the transaction they were given in FormCreate.
    m_actionStatement.reset();
    m_descriptionStatement.reset();
    m_columnDescriptionStatement.reset();
    m_transaction.reset();
    if (m_probe) FreeObject(std::exchange(m_probe, nullptr));
}

// This member hides the free Supports template inside the class, which is why the interface
// queries in the methods are written with a leading "::". Without a schema or its options, no
// feature counts as supported.
bool TfrmEditView::Supports(TKLR_Feature feature) const {
    IKLR_SchemaOptions* options = m_schema ? m_schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feature);
}

// Finishes the window in an order the steps depend on: feature checks, pages, toolbars,
// statements, the list, and only then the first view. Showing a view uses the frames without null
// checks, so none may be created after that point. It throws when the schema is missing or the
// server has no view page.
void TfrmEditView::FormCreate() {
    KLR_ASSERT(m_schema, kUnit, "the view editor has no schema");
    SetConnection(m_schema->GetConnection());
    IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();

    // 2. The schema box only on a server with several schemas; triggers only where views have them
    const bool multiple = Supports(feMultipleSchemas);
    for (QAction* a : tbSelection->actions())
        if (a->objectName() == QLatin1String("lblSchemaItem") || a->objectName() == QLatin1String("cbSchemaItem"))
            a->setVisible(multiple);
    if (multiple && m_schemaList) {
        // Filling the box must not look like a user's choice and start cbSchemaChange.
        QSignalBlocker block(cbSchema);
        for (int i = 0; i < m_schemaList->Count(); ++i) {
            IKLR_BaseInterface* s = m_schemaList->Get(i);
            cbSchema->addItem(s->GetName(), DataOf(s));
        }
        cbSchema->setCurrentIndex(cbSchema->findText(m_schema->GetName()));
    }
    miTriggers->setVisible(Supports(feTriggersOnViews));
    // 3.
    if (options && cbViews->lineEdit()) cbViews->lineEdit()->setMaxLength(options->GetMaxIdentifierLength(otView));
    bool description = Supports(feObjectDescriptions);
    // 4. The probe decides the description and dependency pages
    bool dependencies = false;
    // Creates a view object just to ask which interfaces it offers. The description page needs
    // both the server feature and the interface; the dependency page needs one of the two
    // directions. Without a factory, the dependency page stays hidden and the description page
    // follows the server feature alone.
    if (IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory())
        if (IKLR_SchemaObject* probe = factory->CreateSchemaObject(otView)) {
            // Kept as the implementor because that is what FreeObject takes; the destructor frees
            // it.
            m_probe = probe->GetImplementor();
            description = description && ::Supports<IKLR_Describable>(probe);
            if (auto* d = ::Supports<IKLR_Dependable>(probe))
                dependencies = d->GetCanHaveDependencies() || d->GetCanHaveDependsOn();
        }
    // Pages are hidden, not removed, so indexOf keeps finding them when ShowView or PrepareNewView
    // changes their visibility.
    pcView->setTabVisible(pcView->indexOf(tsDescription), description);
    pcView->setTabVisible(pcView->indexOf(tsDependencies), dependencies);

    // 5. The DDL page; the view page with its toolbar docked beside the buttons
    m_ddlFrame = KLR_CreateForm<TfrmDDLFrame>(this, m_schema);
    m_ddlFrame->setParent(tsDDL);
    tsDDL->layout()->addWidget(m_ddlFrame);
    QWidget* page = KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, GUIEditorPage::View);
    m_viewFrame = qobject_cast<TfrmIBSEditorFrame*>(page);
    // The component may be null or a widget of another class. Delete accepts null, so both cases
    // end in the same exception without leaving the unusable page behind.
    if (!m_viewFrame) {
        delete page;
        throw Exception(QStringLiteral("The server offers no view page."));
    }
    m_viewFrame->setParent(tsView);
    tsView->layout()->addWidget(m_viewFrame);
    // The buttons on the first row; the page's toolbar first on the second, the selection after it
    QMainWindow* inner = InnerWindow();
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBarBreak(Qt::TopToolBarArea);
    // The page's toolbar moves into this window so that it docks with the others. A page may have
    // none, and the second row then starts with the selection bar.
    if (QToolBar* toolbar = m_viewFrame->GetToolbar()) {
        toolbar->setParent(inner);
        toolbar->setObjectName(QStringLiteral("tbAdditionalButtons"));
        toolbar->setMovable(true);
        tbAdditionalButtons = toolbar;
        inner->addToolBar(Qt::TopToolBarArea, toolbar);
    }
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);

    // 6. The status bar; the data page
    m_viewFrame->SetStatusBar(StatusBar);
    TKLR_Connection* connection = m_schema->GetConnection();
    m_dataFrame = new TfrmEditDataFrame(this, connection, ekView);
    m_dataFrame->setParent(tsData);
    tsData->layout()->addWidget(m_dataFrame);

    // 7. Statements and transaction; colons and question marks of a source are no parameters
    m_actionStatement.reset(KLR_GetStatement(connection, QStringLiteral("View Editor")));
    // Set on this statement only, since it runs the view source; the two description statements
    // keep their own parameter handling.
    m_actionStatement->SetParamCheck(false);
    m_descriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("View Editor")));
    m_columnDescriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("View Editor")));
    m_transaction.reset(KLR_GetTransaction(connection, true));
    // One transaction serves all three statements, so SaveView commits or rolls back the
    // definition together with the descriptions.
    for (TKLR_Statement* s : {m_actionStatement.get(), m_descriptionStatement.get(), m_columnDescriptionStatement.get()})
        s->SetTransaction(m_transaction.get());

    // 8.
    m_views = m_schema->GetViews();
    FillViews();
    m_captionPrefix = QStringLiteral("View Editor: ");
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator())
        m_captionPrefix += navigator->GetSessionIdentifier();
    SetCaption(m_captionPrefix + QStringLiteral(" []"));

    // The language texts, the toolbars' layout (after the frame's toolbar joined) and the list
    TfrmIBSEditorForm::FormCreate();
    {
        // The page is set without the signal, as no view is loaded yet and pcViewChange has
        // nothing to show. The remembered page has to be set by hand for the same reason.
        QSignalBlocker block(pcView);
        pcView->setCurrentWidget(tsView);
        m_lastPage = tsView;
    }

    // 9.
    IKLR_View* view = std::exchange(m_initialView, nullptr);
    if (view && view->IsNew()) {
        m_view = view;
        PrepareNewView();
    } else {
        if (view) {
            QSignalBlocker block(cbViews);
            cbViews->setCurrentIndex(IndexOfViewName(view->GetDisplayName()));
        }
        cbViewsChange();
    }
    // 10.
    if (m_views) m_views->RegisterListener(this);
    // Set even when there is no view list: leAfterCreate registers on a later list only while this
    // flag is on.
    m_listening = true;
}

// CloseQuery and the destructor both call this, and a schema change does too; the flag turns a
// repeated call into nothing. It must run while m_schema and m_views still point to what was
// registered.
void TfrmEditView::Unlisten() {
    if (!m_listening) return;
    m_listening = false;
    if (m_views) m_views->UnRegisterListener(this);
    if (m_schema) m_schema->UnregisterListListener(this);
}

// Rebuilds the rows and leaves none selected. Signals are blocked, so a caller that wants a view
// shown has to call cbViewsChange itself.
void TfrmEditView::FillViews() {
    QSignalBlocker block(cbViews);
    cbViews->clear();
    std::vector<std::pair<QString, IKLR_BaseInterface*>> rows;
    if (m_views)
        for (int i = 0; i < m_views->Count(); ++i) rows.emplace_back(DisplayNameOf(m_views->Get(i)), m_views->Get(i));
    // Plain QString comparison goes by character code and not by language rules: "Zebra" comes
    // before "apple", because 'Z' is 0x5A and 'a' is 0x61.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : rows) cbViews->addItem(r.first, DataOf(r.second));
    cbViews->setCurrentIndex(-1);
}

// There is no separate flag for this mode. PrepareNewView switches it on and RestoreViewBox
// switches it off, so making the box editable for another purpose would change how the handlers
// behave.
bool TfrmEditView::NamingNewView() const { return cbViews->isEditable(); }

// Gives -1 while a new view is being named, even if the typed name equals a row. findText compares
// the whole text with its case.
int TfrmEditView::IndexOfViewName(const QString& name) const { return NamingNewView() ? -1 : cbViews->findText(name); }

// Returns the list's own object, which must not be edited; ShowView copies it. Null means no
// selection, no list, naming mode, or a row whose object has left the list.
IKLR_View* TfrmEditView::SelectedView() const {
    const int index = cbViews->currentIndex();
    if (index < 0 || !m_views || NamingNewView()) return nullptr;
    auto* object = reinterpret_cast<TObject*>(cbViews->itemData(index).value<quintptr>());
    // Only the address is compared here; the object is used after the list has confirmed that it
    // still holds it.
    const int at = object ? m_views->IndexOfObject(object) : -1;
    if (at < 0) return nullptr;
    auto* view = ::Supports<IKLR_View>(m_views->Get(at));
    if (!view) throw EIntfCastError(QStringLiteral("Object is not a IKLR_View"));
    return view;
}

// Names are forced to upper case when the registration option is "1" or when the server has no
// mixed case names. An empty option on a server with mixed case gives false, so names stay as
// typed.
bool TfrmEditView::UpperCaseIdentifiers() {
    QString option;
    if (auto* session = ::Supports<IKLR_GUIDatabaseSession>(m_schema->GetSession()))
        if (KStringList* regOptions = session->GetRegistrationOptions())
            option = regOptions->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"));
    return option == QLatin1String("1") || !Supports(feMixedCaseIdentifiers);
}

// Takes the name from the box and not from the view, so the box must be on the right row or text
// before this is called. Without a view the brackets stay empty.
void TfrmEditView::SetViewCaption() {
    SetCaption(m_captionPrefix + QStringLiteral(" [") + (m_view ? cbViews->currentText() : QString()) + QLatin1Char(']'));
}

// Ends naming mode. The validator is removed first because it sits on the line edit, which is gone
// once the box is no longer editable. The caller has to set the row afterwards.
void TfrmEditView::RestoreViewBox() {
    QSignalBlocker block(cbViews);
    cbViews->setValidator(nullptr);
    cbViews->setEditable(false);
}

// ---------------------------------------------------------------------------------------------
// Showing and letting go

void TfrmEditView::ReleaseView() {
    // Every frame drops its pointer before the view is freed, otherwise one of them would keep the
    // address of a dead object. Calling this without a view is harmless. Callers that need the
    // view's name or row read it before this call.
    if (m_dataFrame) m_dataFrame->SetObject(nullptr);
    if (m_dependenciesFrame) m_dependenciesFrame->SetObject(nullptr);
    if (m_viewFrame) m_viewFrame->AttachObject(nullptr);
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    // The note about an already committed drop belongs to this view alone; carried over, it would
    // make the next view's save skip statements.
    m_dropState.Clear();
    // m_view is cleared before the object is freed, so code that runs during the freeing finds no
    // view.
    if (IKLR_View* view = std::exchange(m_view, nullptr)) FreeObject(view->GetImplementor());
}

// Leaves aNew and the schema box alone; those follow naming mode and are switched by
// PrepareNewView and by the code that ends it. The last three actions also need their hook.
void TfrmEditView::SetEditable(bool on) {
    if (m_viewFrame) {
        if (on) m_viewFrame->EnableGUI();
        else m_viewFrame->DisableGUI();
    }
    for (QAction* a : {aSave, aDrop, aExtractDDL, miCountRows, miTriggers, miBrowse, btnComment}) a->setEnabled(on);
    aVisualQueryBuilder->setEnabled(on && bool(Seams().QueryBuilder));
    aExportData->setEnabled(on && bool(Seams().ExportData));
    miDuplicate->setEnabled(on && bool(Seams().Duplicate));
}

// Expects the previous view to be released already, because m_view is overwritten without being
// freed. In list mode it takes a copy of the selected object; in naming mode m_view was set by the
// caller and is shown as it is. With neither, the window goes to its empty, disabled state.
void TfrmEditView::ShowView() {
    if (!NamingNewView()) {
        // The copy keeps unsaved edits out of the list, whose objects other windows may show.
        // Discarding edits then simply means freeing the copy.
        if (IKLR_View* listed = SelectedView()) m_view = ::Supports<IKLR_View>(listed->Copy());
    }
    m_viewFrame->AttachObject(m_view);
    if (!m_view) {
        m_viewFrame->DisableGUI();
        QSignalBlocker block(memDescription);
        memDescription->clear();
        memDescription->setBackgroundRole(QPalette::Button);
        memDescription->setReadOnly(true);
        SetEditable(false);
    } else {
        m_dataFrame->SetObject(m_view);
        m_viewFrame->EnableGUI();
        auto* describable = ::Supports<IKLR_Describable>(m_view);
        if (describable && Supports(feObjectDescriptions)) {
            // Blocked so that loading the text does not run memDescriptionChange and write it back
            // into the view as if the user had typed it.
            QSignalBlocker block(memDescription);
            memDescription->setPlainText(describable->GetDescription());
            memDescription->setBackgroundRole(QPalette::Base);
            memDescription->setReadOnly(false);
        } else {
            pcView->setTabVisible(pcView->indexOf(tsDescription), false);
        }
        SetEditable(true);
    }
    SetViewCaption();
    m_viewFrame->ObjectToGUI();
}

// Switches to naming mode for the new view already held in m_view. The box must become editable
// before the validator, the length limit and the text are set, since these act on its line edit.
// m_inChange keeps these steps from being taken for typing.
void TfrmEditView::PrepareNewView() {
    m_inChange = true;
    cbViews->setCurrentIndex(-1);
    cbViews->setEditable(true);
    cbViews->setValidator(UpperCaseIdentifiers() ? new TUpperValidator(cbViews) : nullptr);
    if (IKLR_SchemaOptions* options = m_schema->GetSchemaOptions())
        if (cbViews->lineEdit()) cbViews->lineEdit()->setMaxLength(options->GetMaxIdentifierLength(otView));
    cbViews->setEditText(m_view->GetName());
    {
        QSignalBlocker block(pcView);
        pcView->setCurrentWidget(tsView);
        m_lastPage = tsView;
    }
    m_inChange = false;
    m_dataFrame->SetObject(m_view);
    pcView->setTabVisible(pcView->indexOf(tsDescription),
                          Supports(feObjectDescriptions) && ::Supports<IKLR_Describable>(m_view));
    // The box is editable by now, so ShowView keeps m_view and does not copy a listed view over
    // it.
    ShowView();
    // A second new view or another schema would drop the unsaved one, so both stay off until the
    // view is saved or cancelled in btnSaveClick or btnDropClick.
    aNew->setEnabled(false);
    cbSchema->setEnabled(false);
    if (QLineEdit* edit = cbViews->lineEdit()) {
        const int length = int(m_view->GetName().size());
        edit->setCursorPosition(length);
        // CreateNew gets here before the window is shown, when it should not take the focus.
        if (isVisible()) edit->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The question

bool TfrmEditView::DescriptionDiffers() {
    // A read-only memo holds no loaded description, so it never counts as a difference.
    auto* d = m_view ? ::Supports<IKLR_Describable>(m_view) : nullptr;
    return d && !memDescription->isReadOnly() && memDescription->toPlainText() != d->GetDescription();
}

// True lets the caller go on: either the save worked or the user gave the edits up. Cancel, a
// failed check and a failed save give false, and the caller must then put its box back. After
// true, m_view may be another object or null, because SaveView hands a new view to the schema;
// callers have to read it again.
bool TfrmEditView::AskPending(const QString& key, const QString& text) {
    switch (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, key, mrYes, this)) {
    case mrYes:
        m_viewFrame->BeforeSave();
        if (TfrmMessage::Execute(m_view) != mrOk) return false;
        return SaveView();
    case mrNo: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The boxes

void TfrmEditView::cbViewsChange() {
    // While naming, the change is a typed character and not a selection: it renames the object and
    // refreshes what shows the name, without releasing anything.
    if (NamingNewView()) {
        if (!m_view) return;
        m_view->SetName(cbViews->currentText());
        SetViewCaption();
        RefreshDDLPage();
        pcViewChange();
        return;
    }
    // The question comes only when the box has left the row of the edited view. IsObjectModified
    // is true only with a view present, so the test order also guards the use of m_view.
    if (IsObjectModified() && IndexOfViewName(m_view->GetDisplayName()) != cbViews->currentIndex()) {
        // The wanted view is remembered by name, because saving raises list events that may add,
        // sort or remove rows, and an index taken earlier could then mean another view.
        const QString wanted = cbViews->currentText();
        if (!AskPending(QStringLiteral("editor.view.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different view?"))) {
            QSignalBlocker block(cbViews);
            // The user stays with the edited view, so the box goes back to its row without a
            // signal; a signal would start this method again.
            cbViews->setCurrentIndex(m_view ? IndexOfViewName(m_view->GetDisplayName()) : -1);
            return;
        }
        QSignalBlocker block(cbViews);
        if (!NamingNewView()) cbViews->setCurrentIndex(IndexOfViewName(wanted));
    }
    // The fixed sequence of a reload: free the old copy, load the row the box now shows, then fill
    // the visible page.
    ReleaseView();
    TScreenWaitScope wait;
    ShowView();
    pcViewChange();
}

void TfrmEditView::cbViewsExit() {
    if (NamingNewView() && m_view) m_view->SetName(cbViews->currentText());
}

// The result is not used here; rows enter the box only through FillViews and the list events.
void TfrmEditView::cbViewsDropDown() { m_schema->GetViews(); }

void TfrmEditView::cbSchemaChange() {
    if (!m_schemaList || cbSchema->currentIndex() < 0) return;
    // Asks before edits are lost, but only if the box differs from the schema the view belongs to.
    // On refusal the box returns to that schema without a signal.
    if (IsObjectModified()) {
        IKLR_Schema* own = m_view->GetSchema();
        if (own && cbSchema->findText(own->GetName()) != cbSchema->currentIndex()) {
            if (!AskPending(QStringLiteral("editor.view.selectnewschema"),
                            QStringLiteral("Modifications have not been saved - save before selecting a different schema?"))) {
                QSignalBlocker block(cbSchema);
                cbSchema->setCurrentIndex(cbSchema->findText(own->GetName()));
                return;
            }
        }
    }
    auto* implementor = reinterpret_cast<TObject*>(cbSchema->currentData().value<quintptr>());
    const int at = m_schemaList->IndexOfObject(implementor);
    auto* schema = at < 0 ? nullptr : ::Supports<IKLR_Schema>(m_schemaList->Get(at));
    // The schema already in use changes nothing, so the current view is kept.
    if (!schema || schema == m_schema) return;
    TScreenWaitScope wait;
    // The view is released and listening stopped while m_schema and m_views are still the old
    // ones; Unlisten after the assignment would leave this window registered on the old list.
    ReleaseView();
    Unlisten();
    m_schema = schema;
    m_views = m_schema->GetViews();
    if (m_views) m_views->RegisterListener(this);
    m_listening = true;
    // The box must be back in list mode and refilled before cbViewsChange, which ends up showing
    // an empty editor because FillViews selects nothing.
    RestoreViewBox();
    FillViews();
    cbViewsChange();
}

// ---------------------------------------------------------------------------------------------
// New, save, drop

void TfrmEditView::btnNewClick() {
    // The question is skipped in naming mode, where IsObjectModified would be true for the new
    // view in any case.
    if (!NamingNewView() && IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.view.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new view?")))
            return;
    }
    ReleaseView();
    if (isVisible()) tsView->setFocus();
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kUnit, "the schema has no object factory");
    auto* view = ::Supports<IKLR_View>(factory->CreateSchemaObject(otView));
    KLR_ASSERT(view, kUnit, "the object factory made no view");
    // The factory's object may or may not be marked new. It has to be, because saving, dropping
    // and the closing question all decide by IsNew.
    if (!view->IsNew()) view->New();
    view->SetName(GetNewObjectName(otView, QString(), QString()));
    KStringList source;
    source.SetText(GetTemplateText(m_schema, otView));
    view->SetViewSource(source);
    // Handed over once name and source are filled in, since PrepareNewView shows both.
    m_view = view;
    PrepareNewView();
}

void TfrmEditView::btnSaveClick() {
    if (!m_view) return;
    // Must come before the check and before IsChanged, so that both judge the view after the page
    // has had its turn.
    m_viewFrame->BeforeSave();
    if (TfrmMessage::Execute(m_view) != mrOk) return;
    if (m_view->IsNew()) {
        if (DSAIdentsMessageDlg(QStringLiteral("Create new view?"), mtConfirmation, mbYesNoCancel, 0,
                                QStringLiteral("editor.view.createnew"), mrYes, this) == mrYes)
            SaveView();
        return;
    }
    // The third test covers a save that committed the drop and then failed. The view is then
    // missing on the server, so saving must stay possible even without further edits.
    if (!m_view->IsChanged() && !DescriptionDiffers() && !m_dropState.Dropped()) {
        Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
        return;
    }
    TKLR_Connection* connection = Connection();
    const QString verb = KLR_ViewAlterVerb(connection ? connection->GetConnectionType() : ctUndefined);
    // The two-argument form of arg fills both places in one pass, so a view name that contains
    // "%1" is not replaced a second time.
    if (DSAIdentsMessageDlg(QStringLiteral("%1 view %2?").arg(verb, m_view->GetName()), mtConfirmation, mbYesNoCancel, 0,
                            QStringLiteral("editor.view.alter"), mrYes, this) == mrYes)
        SaveView();
}

void TfrmEditView::RunDescription(TKLR_Statement* statement, IKLR_Describable* describable) {
    KLR_RunDescriptionStatement(statement, describable);
}

void TfrmEditView::SaveDescription() {
    // Must be called inside the caller's transaction; both statements belong to m_transaction and
    // nothing is committed here.
    auto* describable = ::Supports<IKLR_Describable>(m_view);
    if (!describable) return;
    // A view without a description statement writes none of its columns' either
    if (describable->GetDescriptionSQL({}).trimmed().isEmpty()) return;
    RunDescription(m_descriptionStatement.get(), describable);
    TKLR_InterfaceList* columns = m_view->GetColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* column = ::Supports<IKLR_Describable>(columns->Get(i));
        // The first column without a description interface ends the loop; later columns are not
        // tried.
        if (!column) break;
        RunDescription(m_columnDescriptionStatement.get(), column);
    }
}

bool TfrmEditView::SaveView() {
    // Sends the view to the server and returns true only if the whole save went through; errors
    // are shown here, so callers need not report them. A new view is created and handed to the
    // schema. An existing one is altered in place or dropped and re-created, which may take more
    // than one commit.
    if (!m_view) return false;
    IKLR_View* view = m_view;
    auto* extractable = ::Supports<IKLR_DDLExtractable>(view);
    TKLR_Connection* connection = Connection();
    TOwnedDDLList ran;
    if (view->IsNew()) {
        try {
            TScreenWaitScope wait;
            // The script and the descriptions run as one unit of work. An exception leaves before
            // the recording and the hand-over below, so the view stays new in this window and can
            // be saved again.
            KLR_InTransaction(m_transaction.get(), [&] {
                TDDLList* list = extractable ? extractable->ExtractDDL({}) : nullptr;
                for (int i = 0; list && i < list->Count(); ++i) {
                    KLR_SetStatementText(m_actionStatement.get(), list->Get(i)->SQL);
                    m_actionStatement->Execute();
                    ran.Add(new TDDLItem(list->Get(i)->Title, list->Get(i)->SQL));
                }
                SaveDescription();
            });
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
            return false;
        }
        RecorderManager()->RecordStatement(connection, &ran);
        view->Loaded();
        // The schema owns it now; its list event lists it and loads a copy
        m_view = nullptr;
        // The frames are detached one by one here because ReleaseView would also free the object,
        // which now goes to the schema.
        m_viewFrame->AttachObject(nullptr);
        m_dataFrame->SetObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        // Has to happen before AddSchemaObject: leItemAdded loads the view only when the box is in
        // list mode and m_view is null.
        RestoreViewBox();
        {
            QSignalBlocker block(cbViews);
            cbViews->setCurrentIndex(-1);
        }
        aNew->setEnabled(true);
        cbSchema->setEnabled(true);
        m_schema->AddSchemaObject(view);
        // Still null if no list event loaded the view, for instance because this window has no
        // view list. The window then shows its empty state.
        if (!m_view) {
            SetEditable(false);
            SetViewCaption();
        }
        return true;
    }

    // A changed view
    if (m_dataFrame && !m_dataFrame->CanCloseData()) return false;
    // The data page is closed before the view is changed under it. If it refused just above, the
    // save stopped before any statement ran.
    if (m_dataFrame) m_dataFrame->CloseData();
    TDDLList* list = extractable ? extractable->ExtractDDL({meoDrop, meoModified}) : nullptr;
    QStringList items;
    QStringList titles;
    // Text and title are copied into two lists with the same index, which the loop and the skip
    // count below use.
    for (int i = 0; list && i < list->Count(); ++i) {
        items << list->Get(i)->SQL;
        titles << list->Get(i)->Title;
    }
    const bool recreate = connection && (connection->GetConnectionType() == ctInterBase || connection->GetConnectionType() == ctFirebird);
    // The number of leading items an earlier, half-finished save has already committed. With three
    // items and a result of 1, item 0 is not run again and items 1 and 2 are.
    const int skip = KLR_ViewItemsToSkip(items, m_dropState);
    int durable = 0;  // items of `ran` a commit made durable
    QString lastDrop;
    try {
        TScreenWaitScope wait;
        m_transaction->StartTransaction();
        // The list is offered for approval only in debugging mode; otherwise the test stops before
        // the dialog.
        if (list && ApplicationInDebuggingMode() && !TfrmDDLList::Execute(list)) {
            // Declined: nothing of this save stays, and it did not happen
            m_transaction->Rollback();
            return false;
        }
        // Declared inside the try, so it is destroyed, and the wait window hidden, before the
        // catch block shows its message.
        TWaitWindow window(recreate ? QStringLiteral("Re-creating view and grants...") : QStringLiteral("Altering view..."),
                           recreate ? int(items.size()) : 0);
        for (int i = 0; i < items.size(); ++i) {
            if (i >= skip) {
                KLR_SetStatementText(m_actionStatement.get(), items[i]);
                m_actionStatement->Execute();
                ran.Add(new TDDLItem(titles[i], items[i]));
                // Some items must be committed before the next can run. Say the drop, first of
                // three, is such an item: durable becomes 1 and a new transaction starts. If the
                // second item then fails, the rollback undoes only work after the drop.
                if (KLR_ViewCommitsAfter(items[i])) {
                    m_transaction->Commit();
                    durable = ran.Count();
                    lastDrop = items[i];
                    m_transaction->StartTransaction();
                }
            }
            // Skipped items tick as well, because the window was opened with the full item count.
            if (recreate) TfrmWaitAMoment::ProgressTick();
        }
        SaveDescription();
        m_transaction->Commit();
    } catch (const std::exception& e) {
        try {
            // The error may have come when no transaction was open, for example from starting one,
            // so this is checked first.
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
            // the first error is the one to report
        }
        // When durable is 0, m_dropState is left as it was, so a drop noted by an earlier failed
        // save is still skipped next time.
        if (durable > 0) {
            // What the committed drop made durable is recorded, and the next save starts after it
            TOwnedDDLList committed;
            // New items are made because ran frees its own; sharing them would free each twice.
            for (int i = 0; i < durable; ++i) committed.Add(new TDDLItem(ran.Get(i)->Title, ran.Get(i)->SQL));
            RecorderManager()->RecordStatement(connection, &committed);
            m_dropState.DroppedThrough = lastDrop;
        }
        ReleaseStatements();
        TfrmMessage::Execute(e);
        return false;
    }
    ReleaseStatements();
    // The items a committed drop of an earlier save made durable were recorded then
    RecorderManager()->RecordStatement(connection, &ran);
    // The final commit finished the whole job, so no drop is left half done. Kept, the note would
    // make the next save skip statements it needs.
    m_dropState.Clear();
    // Marked as loaded before the schema is told. ListEvent ignores a modification whose new item
    // is this same object, so the save does not make the window reload itself.
    view->Loaded();
    m_schema->ModifySchemaObject(view);
    RefreshDDLPage();
    return true;
}

void TfrmEditView::ReleaseStatements() {
    // A statement still prepared on the view's old definition keeps the server from altering it
    // again on this attachment
    for (TKLR_Statement* s : {m_actionStatement.get(), m_descriptionStatement.get(), m_columnDescriptionStatement.get()}) {
        // One try for each statement, so a failure on the first does not leave the others
        // prepared.
        try {
            s->Unprepare();
        } catch (...) {
            // nothing prepared
        }
    }
}

void TfrmEditView::btnDropClick() {
    // A new view exists only in this window, so dropping it means discarding it without any
    // statement. An existing one is dropped on the server first and taken out of the lists only
    // after that worked.
    if (!m_view) return;
    if (m_view->IsNew()) {
        if (DSAIdentsMessageDlg(QStringLiteral("Cancel creation of new view?"), mtConfirmation, mbYesNoCancel, 0,
                                QStringLiteral("editor.view.cancelnew"), mrYes, this) != mrYes)
            return;
        ReleaseView();
        // List mode must be back before cbViewsChange, which would otherwise take the call for a
        // typed name. The first row is shown next, or an empty editor if there is none.
        RestoreViewBox();
        {
            QSignalBlocker block(cbViews);
            cbViews->setCurrentIndex(cbViews->count() > 0 ? 0 : -1);
        }
        cbViewsChange();
        aNew->setEnabled(true);
        cbSchema->setEnabled(true);
        return;
    }
    if (DSAIdentsMessageDlg(QStringLiteral("Drop view \"%1\"?").arg(m_view->GetName()), mtWarning, mbYesNoCancel, 0,
                            QStringLiteral("editor.view.drop"), mrYes, this) != mrYes)
        return;
    auto* dropable = ::Supports<IKLR_Dropable>(m_view);
    KLR_SetStatementText(m_actionStatement.get(), dropable ? dropable->GetDropSQL() : QString());
    {
        TScreenWaitScope wait;
        // The data page lets go of the view before the server is asked to drop it.
        if (m_dataFrame) m_dataFrame->CloseData();
        KLR_InTransaction(m_transaction.get(), [&] { m_actionStatement->Execute(); });
    }
    RecorderManager()->RecordStatement(Connection(), m_actionStatement->GetSQL(), stDDL, true);
    // Copied first, because the list events raised by the next calls may run ReleaseView and free
    // m_view.
    const QString searchName = m_view->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otView);
    if (m_views) m_views->DestroyItemBySearchName(searchName);
    // If a list event has already released the view this does nothing; otherwise it frees the copy
    // of a view that no longer exists.
    ReleaseView();
    cbViewsChange();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditView::miSQLClick() {
    if (!m_view) return;
    TMetadataSelection lists{};
    // The lists are freed by hand on each way out: cancel, exception and the normal end.
    InitLists(lists);
    std::unique_ptr<KStringList> added;
    try {
        std::unique_ptr<TfrmExtractOptions> dialog(KLR_CreateForm<TfrmExtractOptions>(this, m_view));
        if (dialog->Execute() != mrOk) {
            FreeLists(lists);
            return;
        }
        TMetadataExtractOptions options = dialog->GetExtractOptions(lists, m_view);
        // Added to whatever the user chose in the dialog, so descriptions and script form are part
        // of each extract made here.
        options.Include(meoObjectDescription);
        options.Include(meoScript);
        added = ExtractDDL(m_schema, options, lists, nullptr, false);
    } catch (...) {
        FreeLists(lists);
        throw;
    }
    FreeLists(lists);
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    KStringList* lines = editor ? editor->ScriptLines() : nullptr;
    if (!lines || !added) return;
    for (const QString& line : added->Lines()) lines->Add(line);
    // An empty line sets this extract apart from whatever is added to the editor next.
    lines->Add(QString());
}

void TfrmEditView::miTriggersClick() {
    if (!m_view || m_view->IsNew()) return;
    // The trigger editor gets the list's object if there is one. This window's copy is freed at
    // the next selection, while the other window may stay open longer.
    auto* listed = m_views ? ::Supports<IKLR_Relation>(m_views->BySearchName(m_view->GetSearchName(), false)) : nullptr;
    MainWindowServices().AddMDIChild(
        TfrmEditTrigger::Create(TfrmNavigator::OwnerOf(this), m_schema, m_schemaList, listed ? listed : m_view, nullptr));
}

void TfrmEditView::miBrowseClick() {
    if (!m_view) return;
    if (TfrmEditSQL* browse = TfrmEditSQL::CreateBrowse(TfrmNavigator::OwnerOf(this), Connection(), m_view))
        MainWindowServices().AddMDIChild(browse);
}

void TfrmEditView::aExportDataExecute() {
    if (!m_view || !Seams().ExportData) return;
    // The query uses the qualified, delimited name, so a name that needs quoting still works and
    // the schema is part of it.
    Seams().ExportData(Connection(), QStringLiteral("select * from ") + m_view->GetQualifiedDelimitedName(),
                       m_view->GetDelimitedName(), m_schema);
}

void TfrmEditView::miCountRowsClick() {
    if (m_view) CountRows(m_actionStatement->GetConnection(), m_view);
}

void TfrmEditView::miDuplicateClick() {
    if (m_view && Seams().Duplicate) Seams().Duplicate(m_view, m_schemaList);
}

void TfrmEditView::aVisualQueryBuilderExecute() {
    if (!m_view || !Seams().QueryBuilder) return;
    // The page's memo may be another kind of widget. The builder then starts with empty text and
    // its result is not written back. Otherwise the text is replaced only if the builder returns
    // true, so cancelling keeps the source.
    auto* memo = qobject_cast<QsciScintilla*>(m_viewFrame->GetSourceMemo());
    QString text = memo ? memo->text() : QString();
    if (Seams().QueryBuilder(m_schema, text) && memo) memo->setText(text);
}

void TfrmEditView::btnCommentClick() {
    if (m_viewFrame) m_viewFrame->CommentSourceText();
}

void TfrmEditView::memDescriptionChange() {
    // Each edit goes straight into the view, so the question before closing or switching sees it
    // without a separate step.
    if (!m_view) return;
    if (auto* d = ::Supports<IKLR_Describable>(m_view)) d->SetDescription(memDescription->toPlainText());
}

void TfrmEditView::RefreshDDLPage() {
    if (!m_ddlFrame) return;
    // Cleared first, so the old view's text does not remain when there is no view now.
    m_ddlFrame->ClearDDL();
    if (m_view) {
        m_ddlFrame->SetObject(::Supports<IKLR_DDLExtractable>(m_view));
        m_ddlFrame->RefreshDDL();
    }
}

void TfrmEditView::pcViewChange() {
    // Only the visible page is filled, which spares the server queries for pages nobody opens. The
    // DDL page is handled without a view too, because it then has to be emptied.
    QWidget* shown = pcView->currentWidget();
    if (shown == tsDDL) {
        RefreshDDLPage();
    } else if (shown == tsDependencies && m_view) {
        // Created at the first visit; until then the member is null, which is why ReleaseView
        // tests it.
        if (!m_dependenciesFrame) {
            m_dependenciesFrame = TfrmDependencies::Create(tsDependencies, m_schema);
            tsDependencies->layout()->addWidget(m_dependenciesFrame);
        }
        m_dependenciesFrame->SetObject(::Supports<IKLR_Dependable>(m_view));
        m_dependenciesFrame->RefreshDependencies();
    } else if (shown == tsData && m_dataFrame && m_view) {
        m_dataFrame->OpenData();
    }
}

// ---------------------------------------------------------------------------------------------
// The view list's events

void TfrmEditView::ReloadChangedView() {
    // Runs from a timer, later than the event that asked for it, so the state is tested anew: the
    // view may have been released or a new one begun in the meantime.
    if (!m_view || m_view->IsNew() || NamingNewView()) return;
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.view.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different view?")))
            return;
    }
    // Tested again because saving may have replaced or removed m_view during the question.
    if (!m_view || NamingNewView()) return;
    // Read before ReleaseView, which frees the object that knows the name. If the name is no
    // longer listed, the index is -1 and the editor ends up empty.
    const int index = IndexOfViewName(m_view->GetDisplayName());
    ReleaseView();
    {
        QSignalBlocker block(cbViews);
        cbViews->setCurrentIndex(index);
    }
    ShowView();
    pcViewChange();
}

// Keeps the window in step with changes made anywhere in the schema. Apart from leAfterCreate,
// events from a list other than m_views are ignored. The box is changed with signals blocked, and
// cbViewsChange is called by hand where a reload is wanted.
void TfrmEditView::ListEvent(IKLR_ListEvent* event) {
    TKLR_InterfaceList* sender = event->GetSender();
    IKLR_BaseInterface* item = event->GetItem();
    switch (event->GetEventType()) {
    case leItemAdded: {
        if (!sender || sender != m_views) return;
        const QString name = DisplayNameOf(item);
        {
            QSignalBlocker block(cbViews);
            cbViews->addItem(name, DataOf(item));
            cbViews->model()->sort(0);
        }
        // Loads the added view only if the window is empty. This is how SaveView gets its copy of
        // a view just created, and why it clears m_view first.
        if (!m_view && m_views && !NamingNewView()) {
            {
                QSignalBlocker block(cbViews);
                cbViews->setCurrentIndex(cbViews->findText(name));
            }
            cbViewsChange();
        }
        return;
    }
    case leItemRemoved: {
        if (!sender || sender != m_views) return;
        // Searched by implementor address, so the name plays no part.
        const int index = cbViews->findData(DataOf(item));
        if (index < 0) return;
        if (index == cbViews->currentIndex() && !NamingNewView()) {
            {
                // Without the block, removing the current row would make the box select a
                // neighbour and load it.
                QSignalBlocker block(cbViews);
                cbViews->removeItem(index);
                cbViews->setCurrentIndex(-1);
            }
            ReleaseView();
            cbViewsChange();
        } else {
            QSignalBlocker block(cbViews);
            cbViews->removeItem(index);
        }
        return;
    }
    case leItemModified: {
        if (!sender || sender != m_views || !m_view || m_view->IsNew()) return;
        if (DisplayNameOf(item) != m_view->GetDisplayName()) return;
        // The schema now holds the very object edited here, so there is nothing newer to load.
        if (ImplementorOf(event->GetNewItem()) == ImplementorOf(m_view)) return;
        // The reload may ask a question and frees m_view, so it runs from the event loop and not
        // inside the list's notification. The pointer turns null if the window is gone by then.
        QPointer<TfrmEditView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->ReloadChangedView();
        });
        return;
    }
    case leBeforeDestroy: {
        if (!sender || sender != m_views) return;
        // The list and its objects are about to go, so everything that refers to them is dropped:
        // the copy, the rows with their stored addresses, and the registration. m_listening stays
        // on, which lets leAfterCreate register on the next list.
        ReleaseView();
        {
            QSignalBlocker block(cbViews);
            cbViews->setCurrentIndex(-1);
            cbViews->clear();
        }
        RestoreViewBox();
        aNew->setEnabled(true);
        // Has to come before the pointer is cleared, or the window would stay registered on a list
        // that is being destroyed.
        m_views->UnRegisterListener(this);
        m_views = nullptr;
        cbViewsChange();
        return;
    }
    case leAfterCreate:
        // Takes a list of views only while none is held, so a second announcement does not fill
        // the box or register twice.
        if (sender && sender->ObjectType() == otView && !m_views) {
            m_views = sender;
            if (m_listening) m_views->RegisterListener(this);
            FillViews();
        }
        return;
    case leItemRenamed: {
        if (!sender || sender != m_views) return;
        const QString oldName = event->GetCustomData();
        // Decided before the row and the copy change, since both the test and the old name depend
        // on the copy still being there.
        const bool edited = m_view && !m_view->IsNew() && m_view->GetDisplayName() == oldName;
        const int index = IndexOfViewName(oldName);
        if (index >= 0) cbViews->setItemText(index, DisplayNameOf(item));
        if (edited) {
            // The copy still carries the old name, and a save would write under it; a fresh copy
            // of the renamed object takes its place.
            ReleaseView();
            {
                QSignalBlocker block(cbViews);
                cbViews->setCurrentIndex(index);
            }
            cbViewsChange();
        }
        return;
    }
    case leBeforeItemReload: return;
    }
}

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditView::OpenWindowText() {
    if (!m_view) return TfrmIBSEditorForm::OpenWindowText();
    return KLR_ObjectWindowText(m_view->GetName());
}

void TfrmEditView::PrintForm() {
    if (!m_view || !m_views || !TfrmObjectEditorBase::ReportSlot()) return;
    // Prints the object from the list and not the copy, so unsaved edits are not in the report. A
    // new view is not listed yet and prints nothing.
    IKLR_BaseInterface* listed = m_views->BySearchName(m_view->GetSearchName(), false);
    if (!listed) return;
    if (TKLR_Report* report = TfrmObjectEditorBase::ReportSlot()()) PRINT_Object(report, m_schema, listed);
}

void TfrmEditView::OpenAnotherEditor() {
    QWidget* owner = TfrmNavigator::OwnerOf(this);
    if (m_view && m_view->IsNew()) {
        // The second window gets its own copy, still new, so no view has two windows that free it
        auto* copy = ::Supports<IKLR_View>(m_view->Copy());
        // Copying may give an object that no longer counts as new; FormCreate adopts the view only
        // if it does.
        if (!copy->IsNew()) copy->NewStateOnly();
        try {
            MainWindowServices().AddMDIChild(Create(owner, m_schema, m_schemaList, copy));
        } catch (...) {
            FreeObject(copy->GetImplementor());
            throw;
        }
        return;
    }
    // An existing view is passed for its name only; the other window finds the row and makes its
    // own copy.
    MainWindowServices().AddMDIChild(Create(owner, m_schema, m_schemaList, m_view));
}

QString TfrmEditView::GetObjectName() { return m_view ? m_view->GetQualifiedName() : QString(); }

// A new view counts as modified even if untouched, because closing would lose it. True also tells
// callers that m_view is not null.
bool TfrmEditView::IsObjectModified() { return m_view && (m_view->IsNew() || m_view->IsChanged()); }

bool TfrmEditView::CloseQuery() {
    // Returning false keeps the window open, with its data page and its registration untouched.
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.view.close"), QStringLiteral("Modifications have not been saved - save before closing?")))
            return false;
    }
    try {
        if (m_dataFrame) m_dataFrame->CloseData();
    } catch (...) {
        // the data page's errors do not keep the window
    }
    // Comes last, after nothing can refuse the close any more, so that list events do not reload a
    // view in a window on its way out. The destructor's own call then does nothing.
    Unlisten();
    return true;
}
