/*
 * Runs data exports on a worker thread behind a wait window and reports how they ended. ExportData
 * and ExportDataMultiple show a wizard, fill an export object from it and pass that to
 * KLR_RunExport, which starts the thread and keeps events flowing until it ends. For formats
 * limited to one code page, KLR_ConfirmCodePage first makes a checking run through the same
 * function. Only one run is allowed at a time, and its result stays in g_lastRun.
 * KLR_InstallDataExport connects the menus and editors to these functions.
 */
#include "uExportDataWrapper.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "KGuardedApplication.h"
#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fEditView.h"
#include "fEditDataFrame.h"
#include "fNavigator.h"
#include "fExportData.h"
#include "fExportDataMultiple.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "fWaitAMoment.h"
#include "uExportWizardCommon.h"
#include "uAlgemeen.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"

namespace {

// Overwritten at the end of every run, so after a code page check that goes no further it holds
// the result of the check.
TExportRunResult g_lastRun;
// The nested event loop of a run can still deliver commands, and this flag stops one of them from
// starting a second export.
bool g_running = false;

// The main window is disabled while the export runs, and enabled again in every case
class TMainWindowDisabled {
public:
    TMainWindowDisabled() : m_window(KLR_MainWindow()) {
        if (m_window) m_window->setEnabled(false);
    }
    ~TMainWindowDisabled() {
        if (m_window) m_window->setEnabled(true);
    }

private:
    // The guarded pointer turns null if the window is destroyed while events are handled during
    // the run; the destructor then leaves it alone.
    QPointer<QWidget> m_window;
};

// What a target looked like before the run, so that a failed run removes only what it wrote
class TOutputSnapshot {
public:
    explicit TOutputSnapshot(const TExportData* data) {
        // A clipboard export or an empty file name leaves m_path empty, which makes RemovePartial
        // do nothing.
        if (data->OutputTarget == otClipboard || data->OutputFilename.isEmpty()) return;
        const QFileInfo info(data->OutputFilename);
        m_folder = data->OutputTarget == otFolder || info.isDir();
        m_path = data->OutputFilename;
        if (m_folder) {
            // Files directly in the folder are recorded, not those in subfolders; RemovePartial
            // lists the folder the same way.
            for (const QFileInfo& f : QDir(m_path).entryInfoList(QDir::Files)) m_before.insert(f.absoluteFilePath(), Stamp(f));
        } else if (info.exists()) {
            m_before.insert(info.absoluteFilePath(), Stamp(info));
        }
    }
    // Removes the file, or the files of the folder, that the run made or wrote to; a file the
    // run never touched stays as it was
    void RemovePartial() const {
        if (m_path.isEmpty()) return;
        const QFileInfoList files = m_folder ? QDir(m_path).entryInfoList(QDir::Files) : QFileInfoList{QFileInfo(m_path)};
        for (QFileInfo f : files) {
            // QFileInfo may answer from cached values, so the copy is refreshed to see what is on
            // disk now.
            f.refresh();
            if (!f.exists()) continue;
            auto it = m_before.constFind(f.absoluteFilePath());
            // If a folder held a.csv and c.csv, and the run rewrote a.csv and made b.csv, then
            // a.csv and b.csv are deleted and c.csv stays. The former content of a.csv is not
            // brought back.
            if (it == m_before.constEnd() || it.value() != Stamp(f)) QFile::remove(f.absoluteFilePath());
        }
    }

private:
    // The time of the last change is combined with the size, so a rewrite to the same length is
    // still noticed by its time.
    static QString Stamp(const QFileInfo& f) {
        return f.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char('/') + QString::number(f.size());
    }
    QString m_path;
    bool m_folder = false;
    QHash<QString, QString> m_before;
};

// The L in the placeholder groups digits by the default locale, so 12345 reads as 12,345 in an
// English one.
QString RowsLine(int64_t rows) { return QObject::tr("%L1 rows written").arg(qlonglong(rows)); }

// Unloads the export library when the driver ends, also after an exception
struct TExportLibraryScope {
    ~TExportLibraryScope() { FinalizeExportDLL(); }
};

// A clone when the connection cannot be shared with the export thread, else the connection
struct TThreadConnection {
    // A clone is made only when the connection is not thread safe and can be cloned. Otherwise
    // Connection is the one given, and null stays null.
    explicit TThreadConnection(TKLR_Connection* given) : Connection(given) {
        if (given && !given->GetThreadSafe() && given->GetCanClone()) {
            Owned.reset(KLR_CloneConnection(given, true));
            Connection = Owned.get();
        }
    }
    // Owns the clone, if there is one, so this object has to outlive the export object that works
    // on Connection.
    std::unique_ptr<TKLR_Connection> Owned;
    TKLR_Connection* Connection;
};

}  // namespace

