// What the shared external function page needs of a module's own function and argument classes
// (TIBFUDFAccess): the family page and its argument grid never name a module class. Arguments
// are reached by row: 0 .. InputCount - 1 the input arguments in order, kReturnRow the return
// argument. TIBFUDFAccessT (uIBFUDFAccessImpl.h) is the one implementation, over a module's kinds
// record (Function, Argument, Iface with IfaceName); each module instantiates it once.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class IKLR_BaseInterface;

class TIBFUDFAccess {
public:
    static constexpr int kReturnRow = -1;

    virtual ~TIBFUDFAccess() = default;
    // The module's function behind an object (EIntfCastError for another object), or nullptr
    virtual IKLR_BaseInterface* Attach(IKLR_BaseInterface* object) const = 0;

    virtual QString ModuleName(IKLR_BaseInterface* function) const = 0;
    virtual void SetModuleName(IKLR_BaseInterface* function, const QString& value) const = 0;
    virtual QString EntryPoint(IKLR_BaseInterface* function) const = 0;
    virtual void SetEntryPoint(IKLR_BaseInterface* function, const QString& value) const = 0;
    // One of the server's own functions
    virtual bool System(IKLR_BaseInterface* function) const = 0;

    virtual int InputCount(IKLR_BaseInterface* function) const = 0;
    // Whether the row has an argument
    virtual bool HasArgument(IKLR_BaseInterface* function, int row) const = 0;
    virtual TKLR_Datatype Type(IKLR_BaseInterface* function, int row) const = 0;
    virtual void SetType(IKLR_BaseInterface* function, int row, TKLR_Datatype value) const = 0;
    // The type's text as the type lists name it
    virtual QString TypeText(IKLR_BaseInterface* function, int row) const = 0;
    virtual int Length(IKLR_BaseInterface* function, int row) const = 0;
    virtual void SetLength(IKLR_BaseInterface* function, int row, int value) const = 0;
    virtual int Scale(IKLR_BaseInterface* function, int row) const = 0;
    virtual void SetScale(IKLR_BaseInterface* function, int row, int value) const = 0;
    virtual bool LengthEditable(IKLR_BaseInterface* function, int row) const = 0;
    virtual bool ScaleEditable(IKLR_BaseInterface* function, int row) const = 0;
    // A TZNRUDFArgumentMechanism
    virtual int Mechanism(IKLR_BaseInterface* function, int row) const = 0;
    virtual void SetMechanism(IKLR_BaseInterface* function, int row, int value) const = 0;

    // A new input argument passed by reference, at the position after the last one
    virtual void AddInput(IKLR_BaseInterface* function) const = 0;
    virtual void RemoveInput(IKLR_BaseInterface* function, int row) const = 0;
};
