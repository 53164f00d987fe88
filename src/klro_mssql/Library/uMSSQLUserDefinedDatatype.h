// A SQL Server user-defined data type, the module's domain: a named base type with its length,
// precision and scale and nullability over the model's user type (klrmodel::TUserTypeT), and
// optionally a bound default object and a bound rule object (the rule is the domain's check
// constraint). Up to 2000 it is made with sp_addtype and dropped with sp_droptype, on 2005 with
// CREATE TYPE and DROP TYPE. The server cannot alter a type: an existing one changes only its
// bindings (sp_bindefault, sp_unbindefault, sp_bindrule, sp_unbindrule), so its data type and
// nullability are refused outside loading (EAttributeCannotBeModified).
//
// Names go into string literals with their quotes doubled; the 2005 statements name the type
// qualified and delimited. With meoScript every statement ends in a line break, "GO" and a line
// break.
#pragma once

#include "uKLR_ModelSequence.h"
#include "uMSSQLDBObject.h"

class TMSSQLUserDefinedDatatype : public klrmodel::TUserTypeT<TMSSQLDBObject, TMSSQLModule>, public virtual IKLR_Dropable {
    using Model = klrmodel::TUserTypeT<TMSSQLDBObject, TMSSQLModule>;

public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLUserDefinedDatatype)

    // The id of a type just created (TMSSQLDBObject), then the bindings as loaded are the
    // previous ones
    void Loaded() override;
    IKLR_BaseInterface* Copy() override;
    // The name, the owner and the bindings; the type's own values cannot change
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The name checks, then the type's seven
    TMessageList* SaveMessages() override;
    // Owner-qualified on 2005, the plain name before
    QString GetQualifiedName() override;
    QString GetQualifiedDelimitedName() override;
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
    QString GetCreateSQL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_Dropable
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

    // IKLR_Domain, where the server's rules differ from the model's
    QString GetDataTypeStringFull() override;
    void SetDatatype(TKLR_Datatype value) override;
    void SetNotNULL(bool value) override;
    QString GetLength() override;
    void SetLength(const QString& value) override;
    void SetScale(const QString& value) override { m_s.Scale = value; }
    void SetPrecision(const QString& value) override { m_s.Precision = value; }
    QString GetSubtype() override { return QString(); }
    void SetSubtype(const QString&) override {}
    void SetDefault(const QString& value) override { SetBinding(m_s.Default, m_previousDefault, value); }
    void SetCheckConstraint(const QString& value) override { SetBinding(m_s.Check, m_previousRule, value); }
    QString GetDefaultValue() override;

    QString PreviousDefault() const { return m_previousDefault; }
    QString PreviousRule() const { return m_previousRule; }

private:
    void SetBinding(QString& field, QString& previous, const QString& value);
    // Refuses a change of an existing type's attribute (neither new nor loading)
    void CheckModifiable(const char* attribute);

    QString m_previousDefault;
    QString m_previousRule;
};
