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

}  // namespace klrorcl

class IKLR_OrclSchema : public virtual IKLR_Schema {
public:
    static constexpr TGUID IID = KLR_GUID("{3A6F5D2E-81C4-4B9F-9E27-5C0D8B41A7F3}");
    // The version detected when the connection was set; vUnknown before
    virtual klrorcl::TVersion GetVersion() = 0;
};
