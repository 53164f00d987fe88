// The bases of the Oracle module's objects, and the Base of the neutral model's templates that
// the module's kinds instantiate:
//
//   TOrclObject          objects that belong to no schema or database list of their own
//                        (columns, server users and roles)
//   TOrclDDLObject       such an object with its own list of titled statements (tablespaces,
//                        rollback segments)
//   TOrclSchemaObject    objects of one schema (every kind the schema lists); its owner is the
//                        schema's name from the moment it is bound to the schema
//   TOrclDatabaseObject  objects of the whole database (data files, directories, database
//                        triggers), shown by their plain names
//
// All of them check a new object's name before it is saved (SaveMessages, after the base's
// "No name assigned to object."): a reserved word of the dialect is an error; a word of
// standard SQL, a name not starting with a letter, "#", "@" or "_", or one with other
// characters than ASCII letters, digits, "#", "$", "@", "_" and "." (which the schema writes in
// double quotes) are warnings. Objects that exist are not checked again.
//
// Statements: ExtractDDL empties the object's list (its items freed) and the kinds append to it,
// one titled item a statement; with meoScript each statement ends with a line holding only "/".
//
// Stated objects of the database layer: not counted, owned by the list that holds them.
#pragma once

#include <memory>

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_DDLList.h"
#include "uORCLModule.h"

namespace klrorcl {

// The name messages of a new object (nothing for one that exists)
void OrclAddNameMessages(TKLR_BaseObject& object);

// The SaveMessages of the bases: the base's messages, then those of a new object's name
template <class Base>
class TOrclNameChecked : public Base {
public:
    TMessageList* SaveMessages() override {
        Base::SaveMessages();
        OrclAddNameMessages(*this);
        return this->Messages();
    }
};

class TOrclObject : public TOrclNameChecked<TKLR_BaseObject> {};

class TOrclDDLObject : public TOrclObject, public virtual IKLR_DDLExtractable {
public:
    // The items of the list are freed with it
    ~TOrclDDLObject() override { if (m_ddl) m_ddl->FreeItems(); }
    // IKLR_DDLExtractable: the object's own list, made on first use
    TDDLList* GetDDL() override {
        if (!m_ddl) m_ddl = std::make_unique<TDDLList>();
        return m_ddl.get();
    }
    // The list emptied, its items freed; the kinds call it first, then append
    TDDLList* ExtractDDL(TMetadataExtractOptions) override {
        GetDDL()->FreeItems();
        return GetDDL();
    }
    // Appends one statement under its title
    void AddDDLItem(const QString& sql, const QString& title) { GetDDL()->Add(new TDDLItem(title, sql)); }

private:
    std::unique_ptr<TDDLList> m_ddl;
};

class TOrclSchemaObject : public TOrclNameChecked<TKLR_SchemaObject> {
public:
    // Bound to the schema; a schema given makes its name the owner's
    void SetSchema(IKLR_Schema* value) override;
    // Where the object's schema is not the session's (the connection's database name, the
    // login user, compared exactly), the statement that switches the session to it, titled
    // "Set Schema", ended for a script with meoScript; nothing with meoNoSchema, nothing
    // without a schema. The schema's name is delimited as a name part.
    void CheckCurrentSchema(TMetadataExtractOptions options);
};

class TOrclDatabaseObject : public TOrclNameChecked<TKLR_DatabaseObject> {
public:
    // The plain name, without owner
    QString GetDisplayName() override { return GetName(); }
};

}  // namespace klrorcl
