// The SQL editor's script page at work: the run through the connectivity library's script
// executor on the main thread, the statements the window handles itself (INPUT, CONNECT, CREATE
// DATABASE), the error dialog with "Ignore all errors for this run?", cancelling between
// statements and the nested executors of INPUT files.
#include <QtCore/QScopedValueRollback>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uEditSQLScriptPart.h"

#include "fEditSQL.h"
#include "uMainWindowServices.h"
#include "fMessage.h"
#include "uEditSQLModel.h"
#include "uGeneral.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uSyntaxEditor.h"
#include "uKLR_ErrorText.h"

namespace {

// The "Script Error:" dialog: the message, Abort and Ignore, and the box that ignores the rest
// of the run's errors
class TScriptErrorDialog : public QDialog {
public:
    TScriptErrorDialog(const QString& message, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("dlgScriptError"));
        setWindowTitle(QStringLiteral("Error"));
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
        image->setAlignment(Qt::AlignTop);
        row->addWidget(image);
        auto* text = new QLabel(EDITSQL_ScriptErrorDialogText(message), this);
        text->setObjectName(QStringLiteral("Message"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        layout->addLayout(row);
        IgnoreAll = new QCheckBox(EDITSQL_IGNORE_ALL_ERRORS, this);
        IgnoreAll->setObjectName(QStringLiteral("cbIgnoreAll"));
        layout->addWidget(IgnoreAll);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* abort = buttons->addButton(QStringLiteral("Abort"), QDialogButtonBox::RejectRole);
        abort->setObjectName(QStringLiteral("btnAbort"));
        QPushButton* ignore = buttons->addButton(QStringLiteral("Ignore"), QDialogButtonBox::AcceptRole);
        ignore->setObjectName(QStringLiteral("btnIgnore"));
        connect(abort, &QPushButton::clicked, this, [this] { done(mrAbort); });
        connect(ignore, &QPushButton::clicked, this, [this] { done(mrIgnore); });
        layout->addWidget(buttons);
        abort->setDefault(true);
    }
    QCheckBox* IgnoreAll = nullptr;
};

// A script runs as the editor's transaction does: in autocommit mode every statement commits as
// it runs; otherwise definitions too wait for Commit or Rollback (a script's own SET AUTODDL
// still decides for the rest of it). Answers whether the transaction commits by itself.
bool FollowTransactionMode(TKLR_Script& script, TKLR_Transaction* transaction) {
    bool autoCommit = true;
    try {
        autoCommit = !transaction || transaction->GetAutoCommit();
    } catch (const std::exception&) {
    }
    script.SetProperty(QStringLiteral("AUTODDL"), autoCommit ? QStringLiteral("1") : QStringLiteral("0"));
    return autoCommit;
}

}  // namespace

TEditSQLScriptPart::TEditSQLScriptPart(TfrmEditSQL& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("ScriptPart"));
}

TEditSQLScriptPart::~TEditSQLScriptPart() { FreeExecutor(); }

void TEditSQLScriptPart::FreeExecutor() {
    DestroyScriptComponents();
    delete m_script;
    m_script = nullptr;
}

QString TEditSQLScriptPart::MessageText() const { return m_w.memScriptMessages->text(); }

void TEditSQLScriptPart::AppendMessage(const QString& text, bool error) {
    const int line = m_w.memScriptMessages->lines() - (m_w.memScriptMessages->text().isEmpty() ? 1 : 0);
    m_w.memScriptMessages->append((m_w.memScriptMessages->text().isEmpty() ? QString() : QStringLiteral("\n")) + text);
    if (error) {
        // the error lines in red, the rest in the window's text colour
        const long start = m_w.memScriptMessages->positionFromLineIndex(line, 0);
        const long length = long(m_w.memScriptMessages->text().toUtf8().size()) - start;
        m_w.memScriptMessages->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, 1, 0x0000FFL);
        m_w.memScriptMessages->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
        m_w.memScriptMessages->SendScintilla(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(length), 1L);
    }
}

