// The bases of every object class of the InterBase family, as templates over a module's base
// class and its family record (TIBFamily in the InterBase module, TFBFamily in the Firebird one):
//   TObjectT<TKLR_BaseObject, Fam>          objects that are not schema objects: dependency
//                                            nodes, character sets, columns, parameters, ...
//   TSchemaObjectT<TKLR_SchemaObject, Fam>  schema objects; the family's names are unqualified
//   TDatabaseObjectT<TKLR_DatabaseObject, Fam>  database-level objects (data and shadow files)
// Each module names its own classes over them (TIBSObject, TFBObject, ...), so casts, factories
// and checks see real classes.
//
// The name checks of SaveMessages run only for new objects: a name that is a reserved word of the
// family's keyword file, an SQL-standard keyword, holds special characters or does not start with
// a letter is a warning in dialect 3 (it becomes a delimited identifier) and an error in dialect
// 1. The texts are the family record's.
//
// A family record (over TFamilyT, uIBFFamily.h) holds, as static members: SchemaType, NameStyle,
// Dialect(schema) (the dialect of one of its schemas; d3 for any other) and
// Firebird3Forms(schema), and the classes shared code creates (Dependency, ...).
#pragma once

#include <QtCore/QString>

#include "uIBFUtil.h"
#include "uKLR_DBObjectsImpl.h"

// How a family writes its name messages: the quote around the name in the messages on reserved
// words, keywords and the first character (the special-character messages always use double
// quotes), and what it calls a word of the generic SQL keyword file
struct TIBFNameStyle {
    char Quote;
    const char* SQLKeyword;
};

// Adds the name findings for `name` to `object`'s messages in `dialect`, reserved words being
// those of `schemaType`'s keyword file
void IBFCheckObjectName(TKLR_BaseObject* object, const QString& name, TDialect dialect, TKLR_SchemaType schemaType,
                        const TIBFNameStyle& style);

template <class Base, class Fam>
class TObjectT : public Base {
public:
    // The inherited checks, then the name checks while the object is new
    TMessageList* SaveMessages() override {
        TMessageList* result = Base::SaveMessages();
        if (this->IsNew())
            IBFCheckObjectName(this, this->GetName(), Fam::Dialect(this->GetCurrentSchema()), Fam::SchemaType, Fam::NameStyle);
        return result;
    }
};

template <class Base, class Fam>
class TSchemaObjectT : public TObjectT<Base, Fam> {
public:
    // The family has no owner or schema qualification
    QString GetQualifiedDelimitedName() override { return this->GetDelimitedName(); }
    QString GetQualifiedName() override { return this->GetName(); }
};

template <class Base, class Fam>
class TDatabaseObjectT : public Base {};
