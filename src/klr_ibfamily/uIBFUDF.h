// TUDFT: an external function (declared in the database, implemented in a library on the
// server) over a module's database-object base, its family record, its argument class and the
// module's external-function interface: module name, entry point, input arguments and the return
// argument. It writes DECLARE EXTERNAL FUNCTION, the drop statement and the one-line definition
// shown in hints. TUDFArgumentT is one argument with datatype, length, scale and the way it is
// passed.
//
// The record answers where the modules differ:
//   Fam::UDFNullMechanism          rdb$mechanism 5 (by reference with NULL) is known
//   Fam::UDFPrecisionOnlyWithScale an argument's precision is its length only for the types
//                                  that take a scale
//   Fam::UDFArgumentLines          the input arguments one a line, with their mechanism (else
//                                  on one line without)
//
// The function owns its arguments. An argument's owner is a plain pointer: schema objects are
// not reference counted and the function outlives its arguments. A system function (one the
// server ships) has no declare statement and cannot be dropped. Bodies in uIBFUDFImpl.h.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_StatedObject.h"

// How an argument is passed; InterBase servers know the first five
enum TZNRUDFArgumentMechanism : uint8_t {
    amByValue,
    amByReference,
    amByReferenceFreeIt,
    amByDescriptor,
    amByISCDescriptor,
    amByScalarArrayDescriptor,
    amByReferenceWithNULL
};

// The RDB$MECHANISM code of a passing (-1 by reference with FREE_IT)
inline int IBFUDFMechanismCode(TZNRUDFArgumentMechanism mechanism) {
    switch (mechanism) {
    case amByValue: return 0;
    case amByReference: return 1;
    case amByReferenceFreeIt: return -1;
    case amByDescriptor: return 2;
    case amByISCDescriptor: return 3;
    case amByScalarArrayDescriptor: return 4;
    case amByReferenceWithNULL: return 5;
    }
    return 1;
}

template <class Fam>
class TUDFArgumentT : public TStatedObject {
public:
    // RDB$MECHANISM: 0 by value, 1 by reference, 2 by descriptor, 3 by ISC descriptor, -1 by
    // reference with FREE_IT, 5 by reference with NULL where the record knows it; any other
    // raises "Unknown UDF argument mechanism: <code>"
    TUDFArgumentT(IKLR_BaseInterface* owner, int mechanismCode);
    // A copy of the type and passing of `source` (neither name nor owner), in the loading state
    explicit TUDFArgumentT(const TUDFArgumentT& source);
    TUDFArgumentT& operator=(const TUDFArgumentT&) = delete;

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
    // The SQL type with length or precision and scale, with the mechanism words when asked (an
    // argument by reference with NULL adds " NULL"); amByScalarArrayDescriptor raises "Unknown
    // argument mechanism"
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

// What a library outside the modules reaches of an argument (the schema migration plug-ins,
// which see the modules through their interfaces only): one method set, each module's argument
// interface adds its own identity. TUDFArgumentAccessT answers it over TUDFArgumentT.
class TIBFUDFArgumentMethods {
public:
    virtual ~TIBFUDFArgumentMethods() = default;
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
    // The RDB$MECHANISM code the argument is passed by (0 by value ... 5 by reference with NULL)
    virtual int GetMechanismCode() = 0;
};

template <class Fam, class Iface>
class TUDFArgumentAccessT : public TUDFArgumentT<Fam>, public Iface {
    using Arg = TUDFArgumentT<Fam>;

public:
    using AccessInterface = Iface;
    using Arg::Arg;
    TUDFArgumentAccessT(const TUDFArgumentAccessT& source) : Arg(source), Iface() {}

