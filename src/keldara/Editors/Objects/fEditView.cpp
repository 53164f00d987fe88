/*
 * Edits one database view in a window with pages for source, description, DDL, dependencies and
 * data. Choosing a view in the box releases the old one and shows a private copy of the listed
 * object, so edits stay out of the schema's list until SaveView has run the DDL. A new view is
 * m_view itself, named through the same box, until the schema takes it over. ReleaseView is the
 * common way to let go of m_view and must run before another view takes its place. Questions about
 * unsaved work go through AskPending, which can call SaveView.
 */
#include "fEditView.h"

#include "uShowObjectEditor.h"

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

#include "fDDLFrame.h"
#include "fDependencies.h"
#include "fEditDataFrame.h"
#include "fEditSQL.h"
#include "uDropDownComboBox.h"
#include "fExtractOptions.h"
#include "uEditorStatements.h"
#include "uObjectEditorFrame.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fObjectEditorBase.h"
#include "fWaitAMoment.h"
#include "uKLR_DBObjects.h"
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

const char kEditViewUnit[] = "fEditView";

// A list that frees its items with it
class TEditViewOwnedDDLList : public TDDLList {
public:
    // SaveView leaves by several returns and by exceptions; the destructor frees the recorded
    // items on each of these ways out.
    ~TEditViewOwnedDDLList() override { FreeItems(); }
};

}  // namespace

TfrmEditView::TSeams& TfrmEditView::Seams() {
    // One set of hooks is shared by all view editors and made on the first call. SetEditable reads
    // the hooks when it runs, so a hook set later enables its action only at the next SetEditable.
    static TSeams seams;
    return seams;
}

TfrmEditView::TfrmEditView(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_View* view)
    : TfrmIBSEditorForm(owner), m_schema(schema), m_schemaList(schemaList), m_initialView(view) {
    // Only widgets and connections are made here. Whatever needs the schema's connection waits for
    // FormCreate, and m_initialView keeps the requested view until then.
    Build();
}

TfrmEditView* TfrmEditView::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_View* view) {
    TScreenWaitScope wait;
    return KLR_CreateForm<TfrmEditView>(owner, schema, schemaList, view);
}

