// What the monitoring windows of the InterBase family decide, apart from their widgets: the
// records of one attachment and one statement, the grouping of statements per workstation and per user, the
// sort rule of "All Statements", the counters of the performance monitor with their highest
// values, the memory monitor's panels and its size text, and the statements each window sends.
//
// Statements come in two forms, chosen by the schema's Firebird flag: InterBase 7's temporary
// monitoring tables (tmp$attachments, tmp$statements, tmp$database, TMP$POOLS), sent as given,
// and Firebird's own monitoring tables (MON$...), which Firebird 3 keeps instead, read into the
// same columns. Firebird has no pool types, so the memory monitor has no Firebird form.
//
// No widget, no connection; tests drive it directly.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace IBMonitorSQL {
QString ConnectedUsers(bool firebird);
QString ActiveStatements(bool firebird);
QString Performance(bool firebird);
// InterBase only
QString Memory();
// The identifiers are the records' integers, written as numbers
QString ShutdownConnection(bool firebird, qint64 attachmentId);
QString CancelStatement(bool firebird, qint64 statementId);
}  // namespace IBMonitorSQL

// One attachment
struct TConnectionData {
    int ImageIndex = 148;  // 37 for an attachment with an identifier, 148 otherwise
    qint64 AttachmentId = 0;
    QDateTime ConnectedSince;
    QString User;
    QString Host;
    QString IPAddress;
    QString Process;
};

// One statement
struct TStatementData {
    qint64 AttachmentId = 0;
    qint64 StatementId = 0;
    qint64 RecordUpdates = 0;
    qint64 RecordDeletes = 0;
    qint64 RecordSelects = 0;
    qint64 RecordInserts = 0;
    qint64 Quantum = 0;
    QDateTime ConnectedSince;
    QDateTime RunningSince;
    QString User;
    QString Host;
    QString IPAddress;
    QString SQL;
    bool Active = false;

    // The largest of the four record counters, at least 0
    qint64 RowsAffected() const;
    // The text with every line feed and carriage return removed
    QString SQLOneLine() const;
    // host " [" IP "]"; without an address the host alone, without a host "[" IP "]"
    QString Workstation() const;
    int ImageIndex() const { return Active ? 173 : 174; }
    QString StateText() const { return Active ? QStringLiteral("Active") : QStringLiteral("Inactive"); }
};

// The records of one refresh and their groups in key order (the groups do not own the records)
class TStatementGroups {
public:
    struct TGroup {
        QString Key;
        std::vector<const TStatementData*> Records;
    };
    void Clear();
    void Add(std::unique_ptr<TStatementData> record);
    // Sorts both group lists by key (as the refresh does at its end, also after a failure)
    void Sort();
    const std::vector<std::unique_ptr<TStatementData>>& All() const { return m_all; }
    const std::vector<TGroup>& Workstations() const { return m_workstations; }
    const std::vector<TGroup>& Users() const { return m_users; }

private:
    static TGroup& GroupOf(std::vector<TGroup>& groups, const QString& key);
    std::vector<std::unique_ptr<TStatementData>> m_all;
    std::vector<TGroup> m_workstations, m_users;
};

// "All Statements": "ID" (column 0) compares the identifiers as numbers, "Username" (1) the user
// names without case; every other column compares as equal. Negative, 0 or positive.
int CompareAllStatements(const TStatementData& a, const TStatementData& b, int column);
// A heading click: the sorted column toggles its direction, another column sorts ascending
struct TSortState {
    int Column = -1;
    bool Ascending = true;
    void Click(int column);
};

// "1050 Kb", "1 Mb"
QString IBMemorySizeText(qint64 bytes);

// ---- the performance monitor ----
enum TPerformanceRule { prCounter, prMemory, prMarker, prText };

struct TPerformanceValue {
    int Group = 0;
    QString Caption;
    QString Column;  // the query column it is read from
    TPerformanceRule Rule = prCounter;
    qint64 CurrentValue = 0;
    qint64 HighestValue = 0;
    QString CurrentText;
    QString HighestText;
    // A value read from the query (its text as the server gave it; NULL as an empty text)
    void Update(const QString& text, bool isNull);
};

class TPerformanceValues {
public:
    struct TRoot {
        QString Caption;
        int ImageIndex;  // -1 for none
    };
    TPerformanceValues();
    // "Statements", "Threads", "Memory", "Transactions", "Database Sweep"
    static const std::vector<TRoot>& Roots();
    // The values of a group in their order
    std::vector<TPerformanceValue*> Group(int group);
    TPerformanceValue* Find(int group, const QString& caption);
    const std::vector<TPerformanceValue>& All() const { return m_values; }
    std::vector<TPerformanceValue>& All() { return m_values; }

private:
    std::vector<TPerformanceValue> m_values;
};

// ---- the memory monitor ----
struct TMemoryPanelInfo {
    QString Type;
    QString Title;
    QString Description;
    int Left;
    int Top;
    // "//MULTI/B" + title + LF CR + description
    QString Hint() const;
};
// "REQ", "TRA", "CCH", "DYN", "IRQ", "PRM", "TRG" with their places (four to a row)
const std::vector<TMemoryPanelInfo>& MemoryPanels();
