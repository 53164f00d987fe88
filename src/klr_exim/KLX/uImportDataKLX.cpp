/*
 * Reads table documents from an archive and inserts their rows in batches, one transaction per
 * document. ImportData opens each member, BeginImport builds the INSERT statement and the batch
 * writer, and Process takes the rows through EndOfData and ImportRecord. EndImport commits, while
 * RollbackDocument undoes a document that failed. ImportedRows and ProcessedRows count the current
 * document during the run and are replaced by the totals at the end.
 */
#include "uImportDataKLX.h"

#include "tvXMLParser.h"
#include "uKLR_BatchInsert.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uKLXArchive.h"
#include "uKLXTableDocument.h"

namespace {

// A value of a row that cannot be read: the document is broken off
class EKLXBrokenDocument : public Exception {
public:
    using Exception::Exception;
};

}  // namespace

TImportDataKLX::TImportDataKLX(TKLR_Connection* connection) : TImportData(connection) {}

TImportDataKLX::~TImportDataKLX() = default;

// Empty until BeginImport has made a statement; afterwards the text for the latest document.
QString TImportDataKLX::InsertSQL() const { return Statement ? Statement->GetSQL().Text() : QString(); }

void TImportDataKLX::ImportData() {
    const QString archiveName = Options.Values(QStringLiteral("FILENAME"));
    const QString countText = Options.Values(QStringLiteral("FILES_TO_IMPORT_COUNT"));
    bool ok = false;
    const int count = countText.trimmed().toInt(&ok);
    // A missing count raises too, since toInt fails on empty text. A count of 3 reads the options
    // IMPORT_FILE0 to IMPORT_FILE2.
    if (!ok || count < 0)
        throw Exception(QStringLiteral("The number of documents to import \"%1\" is not a number.").arg(countText));
    TKLXArchiveReader archive(archiveName);
    m_totalRead = m_totalWritten = 0;
    m_documentLines.clear();
    ResultNote.clear();
    // Whatever ends the import, the counters and the note tell what happened to every document
    struct TTally {
        TImportDataKLX* self;
        // Running this in a destructor covers the exits by exception as well as the normal return.
        ~TTally() { self->Tally(); }
    } tally{this};
    // A fault of the document's text found after some of its rows were sent rolls the document
    // back like a value that cannot be read
    auto broken = [&](const EKLXDocumentError& e) {
        const QString where = e.Line() > 0 ? QStringLiteral(" (line %1)").arg(e.Line()) : QString();
        return Exception(QStringLiteral("The member \"%1\" of \"%2\" is not a valid table document: %3%4; nothing of it was imported.")
                             .arg(m_member, archiveName, e.Message(), where));
    };
    // A failure ends the loop, but the documents before it are already committed and stay in the
    // database.
    for (int k = 0; k < count; ++k) {
        m_member = Options.Values(QStringLiteral("IMPORT_FILE%1").arg(k));
        m_document.reset();
        m_rowReady = false;
        try {
            m_document = std::make_unique<TKLXTableDocument>(archive, m_member);
        } catch (const EKLXDocumentError& e) {
            throw broken(e);
        }
        try {
            BeginImport();
            Process();
        } catch (const ESkipFile&) {
            EndImport();
            m_documentLines << QStringLiteral("Member \"%1\": no data.").arg(m_member);
            continue;
        } catch (const EKLXBrokenDocument& e) {
            RollbackDocument();
            DocumentRolledBack();
            throw Exception(QStringLiteral("The member \"%1\" of \"%2\" breaks off at row %3 (line %4): %5; nothing of it was imported.")
                                .arg(m_member, archiveName)
                                .arg(ProcessedRows)
                                .arg(m_document ? m_document->Line() : 0)
                                .arg(e.Message()));
        } catch (const EKLXDocumentError& e) {
            RollbackDocument();
            DocumentRolledBack();
            throw broken(e);
        } catch (...) {
            RollbackDocument();
            DocumentRolledBack();
            throw;
        }
        // The commit comes before the counting, so a row refused during it still lowers
        // ImportedRows in time for the summary.
        EndImport();
        DocumentDone();
    }
}

// Refused rows are the difference of the two counters: 100 read and 97 written gives 3 refused.
void TImportDataKLX::DocumentDone() {
    const int64_t refused = ProcessedRows - ImportedRows;
    m_totalRead += ProcessedRows;
    m_totalWritten += ImportedRows;
    m_documentLines << QStringLiteral("Table \"%1\": %2 rows read, %3 written, %4 refused.")
                           .arg(m_table)
                           .arg(ProcessedRows)
                           .arg(ImportedRows)
                           .arg(refused);
}

void TImportDataKLX::DocumentRolledBack() {
    // Nothing of the document stays: every row read counts as not written
    m_totalRead += ProcessedRows;
    // m_table is empty while the document's table name has not been accepted, and the member name
    // stands in for it.
    m_documentLines << QStringLiteral("%1: %2 rows read, none written (rolled back).")
                           .arg(m_table.isEmpty() ? QStringLiteral("Member \"%1\"").arg(m_member) : QStringLiteral("Table \"%1\"").arg(m_table))
                           .arg(ProcessedRows);
}

void TImportDataKLX::Tally() {
    ImportedRows = m_totalWritten;
    ProcessedRows = m_totalRead;
    ResultNote = m_documentLines.join(QLatin1Char('\n'));
}

