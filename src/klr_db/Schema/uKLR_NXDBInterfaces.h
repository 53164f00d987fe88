// The NexusDB object module's own interfaces, for the program parts that work with its objects
// without linking the module (its pages, the schema migration to a NexusDB target, plug-ins that
// only hold an IKLR_Schema): the server's version class, the table's block size and an index
// segment's options, and the schema, column, table, index and stored procedure interfaces with
// their operations in the order the module defines them. Header only: nothing here needs the
// module's library.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"

// In a namespace of their own: the other modules' version names start alike
namespace klrnxdb {

// The server's version class by its numeric version text: below 10000 vUnknown, 10000 to 20499
// v1, 20500 and above v2 (NexusDB 2.05 and later)
enum TVersion : uint8_t { vUnknown, v1, v2 };

// A table's block size
enum TNXTableBlockSize : uint8_t { bs4K, bs8K, bs16K, bs32K, bs64K };

// The options of one index segment (its column at one position)
struct TIndexSegmentOptions {
    bool IgnoreCase = false;
    // Nulls sort after the other values (false: before them)
    bool NullsLast = false;
    // The segment's locale (collation) identifier; 0 or less: none
    int32_t Locale = -1;
    bool IgnoreKanaType = false;
    bool IgnoreNonSpace = false;
    bool IgnoreSymbols = false;
    bool IgnoreWidth = false;
    bool UseStringSort = false;
};

}  // namespace klrnxdb

class IKLR_NXDBSchema : public virtual IKLR_Schema {
public:
    static constexpr TGUID IID = KLR_GUID("{F3C6E309-4F0D-45DB-8273-7FB3CAC68F6D}");
    // The version detected when the connection was set; vUnknown before
    virtual klrnxdb::TVersion GetVersion() = 0;
    // The primary key of the table of that name (exact, case-sensitive; the last one listed
    // wins), or nullptr
    virtual IKLR_PrimaryKeyConstraint* GetPrimaryKeyConstraintForTable(const QString& tableName) = 0;
};

class IKLR_NXDBColumn : public virtual IKLR_Column {
public:
    static constexpr TGUID IID = KLR_GUID("{11F9B73C-512A-40BE-90ED-AE19D44CD326}");
    // The code page number (0: none given) and the locale identifier (0: none given)
    virtual int32_t GetCharacterSetID() = 0;
    virtual void SetCharacterSetID(int32_t value) = 0;
    virtual int32_t GetCollationID() = 0;
    virtual void SetCollationID(int32_t value) = 0;
    virtual bool GetCollateIgnoreKana() = 0;
    virtual void SetCollateIgnoreKana(bool value) = 0;
    virtual bool GetCollateIgnoreNonSpace() = 0;
    virtual void SetCollateIgnoreNonSpace(bool value) = 0;
    virtual bool GetCollateIgnoreSymbols() = 0;
    virtual void SetCollateIgnoreSymbols(bool value) = 0;
    virtual bool GetCollateIgnoreWidth() = 0;
    virtual void SetCollateIgnoreWidth(bool value) = 0;
    virtual bool GetCollateUseStringSort() = 0;
    virtual void SetCollateUseStringSort(bool value) = 0;
    virtual uint32_t GetAutoIncStartAt() = 0;
    virtual void SetAutoIncStartAt(uint32_t value) = 0;
    virtual uint32_t GetAutoIncIncrement() = 0;
    virtual void SetAutoIncIncrement(uint32_t value) = 0;
    // The value that fills the rows holding NULL when the column becomes NOT NULL
    virtual QString GetNotNullValue() = 0;
    virtual void SetNotNullValue(const QString& value) = 0;
    // The column's type from a NexusDB type name
    virtual void SetFieldTypeString(const QString& value) = 0;
    virtual QString GetNotNullSQL() = 0;
    virtual QString GetRenameSQL() = 0;
    virtual QString GetOldName() = 0;
    // The statements of a changed existing column; the list is the column's, refilled each call
    virtual KStringList* GetAlterSQLs() = 0;
    virtual void SetLocaleRedefined(bool value) = 0;
};

class IKLR_NXDBTable : public virtual IKLR_Table {
public:
    static constexpr TGUID IID = KLR_GUID("{13D37042-93D0-444C-B3BC-03552517F06B}");
    virtual klrnxdb::TNXTableBlockSize GetBlockSize() = 0;
    virtual void SetBlockSize(klrnxdb::TNXTableBlockSize value) = 0;
    virtual uint32_t GetInitialSize() = 0;
    virtual void SetInitialSize(uint32_t value) = 0;
    virtual uint32_t GetGrowSize() = 0;
    virtual void SetGrowSize(uint32_t value) = 0;
    virtual QString GetStorageEngine() = 0;
    virtual void SetStorageEngine(const QString& value) = 0;
    virtual QString GetEncryptionEngine() = 0;
    virtual void SetEncryptionEngine(const QString& value) = 0;
    // The password of a new encrypted table: held in memory only, never read from the server
    virtual QString GetEncryptWith() = 0;
    virtual void SetEncryptWith(const QString& value) = 0;
    virtual int32_t GetDefaultCharacterSetID() = 0;
    virtual void SetDefaultCharacterSetID(int32_t value) = 0;
    virtual int32_t GetDefaultCollationID() = 0;
    virtual void SetDefaultCollationID(int32_t value) = 0;
    virtual bool GetCollateIgnoreKana() = 0;
    virtual void SetCollateIgnoreKana(bool value) = 0;
    virtual bool GetCollateIgnoreNonSpace() = 0;
    virtual void SetCollateIgnoreNonSpace(bool value) = 0;
    virtual bool GetCollateIgnoreSymbols() = 0;
    virtual void SetCollateIgnoreSymbols(bool value) = 0;
    virtual bool GetCollateIgnoreWidth() = 0;
    virtual void SetCollateIgnoreWidth(bool value) = 0;
    virtual bool GetCollateUseStringSort() = 0;
    virtual void SetCollateUseStringSort(bool value) = 0;
    virtual QString GetEncryptWithConfirm() = 0;
    virtual void SetEncryptWithConfirm(const QString& value) = 0;
};

class IKLR_NXDBIndex : public virtual IKLR_Index {
public:
    static constexpr TGUID IID = KLR_GUID("{F28844BC-2CC5-44EE-834F-0DAAB78A3E9F}");
    // The options of the segment at a position, changed in place; positions beyond the last get
    // records of the defaults
    virtual klrnxdb::TIndexSegmentOptions& GetIndexSegmentOptions(int position) = 0;
    virtual void SetIndexSegmentOptions(int position, const klrnxdb::TIndexSegmentOptions& options) = 0;
};

class IKLR_NXDBStoredProcedure : public virtual IKLR_StoredProcedure {
public:
    static constexpr TGUID IID = KLR_GUID("{2F20A261-6257-41A1-AD2C-24F6BFC47584}");
};
