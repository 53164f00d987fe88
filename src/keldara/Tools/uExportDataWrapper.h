// The export and import drivers: they run the wizards, turn the answers into an export or import
// object of the export/import library, and run it behind the wait window.
//
// An export runs on a thread of its own (TExportDataThread) while the main thread waits in a
// local event loop with the main window disabled. The wait window shows the rows written, read
// every 250 ms from the export's counter, and offers Cancel: the export stops before its next
// row. The main window's status bar then tells "Export finished in", "Export failed after" or
// "Export cancelled after" and the time; a failed or cancelled export removes the partial file
// (or the files it made in the folder) and shows a failure once. Anything the thread raises is
// carried to the main thread; nothing ends the program.
//
// The drivers work on the connection and schema their caller hands in: an editor exports from
// its own database whichever navigator is active. Each unloads the library when it ends.
// Main thread only, except the thread and the progress handlers it calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThread>

#include "uExportData.h"

class IKLR_Schema;
class TKLR_Connection;
class TKLR_Dataset;

// Runs the export object's ExportData; whatever it raises is kept for the main thread
class TExportDataThread : public QThread {
    Q_OBJECT
public:
    explicit TExportDataThread(TExportData* data) : m_data(data) {}
    std::exception_ptr Error;
    std::atomic<bool> Done{false};

protected:
    void run() override;

private:
    TExportData* m_data;
};

// The progress handlers of a multi-relation run: called on the export thread, they re-post their
// wait-window changes to the main thread
class TExportMultipleProgress : public QObject {
    Q_OBJECT
public:
    TExportMultipleProgress() = default;
    // "Exporting "<name>"..."
    void OnRelationStart(TExportData* sender, const QString& relation, int64_t row);
    // "Adding '<name>' to outputfile..." and one progress step
    void OnExportFinished(TExportData* sender, const QString& relation, int64_t row);
    void Attach(TExportData* data);

private:
    QString m_lastRelation;  // export thread only
};

enum class TExportOutcome { Finished, Failed, Cancelled };
struct TExportRunResult {
    TExportOutcome Outcome = TExportOutcome::Finished;
    int64_t ElapsedMs = 0;
    int64_t RowsWritten = 0;
    QString Status;  // the status bar's text
    QString Error;   // the failure's message
};

// "%d min, %d.%.3d sec" with minutes above 0 (hours count as 60 minutes), else "%d.%.3d sec"
QString KLR_ExportElapsedText(int64_t milliseconds);
// Runs the export on its thread behind the wait window (progressMaximum > 0 shows the progress
// bar); the result tells how it ended. Raises only when another export runs.
TExportRunResult KLR_RunExport(TExportData* data, const QString& waitText, int progressMaximum = 0,
                               TExportMultipleProgress* progress = nullptr);
// The result of the last export run (for the status bar and tests)
const TExportRunResult& KLR_LastExportRun();
// What a finished export tells its user: "<n> rows exported to "<file>"." (or "to the clipboard.")
QString KLR_ExportDoneText(const TExportData* data, int64_t rows);

// Whether the format holds text in Windows-1252 only (dBASE, Excel, Lotus)
bool KLR_CodePageOnly(TExportFormat format);
// Runs `check` (configured as the export it goes before) as a check that writes nothing and,
// when columns hold characters the code page cannot hold, names them and asks whether to export
// anyway; false when the export is not to go on (also when the check failed or was cancelled)
bool KLR_ConfirmCodePage(TExportData* check);

// The single-relation wizard and its export. query empty: the user picks a table or view;
// tableName proposes the INSERT target and names the folder target's file; resultSet is the
// caller's open result set or nil.
void ExportData(TKLR_Connection* connection, IKLR_Schema* schema, const QString& query, const QString& tableName,
                TKLR_Dataset* resultSet, TExportRequestParametersEvent onRequestQueryParameters = nullptr);
// The multi-relation wizard and its export, for the schema or, fromODBC, an ODBC data source
void ExportDataMultiple(TKLR_Connection* connection, IKLR_Schema* schema, bool fromODBC);
// The main window's "Create INSERT Script from ODBC..."
void CreateInsertScriptFromODBC();
// The import wizard and its import, on the caller's connection and schema
void ImportData(TKLR_Connection* connection, IKLR_Schema* schema);

// Fills the navigator's data export slots and the SQL editor's export seam
void KLR_InstallDataExport();
