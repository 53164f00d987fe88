// TIBSCharacterSet: one character set of the database (RDB$CHARACTER_SETS); its id is the
// character set id. TIBSCharacterSetList: the schema's character sets, with the lookups the
// definitions and editors use: a character set by id, and the collations of a character set.
#pragma once

#include "uIBSObject.h"
#include "uKLR_InterfaceList.h"

class TIBSCharacterSet : public TIBSObject, public virtual IKLR_Characterset {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSCharacterSet)
    // The schema whose catalogue the character set came from (not counted)
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetCurrentSchema() override { return Schema; }

    // Stores without marking changed
    QString GetDefaultCollation() override { return m_defaultCollation; }
    void SetDefaultCollation(const QString& value) override { m_defaultCollation = value; }

private:
    QString m_defaultCollation;
};

class TIBSCharacterSetList : public TKLR_InterfaceList {
public:
    TIBSCharacterSetList(IKLR_Schema* schema, TKLR_ObjectType objectType) : TKLR_InterfaceList(objectType), m_schema(schema) {}

    IKLR_Schema* GetSchema() const { return m_schema; }
    // The first character set whose id is `id`; nullptr when none
    IKLR_Characterset* CharacterSetByID(int64_t id) const;
    // The collations of the character set of exactly that name in this list; nullptr when the
    // list has no such character set
    TKLR_InterfaceList* CollationsByCharacterSet(const QString& name) const;
    // A new list (the caller frees it, not its items) of the schema's collations of the character
    // set, in the order of the schema's collation list; a nil character set fails an assertion
    TKLR_InterfaceList* CollationsByCharacterSet(IKLR_Characterset* characterSet) const;

private:
    IKLR_Schema* m_schema;  // not counted
};
