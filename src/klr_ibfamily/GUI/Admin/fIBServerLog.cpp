/*
 * Fetches the log of one server into a read-only editor when the window is first activated, and
 * saves or prints the text from there. The constructor builds the widgets and the log service and
 * hooks Activate to the window's activation; Activate then starts the service and collects the
 * lines in batches. m_loading and m_cancel connect the reading with the rest of the window:
 * closeEvent refuses while the first is set, and the reading polls the second. Lines reach the
 * memo while the reading runs, so a failure has to empty it again before the error goes to the
 * caller.
 */
#include "fIBServerLog.h"

#include <utility>

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"
#include "uIBFAdminTarget.h"
#include "uKLR_GUI.h"
#include "uSyntaxEditor.h"

// Hands over to the protected constructor and then ends the creation itself. A subclass uses the
// protected one directly and calls AfterConstruction when its own part is built.
TfrmIBServerLog::TfrmIBServerLog(QWidget* owner, TKLR_ServerRegistration* server)
    : TfrmIBServerLog(owner, server, TIBFSubclassed{}) {
    AfterConstruction();
}

TfrmIBServerLog::TfrmIBServerLog(QWidget* owner, TKLR_ServerRegistration* server, TIBFSubclassed)
    : TfrmIBSForm(owner), m_server(server) {
    setObjectName(QStringLiteral("frmIBServerLog"));
    // Closing deletes the window, so code that runs events has to check that it still exists
    // before it touches a member.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Server Log") + QStringLiteral(" [") + server->Alias + u']');
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    actSave = bar->addAction(QStringLiteral("Save to File"));
    actPrint = bar->addAction(QStringLiteral("Print"));
    auto* copy = bar->addAction(QStringLiteral("Copy"));
    bar->addSeparator();
    actCancel = bar->addAction(QStringLiteral("Cancel"));
    actCancel->setEnabled(false);
    layout->addWidget(bar);
    auto* memo = new TSyntaxMemo(this);
    GetEditorSettings(stInterBase, memo);
    memLog = memo;
    // Lexer and font follow GetEditorSettings so that they prevail over what it set: the log is
    // plain text in a fixed font.
    memLog->setLexer(nullptr);
    memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memLog->setMarginType(0, QsciScintilla::NumberMargin);
    // The sample text makes the number margin wide enough for six digits.
    memLog->setMarginWidth(0, QStringLiteral("000000"));
    memLog->setReadOnly(true);
    layout->addWidget(memLog, 1);
    sbMain = new QStatusBar(this);
    layout->addWidget(sbMain);

    connect(copy, &QAction::triggered, memLog, [this] { memLog->copy(); });
    connect(actCancel, &QAction::triggered, this, [this] { Cancel(); });
    connect(actSave, &QAction::triggered, this, [this] {
        const QString f = Prompter().GetSaveFileName(QStringLiteral("Select a File to save the Log..."), DefaultSaveName(),
                                                     QStringLiteral("Log Files (*.log)|*.log|All Files (*.*)|*.*"),
                                                     QStringLiteral("log"), this);
        // An empty name means that no file was chosen.
        if (f.isEmpty()) return;
        try {
            SaveToFile(f);
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        }
    });
    connect(actPrint, &QAction::triggered, this, [this] {
        QsciPrinter printer;
        printer.setWrapMode(QsciScintilla::WrapWord);
        KModalDialog<QPrintDialog> dialog(new QPrintDialog(&printer, this));
        // The dialog is a child of this window and goes with it. If both were destroyed while it
        // was open, the empty handle returns here, before memLog is used.
        if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return;
        printer.printRange(memLog);
    });
    m_service = IBNewService<TIBLogService>();
    KLR_OnActivation(this, [this] {
        try {
            Activate();
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        }
    });
}

TfrmIBServerLog::~TfrmIBServerLog() {
    // Gone while the log was read: the reading ends with the window
    if (m_loading && m_service) {
        // An exception that leaves a destructor ends the program, so a failed cancel is dropped
        // here.
        try {
            m_service->CancelServerWork();
        } catch (const std::exception&) {
        }
    }
}

