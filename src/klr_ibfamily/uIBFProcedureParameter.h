// TProcedureParameterT: one input or output parameter of a stored procedure, over a module's
// object base, its family record and the module's parameter class (Self, which Copy makes). It
// holds the datatype with length, precision, scale, character set and the default value, writes
// the parameter's type texts and marks its procedure changed when it changes.
//
// The record answers how defaults are kept: `Fam::ParameterDefaults` (false: the default is
// always empty and setting one is ignored) and `Fam::ParameterDefaultsSupported(schema)` (the
// server takes input defaults; without it a non-empty default is refused).
//
// TProcedureParameterListT is the typed list a procedure keeps its parameters in;
// IBFParameterString and IBFParameterSQLString are the display and the statement texts.
// Bodies in uIBFProcedureParameterImpl.h.
#pragma once

#include <vector>

#include "uIBFFieldDef.h"
#include "uKLR_DBInterfaces.h"

template <class Base, class Fam, class Self>
class TProcedureParameterT : public Base, public virtual IKLR_RoutineParameter {
public:
    TProcedureParameterT() = default;
    explicit TProcedureParameterT(IKLR_StoredProcedure* routine) : m_routine(routine) {}

    // A parameter that is not loading marks its routine changed as well
    void Changed() override;
    IKLR_Schema* GetCurrentSchema() override { return m_routine ? m_routine->GetSchema() : nullptr; }
    TKLR_ObjectType GetObjectType() override { return otRoutineParameter; }

    // A new parameter with every attribute but the number; its routine becomes `newOwner`
    Self* Copy(IKLR_StoredProcedure* newOwner);
    IKLR_BaseInterface* Copy() override { return Copy(m_routine); }

    // IKLR_RoutineParameter
    TKLR_Datatype GetDatatype() override { return m_datatype; }
    // BLOB takes the segment length 80 unless loading
    void SetDatatype(TKLR_Datatype value) override;
    QString GetDatatypeString() override;
    void SetDatatypeString(const QString& value) override;
    QString GetDatatypeStringFull() override;
    IKLR_Routine* GetRoutine() override { return m_routine; }
    void SetRoutine(IKLR_Routine* value) override { m_routine = dynamic_cast<IKLR_StoredProcedure*>(value); }
    void SetParameterType(TKLR_RoutineParamType value) override { m_parameterType = value; }
    TKLR_RoutineParamType GetParameterType() override { return m_parameterType; }
    // CHAR, VARCHAR and BLOB: the field length; NUMERIC and DECIMAL by the storage type
    // (SMALLINT 5, INTEGER 9, BIGINT 18, DOUBLE 15, or the precision once set)
    QString GetLength() override;
    // Empty text: nothing; a text that is no integer raises EConvertError
    void SetLength(const QString& value) override;
    // NUMERIC and DECIMAL only; an empty scale becomes "0"
    QString GetScale() override;
    void SetScale(const QString& value) override;
    QString GetPrecision() override { return m_precision; }
    void SetPrecision(const QString& value) override;
    QString GetParamDefault() override { return m_paramDefault; }
    // Refused (EAttributeCannotBeModified "Default") for a non-empty text where the server takes
    // no defaults
    void SetParamDefault(const QString& value) override;
    IKLR_Domain* GetDomain() override { return nullptr; }
    void SetDomain(IKLR_Domain*) override {}

    bool GetLengthEditable() const;
    bool GetScaleEditable() const { return m_datatype == dtNumeric || m_datatype == dtDecimal; }
    bool GetCharacterSetPossible() const { return SupportsCharacterSet(m_datatype); }
    int GetParameterNumber() const { return m_parameterNumber; }
    void SetParameterNumber(int value);
    QString GetCharacterSet() const { return m_characterSet; }
    void SetCharacterSet(const QString& value);
    int GetCharacterSetID() const { return m_characterSetID; }
    void SetCharacterSetID(int value) { m_characterSetID = value; }
    int GetFieldLength() const { return m_fieldLength; }
    TKLR_Datatype GetStorageDatatype() const { return m_storageDatatype; }
    // The new length; for NUMERIC and DECIMAL (not loading) it becomes the precision
    void SetFieldLength(int length);
    // From the catalogue: field type and sub type, precision, scale (positive); an integer type
    // with a scale becomes NUMERIC
    void SetTypeInformation(int fieldType, int subType, int precision, int scale);

private:
    IKLR_StoredProcedure* m_routine = nullptr;  // not counted
    QString m_paramDefault;
    int m_parameterNumber = 0;
    TKLR_RoutineParamType m_parameterType = rptIn;
    TKLR_Datatype m_datatype = dtUnknown;
    int m_fieldLength = 0;
    TKLR_Datatype m_storageDatatype = dtUnknown;
    QString m_scale;
    QString m_precision;
    QString m_characterSet;
    int m_characterSetID = 0;
};