void TExportDataThread::run() {
    try {
        m_data->ExportData();
    } catch (...) {
        // An exception that left a QThread's run would end the program. It is kept here instead
        // and thrown again on the main thread once this one has ended.
        Error = std::current_exception();
    }
    // Set last, after a success as well as after an error, so Error is filled in before anyone
    // sees Done.
    Done = true;
}

// The callbacks hold a plain pointer to this object, so it has to stay alive until the run has
// ended.
void TExportMultipleProgress::Attach(TExportData* data) {
    data->OnNextRelation = [this](TExportData* s, const QString& r, int64_t row) { OnRelationStart(s, r, row); };
    data->OnExportFinished = [this](TExportData* s, const QString& r, int64_t row) { OnExportFinished(s, r, row); };
}

void TExportMultipleProgress::OnRelationStart(TExportData*, const QString& relation, int64_t) {
    // The name is remembered because the finish notification may come without one.
    if (!relation.isEmpty()) m_lastRelation = relation;
    const QString text = QStringLiteral("Exporting \"") + relation + QStringLiteral("\"...");
    // The export thread calls this, and widgets belong to the main thread. The queued call runs on
    // the thread this object lives in, with its own copy of the text.
    QMetaObject::invokeMethod(this, [text] { TfrmWaitAMoment::SetText(text); }, Qt::QueuedConnection);
}

void TExportMultipleProgress::OnExportFinished(TExportData*, const QString& relation, int64_t) {
    const QString name = relation.isEmpty() ? m_lastRelation : relation;
    const QString text = QStringLiteral("Adding '") + name + QStringLiteral("' to outputfile...");
    QMetaObject::invokeMethod(this, [text] {
        TfrmWaitAMoment::SetText(text);
        // One tick for each finished relation matches the maximum that ExportDataMultiple sets,
        // the number of relations.
        TfrmWaitAMoment::ProgressTick();
    }, Qt::QueuedConnection);
}

// Hours are folded into the minutes. For 3725042 ms there is 1 hour, the minutes are 2 + 60 = 62
// and the rest is 5 seconds and 42 ms, giving "62 min, 5.042 sec"; 900 ms gives "0.900 sec".
QString KLR_ExportElapsedText(int64_t ms) {
    const int64_t hours = ms / 3600000;
    int64_t minutes = (ms / 60000) % 60 + hours * 60;
    const int64_t seconds = (ms / 1000) % 60;
    const int64_t millis = ms % 1000;
    const QString secs = QStringLiteral("%1.%2 sec").arg(seconds).arg(millis, 3, 10, QLatin1Char('0'));
    return minutes > 0 ? QStringLiteral("%1 min, ").arg(minutes) + secs : secs;
}

const TExportRunResult& KLR_LastExportRun() { return g_lastRun; }

