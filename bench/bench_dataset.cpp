// Fills a data set with rows of five columns (integer, 40-character text, numeric, time stamp and
// a column of NULLs) through a row source, walks it reading every value, and prints rows per
// second and the peak memory per row against the raw size of the values. For comparison a child
// process keeps the same rows as one QVariant per cell.
//
//   bench_dataset [rows] [--no-compare]      (1000000 rows by default)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_DataSet.h"

namespace {

// Raw size of one row's values: 4-byte integer, 40 one-byte characters, 8-byte scaled numeric,
// 8-byte time stamp, nothing for the NULL
constexpr double kRawRowBytes = 4 + 40 + 8 + 8 + 0;
constexpr int kTextLength = 40;

long StatusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k)) return line.mid(k.size()).trimmed().split(' ').first().toLong();
    return -1;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The values of row i
struct RowValues {
    char16_t text[kTextLength];
    void Text(qint64 i) {
        static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
        for (int k = 0; k < kTextLength; ++k) text[k] = char16_t(alphabet[(i * 7 + k * 13) & 63]);
    }
    static qint64 Scaled(qint64 i) { return (i * 7919) % 100000000 - 50000000; }  // scale 2
    static QDate Date(qint64 i) { return QDate::fromJulianDay(2451545 + i / 1000); }
    static QTime Time(qint64 i) { return QTime::fromMSecsSinceStartOfDay(int((i * 86399) % 86400000)); }
};

QList<KFieldDef> Defs() {
    KFieldDef num(QStringLiteral("AMOUNT"), ftBCD, 2);
    num.Precision = 18;
    return {KFieldDef(QStringLiteral("ID"), ftInteger), KFieldDef(QStringLiteral("NAME"), ftString, kTextLength), num,
            KFieldDef(QStringLiteral("CHANGED_AT"), ftTimeStamp), KFieldDef(QStringLiteral("REMARK"), ftString, 100)};
}

class GeneratedRows : public KRowSource {
public:
    explicit GeneratedRows(qint64 rows) : m_rows(rows) {}
    QList<KFieldDef> FieldDefs() override { return Defs(); }
    bool FetchRow(KRowBuilder& b) override {
        if (m_i >= m_rows) return false;
        m_v.Text(m_i);
        b.SetInteger(0, m_i);
        b.SetText(1, QStringView(m_v.text, kTextLength));
        b.SetScaled(2, RowValues::Scaled(m_i), 2);
        b.SetDateTime(3, RowValues::Date(m_i), RowValues::Time(m_i));
        // column 4 stays NULL
        ++m_i;
        return true;
    }

private:
    qint64 m_rows;
    qint64 m_i = 0;
    RowValues m_v;
};

void Report(const char* what, qint64 rows, long baseKb, long peakKb) {
    const double perRow = double(peakKb - baseKb) * 1024.0 / double(rows);
    std::printf("%-28s peak %7.1f MiB over start, %6.1f bytes/row, %4.2f x raw (%.0f bytes/row)\n", what,
                double(peakKb - baseKb) / 1024.0, perRow, perRow / kRawRowBytes, kRawRowBytes);
}

// The same rows as one QVariant per cell, in a child process so its memory is measured alone
void VariantCells(qint64 rows) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        return;
    }
    const long base = StatusKb("VmRSS:");
    std::vector<QVariant> cells;
    cells.reserve(size_t(rows) * 5);
    RowValues v;
    for (qint64 i = 0; i < rows; ++i) {
        v.Text(i);
        cells.emplace_back(int(i));
        cells.emplace_back(QString(reinterpret_cast<const QChar*>(v.text), kTextLength));
        cells.emplace_back(QString::number(double(RowValues::Scaled(i)) / 100.0, 'f', 2));
        cells.emplace_back(QDateTime(RowValues::Date(i), RowValues::Time(i), Qt::UTC));
        cells.emplace_back(QVariant());
    }
    Report("QVariant per cell (compare)", rows, base, StatusKb("VmHWM:"));
    std::fflush(stdout);
    _exit(cells.size() == size_t(rows) * 5 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    qint64 rows = 1000000;
    bool compare = true;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--no-compare") == 0) compare = false;
        else rows = std::atoll(argv[a]);
    }
    if (rows <= 0) {
        std::fprintf(stderr, "usage: bench_dataset [rows] [--no-compare]\n");
        return 2;
    }
    std::printf("bench_dataset: %lld rows x 5 columns (integer, 40-char text, numeric, time stamp, NULL), %s build\n",
                static_cast<long long>(rows), KLR_BENCH_BUILD_TYPE);

    if (compare) VariantCells(rows);

    const long base = StatusKb("VmRSS:");
    KDataSet ds;
    ds.SetRowSource(std::make_unique<GeneratedRows>(rows));

    const auto t0 = std::chrono::steady_clock::now();
    ds.Open(true);
    const auto t1 = std::chrono::steady_clock::now();
    const long peakFill = StatusKb("VmHWM:");

    // Walk every row reading every value the way an export does
    KField* id = ds.Field(0);
    KField* name = ds.Field(1);
    KField* amount = ds.Field(2);
    KField* changed = ds.Field(3);
    KField* remark = ds.Field(4);
    qint64 count = 0, idSum = 0, textChars = 0, nulls = 0;
    double amountSum = 0;
    qint64 msSum = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        idSum += id->AsLargeInt();
        textChars += name->AsString().size();
        amountSum += amount->AsFloat();
        msSum += changed->AsDateTime().time().msec();
        nulls += remark->IsNull() ? 1 : 0;
        ++count;
    }
    const auto t2 = std::chrono::steady_clock::now();

    // The same walk with text reads only (the cost of the values themselves)
    qint64 textOnly = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) textOnly += name->AsString().size() + amount->AsString().size();
    const auto t3 = std::chrono::steady_clock::now();
    const long peakEnd = StatusKb("VmHWM:");

    const bool ok = count == rows && nulls == rows && textChars == rows * kTextLength && ds.RecordCount() == rows;
    std::printf("fill  %10.0f rows/s  (%.3f s)\n", double(rows) / Seconds(t0, t1), Seconds(t0, t1));
    std::printf("walk  %10.0f rows/s  (%.3f s, every value read: integer, text, numeric as float, time stamp, NULL test)\n",
                double(rows) / Seconds(t1, t2), Seconds(t1, t2));
    std::printf("walk  %10.0f rows/s  (%.3f s, text and numeric as text)\n", double(rows) / Seconds(t2, t3), Seconds(t2, t3));
    Report("KDataSet after fill", rows, base, peakFill);
    Report("KDataSet after walks", rows, base, peakEnd);
    std::printf("checks %s (ids %lld, amounts %.2f, ms %lld, text %lld)\n", ok ? "ok" : "FAILED",
                static_cast<long long>(idSum), amountSum, static_cast<long long>(msSum), static_cast<long long>(textOnly));
    return ok ? 0 : 1;
}
