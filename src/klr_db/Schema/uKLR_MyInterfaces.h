// The MySQL object module's own interfaces, for the program parts that work with a MySQL schema
// without linking the module (its pages, the schema migration): the server's version class, its
// default character set and the collations of a character set; the MySQL side of columns and
// tables (IKLR_MyColumn, IKLR_MyTable) with the table options.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Set.h"
#include "uKLR_StringList.h"

// The storage engines the MySQL module knows, the row formats and the insert methods of merge
// tables
enum TMyTableType : uint8_t { ttUnknown, ttBerkeleyDB, ttInnoDB, ttMyISAM, ttMerge, ttHeap, ttISAM, ttCSV, ttArchive };
using TMyTableTypes = KSet<TMyTableType>;
enum TMyRowFormat : uint8_t { rfDefault, rfDynamic, rfFixed };
enum TMyMergeInsertMethod : uint8_t { misNo, misFirst, misLast };

// The version classes of MySQL servers, oldest first (compared by order). A server newer than
// 5.1 counts as v51x; the schema keeps a second flag for those (IKLR_MySchema::GetNewerThan51).
// In a namespace of their own: the InterBase module's version names start alike.
namespace klrmy {
enum TMyVersion : uint8_t { vUnknown, v40x, v41x, v50x, v51x };
}  // namespace klrmy
using klrmy::TMyVersion;

class IKLR_MySchema : public virtual IKLR_Schema {
public:
    static constexpr TGUID IID = KLR_GUID("{DB3BCA61-3F11-47A8-BB60-C73B9061E97E}");
    // A new list (the caller frees it, not its items) of the schema's collations whose character
    // set is `characterSet` exactly, in the order of the collations list
    virtual TKLR_InterfaceList* CollationsByCharacterSet(const QString& characterSet) = 0;
    virtual TMyVersion GetVersion() = 0;
    // The server's default character set (character_set_database); empty before 4.1
    virtual QString GetCharacterSet() = 0;
    // The server is newer than 5.1 (5.5 and later, MariaDB 10 and 11 among them)
    virtual bool GetNewerThan51() = 0;
};

class IKLR_MyCharacterSet : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{4FFF6EDF-E358-41F0-B787-DA709920BA30}");
    virtual QString GetDescription() = 0;
    virtual void SetDescription(const QString& value) = 0;
};

class IKLR_MyCollation : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{BC1F6F23-BEA5-48F4-AD2A-75AF2474B2BF}");
    // The name of the character set the collation belongs to
    virtual QString GetCharacterSet() = 0;
    virtual void SetCharacterSet(const QString& value) = 0;
};

// A server account (user name and host) with its global privileges, quotas and grant option
// and its privileges per database. Privilege sets are bit sets by the module's privilege
// ordinals. The global setters mark the account changed when the value differs; the database
// ones change the database's record (read from the server on first use) without a mark.
class IKLR_MyUser : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{0E5A7C39-6B2D-4F18-A4C3-93D1E7B5F260}");
    virtual int GetMaxQueriesPerHour() = 0;
    virtual void SetMaxQueriesPerHour(int value) = 0;
    virtual int GetMaxUpdatesPerHour() = 0;
    virtual void SetMaxUpdatesPerHour(int value) = 0;
    virtual int GetMaxConnectionsPerHour() = 0;
    virtual void SetMaxConnectionsPerHour(int value) = 0;
    virtual uint64_t GetPrivileges() = 0;
    virtual void SetPrivileges(uint64_t value) = 0;
    virtual bool GetWithGrantOption() = 0;
    virtual void SetWithGrantOption(bool value) = 0;
    virtual uint64_t GetDBPrivileges(const QString& database) = 0;
    virtual void SetDBPrivileges(const QString& database, uint64_t value) = 0;
    virtual bool GetDBWithGrantOption(const QString& database) = 0;
    virtual void SetDBWithGrantOption(const QString& database, bool value) = 0;
    virtual QString GetHost() = 0;
    virtual void SetHost(const QString& value) = 0;
};

