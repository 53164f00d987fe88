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
class TSequenceT : public Base, public virtual IKLR_Sequence {
public:
    TKLR_ObjectType GetObjectType() override { return otSequence; }
    void Loaded() override {
        Base::Loaded();
        m_saved = m_s;
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TSequenceT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_s = m_s;
            copy->m_saved = m_saved;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TSequenceT*>(copy ? copy->GetImplementor() : nullptr)) m_s = c->m_s;
        Base::ModifyFromChangedCopy(copy);
    }
    QString GetCreateSQL() override { return Mod::CreateSequence(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("SEQUENCE"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    const TSequenceState& Saved() const { return m_saved; }
    QStringList ModifyStatements() {
        if (m_s == m_saved) return {};
        return {DropSQL(), GetCreateSQL()};
    }

    int64_t GetCurrentValue() override { return m_s.Current; }
    void SetCurrentValue(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, m_s.Current, value); }
    int64_t GetInitialValue() override { return m_s.Initial; }
    void SetInitialValue(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, m_s.Initial, value); }
    int64_t GetIncrement() override { return m_s.Increment; }
    void SetIncrement(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, m_s.Increment, value); }
    int64_t GetMaxValue() override { return m_s.Max; }
    void SetMaxValue(int64_t value) override { Edit<Mod>(*this, TAttr::SequenceValues, m_s.Max, value); }

private:
    TSequenceState m_s, m_saved;
};

template <class Base, class Mod>
class TUserTypeT : public Base, public virtual IKLR_Domain {
public:
    TKLR_ObjectType GetObjectType() override { return otDomain; }
    void Loaded() override {
        Base::Loaded();
        m_saved = m_s;
        m_savedCheck = m_check;
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TUserTypeT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_s = m_s;
            copy->m_check = m_check;
            copy->m_saved = m_saved;
            copy->m_savedCheck = m_savedCheck;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TUserTypeT*>(copy ? copy->GetImplementor() : nullptr)) {
            m_s = c->m_s;
            m_check = c->m_check;
        }
        Base::ModifyFromChangedCopy(copy);
    }
    QString GetCreateSQL() override { return Mod::CreateUserType(*this); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("DOMAIN"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    const TColumnState& Saved() const { return m_saved; }
    QStringList ModifyStatements() {
        if (m_s == m_saved && m_check == m_savedCheck) return {};
        return {DropSQL(), GetCreateSQL()};
    }

    bool GetIsCharacterType() override { return Mod::IsCharacter(m_s.Datatype); }
    QString GetDataTypeStringFull() override { return Mod::UserTypeText(*this); }
    TKLR_Datatype GetDatatype() override { return m_s.Datatype; }
    void SetDatatype(TKLR_Datatype value) override { Edit<Mod>(*this, TAttr::Datatype, m_s.Datatype, value); }
    QString GetSubtype() override { return m_s.Subtype; }
    void SetSubtype(const QString& value) override { Edit<Mod>(*this, TAttr::Subtype, m_s.Subtype, value); }
    bool GetNotNULL() override { return m_s.NotNull; }
    void SetNotNULL(bool value) override { Edit<Mod>(*this, TAttr::NotNull, m_s.NotNull, value); }
    QString GetLength() override { return Mod::HasLength(m_s.Datatype) ? m_s.Length : QString(); }
    void SetLength(const QString& value) override { Edit<Mod>(*this, TAttr::Length, m_s.Length, value); }
    QString GetScale() override { return Mod::HasScale(m_s.Datatype) ? m_s.Scale : QString(); }
    void SetScale(const QString& value) override { Edit<Mod>(*this, TAttr::Scale, m_s.Scale, value); }
    QString GetPrecision() override { return m_s.Precision; }
    void SetPrecision(const QString& value) override { Edit<Mod>(*this, TAttr::Precision, m_s.Precision, value); }
    QString GetDefault() override { return m_s.Default; }
    void SetDefault(const QString& value) override { Edit<Mod>(*this, TAttr::Default, m_s.Default, value); }
    QString GetDefaultValue() override { return m_s.Default; }
    QString GetCheckConstraint() override { return m_check; }
    void SetCheckConstraint(const QString& value) override { Edit<Mod>(*this, TAttr::Check, m_check, value); }

private:
    TColumnState m_s, m_saved;
    QString m_check, m_savedCheck;
};

}  // namespace klrmodel
