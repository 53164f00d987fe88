/*
 * Lets the user choose tables and columns in a tree, edit how each is filled, and run the
 * generator while its messages and figures appear on a second page. The table settings live in the
 * TFillProject objects of m_projects: the handlers write into them at once, and m_loading marks
 * the times when code, not the user, sets the widgets. RunFill starts a run either on a
 * TFillThread or on the user-interface thread; both call startInsert, whose events reach the
 * widgets through OnMainThread. m_filling stays set for the whole run and holds back page changes,
 * closing and a second start. Tree nodes keep plain pointers to projects and fields, so the tree
 * is rebuilt whenever the projects are created or loaded anew.
 */
#include "fTestDataGenerator.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "fMessage.h"
#include "fWaitAMoment.h"
#include "tvSettings.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uSettings.h"
#include "uTDGWordLists.h"
#include "uTFillStructureEngineZNR.h"

namespace {

// The roles of a tree node's data: the image index and the node's object
constexpr int kRoleImage = Qt::UserRole + 1;
// The pointers are stored as void* and cast back without a type check, so each role must hold
// exactly the type named beside it. A node without the role yields null.
constexpr int kRoleProject = Qt::UserRole + 2;  // root nodes: the TFillProject
constexpr int kRoleField = Qt::UserRole + 3;    // child nodes: the TCustomFillField
// Set on a table node once its column nodes were created, so that a second expansion does not add
// them again.
constexpr int kRoleFieldsShown = Qt::UserRole + 4;

constexpr int kImageTable = 1;
// The two column images show the answer of GetReadyForFilling; UpdateTableNode swaps them when the
// settings of a field change.
constexpr int kImageColumnReady = 136;
constexpr int kImageColumnNotReady = 137;

// Takes the standard list and falls back to the module manager's. An index at or past the end
// gives an empty icon: with 100 images, 136 shows nothing. A negative index is not tested here, so
// FillLists checks for -1 before it calls.
QIcon Image(int index) {
    TImageList* images = KLR_StdImgList();
    if (!images && ModuleManager()) images = ModuleManager()->ApplicationData().ImageList;
    return images && index < images->Count() ? images->Icon(index) : QIcon();
}

// The framework's text of an exception
QString MessageOf(const std::exception& e) { return KFillExceptionMessage(e); }

const QString kFileFilter = QStringLiteral("Test Data Generator Files (*.tdg);;All Files (*.*)");

}  // namespace

// ================================================================= TFillThread

TFillThread::TFillThread(TFillProjects* projects, TErrorHandler onError, QObject* parent)
    : QThread(parent), m_projects(projects), m_onError(std::move(onError)) {}

// Runs on the new thread. An exception leaving run() would end the program, so both kinds are
// turned into text here. The handler is called on this thread as well and has to find its own way
// to the widgets.
void TFillThread::run() {
    try {
        m_projects->startInsert();
    } catch (const std::exception& e) {
        if (m_onError) m_onError(KFillExceptionMessage(e));
    } catch (...) {
        if (m_onError) m_onError(QStringLiteral("unknown error"));
    }
}

// ================================================================= TFillProgressPanel

TFillProgressPanel::TFillProgressPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sbProgress"));
    setMinimumWidth(160);
    setMinimumHeight(16);
}

// update() only schedules a paint, so several calls between two paints cost one drawing. A total
// of 0 leaves the panel blank.
void TFillProgressPanel::SetProgress(int position, int total) {
    m_position = position;
    m_total = total;
    update();
}

void TFillProgressPanel::paintEvent(QPaintEvent*) {
    // Nothing is drawn before a total is known; this also keeps the division below from dividing
    // by zero.
    if (m_total == 0) return;
    QPainter p(this);
    const QRect r = rect();
    // The share is computed in double, since an integer division would give 0 until the end. In a
    // panel 160 pixels wide, row 250 of 1000 gives 0.25 and 40 filled pixels; row 1200 of 1000 is
    // clamped to 1.0 and fills all 160.
    const double share = std::clamp(double(m_position) / double(m_total), 0.0, 1.0);
    const int filled = int(r.width() * share);
    p.fillRect(QRect(r.left(), r.top(), filled, r.height()), QColor(0, 0, 128));
    p.fillRect(QRect(r.left() + filled, r.top(), r.width() - filled, r.height()), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::HighlightedText));
    // The text is the row number reached, not a percentage.
    p.drawText(r, Qt::AlignCenter, QString::number(m_position));
}

// ================================================================= TfrmTestDataGenerator

TfrmTestDataGenerator::TfrmTestDataGenerator(QWidget* owner, TKLR_Connection* connection, TKLR_InterfaceList* schemas,
                                             IKLR_Database* database)
    : TfrmIBSConnectionForm(nullptr), m_database(database), m_schemas(schemas) {
    // the owner keeps the window in its registry (the module registers it); Qt's parent is the
    // container the window is shown in
    Q_UNUSED(owner);
    setObjectName(QStringLiteral("frmTestDataGenerator"));
    // Closing destroys the window, so closeEvent has to refuse while a run still uses it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_words = std::make_unique<TWordListArchives>();
    for (int k = 0; k < WORD_LIST_KIND_COUNT; ++k) {
        const TWordListInfo& info = WordListInfo(TExternalDataKind(k));
        QString password;
        if (SettingsAssigned()) {
            try {
                password = ::Settings().GetSettingByName(QString::fromLatin1(info.PasswordSetting)).GetAsString();
            } catch (const std::exception&) {
                // not declared by this program: the default
            }
        }
        // A password from the settings wins; an undeclared setting or an empty value leaves the
        // default of that list kind.
        m_words->SetPassword(TExternalDataKind(k), password.isEmpty() ? QString::fromLatin1(info.DefaultPassword) : password);
    }
    // Has to come before the steps below, which already use the menu action, the tree, the boxes
    // and the pages.
    BuildControls();
    // 1. caption and connection
    const QString session = MM_GetCurrentSessionName ? MM_GetCurrentSessionName() : QString();
    SetCaption(session + QStringLiteral(": ") + QStringLiteral("Test Data Generator"));
    SetConnection(connection);
    // 2. a local InterBase or Firebird database is filled on the user-interface thread only
    const TKLR_ConnectionType type = connection->GetConnectionType();
    // Besides the menu entry, m_local decides in RunFill that each run stays on this thread, and
    // in EnsureEngineOwnsClone that the engine is kept.
    m_local = KIsLocalConnection(connection->GetProtocol());
    m_interBaseFamily = type == ctInterBase || type == ctFirebird;
    miFillThreaded->setEnabled(KThreadedRunOffered(type, m_local));
    // 3. the projects; new table projects switch indices and triggers off only where that exists
    m_projects = std::make_unique<TFillProjects>();
    // Set before FillTree, whose CreateStructure call makes the table projects.
    m_projects->defaultIndex = m_interBaseFamily;
    m_projects->defaultTrigger = m_interBaseFamily;
    // 4. the engine
    m_engine = std::make_unique<TFillStructureEngineZNR>(connection, m_database, m_database ? nullptr : DefaultSchema());
    // The projects get a plain pointer while m_engine stays the owner. The engine therefore has to
    // outlive them, or be replaced in the order used by EnsureEngineOwnsClone.
    m_projects->SetStructureEngine(m_engine.get());
    AttachEvents();
    if (m_local) m_engine->UseConnection(connection);
    // 5. and 6. the sequence name and the lists of the field pages
    FillLists();
    // 7. the tree
    FillTree();
    pcMain->setCurrentWidget(tsFillSettings);
    // No table or field is current after FillTree, so both settings groups start disabled until
    // NodeSelected picks one.
    DisableTableSettings();
    pnlFieldSettings->setEnabled(false);
}