void TEditSQLScriptPart::Execute() {
    // Re-entry (a second Run while the script runs, from the events processed between its
    // statements) is refused
    if (!m_script || m_scriptRunning || m_w.m_exec->Running()) return;
    // 1.
    if (EDITSQL_IntSetting(QStringLiteral("SQLEditorAutoShowServerOutput"), 1) && KLR_MainWindow()) MainWindowServices().ShowServerOutput();
    // Connecting first: it has a running state of its own
    m_w.m_exec->ConnectIfNeeded();
    if (!m_script || !m_w.Connection() || !m_w.Connection()->GetConnected()) return;
    // 2.
    m_w.memScriptMessages->clear();
    m_w.memScriptMessages->setColor(m_w.palette().color(QPalette::WindowText));
    m_script->SetScript(KStringList());
    m_w.m_exec->EnterRunningState();
    m_scriptRunning = true;
    m_w.aCancel->setEnabled(true);
    m_w.tabScriptPages->setEnabled(false);
    m_w.tabSQLPages->setEnabled(false);
    // 3.
    QElapsedTimer timer;
    timer.start();
    m_ignoreAllScriptErrors = false;
    m_scriptAbortAsked = false;
    m_scriptStopErrorShown = false;
    m_scriptWorkEnd = TScriptWorkEnd::Open;
    m_scriptCancelled = false;
    m_scriptStatementCount = 0;
    m_scriptTick.invalidate();
    m_inputChain.clear();
    if (m_w.m_pages->FileName(true) != FILE_UNNAMED) m_inputChain << QFileInfo(m_w.m_pages->FileName(true)).absoluteFilePath();
    // the part goes with its window: after a run that closed the window nothing is touched
    QPointer<TfrmEditSQL> self(&m_w);
    // 4.
    QString text = m_w.memScript->selectedText().trimmed();
    if (text.isEmpty()) text = m_w.memScript->text().trimmed();
    try {
        if (IKLR_SchemaOptions* options = m_w.m_schema ? m_w.m_schema->GetSchemaOptions() : nullptr)
            if (!options->SupportsGeneralFeature(feSingleLineComments)) ReCommentStatement(text);
    } catch (const std::exception&) {
        // a schema without options keeps the comments as they are
    }
    // 5.
    const bool autoCommit = FollowTransactionMode(*m_script, m_w.m_conn->Transaction());
    try {
        KStringList lines;
        lines.SetText(text);
        m_script->SetScript(lines);
        m_script->Execute();
    } catch (const std::exception& e) {
        if (!self) return;
        // The error a statement raised is on the page already; another (a cancel, an INPUT) not
        if (!m_scriptStopErrorShown) AppendMessage(KLR_ErrorText(e), true);
        // An error the user saw in the script error dialog and stopped at is not shown twice
        if (!m_scriptAbortAsked) TfrmMessage::Execute(KLR_ErrorText(e), mlError);
    }
    if (!self) return;
    // 6.
    m_w.stbPanels[2]->setText(QStringLiteral("Statements: %1").arg(m_scriptStatementCount));
    // A transaction the script's own COMMIT or ROLLBACK ended says so; one with work waits
    TScriptWorkEnd end = m_scriptWorkEnd;
    if (m_w.m_exec->WorkWaitsForCommit(true)) end = TScriptWorkEnd::Open;
    m_w.stbPanels[3]->setText(EDITSQL_ScriptTransactionText(autoCommit, end));
    AppendMessage(EDITSQL_ScriptProcessedText(timer.elapsed()), false);
    m_scriptRunning = false;
    m_inputChain.clear();
    m_w.tabScriptPages->setEnabled(true);
    m_w.tabSQLPages->setEnabled(true);
    m_w.m_exec->LeaveRunningState();
    m_ignoreAllScriptErrors = false;
    m_w.m_conn->TransactionStatusChanged();
    // The lists follow what the script defined and committed; the rest waits for Commit
    m_w.m_exec->MarkCommittedDefinitions();
    m_w.m_exec->FollowDefinitions(false);
}

