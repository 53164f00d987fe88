// The decisions of the column dialogs ("Column Specials", "Duplicate Column"), apart from their
// widgets: which options a column's data type allows, when OK is enabled, when the new name is
// typed in upper case, and the specials a confirmed dialog stores.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class IKLR_Column;
class IKLR_FieldSpecials;

// Which check boxes of "Column Specials" are enabled
struct TFieldSpecialsEnables {
    bool UpperTrigger = false;  // dtChar and dtVarChar only
    bool IndexASC = false;      // every type but dtBLOB
    bool IndexDESC = false;
    bool AutoInc = false;       // numerical types
    bool operator==(const TFieldSpecialsEnables&) const = default;
};
TFieldSpecialsEnables KLR_FieldSpecialsEnables(TKLR_Datatype datatype);

// Which check boxes of "Duplicate Column" are enabled; a computed column to copy allows neither
struct TDuplicateFieldEnables {
    bool UpperTrigger = false;
    bool Indices = false;
    bool operator==(const TDuplicateFieldEnables&) const = default;
};
TDuplicateFieldEnables KLR_DuplicateFieldEnables(TKLR_Datatype newDatatype, bool existingComputed);

// OK of "Duplicate Column": the new name differs from the current one (case-sensitive) and is
// not empty after trimming
bool KLR_DuplicateFieldOKEnabled(const QString& currentName, const QString& newName);

// The new name is typed in upper case when the registration option is "1", or else when the
// server has no mixed-case identifiers
bool KLR_DuplicateFieldUpperCase(const QString& upperCaseOption, bool supportsMixedCase);
// The same read from the column: its schema session's registration options and the schema
// options of its relation's schema
bool KLR_DuplicateFieldUpperCase(IKLR_Column* existingColumn);

// The column's specials interface, or EIntfCastError "Field does not support IKLR_FieldSpecials"
IKLR_FieldSpecials* KLR_FieldSpecialsOf(IKLR_Column* column);

// The specials of the checked options ("Column Specials"); fsUpperFromOri is not among them
TIBSFieldSpecials KLR_FieldSpecialsFromChecks(bool upperTrigger, bool indexASC, bool indexDESC, bool autoInc);
// The specials of a duplicated column; fsUpperFromOri only with the upper-case trigger
TIBSFieldSpecials KLR_DuplicateFieldSpecials(bool upperTrigger, bool useOriginal, bool indexASC, bool indexDESC);
