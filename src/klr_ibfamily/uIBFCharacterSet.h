// The character sets of a family database (RDB$CHARACTER_SETS): TCharacterSetT, over a module's
// object base, is one set, its id the character set id; TIBFCharacterSetList, the schema's list
// of them, adds the lookups the definitions and editors use: a character set by id, the
// collations of a character set, and a collation by the ids of its set and of itself.
// IBFReadCharacterSets and IBFReadCollations (uIBFCharacterSetImpl.h) fill them from the catalogue.
#pragma once

#include "uIBFObject.h"
#include "uKLR_InterfaceList.h"

class IKLR_IBCollation;

template <class Base, class Fam>
class TCharacterSetT : public Base, public virtual IKLR_Characterset {
public:
    // The schema whose catalogue the character set came from (not counted)
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetCurrentSchema() override { return Schema; }

    // Stores without marking changed
    QString GetDefaultCollation() override { return m_defaultCollation; }
    void SetDefaultCollation(const QString& value) override { m_defaultCollation = value; }

private:
    QString m_defaultCollation;
};

class TIBFCharacterSetList : public TKLR_InterfaceList {
public:
    // `className` names the list in the assertion of CollationsByCharacterSet
    TIBFCharacterSetList(IKLR_Schema* schema, TKLR_ObjectType objectType, const char* className)
        : TKLR_InterfaceList(objectType), m_schema(schema), m_className(className) {}

    IKLR_Schema* GetSchema() const { return m_schema; }
    // The first character set whose id is `id`; nullptr when none
    IKLR_Characterset* CharacterSetByID(int64_t id) const;
    // The collations of the character set of exactly that name (case counts) in this list;
    // nullptr when the list has no such character set
    TKLR_InterfaceList* CollationsByCharacterSet(const QString& name) const;
    // A new list (the caller frees it, not its items) of the schema's collations of the character
    // set, in the order of the schema's collation list; a nil character set fails an assertion
    TKLR_InterfaceList* CollationsByCharacterSet(IKLR_Characterset* characterSet) const;
    // The collation of that id among the collations of the character set of that id; nullptr
    // when there is none
    IKLR_IBCollation* Collation(int characterSetID, int collationID) const;

private:
    IKLR_Schema* m_schema;  // not counted
    const char* m_className;
};