TExportRunResult KLR_RunExport(TExportData* data, const QString& waitText, int progressMaximum, TExportMultipleProgress* progress) {
    if (g_running) throw Exception(QObject::tr("An export is running already."));
    // Puts the flag back on every way out, including an exception, so a failed run does not block
    // the next one.
    const QScopedValueRollback<bool> running(g_running, true);

    if (progress) progress->Attach(data);
    // Has to be taken before the thread starts; later, files of the run would pass for older ones
    // and survive a failure.
    const TOutputSnapshot snapshot(data);
    QElapsedTimer clock;
    clock.start();
    TExportRunResult result;
    {
        TfrmWaitAMoment::ShowForm(QString(), waitText, progressMaximum > 0, progressMaximum);
        TfrmWaitAMoment::EnableCancel();
        TMainWindowDisabled disabled;
        TExportDataThread thread(data);
        QEventLoop loop;
        // Connected before the start so the signal cannot be missed. It is queued because a quit
        // that reached the loop before exec would be lost, while a posted one waits until the loop
        // runs.
        QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        if (TfrmWaitAMoment* wait = TfrmWaitAMoment::Instance())
            QObject::connect(wait->btnCancel, &QPushButton::clicked, &loop, [data] { data->Cancel(); });
        QTimer tick;
        tick.setInterval(250);
        // Four times a second this passes on a cancel that the wait window has noted. It also
        // shows the row count, unless a progress object supplies the texts or a cancel is already
        // under way.
        QObject::connect(&tick, &QTimer::timeout, &loop, [data, waitText, progress] {
            if (TfrmWaitAMoment::CancelRequested()) data->Cancel();
            if (!progress && !data->GetCancelRequested())
                TfrmWaitAMoment::SetText(waitText + QLatin1Char('\n') + RowsLine(data->GetRowsWritten()));
        });
        thread.start(QThread::HighPriority);
        tick.start();
        // A very short export may be over already, and then the loop is not needed.
        if (!thread.Done) loop.exec();
        // Done is set shortly before the thread really ends. Waiting for the end makes it certain
        // that nothing writes to the error or the row count while they are read.
        thread.wait();
        tick.stop();
        result.RowsWritten = data->GetRowsWritten();
        if (thread.Error) {
            // Throwing the stored exception again lets its type decide the outcome. Handlers are
            // tried in order, so the one for a cancel stands before the general ones.
            try {
                std::rethrow_exception(thread.Error);
            } catch (const EExportCancelled&) {
                result.Outcome = TExportOutcome::Cancelled;
            } catch (const std::exception& e) {
                result.Outcome = TExportOutcome::Failed;
                result.Error = QString::fromUtf8(e.what());
            } catch (...) {
                result.Outcome = TExportOutcome::Failed;
                result.Error = QObject::tr("The export stopped on an unknown error.");
            }
        }
        TfrmWaitAMoment::HideForm();
    }
    // The inner block has closed, so the thread is gone and the main window is enabled again
    // before files are deleted or a failure is shown.
    result.ElapsedMs = clock.elapsed();
    // A cancelled run is cleaned up just like a failed one.
    if (result.Outcome != TExportOutcome::Finished) snapshot.RemovePartial();
    const QString time = KLR_ExportElapsedText(result.ElapsedMs);
    switch (result.Outcome) {
    case TExportOutcome::Finished: result.Status = QStringLiteral("Export finished in ") + time; break;
    case TExportOutcome::Cancelled: result.Status = QStringLiteral("Export cancelled after ") + time; break;
    case TExportOutcome::Failed: result.Status = QStringLiteral("Export failed after ") + time; break;
    }
    // Stored before the failure message opens, so KLR_LastExportRun already answers for this run
    // while the message is on screen.
    g_lastRun = result;
    if (result.Outcome == TExportOutcome::Failed) KLR_ShowException(Exception(result.Error));
    ShowStatusMessage(result.Status, result.Outcome == TExportOutcome::Failed ? smkError : smkInformation);
    return result;
}

// For 1234 rows in an English locale the text is "1,234 rows exported to the clipboard." or names
// the file; with no file name it ends after "exported".
QString KLR_ExportDoneText(const TExportData* data, int64_t rows) {
    const QString written = QObject::tr("%L1 rows exported").arg(qlonglong(rows));
    if (data->OutputTarget == otClipboard) return written + QObject::tr(" to the clipboard.");
    if (data->OutputFilename.isEmpty()) return written + QLatin1Char('.');
    return written + QObject::tr(" to \"%1\".").arg(QDir::toNativeSeparators(data->OutputFilename));
}

namespace {

// A finished run ends with what it wrote, where it went; a failure was shown already
void TellExportDone(const TExportData* data, const TExportRunResult& run) {
    if (run.Outcome == TExportOutcome::Finished)
        Prompter().MessageDlg(KLR_ExportDoneText(data, run.RowsWritten), mtInformation, mbOK, KLR_MainWindow());
}

}  // namespace

bool KLR_CodePageOnly(TExportFormat format) { return format == xfDBF || format == xfExcel || format == xfLotus123; }