void TEditSQLScriptPart::ScriptStatement(TKLR_Script* sender, QString& statement, bool& skip) {
    // Between two statements the window answers, shows the count and may be cancelled; events
    // are let through every 50 ms, not at every statement of a long script
    ++m_scriptStatementCount;
    if (!m_scriptTick.isValid() || m_scriptTick.elapsed() >= 50) {
        m_w.stbPanels[2]->setText(QStringLiteral("Statement %1").arg(m_scriptStatementCount));
        QCoreApplication::processEvents();
        m_scriptTick.start();
    }
    if (m_scriptCancelled) throw Exception(EDITSQL_SCRIPT_ABORTED);
    const TScriptStatementDecision decision = EDITSQL_ScriptStatement(statement, m_w.m_conn->Type() == ctInterBase || m_w.m_conn->Type() == ctFirebird);
    if (decision.Action == ssaSkip) {
        skip = true;
        return;
    }
    if (decision.Action != ssaInput) {
        // What ran before is committed where the transaction holds no work now; this statement's
        // definitions wait for its own commit
        m_w.m_exec->MarkCommittedDefinitions();
        m_w.m_exec->NoteDefinition(statement, stUnknown);
        m_scriptWorkEnd = EDITSQL_ScriptStatementEnd(statement);
        return;
    }
    skip = true;
    Q_UNUSED(sender);
    RunNestedScript(decision.FileName);
}

void TEditSQLScriptPart::RunNestedScript(const QString& written) {
    const QString fileName = written;
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    // A file that INPUTs itself, directly or through others, would nest without end
    if (m_inputChain.contains(absolute)) {
        if (!AskIgnoreScriptError(QStringLiteral("The file \"%1\" is already running in this script; it cannot INPUT itself.").arg(written)))
            throw Exception(EDITSQL_SCRIPT_ABORTED);
        return;
    }
    // 1.
    std::unique_ptr<TKLR_Script> nested(KLR_GetScript(m_w.Connection()));
    if (!nested) throw Exception(QStringLiteral("The connection has no script executor for \"%1\".").arg(written));
    nested->SetServerOutputToConnection(true);
    nested->SetTransaction(m_w.m_conn->Transaction());
    FollowTransactionMode(*nested, m_w.m_conn->Transaction());
    nested->OnStatement = m_script->OnStatement;
    nested->OnError = m_script->OnError;
    // 3.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // 4.
        const QString message = QStringLiteral("Cannot open the file \"%1\": %2").arg(written, file.errorString());
        nested.reset();
        if (!AskIgnoreScriptError(message)) throw Exception(EDITSQL_SCRIPT_ABORTED);
        return;
    }
    KStringList lines;
    lines.SetText(QString::fromUtf8(file.readAll()));
    nested->SetScript(lines);
    TKLR_Script* script = nested.release();
    m_scriptComponents.push_back(script);
    // the nested script's own page, captioned by its name as written
    TEditSQLPage* page = m_w.m_pages->AddPage(true);
    page->NamePattern = QFileInfo(written).fileName();
    page->FileName = absolute;
    m_w.m_pages->RenumberPages(true);
    m_w.m_pages->SetFileName(true, absolute);
    m_w.m_pages->SetTextQuietly(true, lines.Lines().join(QStringLiteral("\r\n")));
    m_w.SetScriptModified(false);
    m_w.RefreshCaption();
    m_inputChain << absolute;
    struct TChainScope {
        QStringList& chain;
        ~TChainScope() {
            if (!chain.isEmpty()) chain.removeLast();
        }
    } scope{m_inputChain};
    script->Execute();
}

void TEditSQLScriptPart::ScriptError(const KStringList& messages, bool& raiseException) {
    // 1.
    bool goOn = !m_w.btnStopOnError->isChecked();
    // 2.
    if (EDITSQL_IntSetting(QStringLiteral("SQLEditorShowDialogOnScriptError"), 1) && m_w.btnStopOnError->isChecked())
        goOn = AskIgnoreScriptError(EDITSQL_ScriptErrorMessage(messages.Lines()));
    // Each error is told once on the page, as it comes; the one that stops the script is not
    // told again when the run ends
    AppendMessage(EDITSQL_ScriptErrorMessage(messages.Lines()).trimmed(), true);
    // The executor stops when it is to raise
    raiseException = !goOn;
    m_scriptStopErrorShown = raiseException;
}

bool TEditSQLScriptPart::AskIgnoreScriptError(const QString& message) {
    // 1.
    if (m_ignoreAllScriptErrors) return true;
    // 2. and 3.
    KModalDialog<TScriptErrorDialog> dialog(new TScriptErrorDialog(message, &m_w));
    const int result = Prompter().ExecDialog(*dialog);
    if (dialog) m_ignoreAllScriptErrors = dialog->IgnoreAll->isChecked();
    QCoreApplication::processEvents();
    // 4.
    if (result != mrIgnore) m_scriptAbortAsked = true;
    return result == mrIgnore;
}