// What a library outside the modules reaches of a procedure parameter beside
// IKLR_RoutineParameter (the schema migration plug-ins); each module's parameter interface adds
// its identity, TProcedureParameterAccessT answers it
class TIBFProcedureParameterMethods : public virtual IKLR_RoutineParameter {
public:
    // The name of the procedure the parameter belongs to (empty without one)
    virtual QString GetProcedureName() = 0;
    virtual int GetParameterNumber() = 0;
    virtual void SetParameterNumber(int value) = 0;
    virtual QString GetCharacterSet() = 0;
    virtual void SetCharacterSet(const QString& value) = 0;
};

template <class Parameter, class Iface>
class TProcedureParameterAccessT : public Parameter, public virtual Iface {
public:
    using Parameter::Parameter;
    using Parameter::GetCharacterSet;
    using Parameter::GetParameterNumber;
    QString GetProcedureName() override { return this->GetRoutine() ? this->GetRoutine()->GetName() : QString(); }
    int GetParameterNumber() override { return Parameter::GetParameterNumber(); }
    void SetParameterNumber(int value) override { Parameter::SetParameterNumber(value); }
    QString GetCharacterSet() override { return Parameter::GetCharacterSet(); }
    void SetCharacterSet(const QString& value) override { Parameter::SetCharacterSet(value); }
};

// The display text: [delimited name and a blank,] the datatype's name, "(length,scale)" for
// NUMERIC and DECIMAL, "(length)" for CHAR and VARCHAR
template <class P>
QString IBFParameterString(P* parameter, bool withName) {
    QString s = parameter->GetDatatypeString();
    if (withName) {
        IKLR_Schema* schema = parameter->GetCurrentSchema();
        const QString name = schema ? schema->GetObjectDelimitedName(parameter->GetName(), false) : parameter->GetName();
        s = name + QLatin1Char(' ') + s;
    }
    const TKLR_Datatype t = parameter->GetDatatype();
    if (t == dtNumeric || t == dtDecimal) s += QStringLiteral("(%1,%2)").arg(parameter->GetLength(), parameter->GetScale());
    else if (t == dtChar || t == dtVarChar) s += QStringLiteral("(%1)").arg(parameter->GetFieldLength());
    return s;
}

// The text in CREATE and ALTER PROCEDURE: the display text with the name, and CHARACTER SET when
// it differs from the database's default (without a default, NONE is not written)
template <class P>
QString IBFParameterSQLString(P* parameter) {
    QString s = IBFParameterString(parameter, true);
    const QString charset = parameter->GetCharacterSet();
    IKLR_Schema* schema = parameter->GetCurrentSchema();
    const QString defaultCharset = schema ? schema->GetDefaultCharacterset() : QString();
    if (parameter->GetCharacterSetPossible() && !charset.isEmpty() && charset != defaultCharset) {
        if (!defaultCharset.isEmpty() || charset != QLatin1String("NONE")) s += QStringLiteral(" CHARACTER SET ") + charset;
    }
    return s;
}

template <class P>
class TProcedureParameterListT {
public:
    explicit TProcedureParameterListT(bool ownsObjects) : m_ownsObjects(ownsObjects) {}
    ~TProcedureParameterListT() { Clear(); }
    TProcedureParameterListT(const TProcedureParameterListT&) = delete;
    TProcedureParameterListT& operator=(const TProcedureParameterListT&) = delete;

    int Count() const { return int(m_items.size()); }
    P* Get(int index) const { return m_items.at(size_t(index)); }
    void Put(int index, P* parameter);
    int Add(P* parameter);
    int IndexOf(P* parameter) const;
    // Takes the item out without freeing it
    P* Extract(P* parameter);
    // Takes the item out and frees it when the list owns its items
    void Remove(P* parameter);
    void Clear();
    int GetInputParamCount() const;
    int GetOutputParamCount() const;

private:
    bool m_ownsObjects;
    std::vector<P*> m_items;
};
