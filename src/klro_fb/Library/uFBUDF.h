// TFBUDF: an external function of a Firebird database (the family's TUDFT, uIBFUDF.h) and
// TFBUDFArgument, one of its arguments. Firebird knows the seven mechanisms, among them by
// reference with NULL (rdb$mechanism 5), written as the type followed by NULL; the declare
// statement has one input argument a line, with its mechanism. A system function has no declare
// statement (GetCreateSQL answers an empty text) and cannot be dropped.
//
// IKLR_FbExternalFunction keeps its GUID: the schema migration plug-ins call it, and reach the
// arguments through IKLR_FBUDFArgument (the family's method set, as the InterBase module's).
#pragma once

#include <memory>
#include <vector>

#include "uFBDBObject.h"
#include "uFBFamily.h"
#include "uIBFUDF.h"

// What another library reaches of an argument of a Firebird external function
class IKLR_FBUDFArgument : public TIBFUDFArgumentMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{C41D7E93-2A58-4B06-9F3E-71B5D2A86C04}");
};

class TFBUDFArgument : public TUDFArgumentAccessT<TFBFamily, IKLR_FBUDFArgument> {
public:
    using TUDFArgumentAccessT::TUDFArgumentAccessT;
    explicit TFBUDFArgument(const TFBUDFArgument& source) : TUDFArgumentAccessT(source) {}
};

extern template class TUDFArgumentT<TFBFamily>;

class IKLR_FbExternalFunction : public virtual IKLR_ExternalFunction,
                                public virtual TIBFUDFArgumentsMethods<IKLR_FBUDFArgument> {
public:
    static constexpr TGUID IID = KLR_GUID("{667DEA6A-F35C-44BC-BE7A-B90C13629086}");
    virtual QString GetModuleName() = 0;
    virtual void SetModuleName(const QString& value) = 0;
    virtual QString GetEntryPoint() = 0;
    virtual void SetEntryPoint(const QString& value) = 0;
    virtual const std::vector<std::unique_ptr<TFBUDFArgument>>& GetInputArguments() = 0;
    virtual TFBUDFArgument* GetReturnArgument() = 0;
    virtual int GetReturnArgumentPosition() = 0;
    virtual void SetReturnArgumentPosition(int value) = 0;
    virtual bool GetSystemUDF() = 0;
    virtual void SetSystemUDF(bool value) = 0;
    // The function owns the argument from then on
    virtual void AddArgument(TFBUDFArgument* argument) = 0;
    virtual void RemoveArgument(TFBUDFArgument* argument) = 0;
};

class TFBUDF : public TUDFT<TFBDBObject, TFBFamily, TFBUDFArgument, IKLR_FbExternalFunction> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBUDF)
};

extern template class TUDFT<TFBDBObject, TFBFamily, TFBUDFArgument, IKLR_FbExternalFunction>;