void TImportDataKLX::BeginImport() {
    // A statement of its own for every document
    delete Statement;
    // Cleared before the new statement is requested, so that an exception there does not leave a
    // pointer to the deleted one.
    Statement = nullptr;
    Statement = KLR_GetStatement(Connection);
    Statement->SetTransaction(Transaction);
    Statement->GetSQL().Clear();
    ImportedRows = 0;
    ProcessedRows = 0;
    m_blob.clear();
    m_table.clear();

    if (!m_document || !m_document->HasExport())
        throw Exception(QStringLiteral("The member \"%1\" is not a table document: it has no EXPORT element.").arg(m_member));
    // Tested before the column list, so a document without data is skipped even if its columns are
    // missing too.
    if (!m_document->HasData()) throw ESkipFile(QStringLiteral("No data"));
    if (!m_document->HasColumns()) throw Exception(QStringLiteral("The member \"%1\" has no column list.").arg(m_member));
    const QString table = EximSQLName(m_document->TableName(), Connection, Schema);
    m_table = m_document->TableName();
    QStringList names, params;
    const QStringList& types = m_document->ColumnTypes();
    // Names and types are parallel lists. Parameters are numbered by position, so column names
    // with unusual characters stay out of them: columns A and B give "(:P0, :P1)".
    for (int i = 0; i < m_document->ColumnNames().size(); ++i) {
        m_blob.push_back(types[i] == QLatin1String("TYPE_BLOB"));
        names << EximSQLName(m_document->ColumnNames()[i], Connection, Schema);
        params << QStringLiteral(":P%1").arg(params.size());
    }
    if (names.isEmpty()) throw Exception(QStringLiteral("The member \"%1\" has no columns.").arg(m_member));
    KStringList sql;
    sql.Add(QStringLiteral("INSERT INTO ") + table);
    sql.Add(QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    sql.Add(QStringLiteral(" VALUES "));
    sql.Add(QStringLiteral(" (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'));
    Statement->SetSQL(sql);
    Transaction->StartTransaction();
    TKLR_BatchInserter::TOptions options;
    options.OnError = TKLR_RowErrorMode::LogAndContinue;
    options.OnRowError = [this](const TKLR_RowError& error) {
        // ImportRecord has already reported this row as imported when the server refuses it, so
        // the count is taken back here. The import goes on with the remaining rows.
        --ImportedRows;
        // The server's message, with the document and the row it refused
        AddError(QStringLiteral("%1, row %2: %3").arg(m_table).arg(error.Row).arg(error.Message), 0);
    };
    m_writer = std::make_unique<TKLR_BatchInserter>(Connection, Transaction, sql.Text(), names,
                                                    std::vector<TFieldType>(size_t(names.size()), ftUnknown), options);
    m_writer->Prepare();
}

bool TImportDataKLX::EndOfData() {
    if (!m_document) return true;
    // NextRow moves the document forward, so its answer is kept in m_rowReady: asking again before
    // ImportRecord has taken the row does not skip one.
    if (!m_rowReady) m_rowReady = m_document->NextRow();
    return !m_rowReady;
}

bool TImportDataKLX::ImportRecord() {
    m_rowReady = false;
    const int n = int(m_blob.size());
    // Every value starts as an invalid QVariant, which is what a NULL column keeps.
    m_values.assign(size_t(n), QVariant());
    for (int i = 0; i < n; ++i) {
        if (m_document->IsNull(i)) continue;
        const QString& text = m_document->Value(i);
        if (m_blob[size_t(i)]) {
            TtvXMLAttribute decoded(QString::number(i), true, QString());
            try {
                decoded.SetAsHexString(text);
            } catch (const EtvXMLError& e) {
                // Changing the exception type sends bad hexadecimal text to the handler in
                // ImportData that rolls back the whole document, instead of counting one refused
                // row.
                throw EKLXBrokenDocument(QStringLiteral("column %1: %2").arg(i).arg(e.Message()));
            }
            m_values[size_t(i)] = decoded.GetAsBytes();
        } else {
            m_values[size_t(i)] = text;
        }
    }
    // Sent with the next block; a row the server refuses there is a row error (RowRefused in
    // BeginImport takes it back from the imported rows)
    m_writer->AddRow(m_values.data(), ProcessedRows + 1);
    return true;
}

void TImportDataKLX::EndImport() {
    // Without a writer, a transaction that is still open is committed directly.
    if (m_writer) m_writer->Commit();
    else if (Transaction->GetInTransaction()) Transaction->Commit();
    m_writer.reset();
    m_document.reset();
    if (Statement) Statement->Unprepare();
}

// Called from catch handlers, so each step swallows its own errors: a failing cleanup neither
// hides the original exception nor stops the next step. m_document is left alone because
// ImportData still reads its line number for the message.
void TImportDataKLX::RollbackDocument() {
    try {
        if (m_writer) m_writer->Rollback();
    } catch (...) {
    }
    m_writer.reset();
    try {
        // Covers a transaction started before the writer existed, or one still open after the
        // writer's own rollback failed.
        if (Transaction->GetInTransaction()) Transaction->Rollback();
    } catch (...) {
    }
    try {
        if (Statement) Statement->Unprepare();
    } catch (...) {
    }
}
