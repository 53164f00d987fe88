/*
 * Shows a window in which a SQL statement is edited both as a diagram and as text, and can be run
 * to look at its rows. ClassExecute builds the form, Prepare loads the text and the metadata tree,
 * and an OK result hands the editor's text back to the caller. Changes in the diagram reach the
 * editor through SQLUpdated; typed text reaches the diagram through memSQLExit when the editor
 * loses focus or Run is pressed. Running uses a dataset and a transaction owned by the form, and
 * the destructor rolls that transaction back.
 */
#include "fVQB.h"

#include <algorithm>

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "KDialogOwner.h"
#include "fMessage.h"
#include "fTipDialog.h"
#include "tvSettings.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"
#include "uVQBDiagram.h"
#include "uVQBDiagramLayout.h"
#include "uVQBSyntaxProvider.h"

namespace {

const char* const kFirstTime = "VQBFirstTimeExecute";
// Shared by the Help button and the first-time tip.
constexpr int kTipHelpContext = 6120;
constexpr int kTipDelayMs = 500;

// The program's own exceptions carry their text as a QString; for others what() is read as UTF-8.
QString ErrorText(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

QString TipText() {
    return QStringLiteral(
        "Congratulations! You just opened the \"Visual Query Builder\", this tool allows you to create SQL statements by "
        "dragging tables or views onto it's working area and selecting columns for your resultset.\n\n"
        "This is a \"two-way\" Visual Query Builder, meaning that if you have a SQL statement active, it will be parsed and "
        "visually displayed to you.\n\n"
        "The formatting options can be modified in the Preferences. Go to File, Preferences, Visual Query Builder.");
}

// A negative index or a missing image list gives an empty icon, so callers can pass an image
// number on without checking it.
QIcon StdIcon(int index) {
    TImageList* images = KLR_StdImgList();
    return images && index >= 0 ? images->Icon(index) : QIcon();
}

}  // namespace

// ---- the tree ----------------------------------------------------------------------------------

std::vector<TVQBMetadataObject*> TVQBMetadataTree::SelectedObjects() const {
    std::vector<TVQBMetadataObject*> objects;
    // Root nodes carry no object pointer, so their data reads back as null and they are left out.
    for (QTreeWidgetItem* item : selectedItems())
        if (auto* o = static_cast<TVQBMetadataObject*>(item->data(0, ObjectRole).value<void*>())) objects.push_back(o);
    return objects;
}

// exec() runs its own event loop until the drop, and the tree can be destroyed meanwhile. The
// QPointer notices that, so the selection is not touched on a dead widget. With nothing selected
// no drag begins.
void TVQBMetadataTree::startDrag(Qt::DropActions actions) {
    std::vector<TVQBMetadataObject*> objects = SelectedObjects();
    if (objects.empty()) return;
    QPointer<TVQBMetadataTree> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(new TMetadataDragObject(objects));
    drag->exec(actions, Qt::CopyAction);
    if (self) clearSelection();
}

// ---- construction ------------------------------------------------------------------------------

TfrmVQB::TfrmVQB(QWidget* owner, IKLR_DatabaseSession* session)
    : TfrmIBSForm(owner, Qt::Window), m_session(session), m_provider(session ? session->GetDatabase() : nullptr) {
    // The initialiser list accepts a null session so that control gets here and the assertion
    // reports it, instead of a null dereference before the body starts.
    KLR_ASSERT(session, "fVQB", "A session is required");
    setObjectName(QStringLiteral("frmVQB"));
    Database = session->GetDatabase();
    // The controls come first: the editor settings, the dialect and the tree callbacks below all
    // work on widgets made here.
    BuildControls();
    IKLR_Schema* schema = session->GetDefaultSchema();
    if (schema) GetEditorSettings(schema->GetSchemaType(), memSQL);
    // The statement runs in a transaction of its own, rolled back when the window goes
    if (TKLR_Connection* connection = session->GetConnection()) {
        // Without a connection both pointers stay null, and btnRunClick takes a null ResultDataset
        // as "cannot run". The dataset refers to the transaction by raw pointer, so the
        // transaction has to outlive it.
        ResultTransaction.reset(KLR_GetTransaction(connection, true));
        ResultDataset.reset(KLR_GetDataset(connection, QStringLiteral("Visual Query Builder")));
        ResultDataset->SetTransaction(ResultTransaction.get());
        ResultDataset->SetRequestLive(false);
    }
    // The module's dialect; a module without one (or failing to give it) leaves SQL-92
    if (schema) {
        try {
            TObject* object = KLR_GetGUIFunctionality(schema->GetSchemaType(), GUICategory::Functionality,
                                                      GUIFunctionality::QueryBuilderDialect);
            // An object of the expected kind passes into m_dialect, and the diagram gets a plain
            // pointer to it. An object of another kind is freed here, since nobody else would.
            if (auto* dialect = dynamic_cast<TVQBSyntaxProvider*>(object)) {
                m_dialect.reset(dialect);
                acQB->SetSyntaxProvider(m_dialect.get());
            } else {
                FreeObject(object);
            }
        } catch (const std::exception&) {
            // SQL-92 stays
        }
    }
    // Both callbacks serve RefreshMetadata. Each root reported becomes the parent of the objects
    // that follow it, until the next root. Root nodes are enabled but neither selectable nor
    // draggable.
    m_provider.OnRoot = [this](TKLR_ObjectType, const QString& caption, int image) {
        m_root = new QTreeWidgetItem(tvMetadataObjects, QStringList{caption});
        m_root->setIcon(0, StdIcon(image));
        m_root->setFlags(Qt::ItemIsEnabled);
    };
    m_provider.OnObject = [this](TVQBMetadataObject& object, IKLR_BaseInterface* schemaObject) {
        // An object reported while no root is current gets no node.
        if (!m_root) return;
        auto* item = new QTreeWidgetItem(m_root, QStringList{object.QualifiedName()});
        // The node stores the bare address, not a copy, so it must not outlive the object. The
        // void* has to be made from a TVQBMetadataObject*, because the readers cast it straight
        // back to that type.
        item->setData(0, TVQBMetadataTree::ObjectRole, QVariant::fromValue<void*>(&object));
        item->setIcon(0, StdIcon(KLR_GetObjectImage(schemaObject, m_session->GetDefaultSchema())));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    };
}

// The order matters: the grid's model lets go of the dataset before it closes, the dataset is
// closed and freed before the transaction it points to is rolled back and freed. Failures of Close
// and Rollback are swallowed, because an exception leaving a destructor would end the program.
TfrmVQB::~TfrmVQB() {
    // FormDestroy: nothing the statement did is kept
    memSQL->removeEventFilter(this);
    acQB->MainPage()->Canvas()->removeEventFilter(this);
    if (m_tipTimer) m_tipTimer->stop();
    if (dsResults) dsResults->SetDataSet(nullptr);
    try {
        if (ResultDataset && ResultDataset->GetActive()) ResultDataset->Close();
    } catch (const std::exception&) {
    }
    ResultDataset.reset();
    try {
        if (ResultTransaction && ResultTransaction->GetInTransaction()) ResultTransaction->Rollback();
    } catch (const std::exception&) {
        // a connection already gone has nothing to roll back
    }
    ResultTransaction.reset();
    // The container and the provider are members and die before the child widgets, which the
    // QWidget base destroys later. The diagram must drop its pointers to them first.
    acQB->SetMetadata(nullptr, nullptr);
}

void TfrmVQB::BuildControls() {
    setWindowTitle(QStringLiteral("Visual Query Builder"));
    resize(1000, 680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    tbVQB = new QToolBar(this);
    tbVQB->setObjectName(QStringLiteral("tbVQB"));
    btnRun = tbVQB->addAction(QStringLiteral("Run"));
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnRun->setToolTip(QStringLiteral("Run"));
    // Run is a toggle: triggered passes the new state, so pressing it runs the statement and
    // releasing it returns to the builder.
    btnRun->setCheckable(true);
    // btnRunClick rethrows after restoring the view. The error has to be caught here, since an
    // exception must not travel through Qt's signal delivery.
    connect(btnRun, &QAction::triggered, this, [this](bool down) {
        try {
            btnRunClick(down);
        } catch (const std::exception& e) {
            m_lastError = ErrorText(e);
            Prompter().MessageDlg(m_lastError, mtError, mbOK, this);
        }
    });
    btnCopy = tbVQB->addAction(QStringLiteral("Copy to Clipboard"));
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setToolTip(QStringLiteral("Copy to Clipboard"));
    connect(btnCopy, &QAction::triggered, this, [this] { btnCopyClick(); });
    layout->addWidget(tbVQB);

    pnlStack = new QStackedWidget(this);
    layout->addWidget(pnlStack, 1);

    pnlVQB = new QWidget(pnlStack);
    pnlVQB->setObjectName(QStringLiteral("pnlVQB"));
    auto* vqbLayout = new QHBoxLayout(pnlVQB);
    vqbLayout->setContentsMargins(0, 0, 0, 0);
    auto* across = new QSplitter(Qt::Horizontal, pnlVQB);
    auto* down = new QSplitter(Qt::Vertical, across);
    acQB = new TVQBDiagram(down);
    acQB->setObjectName(QStringLiteral("acQB"));
    acQB->DefaultTableWidth = 160;
    // The diagram receives addresses of the form's members; RefreshMetadata later fills the same
    // container.
    acQB->SetMetadata(&m_container, &m_provider);
    memSQL = new TSyntaxMemo(down);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    memSQL->setToolTip(QStringLiteral("Enter Statements - Highlight the Statement To Execute"));
    memSQL->installEventFilter(this);
    down->setStretchFactor(0, 3);
    down->setStretchFactor(1, 1);
    tvMetadataObjects = new TVQBMetadataTree(across);
    tvMetadataObjects->setObjectName(QStringLiteral("tvMetadataObjects"));
    tvMetadataObjects->setHeaderHidden(true);
    tvMetadataObjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvMetadataObjects->setDragEnabled(true);
    tvMetadataObjects->setDragDropMode(QAbstractItemView::DragOnly);
    // A double click on an object adds it to the diagram as a drop does, to the right of the
    // boxes there
    connect(tvMetadataObjects, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        auto* object = item ? static_cast<TVQBMetadataObject*>(item->data(0, TVQBMetadataTree::ObjectRole).value<void*>()) : nullptr;
        if (!object) return;
        TVQBQueryPage* page = acQB->MainPage();
        // The new box goes at the top, one DropStep right of the rightmost box, or at (DropStep,
        // DropStep) in an empty diagram. QRect::right() is the last column inside the box, hence
        // the + 1: a box at x 20 and 160 wide has right() 179, so the next starts at 180 +
        // DropStep.
        QPoint at(TVQBDiagramLayout::DropStep, TVQBDiagramLayout::DropStep);
        for (const TVQBBoxGeometry& box : page->Canvas()->Geometries())
            at.setX(std::max(at.x(), box.Rect.right() + 1 + TVQBDiagramLayout::DropStep));
        acQB->DropObjects({object}, at, page->Path());
    });
    across->setStretchFactor(0, 4);
    across->setStretchFactor(1, 1);
    vqbLayout->addWidget(across);
    pnlStack->addWidget(pnlVQB);

    pnlQueryResults = new QWidget(pnlStack);
    pnlQueryResults->setObjectName(QStringLiteral("pnlQueryResults"));
    auto* resultsLayout = new QVBoxLayout(pnlQueryResults);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    tsgResults = new QTableView(pnlQueryResults);
    tsgResults->setObjectName(QStringLiteral("tsgResults"));
    tsgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);  // browse mode
    // The model starts without data; btnRunClick attaches the dataset once it is open and detaches
    // it when the results are left.
    dsResults = new KDataSetModel(nullptr, this);
    tsgResults->setModel(dsResults);
    // Limits how many rows are measured for a column width, so that sizing does not walk a large
    // result.
    tsgResults->horizontalHeader()->setResizeContentsPrecision(100);
    // Columns as wide as the first rows show, also when those rows arrive after the open
    connect(dsResults, &QAbstractItemModel::rowsInserted, tsgResults, [this](const QModelIndex&, int first, int) {
        // Batches starting at row 0 or 50 resize the columns; one starting at 100 does not, so the
        // widths stop moving while the user scrolls on.
        if (first < 100) tsgResults->resizeColumnsToContents();
    });
    resultsLayout->addWidget(tsgResults);
    pnlStack->addWidget(pnlQueryResults);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAccept = new QPushButton(QStringLiteral("Accept"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnAccept->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton* b : {btnAccept, btnCancel, btnHelp}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // ClassExecute compares this code with mrOk to decide whether the caller's text is replaced.
    connect(btnAccept, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(kTipHelpContext); });

    // A drop of tree nodes on the diagram clears the tree's selection once the diagram took it
    acQB->MainPage()->Canvas()->installEventFilter(this);
    connect(acQB, &TVQBDiagram::SQLUpdated, this, &TfrmVQB::SQLUpdated);
    connect(acQB, &TVQBDiagram::SQLError, this, &TfrmVQB::SQLError);
}

void TfrmVQB::FormCreate() {
    TfrmIBSForm::FormCreate();
    // Loading is optional: with no settings, or when reading them fails, the form still opens.
    if (SettingsAssigned()) {
        try {
            acQB->Generator().LoadFromSettings();
        } catch (const std::exception&) {
            // the generator's defaults stay
        }
    }
}

// ---- the text and the diagram --------------------------------------------------------------------

void TfrmVQB::RefreshMetadata() {
    TScreenWaitScope wait;
    // Clearing deletes the nodes, m_root's among them, so the pointer is reset before the refresh
    // reports new roots. The old nodes also go before the container is refreshed, as they hold
    // addresses of its objects.
    tvMetadataObjects->clear();
    m_root = nullptr;
    m_container.Refresh(m_provider);
    // Ends the refresh: an object reported later, with no new root before it, is ignored rather
    // than added under the last root.
    m_root = nullptr;
    tvMetadataObjects->expandAll();
}

void TfrmVQB::Prepare(const QString& sql) {
    TScreenWaitScope wait;
    // The editor gets the text before any parsing, so a statement that cannot be read is still
    // there to edit and to return. The metadata is loaded next, so that SetSQL finds the container
    // filled.
    memSQL->setText(sql);
    RefreshMetadata();
    // A text the builder cannot read stays in the editor as it is, without a message
    m_quietErrors = true;
    try {
        // A blank text is not parsed. The catch handles a thrown error, while m_quietErrors
        // silences one that arrives through the SQLError signal.
        if (!sql.trimmed().isEmpty()) acQB->SetSQL(sql);
    } catch (const std::exception&) {
    }
    m_quietErrors = false;
}

void TfrmVQB::SQLUpdated(const QString& sql) {
    // Also while a typed text is being read: the editor then shows it as the builder writes it
    if (memSQL->text() != sql) memSQL->setText(sql);
}

// Carries typed text into the diagram. While SetSQL runs, UpdatingFromText makes a nested call
// return at once, for instance one caused by a focus change. Text equal to the diagram's own SQL
// is not parsed again, so passing through the editor without a change leaves the diagram alone.
void TfrmVQB::memSQLExit() {
    if (UpdatingFromText) return;
    UpdatingFromText = true;
    try {
        if (memSQL->text() != acQB->SQL()) acQB->SetSQL(memSQL->text());
    } catch (const std::exception& e) {
        UpdatingFromText = false;
        m_lastError = ErrorText(e);
        TfrmMessage::Execute(e);
        acQB->setFocus();
        return;
    }
    UpdatingFromText = false;
}

void TfrmVQB::SQLError(const QString& message, const QString& token, int line, int column) {
    if (m_quietErrors) return;
    m_lastError = message;
    Prompter().MessageDlg(message, mtError, mbOK, this);
    if (line > 0 && column > 0) {
        const QString t = token.trimmed();
        memSQL->setSelection(line - 1, column - 1, line - 1, column - 1 + int(t.size()));
    }
    acQB->setFocus();
}

// Watches the editor for loss of focus and the diagram's canvas for drops. Events are observed and
// then passed to the base class, so the editor and the canvas still get their own handling.
bool TfrmVQB::eventFilter(QObject* watched, QEvent* e) {
    if (watched == memSQL && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Leaving the window for a popup or a message box is not leaving the editor
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) memSQLExit();
    }
    // The filter sees the drop before the canvas does. The queued call clears the selection after
    // control is back in the event loop, when the canvas has handled the drop.
    if (e->type() == QEvent::Drop && watched == acQB->MainPage()->Canvas() &&
        qobject_cast<const TMetadataDragObject*>(static_cast<QDropEvent*>(e)->mimeData()))
        QMetaObject::invokeMethod(tvMetadataObjects, &QTreeWidget::clearSelection, Qt::QueuedConnection);
    return TfrmIBSForm::eventFilter(watched, e);
}

