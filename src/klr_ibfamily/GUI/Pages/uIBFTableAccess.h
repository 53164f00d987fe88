// What the shared table pages need of a module's own table and column classes beyond the object
// interfaces (TIBFTableAccess): the family pages hold one such access and never name a module
// class. TIBFTableAccessT (uIBFTableAccessImpl.h) is the one implementation, over a module's
// kinds record; each module instantiates it once and hands the object to its page classes.
//
// A kinds record names Table, Field, Domain and Schema (the module's classes), AsSchema(iface) (its
// schema behind an interface, or nullptr), ColumnsMovable(schema) (whether the server keeps a
// column order that can change) and NameMaskInputs(schema, upperCaseOption).
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uIBEditorMasks.h"
#include "uIBTableDropDowns.h"
#include "uIBTableGridRules.h"

class IKLR_BaseInterface;
class IKLR_Schema;
class IKLR_Table;
class TIBFCharacterSetList;
class TIBFColumnMethods;

class TIBFTableAccess {
public:
    virtual ~TIBFTableAccess() = default;

    // The module's table behind an object, or nullptr for any other object
    virtual IKLR_Table* OwnTable(IKLR_BaseInterface* object) const = 0;
    // The module's column behind a list item, or nullptr
    virtual TIBFColumnMethods* OwnColumn(IKLR_BaseInterface* item) const = 0;
    // The facts that decide which cells of a column may be edited (`table` may be null)
    virtual TIBColumnFacts Facts(IKLR_Table* table, TIBFColumnMethods* column) const = 0;
    // The inputs of the name mask of a schema (null: an unknown server)
    virtual TIBNameMaskInputs NameMaskInputs(IKLR_Schema* schema, bool upperCaseOption) const = 0;
    // Whether the column order of the schema's tables can be changed
    virtual bool ColumnsMovable(IKLR_Schema* schema) const = 0;
    // The "Column Type" cell: the datatype text of a plain column, the domain name of another
    virtual QString TypeText(TIBFColumnMethods* column) const = 0;
    // A datatype name makes a plain column; any other text names a domain of the schema
    virtual void SetTypeText(TIBFColumnMethods* column, const QString& text) const = 0;
    // A new column of the module's class, not yet in any table (the caller owns it)
    virtual TIBFColumnMethods* NewColumn() const = 0;
    // The highest column position of the table, and moving its `index`-th column one up or down
    virtual int HighestPosition(IKLR_Table* table) const = 0;
    virtual void MoveColumn(IKLR_Table* table, int index, bool up) const = 0;
    // The schema's domains as the type list shows them, in the schema's order
    virtual std::vector<TIBDomainCells> DomainCells(IKLR_Schema* schema) const = 0;
    // The schema's character sets with their collations, or nullptr
    virtual TIBFCharacterSetList* CharacterSets(IKLR_Schema* schema) const = 0;
};