void TfrmIBServerLog::closeEvent(QCloseEvent* e) {
    if (m_loading) {
        e->ignore();
        return;
    }
    TfrmIBSForm::closeEvent(e);
}

QString TfrmIBServerLog::Text() const { return memLog->text(); }

void TfrmIBServerLog::Activate() {
    if (m_loaded || m_loading) return;
    // Later activations do nothing, also after a failure
    m_loaded = true;
    // Set before the service is touched: closeEvent and the destructor rely on it from the first
    // call that can run events.
    m_loading = true;
    m_cancel = false;
    // The window can be destroyed while the lines are read; this pointer tells so afterwards.
    QPointer<TfrmIBServerLog> self(this);
    actCancel->setEnabled(true);
    // The error is kept and raised at the end, so that the wait cursor is gone and the window is
    // back in its idle state before a handler shows a dialog.
    std::exception_ptr failure;
    {
        const TScreenWaitScope wait;
        memLog->setFocus();
        try {
            IBPrepareService(*m_service, IBServerServiceLogin(m_server));
            m_service->SetActive(true);
            m_service->ServiceStart();
            // Line by line as the server sends them, so that a long log shows its progress
            int count = 0;
            memLog->setReadOnly(false);
            memLog->clear();
            // The memo takes the lines 200 at a time: appending each one on its own costs more than
            // reading it once the log has some thousand lines
            QString batch;
            IBReadLines(
                *m_service,
                [this, &count, &batch](QString line) {
                    while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
                    // Line ends were stripped above and exactly one is added here, whatever the
                    // service sent.
                    batch += line;
                    batch += u'\n';
                    ++count;
                    if (count % 200 == 0) {
                        // The exchange hands over the batch and leaves an empty one. With 450
                        // lines the memo grows at 200 and 400, and the remaining 50 are appended
                        // after the reading.
                        memLog->append(std::exchange(batch, QString()));
                        sbMain->showMessage(QStringLiteral("%1 lines read...").arg(count));
                    }
                },
                [this] { return m_cancel; }, QPointer<QObject>(this));
            if (!batch.isEmpty()) memLog->append(batch);
            memLog->setReadOnly(true);
            m_service->SetActive(false);
            // Each line ends with a line feed, so the memo counts one empty line more: three log
            // lines give lines() = 4 and last = 3, counted from 0. The view thus starts at the
            // newest entries.
            const int last = qMax(0, memLog->lines() - 1);
            memLog->setCursorPosition(last, 0);
            memLog->ensureLineVisible(last);
            sbMain->showMessage(count ? QStringLiteral("%1 lines").arg(count)
                                      : QStringLiteral("The server's log is empty."));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Nothing of the window may be used once it is gone, and the failure has no one left to hear
    // it.
    if (!self) return;
    if (failure) {
        // A log read in part is not shown as the log
        memLog->setReadOnly(false);
        memLog->clear();
        m_service->SetActive(false);
        // Raised here just to get at its text for the status bar; the caller receives the same
        // exception below.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            sbMain->showMessage(QStringLiteral("The log could not be read: ") + QString::fromUtf8(e.what()));
        } catch (...) {
        }
    }
    // Repeated for both outcomes, as a failure leaves the memo writable.
    memLog->setReadOnly(true);
    m_loading = false;
    actCancel->setEnabled(false);
    if (failure) std::rethrow_exception(failure);
}

QString TfrmIBServerLog::DefaultSaveName() const {
    return QDir(QDir::tempPath()).filePath(IBServerLogFileName(m_server->Host, QDate::currentDate()));
}

void TfrmIBServerLog::SaveToFile(const QString& fileName) {
    // QSaveFile writes to a temporary file and replaces the target in commit(). When a step fails,
    // an existing file of that name keeps its old content.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(memLog->text().toUtf8()) < 0 || !f.commit())
        throw Exception(QStringLiteral("Cannot write the log file \"%1\": %2").arg(fileName, f.errorString()));
}
