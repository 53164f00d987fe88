// Writes rows of five columns (integer, 40-character text, floating point, time stamp and a
// column of NULLs) into a SQLite database through the ODBC library's prepared statement, then
// reads them back through its forward-only cursor and through its scrolling dataset, and prints
// rows per second for each, with the peak memory of the process.
//
//   bench_klrc_gen [rows]      (200000 rows by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "uKLRC_Gen.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace {
double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
// Takes the kernel's high-water mark of resident memory: from "VmHWM:   5120 kB" the six-character
// label is cut, the rest trimmed, and the first word gives 5120. Where the file can't be opened or
// has no such line the result is -1.
long PeakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi turns text that is not a number into 0, which leaves the table empty.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    ConnectivityFactory()->RegisterInProcess(KLR_ADOEntryPoints());
    ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("bench.sqlite"));
    QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write(QStringLiteral("[klr-bench]\nDriver = SQLite3\nDatabase = %1\n").arg(db).toUtf8());
    ini.close();
    // The driver manager finds the data source klr-bench through this variable, so it is set, and
    // the ini file closed and thus flushed, before Connect.
    qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());

    // Declared after the temporary folder and before the statement, cursor and dataset:
    // destruction runs in reverse, so those go first, then the connection, and the folder with the
    // database file last.
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
    c->SetDatabaseName(QStringLiteral("klr-bench"));
    c->Connect();
    c->ExecuteDirect(QStringLiteral("create table t (n integer, s varchar(40), f double, ts timestamp, z integer)"));
    const QString text = QStringLiteral("0123456789012345678901234567890123456789");

    auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c.get(), false));
    // Without one enclosing transaction SQLite would commit every insert by itself, and the figure
    // would mostly measure disk syncs.
    tr->StartTransaction();
    std::unique_ptr<TKLR_Statement> ins(KLR_GetStatement(c.get()));
    ins->GetSQL().SetText(QStringLiteral("insert into t values (:n, :s, :f, :ts, :z)"));
    ins->Prepare();
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < rows; ++i) {
        // Indices count the parameters from 0 in the order of the SQL; s, at index 1, is bound by
        // name instead. Row 3 gets n = 3, f = 1.5 and ts = 00:00:03.
        ins->SetParamAsInteger(0, i);
        ins->SetParamAsStringByName(QStringLiteral("s"), text);
        ins->SetParamAsFloat(2, i * 0.5);
        ins->SetParamAsDateTime(3, base.addSecs(i));
        ins->SetParamNull(4);
        ins->Execute();
    }
    tr->Commit();
    auto t1 = std::chrono::steady_clock::now();

    qint64 sum = 0;
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    cur->GetSQL().SetText(QStringLiteral("select n, s, f, ts, z from t"));
    cur->Open();
    int read = 0;
    for (; !cur->GetEof(); cur->Next(), ++read) {
        // The sum makes use of every column read. Row 3 adds 3 + 40 here, then 1 (1.5 truncated) +
        // 3 seconds + 1 for the NULL, 48 in all.
        sum += cur->GetFieldAsInteger(0) + cur->GetFieldAsString(1).size();
        sum += qint64(cur->GetFieldAsFloat(2)) + cur->GetFieldAsDateTime(3).time().second() + cur->FieldIsNull(4);
    }
    cur->Close();
    auto t2 = std::chrono::steady_clock::now();

    std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(c.get()));
    ds->GetSQL().SetText(QStringLiteral("select n, s, f, ts, z from t"));
    ds->Open(true);
    auto t3 = std::chrono::steady_clock::now();
    int walked = 0;
    // The rows were fetched by Open, so this span times stepping through them and reading one
    // column, not the five the cursor loop reads.
    for (ds->First(); !ds->GetEof(); ds->Next(), ++walked) sum += ds->GetFieldAsInteger(0);
    auto t4 = std::chrono::steady_clock::now();

    std::printf("klrc_gen over SQLite3 ODBC (%s build), %d rows of 5 columns\n", KLR_BENCH_BUILD_TYPE, rows);
    std::printf("  prepared insert, one transaction: %10.0f rows/s\n", rows / Seconds(t0, t1));
    std::printf("  forward-only cursor read:         %10.0f rows/s (%d rows)\n", read / Seconds(t1, t2), read);
    std::printf("  dataset open with fetch-all:      %10.0f rows/s\n", rows / Seconds(t2, t3));
    std::printf("  dataset walk of the cache:        %10.0f rows/s (%d rows)\n", walked / Seconds(t3, t4), walked);
    // The peak covers the whole process, inserts and both reads together, not the dataset alone.
    std::printf("  peak memory: %ld kB (checksum %lld)\n", PeakKb(), static_cast<long long>(sum));
    // A read that saw more or fewer rows than were inserted makes the exit code 1.
    return read == rows && walked == rows ? 0 : 1;
}
