// TMSSQLRoutineParameter: a parameter of a SQL Server stored procedure or function, or a
// function's return value, over the model's parameter (klrmodel::TParameterT: type, length,
// scale, precision, direction, default, their copy). Parameters are never parsed from the
// source: the catalogue reading makes them through the routine (CreateParameter) and adds them;
// they describe the signature only, the routine's DDL is its source.
//
// The type's name is the schema's (the routine's schema must be set before it is read); the
// user type is kept by name. Not counted; the routine owns it.
#pragma once

#include "uKLR_ModelRoutine.h"
#include "uMSSQLObject.h"

class TMSSQLRoutineParameter : public klrmodel::TParameterT<TMSSQLObject, TMSSQLModule> {
    using Model = klrmodel::TParameterT<TMSSQLObject, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLRoutineParameter)
    explicit TMSSQLRoutineParameter(TKLR_RoutineParamType direction = rptIn) {
        m_s.Type = direction;
        m_saved = m_s;
    }

    // An unnamed result is "RETURN_VALUE"
    QString GetName() override;

    // IKLR_RoutineParameter (the rest is the model's)
    // The schema's name of the data type
    QString GetDatatypeString() override;
    void SetDatatypeString(const QString&) override {}
    // "<type>(<length>, <scale>)" for a decimal or numeric with a scale, "<type>(<length>)"
    // where the type takes a length, else the type alone
    QString GetDatatypeStringFull() override;
    QString GetScale() override { return m_s.Scale; }
    // The user type the parameter was declared with, by name (no change notice)
    QString GetDomainName() const { return m_s.DomainName; }
    void SetDomainName(const QString& value) { m_s.DomainName = value; }
};

extern template class klrmodel::TParameterT<TMSSQLObject, TMSSQLModule>;
