// One collation of a family database (RDB$COLLATIONS), named, with the ids of its character set
// and of itself; the schema's collation list owns them (sorted by name). IKLR_IBCollation is the
// collation interface of both modules' schemas: TCollationT, over a module's object base, is its
// one implementation.
#pragma once

#include "uIBFObject.h"

class IKLR_IBCollation : public virtual IKLR_Collation {
public:
    static constexpr TGUID IID = KLR_GUID("{71E4B27F-CBAA-427B-AFD8-839A23C9F73B}");
    virtual int GetCharacterSetID() = 0;
    virtual void SetCharacterSetID(int value) = 0;
    virtual int GetCollationID() = 0;
    virtual void SetCollationID(int value) = 0;
};

template <class Base, class Fam>
class TCollationT : public Base, public virtual IKLR_IBCollation {
public:
    // The schema whose catalogue the collation came from (not counted)
    IKLR_Schema* Schema = nullptr;
    IKLR_Schema* GetCurrentSchema() override { return Schema; }

    // The setters store without marking changed
    int GetCharacterSetID() override { return m_characterSetID; }
    void SetCharacterSetID(int value) override { m_characterSetID = value; }
    int GetCollationID() override { return m_collationID; }
    void SetCollationID(int value) override { m_collationID = value; }

private:
    int m_characterSetID = 0;
    int m_collationID = 0;
};
