// A data pump project: the settings of the source and the destination connection, the run
// options, named queries that can serve as sources, and the ordered transfers, each copying one
// source table or query into one destination table through a column mapping. The window builds
// and edits projects, both the window and the console program load them from files and hand
// them to the engine (uDataPumpEngine.h).
//
// Ownership: the project owns its queries, its transfers and its XML document. A transfer keeps a
// plain pointer to its project.
//
// The file: an XML document of the tvXML package (declaration line, upper-case tags, eight blanks
// of indentation per depth). Passwords never go into it: "SRC_PASS" and "DEST_PASS" of older
// files (the framework's scramble) are read into SrcPassword/DestPassword, and on saving the
// passwords go to the secret store under one key per project file and side (SecretKey).
//
// Threads: a project is used by one thread at a time; while an engine runs it, by the engine.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

struct TSecretsNotStored;

class TtvXMLFile;
class TDataPumpProject;

// A project file that lacks an element or attribute the reader needs
KLR_EXCEPTION_CLASS(EDataPumpProjectError, Exception);

// How identifiers are quoted on one side
enum TDelimiterType : uint8_t { dtNone = 0, dtBrackets = 1, dtDoubleQuotes = 2 };

class TDataPumpQuery {
public:
    QString Name;
    QString SQL;  // a complete SELECT statement
};

class TDataPumpTransfer {
public:
    explicit TDataPumpTransfer(TDataPumpProject* project) : Project(project) {}

    // ColumnMappings[srcColumn] := destColumn (in place when mapped already); the identity flag
    // is or-ed into TurnOffIdentity
    void AddColumnMapping(const QString& srcColumn, const QString& destColumn, bool isIdentity);
    // ColumnConsts[destColumn] := value (an SQL expression put into the insert literally)
    void AddColumnConst(const QString& destColumn, const QString& value, bool isIdentity);

    TDataPumpProject* Project;
    QString SrcTable;  // empty when the source is a query
    QString SrcName;   // the query's name, or the table's
    QString DestTable;
    QString Where;     // without the WHERE keyword
    QString OrderBy;   // without ORDER BY
    bool TurnOffIdentity = false;
    KStringList ColumnMappings;  // source column = destination column, in insert order
    KStringList ColumnConsts;    // destination column = SQL expression
    KStringList Messages;        // filled by the engine: errors and summary of the run
};

class TDataPumpProject {
public:
    TDataPumpProject();
    ~TDataPumpProject();
    TDataPumpProject(const TDataPumpProject&) = delete;
    TDataPumpProject& operator=(const TDataPumpProject&) = delete;

    TDataPumpQuery* NewQuery();
    TDataPumpTransfer* NewTransfer();
    // The last query whose name equals name exactly; nullptr when none
    TDataPumpQuery* QueryByName(const QString& name) const;
    // The destination tables of the transfers that link neither a column nor a constant (such a
    // transfer has nothing to insert); empty when every transfer has one
    QStringList TransfersWithoutColumns() const;

    // Loads the file and reads it (ParseXMLTree); a password the file does not hold comes from
    // the secret store. Errors of the XML package reach the caller unchanged; a file lacking a
    // required part raises EDataPumpProjectError "Cannot find node %s in file.". A number that is
    // no number, or lies outside its range (a database type or delimiter no enumeration has, a
    // protocol or dialect no connection page offers, negative rows per transaction), raises
    // EtvXMLParseError naming the attribute and the file.
    void LoadFromFile(const QString& fileName);
    // BuildXMLTree, then writes the file; then stores the passwords in the secret store (an
    // empty password removes its key). Answers false when the store did not take a password
    // (no keyring): the file is written all the same, and `notStored` (when given) says which
    // and why, for the caller to tell the user.
    bool SaveToFile(const QString& fileName, TSecretsNotStored* notStored = nullptr);

    void BuildXMLTree();
    void ParseXMLTree();

    // The secret-store key of a side's password for a project file (its absolute path)
    static QString SecretKey(const QString& fileName, bool source);

    std::vector<std::unique_ptr<TDataPumpTransfer>> Transfers;
    std::vector<std::unique_ptr<TDataPumpQuery>> Queries;
    TDelimiterType SrcDelimiter = dtNone;
    TDelimiterType DestDelimiter = dtNone;
    TKLR_ConnectionType SrcDBType = ctUndefined;
    TKLR_ConnectionType DestDBType = ctUndefined;
    KStringList SrcParams;   // "SRC_..." connection settings (never "SRC_PASS")
    KStringList DestParams;  // "DEST_..."
    KStringList Options;     // "OPT_..." run options
    // Passwords in memory only; callers may set them to override what was loaded
    QString SrcPassword;
    QString DestPassword;
    std::unique_ptr<TtvXMLFile> XMLFile;
};
