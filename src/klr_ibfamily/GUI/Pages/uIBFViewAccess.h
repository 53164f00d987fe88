// What the shared view page needs of a module's own view and column classes beyond the object
// interfaces (TIBFViewAccess). TIBFViewAccessT (uIBFViewAccessImpl.h) is the one implementation,
// over a module's kinds record (View, Field, AsSchema(iface), NameMaskInputs(schema, upper));
// each module instantiates it once.
#pragma once

#include "uIBEditorMasks.h"

class IKLR_Schema;
class IKLR_View;

class TIBFViewAccess {
public:
    virtual ~TIBFViewAccess() = default;
    // A new column of the module's class, marked new, related to the view and added last; false
    // for a view of another module
    virtual bool AddNewColumn(IKLR_View* view) const = 0;
    // Moves the view's `index`-th column one place up or down
    virtual void MoveColumn(IKLR_View* view, int index, bool up) const = 0;
    // The inputs of the column name mask of a schema
    virtual TIBNameMaskInputs NameMaskInputs(IKLR_Schema* schema, bool upperCaseOption) const = 0;
};
