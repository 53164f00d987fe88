// Code completion, the server-neutral half: the front end TSQLInsightFactory (one global
// instance, SQLInsight(), serves every editor) and TSQLInsight, the base of each object module's
// completion class with its dialect's context analysis.
//
// The front end finds a schema type's completion object through the GUI factory (category 500,
// identifier 10), refuses to complete inside comments, hands the caret context to the module's
// object, filters the list while the user types on and turns the chosen item into the text the
// editor inserts. It reaches the editor only through ISQLInsightMemo, so it runs without a window.
//
// Item texts begin with "~"; the text to insert is the part between that "~" and the next one,
// the rest belongs to the list's display. An item may carry a schema object.
//
// Main thread only. Qt Core only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Object.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class IInterface;
class IKLR_BaseInterface;
class IKLR_Database;
class IKLR_ForeignKeyConstraint;
class IKLR_Relation;
class IKLR_Schema;
class IKLR_Trigger;
class TKLR_InterfaceList;
class TToken;
class TTokenString;

enum TSetPrefilterMode { spmNormal, spmCutFirstChar };
enum TInsightTypes {
    itSQL, itTrigger, itProcedure, itFunction, itException, itGenerator, itParamInsight, itFieldInsight,
    itSelectFrom, itUDF, itUpdate, itSelect, itCreate
};
// How the memo shows the answer: a selection list, or a hint (parameter information)
enum TPopupType { ptListBox, ptHint };

// The completion list: texts with an optional object each (not owned)
struct TSQLInsightItem {
    QString Text;
    IInterface* Object = nullptr;
};

class TSQLInsightItems {
public:
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    int Add(const QString& text, IInterface* object = nullptr) {
        m_items.append({text, object});
        return int(m_items.size()) - 1;
    }
    void Delete(int index) { m_items.removeAt(index); }
    void Clear() { m_items.clear(); }
    const QString& Strings(int index) const { return m_items.at(index).Text; }
    IInterface* Objects(int index) const { return m_items.at(index).Object; }
    const TSQLInsightItem& At(int index) const { return m_items.at(index); }
    QStringList Texts() const;
    // Sorts by a comparison of two indexes into the list as it stands (negative: i first)
    using TCompare = std::function<int(const TSQLInsightItems& items, int i, int j)>;
    void CustomSort(const TCompare& compare);

private:
    QList<TSQLInsightItem> m_items;
};

// What the front end needs of an editor
class ISQLInsightMemo {
public:
    virtual ~ISQLInsightMemo() = default;
    virtual QStringList GetLines() const = 0;
    // 0-based column (characters) and line
    virtual QPoint GetCaretPos() const = 0;
    // The wait cursor while a module analyses the text
    virtual void SetBusyCursor(bool busy) { (void)busy; }
};

// A pair of strings for subclasses that keep items as objects
class TSQLItem : public TObject {
public:
    TSQLItem(const QString& name, const QString& text) : Name(name), Text(text) {}
    QString Name;
    QString Text;
};

class TSQLInsight : public TObject {
public:
    TSQLInsight();
    ~TSQLInsight() override;

    // Fills the items for the caret (a 1-based point: column, line). listKind comes in true (a
    // selection list) and is set false for a hint pop-up; preFilter and preFilterPos tell the
    // memo what of the caret's word is already typed.
    virtual void DoGetCodeInsightItems(IKLR_Database* database, const QStringList& lines, TSQLInsightItems& items,
                                       QPoint caret, bool& allowPopup, bool& listKind, QString& preFilter,
                                       QPoint& preFilterPos, IKLR_BaseInterface* object) = 0;
    // True when the subclass produced the insert text itself; the base leaves the text alone
    virtual bool InsertHint(QString& text, IInterface* object);
    // Tokens of type "WORD" or "IDENT"
    virtual bool TokenCouldBeIdentifier(const TToken* token);
    virtual void SetTokenToPreFilter(const TToken* token, QString& preFilter, QPoint& position, TSetPrefilterMode mode);
    virtual QString RemovePrefilterQuotes(const QString& text);

    // The token lies before the caret with at least one character between
    bool HasDistanceFromCurrent(const TToken* token) const;
    bool IsEqualAndHasDistanceFromCurrent(const TToken* token, const QStringList& words) const;
    // Scanning back from `start`: the word (with distance from the caret) met before a stop word
    bool IsAfter(const TTokenString& tokens, const QString& word, int start, const QStringList& stopWords) const;
    // Scanning on from the token after `start`, skipping the word: another token met before a stop
    // word; with `orEnd` also true when the end or a stop word was reached
    bool IsBefore(const TTokenString& tokens, const QString& word, int start, const QStringList& stopWords,
                  bool orEnd) const;

