#include "fSQLTrace.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPaths.h"
#include "uShellServices.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_PluginLoader.h"
#include "uModuleManager.h"
#include "uRecorder.h"
#include "uSyntaxEditor.h"

namespace {

const TSQLTracePage kSQLTracePages[SQLTRACE_PAGE_COUNT] = {
    {"InterBase", "lbInterBase", ctInterBase, "klro_ib.so", 5, false, false, "KLR_IB.sqltrace.txt"},
    {"Firebird", "lbFirebird", ctFirebird, "klro_fb.so", 5, false, false, "KLR_Fb.sqltrace.txt"},
    {"MySQL", "lbMySQL", ctMySQL, "klro_mysql.so", 0, false, true, "KLR_MySQL.sqltrace.txt"},
    {"MSSQL", "lbMSSQL", ctMSSQL, "klro_mssql.so", 0, false, false, "KLR_MSSQL.sqltrace.txt"},
    {"Oracle", "lbOracle", ctOracle, "klro_orcl.so", 0, true, false, "KLR_ORCL.sqltrace.txt"},
};
// The tab order of pcMonitors, by page index
const int kTabOrder[SQLTRACE_PAGE_COUNT] = {0, 1, 3, 2, 4};

QPointer<TfrmSQLTrace> g_trace;

}  // namespace

const TSQLTracePage& SQLTRACE_Page(int index) { return kSQLTracePages[index]; }

QString SQLTRACE_Entry(const TSQLTracePage& page, const QString& item) {
    QString text = MaskPasswordLiterals(item, page.BackslashEscapes);
    if (page.Trim) text = text.trimmed();
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // A trailing line break ends the last line rather than starting an empty one
    if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(QLatin1Char('\n'))) lines.removeLast();
    if (text.isEmpty()) lines.clear();
    lines = lines.mid(std::min<qsizetype>(page.DroppedLines, lines.size()));
    QString entry;
    for (const QString& l : lines) entry += l + QLatin1Char('\n');
    // The text itself must be longer than six characters (its last line break not counted)
    return entry.size() - 1 > 6 ? entry : QString();
}

QString SQLTRACE_FileName(const TSQLTracePage& page) {
    return QDir(KPaths::DataDir()).filePath(QLatin1String(page.TraceFile));
}

struct TfrmSQLTrace::TPageState {
    QListWidget* List = nullptr;
    std::unique_ptr<TKLR_SQLMonitor> Monitor;
    int Written = 0;       // entries the file holds
    bool Rewrite = true;   // the file must be written whole at the next item
};