void TEditSQLScriptPart::DestroyScriptComponents() {
    while (!m_scriptComponents.empty()) {
        delete m_scriptComponents.back();
        m_scriptComponents.pop_back();
    }
}

QWidget* TEditSQLScriptPart::BuildPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsScript"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bars = new QWidget(page);
    auto* barsLayout = new QHBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    m_w.tbScriptMain = new QToolBar(bars);
    m_w.tbScriptMain->setObjectName(QStringLiteral("tbScriptMain"));
    for (QAction* a : {m_w.aNew, m_w.aOpen, m_w.aSave, m_w.aRun, m_w.btnStopOnError}) m_w.tbScriptMain->addAction(a);
    m_w.AddPageBars(layout, bars, m_w.tbScriptMain, QStringLiteral("tbScriptTransaction"), QStringLiteral("cbSelectConnectionScript"),
                QStringLiteral("cbScriptAutoCommit"), QStringLiteral("tbScriptPages"), m_w.tbScriptTransaction,
                m_w.cbSelectConnectionScript, m_w.cbScriptAutoCommit, m_w.tbScriptPages);
    auto* splitter = new QSplitter(Qt::Vertical, page);
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    m_w.memScript = new TSyntaxMemo(top);
    m_w.memScript->setObjectName(QStringLiteral("memScript"));
    topLayout->addWidget(m_w.memScript, 1);
    m_w.tabScriptPages = new QTabBar(top);
    m_w.tabScriptPages->setObjectName(QStringLiteral("tabScriptPages"));
    m_w.tabScriptPages->setShape(QTabBar::RoundedSouth);
    topLayout->addWidget(m_w.tabScriptPages);
    splitter->addWidget(top);
    // What a script run says: its errors and how long it took
    m_w.memScriptMessages = new TSyntaxMemo(splitter);
    m_w.memScriptMessages->setObjectName(QStringLiteral("memScriptMessages"));
    m_w.memScriptMessages->setReadOnly(true);
    m_w.memScriptMessages->setMarginWidth(0, 0);
    m_w.memScriptMessages->setMarginWidth(1, 0);
    splitter->addWidget(m_w.memScriptMessages);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({480, 80});
    layout->addWidget(splitter, 1);
    // The two auto-commit boxes mirror each other
    for (QCheckBox* box : {m_w.cbSingleAutoCommit, m_w.cbScriptAutoCommit})
        connect(box, &QCheckBox::clicked, this, [this](bool on) { m_w.m_conn->SetAutoCommit(on); });
    return page;
}

void TEditSQLScriptPart::CreateExecutor() {
    m_script = KLR_GetScript(m_w.Connection());
    if (m_script) {
        m_script->SetServerOutputToConnection(true);
        m_script->SetTransaction(m_w.m_conn->Transaction());
        m_script->OnStatement = [this](TKLR_Script* sender, QString& statement, bool& skip) {
            ScriptStatement(sender, statement, skip);
        };
        m_script->OnError = [this](TKLR_Script*, int, int, const KStringList& messages, const KStringList&, bool& raise) {
            ScriptError(messages, raise);
        };
        return;
    }
    const int index = m_w.pcSQL->indexOf(m_w.tsScript);
    m_w.pcSQL->setTabEnabled(index, false);
    m_w.pcSQL->setTabVisible(index, false);
}

KStringList* TEditSQLScriptPart::ScriptLines() {
    // Callers fill the list on the main thread and return to the event loop; the memo then
    // shows what they added
    m_scriptLines.SetText(m_w.memScript->text());
    // the part goes with its window, and the call queued to it with the part
    QTimer::singleShot(0, this, [this] {
        const QString text = m_scriptLines.Lines().join(QStringLiteral("\r\n"));
        if (text != m_w.memScript->text()) {
            m_w.memScript->setText(text);
            m_w.SetScriptModified(true);
        }
    });
    return &m_scriptLines;
}

void TEditSQLScriptPart::AddScriptLine(const QString& line) {
    m_w.memScript->append((m_w.memScript->text().isEmpty() ? QString() : QStringLiteral("\r\n")) + line);
    m_w.SetScriptModified(true);
}