TfrmEditView* TfrmEditView::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    // With no view passed, the form first opens on the box's own selection, and btnNewClick then
    // replaces that with a new view. The unique_ptr deletes the form if this step throws.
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
    KLR_AddEditorBars(this, tbButtons, tbSelection, false);
    KLR_AddEditorActions(
        this,
        {
            {&aNew, "aNew", QStringLiteral("New View"), 6, QStringLiteral("Ctrl+N"), true, [this] { btnNewClick(); }},
            {&aSave, "aSave", QStringLiteral("Create/Alter View"), 67, QStringLiteral("Ctrl+S"), false, [this] { btnSaveClick(); }},
            {&aDrop, "aDrop", QStringLiteral("Drop View"), 68, QStringLiteral("Ctrl+D"), false, [this] { btnDropClick(); }},
            {&aExtractDDL, "aExtractDDL", QStringLiteral("Extract DDL..."), 65, QString(), false, [this] { miSQLClick(); }},
            {&miTriggers, "miTriggers", QStringLiteral("Triggers..."), -1, QString(), false, [this] { miTriggersClick(); }},
            {&miBrowse, "miBrowse", QStringLiteral("Quick Browse Data..."), -1, QString(), false, [this] { miBrowseClick(); }},
            {&aExportData, "aExportData", QStringLiteral("Export Data..."), -1, QString(), false, [this] { aExportDataExecute(); }},
            {&miCountRows, "miCountRows", QStringLiteral("Count View Rows"), -1, QString(), false, [this] { miCountRowsClick(); }},
            {&miDuplicate, "miDuplicate", QStringLiteral("Duplicate View..."), -1, QString(), false, [this] { miDuplicateClick(); }},
            {&aVisualQueryBuilder, "aVisualQueryBuilder", QStringLiteral("Visual Query Builder"), -1, QString(), false,
             [this] { aVisualQueryBuilderExecute(); }},
            {&btnComment, "btnComment", QStringLiteral("Comment Selected Block"), -1, QString(), false, [this] { btnCommentClick(); }},
        },
        TEditorErrors::Show);
    KLR_AddToBar(tbButtons, {aNew, aSave, aDrop, aExtractDDL});
    KLR_AddDropDownButton(this, tbButtons, "pmView", QStringLiteral("View..."), {miTriggers, aExtractDDL});
    KLR_AddDropDownButton(this, tbButtons, "pmMoreTools", QStringLiteral("More Tools"), {miBrowse, aExportData, miCountRows, miDuplicate});
    KLR_AddToBar(tbButtons, {aVisualQueryBuilder, btnComment});

    cbSchema = new QComboBox(tbSelection);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    KLR_AddSelectionField(tbSelection, lblSchema, "lblSchema", QStringLiteral("Schema "), cbSchema, true);
    auto* cbViewsBox = new TDropDownComboBox(tbSelection);
    cbViewsBox->OnDropDown = [this] { cbViewsDropDown(); };
    cbViews = cbViewsBox;
    cbViews->setObjectName(QStringLiteral("cbViews"));
    cbViews->setMaxVisibleItems(24);
    cbViews->setMinimumContentsLength(28);
    cbViews->setInsertPolicy(QComboBox::NoInsert);
    KLR_AddSelectionField(tbSelection, lblView, "lblView", QStringLiteral(" View "), cbViews);
    // The box helper handles the list and the naming state, and calls back into the form through
    // these hooks. Edited hands it the current m_view, so it can relate a list event to the view
    // being edited. The hooks must be set before FormCreate binds the list, since events and
    // changes may use them from then on.
    m_box = std::make_unique<TListBoundBox>(cbViews, this, otView, TListBoundBox::DisplayNames);
    m_box->Hooks.Edited = [this] { return m_view; };
    m_box->Hooks.Change = [this] { cbViewsChange(); };
    m_box->Hooks.Release = [this] { ReleaseView(); };
    m_box->Hooks.Reload = [this] { ReloadChangedView(); };
    m_box->Hooks.Emptied = [this] {
        aNew->setEnabled(true);
        cbViewsChange();
    };

    pcView = new QTabWidget(InnerWindow());
    pcView->setObjectName(QStringLiteral("pcView"));
    tsView = KLR_AddEditorPage(pcView, "tsView", QStringLiteral("View"));
    memDescription = KLR_AddDescriptionPage(pcView, tsDescription);
    tsDDL = KLR_AddEditorPage(pcView, "tsDDL", QStringLiteral("DDL"));
    tsDependencies = KLR_AddEditorPage(pcView, "tsDependencies", QStringLiteral("Dependencies"));
    tsData = KLR_AddEditorPage(pcView, "tsData", QStringLiteral("Data"));
    InnerWindow()->setCentralWidget(pcView);
    StatusBar = KLR_AddStatusPanels(this, {60, 60, 50});

    // m_inChange marks changes made by the code itself. The box helper gets its address below, so
    // both sides respect the same flag and filling a box does not look like a choice by the user.
    connect(cbSchema, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inChange) cbSchemaChange();
    });
    m_box->Connect(this, &m_inChange);
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_inChange) memDescriptionChange();
    });
    m_lastPage = tsView;
    connect(pcView, &QTabWidget::currentChanged, this, [this] {
        // m_lastPage is updated before the m_inChange test, so it stays right when the code itself
        // switches pages. Going from Data to DDL, for example, gives left == tsData: the data is
        // closed first and then the DDL page is refreshed.
        QWidget* left = m_lastPage;
        m_lastPage = pcView->currentWidget();
        if (m_inChange) return;
        if (left == tsData && m_dataFrame) m_dataFrame->CloseData();
        pcViewChange();
    });
}

TfrmEditView::~TfrmEditView() {
    // Unlistening comes first, so that no list event reaches a half-destroyed form. The catch
    // blocks are needed because an exception that leaves a destructor ends the program.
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
    // The view is released while the frames still exist, because ReleaseView takes it out of each
    // frame before freeing it. The statements then go before the transaction they were attached
    // to.
    try {
        ReleaseView();
    } catch (...) {
    }
    delete m_dataFrame;
    m_dataFrame = nullptr;
    delete m_viewFrame;
    m_viewFrame = nullptr;
    m_actionStatement.reset();
    m_descriptionStatement.reset();
    m_columnDescriptionStatement.reset();
    m_transaction.reset();
    if (m_probe) FreeObject(std::exchange(m_probe, nullptr));
}

bool TfrmEditView::Supports(TKLR_Feature feature) const { return KLR_SchemaSupports(m_schema, feature); }

