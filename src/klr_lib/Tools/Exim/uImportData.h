// The import bridge: the base of the importers that live in the export/import library
// klr_exim.so, their creation function, and TCSVStrings, the parser of one CSV line.
//
// An import object is created, configured (file name, options), run with ImportData on the main
// thread, its Errors read, and freed by the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QtCore/QString>

#include "uKLR_StringList.h"

class IKLR_Schema;
class TKLR_Connection;
class TKLR_Statement;
class TKLR_Transaction;
class TImportData;

enum TImportFormat : uint8_t { ifUnknown, ifKLX, ifCSV };
constexpr int KLR_IMPORT_FORMAT_COUNT = int(ifCSV) + 1;

using TImportDataEvent = std::function<void(TImportData* sender, int64_t currentRow)>;
// The library's export: a new importer of the format, nil for a format it does not know
using TCreateImportObject = TImportData* (*)(TImportFormat format, TKLR_Connection* connection);
inline constexpr const char* KLR_CREATE_IMPORT_OBJECT = "CreateImportObject";

class TImportData {
public:
    // Works on the connection when it supports multiple transactions, else on a connected clone
    explicit TImportData(TKLR_Connection* connection);
    virtual ~TImportData();
    TImportData(const TImportData&) = delete;
    TImportData& operator=(const TImportData&) = delete;

    virtual bool ImportRecord() = 0;  // imports one input row; true when it was imported
    virtual void BeginImport() = 0;
    virtual void EndImport() = 0;
    virtual bool EndOfData() = 0;
    // BeginImport, Process and, in every case, EndImport
    virtual void ImportData();

    // Records a row error with the input line it was found on
    void AddError(const QString& text, int64_t line);
    bool GetHasErrors() const { return !Errors.IsEmpty(); }
    // Imports rows until the end of the data, or until Cancel was called (checked after each
    // row); OnRow is told after every row with the rows processed so far
    void Process();
    // Stops the import after the current row; the rows imported so far stay
    void Cancel() { m_cancelRequested = true; }
    bool GetCancelled() const { return m_cancelRequested; }
    bool GetOwnsConnection() const { return m_ownsConnection; }
    static int LiveCount();

    QString FileName;
    KStringList Options;              // name=value pairs such as "TABLE"
    KStringList Errors;               // one text per error
    std::vector<int64_t> ErrorLines;  // the input line of each entry of Errors
    QString OptionsText;              // a text from the format's option page
    QString NULLString = QStringLiteral("NULL");  // the input text that stands for NULL
    QString ResultNote;               // what the format adds to the import's summary
    TKLR_Connection* Connection = nullptr;
    // The target's schema (not owned): the names a file gives are written as its delimited
    // names, so they reach the object of exactly that name; without one, the importer quotes
    // them by the server's quote characters
    IKLR_Schema* Schema = nullptr;
    TKLR_Statement* Statement = nullptr;
    TKLR_Transaction* Transaction = nullptr;
    int64_t ImportedRows = 0;
    int64_t ProcessedRows = 0;
    TImportDataEvent OnRow;

private:
    bool m_ownsConnection = false;
    bool m_cancelRequested = false;
};

// nil for a format the library does not know
TImportData* CreateImportObject(TKLR_Connection* connection, TImportFormat format);
// Releases the import side's library handles; the next creation loads it again
void FinalizeImportDLL();

// A string list that SetCSVText fills with the fields of one CSV line, using Delimiter and
// QuoteChar. Values keep their spaces; a quoted value may hold the delimiter, and a doubled
// quote stands for one; a delimiter at the end of the line gives an empty last value.
class TCSVStrings : public KStringList {
public:
    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    void SetCSVText(const QString& text);
};