// The check is a complete run with its own wait window, so the user can cancel it. A failed or
// cancelled check answers false, as does a No to the warning; no losses answers true without a
// question.
bool KLR_ConfirmCodePage(TExportData* check) {
    check->Options.SetValue(QStringLiteral("CHECK_CODE_PAGE"), QStringLiteral("1"));
    const TExportRunResult run = KLR_RunExport(check, QObject::tr("Checking the text against the file's code page..."));
    if (run.Outcome != TExportOutcome::Finished) return false;
    // The run leaves its findings in the same option list that carried the request.
    const QString losses = check->Options.Values(QStringLiteral("CODE_PAGE_LOSSES"));
    if (losses.isEmpty()) return true;
    // Whatever is not dBASE or Excel is called Lotus, which holds because callers ask only for
    // formats that pass KLR_CodePageOnly.
    const QString format = check->Format == xfDBF ? QStringLiteral("dBASE") : check->Format == xfExcel ? QStringLiteral("Excel") : QStringLiteral("Lotus");
    return Prompter().MessageDlg(QObject::tr("A %1 file holds text in the Windows-1252 code page only. These columns hold characters "
                                             "it cannot hold:\n%2\n\nEach of those characters would be written as \"?\". "
                                             "Export anyway?")
                                     .arg(format, losses),
                                 mtWarning, mbYesNo) == mrYes;
}

void ExportData(TKLR_Connection* connection, IKLR_Schema* schema, const QString& query, const QString& tableName,
                TKLR_Dataset* resultSet, TExportRequestParametersEvent onRequestQueryParameters) {
    // Declared first so that it is destroyed last: the export objects are gone before the library
    // is unloaded.
    TExportLibraryScope library;
    if (resultSet) resultSet->First();
    KModalDialog<TfrmExportData> wizard(new TfrmExportData(KLR_MainWindow(), connection, schema, query, resultSet));
    if (!tableName.isEmpty()) wizard->cbTargetTable->setEditText(tableName);
    if (Prompter().ExecDialog(*wizard) != mrOk || !wizard) return;
    // The export runs its own statement on a connection nothing else uses meanwhile; the
    // caller's result set only listed the columns (its grid must not scroll from the thread)
    TThreadConnection work(connection);
    // The wizard is hidden but kept, as its query, format and settings are still read below.
    wizard->hide();
    // Nothing is written before the user knows of the text the file cannot hold
    if (KLR_CodePageOnly(wizard->SelectedFormat())) {
        std::unique_ptr<TExportData> check(
            CreateExportResultsetObject(work.Connection, schema, wizard->Query, nullptr, wizard->SelectedFormat()));
        // Copied here and moved further down, since the check and the real export may both need
        // the query's parameters.
        check->OnRequestQueryParameters = onRequestQueryParameters;
        wizard->FillExportObject(check.get(), tableName);
        if (!KLR_ConfirmCodePage(check.get())) return;
    }
    // The export gets a fresh object, because the one used for the check still has CHECK_CODE_PAGE
    // in its options.
    std::unique_ptr<TExportData> data(
        CreateExportResultsetObject(work.Connection, schema, wizard->Query, nullptr, wizard->SelectedFormat()));
    data->OnRequestQueryParameters = std::move(onRequestQueryParameters);
    wizard->FillExportObject(data.get(), tableName);
    TellExportDone(data.get(), KLR_RunExport(data.get(), QStringLiteral("Please wait while exporting...")));
}

void ExportDataMultiple(TKLR_Connection* connection, IKLR_Schema* schema, bool fromODBC) {
    TExportLibraryScope library;
    KModalDialog<TfrmExportDataMultiple> wizard(new TfrmExportDataMultiple(KLR_MainWindow(), connection, schema, fromODBC));
    if (Prompter().ExecDialog(*wizard) != mrOk || !wizard) return;
    if (KLR_CodePageOnly(wizard->SelectedFormat())) {
        // Connection and schema come from the wizard and not from the arguments, which are null
        // when the source is ODBC.
        std::unique_ptr<TExportData> check(CreateExportMultipleRelationObject(wizard->SourceConnection(), wizard->SourceSchema(),
                                                                              wizard->SelectedFormat(), emMultipleRelations));
        wizard->FillExportObject(check.get());
        wizard->hide();
        if (!KLR_ConfirmCodePage(check.get())) return;
    }
    std::unique_ptr<TExportData> data(CreateExportMultipleRelationObject(wizard->SourceConnection(), wizard->SourceSchema(),
                                                                         wizard->SelectedFormat(), emMultipleRelations));
    wizard->FillExportObject(data.get());
    wizard->hide();
    KLR_WaitCursorScope wait;
    TExportMultipleProgress progress;
    // The number of relations is the progress maximum; with none, the wait window is shown without
    // progress.
    const TExportRunResult run = KLR_RunExport(data.get(), QString(), data->Relations.Count(), &progress);
    // Queued progress texts of the thread reach a hidden wait window at most
    QCoreApplication::sendPostedEvents(&progress);
    TellExportDone(data.get(), run);
}

