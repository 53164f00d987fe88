/*
 * Drives the editor window for one stored routine of a schema, with m_kind deciding whether it
 * acts as a procedure or a function editor. The base form selects, saves and frees the object;
 * this code adds a message list, a plan page, a data/results page, XML files and a shared SQL
 * editor. Saves and drops use m_transaction, while runs, plan preparation and the SQL editor share
 * m_runTransaction. What borrows that run transaction must be gone before it is, which sets the
 * order in CloseQuery and the destructor. Switching to the plan or data page itself starts work,
 * so code that turns pages blocks signals or sets m_inPageChange.
 */
#include "fEditRoutine.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <Qsci/qsciscintilla.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "fEditDataFrame.h"
#include "fEditSQL.h"
#include "fExtractModified.h"
#include "fIBSEditorFrame.h"
#include "fIBSFrame.h"
#include "Tools/Debugger/uDebugDMLStatements.h"
#include "Tools/Debugger/uDebugLoopStatements.h"
#include "Tools/Debugger/uDebugProcedure.h"
#include "uKLR_GUIFactory.h"
#include "uSyntaxEditor.h"
#include "fNavigator.h"
#include "fMessage.h"
#include "KPrompter.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uRecorder.h"

namespace {

// Stands for "no file": aSaveToFileExecute compares m_fileName with it to decide between writing
// at once and asking for a name.
const QString kUnnamed = QStringLiteral("-Unnamed-");

// The hourglass of the shell for as long as the object lives
const QString kCodeImage = QStringLiteral("Code");
// Key of the text style that GoToPlanStatement adds to a memo the first time it needs it there,
// and reuses afterwards.
const QString kEditRoutineMarkedBlock = QStringLiteral("Marked Block");

// A filter in the "Text|*.x|All|*.*" form as a Qt filter ("Text;;All")
QString QtFilter(const QString& filter) {
    // Texts and patterns alternate, so only the even parts are kept: "SQL|*.sql|All|*.*" gives
    // "SQL;;All". Qt reads its pattern from parentheses inside the text, so a filter works only
    // when the text carries it, as in "SQL (*.sql)". A last text without a pattern is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts.at(i);
    return out.join(QStringLiteral(";;"));
}

}  // namespace

// One set of hooks shared by all routine editors, made on first use. A hook may be empty and is
// tested before its call: without ParamValues, for instance, a selectable routine that takes
// inputs is not run.
TfrmEditRoutine::TSeams& TfrmEditRoutine::Seams() {
    static TSeams seams;
    return seams;
}

TfrmEditRoutine::TfrmEditRoutine(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                 const TRoutineEditorKind& kind, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, kind.ObjectType, object), m_kind(kind), m_fileName(kUnnamed) {
    resize(m_kind.InitialWidth, height());
    // Must come before the data frame is made, because it creates tsDataGrid and the layout that
    // the frame is put into.
    BuildRoutineControls();
    // The data page runs on the window's connection; what it shows is never live and never edited
    m_dataFrame = new TfrmEditDataFrame(this, schema->GetConnection(), m_kind.EditorKind);
    m_dataFrame->setParent(tsDataGrid);
    tsDataGrid->layout()->addWidget(m_dataFrame);
    m_dataFrame->SetReadOnly(true);
}

