// The run-time statistics text of an executed statement, read for the statement statistics
// frame: lines of name=value with the server's memory figures ("MEM.CURRENT", "MEM.MAX",
// "MEM.BUFFERS") and per-table row counts ("ROWS.SEQUENTIAL.<table>", "ROWS.INDEXED.",
// "ROWS.INSERT.", "ROWS.UPDATE.", "ROWS.DELETE.", compared without regard to case).
// Headless, so that it can be fuzzed without widgets.
#pragma once

#include <array>
#include <vector>

#include <QtCore/QString>

// The value columns of the frame's grid, in grid order
enum TIBStatColumn { scNonIndexed, scIndexed, scUpdates, scDeletes, scInserts };

struct TIBTableStatistics {
    QString Table;
    std::array<QString, 5> Values;  // by TIBStatColumn; empty where the text gives none
};

struct TIBStatementStatistics {
    qint64 MemCurrent = 0;
    qint64 MemMax = 0;
    qint64 MemBuffers = 0;
    std::vector<TIBTableStatistics> Tables;  // in the order the tables first occur
};

// Missing or non-numeric memory values read as 0; lines without "=" are ignored
TIBStatementStatistics ReadStatementStatistics(const QString& text);
