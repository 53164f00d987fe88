// Small value classes handed around by the schema object model: the list of titled DDL
// statements an object produces before anything runs, the results of a schema search, and the
// event a schema object sends to its object listeners.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "uKLR_DBInterfaces.h"

class TDDLItem : public TObject {
public:
    TDDLItem(const QString& title, const QString& sql) : Title(title), SQL(sql) {}
    QString Title;  // shown above the statement
    QString SQL;    // the statement text
    // What editors and previews show in place of SQL (a password literal masked); empty when it
    // equals SQL. Only SQL runs.
    QString DisplaySQL;
    // What puts the server back as it was before this statement ran, when a later statement of
    // the list fails (a drop carries the dropped object's create statement); empty for none
    QString RecoverySQL;
};

// Holds TDDLItems in execution order. It does not free its items by itself: its owner does
// (FreeItems frees them explicitly).
class TDDLList : public TObject {
public:
    int Count() const { return int(m_items.size()); }
    TDDLItem* Get(int index) const;
    TDDLItem* operator[](int index) const { return Get(index); }
    void Put(int index, TDDLItem* item);
    int Add(TDDLItem* item);
    void Insert(int index, TDDLItem* item);
    void Delete(int index);
    int IndexOf(TDDLItem* item) const;
    int Remove(TDDLItem* item);
    void Clear() { m_items.clear(); }
    // Frees every item and empties the list
    void FreeItems();
    // Every statement followed by LF CR (these two characters, in this order)
    QString GetText() const;

private:
    std::vector<TDDLItem*> m_items;
};

// A new item of the statement appended to the list; where the statement holds a password
// literal (MaskPasswordLiterals, `mysql` its reading rules), its DisplaySQL is the masked text
TDDLItem* DDLAddMaskedItem(TDDLList& list, const QString& title, const QString& sql, bool mysql = false);

// Runs the statements in order through `run`. When one fails, the recovery statements of the
// items already run are run, last first (their own failures are passed over), and then the
// first error is raised again: DDL that the server commits at once is undone this way.
void DDLRunWithRecovery(const TDDLList& list, const std::function<void(const QString& sql)>& run);

// Nothing: `strings` is emptied. Otherwise each item's trimmed SQL is appended line by line,
// and with `blankLine` one empty line after the last item.
void DDLAddToStrings(const TDDLList* list, KStringList& strings, bool blankLine);

// One hit of a search
class TSearchResult : public TObject {
public:
    TSearchResult(IKLR_BaseInterface* item, IKLR_BaseInterface* owner, const QString& text, int32_t position,
                  TSearchResultType resultType);
    ~TSearchResult() override;
    // Lets go of the two object references
    void ReleaseReferences();

    TSearchResultType ResultType;
    QString Text;            // the text in which the hit was found
    int32_t Position;        // position of the hit in that text, -1 when not known
    // Plain references: the objects searched are uncounted and often own the results that point
    // at them, so a result must never call into its object while it is freed
    IKLR_BaseInterface* Item;   // the object hit
    IKLR_BaseInterface* Owner;  // the object the hit belongs to; the item when none was given
};

// Owns its results; ObjectCount counts the distinct objects hit
class TSearchResults : public TObject {
public:
    ~TSearchResults() override { Clear(); }
    int Count() const { return int(m_items.size()); }
    TSearchResult* Get(int index) const;
    TSearchResult* operator[](int index) const { return Get(index); }
    // Replaces (and frees) the result at `index`
    void Put(int index, TSearchResult* result);
    int AddResult(IKLR_BaseInterface* item, TSearchResultType resultType, IKLR_BaseInterface* owner,
                  int32_t position, const QString& text);
    int AddResult(TSearchResult* result);
    void Clear();
    // A result of `item` (the same implementing object) is listed
    bool FindOwner(IKLR_BaseInterface* item) const;
    int ObjectCount() const { return m_objectCount; }

private:
    std::vector<std::unique_ptr<TSearchResult>> m_items;
    int m_objectCount = 0;
};

// The search of a schema object with a body, the results cleared first: unless foNoName the
// name (containment with foPartialMatch, else equality) as srName; then every line holding the
// text as srSource, at its index plus `lineOffset` (where the line stands in the object's
// create statement); the texts upper-cased unless foCaseSensitive
void KLR_SearchNameAndLines(TSearchResults& results, IKLR_BaseInterface* object, const QStringList& lines, const QString& text,
                            TFindOptions options, int lineOffset);

class TKLR_ObjectEvent : public virtual TInterfacedObject, public virtual IKLR_ObjectEvent {
public:
    TKLR_ObjectEvent(IKLR_BaseInterface* sender, TKLR_ObjectEventType eventType)
        : m_sender(sender), m_eventType(eventType) {}
    IKLR_BaseInterface* GetSender() override { return m_sender; }
    TKLR_ObjectEventType GetEventType() override { return m_eventType; }

private:
    IKLR_BaseInterface* m_sender;
    TKLR_ObjectEventType m_eventType;
};