// Builds the actions, pages and status bar once, from the constructor. Whatever depends on the
// schema type, such as the visibility of the plan page and the syntax check, is settled later in
// FormCreate.
void TfrmEditRoutine::BuildRoutineControls() {
    QMainWindow* inner = InnerWindow();
    TImageList* images = KLR_StdImgList();
    // Each action starts disabled and is switched on by SetEditing, or right below when it needs
    // no object. An image below zero means no icon. The action is added to the window as well as
    // the toolbar, so its shortcut also works for actions that have no button.
    auto action = [&](const char* name, const QString& text, int image, const QString& key, bool toolbar) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (images && image >= 0) a->setIcon(images->Icon(image));
        if (!key.isEmpty()) a->setShortcut(QKeySequence(key));
        a->setEnabled(false);
        if (toolbar) tbButtons->addAction(a);
        addAction(a);
        return a;
    };
    // The function editor offers Duplicate and Re-compile in a drop-down after Extract DDL
    if (m_kind.ObjectType == otStoredFunction) {
        aMoreTools = new QAction(QStringLiteral("More Tools"), this);
        aMoreTools->setObjectName(QStringLiteral("aMoreTools"));
        if (images) aMoreTools->setIcon(images->Icon(64));
        aMoreTools->setMenu(new QMenu(this));
        tbButtons->addAction(aMoreTools);
        // The toolbar has a button for the action only after addAction. InstantPopup makes a click
        // on it open the menu, since aMoreTools has no handler of its own.
        if (auto* button = qobject_cast<QToolButton*>(tbButtons->widgetForAction(aMoreTools)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    tbButtons->addSeparator();
    aLoadFromFile = action("aLoadFromFile", QStringLiteral("Load From File"), 8, QString(), true);
    // Loading a file needs no current routine, so this stays enabled when SetEditing turns the
    // others off.
    aLoadFromFile->setEnabled(true);
    aSaveToFile = action("aSaveToFile", QStringLiteral("Save"), 9, QString(), true);
    aSaveToFile->setToolTip(QStringLiteral("Save To File"));
    aSaveToFileAs = action("aSaveToFileAs", QStringLiteral("Save As..."), -1, QString(), false);
    tbButtons->addSeparator();
    aVisualQueryBuilder = action("aVisualQueryBuilder", QStringLiteral("Visual Query Builder"), 133, QString(), true);
    aComment = action("aComment", QStringLiteral("Comment Selected Block or Line"), 134, QStringLiteral("Ctrl+Shift+C"), true);
    tbButtons->addSeparator();
    aRun = action("aRun", m_kind.RunHint, 40, QStringLiteral("F9"), true);
    aDebug = action("aDebug", m_kind.DebugHint, 175, QStringLiteral("Ctrl+F9"), m_kind.HasDebugger);
    // setShortcuts replaces the single key given to action(), so Ctrl+F9 has to be listed again
    // beside Shift+F9.
    aDebug->setShortcuts({QKeySequence(QStringLiteral("Ctrl+F9")), QKeySequence(QStringLiteral("Shift+F9"))});
    aDebug->setVisible(false);
    aSyntaxCheck = action("aSyntaxCheck", QStringLiteral("Syntax Check"), 179, QString(), true);
    aSQLEditor = action("aSQLEditor", m_kind.SQLEditorHint, 14, QString(), true);
    aSQLEditor->setEnabled(true);
    miDuplicate = action("miDuplicate", m_kind.DuplicateCaption, -1, QString(), false);
    miRecompile = action("miRecompile", m_kind.RecompileCaption, -1, QString(), false);
    // Only the function editor has this menu. For procedures the two actions exist on the window
    // without a menu entry here.
    if (aMoreTools) aMoreTools->menu()->addActions({miDuplicate, miRecompile});

    connect(aLoadFromFile, &QAction::triggered, this, [this] { aLoadFromFileExecute(); });
    connect(aSaveToFile, &QAction::triggered, this, [this] { aSaveToFileExecute(); });
    connect(aSaveToFileAs, &QAction::triggered, this, [this] { aSaveToFileAsExecute(); });
    connect(aVisualQueryBuilder, &QAction::triggered, this, [this] { aVisualQueryBuilderExecute(); });
    connect(aComment, &QAction::triggered, this, [this] { btnCommentClick(); });
    // RunRoutine lets exceptions through to its caller, and Qt does not support one leaving a
    // slot, so it is caught and shown here. The same holds for the other handlers with a try
    // block.
    connect(aRun, &QAction::triggered, this, [this] {
        try {
            RunRoutine();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    connect(aSyntaxCheck, &QAction::triggered, this, [this] { aSyntaxCheckExecute(); });
    connect(aSQLEditor, &QAction::triggered, this, [this] { btnSQLEditorClick(); });
    connect(miRecompile, &QAction::triggered, this, [this] { miRecompileClick(); });
    connect(miDuplicate, &QAction::triggered, this, [this] {
        IKLR_SchemaObject* object = CurrentSchemaObject();
        if (object && Seams().Duplicate) Seams().Duplicate(object, SchemaList());
    });

    // The save and the drop of routines ask their own questions
    disconnect(aSaveObject, nullptr, this, nullptr);
    disconnect(aDropObject, nullptr, this, nullptr);
    disconnect(aExtractObjectDDL, nullptr, this, nullptr);
    // The new handlers have to be connected after the three disconnects, which remove every
    // connection from these actions to this window. If the base's connections stayed, one click
    // would run both handlers.
    connect(aExtractObjectDDL, &QAction::triggered, this, [this] {
        try {
            miDDLClick();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    connect(aSaveObject, &QAction::triggered, this, [this] { btnSaveClick(); });
    connect(aDropObject, &QAction::triggered, this, [this] { btnDropClick(); });

    // The message list below the server page
    tvMessages = new QTreeWidget(tsObject);
    tvMessages->setObjectName(QStringLiteral("tvMessages"));
    tvMessages->setRootIsDecorated(false);
    tvMessages->setColumnCount(3);
    tvMessages->setHeaderLabels({QString(), QStringLiteral("Line"), QStringLiteral("Message")});
    tvMessages->header()->resizeSection(0, 20);
    tvMessages->header()->resizeSection(1, 40);
    tvMessages->setMinimumHeight(40);
    // Selecting a row moves the caret to its source position. The double-click repeats that for a
    // row that is already current, which sends no change signal. Clearing the list can pass a null
    // item, which ShowMessageAt ignores.
    connect(tvMessages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowMessageAt(item); });
    connect(tvMessages, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ShowMessageAt(item); });

    // The plan page and the data page with its two sub-pages
    auto page = [&](const char* name, const QString& caption) {
        auto* w = new QWidget(pcObject);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        pcObject->addTab(w, caption);
        return w;
    };
    tsPlan = page("tsPlan", QStringLiteral("Plan Analysis"));
    {
        // The statement list above, the plan view and the statement's text below it
        auto* split = new QSplitter(Qt::Vertical, tsPlan);
        split->setObjectName(QStringLiteral("splPlan"));
        tvPlanStatements = new QTreeWidget(split);
        tvPlanStatements->setObjectName(QStringLiteral("tvPlanStatements"));
        tvPlanStatements->setRootIsDecorated(false);
        tvPlanStatements->setColumnCount(3);
        tvPlanStatements->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Type"), QStringLiteral("Statement")});
        tvPlanStatements->header()->resizeSection(0, 50);
        tvPlanStatements->header()->resizeSection(1, 80);
        auto* lower = new QSplitter(Qt::Vertical, split);
        // FormCreate looks this splitter up by its name to put the plan view above the statement
        // text, so the two names must stay the same.
        lower->setObjectName(QStringLiteral("pnlPlan"));
        memPlanStatement = new QPlainTextEdit(lower);
        memPlanStatement->setObjectName(QStringLiteral("memPlanStatement"));
        memPlanStatement->setReadOnly(true);
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        tsPlan->layout()->addWidget(split);
        connect(tvPlanStatements, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            try {
                ShowPlanStatement(item);
            } catch (const std::exception& e) {
                ShowError(e);
            }
        });
        connect(tvPlanStatements, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            if (item == tvPlanStatements->currentItem()) GoToPlanStatement(item);
        });
    }
    tsData = page("tsData", QStringLiteral("Data/Results"));
    pcData = new QTabWidget(tsData);
    pcData->setObjectName(QStringLiteral("pcData"));
    // With the tab bar hidden the user cannot change between the grid and the output; code chooses
    // the sub-page that fits the run.
    pcData->tabBar()->hide();
    tsData->layout()->addWidget(pcData);
    tsDataGrid = new QWidget(pcData);
    tsDataGrid->setObjectName(QStringLiteral("tsDataGrid"));
    (new QVBoxLayout(tsDataGrid))->setContentsMargins(0, 0, 0, 0);
    pcData->addTab(tsDataGrid, QStringLiteral("Data"));
    tsOutput = new QWidget(pcData);
    tsOutput->setObjectName(QStringLiteral("tsOutput"));
    auto* outputLayout = new QVBoxLayout(tsOutput);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    lblOutput = new QLabel(m_kind.OutputLabel, tsOutput);
    lblOutput->setObjectName(QStringLiteral("lblOutput"));
    outputLayout->addWidget(lblOutput);
    sgOutput = new QTableWidget(0, 2, tsOutput);
    sgOutput->setObjectName(QStringLiteral("sgOutput"));
    sgOutput->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Result")});
    sgOutput->horizontalHeader()->resizeSection(0, 256);
    sgOutput->horizontalHeader()->resizeSection(1, 256);
    sgOutput->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outputLayout->addWidget(sgOutput);
    pcData->addTab(tsOutput, QStringLiteral("Output"));

    StatusBar = new QStatusBar(inner);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Three panels, of which the last takes the spare width. SetFileName writes to the third label
    // it finds, so a label added before it would shift the file name.
    for (int width : {60, 60, 300}) {
        auto* panel = new QLabel(StatusBar);
        panel->setMinimumWidth(width);
        StatusBar->addWidget(panel, width == 300 ? 1 : 0);
    }
    inner->setStatusBar(StatusBar);

    // The flag is set while RunSelectable brings the data page forward. Without it that page
    // change would enter pcRoutineChange, which runs the routine again from inside the run.
    connect(pcObject, &QTabWidget::currentChanged, this, [this] {
        if (!m_inPageChange) pcRoutineChange();
    });
}

// Tears down in dependency order: users of the run transaction first, then the data page, then the
// transaction. Errors on the way are swallowed, as an exception leaving a destructor would end the
// program.
TfrmEditRoutine::~TfrmEditRoutine() {
    // What shares the run transaction goes before it: the SQL editor opened from here, then the
    // debugger windows (the close road has let them finish)
    delete m_sqlEditor.data();
    // The pointers are guarded, so a debugger window that has already been freed reads as null and
    // its delete does nothing.
    for (const QPointer<QWidget>& d : m_debuggers) delete d.data();
    // The parse's prepared statements run on the run transaction
    m_debugEngine.reset();
    // The data page first: its data set may run on the window's connection
    try {
        if (m_dataFrame) {
            m_dataFrame->CloseData();
            m_dataFrame->SetObject(nullptr);
        }
    } catch (...) {
        // a connection gone tells nothing more
    }
    // Deleted by hand although the window is its parent: Qt would free child widgets only after
    // this class's members, the run transaction among them, are gone. The pointer is cleared
    // because other methods test it.
    delete m_dataFrame;
    m_dataFrame = nullptr;
    try {
        // Work still open on the run transaction is rolled back, not committed, when the window
        // goes.
        if (m_runTransaction && m_runTransaction->GetInTransaction()) m_runTransaction->Rollback();
    } catch (...) {
    }
    m_runTransaction.reset();
}

void TfrmEditRoutine::FormCreate() {
    IKLR_Schema* schema = Schema();
    KLR_ASSERT(schema, UnitName(), "the editor has no schema");
    // Made before the base's FormCreate, so that anything the base calls back into finds it set;
    // EnsureRunTransaction uses it without a test.
    m_runTransaction.reset(KLR_GetTransaction(schema->GetConnection(), true));
    TfrmIBSSchemaObjectEditorForm::FormCreate();
    // The server page above, the message list below, behind a splitter
    auto* splitter = new QSplitter(Qt::Vertical, tsObject);
    splitter->setObjectName(QStringLiteral("splMessages"));
    // The server page leaves the old layout before the splitter takes it, and the splitter then
    // fills its place. The stretch factors 1 and 0 give added height to the server page while the
    // message list keeps its own.
    tsObject->layout()->removeWidget(EditorFrame());
    splitter->addWidget(EditorFrame());
    splitter->addWidget(tvMessages);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, 80});
    tsObject->layout()->addWidget(splitter);
    // The selection bar on a row of its own, so the run buttons stay in sight; the server page's
    // own toolbar, when it has one, goes before it
    InnerWindow()->insertToolBarBreak(tbSelection);
    if (QToolBar* toolbar = EditorFrame() ? EditorFrame()->GetToolbar() : nullptr) {
        toolbar->setParent(InnerWindow());
        toolbar->setObjectName(QStringLiteral("tbAdditionalButtons"));
        toolbar->setMovable(true);
        InnerWindow()->insertToolBar(tbSelection, toolbar);
        toolbar->show();
        tbAdditionalButtons = toolbar;
    }
    // The questions say "procedure" or "function", their identifiers too
    m_typeName = m_kind.Noun;
    m_keyName = m_kind.KeyName;
    aNewObject->setToolTip(m_kind.NewHint);
    aSaveObject->setToolTip(m_kind.SaveHint);
    aDropObject->setToolTip(m_kind.DropHint);
    lblObject->setText(m_kind.SelectionLabel);
    pcObject->setTabText(pcObject->indexOf(tsObject), m_kind.PageCaption);
    QString session;
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator()) session = navigator->GetSessionIdentifier();
    SetCaptionBase(m_kind.CaptionPrefix + session);
    UpdateCaption();
    const bool check = SupportsSyntaxCheck();
    aSyntaxCheck->setVisible(check);
    tvMessages->setVisible(check);
    // The debugger's parser and the server's plan view, on the InterBase family only; without
    // either there is no plan list
    if (IsInterBaseFamily()) {
        try {
            if (m_kind.HasDebugger) m_debugEngine.reset(KLR_GetDebugProcedure(schema));
            // The engine borrows the run transaction as a plain pointer. That is why the
            // destructor resets the engine before the transaction.
            if (m_debugEngine) {
                m_debugEngine->SetSchema(schema);
                m_debugEngine->Transaction = m_runTransaction.get();
            }
            if (m_debugEngine) {
                // The plan view is asked for only when there is an engine, since the engine
                // supplies the statements whose plans it shows.
                QWidget* plan = KLR_GetGUIComponent(this, schema, 100, 1);
                m_planFrame = qobject_cast<TfrmIBSPlanalyzerFrame*>(plan);
                // A component of another type is of no use here and is freed; m_planFrame stays
                // null and the plan page is hidden below.
                if (!m_planFrame) delete plan;
            }
        } catch (const std::exception&) {
            // a schema type without a module factory has neither
        }
    }
    if (m_planFrame) {
        auto* lower = tsPlan->findChild<QSplitter*>(QStringLiteral("pnlPlan"));
        // Index 0 puts the plan view above the statement text that is already in the splitter, and
        // the factors share the height 3 to 1.
        lower->insertWidget(0, m_planFrame);
        lower->setStretchFactor(0, 3);
        lower->setStretchFactor(1, 1);
        m_planFrame->show();
    }
    // The page needs both parts: the engine to list the statements and the view to show their
    // plans.
    pcObject->setTabVisible(pcObject->indexOf(tsPlan), m_planFrame && m_debugEngine);
    pcObject->setTabVisible(pcObject->indexOf(tsData), true);
    {
        // Blocked so that going to the server page does not count as a page change by the user,
        // which pcRoutineChange would act on.
        QSignalBlocker block(pcObject);
        pcObject->setCurrentWidget(tsObject);
    }
    pcData->setCurrentWidget(tsDataGrid);
    SetFileName(m_fileName);
    // The base may have shown a routine already; only with none are the routine's actions turned
    // off.
    if (!CurrentObject()) SetEditing(false);
}

// Without a schema the type counts as ODBC, so the answer is false and no InterBase-only tool is
// offered.
bool TfrmEditRoutine::IsInterBaseFamily() const {
    IKLR_Schema* schema = Schema();
    const TKLR_SchemaType t = schema ? schema->GetSchemaType() : stODBC;
    return t == stInterBase || t == stFirebird;
}

// The list is shorter for functions: a Firebird procedure can be checked, a Firebird function
// cannot, while MS SQL Server and Oracle check both. FormCreate hides the action and the message
// list by this answer, and SetEditing keeps the action disabled.
bool TfrmEditRoutine::SupportsSyntaxCheck() const {
    IKLR_Schema* schema = Schema();
    const TKLR_SchemaType t = schema ? schema->GetSchemaType() : stODBC;
    if (m_kind.ObjectType == otStoredFunction) return t == stMSSQL || t == stOracle;
    return t == stInterBase || t == stFirebird || t == stMSSQL || t == stOracle;
}

// Null when nothing is selected and also when the object does not offer the routine interface, so
// callers need just one test.
IKLR_Routine* TfrmEditRoutine::Routine() const {
    return CurrentObject() ? Supports<IKLR_Routine>(CurrentObject()) : nullptr;
}

QString TfrmEditRoutine::GetObjectName() {
    auto* so = CurrentSchemaObject();
    return so ? so->GetQualifiedName() : QString();
}

// ---------------------------------------------------------------------------------------------
// Showing, releasing, enabling

void TfrmEditRoutine::ShowSelectedObject() {
    tvMessages->clear();
    TfrmIBSSchemaObjectEditorForm::ShowSelectedObject();
    // Argument values kept from the last run belong to the routine shown before, so they are
    // dropped when another one arrives. With nothing selected they stay.
    if (CurrentObject()) m_history.clear();
    GiveToDataFrame(CurrentObject());
    // A new selection while the plan page is open causes no page change, so pcRoutineChange does
    // not run and the list has to be filled here.
    if (CurrentObject() && pcObject->currentWidget() == tsPlan) {
        try {
            FillPlanStatements();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
}

// Lets go of everything derived from the current routine, that is the checker, the plan list, the
// engine's parse and the data set, before the base gives up the object itself. An override that
// called the base first would leave these referring to a released object.
void TfrmEditRoutine::ClearObject() {
    m_checker = IPtr<IKLR_SyntaxChecker>();
    tvPlanStatements->clear();
    memPlanStatement->clear();
    if (m_debugEngine) m_debugEngine->Reset();
    if (m_dataFrame) {
        m_dataFrame->CloseData();
        GiveToDataFrame(nullptr);
    }
    TfrmIBSSchemaObjectEditorForm::ClearObject();
}

// The base sets its own actions first, then the routine's follow. It may be called repeatedly,
// since every state is set again from the current object and schema.
void TfrmEditRoutine::SetEditing(bool on) {
    TfrmIBSSchemaObjectEditorForm::SetEditing(on);
    const bool naming = NamingNewObject();
    for (QAction* a : {aVisualQueryBuilder, aComment, aSaveToFile, aSaveToFileAs, aSyntaxCheck, miDuplicate, miRecompile})
        a->setEnabled(on);
    // A routine still being named is not on the server yet, so there is nothing to run.
    aRun->setEnabled(on && !naming);
    aDebug->setEnabled(on && m_kind.HasDebugger && IsInterBaseFamily());
    // Comes after the loop, which enables the check together with the others.
    if (!SupportsSyntaxCheck()) aSyntaxCheck->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// The save road's host side

void TfrmEditRoutine::HostAddNewObject(IKLR_BaseInterface* object) {
    // The schema loads the routine from the server; the window's object is kept with the
    // discarded ones, and the list's item-added event shows the loaded one
    auto* so = Supports<IKLR_SchemaObject>(object);
    Own(object);
    m_checker = IPtr<IKLR_SyntaxChecker>();
    tvMessages->clear();
    // The routine now shown comes from the server, so the next Save asks for a name instead of
    // writing over the file loaded earlier.
    SetFileName(kUnnamed);
    if (!so) return;
    Schema()->LoadSchemaObject(so->GetQualifiedName(), m_kind.ObjectType);
    // The list tells of the new entry as soon as it is added, before the module has read all of
    // it (its parameters, its source): the selection is loaded again from the complete object
    if (CurrentObject() && !CurrentObject()->IsChanged()) cbObjectsChange();
}

void TfrmEditRoutine::HostModifyObject(IKLR_BaseInterface* copy) {
    // After an alter the window is no longer tied to a file, as after a create.
    SetFileName(kUnnamed);
    if (auto* so = Supports<IKLR_SchemaObject>(copy)) Schema()->ReloadSchemaObject(so);
}

void TfrmEditRoutine::AdjustDDLText(QString& sql) {
    // The text is changed only when the schema has options and these say that single-line comments
    // are not supported; with no options it stays as it is. Recompiling and extracting both pass
    // their SQL through here.
    IKLR_SchemaOptions* options = Schema() ? Schema()->GetSchemaOptions() : nullptr;
    if (options && !options->SupportsGeneralFeature(feSingleLineComments)) ReCommentStatement(sql);
}

// ---------------------------------------------------------------------------------------------
// Save, drop, recompile

void TfrmEditRoutine::btnSaveClick() {
    IKLR_BaseInterface* object = CurrentObject();
    if (!object) return;
    // Edits still held by the pages are collected first, so the tests for changes below see them.
    PagesBeforeSave();
    {
        // Shows the server page without telling pcRoutineChange, which would otherwise act on a
        // page change in the middle of a save.
        QSignalBlocker block(pcObject);
        pcObject->setCurrentWidget(tsObject);
    }
    if (TfrmMessage::Execute(object) != mrOk) return;
    if (!SaveSyntaxCheck()) return;
    // Read again, because the message window and the syntax check ran in between and the selection
    // may no longer be the same.
    object = CurrentObject();
    if (!object) return;
    if (!object->IsNew() && !object->IsChanged()) {
        // The description is compared apart from IsChanged, as its text sits in memDescription.
        // Outer blanks in the box do not count: " Totals " against a stored "Totals" is no
        // modification.
        auto* d = Supports<IKLR_Describable>(object);
        if (!d || memDescription->toPlainText().trimmed() == d->GetDescription()) {
            Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
            return;
        }
    }
    const QString text = object->IsNew()
                             ? QStringLiteral("Create new ") + m_kind.Noun + QLatin1Char('?')
                             : QStringLiteral("Alter ") + m_kind.Noun + QLatin1Char(' ') + object->GetName() + QLatin1Char('?');
    // The key tells the questions apart by kind and case: with a KeyName of "procedure" it is
    // "editor.procedure.createnew" for a new routine and "editor.procedure.alter" for an existing
    // one.
    const QString key = QStringLiteral("editor.") + m_kind.KeyName + (object->IsNew() ? QStringLiteral(".createnew") : QStringLiteral(".alter"));
    if (Confirm(text, mtConfirmation, key) == mrYes) {
        // An open data set on an existing routine is closed before the alter, so that it does not
        // hold the routine while it is changed. A new routine has no data to close.
        if (m_dataFrame && !object->IsNew()) m_dataFrame->CloseData();
        ApplyChanges();
    }
}

void TfrmEditRoutine::btnDropClick() {
    IKLR_BaseInterface* object = CurrentObject();
    if (!object) return;
    if (object->IsNew()) {
        // the base's cancel road asks "Cancel creation of new <noun>?"
        aDropObjectExecute();
        return;
    }
    if (Confirm(QStringLiteral("Drop ") + m_kind.Noun + QLatin1Char(' ') + object->GetName() + QLatin1Char('?'), mtWarning,
                QStringLiteral("editor.") + m_kind.KeyName + QStringLiteral(".drop")) != mrYes)
        return;
    // Closed for the same reason as before an alter: the page may still have a result of this
    // routine open.
    if (m_dataFrame) m_dataFrame->CloseData();
    auto* dropable = Supports<IKLR_Dropable>(object);
    m_statement->GetSQL().Clear();
    m_statement->GetSQL().Add(dropable ? dropable->GetDropSQL() : QString());
    try {
        TScreenWaitScope wait;
        m_transaction->StartTransaction();
        m_statement->Execute();
        m_transaction->Commit();
    } catch (const std::exception& e) {
        // The rollback has its own try so that a failure in it cannot replace the error that
        // caused it; the first error is the one shown.
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        ShowError(e);
        return;
    }
    // Reached only after the commit, so a failed drop leaves no trace in the recorder.
    KStringList lines = m_statement->GetSQL();
    RecorderManager()->RecordStatement(Connection(), lines, stDDL, true);
    ClearObject();
    HostDropObject(object);
    {
        // Blocked so that the selection is handled once, by the explicit call below, whether or
        // not the index really changes. With no routines left the index becomes -1, otherwise the
        // first entry is taken.
        QSignalBlocker block(cbObjects);
        cbObjects->setCurrentIndex(cbObjects->count() > 0 ? 0 : -1);
    }
    cbObjectsChange();
    aNewObject->setEnabled(true);
}

void TfrmEditRoutine::miRecompileClick() {
    IKLR_BaseInterface* object = CurrentObject();
    // A new routine has nothing on the server to compile again.
    if (!object || object->IsNew()) return;
    if (Confirm(QStringLiteral("Re-compile ") + m_kind.Noun + QLatin1Char('?'), mtConfirmation,
                QStringLiteral("editor.") + m_kind.KeyName + QStringLiteral(".recompile")) != mrYes)
        return;
    if (m_dataFrame && m_kind.ObjectType == otStoredProcedure) m_dataFrame->CloseData();
    auto* extractable = Supports<IKLR_DDLExtractable>(object);
    // The routine's own DDL is extracted and executed again; that is how the recompile is done.
    TDDLList* list = extractable ? extractable->ExtractDDL({meoModified}) : nullptr;
    try {
        TScreenWaitScope wait;
        // The whole list runs in one transaction: if the second of three statements fails, the
        // rest is skipped and the transaction is rolled back.
        m_transaction->StartTransaction();
        if (list)
            for (int i = 0; i < list->Count(); ++i) {
                // A copy, so AdjustDDLText alters only what is executed; the list passed to the
                // recorder keeps its extracted text.
                QString sql = list->Get(i)->SQL;
                AdjustDDLText(sql);
                m_statement->GetSQL().Clear();
                m_statement->GetSQL().Add(sql);
                m_statement->Execute();
            }
        m_transaction->Commit();
    } catch (const std::exception& e) {
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        ShowError(e);
        return;
    }
    RecorderManager()->RecordStatement(Connection(), list);
    object->Loaded();
    SetFileName(kUnnamed);
    Schema()->ModifySchemaObject(Supports<IKLR_SchemaObject>(object));
}

// Counts by visibility, not by pointer, because a window that has just closed still exists until
// its deferred deletion. CloseQuery relies on this to go on right after the close calls.
int TfrmEditRoutine::DebuggerWindowCount() const {
    int n = 0;
    // a closed window is hidden at once, and freed once its events are done
    for (const QPointer<QWidget>& d : m_debuggers)
        if (d && d->isVisible()) ++n;
    return n;
}

// Asks in turn the debugger windows, the SQL editor and the base, and stops at the first that
// refuses. The loop walks a copy of the list, since a close may run handlers that change the list
// itself.
bool TfrmEditRoutine::CloseQuery() {
    // Each debugger window is asked to close, without waiting for it: one in the middle of a run
    // closes only once its run is over, and this window stays open while one is left
    for (const QPointer<QWidget>& d : QList<QPointer<QWidget>>(m_debuggers))
        if (d) d->close();
    if (DebuggerWindowCount() > 0) return false;
    m_debuggers.clear();
    // The SQL editor on the run transaction goes first, through its own close; while it stays,
    // so does this window
    if (m_sqlEditor) {
        // The editor gets its usual questions before it is deleted. If it refuses, the window
        // stays, but debugger windows closed before that remain closed.
        if (TfrmEditSQL* editor = SQLEditor(); editor && !editor->CloseQuery()) return false;
        delete m_sqlEditor.data();
    }
    return TfrmIBSSchemaObjectEditorForm::CloseQuery();
}

// ---------------------------------------------------------------------------------------------
// Files

void TfrmEditRoutine::SetFileName(const QString& fileName) {
    // An empty name becomes the mark for "no file", so m_fileName is never empty after this call.
    // Only the text in the status bar is shortened; the full path is kept for saving.
    m_fileName = fileName.isEmpty() ? kUnnamed : fileName;
    const QList<QLabel*> panels = StatusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (panels.size() >= 3) panels.at(2)->setText(ShortenedFileName(m_fileName, 100));
}

void TfrmEditRoutine::aLoadFromFileExecute() {
    const QString name = Prompter().GetOpenFileName(QStringLiteral("Load From File"), QString(), QtFilter(m_kind.FileFilter), this);
    if (name.isEmpty()) return;
    try {
        LoadFromFile(name);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Reads the file into a fresh object and touches the window only when that has worked. The result
// is treated as a new routine, so saving it creates one instead of altering the routine shown
// before.
void TfrmEditRoutine::LoadFromFile(const QString& fileName) {
    IKLR_SchemaObjectFactory* factory = Schema()->GetSchemaObjectFactory();
    KLR_ASSERT(factory, UnitName(), "the schema has no object factory");
    IKLR_SchemaObject* loaded = factory->CreateSchemaObject(m_kind.ObjectType);
    KLR_ASSERT(loaded, UnitName(), "the object factory made no object");
    try {
        loaded->LoadFromXMLFile(fileName);
    } catch (...) {
        // refused: the window stays as it was
        FreeObject(loaded->GetImplementor());
        throw;
    }
    // A file may hold a routine in the state of an existing one; it is set to new because nothing
    // ties it to one on the server.
    if (!loaded->IsNew()) loaded->NewStateOnly();
    ClearObject();
    SetCurrentObject(loaded);
    NewObjectToGUI();
    // Follows ClearObject and the filling of the pages, so that the name of the file just read is
    // the one that stays.
    SetFileName(fileName);
    // a loaded routine keeps its schema choice, but is not run before it is created
    EnableHostChoice(true);
    // Has to follow NewObjectToGUI, which may set the actions anew. SetEditing only holds Run back
    // while a routine is being named.
    aRun->setEnabled(false);
}

void TfrmEditRoutine::SaveToFile(const QString& fileName) {
    auto* so = CurrentSchemaObject();
    if (!so) return;
    // The pages' pending edits go into the object first, as the file is written from the object
    // and not from the screen.
    PagesBeforeSave();
    so->SaveToXMLFile(fileName);
    // Reached only when the write did not throw, so a failed save leaves the earlier name in
    // place.
    SetFileName(fileName);
}

void TfrmEditRoutine::aSaveToFileExecute() {
    if (!CurrentObject()) return;
    if (m_fileName != kUnnamed) {
        try {
            SaveToFile(m_fileName);
        } catch (const std::exception& e) {
            ShowError(e);
        }
        return;
    }
    aSaveToFileAsExecute();
}

void TfrmEditRoutine::aSaveToFileAsExecute() {
    if (!CurrentObject()) return;
    const QString name = Prompter().GetSaveFileName(QStringLiteral("Save As"), m_fileName == kUnnamed ? QString() : m_fileName,
                                                    QtFilter(m_kind.FileFilter), m_kind.FileExtension, this);
    if (name.isEmpty()) return;
    try {
        SaveToFile(name);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ---------------------------------------------------------------------------------------------
// The page's tools

void TfrmEditRoutine::aVisualQueryBuilderExecute() {
    if (!CurrentObject() || !Seams().VisualQueryBuilder) return;
    QString selected;
    QWidget* source = EditorFrame()->GetSourceMemo();
    if (auto* memo = qobject_cast<QsciScintilla*>(source))
        selected = memo->selectedText();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(source))
        selected = plain->textCursor().selectedText();
    QString built;
    // The text is inserted only when the hook returns true; a cancelled builder leaves the source
    // unchanged.
    if (Seams().VisualQueryBuilder(this, Schema()->GetSession(), selected, built)) EditorFrame()->InsertSQLBuilderText(built);
}

void TfrmEditRoutine::btnCommentClick() {
    if (CurrentObject()) EditorFrame()->CommentSourceText();
}

// Returns an empty string when there is no object, when it cannot be extracted or when the
// question is cancelled; miDDLClick treats all of these as nothing to do. A changed routine yields
// the first statement of its list, an unchanged one the whole script.
QString TfrmEditRoutine::ExtractText() {
    IKLR_BaseInterface* object = CurrentObject();
    auto* extractable = object ? Supports<IKLR_DDLExtractable>(object) : nullptr;
    if (!extractable) return QString();
    QString text;
    if (object->IsChanged()) {
        bool modificationsOnly = true;
        if (!TfrmExtractModified::Ask(this, modificationsOnly)) return QString();
        TDDLList* list = modificationsOnly ? extractable->ExtractDDL({meoModified, meoNoSchema})
                                           : extractable->ExtractDDL({meoNoSchema});
        if (list && list->Count() > 0) text = list->Get(0)->SQL;
    } else {
        // a function's script carries its description statement as well
        TMetadataExtractOptions options{meoScript};
        if (m_kind.ObjectType == otStoredFunction) options.Include(meoObjectDescription);
        if (TDDLList* list = extractable->ExtractDDL(options)) text = list->GetText();
    }
    if (text.isEmpty()) return text;
    AdjustDDLText(text);
    return text;
}

void TfrmEditRoutine::miDDLClick() {
    const QString text = ExtractText();
    if (text.isEmpty() || !KLR_MainWindow()) return;
    // The script goes to the main window's current SQL editor, not to the one opened from this
    // window on the run transaction.
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    KStringList* lines = editor ? editor->ScriptLines() : nullptr;
    if (!lines) return;
    KStringList added;
    added.SetText(text);
    for (const QString& line : added.Lines()) lines->Add(line);
    // Two empty lines set this script apart from whatever is added after it.
    lines->Add(QString());
    lines->Add(QString());
}

// Returns whether a check took place, not whether the source passed: it is true even with errors
// in the list. After true, m_checker is set, and aSyntaxCheckExecute asks it for errors. For
// procedures it also renews the debugger's parse, on which FillPlanStatements depends.
bool TfrmEditRoutine::SyntaxCheck() {
    tvMessages->clear();
    auto* memo = EditorFrame() ? qobject_cast<TSyntaxMemo*>(EditorFrame()->GetSourceMemo()) : nullptr;
    // The marks of the last check are taken off first, since lines may have moved or lost their
    // statement since then. A value of -1 means the memo has no such picture yet, so there are no
    // marks.
    const int code = memo ? memo->GutterImage(kCodeImage) : -1;
    if (code >= 0)
        for (int line = 0; line < memo->lines(); ++line) memo->markerDelete(line, code);
    TScreenWaitScope wait;
    // Comes before the checker is fetched and before GetSource is read below, so that both work on
    // the text as it is on the page now.
    if (EditorFrame()) EditorFrame()->BeforeSave();
    // The old checker is released before the page is asked for another, so the two never exist
    // side by side through m_checker.
    m_checker = IPtr<IKLR_SyntaxChecker>();
    m_checker = IPtr<IKLR_SyntaxChecker>(EditorFrame() ? EditorFrame()->GetSyntaxChecker() : nullptr);
    if (!m_checker) return false;
    m_checker->PerformSyntaxCheck();
    // Added to the number shown, never to the stored one. For a checker line of 4 the list shows 6
    // on InterBase and Firebird and 5 elsewhere, while the item keeps 4 for moving the caret.
    const int offset = IsInterBaseFamily() ? 2 : 1;
    TImageList* images = KLR_StdImgList();
    for (int i = 0; i < m_checker->GetMessageCount(); ++i) {
        const TSourceInfo* info = m_checker->GetSourceInfo(i);
        auto* item = new QTreeWidgetItem(tvMessages);
        // -1 marks a message without a place in the source: the list shows "-" and ShowMessageAt
        // does nothing for it.
        const int line = info ? info->Line : -1;
        item->setText(1, line < 0 ? QStringLiteral("-") : QString::number(line + offset));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, m_checker->GetMessage(i));
        const TMessageLevel level = info ? info->MaxLevel : mlMessage;
        const int image = level == mlWarning ? 49 : level == mlError ? 179 : 51;
        if (images) item->setIcon(0, images->Icon(image));
        item->setData(0, Qt::UserRole, line);
        item->setData(0, Qt::UserRole + 1, info ? info->Column : -1);
    }
    // Making the first row current fires its change signal, so the caret goes to the first message
    // without a click.
    if (tvMessages->topLevelItemCount() > 0) tvMessages->setCurrentItem(tvMessages->topLevelItem(0));
    // The debugger's parse of the same source marks the lines it can stop on
    auto* procedure = Supports<IKLR_StoredProcedure>(CurrentObject());
    if (m_debugEngine && procedure) {
        // The earlier parse is dropped, then the parameters are added before the source is parsed,
        // so that the statements can refer to them.
        m_debugEngine->Reset();
        m_debugEngine->AddParameters(procedure);
        QString source = procedure->GetSource();
        // The parser's word splitter skips block comments only, as the checker's does
        ReCommentStatement(source);
        m_debugEngine->CreateExecutionTree(source);
        if (memo) {
            int image = memo->GutterImage(kCodeImage);
            if (image < 0 || memo->GutterPixmap(kCodeImage).isNull()) {
                // a memo whose scheme has no "Code" picture gets a small one
                QPixmap dot(12, 12);
                dot.fill(Qt::transparent);
                QPainter painter(&dot);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setBrush(QColor(0x30, 0x80, 0x30));
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(3, 3, 6, 6);
                painter.end();
                memo->SetGutterPixmap(kCodeImage, dot);
                // Asked again, because the memo may have given the picture its number only when
                // the pixmap was set.
                image = memo->GutterImage(kCodeImage);
            }
            if (image >= 0)
                for (TDebugStatement* statement : m_debugEngine->GetFlatStatementList()) {
                    const int line = statement->GetLineStart();
                    // markersAtLine returns one bit per marker: picture 3 is tested with 1 << 3,
                    // that is 8. Two statements can start on one line, and Scintilla would stack a
                    // second copy of the marker, which the single markerDelete of the next check
                    // would not remove.
                    if (line >= 0 && line < memo->lines() && !(memo->markersAtLine(line) & (1u << image)))
                        memo->markerAdd(line, image);
                }
        }
    }
    return true;
}

// Reads the marks back from the memo, so the line numbers are zero-based and reflect the last
// syntax check. Empty when the memo has no "Code" picture.
QList<int> TfrmEditRoutine::CodeLines() const {
    QList<int> lines;
    auto* memo = EditorFrame() ? qobject_cast<TSyntaxMemo*>(EditorFrame()->GetSourceMemo()) : nullptr;
    const int image = memo ? memo->GutterImage(kCodeImage) : -1;
    if (image < 0) return lines;
    for (int line = 0; line < memo->lines(); ++line)
        if (memo->markersAtLine(line) & (1u << image)) lines << line;
    return lines;
}

void TfrmEditRoutine::FillPlanStatements() {
    tvPlanStatements->clear();
    memPlanStatement->clear();
    if (!CurrentObject() || !m_debugEngine) return;
    TScreenWaitScope wait;
    // Run for its side effect: it parses the source again and so renews the engine's statement
    // list that the loop walks.
    SyntaxCheck();
    // The statements are prepared on the run transaction, which must be active before the first
    // PrepareStatement.
    EnsureRunTransaction();
    for (TDebugStatement* statement : m_debugEngine->GetFlatStatementList()) {
        QString type, plan;
        if (auto* dml = dynamic_cast<TDebugDMLCommandStatement*>(statement)) {
            // The plan can be read only from a prepared statement, so the prepare comes first in
            // each branch. It may throw, for instance on a missing table; the rows added so far
            // then stay and the caller shows the error.
            dml->PrepareStatement();
            type = dynamic_cast<TDebugUpdateDMLStatement*>(dml)   ? QStringLiteral("Update")
                   : dynamic_cast<TDebugInsertDMLStatement*>(dml) ? QStringLiteral("Insert")
                                                                   : QStringLiteral("Delete");
            plan = dml->GetStatementPlan();
        } else if (auto* into = dynamic_cast<TDebugSelectIntoDMLStatement*>(statement)) {
            into->PrepareStatement();
            type = QStringLiteral("Select");
            plan = into->GetStatementPlan();
        } else if (auto* loop = dynamic_cast<TDebugForSelectDoStatement*>(statement)) {
            loop->PrepareStatement();
            type = QStringLiteral("For Select");
            plan = loop->Plan;
        } else {
            // Assignments, conditions and other statements without a plan get no row.
            continue;
        }
        QString text = statement->Text;
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        auto* item = new QTreeWidgetItem(tvPlanStatements);
        item->setText(0, QString::number(statement->GetLineStart()));
        item->setText(1, type);
        item->setText(2, text);
        item->setData(0, Qt::UserRole, statement->GetLineStart());
        // The plan travels with the row, so selecting it later needs no second prepare.
        item->setData(0, Qt::UserRole + 1, plan);
    }
}

void TfrmEditRoutine::ShowPlanStatement(QTreeWidgetItem* item) {
    // Clearing the list makes the current item null and still sends the signal.
    if (!item) return;
    TScreenWaitScope wait;
    if (m_planFrame) m_planFrame->AnalyzePlan(item->data(0, Qt::UserRole + 1).toString());
    memPlanStatement->setPlainText(item->text(2).trimmed());
}

void TfrmEditRoutine::GoToPlanStatement(QTreeWidgetItem* item) {
    if (!item || !EditorFrame()) return;
    pcObject->setCurrentWidget(tsObject);
    auto* memo = qobject_cast<QsciScintilla*>(EditorFrame()->GetSourceMemo());
    const int line = item->data(0, Qt::UserRole).toInt();
    // The source may have been shortened since the list was filled, so a stored line can lie past
    // its end.
    if (!memo || line < 0 || line >= memo->lines()) return;
    memo->setCursorPosition(line, 0);
    memo->ensureLineVisible(line);
    memo->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE,
                        std::max<long>(0, long(line) - long(memo->SendScintilla(QsciScintilla::SCI_LINESONSCREEN)) / 2));
    if (auto* syntax = qobject_cast<TSyntaxMemo*>(memo)) {
        if (!syntax->HasTextStyle(kEditRoutineMarkedBlock)) syntax->AddTextStyle(kEditRoutineMarkedBlock, 0xFFFFFF, 0x800000);
        const int start = int(memo->positionFromLineIndex(line, 0));
        // The style takes a length in bytes to match Scintilla's positions, hence UTF-8: a line
        // with only "é" counts 2, not 1. The line end is cut so that the colour stops at the text.
        QByteArray bytes = memo->text(line).toUtf8();
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        syntax->ApplyTextStyle(kEditRoutineMarkedBlock, start, int(bytes.size()));
    }
}

// Gives the list as plain text, one string for each row, such as "12|Select|SELECT A FROM T".
QStringList TfrmEditRoutine::PlanRows() const {
    QStringList rows;
    for (int i = 0; i < tvPlanStatements->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = tvPlanStatements->topLevelItem(i);
        rows << r->text(0) + QLatin1Char('|') + r->text(1) + QLatin1Char('|') + r->text(2);
    }
    return rows;
}

void TfrmEditRoutine::aSyntaxCheckExecute() {
    if (!CurrentObject()) return;
    // The order matters: m_checker may be null when SyntaxCheck returns false, and the && keeps it
    // from being used then. Warnings do not prevent the message, as only errors are asked for.
    if (SyntaxCheck() && !m_checker->GetHasMessages(TMessageLevels{mlError}))
        DSAIdentsMessageDlg(QStringLiteral("No errors found."), mtInformation, mbOK, 0,
                            QStringLiteral("editor.") + m_kind.KeyName + QStringLiteral(".syntaxcheck.noerrors"), mrOk, this);
}

void TfrmEditRoutine::ShowMessageAt(QTreeWidgetItem* item) {
    if (!item || !EditorFrame()) return;
    const int line = item->data(0, Qt::UserRole).toInt();
    const int column = item->data(0, Qt::UserRole + 1).toInt();
    if (line < 0) return;
    auto* memo = qobject_cast<QsciScintilla*>(EditorFrame()->GetSourceMemo());
    if (!memo) return;
    // A message with a line but no column goes to the start of that line, and no word is selected
    // below.
    memo->setCursorPosition(line, column < 0 ? 0 : column);
    memo->ensureLineVisible(line);
    memo->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE,
                        std::max<long>(0, long(line) - long(memo->SendScintilla(QsciScintilla::SCI_LINESONSCREEN)) / 2));
    // The line lit for a moment, as the memo's "Error line" style shows it
    const int marker = memo->markerDefine(QsciScintilla::Background, 30);
    if (marker >= 0) {
        memo->setMarkerBackgroundColor(QColor(0xFF, 0xC0, 0xC0), marker);
        const int handle = memo->markerAdd(line, marker);
        QPointer<QsciScintilla> guarded(memo);
        // The mark is removed by its handle, not its line number, because an edit within that
        // second can move the line. The memo is the timer's context, so the call is dropped when
        // the memo goes first.
        QTimer::singleShot(1000, memo, [guarded, handle] {
            if (guarded) guarded->markerDeleteHandle(handle);
        });
    }
    if (column >= 0) {
        // The word left of the caret
        int at = 0, index = 0;
        // Read back from the memo rather than taken from the message, so that the scan starts
        // where the caret really is.
        memo->getCursorPosition(&at, &index);
        const QString text = memo->text(at);
        // Steps left over letters, digits and underscores: in "abc foo_1;" with the caret at 9 it
        // stops at 4 and selects "foo_1". Directly after a blank nothing is selected.
        int start = index;
        while (start > 0 && start <= text.size() && (text[start - 1].isLetterOrNumber() || text[start - 1] == QLatin1Char('_'))) --start;
        if (start < index) memo->setSelection(at, start, at, index);
    }
}

QStringList TfrmEditRoutine::MessageRows() const {
    QStringList rows;
    for (int i = 0; i < tvMessages->topLevelItemCount(); ++i)
        rows << tvMessages->topLevelItem(i)->text(1) + QLatin1Char('|') + tvMessages->topLevelItem(i)->text(2);
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Runs

void TfrmEditRoutine::EnsureRunTransaction() {
    // Started on demand and then left open, so that runs, plans and the SQL editor work in the
    // same transaction. A second call while it is active does nothing.
    if (!m_runTransaction->GetInTransaction()) m_runTransaction->StartTransaction();
}

// Reached from the Run action and from showing the data page. A selectable routine is opened as a
// data set in the grid, any other is executed. Exceptions go to the caller.
void TfrmEditRoutine::RunRoutine() {
    IKLR_BaseInterface* object = CurrentObject();
    if (!object) return;
    // A changed routine is offered for saving; the run goes on whatever the save did
    if (object->IsChanged()) btnSaveClick();
    // Tested again, since the save in between may have left the window without a routine.
    if (!CurrentObject()) return;
    if (IsSelectable()) {
        m_dataFrame->CloseData();
        RunSelectable();
    } else {
        ExecuteRoutine();
    }
}

void TfrmEditRoutine::RunSelectable() {
    IKLR_Routine* routine = Routine();
    if (!routine) return;
    auto showData = [this] {
        // Held only around the change of the main page, so that a later click on a tab is handled
        // normally again.
        m_inPageChange = true;
        pcObject->setCurrentWidget(tsData);
        m_inPageChange = false;
        pcData->setCurrentWidget(tsDataGrid);
    };
    if (InputCount() > 0 && !(m_dataFrame->Dataset() && m_dataFrame->Dataset()->GetActive())) {
        QString arguments;
        std::vector<TRoutineArgument> values;
        // Asked before the page is changed: when the question is cancelled, or there is no hook,
        // the window stays on the page it was on. m_history is passed along so that values of
        // earlier runs can be offered again.
        if (!Seams().ParamValues || !Seams().ParamValues(this, routine, m_history, arguments, values)) return;
        showData();
        // The SELECT is built with the arguments just given. A routine without inputs skips this
        // and opens with the statement the data frame already has.
        m_dataFrame->Dataset()->GetSQL().SetText(
            RoutineSelectStatement(m_kind.ObjectType, Schema()->GetSchemaType(), routine->GetDelimitedName(), arguments));
    } else {
        showData();
    }
    TScreenWaitScope wait;
    m_dataFrame->OpenData();
}

// The row has to be inserted before its items are set, as a table ignores items for rows it does
// not have. The table owns the items from then on.
void TfrmEditRoutine::AddOutputRow(const QString& name, const QString& value) {
    const int row = sgOutput->rowCount();
    sgOutput->insertRow(row);
    sgOutput->setItem(row, 0, new QTableWidgetItem(name));
    sgOutput->setItem(row, 1, new QTableWidgetItem(value));
}

// Gives "name=value" for each row. It reads both cells of a row directly, so rows must be added
// through AddOutputRow, which always fills both.
QStringList TfrmEditRoutine::OutputRows() const {
    QStringList rows;
    for (int r = 0; r < sgOutput->rowCount(); ++r)
        rows << sgOutput->item(r, 0)->text() + QLatin1Char('=') + sgOutput->item(r, 1)->text();
    return rows;
}

void TfrmEditRoutine::btnSQLEditorClick() {
    // One SQL editor at most for each window: a second click brings the open one forward. The
    // guarded pointer becomes null when that editor is closed, and the next click then makes a new
    // one.
    if (m_sqlEditor) {
        m_sqlEditor->raise();
        m_sqlEditor->activateWindow();
        return;
    }
    // It works on this window's run transaction and so sees what a run has not yet committed. The
    // transaction stays the window's, which is why CloseQuery ends the editor first.
    m_sqlEditor = TfrmEditSQL::CreateWithTransaction(this, m_runTransaction.get(), Connection());
    if (m_sqlEditor) MainWindowServices().AddMDIChild(m_sqlEditor);
}

// ---------------------------------------------------------------------------------------------
// Pages

void TfrmEditRoutine::pcRoutineChange() {
    QWidget* shown = pcObject->currentWidget();
    // Leaving the data page closes its data set, so results are not kept open behind another page;
    // coming back runs the routine again.
    if (shown != tsData && m_dataFrame) m_dataFrame->CloseData();
    if (shown == tsPlan && CurrentObject()) {
        try {
            FillPlanStatements();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    // Just showing this page runs the routine. RunRoutine may first offer a save, which goes to
    // the server page with signals blocked, and RunSelectable then returns here.
    if (shown == tsData && CurrentObject()) {
        try {
            RunRoutine();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
}

// Null when no SQL editor is open and also when the widget is of another type, so callers have to
// test the result.
TfrmEditSQL* TfrmEditRoutine::SQLEditor() const { return qobject_cast<TfrmEditSQL*>(m_sqlEditor.data()); }
