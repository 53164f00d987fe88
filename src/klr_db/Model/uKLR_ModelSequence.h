// The model's sequence and user type (see uKLR_ModelRecord.h).
//
// TSequenceT: the current, initial and highest values and the step, written by the record's
// CreateSequence. TUserTypeT: a named type over a data type (what some servers call a domain):
// the column's type values, a default, the null flag and a check, written by CreateUserType.
// Each keeps its state saved at Loaded (Saved) and takes a copy's whole.
#pragma once

#include "uKLR_ModelColumn.h"

namespace klrmodel {

struct TSequenceState {
    int64_t Current = 0, Initial = 1, Increment = 1, Max = 0;
    bool operator==(const TSequenceState&) const = default;
};

template <class Base, class Mod>
class TSequenceT : public TStatefulT<Base, TSequenceState>, public virtual IKLR_Sequence {
public:
    TKLR_ObjectType GetObjectType() override { return otSequence; }
    QString GetCreateSQL() override { return Mod::CreateSequence(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("SEQUENCE"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    QStringList ModifyStatements() { return DropAndCreate(*this); }

    int64_t GetCurrentValue() override { return this->m_s.Current; }
    void SetCurrentValue(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, this->m_s.Current, value); }
    int64_t GetInitialValue() override { return this->m_s.Initial; }
    void SetInitialValue(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, this->m_s.Initial, value); }
    int64_t GetIncrement() override { return this->m_s.Increment; }
    void SetIncrement(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, this->m_s.Increment, value); }
    int64_t GetMaxValue() override { return this->m_s.Max; }
    void SetMaxValue(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, this->m_s.Max, value); }
};

// The type values are the column's (TTypedT); the check is the type's own
template <class Base, class Mod>
class TUserTypeT : public TTypedT<Base, Mod, IKLR_Domain> {
public:
    TKLR_ObjectType GetObjectType() override { return otDomain; }
    QString GetCreateSQL() override { return Mod::CreateUserType(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("DOMAIN"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    QStringList ModifyStatements() { return DropAndCreate(*this); }

    bool GetIsCharacterType() override { return Mod::IsCharacter(this->m_s.Datatype); }
    QString GetDataTypeStringFull() override { return Mod::UserTypeText(*this); }
    QString GetCheckConstraint() override { return this->m_s.Check; }
    void SetCheckConstraint(const QString& value) override { Edit<Mod>(*this, TAttr::Check, this->m_s.Check, value); }
};

}  // namespace klrmodel
