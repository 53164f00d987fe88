// The export bridge: the base of the format writers that live in the export/import library
// klr_exim.so, the per-format capability tables, and the creation functions that load the
// library on first use and ask it for the writer of a format.
//
// An export object is created by one of the creation functions, configured by the caller
// (columns, options, output, row amount, header, NULL text, events), run once with ExportData and
// freed by the caller. ExportData may run on a worker thread; the events are called on that
// thread, so listeners that touch windows re-post them to the main thread. Outside the
// result-set mode the export works on a connected clone of the connection it was given, which it
// frees; in the result-set mode it uses the given connection and leaves it alone.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <QtCore/QString>

#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"

class IKLR_Relation;
class IKLR_Schema;
class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Transaction;
class TExportData;

enum TExportFormat : uint8_t { xfUnknown, xfDBF, xfInsert, xfExcel, xfCSV, xfPaddedText, xfLotus123, xfDIF, xfKLX, xfXML };
constexpr int KLR_EXPORT_FORMAT_COUNT = int(xfXML) + 1;
enum TExportMode : uint8_t { emUnknown, emRelation, emMultipleRelations, emResultset };
enum TRowAmount : uint8_t { ra100, ra1000, raAll, raCustom };
enum TOutputTarget : uint8_t { otFile, otFolder, otClipboard };

// Raised by Process between two rows once Cancel was asked for: "Export cancelled."
KLR_EXCEPTION_CLASS(EExportCancelled, Exception);

// Indexed by TExportFormat; xfUnknown has the empty extension and filter, false in every flag
// table and "-" as NULL text
extern const std::array<QString, KLR_EXPORT_FORMAT_COUNT> FileExtensions;
extern const std::array<QString, KLR_EXPORT_FORMAT_COUNT> FileFilters;
extern const std::array<bool, KLR_EXPORT_FORMAT_COUNT> ClipboardAvailable;
extern const std::array<bool, KLR_EXPORT_FORMAT_COUNT> HeaderAvailable;
extern const std::array<bool, KLR_EXPORT_FORMAT_COUNT> SingleFileForMultipleRelations;
extern const std::array<bool, KLR_EXPORT_FORMAT_COUNT> CustomNULLAvailable;
extern const std::array<QString, KLR_EXPORT_FORMAT_COUNT> DefaultCustomNULLText;

using TExportDataEvent = std::function<void(TExportData* sender, const QString& currentRelation, int64_t currentRow)>;
using TExportRequestParametersEvent = std::function<void(TExportData* sender, TKLR_Cursor* internalCursor)>;

// The library's export: a new writer of the format, constructed with the base constructor; the
// caller owns it. Any other format raises "Unknown export format in uExportFactory.CreateExportObject".
using TCreateExportObject = TExportData* (*)(TExportFormat format, TKLR_Connection* connection, IKLR_Schema* schema,
                                             TExportMode mode, TKLR_Cursor* cursor);
inline constexpr const char* KLR_EXIM_LIBRARY = "klr_exim.so";
inline constexpr const char* KLR_CREATE_EXPORT_OBJECT = "CreateExportObject";

class TExportData {
public:
    // Outside the result-set mode the export connects a clone of `connection`; a cursor may be
    // given only in the result-set mode (an assertion otherwise)
    TExportData(TKLR_Connection* connection, IKLR_Schema* schema, TExportMode mode, TKLR_Cursor* cursor);
    virtual ~TExportData();
    TExportData(const TExportData&) = delete;
    TExportData& operator=(const TExportData&) = delete;

    // Formats override what they need
    virtual void ProcessHeader() {}
    virtual void ExportRecord() = 0;  // writes the cursor's current row
    // Relation and result-set modes: the cursor's field index of every entry of Columns
    virtual void Prepare();
    virtual void FinishExport() = 0;  // completes the output after the last relation
    virtual void PrepareForRelation() {}
    virtual void FinalizeAfterRelation() {}
    virtual void DoRequestQueryParameters();
    virtual void ExportData();

    // Writes rows from the cursor's current one up to its end or the row limit; raises
    // EExportCancelled before the next row once Cancel was called
    void Process();
    // Any thread: asks the run to stop before its next row
    void Cancel() { m_cancelRequested.store(true); }
    bool GetCancelRequested() const { return m_cancelRequested.load(); }
    // Any thread: the rows written in the whole run so far (all relations)
    int64_t GetRowsWritten() const { return m_rowsWritten.load(); }
    void CalculateMaxRows();
    IKLR_Schema* GetSchema() const { return m_schema; }
    // The text without its first and last character when both are double quotes
    static QString Unquote(const QString& text);
    // Result-set mode only (an assertion otherwise)
    void SetSQLString(const QString& text);
    IKLR_Relation* GetCurrentRelation() const { return m_currentRelation; }
    void SetCurrentRelation(IKLR_Relation* relation) { m_currentRelation = relation; }
    // Whether the export made (and frees) its connection
    bool GetOwnsConnection() const { return m_ownsConnection; }
    // Export objects alive (the library stays loaded while any is)
    static int LiveCount();

    TExportFormat Format = xfUnknown;
    KStringList Columns;    // column names in output order (relation and result-set modes)
    KStringList Options;    // name=value pairs for the format
    KStringList Relations;  // relation names; a format may rewrite the entries
    TExportMode Mode;
    QString CustomNULLText;
    QString SQLString;       // the query of the result-set mode
    QString OutputFilename;  // the file, or the folder for otFolder
    TOutputTarget OutputTarget = otFile;
    TRowAmount RowAmount = raAll;
    int64_t CustomRowAmount = 0;
    bool HeaderIncluded = false;
    TExportRequestParametersEvent OnRequestQueryParameters;
    bool ExternalCursor = false;
    int64_t MaxRows = 0;     // per relation, 0 for no limit
    int64_t CurrentRow = 0;  // rows written for the current relation
    TKLR_Cursor* Cursor = nullptr;
    TKLR_Transaction* Transaction = nullptr;
    TKLR_Connection* Connection = nullptr;
    TExportDataEvent OnExportFinished;
    TExportDataEvent OnNextRelation;
    std::vector<int> FieldIndexes;  // the cursor's field index of each entry of Columns

protected:
    // The relation of a name: by search name, by name, by name without case, the system tables
    // by name; "Relation "<name>" not found." when none answers
    IKLR_Relation* FindRelation(const QString& name);
    // Puts the relation's select (ordered by its primary key) into the cursor and prepares it
    void ReadRelation(IKLR_Relation* relation);

private:
    void ExportRelation();
    void ExportMultipleRelations();
    void ExportResultset();
    void UnprepareAndCommit();

    IKLR_Schema* m_schema;
    IKLR_Relation* m_currentRelation = nullptr;
    bool m_ownsConnection = false;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<int64_t> m_rowsWritten{0};
};

TExportData* CreateExportRelationObject(TKLR_Connection* connection, IKLR_Schema* schema, const QString& relationName,
                                        TExportFormat format);
TExportData* CreateExportMultipleRelationObject(TKLR_Connection* connection, IKLR_Schema* schema, TExportFormat format,
                                                TExportMode mode);
TExportData* CreateExportResultsetObject(TKLR_Connection* connection, IKLR_Schema* schema, const QString& sql,
                                         TKLR_Cursor* cursor, TExportFormat format);
// A relation's name made fit to be a file name in the export folder: blanks, "/", "\" and control
// characters become "_", and a name of dots only (or none) becomes "export"
QString ExportFileNameOf(const QString& relationName);

// Releases the library handles the export side loaded; the next creation loads it again. A
// library is closed only once no export object is alive.
void FinalizeExportDLL();
