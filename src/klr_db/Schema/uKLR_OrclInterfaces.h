// The Oracle object module's own interfaces, for the program parts that work with its objects
// without linking the module (its pages, the schema migration to an Oracle target): the server's
// version class and the module's feature numbers, and the schema that answers them
// (IKLR_OrclSchema). Every later IKLR_Orcl* interface of the module, with its enumerations, is
// declared here.
#pragma once

#include <cstdint>

#include "uKLR_DBInterfaces.h"

// In a namespace of their own: the other modules' version names start alike
namespace klrorcl {

// The server versions the module knows, oldest first (compared by order): Oracle 7, 8, 9 and 10.
// A server of 11 or later counts as vOrcl10; a version text below 7 or without a number stays
// vUnknown, which ranks below Oracle 7.
enum TVersion : uint8_t { vUnknown, vOrcl7, vOrcl8, vOrcl9, vOrcl10 };

// The module's own features (IKLR_SchemaOptions::SupportsFeature)
enum TOrclFeature : int {
    ofAnsiJoins = 1,             // from 9: join ... on in dictionary queries (else (+) joins)
    ofArgumentCharLength = 2,    // from 9: CHAR_LENGTH and CHAR_USED of routine arguments
    ofReplaceSynonym = 3,        // from 9: CREATE OR REPLACE SYNONYM
    ofTableOptions = 4,          // from 10: the table options page
    ofDatabaseTriggers = 5,      // from 9: the database trigger page
    ofExternalTables = 6         // from 9: external tables
};

// The size unit of an extent, the buffer pool of a segment, the logging clause of a table, an
// index or a tablespace (ltDefault: no clause, the server's default), and the body of a
// database trigger
enum TStorageUnit : uint8_t { stK, stM, stG };
enum TBufferPool : uint8_t { bpDefault, bpKeep, bpRecycle };
enum TOrclLoggingType : uint8_t { ltDefault, ltNoLogging, ltLogging };
enum TOrclTriggerBodyType : uint8_t { tbtPLSQL, tbtCallSpec };

}  // namespace klrorcl

class IKLR_OrclSchema : public virtual IKLR_Schema {
public:
    static constexpr TGUID IID = KLR_GUID("{3A6F5D2E-81C4-4B9F-9E27-5C0D8B41A7F3}");
    // The version detected when the connection was set; vUnknown before
    virtual klrorcl::TVersion GetVersion() = 0;
};

// The segment storage of a table or an index (the STORAGE clause). Sizes and counts are -1 where
// not set. GetSQL: the whole clause for a new owner, the settings changed since the last Loaded
// for an existing one; empty where nothing is to be written.
class IKLR_OrclStorage : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{6B1E4C27-93D5-4A0F-8E61-2F7C5D90B3A4}");
    virtual int32_t GetInitial() = 0;
    virtual void SetInitial(int32_t value) = 0;
    virtual int32_t GetNext() = 0;
    virtual void SetNext(int32_t value) = 0;
    virtual int32_t GetMinExtents() = 0;
    virtual void SetMinExtents(int32_t value) = 0;
    virtual int32_t GetMaxExtents() = 0;
    virtual void SetMaxExtents(int32_t value) = 0;
    virtual int32_t GetPctIncrease() = 0;
    virtual void SetPctIncrease(int32_t value) = 0;
    virtual int32_t GetFreeLists() = 0;
    virtual void SetFreeLists(int32_t value) = 0;
    virtual int32_t GetFreeListGroups() = 0;
    virtual void SetFreeListGroups(int32_t value) = 0;
    virtual int32_t GetOptimal() = 0;
    virtual void SetOptimal(int32_t value) = 0;
    virtual klrorcl::TStorageUnit GetInitialUnit() = 0;
    virtual void SetInitialUnit(klrorcl::TStorageUnit value) = 0;
    virtual klrorcl::TStorageUnit GetNextUnit() = 0;
    virtual void SetNextUnit(klrorcl::TStorageUnit value) = 0;
    virtual klrorcl::TStorageUnit GetOptimalUnit() = 0;
    virtual void SetOptimalUnit(klrorcl::TStorageUnit value) = 0;
    virtual klrorcl::TBufferPool GetBufferPool() = 0;
    virtual void SetBufferPool(klrorcl::TBufferPool value) = 0;
    virtual QString GetSQL() = 0;
    virtual IKLR_SchemaObject* GetOwner() = 0;
    virtual void Assign(IKLR_OrclStorage* source) = 0;
    virtual void New() = 0;
    virtual void Loaded() = 0;
};

