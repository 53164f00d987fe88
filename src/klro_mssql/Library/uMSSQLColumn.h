// A column of a SQL Server table or view over the model's column (klrmodel::TColumnT): the
// model keeps the type, length, scale, precision, default, null, key, IDENTITY (its
// auto-increment), computed and collation values; the column adds what the server has besides
// (seed and increment, NOT FOR REPLICATION, ROWGUIDCOL, the DEFAULT constraint's name, the XML
// schema collection binding), its description (TMSSQLDescription), the user-defined type it may
// be of, and the statements a table's scripts are made of: the definition, the ALTER COLUMN
// fragment, the UPDATE that fills a column switched to NOT NULL, the rename, the DEFAULT
// constraint pair and the binding of a default object.
//
// Length: "-1" stands for max. Names go into string literals with their quotes doubled; a
// default object is found by its search name among the schema's or the session's defaults.
//
// The relation and the user type are not owned (the relation owns its columns).
#pragma once

#include "uKLR_ModelColumn.h"
#include "uMSSQLDescription.h"
#include "uMSSQLObject.h"

// The unit's type tests for the table editor: a length (or precision), a scale, a blob
bool SupportsLength(TKLR_Datatype datatype);
bool SupportsScale(TKLR_Datatype datatype);
bool IsBlobDatatype(TKLR_Datatype datatype);

struct TMSColumnExtra {
    int Seed = 1, Increment = 1;
    bool RowGuidCol = false, NotForReplication = false, XMLDocument = false;
    int64_t XMLCollectionID = 0;
    QString DefaultConstraint;
    bool operator==(const TMSColumnExtra&) const = default;
};

class TMSSQLColumn : public klrmodel::TColumnT<TMSSQLObject, TMSSQLModule>,
                     public virtual IKLR_MSColumn,
                     public virtual IKLR_MSReplicationProps,
                     public virtual IKLR_Describable {
    using Model = klrmodel::TColumnT<TMSSQLObject, TMSSQLModule>;

public:
    static constexpr const char* NoNotNullValue = "<<<EMPTY>>>";
    TMSSQLColumn() : m_description(this) {}
    KLR_DECLARE_NEW_INSTANCE(TMSSQLColumn)

    // The model's, the description's; old name, previous type, domain change and not-null
    // value forgotten; the DEFAULT constraint's name too where there is no default
    void Loaded() override;
    // On the first rename of a column that exists, the name before it is kept (GetOldName)
    void SetName(const QString& value) override;
    // The name as one part (TMSSQLModule::DelimitedPart)
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

    // IKLR_Column, where the server's rules differ from the model's
    QString GetLength() override;
    void SetLength(const QString& value) override;
    void SetNotNULL(bool value) override;
    void SetPrimaryKey(bool value) override;
    void SetAutoInc(bool value) override { SetIsIdentity(value); }
    void SetDatatype(TKLR_Datatype value) override;
    void SetDomain(IKLR_Domain* value) override;
    void SetDomainName(const QString& value) override;
    void SetEnumValues(const KStringList& values) override;
    QString GetDefaultValue() override;
    QString GetDatatypeStringFull() override;
    QString GetCreateSQL() override;
    QString GetAlterSQL() override;
    QString GetSubtype() override { return QString(); }
    void SetSubtype(const QString&) override {}

    // IKLR_MSColumn
    bool GetIsIdentity() override { return m_s.AutoInc; }
    void SetIsIdentity(bool value) override;
    int GetIdentitySeed() override { return m_x.Seed; }
    void SetIdentitySeed(int value) override { EditExtra(m_x.Seed, value); }
    int GetIdentityInc() override { return m_x.Increment; }
    void SetIdentityInc(int value) override { EditExtra(m_x.Increment, value); }
    bool GetIsRowGuidCol() override { return m_x.RowGuidCol; }
    void SetIsRowGuidCol(bool value) override { EditExtra(m_x.RowGuidCol, value); }
    QString GetCollation() override { return m_s.Collation; }
    void SetCollation(const QString& value) override { Model::SetCollation(value); }
    QString GetDefaultConstraint() override;
    void SetDefaultConstraint(const QString& value) override { m_x.DefaultConstraint = value; }
    bool GetIsXMLDocument() override { return m_x.XMLDocument && m_s.Datatype == dtXML; }
    void SetIsXMLDocument(bool value) override { EditExtra(m_x.XMLDocument, value); }
    QString GetXMLSchemaCollection() override;
    void SetXMLSchemaCollection(const QString& value) override;
    void SetXMLSchemaCollectionID(int64_t value) override { m_x.XMLCollectionID = value; }
    QString GetNotNullValue() override { return m_notNullValue == QLatin1String(NoNotNullValue) ? QString() : m_notNullValue; }
    void SetNotNullValue(const QString& value) override { m_notNullValue = value; }
    void SetFieldTypeString(const QString& value) override;
    QString GetNotNullSQL() override;
    QString GetDefaultConstraintDropSQL() override;
    QString GetDefaultConstraintAddSQL() override;
    QString GetRenameSQL() override;
    QString GetBindDefaultSQL() override;
    QString GetUnbindDefaultSQL() override;
    QString GetOldName() override { return m_oldName; }

    // IKLR_MSReplicationProps: NOT FOR REPLICATION of the IDENTITY
    bool GetNotForReplication() override { return m_x.NotForReplication; }
    void SetNotForReplication(bool value) override { EditExtra(m_x.NotForReplication, value); }

    // IKLR_Describable, through the column's description
    QString GetDescription() override { return m_description.GetDescription(); }
    void SetDescription(const QString& value) override { m_description.SetDescription(value); }
    QString GetDescriptionSQL(TMetadataExtractOptions options) override { return m_description.GetDescriptionSQL(options); }
    TMSSQLDescription& Description() { return m_description; }

private:
    template <class T>
    void EditExtra(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }
    // The default as a DEFAULT clause writes it: a character column's plain text quoted
    QString DefaultForSQL();
    // The default object the default names, among the session's defaults (nullptr for none)
    IKLR_BaseInterface* SessionDefault();
    // Whether the name is a default object of the current schema (search name, then name)
    bool IsSchemaDefault(const QString& name);
    // " COLLATE <collation>" unless it is empty or the database's
    QString CollateClause();
    // The target of sp_bindefault: the relation, a point and the column's name
    QString BindTarget();
    bool NotNullFromDomain() { return m_domainNotNull && m_s.NotNull; }

    TMSColumnExtra m_x;
    TMSSQLDescription m_description;
    TKLR_Datatype m_previousDatatype = dtUnknown;
    QString m_previousLength;
    bool m_previousNotNull = false;
    bool m_domainChanged = false;
    bool m_domainNotNull = false;
    bool m_hasDomain = false;
    QString m_notNullValue = QString::fromLatin1(NoNotNullValue);
    QString m_oldName;
};