void TfrmEditView::FormCreate() {
    // The schema is needed from the next line on: its connection feeds the base form, the data
    // page, the statements and the transaction.
    KLR_ASSERT(m_schema, kEditViewUnit, "the view editor has no schema");
    SetConnection(m_schema->GetConnection());
    IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();

    // 2. The schema box only on a server with several schemas; triggers only where views have them
    KLR_FillSchemaBox(tbSelection, cbSchema, m_schemaList, m_schema);
    miTriggers->setVisible(Supports(feTriggersOnViews));
    // 3.
    if (options && cbViews->lineEdit()) cbViews->lineEdit()->setMaxLength(options->GetMaxIdentifierLength(otView));
    bool description = Supports(feObjectDescriptions);
    // 4. The probe decides the description and dependency pages
    bool dependencies = false;
    // A sample view object shows which interfaces this server's views have. The description page
    // needs both the server feature and IKLR_Describable; the dependencies page needs either
    // direction of dependency. Without a factory the dependencies page stays hidden and the
    // description page follows the feature alone. The probe is kept in m_probe and freed in the
    // destructor.
    if (IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory())
        if (IKLR_SchemaObject* probe = factory->CreateSchemaObject(otView)) {
            m_probe = probe->GetImplementor();
            description = description && ::Supports<IKLR_Describable>(probe);
            if (auto* d = ::Supports<IKLR_Dependable>(probe))
                dependencies = d->GetCanHaveDependencies() || d->GetCanHaveDependsOn();
        }
    pcView->setTabVisible(pcView->indexOf(tsDescription), description);
    pcView->setTabVisible(pcView->indexOf(tsDependencies), dependencies);

    // 5. The DDL page; the view page with its toolbar docked beside the buttons
    m_ddlFrame = KLR_PlaceDDLFrame(this, m_schema, tsDDL);
    m_viewFrame = KLR_PlaceServerPage(this, m_schema, GUIEditorPage::View, tsView, QStringLiteral("The server offers no view page."));
    // The buttons on the first row; the page's toolbar first on the second, the selection after it
    QMainWindow* inner = InnerWindow();
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBarBreak(Qt::TopToolBarArea);
    tbAdditionalButtons = KLR_DockPageToolbar(this, m_viewFrame);
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);

    // 6. The status bar; the data page
    m_viewFrame->SetStatusBar(StatusBar);
    TKLR_Connection* connection = m_schema->GetConnection();
    m_dataFrame = new TfrmEditDataFrame(this, connection, ekView);
    m_dataFrame->setParent(tsData);
    tsData->layout()->addWidget(m_dataFrame);

    // 7. Statements and transaction; colons and question marks of a source are no parameters
    m_actionStatement.reset(KLR_GetStatement(connection, QStringLiteral("View Editor")));
    m_actionStatement->SetParamCheck(false);
    m_descriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("View Editor")));
    m_columnDescriptionStatement.reset(KLR_GetStatement(connection, QStringLiteral("View Editor")));
    m_transaction.reset(KLR_GetTransaction(connection, true));
    // All three statements share one transaction, so DDL and descriptions commit or roll back
    // together wherever SaveView puts them in the same unit.
    for (TKLR_Statement* s : {m_actionStatement.get(), m_descriptionStatement.get(), m_columnDescriptionStatement.get()})
        s->SetTransaction(m_transaction.get());

    // 8.
    m_box->Bind(m_schema->GetViews());
    m_box->Fill();
    m_captionPrefix = KLR_EditorCaptionPrefix(QStringLiteral("View Editor"));
    SetCaption(m_captionPrefix + QStringLiteral(" []"));

    // The language texts, the toolbars' layout (after the frame's toolbar joined) and the list
    TfrmIBSEditorForm::FormCreate();
    {
        // Signals are blocked, so the page handler does not run and open a page before a view is
        // shown. Since that handler also keeps m_lastPage, it has to be set by hand here.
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
        if (view) m_box->Select(m_box->IndexOfName(view->GetDisplayName()));
        cbViewsChange();
    }
    m_listening = true;
}

void TfrmEditView::Unlisten() {
    // Makes a second call harmless: CloseQuery unlistens and the destructor does so again. The
    // flag is cleared before the calls below, so an exception in them does not lead to another
    // attempt.
    if (!m_listening) return;
    m_listening = false;
    m_box->Unbind();
    KLR_StopListeningToSchemaLists(m_schema, this);
}

bool TfrmEditView::NamingNewView() const { return m_box->Naming(); }

TKLR_InterfaceList* TfrmEditView::Views() const { return m_box->List(); }

void TfrmEditView::SetViewCaption() {
    SetCaption(m_captionPrefix + QStringLiteral(" [") + (m_view ? cbViews->currentText() : QString()) + QLatin1Char(']'));
}

// ---------------------------------------------------------------------------------------------
// Showing and letting go

