// The base of a module's outline of a routine's or package's source: a tree of code items
// (procedures, functions, variables, cursors, ...) that the module's parser fills.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class KStringList;

class TCodeItem {
public:
    TCodeItem(TKLR_ObjectType objectType, const QString& name) : m_objectType(objectType), m_name(name) {}
    TCodeItem(const TCodeItem&) = delete;
    TCodeItem& operator=(const TCodeItem&) = delete;

    TKLR_ObjectType ObjectType() const { return m_objectType; }
    const QString& Name() const { return m_name; }

    // Takes ownership
    void AddItem(TCodeItem* item);
    TCodeItem* GetItem(int index) const;
    int GetItemCount() const { return int(m_items.size()); }

private:
    TKLR_ObjectType m_objectType;
    QString m_name;
    std::vector<std::unique_ptr<TCodeItem>> m_items;
};

class TKLR_CodeExplorerParser {
public:
    TKLR_CodeExplorerParser() = default;
    virtual ~TKLR_CodeExplorerParser() = default;
    TKLR_CodeExplorerParser(const TKLR_CodeExplorerParser&) = delete;
    TKLR_CodeExplorerParser& operator=(const TKLR_CodeExplorerParser&) = delete;

    // Empties the outline, keeps the lines (not owned) and calls DoParseCode
    void ParseCode(const KStringList* lines);
    // A new item, not added anywhere: the caller adds it with AddItem or to a parent item
    TCodeItem* NewCodeItem(TKLR_ObjectType objectType, const QString& name) const;
    // Appends a top-level item; the parser owns it from then on
    void AddItem(TCodeItem* item);
    TCodeItem* GetCodeItem(int index) const;
    int GetCodeItemCount() const { return int(m_items.size()); }

protected:
    virtual void DoParseCode() = 0;
    const KStringList* Lines() const { return m_lines; }

private:
    std::vector<std::unique_ptr<TCodeItem>> m_items;
    const KStringList* m_lines = nullptr;
};
