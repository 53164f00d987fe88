// TIBSCollation: one collation of the database (RDB$COLLATIONS), named, with the ids of its
// character set and of itself. The schema's collation list owns them (sorted by name).
#pragma once

#include "uIBSObject.h"

class IKLR_IBCollation : public virtual IKLR_Collation {
public:
    static constexpr TGUID IID = KLR_GUID("{71E4B27F-CBAA-427B-AFD8-839A23C9F73B}");
    virtual int GetCharacterSetID() = 0;
    virtual void SetCharacterSetID(int value) = 0;
    virtual int GetCollationID() = 0;
    virtual void SetCollationID(int value) = 0;
};

class TIBSCollation : public TIBSObject, public virtual IKLR_IBCollation {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSCollation)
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