void TfrmEditView::ReleaseView() {
    // Each frame drops its pointer before the object is freed, or it would be left pointing at
    // freed memory. The null tests matter because the destructor can run after a FormCreate that
    // did not get as far as making the frames.
    if (m_dataFrame) m_dataFrame->SetObject(nullptr);
    if (m_dependenciesFrame) m_dependenciesFrame->SetObject(nullptr);
    if (m_viewFrame) m_viewFrame->AttachObject(nullptr);
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    // The drop state belongs to the view being released; carried over, it could make the next
    // view's save skip items that were never run.
    m_dropState.Clear();
    // m_view is null before FreeObject runs, so code called during the freeing finds no view
    // instead of a dying one.
    if (IKLR_View* view = std::exchange(m_view, nullptr)) FreeObject(view->GetImplementor());
}

void TfrmEditView::SetEditable(bool on) {
    if (m_viewFrame) {
        if (on) m_viewFrame->EnableGUI();
        else m_viewFrame->DisableGUI();
    }
    for (QAction* a : {aSave, aDrop, aExtractDDL, miCountRows, miTriggers, miBrowse, btnComment}) a->setEnabled(on);
    // These three actions depend on hooks as well as on a view: while a hook is unset its action
    // stays off, even when a view is shown.
    aVisualQueryBuilder->setEnabled(on && bool(Seams().QueryBuilder));
    aExportData->setEnabled(on && bool(Seams().ExportData));
    miDuplicate->setEnabled(on && bool(Seams().Duplicate));
}

void TfrmEditView::ShowView() {
    // Expects m_view to be null, or to be the new view being named. In naming mode it is kept;
    // otherwise the selected entry is copied, and the copy is this form's to free in ReleaseView.
    // With nothing selected m_view stays null, and the pages and commands are switched off.
    if (!NamingNewView()) {
        if (auto* listed = m_box->Selected<IKLR_View>("IKLR_View")) m_view = ::Supports<IKLR_View>(listed->Copy());
    }
    m_viewFrame->AttachObject(m_view);
    if (!m_view) {
        m_viewFrame->DisableGUI();
        KLR_ShowDescription(memDescription, nullptr);
        SetEditable(false);
    } else {
        m_dataFrame->SetObject(m_view);
        m_viewFrame->EnableGUI();
        auto* describable = ::Supports<IKLR_Describable>(m_view);
        if (describable && Supports(feObjectDescriptions)) {
            KLR_ShowDescription(memDescription, describable);
        } else {
            pcView->setTabVisible(pcView->indexOf(tsDescription), false);
        }
        SetEditable(true);
    }
    SetViewCaption();
    m_viewFrame->ObjectToGUI();
}

