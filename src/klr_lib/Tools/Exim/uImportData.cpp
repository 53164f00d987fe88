/*
 * Runs imports through objects whose creation function comes from a library table.
 * CreateImportObject fetches that function and calls it; the constructor here gives the object its
 * connection, transaction and statement. ImportData then drives the virtual methods from
 * BeginImport to EndImport. A shared count of living objects is handed to the table on release.
 * SetCSVText stands apart and splits one line into values.
 */
#include "uImportData.h"

#include <atomic>

#include "uEximLibrary.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

std::atomic<int> g_liveImports{0};

TEximLibraryTable& ImportLibrary() {
    static TEximLibraryTable table(KLR_IMPORT_FORMAT_COUNT, KLR_CREATE_IMPORT_OBJECT);
    return table;
}

}  // namespace

TImportData::TImportData(TKLR_Connection* connection) {
    if (connection && connection->GetSupportsMultipleTransactions()) {
        Connection = connection;
    } else {
        Connection = KLR_CloneConnection(connection, true);
        m_ownsConnection = true;
    }
    try {
        Transaction = KLR_GetTransaction(Connection, false);
        Statement = KLR_GetStatement(Connection);
        Statement->SetTransaction(Transaction);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the parts made so far are
        // freed here; those not reached are still null, and deleting null does nothing.
        delete Statement;
        delete Transaction;
        if (m_ownsConnection) delete Connection;
        throw;
    }
    ++g_liveImports;
}

TImportData::~TImportData() {
    // The statement goes before the transaction set on it, and both go before the connection they
    // came from.
    delete Statement;
    delete Transaction;
    if (m_ownsConnection && Connection) {
        // An exception must not leave a destructor, so a failed Disconnect is swallowed and the
        // clone is still deleted.
        try {
            Connection->Disconnect();
        } catch (...) {
        }
        delete Connection;
    }
    --g_liveImports;
}

int TImportData::LiveCount() { return g_liveImports.load(); }

void TImportData::AddError(const QString& text, int64_t line) {
    Errors.Add(text);
    ErrorLines.push_back(line);
}

void TImportData::Process() {
    while (!m_cancelRequested && !EndOfData()) {
        if (ImportRecord()) ++ImportedRows;
        ++ProcessedRows;
        if (OnRow) OnRow(this, ProcessedRows);
    }
}

void TImportData::ImportData() {
    ImportedRows = 0;
    ProcessedRows = 0;
    // Stands before the try, so EndImport follows only a BeginImport that returned.
    BeginImport();
    try {
        Process();
    } catch (...) {
        EndImport();
        throw;
    }
    EndImport();
}

TImportData* CreateImportObject(TKLR_Connection* connection, TImportFormat format) {
    // The format's number is the table index, from 0 to KLR_IMPORT_FORMAT_COUNT - 1.
    auto create = reinterpret_cast<TCreateImportObject>(ImportLibrary().EntryPoint(int(format)));
    return create(format, connection);
}

void FinalizeImportDLL() { ImportLibrary().Release(TImportData::LiveCount()); }

void TCSVStrings::SetCSVText(const QString& input) {
    // The line ends at a NUL character, as a C string would
    const qsizetype nul = input.indexOf(QChar(0));
    const QStringView text = nul < 0 ? QStringView(input) : QStringView(input).left(nul);
    const qsizetype n = text.size();
    const QChar* d = text.data();
    // Control characters between values are skipped, the delimiter never (it may be a TAB)
    auto skip = [&](qsizetype& p) {
        while (p < n && d[p].unicode() >= 1 && d[p].unicode() <= 31 && d[p] != Delimiter) ++p;
    };
    Clear();
    qsizetype p = 0;
    skip(p);
    while (p < n) {
        if (d[p] == QuoteChar) {
            ++p;
            // the runs between quotes in one piece each; a doubled quote stands for one
            QString value;
            // With the default characters, a,"b ""c""", gives three values: a, then b "c", then an
            // empty one for the final comma.
            for (;;) {
                const qsizetype q = text.indexOf(QuoteChar, p);
                if (q < 0) {
                    value.append(d + p, n - p);
                    p = n;
                    break;
                }
                value.append(d + p, q - p);
                if (q + 1 < n && d[q + 1] == QuoteChar) {
                    value.append(QuoteChar);
                    p = q + 2;
                    continue;
                }
                p = q + 1;
                break;
            }
            Add(value);
        } else {
            // At a delimiter the scan stops at once, so two in a row add an empty value.
            const qsizetype start = p;
            while (p < n && d[p].unicode() >= 32 && d[p] != Delimiter) ++p;
            Add(text.sliced(start, p - start).toString());
        }
        skip(p);
        if (p < n && d[p] == Delimiter) {
            if (p == n - 1) Add(QString());
            ++p;
            skip(p);
        }
    }
}
