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

#include "uIBSDBObject.h"
#include "uKLR_DDLList.h"
#include "uKLR_StatedObject.h"

enum TZNRUDFArgumentMechanism : uint8_t { amByValue, amByReference, amByReferenceFreeIt, amByDescriptor, amByISCDescriptor };

class TIBSUDFArgument : public TStatedObject {
public:
    // RDB$MECHANISM: 0 by value, 1 by reference, 2 by descriptor, 3 by ISC descriptor, -1 by
    // reference with FREE_IT; any other raises "Unknown UDF argument mechanism: <code>"
    TIBSUDFArgument(IKLR_BaseInterface* owner, int mechanismCode);
    // A copy of the type and passing of `source` (neither name nor owner), in the loading state
    explicit TIBSUDFArgument(const TIBSUDFArgument& source);
    TIBSUDFArgument& operator=(const TIBSUDFArgument&) = delete;

    // Marks the owner changed as well
    void Changed() override;

    IKLR_BaseInterface* GetOwner() const { return m_owner; }
    void SetOwner(IKLR_BaseInterface* owner) { m_owner = owner; }
    TZNRUDFArgumentMechanism GetMechanism() const { return m_mechanism; }
    // A BLOB is always passed by ISC descriptor
    void SetMechanism(TZNRUDFArgumentMechanism value);
    TKLR_Datatype GetArgumentType() const { return m_datatype; }
    // TIMESTAMP is kept as DATETIME
    void SetArgumentType(TKLR_Datatype value);
    // The precision when given, else 5, 9, 18, 15 for the integer and double types, else the
    // stored length; a precision that is no integer raises EConvertError
    int GetArgumentLength() const;
    void SetArgumentLength(int value);
    int GetArgumentScale() const { return m_scale; }
    void SetArgumentScale(int value);
    QString GetName() const { return m_name; }
    void SetName(const QString& value);
    int GetCharacterSetID() const { return m_characterSetID; }
    void SetCharacterSetID(int value) { m_characterSetID = value; }
    QString GetPrecision() const { return m_precision; }
    void SetPrecision(const QString& value) { m_precision = value; }
    bool GetLengthEditable() const;
    bool GetScaleEditable() const;
    QString GetDatatypeString() const;
    // The SQL type with length or precision and scale, with the mechanism words when asked
    QString GetArgumentTypeString(bool withMechanism) const;

    int Position = 0;  // RDB$ARGUMENT_POSITION

private:
    IKLR_Schema* OwnerSchema() const;

    IKLR_BaseInterface* m_owner = nullptr;  // not counted
    TZNRUDFArgumentMechanism m_mechanism = amByReference;
    TKLR_Datatype m_datatype = dtUnknown;
    int m_length = 0;
    int m_scale = 0;
    int m_characterSetID = 0;
    QString m_precision;
    QString m_name;
};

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
};

class TIBSUDF : public TIBSDBObject, public virtual IKLR_Dropable, public virtual IKLR_IBExternalFunction {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSUDF)
    TIBSUDF() = default;
    ~TIBSUDF() override;

    // A function without return argument gets one by reference at position 0
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    QString GetCreateSQL() override;
    // One item "Declare UDF"
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_ExternalFunction
    QString GetFunctionDef(bool withName) override;
    QString GetDLLName() override { return m_moduleName; }

    // IKLR_IBExternalFunction
    QString GetModuleName() override { return m_moduleName; }
    void SetModuleName(const QString& value) override;
    QString GetEntryPoint() override { return m_entryPoint; }
    void SetEntryPoint(const QString& value) override;
    int GetReturnArgumentPosition() override { return m_returnPosition; }
    void SetReturnArgumentPosition(int value) override;
    TIBSUDFArgument* GetReturnArgument() override { return m_returnArgument.get(); }
    // At the return position it replaces the return argument; else appended to the inputs
    void AddArgument(TIBSUDFArgument* argument) override;
    void RemoveArgument(TIBSUDFArgument* argument) override;
    const std::vector<std::unique_ptr<TIBSUDFArgument>>& GetInputArguments() const { return m_inputs; }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP EXTERNAL FUNCTION ") + GetDelimitedName(); }
    bool GetCanDrop() override { return true; }

private:
    QString m_moduleName;
    QString m_entryPoint;
    std::vector<std::unique_ptr<TIBSUDFArgument>> m_inputs;
    std::unique_ptr<TIBSUDFArgument> m_returnArgument;
    int m_returnPosition = 0;
};
