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
class IKLR_IBUDFArgument {
public:
    static constexpr TGUID IID = KLR_GUID("{3F8B2C61-9D04-4A7E-B35C-E1607A9D2B48}");
    virtual ~IKLR_IBUDFArgument() = default;
    virtual QString GetArgumentName() = 0;
    virtual void SetArgumentName(const QString& value) = 0;
    virtual int GetArgumentPosition() = 0;
    virtual void SetArgumentPosition(int value) = 0;
    virtual TKLR_Datatype GetArgumentDatatype() = 0;
    virtual void SetArgumentDatatype(TKLR_Datatype value) = 0;
    // The length text when set, else a fixed length per type, else the stored length
    virtual int GetLength() = 0;
    virtual void SetLength(int value) = 0;
    virtual int GetScale() = 0;
    virtual void SetScale(int value) = 0;
    virtual int GetArgumentCharacterSetID() = 0;
    virtual void SetArgumentCharacterSetID(int value) = 0;
    virtual QString GetLengthText() = 0;
    virtual void SetLengthText(const QString& value) = 0;
};

// The argument (uIBFUDF.h): InterBase servers know the first five mechanisms
class TIBSUDFArgument : public TUDFArgumentT<TIBFamily>, public IKLR_IBUDFArgument {
public:
    using TUDFArgumentT::TUDFArgumentT;
    explicit TIBSUDFArgument(const TIBSUDFArgument& source) : TUDFArgumentT(source), IKLR_IBUDFArgument() {}

    QString GetArgumentName() override { return GetName(); }
    void SetArgumentName(const QString& value) override { SetName(value); }
    int GetArgumentPosition() override { return Position; }
    void SetArgumentPosition(int value) override { Position = value; }
    TKLR_Datatype GetArgumentDatatype() override { return GetArgumentType(); }
    void SetArgumentDatatype(TKLR_Datatype value) override { SetArgumentType(value); }
    int GetLength() override { return GetArgumentLength(); }
    void SetLength(int value) override { SetArgumentLength(value); }
    int GetScale() override { return GetArgumentScale(); }
    void SetScale(int value) override { SetArgumentScale(value); }
    int GetArgumentCharacterSetID() override { return GetCharacterSetID(); }
    void SetArgumentCharacterSetID(int value) override { SetCharacterSetID(value); }
    QString GetLengthText() override { return GetPrecision(); }
    void SetLengthText(const QString& value) override { SetPrecision(value); }
};

extern template class TUDFArgumentT<TIBFamily>;

class IKLR_IBExternalFunction : public virtual IKLR_ExternalFunction {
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

    // The same through the argument interface, for libraries that cannot reach the module's
    // classes. The input arguments in order:
    virtual std::vector<IKLR_IBUDFArgument*> GetInputArgumentList() = 0;
    virtual IKLR_IBUDFArgument* GetReturnArgumentObject() = 0;
    // A new argument of this function passed by the RDB$MECHANISM code (an unknown code raises
    // "Unknown UDF argument mechanism: <code>"); the caller owns it until AdoptArgument
    virtual std::unique_ptr<IKLR_IBUDFArgument> NewArgument(int mechanismCode) = 0;
    // Takes the argument over (one made by NewArgument or CopyArgument of any function)
    virtual void AdoptArgument(std::unique_ptr<IKLR_IBUDFArgument> argument) = 0;
    // A copy of the type and passing of another function's argument (neither name nor owner)
    virtual std::unique_ptr<IKLR_IBUDFArgument> CopyArgument(IKLR_IBUDFArgument* source) = 0;
};

// The external function (uIBFUDF.h): the input arguments of its declare statement on one line
class TIBSUDF : public TUDFT<TIBSDBObject, TIBFamily, TIBSUDFArgument, IKLR_IBExternalFunction> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSUDF)

    std::vector<IKLR_IBUDFArgument*> GetInputArgumentList() override;
    IKLR_IBUDFArgument* GetReturnArgumentObject() override { return GetReturnArgument(); }
    std::unique_ptr<IKLR_IBUDFArgument> NewArgument(int mechanismCode) override;
    void AdoptArgument(std::unique_ptr<IKLR_IBUDFArgument> argument) override;
    std::unique_ptr<IKLR_IBUDFArgument> CopyArgument(IKLR_IBUDFArgument* source) override;
};

extern template class TUDFT<TIBSDBObject, TIBFamily, TIBSUDFArgument, IKLR_IBExternalFunction>;
