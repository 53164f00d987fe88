// TMySQLRoutineParameter: a parameter of a MySQL stored procedure or function, or a function's
// result. It is made by its routine, filled from one entry of the catalogue's parameter text
// (ParseParamType), and any change of it marks the routine changed.
//
// Beyond the data type, length and scale the parameter keeps what follows the type in the
// catalogue's text (UNSIGNED, ZEROFILL, a character set, a collation, the values of a set or an
// enumeration) and writes it back after the type, so a routine saved again keeps its types.
//
// The type, its length, scale and precision, the direction and the default, their copy and the
// state saved at Loaded are the object model's parameter (klrmodel::TParameterT); a MySQL
// parameter has no user type.
#pragma once

#include <array>

#include "uKLR_ModelRoutine.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLModule.h"
#include "uMySQLObject.h"

// The direction words, indexed by TKLR_RoutineParamType
extern const std::array<const char*, 4> PARAMETERTYPE_STR;
// "OUT", "INOUT", "RESULT" (any case) as their directions; any other text is rptIn
TKLR_RoutineParamType MySQLRoutineParamType(const QString& text);

class TMySQLRoutineParameter : public klrmodel::TParameterT<TMySQLObject, TMySQLModule>, public virtual IKLR_MyRoutineParameter {
    using Model = klrmodel::TParameterT<TMySQLObject, TMySQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMySQLRoutineParameter)
    explicit TMySQLRoutineParameter(TKLR_RoutineParamType direction = rptIn) { m_s.Type = direction; }

    // A result without a name is "RETURN_VALUE"
    QString GetName() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TMessageList* SaveMessages() override;

    // IKLR_RoutineParameter (the rest is the model's)
    // The data type's name, and the data type of a name
    QString GetDatatypeString() override;
    void SetDatatypeString(const QString& value) override;
    // The type with its length, or length and scale for a decimal, then the rest of the type text
    QString GetDatatypeStringFull() override;
    QString GetScale() override { return m_s.Scale; }

    // What follows the type and its parentheses ("unsigned", "charset utf8mb4"), as written
    QString GetTypeSuffix() const { return m_my.TypeSuffix; }
    void SetTypeSuffix(const QString& value) { klrmodel::SetAndTell(*this, m_my.TypeSuffix, value); }
    // The type name as read when the module has no data type for it
    void SetRawType(const QString& value) { m_my.RawType = value; }

private:
    struct TMyState {
        QString TypeSuffix, RawType;
    } m_my;
};

extern template class klrmodel::TParameterT<TMySQLObject, TMySQLModule>;

// Fills the parameter from one entry of a routine's parameter text ("INOUT total decimal(10,2)")
// or from a function's return text (`isResult`)
void ParseParamType(TMySQLRoutineParameter* parameter, const QString& text, bool isResult);
