/*
 * Loads the records of a CSV file into a table through a batch inserter. BeginImport opens the
 * file, builds the INSERT from the column mapping, starts the transaction and prepares the writer;
 * ImportRecord then parses and queues one record per call, and EndImport commits, closes the input
 * and saves the failures. A record can fail while it is read or converted, or later when the
 * server refuses its row, so m_pending keeps the raw bytes of queued rows until the writer has
 * settled them. Both kinds of failure end in RecordFailure.
 */
#include "uImportDataCSV.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include "tvXMLParser.h"
#include "uCSVRecordReader.h"
#include "uKLR_BatchInsert.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

const QString kDontImport = QStringLiteral("<don't import>");

QChar FirstCharOr(const QString& value, QChar fallback) { return value.isEmpty() ? fallback : value.front(); }

// Where a record stands in the file for a message, its lines counted from 1 as an editor shows them
QString RecordPlace(const TCSVRecordReader::TRecord& record) {
    const int64_t first = record.FirstLine + 1;
    if (record.Lines <= 1) return QStringLiteral("Line %1").arg(first);
    return QStringLiteral("The record in lines %1 to %2").arg(first).arg(first + record.Lines - 1);
}

}  // namespace

TImportDataCSV::TImportDataCSV(TKLR_Connection* connection) : TImportData(connection) {}

TImportDataCSV::~TImportDataCSV() { CloseInput(); }

