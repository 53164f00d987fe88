// The MySQL object module's own interfaces, for the program parts that work with a MySQL schema
// without linking the module (its pages, the schema migration): the server's version class, its
// default character set and the collations of a character set.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"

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
