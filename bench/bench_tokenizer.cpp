// Tokenizes a generated SQL script of about 50 MB (DDL, DML, procedures, comments, literals)
// with the SQL tokenizer and prints the throughput in MB per second.
//   bench_tokenizer [megabytes]
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>

#include <QtCore/QByteArray>

#include "uSQLTokenizer.h"

namespace {

// Reads CPU time used by the calling thread alone, so time spent waiting or preempted is left out.
// Only the difference of two readings on the same thread means anything.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The seed is fixed and mt19937 gives the same sequence everywhere, so equal targets give
// byte-identical scripts and runs can be compared. An extra or dropped random draw changes all the
// text after it. Whole statements are appended until the target is reached, so the result may run
// slightly past it but never ends inside a statement.
QByteArray GenerateScript(qsizetype targetBytes) {
    std::mt19937 rng(42);
    // Gives 0 to n - 1; the arguments 5 and 7 below must match the lengths of the two arrays.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    static const char* const tables[] = {"CUSTOMERS", "ORDERS", "ORDER_LINES", "\"Product Groups\"", "invoices"};
    static const char* const columns[] = {"ID", "NAME", "AMOUNT", "CREATED_AT", "NOTE", "CUST_ID", "QTY"};
    QByteArray s;
    // The slack holds the last statement, which starts below the target and may end beyond it, so
    // the buffer need not be reallocated.
    s.reserve(targetBytes + 4096);
    int n = 0;
    while (s.size() < targetBytes) {
        const char* t = tables[pick(5)];
        const char* c1 = columns[pick(7)];
        const char* c2 = columns[pick(7)];
        // The switch tests the old n while the cases print the incremented one: n = 0 takes case 0
        // and writes T1, n = 4 takes case 4 and writes P5, n = 6 writes T7.
        switch (n++ % 6) {
        case 0:
            s += "/* table ";
            s += QByteArray::number(n);
            s += ": kept for the yearly report,\r\n   see the notes in the wiki */\r\n";
            s += "CREATE TABLE T";
            s += QByteArray::number(n);
            s += " (\r\n  ID INTEGER NOT NULL,\r\n  NAME VARCHAR(40) DEFAULT 'n/a',\r\n"
                 "  AMOUNT NUMERIC(15, 2) CHECK (AMOUNT >= 0),\r\n  CONSTRAINT PK_T PRIMARY KEY (ID)\r\n);\r\n";
            break;
        case 1:
            s += "INSERT INTO ";
            s += t;
            s += " (ID, NAME, AMOUNT) VALUES (";
            s += QByteArray::number(n);
            // A doubled quote inside a literal and two-byte UTF-8 letters. A hex escape runs on
            // through hex digits, so a letter from a to f straight after one would change the
            // byte.
            s += ", 'O''Neil \xC3\xA9l\xC3\xA8ve', ";
            s += QByteArray::number(rng() % 100000);
            s += ".25);\r\n";
            break;
        case 2:
            s += "SELECT a.";
            s += c1;
            s += ", SUM(b.";
            s += c2;
            s += ") / 100.0 AS TOTAL, a.NAME || ' ' || b.NOTE\r\nFROM ";
            s += t;
            s += " a\r\n  LEFT JOIN ORDERS b ON b.CUST_ID = a.ID -- only open orders\r\nWHERE a.AMOUNT <> -1 AND b.QTY <= 12\r\n"
                 "GROUP BY a.";
            s += c1;
            s += "\r\nORDER BY 2 DESC;\r\n";
            break;
        case 3:
            s += "UPDATE ";
            s += t;
            s += " SET ";
            s += c1;
            s += " = ";
            s += c1;
            s += " * 1.05, NOTE = 'raised on ' || CURRENT_DATE WHERE ID IN (1, 2, 3) AND NAME LIKE 'A%';\r\n";
            break;
        case 4:
            s += "CREATE PROCEDURE P";
            s += QByteArray::number(n);
            s += " (A_ID INTEGER)\r\nRETURNS (TOTAL NUMERIC(15, 2))\r\nAS\r\nDECLARE VARIABLE v_x INTEGER;\r\nBEGIN\r\n"
                 "  FOR SELECT AMOUNT FROM ORDERS WHERE CUST_ID = :A_ID INTO :v_x DO\r\n"
                 "  BEGIN\r\n    TOTAL = TOTAL + v_x; /* running sum */\r\n    IF (TOTAL > 1000) THEN EXIT;\r\n"
                 "  END\r\n  SUSPEND;\r\nEND;\r\n";
            break;
        default:
            s += "DELETE FROM ";
            s += t;
            s += " WHERE CREATED_AT < '2001-01-01' OR ";
            s += c2;
            // The line break ends the comment; without it the next statement would become part of
            // it.
            s += " IS NULL; -- cleanup\r\n\r\n";
            break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 50.0;
    const QByteArray script = GenerateScript(qsizetype(megabytes * 1024 * 1024));
    // Taken from the real size, since the script can exceed the requested one.
    const double mb = double(script.size()) / (1024.0 * 1024.0);

    double best = 0;
    double bestCpu = 0;
    long long tokens = 0;
    // A tokenizer is read to its end, so each round creates a new one, outside the timing. The
    // count restarts too and covers one pass, not three.
    for (int round = 0; round < 3; ++round) {
        auto tokenizer = TTokenizer::Create<TSQLTokenizer>(script);
        tokens = 0;
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (TToken* t = tokenizer->GetNextToken(); !t->IsEndOfInput(); t = tokenizer->GetNextToken()) {
            ++tokens;
            // Tokens belong to the caller. Freeing them inside the timed loop makes the rate
            // include their allocation and release.
            delete t;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::max(best, mb / s);
        // The two maxima are kept separately, so they may come from different rounds.
        bestCpu = std::max(bestCpu, mb / (CpuSeconds() - c0));
    }

#ifdef KLR_BENCH_BUILD_TYPE
    std::printf("build type: %s\n", KLR_BENCH_BUILD_TYPE);
#endif
    std::printf("script: %.1f MB, %lld tokens\n", mb, tokens);
    std::printf("SQL tokenizer, tokens read and freed: %.1f MB/s wall, %.1f MB/s of CPU time (best of 3, one core)\n",
                best, bestCpu);
    // Tests only that the variable exists; an empty value also skips the list.
    if (std::getenv("KLR_BENCH_NO_LIST")) return 0;

    auto tokenizer = TTokenizer::Create<TSQLTokenizer>(script);
    const auto t0 = std::chrono::steady_clock::now();
    // Building the list reads the whole input in the constructor, timed once rather than as the
    // best of three. The rate below still divides the full script size, skipped text included.
    TTokenString list(*tokenizer, {tsoSkipWhitespace, tsoSkipComment});
    const double listSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("token list without white space and comments: %.1f MB/s (%d tokens kept)\n", mb / listSeconds,
                list.Count());
    return 0;
}
