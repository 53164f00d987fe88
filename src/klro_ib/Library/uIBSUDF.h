// TIBSUDF: an external function of an InterBase database (declared in the database, implemented
// in a library on the server): name, module name, entry point, input arguments and the return
// argument. It writes DECLARE EXTERNAL FUNCTION, the drop statement and the one-line definition
// shown in hints. TIBSUDFArgument is one argument with datatype, length, scale and the way it is
// passed.
//
// The function owns its arguments. An argument's owner is a plain pointer: schema objects are
// not reference counted and the function outlives its arguments.
#pragma once

#include <memory>
#include <vector>

#include "uIBFUDF.h"
#include "uIBSDBObject.h"
#include "uIBSFamily.h"
#include "uKLR_DDLList.h"
#include "uKLR_StatedObject.h"

// What another library reaches of an argument of an InterBase external function
class IKLR_IBUDFArgument : public TIBFUDFArgumentMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{3F8B2C61-9D04-4A7E-B35C-E1607A9D2B48}");
};

// The argument (uIBFUDF.h): InterBase servers know the first five mechanisms
class TIBSUDFArgument : public TUDFArgumentAccessT<TIBFamily, IKLR_IBUDFArgument> {
public:
    using TUDFArgumentAccessT::TUDFArgumentAccessT;
    explicit TIBSUDFArgument(const TIBSUDFArgument& source) : TUDFArgumentAccessT(source) {}
};

extern template class TUDFArgumentT<TIBFamily>;

class IKLR_IBExternalFunction : public virtual IKLR_ExternalFunction,
                                public virtual TIBFUDFArgumentsMethods<IKLR_IBUDFArgument> {
public:
    static constexpr TGUID IID = KLR_GUID("{B7E4A1D3-6C2F-4E85-9A0B-5D3F8C2E1A64}");
    virtual QString GetModuleName() = 0;
    virtual void SetModuleName(const QString& value) = 0;
    virtual QString GetEntryPoint() = 0;
    virtual void SetEntryPoint(const QString& value) = 0;
    virtual int GetReturnArgumentPosition() = 0;
    virtual void SetReturnArgumentPosition(int value) = 0;
    virtual TIBSUDFArgument* GetReturnArgument() = 0;
    virtual void AddArgument(TIBSUDFArgument* argument) = 0;
    virtual void RemoveArgument(TIBSUDFArgument* argument) = 0;
};

// The external function (uIBFUDF.h): the input arguments of its declare statement on one line
class TIBSUDF : public TUDFT<TIBSDBObject, TIBFamily, TIBSUDFArgument, IKLR_IBExternalFunction> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSUDF)
};

extern template class TUDFT<TIBSDBObject, TIBFamily, TIBSUDFArgument, IKLR_IBExternalFunction>;