// There is no connection yet, so both are null and the wizard supplies the source.
void CreateInsertScriptFromODBC() { ExportDataMultiple(nullptr, nullptr, true); }

namespace {

// The schema that goes with a connection: that of the navigator that owns it (its active one,
// else its default), else the current schema when it is on that connection
IKLR_Schema* SchemaOfConnection(TKLR_Connection* connection) {
    // The navigators are searched only when a main window exists; the first one on this connection
    // decides.
    if (KLR_MainWindow())
        for (const QPointer<TfrmNavigator>& n : MainWindowServices().NavigatorList())
            if (n && n->GetConnection() == connection) return n->GetActiveSchema() ? n->GetActiveSchema() : n->GetDefaultSchema();
    IKLR_Schema* current = KLR_GetCurrentSchema();
    // A current schema on another connection would not fit the query, so null is answered instead.
    return current && current->GetConnection() == connection ? current : nullptr;
}

}  // namespace

// Each slot adapts its caller's arguments to ExportData, ExportDataMultiple or ImportData. The SQL
// editor is the one that passes a result set and query parameters; the others pass null for the
// set. Until this has run, the slots set here do not lead to this unit.
void KLR_InstallDataExport() {
    TfrmEditDataFrame::Seams().ExportData = [](TKLR_Connection* connection, const QString& query, const QString& tableName) {
        ExportData(connection, SchemaOfConnection(connection), query, tableName, nullptr);
    };
    // The main window's commands work on its active navigator's database
    ShellCommandSlots().ImportData = [] {
        TfrmNavigator* n = MainWindowServices().GetActiveNavigator();
        if (!n) {
            Prompter().MessageDlg(QObject::tr("Connect to a database first."), mtInformation, mbOK);
            return;
        }
        ImportData(n->GetConnection(), n->GetActiveSchema() ? n->GetActiveSchema() : n->GetDefaultSchema());
    };
    ShellCommandSlots().ScriptFromODBC = [] { CreateInsertScriptFromODBC(); };
    TfrmDatabaseNavigator::ToolSlots().ExportData = [](TfrmDatabaseNavigator* owner, IKLR_Schema* schema) {
        // With an empty query and table name the wizard opens without a given source.
        ExportData(owner->GetConnection(), schema, QString(), QString(), nullptr);
    };
    // The navigator's "Export Data..." on one table or view
    TfrmDatabaseNavigator::CommandSlots().ExportRelation = [](TfrmDatabaseNavigator* owner, const QString& sql,
                                                              const QString& relationName, IKLR_Schema* schema) {
        ExportData(owner->GetConnection(), schema, sql, relationName, nullptr);
    };
    TfrmDatabaseNavigator::ToolSlots().ExportDataMultiple = [](TfrmDatabaseNavigator* owner, IKLR_Schema* schema) {
        ExportDataMultiple(owner->GetConnection(), schema, false);
    };
    TfrmEditSQL::Seams().ExportData = [](const QString& sql, IKLR_Schema* schema, TKLR_Dataset* dataset,
                                         const std::function<void(TKLR_Statement*)>& copyParams) {
        TExportRequestParametersEvent params;
        // Wrapped only when there is something to call. Wrapping an empty function would give a
        // callback that looks set and throws when used.
        if (copyParams) params = [copyParams](TExportData*, TKLR_Cursor* cursor) { copyParams(cursor); };
        // Without a schema there is no connection to take from it, so null is passed for both.
        ExportData(schema ? schema->GetConnection() : nullptr, schema, sql, QString(), dataset, params);
    };
    // The view editor's export: the view's rows with its own schema
    TfrmEditView::Seams().ExportData = [](TKLR_Connection* connection, const QString& query, const QString& name,
                                          IKLR_Schema* schema) { ExportData(connection, schema, query, name, nullptr); };
}