    // The words of a dialect that end the parts of a FROM list while the alias list is read
    struct TAliasScanWords {
        // after a table name: no alias follows
        QStringList NextStops;
        // the same after a table that follows a ","
        QStringList CommaStops;
        // the words between two joined tables, and what ends the alias of the joined table
        QStringList JoinWords;
        QStringList JoinStops;
        // the words that end the FROM list; the scan looks for the next FROM from there
        QStringList ListEnd;
    };
    // The words common to the SQL dialects (";", INTO and UNION end a FROM list too)
    static const TAliasScanWords& StandardAliasScanWords();
    // The name inside one of the identifier quotes, a doubled quote standing for one; other
    // texts unchanged
    static QString DequoteIdentifier(const QString& text, const QString& quotes);

    // Fills the alias list (alias=table, both without their identifier quotes) from the FROM
    // lists from `start` on: every FROM up to the end of the statement, so the tables of
    // subqueries and of a union's parts are read too
    void ScanAliases(const TTokenString& tokens, int start, const TAliasScanWords& words, const QString& quotes);
    // The column items of the alias list's relations, looked up in the schema: first, with
    // `joins`, a join suggestion for each foreign key between two of them, then the columns,
    // prefixed with the alias (without quotes) unless the list holds one table without alias.
    // False when none of the list's tables is a relation of the schema
    bool AddAliasColumns(IKLR_Schema* schema, bool joins, TSQLInsightItems& items, const QString& quotes);
    // A trigger's columns as "NEW." and "OLD." items; a caret token so begun is the prefilter
    void AddTriggerColumns(IKLR_Trigger* trigger, const TToken* caret, TSQLInsightItems& items, QString& preFilter,
                           QPoint& preFilterPos);
    // The caret token is the prefilter of a column list when the previous token opens a column
    // place and the caret token is a name being typed
    void SetColumnPreFilter(const TToken* caret, const TToken* previous, const QStringList& previousWords,
                            QString& preFilter, QPoint& preFilterPos);
    // "~" + qualified name + "~" for each schema object of the list
    static void AddObjectItems(TKLR_InterfaceList* list, TSQLInsightItems& items);
    static void SortItemsByText(TSQLInsightItems& items);
    // What follows FROM: the schema's relations and its selectable procedures (the first 40
    // characters of their definitions beside them), sorted by text
    static void AddFromListItems(IKLR_Schema* schema, TSQLInsightItems& items);

    // What a module's context rules look at: the tokens around the caret, searched within the
    // caret's statement (";" ends one), and where the answers go
    struct TCaretContext {
        TSQLInsight* Insight = nullptr;
        IKLR_Schema* Schema = nullptr;
        TTokenString* Tokens = nullptr;
        TSQLInsightItems* Items = nullptr;
        QString* PreFilter = nullptr;
        QPoint* PreFilterPos = nullptr;
        IKLR_BaseInterface* Object = nullptr;
        int Index = -1;
        const TToken* Caret = nullptr;
        const TToken* Previous = nullptr;
        const TToken* BeforePrevious = nullptr;

        bool After(const char* word) const;
        bool AfterAny(const QStringList& words) const;
        bool Before(const char* word, bool orEnd) const;
        bool BeforeAny(const QStringList& words, bool orEnd) const;
        // The caret token or the one before it is one of the words
        bool CaretOrPrevious(const QStringList& words) const;
        // The caret token is the word and ends before the caret
        bool Distance(const char* word) const;
        // The caret token becomes the prefilter
        void PreFilterCaret() const;
    };
    // Fills the context for the caret's token of the tokens; false when no token lies there
    bool CaretContext(IKLR_Database* database, TTokenString* tokens, TSQLInsightItems& items, QPoint caret,
                      QString& preFilter, QPoint& preFilterPos, IKLR_BaseInterface* object, TCaretContext& context);
    // The end of a column context: the aliases of the statement at the caret, scanned from the
    // nearest ";" before it (with `fromBegin` a "BEGIN" too), their columns (with `joins` the join
    // suggestions first) and, when a relation of them is known, the caret token as the prefilter
    // after one of `previousWords`
    void AliasColumnsThenPrefilter(TCaretContext& context, bool fromBegin, bool joins, const QString& quotes,
                                   const QStringList& previousWords);
    // Tables after FROM or JOIN: with the caret inside the FROM list (`inFromList`, the module's
    // bounds of the clause) at a "," or a FROM or JOIN, the FROM items, the caret token the
    // prefilter after one of them; false elsewhere
    static bool OfferFromList(const TCaretContext& context, bool inFromList, TSQLInsightItems& items);
    // The table of INSERT INTO, DELETE FROM or UPDATE: the schema's relations sorted by text, the
    // caret token the prefilter after the word; false elsewhere
    static bool OfferStatementTable(const TCaretContext& context, TSQLInsightItems& items);
    // The two places alone, with the caret token made the prefilter as above, for a module that
    // gathers the candidates its own way
    static bool FromListPlace(const TCaretContext& context, bool inFromList);
    static bool StatementTablePlace(const TCaretContext& context);
    // A column (or routine parameter) item: "~" qualifier "." name "~|" full data type
    static void AddColumnItem(TSQLInsightItems& items, const QString& qualifier, const QString& name, const QString& datatype,
                              IInterface* object);

