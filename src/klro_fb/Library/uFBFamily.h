// The Firebird module's family record: what the units shared with the InterBase module
// (klr_ibfamily) take from the Firebird side. Static members only.
#pragma once

#include "uIBFFamily.h"
#include "uIBFObject.h"

class TFBSchema;
class TFBDependency;

struct TFBFamily : TFamilyT<stFirebird, TFBSchema, TFBDependency> {
    static constexpr TIBFNameTexts NameTexts{
        "Name '%1' is a reserved keyword. Consider using another name.",
        "Name '%1' is a reserved keyword. You must use another name.",
        "Name '%1' is an SQL92/99 keyword. Consider using another name.",
        "Name \"%1\" contains special characters - this will result in a delimited identifier. Consider using another name.",
        "Name \"%1\" contains special characters. You must use another name.",
        "Name '%1' doesn't start with an alphabetic character - this will result in a delimited identifier. Consider using "
        "another name.",
        "Name '%1' doesn't start with an alphabetic character. You must use another name.",
    };
    // The schema's server is Firebird 3 or newer: statements in the forms it accepts
    static bool Firebird3Forms(IKLR_BaseInterface* schema);
};

extern template struct TFamilyT<stFirebird, TFBSchema, TFBDependency>;
