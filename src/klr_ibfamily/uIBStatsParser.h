// The text of the server's database statistics (one line per text line) turned into tables and
// indices with their page and fill figures. Text alone: no connection, no widget code.
//
// Besides the older servers' text it reads Firebird 3's: the database pages section may follow
// the file sequence directly (there is no log page section), and "Gstat completion time" ends the
// text like "Service ended at". Values are kept exactly as cut from their line, so a value may
// begin with a blank; a keyword missing from its line leaves its value empty.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(EIBStatsParserError, Exception);

enum TStatSection { ssIntro, ssHeaderPage, ssFileSequence, ssLogPage, ssDBPages, ssEnd };
enum TTableStatSection { tstNone, tstTableInfo, tstTablePages, tstIndexInfo, tstIndexPages };

// A name=value list in the order the names were first set
class TStatValues {
public:
    QString Value(const QString& name) const;
    void SetValue(const QString& name, const QString& value);
    bool Has(const QString& name) const;
    const QStringList& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    QStringList m_lines;  // "NAME=value"
};

// Five fill-distribution buckets: 0-19 %, 20-39 %, 40-59 %, 60-79 %, 80-99 %
struct TStatFill {
    std::array<int, 5> Counts{};
    int Read = 0;  // lines read, including those past the fifth
    void Add(int count);
};

class TStatIndex {
public:
    QString IndexName;
    // "DEPTH", "LEAF BUCKETS", "NODES", "AVERAGE DATA LENGTH", "TOTAL DUP", "MAX DUP"
    TStatValues Values;
    TStatFill Fill;
    void AddIndexInfo(const QString& line);
};

class TStatTable {
public:
    QString TableName;
    // "PRIMARY POINTER PAGE", "INDEX ROOT PAGE", "DATA PAGES", "DATA PAGE SLOTS", "AVERAGE FILL"
    TStatValues Values;
    TStatFill Fill;
    std::vector<TStatIndex*> Indices;  // owned by the parser
    void AddTableInfo(const QString& line);
};

class TIBStatsParser {
public:
    TIBStatsParser() = default;
    ~TIBStatsParser();
    TIBStatsParser(const TIBStatsParser&) = delete;
    TIBStatsParser& operator=(const TIBStatsParser&) = delete;

    void SetLinesToParse(const QStringList& lines) { m_lines = lines; }
    // Clears the tables and indices and reads the lines once. The header values stay: a page
    // size read earlier is kept until a new header page replaces it. Never throws on any text,
    // unless fill bands are read strictly.
    void Parse();
    // Strictly read, a fill band that is no integer ends the parse with EConvertError (the
    // Firebird module's rule); otherwise it counts 0 (the InterBase module's)
    void SetStrictFill(bool strict) { m_strictFill = strict; }
    bool StrictFill() const { return m_strictFill; }
    void ClearData();
    // Page size times the page count, as decimal text; "?" while no page size is known
    QString CalcTableSize(const QString& pages) const;
    void AddHeaderInfo(const QString& line);

    const std::vector<std::unique_ptr<TStatTable>>& Tables() const { return m_tables; }
    // Every index in order of appearance; an index met before any table belongs to no table
    const std::vector<std::unique_ptr<TStatIndex>>& Indices() const { return m_indices; }
    // Only "PAGE SIZE"
    const TStatValues& HeaderValues() const { return m_header; }

private:
    void NewTable(const QString& line);
    void NewIndex(const QString& line);

    QStringList m_lines;
    std::vector<std::unique_ptr<TStatTable>> m_tables;
    std::vector<std::unique_ptr<TStatIndex>> m_indices;
    TStatValues m_header;
    TStatTable* m_table = nullptr;
    TStatIndex* m_index = nullptr;
    bool m_strictFill = false;
};