void TfrmEditView::PrepareNewView() {
    // Naming mode must start before ShowView. Otherwise ShowView would overwrite m_view with a
    // copy of the selected entry and the new view would be lost.
    m_box->StartNaming(m_schema, m_view->GetName());
    {
        QSignalBlocker block(pcView);
        pcView->setCurrentWidget(tsView);
        m_lastPage = tsView;
    }
    m_dataFrame->SetObject(m_view);
    pcView->setTabVisible(pcView->indexOf(tsDescription),
                          Supports(feObjectDescriptions) && ::Supports<IKLR_Describable>(m_view));
    ShowView();
    // New and the schema box stay off while a new view is being named. SaveView and btnDropClick
    // turn them on again when the naming ends.
    aNew->setEnabled(false);
    cbSchema->setEnabled(false);
    if (QLineEdit* edit = cbViews->lineEdit()) {
        const int length = int(m_view->GetName().size());
        edit->setCursorPosition(length);
        if (isVisible()) edit->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// The question

bool TfrmEditView::DescriptionDiffers() {
    // A read-only description box never counts as different, nor does a view without descriptions.
    auto* d = m_view ? ::Supports<IKLR_Describable>(m_view) : nullptr;
    return d && !memDescription->isReadOnly() && memDescription->toPlainText() != d->GetDescription();
}

bool TfrmEditView::AskPending(const QString& key, const QString& text) {
    // Callers go on only when this returns true. BeforeSave is passed along to bring the page's
    // edits into the view, and SaveView's result tells the helper whether the save worked, so a
    // failed save can keep the user on the current view.
    return KLR_AskPendingSave(this, key, text, m_view, [this] { m_viewFrame->BeforeSave(); }, [this] { return SaveView(); });
}

// ---------------------------------------------------------------------------------------------
// The boxes

void TfrmEditView::cbViewsChange() {
    // In naming mode the box is a name field, not a selector: a change of its text renames m_view
    // and refreshes the caption and the DDL. Nothing is released or loaded on this path.
    if (NamingNewView()) {
        if (!m_view) return;
        m_view->SetName(cbViews->currentText());
        SetViewCaption();
        RefreshDDLPage();
        pcViewChange();
        return;
    }
    // The question comes before ReleaseView, because releasing frees the copy together with its
    // unsaved edits. On a refusal the method ends with the old view still shown.
    if (!m_box->ConfirmMove(IsObjectModified(), [this] {
            return AskPending(QStringLiteral("editor.view.selectnew"),
                              QStringLiteral("Modifications have not been saved - save before selecting a different view?"));
        }))
        return;
    ReleaseView();
    TScreenWaitScope wait;
    ShowView();
    pcViewChange();
}

void TfrmEditView::cbViewsExit() {
    if (NamingNewView() && m_view) m_view->SetName(cbViews->currentText());
}

void TfrmEditView::cbViewsDropDown() { m_schema->GetViews(); }

void TfrmEditView::cbSchemaChange() {
    // The view's own schema is passed only when there are unsaved changes; IsObjectModified being
    // true also guarantees that m_view is not null here. A null result means that the schema stays
    // as it is.
    IKLR_Schema* schema = KLR_PickedSchema(cbSchema, m_schemaList, m_schema, IsObjectModified() ? m_view->GetSchema() : nullptr,
                                           QStringLiteral("editor.view.selectnewschema"),
                                           [this](const QString& key, const QString& text) { return AskPending(key, text); });
    if (!schema) return;
    TScreenWaitScope wait;
    // The view is released and the listening undone while m_schema is still the old schema, since
    // Unlisten stops listening on whatever m_schema points to. Only then are the new schema's
    // views bound and shown.
    ReleaseView();
    Unlisten();
    m_schema = schema;
    m_box->Bind(m_schema->GetViews());
    m_listening = true;
    m_box->StopNaming();
    m_box->Fill();
    cbViewsChange();
}

// ---------------------------------------------------------------------------------------------
// New, save, drop

void TfrmEditView::btnNewClick() {
    if (!NamingNewView() && IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.view.beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new view?")))
            return;
    }
    // From here the old view is gone, so the question above has to be settled first. The new view
    // gets a generated name and the schema's template as source before it becomes m_view, because
    // PrepareNewView reads the name from it.
    ReleaseView();
    if (isVisible()) tsView->setFocus();
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, kEditViewUnit, "the schema has no object factory");
    auto* view = ::Supports<IKLR_View>(factory->CreateSchemaObject(otView));
    KLR_ASSERT(view, kEditViewUnit, "the object factory made no view");
    if (!view->IsNew()) view->New();
    view->SetName(GetNewObjectName(otView, QString(), QString()));
    KStringList source;
    source.SetText(GetTemplateText(m_schema, otView));
    view->SetViewSource(source);
    m_view = view;
    PrepareNewView();
}

void TfrmEditView::btnSaveClick() {
    if (!m_view) return;
    // Brings the page's edits into m_view first; the check on the next line and the IsNew and
    // IsChanged tests work on the object, not on the controls.
    m_viewFrame->BeforeSave();
    if (TfrmMessage::Execute(m_view) != mrOk) return;
    if (m_view->IsNew()) {
        if (KLR_Confirmed(this, QStringLiteral("Create new view?"), QStringLiteral("editor.view.createnew")))
            SaveView();
        return;
    }
    // The third test matters after a failed save: if its drop was already committed, the server no
    // longer has the view. Saving must then stay possible even when nothing else has changed.
    if (!m_view->IsChanged() && !DescriptionDiffers() && !m_dropState.Dropped()) {
        Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
        return;
    }
    TKLR_Connection* connection = Connection();
    const QString verb = KLR_ViewAlterVerb(connection ? connection->GetConnectionType() : ctUndefined);
    if (KLR_Confirmed(this, QStringLiteral("%1 view %2?").arg(verb, m_view->GetName()), QStringLiteral("editor.view.alter")))
        SaveView();
}

void TfrmEditView::RunDescription(TKLR_Statement* statement, IKLR_Describable* describable) {
    KLR_RunDescriptionStatement(statement, describable);
}

void TfrmEditView::SaveDescription() {
    auto* describable = ::Supports<IKLR_Describable>(m_view);
    if (!describable) return;
    // A view without a description statement writes none of its columns' either
    if (describable->GetDescriptionSQL({}).trimmed().isEmpty()) return;
    RunDescription(m_descriptionStatement.get(), describable);
    TKLR_InterfaceList* columns = m_view->GetColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* column = ::Supports<IKLR_Describable>(columns->Get(i));
        // The columns are taken to be of one kind, so the first one without descriptions ends the
        // loop.
        if (!column) break;
        RunDescription(m_columnDescriptionStatement.get(), column);
    }
}

