// TMySQLRoutineParameter: a parameter of a MySQL stored procedure or function, or a function's
// result. It is made by its routine, filled from one entry of the catalogue's parameter text
// (ParseParamType), and any change of it marks the routine changed.
//
// Beyond the data type, length and scale the parameter keeps what follows the type in the
// catalogue's text (UNSIGNED, ZEROFILL, a character set, a collation, the values of a set or an
// enumeration) and writes it back after the type, so a routine saved again keeps its types.
#pragma once

#include <array>

#include "uKLR_MyInterfaces.h"
#include "uMySQLObject.h"

// The direction words, indexed by TKLR_RoutineParamType
extern const std::array<const char*, 4> PARAMETERTYPE_STR;
// "OUT", "INOUT", "RESULT" (any case) as their directions; any other text is rptIn
TKLR_RoutineParamType MySQLRoutineParamType(const QString& text);

class TMySQLRoutineParameter : public TMySQLObject,
                               public virtual IKLR_MyRoutineParameter,
                               public virtual IKLR_RoutineParameter {
public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLRoutineParameter)
    explicit TMySQLRoutineParameter(TKLR_RoutineParamType direction = rptIn) : m_direction(direction) {}

    // Marks the routine changed as well
    void Changed() override;
    IKLR_Schema* GetCurrentSchema() override;
    TKLR_ObjectType GetObjectType() override { return otRoutineParameter; }
    // A result without a name is "RETURN_VALUE"
    QString GetName() override;
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;

    // IKLR_RoutineParameter
    IKLR_Routine* GetRoutine() override { return m_routine; }
    void SetRoutine(IKLR_Routine* value) override { m_routine = value; }
    TKLR_Datatype GetDatatype() override { return m_datatype; }
    void SetDatatype(TKLR_Datatype value) override;
    QString GetDatatypeString() override;
    void SetDatatypeString(const QString& value) override;
    // The type with its length, or length and scale for a decimal, then the rest of the type text
    QString GetDatatypeStringFull() override;
    TKLR_RoutineParamType GetParameterType() override { return m_direction; }
    void SetParameterType(TKLR_RoutineParamType value) override;
    // Empty for a type that takes no length
    QString GetLength() override;
    void SetLength(const QString& value) override;
    QString GetScale() override { return m_scale; }
    void SetScale(const QString& value) override;
    QString GetPrecision() override { return m_precision; }
    void SetPrecision(const QString& value) override;
    QString GetParamDefault() override { return m_default; }
    void SetParamDefault(const QString& value) override;
    IKLR_Domain* GetDomain() override { return m_domain; }
    void SetDomain(IKLR_Domain* value) override { m_domain = value; }

    // What follows the type and its parentheses ("unsigned", "charset utf8mb4"), as written
    QString GetTypeSuffix() const { return m_typeSuffix; }
    void SetTypeSuffix(const QString& value);
    // The type name as read when the module has no data type for it
    void SetRawType(const QString& value) { m_rawType = value; }

private:
    IKLR_Routine* m_routine = nullptr;
    TKLR_Datatype m_datatype = dtUnknown;
    TKLR_RoutineParamType m_direction;
    QString m_length, m_scale, m_default, m_precision, m_typeSuffix, m_rawType;
    IKLR_Domain* m_domain = nullptr;
};

// Fills the parameter from one entry of a routine's parameter text ("INOUT total decimal(10,2)")
// or from a function's return text (`isResult`)
void ParseParamType(TMySQLRoutineParameter* parameter, const QString& text, bool isResult);
