// The table-driven core of the object modules' GUI factories (TTableGUIFactory): each module gives
// its rows (category, identifier, maker) and its texts; the core answers a listed row by its maker
// (an empty maker answers nil: a page of the row's kind that the module does not have, or one
// not built yet) and refuses anything else with the module's texts ("ComponentID not recognized
// in <factory>.CreateEditorFrame" ...), as the general Exception. The module's thin class adds
// what only it has (the debugger's parser, the server registration).
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>

#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"

struct TGUIFactoryTable {
    // A frame for the owner and the schema (nil when asked without one)
    using TFrameMaker = std::function<QWidget*(QWidget* owner, IKLR_Schema* schema)>;
    using TObjectMaker = std::function<TObject*()>;
    struct TFrameRow {
        int Category;
        int Identifier;
        TFrameMaker Make;
    };
    struct TObjectRow {
        int Identifier;
        TObjectMaker Make;
    };
    // A database-level page for the owner and the database
    using TDatabaseFrameMaker = std::function<QWidget*(QWidget* owner, IKLR_Database* database)>;
    struct TDatabaseRow {
        int Identifier;
        TDatabaseFrameMaker Make;
    };

    // The factory's name in its refusals ("FB GUI Factory")
    QString FactoryName;
    // Categories 100, 300, 400 and 500 with a schema; 200 and 300 without one
    std::vector<TFrameRow> Frames;
    // Category 500 of GetGUIFunctionality
    std::vector<TObjectRow> Functions;
    // The refusal of an unknown category asked without a schema ("" or ".GetComponent (2)")
    QString NoSchemaCategorySuffix;
    // Whether the database-level request is refused ("Abstract error"); else it answers nil
    bool DatabaseLevelRefused = false;
    // The database-level pages of category 100. Where there are any, the database-level request
    // answers them and refuses another identifier ("ComponentID not recognized in <factory>")
    // and another category ("GUI Category not recognized in <factory>").
    std::vector<TDatabaseRow> DatabaseFrames;
    // The refusal of an unknown editor page names the identifier: "ComponentID (12) not
    // recognized in <factory>.CreateEditorFrame"
    bool EditorRefusalNamesIdentifier = false;
    // The categories asked with a schema besides 500 (any other is refused)
    std::vector<int> SchemaCategories{GUICategory::EditorPages, GUICategory::Management, GUICategory::Tools};
    // The refusals of GetGUIFunctionality for an unknown category and an unknown identifier, given
    // the number asked; empty: "Category not recognized in <factory>", "ObjectID not recognized in
    // <factory>"
    std::function<QString(int category)> FunctionCategoryRefusal;
    std::function<QString(int identifier)> FunctionIdentifierRefusal;
};

class TTableGUIFactory : public TSchemaGUIFactory {
public:
    explicit TTableGUIFactory(TGUIFactoryTable table) : m_table(std::move(table)) {}

    TObject* GetGUIFunctionality(int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, int category, int identifier) override;

    const TGUIFactoryTable& Table() const { return m_table; }

private:
    const TGUIFactoryTable::TFrameRow* Find(int category, int identifier) const;
    [[noreturn]] void Refuse(const QString& text) const;

    TGUIFactoryTable m_table;
};