bool TfrmEditView::SaveView() {
    // Returns true only when the view was saved, and AskPending relies on that. False covers a
    // missing view, data that cannot be closed, a declined DDL list and an error, which has been
    // shown by then. New and changed views take separate paths, because only a changed view may
    // need commits between its items.
    if (!m_view) return false;
    IKLR_View* view = m_view;
    auto* extractable = ::Supports<IKLR_DDLExtractable>(view);
    TKLR_Connection* connection = Connection();
    TEditViewOwnedDDLList ran;
    if (view->IsNew()) {
        try {
            TScreenWaitScope wait;
            // A new view's DDL items and descriptions run as one unit. If one fails, the method
            // returns before the recording, so the recorder gets nothing of the attempt and m_view
            // stays open for another try.
            KLR_InTransaction(m_transaction.get(), [&] {
                TDDLList* list = extractable ? extractable->ExtractDDL({}) : nullptr;
                for (int i = 0; list && i < list->Count(); ++i) {
                    KLR_SetStatementText(m_actionStatement.get(), list->Get(i)->SQL);
                    m_actionStatement->Execute();
                    // Items are added only after they have run, so this list never holds a
                    // statement that failed.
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
        m_viewFrame->AttachObject(nullptr);
        m_dataFrame->SetObject(nullptr);
        m_ddlFrame->SetObject(nullptr);
        m_box->StopNaming();
        m_box->Select(-1);
        aNew->setEnabled(true);
        cbSchema->setEnabled(true);
        m_schema->AddSchemaObject(view);
        // Still null if no list event has loaded a copy; the commands are then turned off and the
        // caption emptied.
        if (!m_view) {
            SetEditable(false);
            SetViewCaption();
        }
        return true;
    }

    // A changed view
    if (m_dataFrame && !m_dataFrame->CanCloseData()) return false;
    if (m_dataFrame) m_dataFrame->CloseData();
    TDDLList* list = extractable ? extractable->ExtractDDL({meoDrop, meoModified}) : nullptr;
    QStringList items;
    QStringList titles;
    for (int i = 0; list && i < list->Count(); ++i) {
        items << list->Get(i)->SQL;
        titles << list->Get(i)->Title;
    }
    const bool recreate = connection && (connection->GetConnectionType() == ctInterBase || connection->GetConnectionType() == ctFirebird);
    // After an earlier save whose drop was committed, the leading items up to that drop must not
    // run again, since the view they drop is gone. In the usual case there is nothing to skip.
    const int skip = KLR_ViewItemsToSkip(items, m_dropState);
    int durable = 0;  // items of `ran` a commit made durable
    QString lastDrop;
    try {
        TScreenWaitScope wait;
        m_transaction->StartTransaction();
        if (list && ApplicationInDebuggingMode() && !TfrmDDLList::Execute(list)) {
            // Declined: nothing of this save stays, and it did not happen
            m_transaction->Rollback();
            return false;
        }
        TEditorWaitWindow window(QStringLiteral("Please wait..."), recreate ? QStringLiteral("Re-creating view and grants...") : QStringLiteral("Altering view..."),
                           recreate ? int(items.size()) : 0);
        // Take three items, drop, create and grant, with a commit after the drop. Once the drop
        // has run, ran holds 1 item, so durable becomes 1 and lastDrop is its SQL. If the create
        // then fails, the rollback undoes only work after the drop, and the catch block records
        // that one item. The next save can skip it and begin with the create.
        for (int i = 0; i < items.size(); ++i) {
            if (i >= skip) {
                KLR_SetStatementText(m_actionStatement.get(), items[i]);
                m_actionStatement->Execute();
                ran.Add(new TDDLItem(titles[i], items[i]));
                if (KLR_ViewCommitsAfter(items[i])) {
                    m_transaction->Commit();
                    durable = ran.Count();
                    lastDrop = items[i];
                    // A new transaction starts at once, so the remaining items and the
                    // descriptions still form one unit that the last Commit closes.
                    m_transaction->StartTransaction();
                }
            }
            // Skipped items count too, because the window was sized by items.size(): with 4 items
            // and skip 1, three run and the progress still makes 4 ticks.
            if (recreate) TfrmWaitAMoment::ProgressTick();
        }
        SaveDescription();
        m_transaction->Commit();
    } catch (const std::exception& e) {
        try {
            // The error may have come from a point where no transaction was open, for example from
            // starting one, so this is tested first.
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
            // the first error is the one to report
        }
        // With durable at 0 the drop state is left alone. If an earlier save had committed its
        // drop and this retry fails before another commit, that drop is still remembered.
        if (durable > 0) {
            // What the committed drop made durable is recorded, and the next save starts after it
            TEditViewOwnedDDLList committed;
            // New items are made, because both lists free what they hold; sharing the pointers
            // would free them twice.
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
    // The view exists again on the server, so the remembered drop must go, or the next save would
    // skip items it has to run.
    m_dropState.Clear();
    view->Loaded();
    // The list event that follows may come back through ReloadChangedView and free this object, so
    // the local pointer is not used after this call. Loaded runs before it, because
    // ReloadChangedView asks about unsaved changes when the view counts as modified.
    // RefreshDDLPage reads m_view afresh.
    m_schema->ModifySchemaObject(view);
    RefreshDDLPage();
    return true;
}

void TfrmEditView::ReleaseStatements() {
    // A statement still prepared on the view's old definition keeps the server from altering it
    // again on this attachment
    for (TKLR_Statement* s : {m_actionStatement.get(), m_descriptionStatement.get(), m_columnDescriptionStatement.get()}) {
        // Each statement has its own try, so a failure in one does not keep the others prepared.
        try {
            s->Unprepare();
        } catch (...) {
            // nothing prepared
        }
    }
}

void TfrmEditView::btnDropClick() {
    if (!m_view) return;
    if (m_view->IsNew()) {
        if (!KLR_Confirmed(this, QStringLiteral("Cancel creation of new view?"), QStringLiteral("editor.view.cancelnew")))
            return;
        // Releasing first leaves no modified view for cbViewsChange to ask about. Naming must stop
        // before that call as well, or it would take the text in the box as a new name. The first
        // listed view is then shown, or none when the list is empty.
        ReleaseView();
        m_box->StopNaming();
        m_box->Select(cbViews->count() > 0 ? 0 : -1);
        cbViewsChange();
        aNew->setEnabled(true);
        cbSchema->setEnabled(true);
        return;
    }
    if (!KLR_Confirmed(this, QStringLiteral("Drop view \"%1\"?").arg(m_view->GetName()), QStringLiteral("editor.view.drop"), mtWarning))
        return;
    auto* dropable = ::Supports<IKLR_Dropable>(m_view);
    KLR_SetStatementText(m_actionStatement.get(), dropable ? dropable->GetDropSQL() : QString());
    {
        TScreenWaitScope wait;
        // The data page lets go of the view before the drop runs. An error in the drop leaves this
        // method as an exception, so the recording and the removal from the lists below happen
        // only after a successful drop.
        if (m_dataFrame) m_dataFrame->CloseData();
        KLR_InTransaction(m_transaction.get(), [&] { m_actionStatement->Execute(); });
    }
    RecorderManager()->RecordStatement(Connection(), m_actionStatement->GetSQL(), stDDL, true);
    // Copied before the lists change, because their events reach this form through m_box, whose
    // Release hook frees m_view.
    const QString searchName = m_view->GetSearchName();
    m_schema->DropObjectBySearchName(searchName, otView);
    if (TKLR_InterfaceList* views = m_box->List()) views->DestroyItemBySearchName(searchName);
    ReleaseView();
    cbViewsChange();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmEditView::miSQLClick() {
    if (!m_view) return;
    TMetadataSelection lists{};
    InitLists(lists);
    // The selection lists are plain data with no cleanup of their own, so they are freed by hand
    // on all three ways out: cancel, exception and success.
    std::unique_ptr<KStringList> added;
    try {
        std::unique_ptr<TfrmExtractOptions> dialog(KLR_CreateForm<TfrmExtractOptions>(this, m_view));
        if (dialog->Execute() != mrOk) {
            FreeLists(lists);
            return;
        }
        TMetadataExtractOptions options = dialog->GetExtractOptions(lists, m_view);
        // Descriptions and script form are added whatever the dialog returned, since the result
        // goes into a script editor.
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
    // Without a current SQL editor the extracted DDL is dropped. Otherwise its lines go to the end
    // of the script, followed by an empty line that separates it from the next extract.
    if (!lines || !added) return;
    for (const QString& line : added->Lines()) lines->Add(line);
    lines->Add(QString());
}

void TfrmEditView::miTriggersClick() {
    if (!m_view || m_view->IsNew()) return;
    auto* listed = Views() ? ::Supports<IKLR_Relation>(Views()->BySearchName(m_view->GetSearchName(), false)) : nullptr;
    // the trigger editor on the view, as the navigator opens it
    TObjectEditorRequest request;
    request.Kind = otTrigger;
    request.List = m_schemaList;
    request.Focus.Owner = TfrmNavigator::OwnerOf(this);
    request.Focus.Schema = m_schema;
    // The listed object is preferred to m_view, because m_view is this form's copy and is freed as
    // soon as another view is selected.
    request.Focus.Relation = listed ? listed : m_view;
    request.Focus.Connection = Connection();
    KLR_ShowObjectEditor(request);
}

void TfrmEditView::miBrowseClick() {
    if (!m_view) return;
    KLR_ShowSQLEditor(KLR_BrowseRequest(TfrmNavigator::OwnerOf(this), Connection(), m_view));
}

void TfrmEditView::aExportDataExecute() {
    if (!m_view || !Seams().ExportData) return;
    // The query uses the qualified name, so it does not depend on a current schema; the plain
    // delimited name goes along as a separate argument.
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
    auto* memo = qobject_cast<QsciScintilla*>(m_viewFrame->GetSourceMemo());
    QString text = memo ? memo->text() : QString();
    // The builder edits the text in place and returns true when it is to be kept. Only then is the
    // source replaced, so cancelling leaves it as it was.
    if (Seams().QueryBuilder(m_schema, text) && memo) memo->setText(text);
}

void TfrmEditView::btnCommentClick() {
    if (m_viewFrame) m_viewFrame->CommentSourceText();
}

void TfrmEditView::memDescriptionChange() {
    if (!m_view) return;
    // The text goes into the object as it is typed, so the pending-save question and the DDL page
    // work with the current description.
    if (auto* d = ::Supports<IKLR_Describable>(m_view)) d->SetDescription(memDescription->toPlainText());
}

void TfrmEditView::RefreshDDLPage() { KLR_RefreshDDLPage(m_ddlFrame, m_view); }

void TfrmEditView::pcViewChange() {
    // The helper returns true when it has dealt with the current page, which leaves only the data
    // page to handle. m_dependenciesFrame goes in by address, so the helper can set it; until then
    // it is null, which is why ReleaseView tests it.
    if (KLR_RefreshEditorPage({pcView, tsDDL, m_ddlFrame, tsDependencies, &m_dependenciesFrame, m_schema}, m_view)) return;
    if (pcView->currentWidget() == tsData && m_dataFrame && m_view) m_dataFrame->OpenData();
}

// ---------------------------------------------------------------------------------------------
// The view list's events

void TfrmEditView::ReloadChangedView() {
    // A new view, or one being named, has no listed version to reload from, so it is left alone.
    if (!m_view || m_view->IsNew() || NamingNewView()) return;
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.view.selectnew"),
                        QStringLiteral("Modifications have not been saved - save before selecting a different view?")))
            return;
    }
    // Tested again because the question may have saved the view, and the list events of that save
    // can change or release m_view.
    if (!m_view || NamingNewView()) return;
    // The index is looked up before ReleaseView, which frees the object that supplies the name.
    // ShowView then copies the listed object afresh.
    const int index = m_box->IndexOfName(m_view->GetDisplayName());
    ReleaseView();
    m_box->Select(index);
    ShowView();
    pcViewChange();
}

void TfrmEditView::ListEvent(IKLR_ListEvent* event) { m_box->ListEvent(event, this); }

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmEditView::OpenWindowText() { return KLR_EditorWindowText(this, m_view); }

void TfrmEditView::PrintForm() { KLR_PrintListedObject(m_schema, Views(), m_view); }

void TfrmEditView::OpenAnotherEditor() {
    KLR_OpenAnotherEditor<IKLR_View>(
        m_view, [this](IKLR_View* view) { return KLR_ShowAnotherEditor(this, otView, view, m_schema, m_schemaList); });
}

QString TfrmEditView::GetObjectName() { return m_view ? m_view->GetQualifiedName() : QString(); }

// A new view counts as modified even when untouched, so leaving it leads to the question.
bool TfrmEditView::IsObjectModified() { return m_view && (m_view->IsNew() || m_view->IsChanged()); }

bool TfrmEditView::CloseQuery() {
    if (IsObjectModified()) {
        if (!AskPending(QStringLiteral("editor.view.close"), QStringLiteral("Modifications have not been saved - save before closing?")))
            return false;
    }
    try {
        // The data is closed only after the user has agreed to leave, so staying keeps the data
        // page open.
        if (m_dataFrame) m_dataFrame->CloseData();
    } catch (...) {
        // the data page's errors do not keep the window
    }
    // Done once closing is certain, so that list events no longer load views into a window that is
    // going away. A refused close returns earlier and keeps listening.
    Unlisten();
    return true;
}
