// The InterBase module's family record: what the units shared with the Firebird module
// (klr_ibfamily) take from the InterBase side. Static members only.
#pragma once

#include "uIBFFamily.h"
#include "uIBFObject.h"

class TIBSDatabase;
class TIBSDependency;

struct TIBFamily : TFamilyT<stInterBase, TIBSDatabase, TIBSDependency> {
    static constexpr TIBFNameTexts NameTexts{
        "Name \"%1\" is a reserved keyword. Consider using another name.",
        "Name \"%1\" is a reserved keyword. You must use another name.",
        "Name \"%1\" is an SQL-standard keyword. Consider using another name.",
        "Name \"%1\" contains special characters - this will result in a delimited identifier. Consider using another name.",
        "Name \"%1\" contains special characters. You must use another name.",
        "Name \"%1\" doesn't start with an alphabetic character - this will result in a delimited identifier. Consider using "
        "another name.",
        "Name \"%1\" doesn't start with an alphabetic character. You must use another name.",
    };
    // The server names Firebird (ServerIsFirebird): statements in the forms it accepts
    static bool Firebird3Forms(IKLR_BaseInterface* schema);
};

extern template struct TFamilyT<stInterBase, TIBSDatabase, TIBSDependency>;