// The block settings of a table or an index (PCTFREE, INITRANS, MAXTRANS; PCTUSED is kept and
// shown, never written). GetSQL as the storage's.
class IKLR_OrclPhysicalAttributes : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{C4D82A6E-1F37-4B95-A0E8-7D3B6921F5C0}");
    virtual int32_t GetPctFree() = 0;
    virtual void SetPctFree(int32_t value) = 0;
    virtual int32_t GetPctUsed() = 0;
    virtual void SetPctUsed(int32_t value) = 0;
    virtual int32_t GetIniTrans() = 0;
    virtual void SetIniTrans(int32_t value) = 0;
    virtual int32_t GetMaxTrans() = 0;
    virtual void SetMaxTrans(int32_t value) = 0;
    virtual QString GetSQL() = 0;
    virtual IKLR_SchemaObject* GetOwner() = 0;
    virtual void Assign(IKLR_OrclPhysicalAttributes* source) = 0;
    virtual void New() = 0;
    virtual void Loaded() = 0;
};

// An Oracle column beyond the neutral one: the length semantics of a character column (bytes or
// characters, as the dictionary reports them; kept, not written), the XML schema and element an
// XMLType column is bound to, the type from an editor's text ("Timestamp With Time Zone"), and
// the name before a rename with its RENAME COLUMN clause.
class IKLR_OrclColumn : public virtual IKLR_Column {
public:
    static constexpr TGUID IID = KLR_GUID("{9D3A61F4-2B8E-4C07-B5D9-E146A7C3F208}");
    virtual bool GetLengthInBytes() = 0;
    virtual void SetLengthInBytes(bool value) = 0;
    virtual QString GetXMLSchema() = 0;
    virtual void SetXMLSchema(const QString& value) = 0;
    virtual QString GetXMLElement() = 0;
    virtual void SetXMLElement(const QString& value) = 0;
    virtual bool GetWasXMLDatatype() = 0;
    virtual void SetFieldTypeString(const QString& value) = 0;
    virtual QString GetOldName() = 0;
    virtual QString GetRenameSQL() = 0;
    virtual QString GetOldXMLSchema() = 0;
    virtual QString GetOldXMLElement() = 0;
};

// An Oracle table beyond the neutral one: its logging clause, tablespace (undelimited), CACHE
// and COMPRESS flags, and whether it is the container of a materialized view (set while loading
// only; such a table has no DDL of its own).
class IKLR_OrclTable : public virtual IKLR_Table {
public:
    static constexpr TGUID IID = KLR_GUID("{5E2B97C1-04DA-4F63-A8B1-3C7D52E9F016}");
    virtual klrorcl::TOrclLoggingType GetLogging() = 0;
    virtual void SetLogging(klrorcl::TOrclLoggingType value) = 0;
    virtual QString GetTableSpaceName() = 0;
    virtual void SetTableSpaceName(const QString& value) = 0;
    virtual bool GetInCache() = 0;
    virtual void SetInCache(bool value) = 0;
    virtual bool GetCompression() = 0;
    virtual void SetCompression(bool value) = 0;
    virtual bool GetIsMaterializedViewTable() = 0;
    virtual void SetIsMaterializedViewTable(bool value) = 0;
};
