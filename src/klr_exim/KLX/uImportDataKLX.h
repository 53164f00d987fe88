// TImportDataKLX (import format 1): inserts the rows of chosen table documents of a KLX archive.
//
// Options: "FILENAME" (the archive), "FILES_TO_IMPORT_COUNT" (n) and "IMPORT_FILE0" to
// "IMPORT_FILE<n-1>" (the members to import, as "meta.xml" lists them). Each document is imported
// in a transaction of its own through a batch writer of its own (rows sent in blocks); the
// counters restart for every document.
//
// Table and column names from the file are used as they are when they are plain identifiers and
// quoted with the server's quote characters otherwise; a name with a control character refuses
// the document. A row the server refuses is a row error (line 0) and the import goes on; a
// document whose values cannot be read (bad hexadecimal, a broken document) is rolled back whole
// and ends the import with an error that names the member, the row and the line. The document is
// read as it is inflated (uKLXTableDocument.h), so a fault of its text can come to light after
// some of its rows were sent: they are rolled back with the document's transaction. A document
// without a data part is left out ("No data").
//
// When the import ends, also by an error, ImportedRows and ProcessedRows hold the rows written
// and read over all documents, Errors the server's message for every refused row (with its table
// and row), and ResultNote one line per document: rows read, written and refused.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "uEximCommon.h"
#include "uImportData.h"

class TKLR_BatchInserter;
class TKLXTableDocument;

class TImportDataKLX : public TImportData {
public:
    explicit TImportDataKLX(TKLR_Connection* connection);
    ~TImportDataKLX() override;

    void ImportData() override;
    void BeginImport() override;
    bool ImportRecord() override;
    void EndImport() override;
    bool EndOfData() override;

    // The statement's text of the current document
    QString InsertSQL() const;

private:
    void RollbackDocument();
    // The document's counters into the totals and the note
    void DocumentDone();
    void DocumentRolledBack();
    void Tally();

    // The document being imported, read a row at a time
    std::unique_ptr<TKLXTableDocument> m_document;
    bool m_rowReady = false;
    std::vector<bool> m_blob;
    std::unique_ptr<TKLR_BatchInserter> m_writer;
    std::vector<QVariant> m_values;
    QString m_member;
    QString m_table;
    int64_t m_totalRead = 0, m_totalWritten = 0;
    QStringList m_documentLines;
};