TfrmTestDataGenerator::~TfrmTestDataGenerator() {
    // a run still going is stopped and waited for: its events find no window afterwards
    if (m_thread) {
        // The thread works on m_projects, so nothing may be released before wait() returns. The
        // wait does not block the thread's own events, because OnMainThread queues them without
        // waiting for an answer.
        m_projects->stopInsert();
        m_projects->SetFillingStarted(false);
        m_thread->wait();
        delete m_thread.data();
    }
    // Both point into m_projects, which goes next; the engine follows last because the projects
    // were given a pointer to it.
    m_currentField = nullptr;
    m_currentProject = nullptr;
    m_projects.reset();
    m_engine.reset();
}

// The new archives take over the passwords of the old ones and replace them only when complete.
// Not to be called during a run, since LoadWordList may be reading m_words on the fill thread.
void TfrmTestDataGenerator::SetWordListFolder(const QString& folder) {
    auto words = std::make_unique<TWordListArchives>(folder);
    for (int k = 0; k < WORD_LIST_KIND_COUNT; ++k) words->SetPassword(TExternalDataKind(k), m_words->Password(TExternalDataKind(k)));
    m_words = std::move(words);
}

void TfrmTestDataGenerator::BuildControls() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    // the toolbars
    auto* bars = new QHBoxLayout;
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbFiller"));
    // Makes one text-only button, adds it to the toolbar and returns it, so the caller can keep it
    // in a member.
    const auto button = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(tools);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(b);
        return b;
    };
    btnLoad = button("btnLoad", QStringLiteral("Load"), QStringLiteral("Load Settings from File"));
    btnSave = button("btnSave", QStringLiteral("Save"), QStringLiteral("Save Settings to File"));
    tools->addSeparator();
    btnRun = button("btnRun", QStringLiteral("Start Generating"), QStringLiteral("Start Generating"));
    auto* runMenu = new QMenu(btnRun);
    runMenu->setObjectName(QStringLiteral("pmRun"));
    miFillThreaded = runMenu->addAction(QStringLiteral("Start Filling"));
    miFillThreaded->setObjectName(QStringLiteral("miFillThreaded"));
    miFillNonThreaded = runMenu->addAction(QStringLiteral("Start Filling (non threaded)"));
    miFillNonThreaded->setObjectName(QStringLiteral("miFillNonThreaded"));
    // The default entry matches what a click on the button itself does; the click has its own
    // connection below.
    runMenu->setDefaultAction(miFillThreaded);
    btnRun->setMenu(runMenu);
    btnRun->setPopupMode(QToolButton::MenuButtonPopup);
    btnCancel = button("btnCancel", QStringLiteral("Stop Generating"), QStringLiteral("Stop Generating"));
    // Only EnableControls(false) at the start of a run turns it on.
    btnCancel->setEnabled(false);
    tools->addSeparator();
    aMoveTableUp = tools->addAction(QStringLiteral("Move Table Up"));
    aMoveTableUp->setObjectName(QStringLiteral("aMoveTableUp"));
    aMoveTableDown = tools->addAction(QStringLiteral("Move Table Down"));
    aMoveTableDown->setObjectName(QStringLiteral("aMoveTableDown"));
    bars->addWidget(tools, 1);
    auto* schemaBar = new QToolBar(this);
    schemaBar->setObjectName(QStringLiteral("tbSchema"));
    schemaBar->addWidget(new QLabel(QStringLiteral("Schema "), schemaBar));
    cbSchema = new QComboBox(schemaBar);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    cbSchema->setEnabled(false);
    cbSchema->setMinimumWidth(120);
    schemaBar->addWidget(cbSchema);
    bars->addWidget(schemaBar);
    main->addLayout(bars);

    connect(btnLoad, &QToolButton::clicked, this, [this] { LoadSettings(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveSettings(); });
    // On a local database RunFill turns this into the run on the user-interface thread, so the
    // button also works where the threaded menu entry is disabled.
    connect(btnRun, &QToolButton::clicked, this, [this] { RunFill(false); });
    connect(miFillThreaded, &QAction::triggered, this, [this] { RunFill(false); });
    connect(miFillNonThreaded, &QAction::triggered, this, [this] { RunFill(true); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelFill(); });
    connect(aMoveTableUp, &QAction::triggered, this, [this] { MoveTableUp(); });
    connect(aMoveTableDown, &QAction::triggered, this, [this] { MoveTableDown(); });

    // the pages
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsFillSettings = new QWidget;
    tsFillSettings->setObjectName(QStringLiteral("tsFillSettings"));
    tsMessages = new QWidget;
    tsMessages->setObjectName(QStringLiteral("tsMessages"));
    pcMain->addTab(tsFillSettings, QStringLiteral("Filling Settings"));
    pcMain->addTab(tsMessages, QStringLiteral("Progress && Messages"));
    main->addWidget(pcMain, 1);
    // a page change is refused while a run lasts
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int) {
        // QTabWidget offers no veto, so the page is put back after the change; the blocker keeps
        // this from calling the handler again. RunFill itself switches to tsMessages, which passes
        // the test.
        if (m_filling && pcMain->currentWidget() != tsMessages) {
            QSignalBlocker block(pcMain);
            pcMain->setCurrentWidget(tsMessages);
        }
    });

    auto* split = new QSplitter(Qt::Horizontal, tsFillSettings);
    auto* settingsLayout = new QVBoxLayout(tsFillSettings);
    settingsLayout->setContentsMargins(4, 4, 4, 4);
    settingsLayout->addWidget(split);
    tvFiller = new QTreeWidget(split);
    tvFiller->setObjectName(QStringLiteral("tvFiller"));
    tvFiller->setColumnCount(4);
    tvFiller->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Field Type"), QStringLiteral("Not NULL"), QStringLiteral("P. Key")});
    tvFiller->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    tvFiller->setColumnWidth(0, 220);
    tvFiller->setColumnWidth(1, 140);
    tvFiller->setColumnWidth(2, 60);
    tvFiller->setColumnWidth(3, 50);
    connect(tvFiller, &QTreeWidget::currentItemChanged, this, [this] { NodeSelected(); });
    // itemChanged also fires when code sets texts, icons or check marks, which is why the methods
    // that fill nodes block the tree's signals.
    connect(tvFiller, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n, int c) { NodeChanged(n, c); });
    // Columns are read when a table is first opened, not when the tree is built, so opening the
    // window does not have to fetch the columns of every table.
    connect(tvFiller, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) {
        TScreenWaitScope wait;
        FillFieldNodes(n);
    });

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    pnlTableSettings = new QGroupBox(QStringLiteral("Table Settings"), right);
    pnlTableSettings->setObjectName(QStringLiteral("pnlTableSettings"));
    auto* tableForm = new QFormLayout(pnlTableSettings);
    edRowsToGenerate = new QSpinBox(pnlTableSettings);
    edRowsToGenerate->setObjectName(QStringLiteral("edRowsToGenerate"));
    edRowsToGenerate->setRange(0, std::numeric_limits<int>::max());
    // Set before the handlers are connected, so no handler sees it. The constructor ends with
    // DisableTableSettings, which shows 0 until a table is selected.
    edRowsToGenerate->setValue(100000);
    edRowsPerTransaction = new QSpinBox(pnlTableSettings);
    edRowsPerTransaction->setObjectName(QStringLiteral("edRowsPerTransaction"));
    edRowsPerTransaction->setRange(0, std::numeric_limits<int>::max());
    edRowsPerTransaction->setValue(10000);
    tableForm->addRow(QStringLiteral("Rows to generate"), edRowsToGenerate);
    tableForm->addRow(QStringLiteral("Rows per transaction"), edRowsPerTransaction);
    cbEmptyTable = new QCheckBox(QStringLiteral("Empty Table before generating"), pnlTableSettings);
    cbEmptyTable->setObjectName(QStringLiteral("cbEmptyTable"));
    cbDisableIndices = new QCheckBox(QStringLiteral("Disable Indices"), pnlTableSettings);
    cbDisableIndices->setObjectName(QStringLiteral("cbDisableIndices"));
    cbDisableTriggers = new QCheckBox(QStringLiteral("Disable Triggers"), pnlTableSettings);
    cbDisableTriggers->setObjectName(QStringLiteral("cbDisableTriggers"));
    tableForm->addRow(cbEmptyTable);
    auto* disable = new QHBoxLayout;
    disable->addWidget(cbDisableIndices);
    disable->addWidget(cbDisableTriggers);
    disable->addStretch();
    tableForm->addRow(disable);
    rightLayout->addWidget(pnlTableSettings);
    // m_loading keeps values that ShowProject or DisableTableSettings put into these widgets from
    // being taken for user input. The same test stands in the handlers of the other table
    // settings.
    connect(edRowsToGenerate, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_currentProject && !m_loading) m_currentProject->Rows = v;
        // The table node shows the row count in its second column, so it is redrawn with each
        // change; the other settings below do not appear there.
        if (m_currentNode && !m_loading) UpdateTableNode(m_currentNode);
    });
    connect(edRowsPerTransaction, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_currentProject && !m_loading) m_currentProject->RowsPerTransaction = v;
    });
    connect(cbEmptyTable, &QCheckBox::toggled, this, [this](bool v) {
        if (m_currentProject && !m_loading) m_currentProject->EmptyTable = v;
    });
    connect(cbDisableIndices, &QCheckBox::toggled, this, [this](bool v) {
        if (m_currentProject && !m_loading) m_currentProject->DisableIndices = v;
    });
    connect(cbDisableTriggers, &QCheckBox::toggled, this, [this](bool v) {
        if (m_currentProject && !m_loading) m_currentProject->DisableTriggers = v;
    });

    pnlFieldSettings = new QGroupBox(QStringLiteral("Field Settings"), right);
    pnlFieldSettings->setObjectName(QStringLiteral("pnlFieldSettings"));
    BuildFieldPages(pnlFieldSettings);
    rightLayout->addWidget(pnlFieldSettings, 1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    // the messages page
    auto* msgLayout = new QVBoxLayout(tsMessages);
    msgLayout->setContentsMargins(4, 4, 4, 4);
    msgLayout->setSpacing(0);
    memMessages = new QPlainTextEdit(tsMessages);
    memMessages->setObjectName(QStringLiteral("memMessages"));
    memMessages->setReadOnly(true);
    memMessages->setLineWrapMode(QPlainTextEdit::NoWrap);
    tsMessageTabs = new QTabBar(tsMessages);
    tsMessageTabs->setObjectName(QStringLiteral("tsMessageTabs"));
    tsMessageTabs->setShape(QTabBar::RoundedSouth);
    tsMessageTabs->setExpanding(false);
    // Tab 0 is the log of the run and stays for good. Tabs from 1 on belong to the finished
    // tables; onFillFinished adds them and RunFill removes them.
    tsMessageTabs->addTab(QStringLiteral("Messages"));
    msgLayout->addWidget(memMessages, 1);
    msgLayout->addWidget(tsMessageTabs);
    connect(tsMessageTabs, &QTabBar::currentChanged, this, [this](int i) { MessageTabChanged(i); });

    // the status bar
    sbFiller = new QStatusBar(this);
    sbFiller->setObjectName(QStringLiteral("sbFiller"));
    sbFiller->setSizeGripEnabled(false);
    // Minimum widths of the panels for table, progress bar, speed, time left, errors and task. The
    // last has 0 because it takes the remaining space through its stretch factor of 1.
    const int widths[6] = {200, 160, 80, 170, 90, 0};
    for (int i = 0; i < 6; ++i) {
        sbPanels[i] = new QLabel(sbFiller);
        sbPanels[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        sbPanels[i]->setFrameShape(QFrame::StyledPanel);
        if (widths[i]) sbPanels[i]->setMinimumWidth(widths[i]);
        if (i == 1) {
            sbProgress = new TFillProgressPanel(sbPanels[1]);
            auto* l = new QHBoxLayout(sbPanels[1]);
            l->setContentsMargins(1, 1, 1, 1);
            l->addWidget(sbProgress);
        }
        sbFiller->addWidget(sbPanels[i], i == 5 ? 1 : 0);
    }
    main->addWidget(sbFiller);
    resize(1000, 640);
}

// The events arrive on whichever thread runs startInsert. Each handler therefore copies what it
// needs by value and leaves the widgets to a function given to OnMainThread, which may run after
// the handler has returned.
void TfrmTestDataGenerator::AttachEvents() {
    TFillProjects* p = m_projects.get();
    p->onInitTableFill = [this](TFillProject* project, const QString& table, const QString&, int, int rows) {
        // Read here on the calling thread, so the posted function does not have to look into a
        // project that the run is still changing.
        const QString name = project->TableName;
        OnMainThread([this, table, rows, name] {
            sbPanels[0]->setText(QStringLiteral("Table: ") + table);
            // Stores the total for this table; onFillProgress reports no total and reads this one
            // back.
            sbProgress->SetProgress(0, rows);
            AddMessage(QStringLiteral("[") + name + QStringLiteral("] Preparing..."));
        });
    };
    p->onFillProgress = [this](TFillProject*, int row, int errors, int rate, double, double needed) {
        OnMainThread([this, row, errors, rate, needed] {
            sbProgress->SetProgress(row, sbProgress->Total());
            sbPanels[2]->setText(KRowsPerSecondText(rate));
            sbPanels[3]->setText(KEstimatedTimeLeft(needed));
            sbPanels[4]->setText(KErrorsText(errors));
            // repaint() draws at once. In a run on this thread startInsert holds the event loop,
            // and a scheduled update would have to wait for the next processEvents.
            sbFiller->repaint();
        });
        // the wait window's Cancel stops a run on the user-interface thread
        if (m_nonThreadedRun && QThread::currentThread() == thread() && TfrmWaitAMoment::CancelRequested() &&
            m_projects->FillingStarted() && !m_projects->StopRequested()) {
            // The wait window keeps reporting the cancel request while further rows come in. The
            // tests of FillingStarted and StopRequested make sure that the stop and its message
            // happen once.
            m_projects->stopInsert();
            AddMessage(QStringLiteral("Test Data Generation aborted by user"));
        }
    };
    p->onTaskUpdate = [this](TFillProject* project, const QString& task) {
        const QString name = project->TableName;
        OnMainThread([this, task, name] {
            sbPanels[5]->setText(task);
            AddMessage(QStringLiteral("[") + name + QStringLiteral("] ") + task);
        });
    };
    p->onInitReferential = [this](TFillProject*, const QString&, int rowsTotal) {
        OnMainThread([this, rowsTotal] { AddMessage(QStringLiteral("Initialized referential data [%1 rows]").arg(rowsTotal)); });
    };
    p->onFillFinished = [this](TFillProject* project) {
        OnMainThread([this, project] {
            // RunNonThreaded gives the wait window the number of projects to fill as its step
            // count, so each finished project is one step.
            TfrmWaitAMoment::ProgressTick();
            const int tab = tsMessageTabs->addTab(project->TableName);
            // The tab keeps the project's pointer and no text; MessageTabChanged reads the error
            // log from it when the tab is chosen.
            tsMessageTabs->setTabData(tab, QVariant::fromValue<void*>(project));
        });
    };
    // Called directly on the filling thread and not through OnMainThread, because the list must be
    // filled when the handler returns.
    p->OnExternalDataInit = [this](TExternalDataKind kind, KStringList& list) { LoadWordList(kind, list); };
}

// On the window's own thread f runs before this returns; from another thread it is queued and runs
// later, in the order of posting. So f must own its data and not refer to locals of the caller.
void TfrmTestDataGenerator::OnMainThread(std::function<void()> f) {
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    // A function may still be waiting when the window goes. The guarded pointer is null by then,
    // and f, which uses this, is not run.
    QPointer<TfrmTestDataGenerator> self(this);
    QMetaObject::invokeMethod(
        this, [self, f = std::move(f)] {
            if (self) f();
        },
        Qt::QueuedConnection);
}

void TfrmTestDataGenerator::LoadWordList(TExternalDataKind kind, KStringList& list) {
    struct TTexts {
        const char* Before;
        const char* After;  // nullptr: none
    };
    // Indexed by kind, so the rows have to follow the order of TExternalDataKind. First names have
    // no closing text, hence the test of After below.
    static const TTexts texts[WORD_LIST_KIND_COUNT] = {
        {"Initializing city names...", "Finished initializing city names..."},
        {"Initializing country names...", "Finished nitializing country names..."},
        {"Initializing first names...", nullptr},
        {"Initializing last names...", "Finished initializing last names..."},
        {"Initializing street names...", "Finished initializing street names..."},
    };
    const TTexts& t = texts[kind];
    const QString before = QString::fromLatin1(t.Before);
    OnMainThread([this, before] { AddMessage(before); });
    try {
        m_words->Load(kind, list);
    } catch (const std::exception& e) {
        // shown once here; the filler logs its own lines and goes on with its placeholder
        const QString message = MessageOf(e);
        // The text is captured by value because e no longer exists when a queued function runs.
        OnMainThread([this, message] { AddMessage(message); });
        // Passed on so that the filler learns of the failure; the closing message is skipped this
        // way too.
        throw;
    }
    if (t.After) {
        const QString after = QString::fromLatin1(t.After);
        OnMainThread([this, after] { AddMessage(after); });
    }
}

// Touches widgets and m_messages without a lock, so it belongs on the user-interface thread; the
// fill thread gets here through OnMainThread.
void TfrmTestDataGenerator::AddMessage(const QString& msg) {
    // The two-character breaks stand first in the pattern: "a\r\nb" gives two lines, while a lone
    // \r tried first would put an empty line between them. Trimming drops a trailing break, which
    // would otherwise add an empty line.
    const QStringList lines = msg.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\n\r|\r|\n")));
    m_messages << lines;
    // While a table's tab is shown the memo holds that table's error log, so the lines go only
    // into m_messages; MessageTabChanged rebuilds the log from there.
    if (tsMessageTabs->currentIndex() == 0)
        for (const QString& l : lines) memMessages->appendPlainText(l);
    // the non-threaded run keeps the window alive through here (not re-entered)
    if (m_addMessageDepth == 0) {
        // processEvents can deliver further queued messages, which enter AddMessage again. With
        // the depth at 1 these only append their lines; otherwise a burst of messages would nest
        // one event loop inside another.
        ++m_addMessageDepth;
        QCoreApplication::processEvents();
        --m_addMessageDepth;
    }
}

void TfrmTestDataGenerator::EnableControls(bool enable) {
    btnRun->setEnabled(enable);
    aMoveTableUp->setEnabled(enable);
    aMoveTableDown->setEnabled(enable);
    btnLoad->setEnabled(enable);
    btnSave->setEnabled(enable);
    // A settings group comes back only if it has a table or field to show; enabling it without one
    // would offer widgets that write nowhere.
    pnlTableSettings->setEnabled(enable && m_currentProject);
    pnlFieldSettings->setEnabled(enable && m_currentField);
    // Stop is the mirror image of the rest. miFillThreaded is not touched here, since its state
    // depends on the connection and was set in the constructor.
    btnCancel->setEnabled(!enable);
}

void TfrmTestDataGenerator::ShowError(const std::exception& e) { TfrmMessage::Execute(e); }
void TfrmTestDataGenerator::ShowError(const QString& message) { TfrmMessage::Execute(message, mlError); }

// ---------------------------------------------------------------- lists and tree

IKLR_Schema* TfrmTestDataGenerator::DefaultSchema() const {
    // The result may be null: a session without a database object can have no schemas, or a first
    // entry that is no IKLR_Schema.
    if (m_database) return m_database->GetDefaultSchema();
    // a session without a database object: its first schema
    return m_schemas && m_schemas->Count() > 0 ? Supports<IKLR_Schema>(m_schemas->Get(0)) : nullptr;
}

// Without a database object the default schema supplies the list, and any type other than
// otSequence yields its relations, so callers should pass otSequence or otRelation. A missing
// schema gives an empty list, not null.
IInterfaceList TfrmTestDataGenerator::AllObjects(TKLR_ObjectType type) const {
    if (m_database) return m_database->GetAllObjects(type);
    IInterfaceList out(new TInterfaceList);
    IKLR_Schema* schema = DefaultSchema();
    TKLR_InterfaceList* list = !schema ? nullptr : type == otSequence ? schema->GetSequences() : schema->GetRelations();
    for (int i = 0; list && i < list->Count(); ++i) out->Add(list->Get(i));
    return out;
}

void TfrmTestDataGenerator::FillLists() {
    IKLR_Schema* schema = DefaultSchema();
    m_sequenceName.clear();
    if (schema && schema->GetSchemaOptions() && schema->GetSchemaOptions()->SupportsObjectType(otSequence)) {
        m_sequenceName = schema->ObjectTypeToString(otSequence, false);
        if (!m_sequenceName.isEmpty()) {
            // Where the schema knows no sequences the labels keep the text they were built with,
            // and m_sequenceName stays empty.
            lblIntegerGenerator->setText(m_sequenceName);
            lblFloatGenerator->setText(m_sequenceName);
        }
    }
    cbIntegerGenerator->clear();
    cbFloatGenerator->clear();
    QStringList sequences;
    {
        IInterfaceList list = AllObjects(otSequence);
        for (int i = 0; i < list->Count(); ++i)
            if (auto* o = Supports<IKLR_SchemaObject>(list->Get(i))) sequences << o->GetQualifiedName();
    }
    cbIntegerGenerator->addItems(sequences);  // the database's order
    QStringList sorted = sequences;
    sorted.sort(Qt::CaseInsensitive);
    cbFloatGenerator->addItems(sorted);
    // the reference boxes: every relation, sorted, each with its object
    struct TEntry {
        QString Name;
        // Neither this vector nor the boxes own the relations; the pointers go into the item data
        // and rely on the schema keeping the objects.
        IKLR_Relation* Relation;
        int Image;
    };
    std::vector<TEntry> relations;
    {
        IInterfaceList list = AllObjects(otRelation);
        for (int i = 0; i < list->Count(); ++i) {
            auto* o = Supports<IKLR_SchemaObject>(list->Get(i));
            auto* r = Supports<IKLR_Relation>(list->Get(i));
            // An entry needs both interfaces, one for its name and one for the reference, and is
            // left out if either is missing.
            if (!o || !r) continue;
            // Tables get image 1 and views image 33; other relations get -1, which becomes an
            // empty icon below.
            const int image = Supports<IKLR_Table>(list->Get(i)) ? 1 : Supports<IKLR_View>(list->Get(i)) ? 33 : -1;
            relations.push_back({o->GetQualifiedName(), r, image});
        }
    }
    std::sort(relations.begin(), relations.end(),
              [](const TEntry& a, const TEntry& b) { return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0; });
    for (QComboBox* box : {cbFloatRefTable, cbIntegerRefTable, cbTextRefTable, cbGUIDRefTable}) {
        // Clearing and filling change the current index; blocked, this does not look like a choice
        // made by the user.
        QSignalBlocker block(box);
        box->clear();
        for (const TEntry& e : relations)
            box->addItem(e.Image >= 0 ? Image(e.Image) : QIcon(), e.Name, QVariant::fromValue<void*>(e.Relation));
        // QComboBox selects the first item added to an empty box. This takes the selection back,
        // so no relation seems to be chosen as the reference.
        box->setCurrentIndex(-1);
    }
}

void TfrmTestDataGenerator::FillTree() {
    const QScopedValueRollback<bool> loading(m_loading, true);
    // The three pointers are dropped before the nodes and projects they refer to are replaced.
    m_currentNode = nullptr;
    m_currentProject = nullptr;
    m_currentField = nullptr;
    {
        QSignalBlocker block(tvFiller);
        tvFiller->clear();
    }
    // Builds the projects only after the tree was emptied, so no node is left pointing to an
    // earlier project.
    m_projects->CreateStructure();
    AddTableNodes();
}

void TfrmTestDataGenerator::AddTableNodes() {
    QSignalBlocker block(tvFiller);
    // One top-level node per project in the same order, so row i of the tree is project i.
    // MoveTable depends on this when it uses a project index as a tree position.
    for (int i = 0; i < m_projects->ProjectCount(); ++i) {
        auto* node = new QTreeWidgetItem(tvFiller);
        node->setData(0, kRoleProject, QVariant::fromValue<void*>(m_projects->getFillProject(i)));
        node->setData(0, kRoleImage, kImageTable);
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        // The node has no children until FillFieldNodes runs, and without this policy there would
        // be no arrow to open it with.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        UpdateTableNode(node);
    }
}

void TfrmTestDataGenerator::UpdateTableNode(QTreeWidgetItem* node) {
    auto* p = static_cast<TFillProject*>(node->data(0, kRoleProject).value<void*>());
    if (!p) return;
    // Setting the text or check mark would otherwise emit itemChanged and lead back into
    // NodeChanged.
    QSignalBlocker block(tvFiller);
    node->setText(0, p->TableName);
    node->setText(1, p->doFill ? QStringLiteral("Rows: %1").arg(p->Rows) : QStringLiteral("- don't fill -"));
    node->setCheckState(0, p->doFill ? Qt::Checked : Qt::Unchecked);
    node->setIcon(0, Image(kImageTable));
    // Starts from the tree's font, so marks from an earlier state vanish. Bold means the table
    // will be filled; italic means it will not, although some of its fields have settings.
    QFont f = tvFiller->font();
    f.setBold(p->doFill);
    f.setItalic(!p->doFill && p->HasFieldSettings());
    node->setFont(0, f);
    // columns shown: their images follow their settings
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* c = node->child(i);
        auto* field = static_cast<TCustomFillField*>(c->data(0, kRoleField).value<void*>());
        if (!field) continue;
        const int image = field->GetReadyForFilling() ? kImageColumnReady : kImageColumnNotReady;
        c->setData(0, kRoleImage, image);
        c->setIcon(0, Image(image));
    }
}