// ---- running and copying -------------------------------------------------------------------------

void TfrmVQB::btnRunClick(bool down) {
    // No connection, so there is nothing to run: the button, already down from the click, is
    // released again.
    if (!ResultDataset) {
        btnRun->setChecked(false);
        return;
    }
    if (down) {
        // A click on the toolbar need not take the focus from the editor, so typed text may not
        // have reached the diagram yet. If it cannot be parsed, memSQLExit shows the error and
        // returns, and the run goes on with the text as typed.
        if (memSQL->hasFocus()) memSQLExit();
        // Needed when the call does not come from a click. setChecked does not emit triggered, so
        // this does not start a second run.
        btnRun->setChecked(true);
        pnlStack->setCurrentWidget(pnlQueryResults);
        try {
            TScreenWaitScope wait;
            if (ResultDataset->GetActive()) ResultDataset->Close();
            dsResults->SetDataSet(nullptr);
            ResultDataset->GetSQL().SetText(memSQL->text());
            // The transaction stays open when the results are left, and later runs join it; what
            // they change remains visible to the next run until the destructor rolls it back.
            if (!ResultTransaction->GetInTransaction()) ResultTransaction->StartTransaction();
            ResultDataset->Open();
            dsResults->SetDataSet(ResultDataset->GetDataSet());
            // Sizes the columns for rows already present; rows fetched later are handled by the
            // rowsInserted connection.
            tsgResults->resizeColumnsToContents();
        } catch (...) {
            // Puts the builder page and the button back before rethrowing, so the window matches a
            // run that did not happen when the message appears.
            dsResults->SetDataSet(nullptr);
            pnlStack->setCurrentWidget(pnlVQB);
            btnRun->setChecked(false);
            throw;
        }
    } else {
        // The grid is detached before the dataset closes, so it cannot ask a closed dataset for
        // rows.
        dsResults->SetDataSet(nullptr);
        try {
            if (ResultDataset->GetActive()) ResultDataset->Close();
        } catch (const std::exception&) {
            // a connection gone has nothing to close
        }
        btnRun->setChecked(false);
        pnlStack->setCurrentWidget(pnlVQB);
    }
}