QString TImportDataCSV::ErrorFileName(const QString& input) {
    const QFileInfo info(input);
    const QString suffix = info.suffix();
    QString base = input;
    // The last extension goes with its dot: data.csv gives data.err.csv, and data without an
    // extension gives data.err.
    if (!suffix.isEmpty()) base.chop(suffix.size() + 1);
    return base + QStringLiteral(".err") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString TImportDataCSV::ErrorDocumentName(const QString& input) {
    const QFileInfo info(input);
    const QString suffix = info.suffix();
    QString base = input;
    if (!suffix.isEmpty()) base.chop(suffix.size() + 1);
    return base + QStringLiteral(".err.xml");
}

QString TImportDataCSV::InsertSQL() const { return Statement ? Statement->GetSQL().Text() : QString(); }

// The order matters: the writer holds a callback that reads m_pending, and the reader holds a
// plain pointer to the file, so each goes before what it uses. A second call finds everything
// empty and does nothing, which the destructor relies on after EndImport.
void TImportDataCSV::CloseInput() {
    m_writer.reset();
    m_pending.clear();
    m_settledLines = 0;
    m_reader.reset();
    if (m_file) m_file->close();
    m_file.reset();
}

void TImportDataCSV::BeginImport() {
    m_failedLines.clear();
    m_errorDocument.reset();
    m_errorRoot = nullptr;
    m_line = 0;
    ResultNote.clear();
    m_parser.Delimiter = FirstCharOr(Options.Values(QStringLiteral("COLUMN_DELIMITER")), QLatin1Char(','));
    const QString quote = Options.Values(QStringLiteral("TEXT_DELIMITER"));
    m_parser.QuoteChar = quote.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ? QChar() : FirstCharOr(quote, QLatin1Char('"'));

    // The input stays open until EndImport; a failure here leaves nothing open or started
    try {
        m_file = std::make_unique<QFile>(FileName);
        if (!m_file->open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot open the file \"%1\": %2").arg(FileName, m_file->errorString()));
        m_reader = std::make_unique<TCSVRecordReader>(m_file.get(), m_parser.Delimiter, m_parser.QuoteChar);
        // A whole record is skipped, not one line: a header with a line break inside a quoted name
        // spans two lines, and m_line moves on by both.
        if (Options.Values(QStringLiteral("SKIP_FIRST_ROW")) == QLatin1String("1") && !m_reader->AtEnd())
            m_line += m_reader->Next().Lines;

        bool ok = false;
        const QString count = Options.Values(QStringLiteral("COLCOUNT"));
        m_columnCount = count.trimmed().toInt(&ok);
        if (!ok || m_columnCount < 0)
            throw Exception(QStringLiteral("The column count \"%1\" of the import is not a number.").arg(count));
        m_imported.assign(size_t(m_columnCount), false);

        const QString table = Options.Values(QStringLiteral("TABLE"));
        if (Connection && Connection->GetConnectionType() == ctMSSQL &&
            Options.Values(QStringLiteral("SET_IDENTITY")) == QLatin1String("1")) {
            // A failure of this statement does not stop the import; rows the server then refuses
            // are recorded like others.
            try {
                Connection->PerformSQL(QStringLiteral("CUSTOM"), QStringLiteral("SET IDENTITY_INSERT ") + table + QStringLiteral(" ON"));
            } catch (...) {
            }
        }

        QStringList columns, params;
        m_columns.clear();
        // The position in m_columns is the parameter's index, FileColumn the place in the file.
        // With COLMAP0 = ID, COLMAP1 left out and COLMAP2 = NAME, the statement inserts (ID, NAME)
        // with (:P0, :P2), and m_columns[1] has FileColumn 2.
        for (int i = 0; i < m_columnCount; ++i) {
            const QString target = Options.Values(QStringLiteral("COLMAP%1").arg(i));
            if (target == kDontImport || target.isEmpty()) continue;
            m_imported[size_t(i)] = true;
            columns << target;
            // Parameter names begin with a letter: every connectivity library reads ":P0" as a
            // parameter, while ":0" is not a name to all of them
            const QString name = QStringLiteral("P%1").arg(i);
            params << QLatin1Char(':') + name;
            m_columns.push_back({i, name, ftUnknown});
        }
        if (m_columns.empty()) throw Exception(QStringLiteral("No column of the file is mapped to a column of the table."));

        KStringList sql;
        sql.Add(QStringLiteral("INSERT INTO ") + table);
        sql.Add(QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
        sql.Add(QStringLiteral(" VALUES "));
        sql.Add(QStringLiteral(" (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'));
        Statement->SetSQL(sql);
        Transaction->StartTransaction();
        QStringList shown;
        for (const TColumn& c : m_columns) shown << Options.Values(QStringLiteral("COLMAP%1").arg(c.FileColumn));
        TKLR_BatchInserter::TOptions options;
        options.OnError = TKLR_RowErrorMode::LogAndContinue;
        options.OnRowError = [this](const TKLR_RowError& error) { RowRefused(error); };
        // The types are still unknown here; ResolveParamTypes asks the writer's own statement for
        // them, so it runs after Prepare. The callback captures this object, which therefore has
        // to outlive the writer.
        m_writer = std::make_unique<TKLR_BatchInserter>(Connection, Transaction, sql.Text(), shown,
                                                        std::vector<TFieldType>(m_columns.size(), ftUnknown), options);
        m_writer->Prepare();
        ResolveParamTypes();
    } catch (...) {
        // The writer is gone before the rollback. An error of the rollback itself is swallowed so
        // that the caller gets the one that stopped the import.
        CloseInput();
        try {
            if (Transaction->GetInTransaction()) Transaction->Rollback();
        } catch (...) {
        }
        throw;
    }
}

// The type of each parameter as the statement reports it; where it cannot tell (libraries that
// learn a parameter's type from its value), the type of the target column
void TImportDataCSV::ResolveParamTypes() {
    bool unknown = false;
    for (size_t k = 0; k < m_columns.size(); ++k) {
        try {
            // One parameter that cannot be told leaves just its own type unknown; the others keep
            // what the statement reports.
            m_columns[k].Type = m_writer->Statement()->GetParamDataType(int(k));
        } catch (...) {
            m_columns[k].Type = ftUnknown;
        }
        unknown = unknown || m_columns[k].Type == ftUnknown;
    }
    if (!unknown) return;
    try {
        std::unique_ptr<TKLR_Cursor> probe(KLR_GetCursor(Connection));
        probe->SetTransaction(Transaction);
        QStringList columns;
        for (const TColumn& c : m_columns) columns << Options.Values(QStringLiteral("COLMAP%1").arg(c.FileColumn));
        // The condition matches no row, so the query yields field types and no data. Its columns
        // stand in the order of m_columns, so field k belongs to parameter k.
        probe->GetSQL().SetText(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                                Options.Values(QStringLiteral("TABLE")) + QStringLiteral(" WHERE 1 = 0"));
        probe->Open();
        for (size_t k = 0; k < m_columns.size() && int(k) < probe->GetFieldCount(); ++k)
            if (m_columns[k].Type == ftUnknown) m_columns[k].Type = probe->GetFieldType(int(k));
        probe->Close();
    } catch (...) {
        // The values go to the server as text, which converts them
    }
}

// Empty text is NULL for numbers, dates and times, but stays an empty string for other types
// unless the NULL text is itself empty. Text that fits no known date or time form is passed on
// unchanged, for the server to convert or refuse.
QVariant TImportDataCSV::ValueOf(const TColumn& column, const QString& text) const {
    const TFieldType type = column.Type;
    if (EximIsNumericType(type) || EximIsDateTimeType(type)) {
        if (text.isEmpty() || text == NULLString) return QVariant();
        if (EximIsDateTimeType(type)) {
            // The export's fixed forms, which no server reads by itself
            QDate date;
            QTime time;
            QDateTime stamp;
            // Digits below the millisecond go to the server as its own text, which keeps them
            int sub = 0;
            if (EximParseFixedDateTime(text, &stamp, &sub)) {
                if (type == ftDate) return stamp.date();
                // QTime holds no more than milliseconds, so a value with finer digits travels as
                // text; without them the typed value is used.
                if (type == ftTime) return sub ? QVariant(EximServerTimeText(stamp.time(), sub)) : QVariant(stamp.time());
                return sub ? QVariant(EximServerTimestampText(stamp, sub)) : QVariant(stamp);
            }
            if (type != ftTime && EximParseFixedDate(text, &date)) {
                if (type == ftDate) return date;
                return QDateTime(date, QTime(0, 0));
            }
            if (type == ftTime && EximParseFixedTime(text, &time, &sub))
                return sub ? QVariant(EximServerTimeText(time, sub)) : QVariant(time);
            // The export's forms in the system's date format
            const QLocale locale;
            if (type == ftTime) {
                if (EximParseLocaleTime(text, locale, &time, &sub))
                    return sub ? QVariant(EximServerTimeText(time, sub)) : QVariant(time);
            } else if (type == ftDate) {
                if (EximParseLocaleDate(text, locale, &date)) return date;
            } else if (EximParseLocaleDateTime(text, locale, &stamp, &sub)) {
                return sub ? QVariant(EximServerTimestampText(stamp, sub)) : QVariant(stamp);
            }
        }
        return text;
    }
    if (text == NULLString) return QVariant();
    return text;
}

bool TImportDataCSV::EndOfData() { return !m_reader || m_reader->AtEnd(); }

// True means the row is queued, not that it is written: the server may still refuse it in a later
// block. False means the record has already been recorded as failed.
bool TImportDataCSV::ImportRecord() {
    TCSVRecordReader::TRecord record;
    bool read = false;
    try {
        record = m_reader->Next();
        // If Next itself throws, the record is empty; the handler then reports the current line
        // and counts one line instead of the record's own.
        read = true;
        if (!record.Error.isEmpty()) throw Exception(record.Error);
        m_parser.SetCSVText(record.Text);
        m_values.resize(m_columns.size());
        for (size_t k = 0; k < m_columns.size(); ++k) {
            const TColumn& c = m_columns[k];
            if (c.FileColumn >= m_parser.Count())
                throw Exception(QStringLiteral("%1 has %2; the value of column %3 is missing.")
                                    .arg(RecordPlace(record),
                                         m_parser.Count() == 1 ? QStringLiteral("1 value")
                                                               : QStringLiteral("%1 values").arg(m_parser.Count()))
                                    .arg(c.FileColumn + 1));
            m_values[k] = ValueOf(c, m_parser[c.FileColumn]);
        }
    } catch (...) {
        const QString message = EximMessageOf(std::current_exception());
        // the rows before it are sent first, so that the errors stay in the order of the lines
        m_writer->Flush();
        // After the flush no queued row needs its raw bytes. m_settledLines takes over the
        // writer's count, or the next call would drop entries for rows that are already gone from
        // m_pending.
        m_pending.clear();
        m_settledLines = m_writer->RowsSettled();
        RecordFailure(record.Raw, read ? record.FirstLine : m_line, message);
        m_line += read ? record.Lines : 1;
        return false;
    }
    // The row goes with the next block; a row the server refuses there is taken back from the
    // imported rows and recorded with its line (RowRefused)
    m_pending.push_back({record.FirstLine, record.Raw});
    // AddRow may send a block and call RowRefused at once, so the record has to be in m_pending
    // before this call. Its first line serves as the key that comes back in the error.
    m_writer->AddRow(m_values.data(), record.FirstLine);
    // the lines of the rows settled (written, or refused and recorded) are no longer needed
    const int64_t settled = m_writer->RowsSettled();
    if (settled > m_settledLines) {
        // Drops the oldest entries, one per newly settled row: a count going from 300 to 500
        // removes 200. The minimum keeps the erase inside the list.
        m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(std::min<int64_t>(settled - m_settledLines, int64_t(m_pending.size()))));
        m_settledLines = settled;
    }
    m_line += record.Lines;
    return true;
}

// Called by the writer while it sends rows. Each record starts on a line of its own, so the line
// finds exactly one entry. The count goes down because ImportRecord had returned true for this row
// or is about to.
void TImportDataCSV::RowRefused(const TKLR_RowError& error) {
    QByteArray raw;
    for (const auto& [line, text] : m_pending)
        if (line == error.Row) raw = text;
    --ImportedRows;
    RecordFailure(raw, error.Row, error.Message);
}

void TImportDataCSV::RecordFailure(const QByteArray& raw, int64_t line, const QString& message) {
    m_failedLines << raw;
    AddError(message, line);
    // Created with the first failure, so an import without failures has no document. m_errorRoot
    // points into it, which is why BeginImport clears both together.
    if (!m_errorDocument) {
        m_errorDocument = std::make_unique<TtvXMLFile>();
        m_errorRoot = m_errorDocument->AddNode(QStringLiteral("IMPORT_ERRORS"));
    }
    TtvXMLNode* e = m_errorRoot->AddNode(QStringLiteral("ERROR"));
    e->SetLevel(1);
    // Taken after AddError, so the number already includes this error.
    e->AddAttribute(QStringLiteral("ERROR_NR"), QString::number(Errors.Count()));
    e->AddAttribute(QStringLiteral("LINE_NR"), QString::number(line));
    e->AddAttribute(QStringLiteral("MESSAGE"), message);
}

void TImportDataCSV::WriteErrorFiles() {
    if (m_failedLines.isEmpty()) return;
    const QString errName = ErrorFileName(FileName);
    const QString xmlName = ErrorDocumentName(FileName);
    // QSaveFile replaces the target at commit, so an error file from an earlier run survives a
    // failed write.
    QSaveFile err(errName);
    if (!err.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot create the file \"%1\": %2").arg(errName, err.errorString()));
    for (const QByteArray& line : m_failedLines) {
        err.write(line);
        err.write("\r\n");
    }
    if (!err.commit()) throw Exception(QStringLiteral("Cannot write the file \"%1\": %2").arg(errName, err.errorString()));
    // The document exists here, since RecordFailure creates it along with the first entry of
    // m_failedLines.
    m_errorDocument->SaveToFile(xmlName);
    ResultNote = QStringLiteral("%1 lines could not be imported and have been saved to \"%2\", error messages have been saved to \"%3\".")
                     .arg(m_failedLines.size())
                     .arg(errName, xmlName);
}

void TImportDataCSV::EndImport() {
    std::exception_ptr error;
    try {
        // The commit may still report refused rows through RowRefused, which needs m_pending; the
        // input is closed and the error files are written after it for that reason.
        if (m_writer) m_writer->Commit();
        else if (Transaction->GetInTransaction()) Transaction->Commit();
    } catch (...) {
        error = std::current_exception();
        try {
            if (Transaction->GetInTransaction()) Transaction->Rollback();
        } catch (...) {
        }
    }
    CloseInput();
    // The failed records are kept whatever happened to the commit
    WriteErrorFiles();
    if (error) std::rethrow_exception(error);
}
