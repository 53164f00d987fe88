// TImportDataCSV (import format 2): reads a CSV file record by record and inserts the records
// into the table of the "TABLE" option through the batch writer (one prepared, parameterised
// INSERT, rows sent in blocks), in one transaction.
//
// Options: "COLUMN_DELIMITER", "TEXT_DELIMITER" (first characters; "NONE" for no text
// delimiter), "SKIP_FIRST_ROW" ("1"), "COLCOUNT" (decimal), "TABLE" (used unchanged),
// "COLMAP<i>" (the target column of file column i, or "<don't import>") and "SET_IDENTITY"
// ("1", MS SQL Server only). NULLString is the text that stands for NULL.
//
// A record that fails (unsplittable, too few values, conversion, execution) never stops the
// import: its raw text goes to "<name>.err.<ext>", its error to Errors and to "<name>.err.xml",
// and ResultNote names both files. The rows that succeeded are committed at the end. The messages
// count lines from 1, as an editor shows them; ErrorLines and the error document's LINE_NR hold
// the record's first line counted from 0 (the error list shows it from 1).
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QByteArrayList>
#include <QtCore/QFile>
#include <QtCore/QVariant>

#include "uEximCommon.h"
#include "uImportData.h"

class TCSVRecordReader;
class TKLR_BatchInserter;
struct TKLR_RowError;
class TtvXMLFile;
class TtvXMLNode;

class TImportDataCSV : public TImportData {
public:
    explicit TImportDataCSV(TKLR_Connection* connection);
    ~TImportDataCSV() override;

    void BeginImport() override;
    bool ImportRecord() override;
    void EndImport() override;
    bool EndOfData() override;

    // The statement's text after BeginImport
    QString InsertSQL() const;
    // The files EndImport writes for failed records
    static QString ErrorFileName(const QString& input);
    static QString ErrorDocumentName(const QString& input);

private:
    struct TColumn {
        int FileColumn = 0;
        QString ParamName;
        TFieldType Type = ftUnknown;
    };
    void ResolveParamTypes();
    QVariant ValueOf(const TColumn& column, const QString& text) const;
    void RowRefused(const TKLR_RowError& error);
    void RecordFailure(const QByteArray& raw, int64_t line, const QString& message);
    void WriteErrorFiles();
    void CloseInput();

    TCSVStrings m_parser;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<TCSVRecordReader> m_reader;
    std::vector<TColumn> m_columns;
    QByteArrayList m_failedLines;
    std::unique_ptr<TtvXMLFile> m_errorDocument;
    TtvXMLNode* m_errorRoot = nullptr;
    int m_columnCount = 0;
    int64_t m_line = 0;
    std::vector<bool> m_imported;
    std::unique_ptr<TKLR_BatchInserter> m_writer;
    std::vector<QVariant> m_values;
    // The lines of the rows given to the writer and not settled yet, with their first line numbers
    std::vector<std::pair<int64_t, QByteArray>> m_pending;
    int64_t m_settledLines = 0;  // the writer's rows settled when the lines were last dropped
};