// A MySQL column's own attributes beside IKLR_Column
class IKLR_MyColumn : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{5C0F3B9E-2D41-4C8A-9E7B-6A1D3F8C2B47}");
    virtual bool GetUnsigned() = 0;
    virtual void SetUnsigned(bool value) = 0;
    virtual bool GetZeroFill() = 0;
    virtual void SetZeroFill(bool value) = 0;
    virtual bool GetBinary() = 0;
    virtual void SetBinary(bool value) = 0;
    virtual QString GetCharacterSet() = 0;
    virtual void SetCharacterSet(const QString& value) = 0;
    virtual QString GetCollation() = 0;
    virtual void SetCollation(const QString& value) = 0;
    // The data type given by its name (the schema's names first)
    virtual void SetFieldTypeString(const QString& typeName) = 0;
    // The name at the last load; ALTER TABLE names the column by it
    virtual QString GetOldName() = 0;
    virtual QString GetComment() = 0;
    virtual void SetComment(const QString& value) = 0;
    // A generated column (IKLR_Column::GetComputedBy) is STORED (PERSISTENT), else VIRTUAL
    virtual bool GetGeneratedStored() = 0;
    virtual void SetGeneratedStored(bool value) = 0;
    // The condition of the check written in the column's definition; empty for none
    virtual QString GetColumnCheck() = 0;
    virtual void SetColumnCheck(const QString& value) = 0;
    // An integer's display width as the server holds it ("1" of tinyint(1)); empty for the
    // type's own, and cleared by another data type (a length of another server is none)
    virtual QString GetDisplayWidth() = 0;
    virtual void SetDisplayWidth(const QString& value) = 0;
};

// A MySQL table's options beside IKLR_Table; every setter marks the table changed only when the
// value differs
class IKLR_MyTable : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{A7E2C4D1-8B3F-4E6A-9C05-1F7D2B8E4A63}");
    virtual TMyTableType GetMyTableType() = 0;
    virtual void SetMyTableType(TMyTableType value) = 0;
    virtual KStringList* GetMergeTables() = 0;
    virtual void SetMergeTables(const KStringList& value) = 0;
    virtual TMyMergeInsertMethod GetMergeInsertMethod() = 0;
    virtual void SetMergeInsertMethod(TMyMergeInsertMethod value) = 0;
    virtual int GetMaxRows() = 0;
    virtual void SetMaxRows(int value) = 0;
    virtual int GetMinRows() = 0;
    virtual void SetMinRows(int value) = 0;
    virtual bool GetChecksum() = 0;
    virtual void SetChecksum(bool value) = 0;
    virtual bool GetPackKeys() = 0;
    virtual void SetPackKeys(bool value) = 0;
    virtual TMyRowFormat GetRowFormat() = 0;
    virtual void SetRowFormat(TMyRowFormat value) = 0;
    virtual bool GetDelayKeyWrite() = 0;
    virtual void SetDelayKeyWrite(bool value) = 0;
    virtual QString GetDefaultCharacterSet() = 0;
    virtual void SetDefaultCharacterSet(const QString& value) = 0;
    virtual QString GetDefaultCollation() = 0;
    virtual void SetDefaultCollation(const QString& value) = 0;
    virtual QString GetTableComment() = 0;
    virtual void SetTableComment(const QString& value) = 0;
    // The further options the server holds, "NAME=VALUE" separated by blanks
    // ("STATS_PERSISTENT=1 KEY_BLOCK_SIZE=8")
    virtual QString GetServerOptions() = 0;
    virtual void SetServerOptions(const QString& value) = 0;
    // The server's own partitioning clause ("PARTITION BY RANGE ..."); empty for none
    virtual QString GetPartitionClause() = 0;
    virtual void SetPartitionClause(const QString& value) = 0;
};

// The kinds of a user-defined function of the server
namespace klrmy {
enum TMyUDFType : uint8_t { utUnknown, utFunction, utAggregate };
}  // namespace klrmy
using klrmy::TMyUDFType;

// A parameter of a MySQL routine (no operations beyond IKLR_RoutineParameter)
class IKLR_MyRoutineParameter : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{14FDEE6F-981D-42F2-9248-C307DAD19B9E}");
};

// A MySQL stored procedure's language: always SQL
class IKLR_MyStoredProcedure : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{9667646F-C663-4628-96AF-3A8A98770808}");
    virtual QString GetLanguage() = 0;
    virtual void SetLanguage(const QString& value) = 0;
};

// A user-defined function of a shared library on the server; every setter marks the function
// changed only when the value differs
class IKLR_MyUDF : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{CC60760C-CA14-4507-A9D0-223195968862}");
    virtual void SetDLLName(const QString& value) = 0;
    virtual TKLR_Datatype GetReturnType() = 0;
    virtual void SetReturnType(TKLR_Datatype value) = 0;
    virtual TMyUDFType GetUDFType() = 0;
    virtual void SetUDFType(TMyUDFType value) = 0;
};