void TfrmTestDataGenerator::FillFieldNodes(QTreeWidgetItem* node) {
    // Leaves out column nodes, which have a parent, and tables whose columns are already there.
    // This makes the call harmless to repeat, and NodeOf counts on that.
    if (!node || node->parent() || node->data(0, kRoleFieldsShown).toBool()) return;
    auto* p = static_cast<TFillProject*>(node->data(0, kRoleProject).value<void*>());
    if (!p) return;
    QSignalBlocker block(tvFiller);
    // Set before the columns are read: if reading fails, the error is shown once and not again at
    // each expansion.
    node->setData(0, kRoleFieldsShown, true);
    try {
        for (const auto& f : p->FillFields()) {
            auto* c = new QTreeWidgetItem(node);
            c->setData(0, kRoleField, QVariant::fromValue<void*>(f.get()));
            c->setText(0, f->ColumnName);
            bool primaryKey = false;
            // A field without a column object shows its stored type name and is not marked as a
            // key.
            if (f->Column) {
                c->setText(1, f->Column->GetDatatypeStringFull());
                primaryKey = f->Column->GetPrimaryKey();
            } else {
                c->setText(1, f->DataTypeName);
            }
            // The heading is Not NULL, so the mark is the opposite of Nullable: a nullable column
            // stays unticked.
            c->setCheckState(2, f->Nullable ? Qt::Unchecked : Qt::Checked);
            c->setCheckState(3, primaryKey ? Qt::Checked : Qt::Unchecked);
            // Without the user-checkable flag the two boxes only display the column's properties
            // and cannot be clicked.
            c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Gives the new column nodes their ready or not-ready image, which is not set in the loop.
    UpdateTableNode(node);
}

QTreeWidgetItem* TfrmTestDataGenerator::NodeOf(const TFillProject* project) const {
    for (int i = 0; i < tvFiller->topLevelItemCount(); ++i) {
        QTreeWidgetItem* n = tvFiller->topLevelItem(i);
        if (n->data(0, kRoleProject).value<void*>() == project) return n;
    }
    return nullptr;
}

QTreeWidgetItem* TfrmTestDataGenerator::NodeOf(const TCustomFillField* field) const {
    QTreeWidgetItem* table = NodeOf(field ? field->Project : nullptr);
    if (!table) return nullptr;
    // The table may never have been opened, so its column nodes are created first. The cast is
    // needed because this lookup is const while the tree gains nodes.
    const_cast<TfrmTestDataGenerator*>(this)->FillFieldNodes(table);
    for (int i = 0; i < table->childCount(); ++i)
        if (table->child(i)->data(0, kRoleField).value<void*>() == field) return table->child(i);
    return nullptr;
}

void TfrmTestDataGenerator::NodeChanged(QTreeWidgetItem* node, int column) {
    if (column != 0 || node->parent()) return;
    auto* p = static_cast<TFillProject*>(node->data(0, kRoleProject).value<void*>());
    if (!p) return;
    const bool checked = node->checkState(0) == Qt::Checked;
    // Changes of text, font or icon in column 0 arrive here too; only a check mark that differs
    // from the project counts.
    if (checked == p->doFill) return;
    p->SetdoFill(checked);
    UpdateTableNode(node);
    // Ticking a table also selects it, and through currentItemChanged its settings appear on the
    // right.
    tvFiller->setCurrentItem(node);
}

void TfrmTestDataGenerator::NodeSelected() {
    QTreeWidgetItem* node = tvFiller->currentItem();
    if (!node) return;
    // A column selects its table as well, so the table settings always belong to the shown field.
    // m_currentNode is therefore a table node, never a column.
    QTreeWidgetItem* table = node->parent() ? node->parent() : node;
    // the settings of the field shown before go into its table's node
    if (m_currentNode) UpdateTableNode(m_currentNode);
    m_currentNode = table;
    ShowProject(static_cast<TFillProject*>(table->data(0, kRoleProject).value<void*>()));
    if (node->parent()) {
        try {
            ShowFillFieldProperties(static_cast<TCustomFillField*>(node->data(0, kRoleField).value<void*>()));
        } catch (const std::exception& e) {
            ShowError(e);
        }
    } else {
        // A table node has no field, so the field group is switched off and its pages are hidden.
        m_currentField = nullptr;
        pnlFieldSettings->setEnabled(false);
        if (m_fieldPages) m_fieldPages->setVisible(false);
    }
}

void TfrmTestDataGenerator::MoveTableUp() { MoveTable(false); }
void TfrmTestDataGenerator::MoveTableDown() { MoveTable(true); }

void TfrmTestDataGenerator::MoveTable(bool down) {
    if (!m_currentProject || !m_currentNode) return;
    const int index = m_projects->IndexOfProject(m_currentProject);
    const int target = down ? index + 1 : index - 1;
    // Stops at both ends: with 5 projects, index 4 moved down gives 5 and index 0 moved up gives
    // -1, and both are refused. An index below 0 means the project is not in the list.
    if (index < 0 || target < 0 || target >= m_projects->ProjectCount()) return;
    if (down) m_projects->MoveProjectDown(m_currentProject);
    else m_projects->MoveProjectUp(m_currentProject);
    // Taking the current node out makes the tree choose another one. Without the block
    // NodeSelected would switch the settings to that neighbour in the middle of the move.
    QSignalBlocker block(tvFiller);
    const bool expanded = m_currentNode->isExpanded();
    // The taken node belongs to no tree until it is inserted again on the next line. The projects
    // were moved first, so target is its place in both orders.
    QTreeWidgetItem* node = tvFiller->takeTopLevelItem(tvFiller->indexOfTopLevelItem(m_currentNode));
    tvFiller->insertTopLevelItem(target, node);
    // The tree forgets the expanded state when a node is taken out, so it is restored after the
    // insertion.
    node->setExpanded(expanded);
    tvFiller->setCurrentItem(node);
}

// ---------------------------------------------------------------- table settings

void TfrmTestDataGenerator::ShowProject(TFillProject* project) {
    m_currentProject = project;
    if (!project) {
        DisableTableSettings();
        return;
    }
    const QScopedValueRollback<bool> loading(m_loading, true);
    // A table may be selected while a run lasts; its values are shown but stay locked.
    pnlTableSettings->setEnabled(!m_filling);
    cbEmptyTable->setChecked(project->EmptyTable);
    edRowsToGenerate->setValue(project->Rows);
    edRowsPerTransaction->setValue(project->RowsPerTransaction);
    cbDisableIndices->setEnabled(m_interBaseFamily);
    cbDisableTriggers->setEnabled(m_interBaseFamily);
    if (m_interBaseFamily) {
        cbDisableIndices->setChecked(project->DisableIndices);
        cbDisableTriggers->setChecked(project->DisableTriggers);
    } else {
        // unchecking them here clears the project's settings too
        cbDisableIndices->setChecked(false);
        cbDisableTriggers->setChecked(false);
        // Written directly, because m_loading is set here and the toggled handlers skip their
        // assignment.
        project->DisableIndices = false;
        project->DisableTriggers = false;
    }
}

void TfrmTestDataGenerator::DisableTableSettings() {
    // Keeps the zeros below from reaching a project's row counts. The rollback restores the former
    // value, so a caller that set m_loading itself, such as LoadSettings, still finds it true
    // afterwards.
    const QScopedValueRollback<bool> loading(m_loading, true);
    pnlTableSettings->setEnabled(false);
    edRowsToGenerate->setValue(0);
    edRowsPerTransaction->setValue(0);
}

// ---------------------------------------------------------------- project files

void TfrmTestDataGenerator::SaveSettings() {
    const QString file = Prompter().GetSaveFileName(QStringLiteral("Save Settings to File"), QString(), kFileFilter,
                                                    QStringLiteral("tdg"), this);
    if (file.isEmpty()) return;
    try {
        // Declared inside the try, so the wait state has ended before the catch block shows its
        // message.
        TScreenWaitScope wait;
        m_projects->SaveToFile(file);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmTestDataGenerator::LoadSettings() {
    const QString file = Prompter().GetOpenFileName(QStringLiteral("Load Settings from File"), QString(), kFileFilter, this);
    if (file.isEmpty()) return;
    // Kept until the block below has ended: the message then appears with the tree rebuilt, the
    // wait state over and m_loading restored.
    QString error;
    {
        const QScopedValueRollback<bool> loading(m_loading, true);
        TScreenWaitScope wait;
        try {
            m_projects->LoadFromFile(file);
        } catch (const std::exception& e) {
            error = MessageOf(e);
        }
        // the tree shows the projects as they now stand, also after a failure part way
        m_currentNode = nullptr;
        m_currentProject = nullptr;
        m_currentField = nullptr;
        {
            QSignalBlocker block(tvFiller);
            tvFiller->clear();
        }
        // Makes new nodes for the projects after loading; the old ones were cleared because they
        // could point to projects that no longer exist.
        AddTableNodes();
        DisableTableSettings();
        pnlFieldSettings->setEnabled(false);
        if (m_fieldPages) m_fieldPages->setVisible(false);
    }
    tvFiller->viewport()->update();
    if (!error.isEmpty()) ShowError(error);
}

// ---------------------------------------------------------------- runs

void TfrmTestDataGenerator::RunFill(bool nonThreaded) {
    // Events are processed during a run, so a second start could arrive while the first is still
    // going.
    if (m_filling) return;
    if (m_projects->ProjectToFillCount() == 0) {
        Prompter().MessageDlg(QStringLiteral("There are no tables to fill - make sure that you select at least 1 table."),
                              mtInformation, mbOK, this);
        return;
    }
    if (Prompter().MessageDlg(QStringLiteral("Start the filling process?"), mtConfirmation, mbYesNoCancel, this) != mrYes) return;
    EnableControls(false);
    // Set before the page switch, so from then on the page handler holds the user on the messages
    // page and closing is refused.
    m_filling = true;
    pcMain->setCurrentWidget(tsMessages);
    {
        // Removing tabs can change the current one, and MessageTabChanged would then read from the
        // project behind a tab that is going away.
        QSignalBlocker block(tsMessageTabs);
        while (tsMessageTabs->count() > 1) tsMessageTabs->removeTab(1);
        tsMessageTabs->setCurrentIndex(0);
    }
    memMessages->clear();
    m_messages.clear();
    // A total of 0 blanks the progress panel until onInitTableFill brings the first table's row
    // count.
    sbProgress->SetProgress(0, 0);
    for (QLabel* l : sbPanels) l->clear();
    // every run draws other values
    m_projects->Random.Seed(uint64_t(QDateTime::currentMSecsSinceEpoch()) ^ uint64_t(quintptr(this)));
    // A local connection takes the second way whichever button or menu entry was used.
    if (!nonThreaded && !m_local) RunThreaded();
    else RunNonThreaded();
}

void TfrmTestDataGenerator::EnsureEngineOwnsClone() {
    // after a non-threaded run the engine works on the session's connection: a run on the fill
    // thread gets an engine on a clone of its own again
    if (!m_engine->ForeignConnection() || m_local) return;
    auto engine = std::make_unique<TFillStructureEngineZNR>(Connection(), m_database, m_database ? nullptr : DefaultSchema());
    // The projects are switched to the new engine before the assignment destroys the old one, so
    // they do not hold a pointer to a deleted engine in between.
    m_projects->SetStructureEngine(engine.get());
    m_engine = std::move(engine);
}

void TfrmTestDataGenerator::RunThreaded() {
    EnsureEngineOwnsClone();
    // The error handler is called on the fill thread, so it too goes through OnMainThread.
    auto* thread = new TFillThread(m_projects.get(), [this](const QString& message) {
        OnMainThread([this, message] { AddMessage(QStringLiteral("Critical Error: ") + message); });
    });
    m_thread = thread;
    // Connected before the thread starts, so even a very short run is noticed. Being queued,
    // ThreadFinished runs on the window's thread and after the messages that the run had posted
    // earlier.
    connect(thread, &QThread::finished, this, [this] { ThreadFinished(); }, Qt::QueuedConnection);
    thread->Resume();
}

void TfrmTestDataGenerator::ThreadFinished() {
    if (m_thread) {
        // finished is emitted shortly before the thread really ends; wait() covers that gap, since
        // a running QThread must not be deleted.
        m_thread->wait();
        m_thread->deleteLater();
        m_thread = nullptr;
    }
    m_filling = false;
    AddMessage(QStringLiteral("Filling finished"));
    EnableControls(true);
}

void TfrmTestDataGenerator::RunNonThreaded() {
    // AddMessage processes events during the run, so the window may be gone when startInsert
    // returns. No member is touched before self was tested.
    QPointer<TfrmTestDataGenerator> self(this);
    // Keeps the user from operating the window while its events are processed. Its own Stop button
    // is locked as well, so cancelling goes through the wait window and onFillProgress.
    setEnabled(false);
    // The engine now works on the session's connection; a later threaded run replaces it in
    // EnsureEngineOwnsClone.
    m_engine->UseConnection(Connection());
    m_nonThreadedRun = true;
    TfrmWaitAMoment::ShowForm(QStringLiteral("Test Data Generator"), QStringLiteral("Generating test data..."), true,
                              m_projects->ProjectToFillCount());
    TfrmWaitAMoment::EnableCancel();
    // Both ends of the run use this. After an error it runs before the message, after a success
    // only once the closing message was answered.
    const auto restore = [this] {
        m_nonThreadedRun = false;
        setEnabled(true);
        m_filling = false;
        TfrmWaitAMoment::HideForm();
        EnableControls(true);
    };
    try {
        m_projects->startInsert();
    } catch (const std::exception& e) {
        if (!self) return;
        restore();
        ShowError(e);
        return;
    }
    if (!self) return;
    // The wait window goes before the message appears. m_filling stays set until restore, so the
    // window cannot be closed while the message is open.
    TfrmWaitAMoment::HideForm();
    Prompter().MessageDlg(QStringLiteral("Finished generating test data!"), mtInformation, mbOK, this);
    restore();
}

void TfrmTestDataGenerator::CancelFill() {
    if (!m_filling) return;
    if (Prompter().MessageDlg(QStringLiteral("This will cancel the data generation process. Are you sure you want to cancel?"),
                              mtConfirmation, mbYesNoCancel, this) != mrYes)
        return;
    // Only asks for the stop. The controls stay locked and m_filling stays set until the thread
    // has ended and ThreadFinished has run.
    m_projects->stopInsert();
    AddMessage(QStringLiteral("Test Data Generation aborted by user"));
}

// Returns true once no run is active and false when the time is up; a timeout does not stop the
// run. With timeoutMs 0 it just reports the present state.
bool TfrmTestDataGenerator::WaitForFill(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (m_filling && timer.elapsed() < timeoutMs) {
        // ThreadFinished arrives as a queued event, so sleeping alone would never see m_filling
        // fall. Each pass handles events for up to 20 ms, and the short sleep keeps the loop from
        // using a whole processor core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return !m_filling;
}

void TfrmTestDataGenerator::MessageTabChanged(int index) {
    memMessages->clear();
    // An index of -1, meaning no current tab, is treated like the Messages tab.
    if (index <= 0) {
        memMessages->setPlainText(m_messages.join(QLatin1Char('\n')));
        return;
    }
    auto* p = static_cast<TFillProject*>(tsMessageTabs->tabData(index).value<void*>());
    // Shows the log as it stands at this moment; a project without statistics leaves the page
    // empty.
    if (p && p->Statistics) memMessages->setPlainText(p->Statistics->ErrorLog.Lines().join(QLatin1Char('\n')));
}

// Escape reaches a Qt dialog through reject and the title bar through closeEvent, so both have to
// refuse during a run.
void TfrmTestDataGenerator::reject() {
    if (m_filling) {
        Prompter().MessageDlg(QStringLiteral("Cannot close - test data generation in progress."), mtWarning, mbOK, this);
        return;
    }
    TfrmIBSConnectionForm::reject();
}

void TfrmTestDataGenerator::closeEvent(QCloseEvent* event) {
    if (m_filling) {
        Prompter().MessageDlg(QStringLiteral("Cannot close - test data generation in progress."), mtWarning, mbOK, this);
        // An event left accepted would close the window, and with WA_DeleteOnClose destroy it in
        // the middle of the run.
        event->ignore();
        return;
    }
    TfrmIBSConnectionForm::closeEvent(event);
}