// Takes the whole editor text, including typing the diagram has not read yet.
void TfrmVQB::btnCopyClick() { QGuiApplication::clipboard()->setText(memSQL->text()); }

// ---- the first activation's tip ------------------------------------------------------------------

bool TfrmVQB::event(QEvent* e) {
    // Acts on the first activation only; the flag is set before the settings are read, so a
    // failure there is not retried.
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        bool first = false;
        if (SettingsAssigned()) {
            try {
                first = Settings().GetSettingByName(QString::fromLatin1(kFirstTime)).AsBoolean();
            } catch (const std::exception&) {
                first = false;  // not declared: nothing to introduce
            }
        }
        if (first) {
            // The timer belongs to the window: closed before it fires, nothing is shown
            m_tipTimer = new QTimer(this);
            m_tipTimer->setSingleShot(true);
            connect(m_tipTimer, &QTimer::timeout, this, &TfrmVQB::ShowTip);
            m_tipTimer->start(kTipDelayMs);
        }
    }
    return TfrmIBSForm::event(e);
}

// True from the start of the delay until the single-shot timer fires; false when no tip was due.
bool TfrmVQB::TipScheduled() const { return m_tipTimer && m_tipTimer->isActive(); }

void TfrmVQB::ShowTip() {
    // A window hidden during the delay leaves the setting untouched, so the tip is still due the
    // next time.
    if (!isVisible()) return;
    try {
        // The setting is switched off before the dialog opens; if saving it fails, the tip is
        // shown all the same.
        Settings().GetSettingByName(QString::fromLatin1(kFirstTime)).SetAsBoolean(false);
    } catch (const std::exception&) {
    }
    TfrmTipDialog::ClassExecute(true, TipText(), QStringLiteral("Visual Query Builder"), kTipHelpContext, this);
}

// ---- the caller's entry ----------------------------------------------------------------------------

bool TfrmVQB::ClassExecute(IKLR_DatabaseSession* session, QString& sql) {
    // The unique_ptr frees the form on every way out, an exception included, and with it the
    // dataset and the transaction.
    std::unique_ptr<TfrmVQB> form(KLR_CreateForm<TfrmVQB>(KLR_DialogOwner() ? KLR_DialogOwner()->window() : nullptr, session));
    form->Prepare(sql);
    if (Prompter().ExecDialog(*form) != mrOk) return false;
    // Returns the editor's text rather than the diagram's SQL, so a statement the builder could
    // not read is accepted too. On any result but OK, sql keeps its old value.
    sql = form->memSQL->text();
    return true;
}
