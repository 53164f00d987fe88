// The server version tables of the InterBase family ("ibtypes.ini", "fbtypes.ini"): one section
// per server build, in file order, with the keys "stamp" and "version" (their defaults are the
// table's own). A table is read from the folder of the keyword files (KeywordFolder()) once, on
// its first lookup, under a lock (any thread may classify), and kept until Free. A missing file
// gives an empty table; a file that exists but cannot be read is reported once, through
// Prompter(), as "Database compatible information file not found." (on the main thread; a lookup
// on another thread queues it there). The entries read before an error stay.

#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include <QtCore/QString>

#include "uIBFUtil.h"

class IKLR_Schema;

// One entry of a version table, as written in the file
struct TIBFTypeInfo {
    QString DBType;   // the section name
    QString Version;  // the version name
    QString Stamp;    // the text that identifies the build
};

// The classification of one database in a module's version and ODS classes (the first value of
// each until classified)
template <class V, class O>
struct TVersionInfoT {
    V Version = V(0);
    TDialect Dialect = d3;
    O ODS = O(0);
};

// What one classification reads: the table's entry for the server version text (none when no
// stamp matches), the dialect and the connection's ODS number
struct TIBFClassification {
    std::optional<TIBFTypeInfo> Entry;
    TDialect Dialect = d3;
    int ODS = 0;
};

class TIBFVersionTable {
public:
    TIBFVersionTable(const char* fileName, const char* stampDefault, const char* versionDefault)
        : m_fileName(fileName), m_stampDefault(stampDefault), m_versionDefault(versionDefault) {}

    // The first entry, in file order, whose stamp (upper-cased) occurs anywhere in the
    // upper-cased server version text; none when no entry matches. Loads the table on first use.
    std::optional<TIBFTypeInfo> Lookup(const QString& versionText);
    // The entry for `versionText`, d1 for the dialect text "1" and d3 for any other, and the
    // value "ODS" of the schema's connection's parameters; a missing or non-numeric ODS raises
    // EConvertError
    TIBFClassification Classify(const QString& versionText, const QString& dialectText, IKLR_Schema* schema);
    // The shipped file the table is read from
    QString File() const;
    // Forgets what was read; the next lookup reads the file again
    void Free();
    // Forgets the table read so far and reads `file` from now on (empty: the shipped file again)
    void UseFile(const QString& file);

private:
    bool Load();

    const char* m_fileName;
    const char* m_stampDefault;
    const char* m_versionDefault;
    std::mutex m_lock;
    bool m_loaded = false;
    QString m_file;
    std::vector<TIBFTypeInfo> m_entries;
};