    // The statement's kind from the text's first tokens: SELECT, DELETE, INSERT INTO, UPDATE, else
    // unknown
    static TKLR_StatementType StatementTypeOfText(const TTokenString& tokens);
    // The words the alias scan of AliasColumnsThenPrefilter stops at: by default the standard ones
    virtual const TAliasScanWords& AliasScanWords() { return StandardAliasScanWords(); }
    // How AddAliasColumns finds the relation of an alias list's table name: by default the
    // schema's relation of that name, ignoring case
    virtual IKLR_Relation* AliasRelation(IKLR_Schema* schema, const QString& table);
    // The qualifier of an alias's columns: by default the alias without its quotes
    virtual QString AliasQualifier(const QString& alias, const QString& quotes);
    // The referenced table's name as a join suggestion compares it with the list's tables (by
    // name or search name, ignoring case) and shows it; by default the foreign key's
    virtual QString JoinReferencedName(IKLR_ForeignKeyConstraint* foreignKey);

    // 0-based column and line of the caret, set by the front end
    QPoint CaretPos;
    // alias=table entries the subclass fills while analysing
    KStringList* AliasList() { return &m_aliasList; }
    TKLR_StatementType StatementType = stUnknown;

private:
    KStringList m_aliasList;
};

// A completion class that completes nothing
class TGenericInsight : public TSQLInsight {
public:
    void DoGetCodeInsightItems(IKLR_Database*, const QStringList&, TSQLInsightItems&, QPoint, bool&, bool&, QString&,
                               QPoint&, IKLR_BaseInterface*) override {}
};

class TSQLInsightFactory {
public:
    TSQLInsightFactory() = default;
    ~TSQLInsightFactory();
    TSQLInsightFactory(const TSQLInsightFactory&) = delete;
    TSQLInsightFactory& operator=(const TSQLInsightFactory&) = delete;

    // position: the caret (0-based) on entry, the pre-filter's position on return
    void GetCodeInsightItems(ISQLInsightMemo& memo, IKLR_Schema* schema, TSQLInsightItems& items, bool& allowPopup,
                             TPopupType& popupType, QString& startText, QPoint& position,
                             IKLR_BaseInterface* object = nullptr);
    // The columns of one relation (code panes of a relation)
    void GetCodeInsightItems(ISQLInsightMemo& memo, IKLR_Schema* schema, TSQLInsightItems& items, bool& allowPopup,
                             TPopupType& popupType, IKLR_BaseInterface* relation);
    // Keeps the entries that start with the typed text, ranked: the schema's objects first, then
    // the words the current statement already uses, then the rest; within each the exact match
    // of the typed text first, then by name
    void FindStringInList(TSQLInsightItems& items, const QString& preFilter, int& index);
    // The chosen item's text becomes the text to insert
    void InsertHint(ISQLInsightMemo& memo, IKLR_Schema* schema, QString& text, IInterface* object);
    void InsertHint(TKLR_StatementType statementType, QString& text, IInterface* object, KStringList* aliasList);
    void GetAliasForTable(const QString& tableName, KStringList* aliasList, QString& alias, IKLR_Schema* schema);
    // The cached completion object of the type; nil when the module has none. A module answering
    // another class raises an Exception naming it.
    TSQLInsight* GetSQLInsightClass(TKLR_SchemaType schemaType);
    // Frees the cached completion objects (before the object modules unload)
    void Clear();

    TSQLInsight* Current() const { return m_current; }

private:
    void RankItems(TSQLInsightItems& items, const QString& filter) const;
    QString ObjectName(IKLR_BaseInterface* object, bool qualified) const;
    bool CaretInDelimitedIdentifier() const;

    std::unique_ptr<TSQLInsight> m_cache[KLR_SCHEMA_TYPE_COUNT];
    TSQLInsight* m_current = nullptr;
    QStringList m_lines;
    QPoint m_caret;
};

// The tests of the modules' context rules: the token (nil gives false) is one of the words,
// ignoring case, or begins with the prefix
bool TokenIs(const TToken* token, const QStringList& words);
bool TokenIs(const TToken* token, const char* word);
bool TokenStartsWith(const TToken* token, const char* prefix);

// The one front end of the program
TSQLInsightFactory& SQLInsight();

// Comparison for the modules' item lists: schemas first, then by object type, then by text;
// items without objects by text only
int SQLInsightResultSort(const TSQLInsightItems& items, int i, int j);
// The part after (before) the first separator, or the whole text without one
QString GetPartAfter(QChar separator, const QString& text);
QString GetPartBefore(QChar separator, const QString& text);

// Where the caret stands in the text before it (lines before the caret line, then the caret
// line's first caret-column characters)
enum class TCaretTextState { Normal, BlockComment, LineComment, DoubleQuoted, SingleQuoted, Bracketed };
TCaretTextState KLR_ScanCaretState(const QStringList& lines, QPoint caret, bool withBrackets);
bool KLR_CaretInComment(const QStringList& lines, QPoint caret);