TfrmSQLTrace::TfrmSQLTrace(QWidget* parent) : TDockableForm(parent), m_pages(new TPageState[SQLTRACE_PAGE_COUNT]) {
    setObjectName(QStringLiteral("frmSQLTrace"));
    setWindowTitle(tr("SQL Trace"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    memCommands = new TSyntaxMemo(page);
    memCommands->setObjectName(QStringLiteral("memCommands"));
    pageLayout->addWidget(memCommands, 1);
    pcMonitors = new QTabWidget(page);
    pcMonitors->setObjectName(QStringLiteral("pcMonitors"));
    pcMonitors->setTabPosition(QTabWidget::South);
    pageLayout->addWidget(pcMonitors, 1);
    pcMain->addTab(page, tr("SQL Commands"));
    layout->addWidget(pcMain);

    pmMonitor = new QMenu(this);
    ClearAll1 = pmMonitor->addAction(tr("Clear All"));
    ClearAll1->setObjectName(QStringLiteral("ClearAll1"));
    Dockable1 = pmMonitor->addAction(tr("Childform"));
    Dockable1->setObjectName(QStringLiteral("Dockable1"));
    WriteToFile1 = pmMonitor->addAction(tr("Write To File"));
    WriteToFile1->setObjectName(QStringLiteral("WriteToFile1"));
    WriteToFile1->setCheckable(true);
    WriteToFile1->setChecked(false);
    connect(ClearAll1, &QAction::triggered, this, [this] { ClearAll1Click(); });
    connect(Dockable1, &QAction::triggered, this, [this] { Dockable1Click(); });
    connect(WriteToFile1, &QAction::toggled, this, [this](bool on) {
        if (on)
            for (int i = 0; i < SQLTRACE_PAGE_COUNT; ++i) m_pages[i].Rewrite = true;
    });

    for (int t = 0; t < SQLTRACE_PAGE_COUNT; ++t) {
        const int i = kTabOrder[t];
        auto* list = new QListWidget;
        list->setObjectName(QLatin1String(kSQLTracePages[i].ListName));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->setAlternatingRowColors(true);  // multi-line entries stay apart
        connect(list, &QListWidget::customContextMenuRequested, this,
                [this, list](const QPoint& at) { pmMonitor->popup(list->viewport()->mapToGlobal(at)); });
        connect(list, &QListWidget::currentRowChanged, this, [this, i] { lbSQLClick(i); });
        m_pages[i].List = list;
        pcMonitors->addTab(list, QLatin1String(kSQLTracePages[i].Caption));
    }
}

TfrmSQLTrace::~TfrmSQLTrace() {
    // The monitors go first, so that no item is handed over any more
    for (int i = 0; i < SQLTRACE_PAGE_COUNT; ++i) m_pages[i].Monitor.reset();
    if (g_trace == this) g_trace = nullptr;
}

void TfrmSQLTrace::FormCreate() {
    TDockableForm::FormCreate();
    const QDir folder(KLR_PluginFolder());
    for (int i = 0; i < SQLTRACE_PAGE_COUNT; ++i) {
        if (!QFileInfo::exists(folder.filePath(QLatin1String(kSQLTracePages[i].ModuleFile)))) continue;
        TKLR_SQLMonitor* monitor = nullptr;
        try {
            monitor = KLR_GetSQLMonitor(kSQLTracePages[i].ConnectionType);
        } catch (...) {
            monitor = nullptr;
        }
        if (monitor) SetMonitor(i, monitor);
    }
    GetEditorSettings(stInterBase, memCommands);
}

void TfrmSQLTrace::closeEvent(QCloseEvent* event) {
    TDockableForm::closeEvent(event);
    deleteLater();
}

void TfrmSQLTrace::SetMonitor(int page, TKLR_SQLMonitor* monitor) {
    m_pages[page].Monitor.reset(monitor);
    if (monitor) InstallHandler(page);
}

TKLR_SQLMonitor* TfrmSQLTrace::Monitor(int page) const { return m_pages[page].Monitor.get(); }
QListWidget* TfrmSQLTrace::List(int page) const { return m_pages[page].List; }

QStringList TfrmSQLTrace::Entries(int page) const {
    QStringList out;
    for (int r = 0; r < m_pages[page].List->count(); ++r) out << m_pages[page].List->item(r)->data(Qt::UserRole).toString();
    return out;
}

void TfrmSQLTrace::ShowPage(int page) { pcMonitors->setCurrentWidget(m_pages[page].List); }

int TfrmSQLTrace::ShownPage() const {
    for (int i = 0; i < SQLTRACE_PAGE_COUNT; ++i)
        if (pcMonitors->currentWidget() == m_pages[i].List) return i;
    return -1;
}

void TfrmSQLTrace::InstallHandler(int page) {
    // Called on the traced command's thread, maybe under its library's lock: queue, never wait.
    // Queued calls to one receiver keep the order of each thread.
    QPointer<TfrmSQLTrace> self(this);
    m_pages[page].Monitor->OnOutputItem = [self, page](TKLR_SQLMonitor*, const QString& item) {
        TfrmSQLTrace* target = self.data();
        if (!target) return;
        QMetaObject::invokeMethod(
            target, [self, page, item] {
                if (self) self->HandleItem(page, item);
            },
            Qt::QueuedConnection);
    };
}

void TfrmSQLTrace::HandleItem(int page, const QString& item) {
    ++m_handled;
    const QString entry = SQLTRACE_Entry(kSQLTracePages[page], item);
    TPageState& state = m_pages[page];
    if (!entry.isEmpty()) {
        // Shown without its last line break; the entry itself is kept whole
        auto* row = new QListWidgetItem(entry.chopped(1), state.List);
        row->setData(Qt::UserRole, entry);
    }
    if (WriteToFile1->isChecked()) WriteFile(page);
}

void TfrmSQLTrace::WriteFile(int page) {
    TPageState& state = m_pages[page];
    const QString name = SQLTRACE_FileName(kSQLTracePages[page]);
    QDir().mkpath(QFileInfo(name).absolutePath());
    const bool whole = state.Rewrite || state.Written > state.List->count();
    QFile file(name);
    const QIODevice::OpenMode mode = whole ? (QIODevice::WriteOnly | QIODevice::Truncate) : (QIODevice::WriteOnly | QIODevice::Append);
    if (!file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return;
    // An older file keeps no wider rights
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const int from = whole ? 0 : state.Written;
    QByteArray data;
    for (int r = from; r < state.List->count(); ++r) data += state.List->item(r)->data(Qt::UserRole).toString().toUtf8();
    if (file.write(data) != data.size()) {
        state.Rewrite = true;
        return;
    }
    file.close();
    state.Written = state.List->count();
    state.Rewrite = false;
}

void TfrmSQLTrace::lbSQLClick(int page) {
    QListWidgetItem* item = m_pages[page].List->currentItem();
    memCommands->setText(item ? item->data(Qt::UserRole).toString() : QString());
}

void TfrmSQLTrace::ClearAll1Click() {
    const int page = ShownPage();
    if (page < 0) return;
    m_pages[page].List->clear();
    m_pages[page].Rewrite = true;
    memCommands->clear();
}

void TfrmSQLTrace::Dockable1Click() { KLR_ShowAsMDIChild(this); }

void KLR_InstallSQLTraceWindow() {
    ShellSlots().CreateSQLTraceWindow = [](QWidget* owner) -> QWidget* {
        if (!g_trace) {
            g_trace = KLR_CreateForm<TfrmSQLTrace>(owner);
            g_trace->setWindowFlag(Qt::Tool, true);
        }
        return g_trace.data();
    };
}
