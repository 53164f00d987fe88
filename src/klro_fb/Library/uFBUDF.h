// TFBUDF: an external function of a Firebird database (the family's TUDFT, uIBFUDF.h) and
// TFBUDFArgument, one of its arguments. Firebird knows the seven mechanisms, among them by
// reference with NULL (rdb$mechanism 5), written as the type followed by NULL; the declare
// statement has one input argument a line, with its mechanism. A system function has no declare
// statement (GetCreateSQL answers an empty text) and cannot be dropped.
//
// IKLR_FbExternalFunction keeps its GUID and method order: the schema migration plug-ins call
// it.
#pragma once

#include <memory>
#include <vector>

#include "uFBDBObject.h"
#include "uFBFamily.h"
#include "uIBFUDF.h"

class TFBUDFArgument : public TUDFArgumentT<TFBFamily> {
public:
    using TUDFArgumentT::TUDFArgumentT;
    explicit TFBUDFArgument(const TFBUDFArgument& source) : TUDFArgumentT(source) {}
};

extern template class TUDFArgumentT<TFBFamily>;

class IKLR_FbExternalFunction : public virtual IKLR_ExternalFunction {
public:
    static constexpr TGUID IID = KLR_GUID("{667DEA6A-F35C-44BC-BE7A-B90C13629086}");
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