    QString GetArgumentName() override { return Arg::GetName(); }
    void SetArgumentName(const QString& value) override { Arg::SetName(value); }
    int GetArgumentPosition() override { return Arg::Position; }
    void SetArgumentPosition(int value) override { Arg::Position = value; }
    TKLR_Datatype GetArgumentDatatype() override { return Arg::GetArgumentType(); }
    void SetArgumentDatatype(TKLR_Datatype value) override { Arg::SetArgumentType(value); }
    int GetLength() override { return Arg::GetArgumentLength(); }
    void SetLength(int value) override { Arg::SetArgumentLength(value); }
    int GetScale() override { return Arg::GetArgumentScale(); }
    void SetScale(int value) override { Arg::SetArgumentScale(value); }
    int GetArgumentCharacterSetID() override { return Arg::GetCharacterSetID(); }
    void SetArgumentCharacterSetID(int value) override { Arg::SetCharacterSetID(value); }
    QString GetLengthText() override { return Arg::GetPrecision(); }
    void SetLengthText(const QString& value) override { Arg::SetPrecision(value); }
    int GetMechanismCode() override { return IBFUDFMechanismCode(Arg::GetMechanism()); }
};

// What a library outside the modules reaches of an external function's arguments, through the
// argument interface of its module
template <class ArgIface>
class TIBFUDFArgumentsMethods {
public:
    virtual ~TIBFUDFArgumentsMethods() = default;
    // The input arguments in order
    virtual std::vector<ArgIface*> GetInputArgumentList() = 0;
    virtual ArgIface* GetReturnArgumentObject() = 0;
    // A new argument of this function passed by the RDB$MECHANISM code (an unknown code raises
    // "Unknown UDF argument mechanism: <code>"); the caller owns it until AdoptArgument
    virtual std::unique_ptr<ArgIface> NewArgument(int mechanismCode) = 0;
    // Takes the argument over (one made by NewArgument or CopyArgument of any function of the
    // module); raises for an argument of another module
    virtual void AdoptArgument(std::unique_ptr<ArgIface> argument) = 0;
    // A copy of the type and passing of another function's argument of the module (neither name
    // nor owner); nullptr for an argument of another module
    virtual std::unique_ptr<ArgIface> CopyArgument(ArgIface* source) = 0;
};

// The methods of each module's interface that the other's lacks carry no `override` here
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif

template <class Base, class Fam, class Arg, class Iface>
class TUDFT : public Base, public virtual IKLR_Dropable, public virtual Iface {
public:
    using ArgumentList = std::vector<std::unique_ptr<Arg>>;

    TUDFT() = default;
    ~TUDFT() override;

    // A function without return argument gets one by reference at position 0
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }
    // Module, entry point, return position and arguments (copies); not the system flag
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    // The declare statement; an empty text for a system function
    QString GetCreateSQL() override;
    // One item "Declare UDF"; none for a system function
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_ExternalFunction
    QString GetFunctionDef(bool withName) override;
    QString GetDLLName() override { return m_moduleName; }

    // The module's interface
    QString GetModuleName() { return m_moduleName; }
    void SetModuleName(const QString& value);
    QString GetEntryPoint() { return m_entryPoint; }
    void SetEntryPoint(const QString& value);
    int GetReturnArgumentPosition() { return m_returnPosition; }
    void SetReturnArgumentPosition(int value);
    Arg* GetReturnArgument() { return m_returnArgument.get(); }
    // At the return position it replaces the return argument; else appended to the inputs
    void AddArgument(Arg* argument);
    void RemoveArgument(Arg* argument);
    const ArgumentList& GetInputArguments() { return m_inputs; }
    const ArgumentList& GetInputArguments() const { return m_inputs; }
    // The arguments through the module's argument interface (TIBFUDFArgumentsMethods)
    using ArgIface = typename Arg::AccessInterface;
    std::vector<ArgIface*> GetInputArgumentList();
    ArgIface* GetReturnArgumentObject() { return m_returnArgument.get(); }
    std::unique_ptr<ArgIface> NewArgument(int mechanismCode);
    void AdoptArgument(std::unique_ptr<ArgIface> argument);
    std::unique_ptr<ArgIface> CopyArgument(ArgIface* source);
    // rdb$system_flag 1: shipped with the server
    bool GetSystemUDF() { return m_systemUDF; }
    void SetSystemUDF(bool value) { m_systemUDF = value; }

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP EXTERNAL FUNCTION ") + this->GetDelimitedName(); }
    bool GetCanDrop() override { return !m_systemUDF; }

private:
    QString m_moduleName;
    QString m_entryPoint;
    ArgumentList m_inputs;
    std::unique_ptr<Arg> m_returnArgument;
    int m_returnPosition = 0;
    bool m_systemUDF = false;
};

#ifdef __clang__
#pragma clang diagnostic pop
#endif
