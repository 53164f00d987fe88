// The model's column (see uKLR_ModelRecord.h): the type, its length, scale and precision, the
// default, the null, key, auto-increment and computed flags, the user type it is of, enumerated
// values, character set and collation, in one state struct that a copy takes whole and that is
// saved at every Loaded for the modify statements. A change tells the column's listener and its
// relation (Changed), outside loading. The relation is not owned (the relation owns its columns).
//
// Answers by the record: which types show a length and a scale (HasLength, HasScale), which are
// character columns (IsCharacter), the type text (TypeText) and the DDL (ColumnDefinition,
// AlterColumn of the owning table). Bodies: uKLR_ModelColumnImpl.h.
#pragma once

#include "uKLR_ModelRecord.h"
#include "uKLR_ModelState.h"

namespace klrmodel {

struct TColumnState {
    QString Name;  // kept in a column's saved state only (a rename is a change of it)
    TKLR_Datatype Datatype = dtUnknown;
    QString Subtype, DomainName, Length, Scale, Precision, Default, ComputedBy, CharacterSet, Collation;
    QString Check;  // a user type's
    bool NotNull = false, PrimaryKey = false, AutoInc = false;
    KStringList EnumValues;
    bool operator==(const TColumnState&) const = default;
};

// The data type and its size, over the interface that declares them (I: IKLR_Column,
// IKLR_Domain, IKLR_RoutineParameter) and a state struct that has them (S)
template <class Base, class Mod, class I, class S>
class TSizedT : public TStatefulT<Base, S>, public virtual I {
public:
    TKLR_Datatype GetDatatype() override { return this->m_s.Datatype; }
    void SetDatatype(TKLR_Datatype value) override { Edit<Mod>(*this, TAttr::Datatype, this->m_s.Datatype, value); }
    QString GetLength() override { return Mod::HasLength(this->m_s.Datatype) ? this->m_s.Length : QString(); }
    void SetLength(const QString& value) override { Edit<Mod>(*this, TAttr::Length, this->m_s.Length, value); }
    QString GetScale() override { return Mod::HasScale(this->m_s.Datatype) ? this->m_s.Scale : QString(); }
    void SetScale(const QString& value) override { Edit<Mod>(*this, TAttr::Scale, this->m_s.Scale, value); }
    QString GetPrecision() override { return this->m_s.Precision; }
    void SetPrecision(const QString& value) override { Edit<Mod>(*this, TAttr::Precision, this->m_s.Precision, value); }
};

// The type values a column and a user type share (I: IKLR_Column or IKLR_Domain)
template <class Base, class Mod, class I>
class TTypedT : public TSizedT<Base, Mod, I, TColumnState> {
public:
    QString GetSubtype() override { return this->m_s.Subtype; }
    void SetSubtype(const QString& value) override { Edit<Mod>(*this, TAttr::Subtype, this->m_s.Subtype, value); }
    bool GetNotNULL() override { return this->m_s.NotNull; }
    void SetNotNULL(bool value) override { Edit<Mod>(*this, TAttr::NotNull, this->m_s.NotNull, value); }
    QString GetDefault() override { return this->m_s.Default; }
    void SetDefault(const QString& value) override { Edit<Mod>(*this, TAttr::Default, this->m_s.Default, value); }
    QString GetDefaultValue() override { return this->m_s.Default; }
};

// What a table's modify statements ask of a column of the model, whatever its module
class TColumnStateful {
public:
    virtual ~TColumnStateful() = default;
    virtual QString SavedColumnName() const = 0;
    virtual const TColumnState& SavedState() const = 0;
};

template <class Base, class Mod>
class TColumnT : public TTypedT<Base, Mod, IKLR_Column>, public TColumnStateful {
    using Typed = TTypedT<Base, Mod, IKLR_Column>;

public:
    TKLR_ObjectType GetObjectType() override { return otColumn; }
    IKLR_Schema* GetCurrentSchema() override { return m_relation ? m_relation->GetSchema() : nullptr; }
    // The object's change, then the relation's (outside loading)
    void Changed() override;
    // Saves the state with the name for the modify statements
    void Loaded() override;
    // A copy of the class with the state, the saved state, the relation and the user type
    IKLR_BaseInterface* Copy() override;
    // Takes the copy's state; it is the saved state from now on
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

    // The state now, with the name
    TColumnState Current();
    QString SavedColumnName() const override { return this->m_saved.Name; }
    const TColumnState& SavedState() const override { return this->m_saved; }
    // Whether name or state differ from the saved state
    bool DiffersFromSaved() { return !(Current() == this->m_saved); }
    // Takes another column's state as an edit (Changed once where anything differed)
    void Assign(IKLR_Column& other);

    // IKLR_Column (the type values are TTypedT's)
    IKLR_Relation* GetRelation() override { return m_relation; }
    void SetRelation(IKLR_Relation* value) override { m_relation = value; }
    IKLR_Domain* GetDomain() override { return m_domain; }
    void SetDomain(IKLR_Domain* value) override;
    QString GetDomainName() override { return this->m_s.DomainName; }
    void SetDomainName(const QString& value) override { Edit<Mod>(*this, TAttr::DomainName, this->m_s.DomainName, value); }
    bool GetIsRawDatatype() override { return this->m_s.DomainName.isEmpty(); }
    bool GetIsCharacterColumn() override { return Mod::IsCharacter(this->m_s.Datatype); }
    QString GetCreateSQL() override { return Mod::ColumnDefinition(*this); }
    // The owning table's statements from the saved state to now, each line ending in ";"
    QString GetAlterSQL() override;
    QString GetDatatypeStringFull() override { return Mod::TypeText(*this); }
    bool GetPrimaryKey() override { return this->m_s.PrimaryKey; }
    void SetPrimaryKey(bool value) override { Edit<Mod>(*this, TAttr::PrimaryKey, this->m_s.PrimaryKey, value); }
    QString GetComputedBy() override { return this->m_s.ComputedBy; }
    void SetComputedBy(const QString& value) override { Edit<Mod>(*this, TAttr::ComputedBy, this->m_s.ComputedBy, value); }
    bool GetIsComputed() override { return !this->m_s.ComputedBy.isEmpty(); }
    bool GetAutoInc() override { return this->m_s.AutoInc; }
    void SetAutoInc(bool value) override { Edit<Mod>(*this, TAttr::AutoInc, this->m_s.AutoInc, value); }
    KStringList* GetEnumValues() override { return &this->m_s.EnumValues; }
    void SetEnumValues(const KStringList& values) override { Edit<Mod>(*this, TAttr::EnumValues, this->m_s.EnumValues, values); }

    // Beyond the interface: character set and collation (servers that keep them per column)
    QString CharacterSet() const { return this->m_s.CharacterSet; }
    void SetCharacterSet(const QString& value) { Edit<Mod>(*this, TAttr::CharacterSet, this->m_s.CharacterSet, value); }
    QString Collation() const { return this->m_s.Collation; }
    void SetCollation(const QString& value) { Edit<Mod>(*this, TAttr::Collation, this->m_s.Collation, value); }

protected:
    // The user type alone, without its name or a change notice (a module's own SetDomain)
    void SetDomainQuietly(IKLR_Domain* value) { m_domain = value; }

private:
    IKLR_Relation* m_relation = nullptr;  // not owned
    IKLR_Domain* m_domain = nullptr;      // not owned
};

}  // namespace klrmodel
