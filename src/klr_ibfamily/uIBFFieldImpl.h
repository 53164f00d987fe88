// Bodies of the family's columns and column lists (uIBFField.h), included only by the module
// units that instantiate them.
#pragma once

#include <algorithm>

#include "uIBFDomain.h"
#include "uIBFField.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

namespace ibf_field_detail {

// Adds to the field definition what makes it a table column, writes the SQL that creates or alters
// it, and keeps a relation's ordered column list. A column has either its own datatype or a
// domain: m_fieldKind tells which, and AssignDomain() copies the domain's attributes in, while
// m_domainDefault, m_domainCollation and m_domainNotNull remember what was inherited. The
// alteration methods compare current values with baselines that Loaded() sets, so loading has to
// end with that call before edits begin. The list swaps neighbours, flags them for a POSITION
// clause and hands out its new and deleted columns.
inline QString TrimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

}  // namespace ibf_field_detail

// ---------------------------------------------------------------------------------------------
// TFieldT

template <class FD, class Fam, class C>
TFieldT<FD, Fam, C>::TFieldT() { this->Loading(); }

template <class FD, class Fam, class C>
TFieldT<FD, Fam, C>::~TFieldT() {
    // The column owns its DDL items. Relation and domain are only referred to, so their pointers
    // are cleared and nothing is deleted.
    m_ddl.FreeItems();
    m_relation = nullptr;
    m_domain = nullptr;
}

// Null for a column that is not attached to a relation; the SQL methods then fall back to
// undelimited names.
template <class FD, class Fam, class C>
IKLR_Schema* TFieldT<FD, Fam, C>::GetMySchema() { return m_relation ? m_relation->GetCurrentSchema() : nullptr; }

template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::TypeString() {
    IKLR_Schema* s = this->GetMySchema();
    return s ? s->ObjectTypeToString(otColumn, false) : QStringLiteral("Column");
}

template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::RelationName() { return m_relation ? m_relation->GetName() : QString(); }
template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::RelationDelimitedName() { return m_relation ? m_relation->GetDelimitedName() : QString(); }

// Delimits the name that CatalogueName() gives, which may differ from the current one. Without a
// schema that name is returned as it is.
template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::DelimitedCatalogueName() {
    const QString name = this->CatalogueName();
    if (name == this->GetName()) return this->GetDelimitedName();
    IKLR_Schema* s = this->GetMySchema();
    return s ? s->GetObjectDelimitedName(name, false) : name;
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::Changed() {
    FD::Changed();
    // An edit to a column is an edit to its relation. While loading this is held back, or reading
    // a table would mark it as modified.
    if (m_relation && !this->IsLoading()) m_relation->Changed();
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetName(const QString& value) {
    if (value == this->GetName()) return;
    // Only the first rename records the old name: after A to B to C this is still A, and
    // GetAlterSQL() renames A to C directly. Loaded() clears it.
    if (m_priorName.isEmpty()) m_priorName = this->GetName();
    FD::SetName(value);
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::Loaded() {
    FD::Loaded();
    m_priorName.clear();
    // Read through GetNotNULL(), so a NOT NULL that comes from the domain is part of the baseline.
    m_priorNotNull = this->GetNotNULL();
    m_descriptionChanged = false;
    m_domainChanged = false;
    m_positionChanged = false;
    // A column without a default of its own shows the domain's. GetDefaultSQLString() later
    // recognises it by comparing with m_domainDefault and writes nothing.
    if (this->GetDefault().isEmpty() && !m_domainDefault.isEmpty()) {
        // The inherited default is the baseline too: nothing changed
        this->AssignDefault(m_domainDefault);
        this->AssignOldDefault(m_domainDefault);
    }
}

// Changes the reference only. Taking over the domain's type, length and other attributes is the
// work of AssignDomain().
template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetDomain(IKLR_Domain* value) {
    if (value == m_domain) return;
    m_domain = value;
    this->Changed();
}

template <class FD, class Fam, class C>
bool TFieldT<FD, Fam, C>::GetIsCharacterColumn() {
    const TKLR_Datatype t = this->GetDatatype();
    return t == dtChar || t == dtVarChar;
}

// Either source is enough: a column whose domain is NOT NULL reports true even if its own flag is
// off.
template <class FD, class Fam, class C>
bool TFieldT<FD, Fam, C>::GetNotNULL() { return FD::GetNotNULL() || m_domainNotNull; }

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetNotNULL(bool value) {
    FD::SetNotNULL(value);
    // A key column cannot be nullable, so allowing NULL also gives up the key. The two setters do
    // not loop: SetPrimaryKey(false) never calls back, and SetNotNULL(true) leaves the key alone.
    if (!value) this->SetPrimaryKey(false);
    // While loading, the value read is also what GetAlterNotNULLSQL() compares with later.
    if (this->IsLoading()) m_priorNotNull = value;
}

template <class FD, class Fam, class C>
bool TFieldT<FD, Fam, C>::GetCollationPossible() { return FD::GetCollationPossible(); }

// Reading refreshes the flag: if the table has a primary key constraint, membership in its columns
// decides and overwrites m_primaryKey. Without a constraint, or on a relation that is no table,
// the flag set by hand is returned.
template <class FD, class Fam, class C>
bool TFieldT<FD, Fam, C>::GetPrimaryKey() {
    if (m_relation && m_relation->GetObjectType() == otTable) {
        if (auto* table = Supports<IKLR_Table>(m_relation)) {
            if (IKLR_PrimaryKeyConstraint* pk = table->GetPrimaryKey()) {
                TKLR_InterfaceList* columns = pk->GetColumns();
                m_primaryKey = columns && columns->ByName(this->GetName(), QString(), false) != nullptr;
            }
        }
    }
    return m_primaryKey;
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetPrimaryKey(bool value) {
    // The editor pages write back every value they show: the flag it already has changes nothing
    if (value) {
        if (!m_primaryKey) {
            m_primaryKey = true;
            this->Changed();
        }
        // Called even when the flag was already set, so that a key column ends up NOT NULL in any
        // case.
        this->SetNotNULL(true);
    } else if (m_primaryKey) {
        m_primaryKey = false;
        this->Changed();
    }
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetAutoInc(bool value) {
    if (value == m_identity) return;
    // Families without identity columns ignore the request silently instead of throwing.
    if constexpr (!Fam::IdentityColumnsKnown) {
        return;
    } else {
        const TKLR_Datatype t = this->GetDatatype();
        // A column not yet attached to a relation has no schema of its own, so the current one is
        // asked.
        IKLR_Schema* schema = this->GetMySchema() ? this->GetMySchema() : this->GetCurrentSchema();
        // Switching on needs a server with the Firebird 3 forms and a 16, 32 or 64 bit integer
        // type. Switching off is allowed regardless of both.
        if (value && (!Fam::Firebird3Forms(schema) || (t != dtInt16 && t != dtInt32 && t != dtInt64)))
            throw EAttributeCannotBeModified(QStringLiteral("auto-inc"), this->GetName());
        m_identity = value;
        this->Changed();
    }
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetComputedBy(const QString& value) {
    if (value == m_computedBy) return;
    m_computedBy = value;
    this->Changed();
    // The expression read from the catalogue is the baseline for GetAlterComputedBySQL().
    if (this->IsLoading()) m_oldComputedBy = value;
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetEnumValues(const KStringList& values) {
    // This family has no enumeration type. A list of blank lines is accepted and ignored; any real
    // value is refused.
    if (!values.Lines().join(QLatin1Char('\n')).trimmed().isEmpty())
        throw EAttributeCannotBeModified(QStringLiteral("Enumeration Values"), this->GetName());
}

// Stores the position, counted from 0, without setting m_positionChanged. Renumbering alone
// therefore writes no POSITION clause; Swap() sets that flag separately.
template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetPosition(int value) {
    if (value == m_position) return;
    this->Changed();
    m_position = value;
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetDescription(const QString& value) {
    // Once set, the flag stays until Loaded(), even if the old text is typed in again. Text that
    // arrives while loading does not set it.
    if (!this->IsLoading() && value != m_columnDescription) m_descriptionChanged = true;
    if (m_descriptionChanged) this->Changed();
    m_columnDescription = value;
}

// Empty unless the description was edited. Firebird gets the text inside the statement, while the
// other branch leaves the parameter :klr_idesc, which the caller has to fill with the description
// before running it.
template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::GetDescriptionSQL(TMetadataExtractOptions) {
    if (!m_descriptionChanged) return QString();
    if (this->IsFirebird())
        return QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3").arg(this->RelationDelimitedName(), this->GetDelimitedName(), IBSStringLiteral(m_columnDescription));
    return QStringLiteral("update rdb$relation_fields set rdb$description = :klr_idesc where rdb$field_name = ") +
           IBSStringLiteral(this->GetName()) + QStringLiteral(" and rdb$relation_name = ") + IBSStringLiteral(this->RelationName());
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetFieldSpecials(TIBSFieldSpecials value) {
    if (value == m_fieldSpecials) return;
    m_fieldSpecials = value;
    this->Changed();
}

template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::GetFieldTypeString() {
    return m_fieldKind == TZNRFieldType::ftDomain ? m_domainName : this->GetDataTypeString().toUpper();
}

// Reads the text as a datatype first and as a domain name only if that fails or the server does
// not support the type. A supported datatype therefore wins over a domain of the same name.
template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetFieldTypeString(const QString& text) {
    IKLR_Schema* schema = this->GetMySchema();
    const TKLR_Datatype t = KLR_StringToDataType(text, schema);
    if (t != dtUnknown && (!schema || !schema->GetSchemaOptions() || schema->GetSchemaOptions()->SupportsDatatype(t))) {
        if (m_fieldKind == TZNRFieldType::ftDomain) {
            // Leaving a domain is a change even if the new type equals the domain's. SetDatatype()
            // would then return early, and without this flag GetAlterSQL() would have no reason to
            // write a TYPE clause.
            m_domainChanged = true;
            this->Changed();
        }
        m_fieldKind = TZNRFieldType::ftDataType;
        // The inherited attributes go with the domain; a leftover m_domainNotNull would keep
        // GetNotNULL() true.
        m_domainNotNull = false;
        m_domainDefault.clear();
        m_domainCollation.clear();
        this->SetDatatype(t);
        return;
    }
    if (!m_relation) throw Exception(QStringLiteral("No relation assigned to field."));
    // The domain it already has changes nothing (the editor pages write back what they show)
    if (m_fieldKind == TZNRFieldType::ftDomain && text == m_domainName && !this->IsLoading()) return;
    // Resolved before anything changes, so that a refused name leaves the column as it was
    TKLR_InterfaceList* domains = schema ? schema->GetDomains() : nullptr;
    IKLR_Domain* domain = domains ? Supports<IKLR_Domain>(domains->ByName(text, QString(), false)) : nullptr;
    // While loading, a domain that cannot be found is tolerated, and AssignDomain() then does
    // nothing with the null pointer.
    if (!domain && !this->IsLoading()) throw Exception(QStringLiteral("Unknown datatype or domain: %1").arg(text));
    m_fieldKind = TZNRFieldType::ftDomain;
    // Has to come before AssignDomain(), which overwrites m_domainName and would make the
    // comparison meaningless.
    if (text != m_domainName && !this->IsLoading()) m_domainChanged = true;
    this->AssignDomain(domain);
    this->Changed();
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::SetDomainName(const QString& value) {
    if (value == m_domainName) return;
    // A name such as RDB$12 is one the server generated for a column declared with a plain
    // datatype, so it is not kept or shown as a domain.
    if (value.contains(QLatin1String("RDB$"))) {
        // The implicit domain of a column with its own datatype
        m_fieldKind = TZNRFieldType::ftDataType;
        m_domainName.clear();
    } else {
        m_fieldKind = TZNRFieldType::ftDomain;
        IKLR_Schema* schema = this->GetMySchema();
        TKLR_InterfaceList* domains = schema ? schema->GetDomains() : nullptr;
        this->AssignDomain(domains ? Supports<IKLR_Domain>(domains->ByName(value, QString(), false)) : nullptr);
        // Kept even if the domain was not found, so the column still knows which name it was
        // given.
        m_domainName = value;
        // Set while loading as well; Loaded() resets it, so a freshly read column does not count
        // as changed.
        m_domainChanged = true;
    }
    this->Changed();
}

// Makes the column look like its domain. The steps build on each other: the storage type has to be
// known before the length and subtype are set, because both depend on it. A null domain leaves the
// column untouched.
template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::AssignDomain(IKLR_Domain* domain) {
    if (!domain) return;
    // The domain's own field definition, if it can be reached, knows the storage type; otherwise
    // the visible type has to serve for both.
    FD* def = dynamic_cast<FD*>(IBFImplementor(domain));
    auto* ibDomain = dynamic_cast<TIBFDomainMethods*>(domain);
    // 1. the domain itself
    this->DataTypeChange();
    m_domain = domain;
    m_domainName = domain->GetName();
    m_fieldKind = TZNRFieldType::ftDomain;
    // 2. the type
    this->SetScale(domain->GetScale());
    this->SetDatatype(domain->GetDatatype());
    const TKLR_Datatype storage = def ? def->GetStorageDatatype() : domain->GetDatatype();
    // SetDatatype() has just put the visible type into m_storageDatatype as well. This restores
    // the real one, for example dtInt32 behind a NUMERIC, which GetLength() and SetSubtype()
    // switch on.
    this->AssignStorageDatatype(storage);
    // 3. the length where the storage type has one
    static constexpr TKLR_Datatypes kWithLength{dtDecimal, dtNumeric, dtInt64, dtChar, dtVarChar, dtBLOB};
    // Storage types outside the set get an empty length. A NUMERIC domain stored as dtInt32 needs
    // none, since GetLength() can derive 9 from the storage type.
    this->SetLength(kWithLength.Contains(storage) ? domain->GetLength() : QString());
    // 4. the default, held as the domain holds it (no second unquoting)
    if (this->GetDefault().isEmpty() && !this->IsNew()) {
        this->SetStoredDefault(domain->GetDefault());
        // Remembered separately, so that the SQL methods can tell an inherited default from one
        // the column defines itself.
        m_domainDefault = domain->GetDefault();
    }
    // 5. the sub type
    this->SetSubtype(domain->GetSubtype());
    // 6. character set and collation, without the setters' checks
    if (ibDomain) {
        // The normal setters would throw on an existing column, and SetCharacterSet() would clear
        // the collation.
        this->AssignCharacterSet(ibDomain->GetCharacterSet(), ibDomain->GetCharacterSetID());
        this->AssignCollation(ibDomain->GetCollation(), ibDomain->GetCollationID());
        m_domainCollation = ibDomain->GetCollation();
    }
    // 7. NOT NULL
    if (this->IsNew()) {
        // The base version is called on purpose: the column's own SetNotNULL(false) would also
        // clear the primary key flag when the domain allows NULL.
        FD::SetNotNULL(domain->GetNotNULL());
        m_priorNotNull = domain->GetNotNULL();
    }
    // Taken for existing columns too, so GetNotNULL() follows the new domain whatever the column's
    // own flag says.
    m_domainNotNull = domain->GetNotNULL();
    // 8. array dimensions
    if (ibDomain) this->SetArrayDefinition(ibDomain->GetArrayDefinition());
}

// With a domain the underlying type follows in brackets, in the pattern "PRICE D_MONEY [type(9,
// 2)]"; otherwise name and type are enough.
template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::GetNameAndDatatype() {
    if (m_fieldKind == TZNRFieldType::ftDomain)
        return this->GetName() + QLatin1Char(' ') + m_domainName + QStringLiteral(" [") + this->GetDataTypeStringFull() + QLatin1Char(']');
    return this->GetName() + QLatin1Char(' ') + this->GetDataTypeStringFull();
}

template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::GetDefaultSQLString() {
    const QString text = this->GetDefault();
    // An inherited default is left out, because the domain already supplies it and repeating it
    // would give the column a default of its own.
    if (text == m_domainDefault || text.trimmed().isEmpty()) return QString();
    return Fam::ColumnDefaultClause(this->GetDatatype(), text);
}

// Writes one column line of a CREATE TABLE, padded so that names, types and sizes line up with the
// other columns. Four shapes are possible: domain, identity, plain and computed.
template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::GetCreateSQL() {
    IKLR_Schema* schema = this->GetMySchema();
    // Width of the longest column name in the relation. leftJustified() does not cut, so a
    // delimited name that is longer simply sticks out.
    int width = 0;
    if (TKLR_InterfaceList* columns = m_relation ? m_relation->GetColumns() : nullptr)
        for (int i = 0; i < columns->Count(); ++i)
            if (IKLR_BaseInterface* c = columns->Get(i)) width = std::max(width, int(c->GetName().size()));
    const QString name = this->GetDelimitedName().leftJustified(width);
    const bool isDomain = m_fieldKind == TZNRFieldType::ftDomain;
    // A computed column without a datatype has no type name to ask for
    const bool untypedComputed = !isDomain && !m_computedBy.isEmpty() && this->GetDatatype() == dtUnknown;
    const QString typeName = isDomain         ? (schema ? schema->GetObjectDelimitedName(m_domainName, false) : m_domainName)
                             : untypedComputed ? QString()
                                               : this->GetDataTypeString().toUpper();
    const QString type = typeName.rightJustified(20);
    QString def = this->GetDefaultSQLString();
    const QString charset = this->GetCharacterSet();
    // The server's default character set is not spelled out. The single blank in that case still
    // separates the type from what follows.
    const QString charsetPart = !charset.isEmpty() && (!schema || charset != schema->GetDefaultCharacterset())
                                    ? QStringLiteral(" CHARACTER SET ") + charset + QLatin1Char(' ')
                                    : QStringLiteral(" ");
    QString collate = !this->GetCollation().isEmpty() && this->GetCollationPossible() ? QStringLiteral(" COLLATE ") + this->GetCollation() : QString();
    if (isDomain) {
        // NOT NULL is written only if the column adds it; a domain that is already NOT NULL needs
        // no repetition.
        const QString notNull = !m_domainNotNull && this->GetNotNULL() ? QStringLiteral("NOT NULL") : QString();
        if (!def.isEmpty() && !notNull.isEmpty()) def += QLatin1Char(' ');
        // The same holds for the collation: only one that differs from the domain's is written.
        if (this->GetCollation() == m_domainCollation) collate.clear();
        // The arguments are filled in together in one pass, so a "%1" inside a default text is not
        // taken for a placeholder.
        return ibf_field_detail::TrimRight(QStringLiteral("%1 %2 %3%4%5").arg(name, type, def, notNull, collate));
    }
    const QString notNull = this->GetNotNULL() ? QStringLiteral("NOT NULL") : QString();
    QString size;
    switch (this->GetDatatype()) {
    case dtChar:
    case dtVarChar: size = QLatin1Char('(') + this->GetLength().rightJustified(6) + QLatin1Char(')') + this->GetSQLArrayDefinition(); break;
    case dtBLOB:
        if (!this->GetSubtype().isEmpty()) {
            size = QStringLiteral(" SUB_TYPE ") + this->GetSubtype();
            if (!this->GetLength().isEmpty()) size += QStringLiteral(" SEGMENT SIZE ") + this->GetLength();
        }
        break;
    case dtDecimal:
    case dtNumeric:
        // Eight characters wide, like the other sizes: length 9 and scale 2 give "(  9, 2)". The
        // character types use 1 + 6 + 1 and types without a size get eight blanks, which keeps the
        // next part aligned.
        size = QLatin1Char('(') + this->GetLength().rightJustified(3) + QLatin1Char(',') + this->GetScale().rightJustified(2) + QLatin1Char(')') +
               this->GetSQLArrayDefinition();
        break;
    default: size = QString(8, QLatin1Char(' ')) + this->GetSQLArrayDefinition(); break;
    }
    if (!def.isEmpty() && !notNull.isEmpty()) def += QLatin1Char(' ');
    // An identity column has no default of its own
    if (m_identity && m_computedBy.isEmpty())
        return ibf_field_detail::TrimRight(name + QLatin1Char(' ') + type + size + QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY ") +
                                           notNull);
    // A computed column skips this form, since default, character set, NOT NULL and collation are
    // not written for it.
    if (m_computedBy.isEmpty())
        return ibf_field_detail::TrimRight(name + QLatin1Char(' ') + type + size + charsetPart + def + notNull + collate);
    // Without a datatype the server derives it from the expression, so the line is just the name
    // and COMPUTED BY.
    const QString typeAndSize = this->GetDatatype() == dtUnknown ? QString() : type + size + QLatin1Char(' ');
    return name + QLatin1Char(' ') + typeAndSize + QStringLiteral("COMPUTED BY ") + IBSComputedByExpression(m_computedBy);
}

// ---------------------------------------------------------------------------------------------
// Alteration

template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::GetAlterSQL() {
    IKLR_Schema* schema = this->GetMySchema();
    QString result;
    auto add = [&](const QString& clause) {
        if (!result.isEmpty()) result += QStringLiteral(", ");
        result += clause;
    };
    if (!m_priorName.isEmpty() && m_priorName != this->GetName() && !this->IsNew())
        add(QStringLiteral("ALTER ") + (schema ? schema->GetObjectDelimitedName(m_priorName, false) : m_priorName) +
            QStringLiteral(" TO ") + this->GetDelimitedName());
    // POSITION counts from 1
    if (m_positionChanged) add(QStringLiteral("ALTER %1 POSITION %2").arg(this->GetDelimitedName()).arg(m_position + 1));
    // A prior type of dtUnknown means that no type change was recorded since Loaded(). A TYPE
    // clause is due if the storage type, the domain or a previously known length differs.
    if (!this->IsNew() && ((this->GetPriorDatatype() != dtUnknown && this->GetPriorDatatype() != this->GetStorageDatatype()) || m_domainChanged ||
                     (!this->GetPriorLength().isEmpty() && this->GetPriorLength() != this->GetLength()))) {
        const QString type = m_fieldKind == TZNRFieldType::ftDomain
                                 ? (schema ? schema->GetObjectDelimitedName(m_domainName, false) : m_domainName)
                                 : this->GetDataTypeStringFull();
        add(QStringLiteral("ALTER ") + this->GetDelimitedName() + QStringLiteral(" TYPE ") + type);
    }
    return result;
}

template <class FD, class Fam, class C>
TDDLList* TFieldT<FD, Fam, C>::GetAlterNotNULLSQL() {
    // m_ddl is shared by the three GetAlter...SQL list methods, and each empties it first. The
    // returned pointer belongs to the column: use the items before calling another of these
    // methods, and do not delete the list.
    m_ddl.FreeItems();
    if (this->GetNotNULL() == m_priorNotNull || this->IsNew()) return &m_ddl;
    const QString title = QStringLiteral("Modify NOT NULL for field ") + IBSStringLiteral(this->GetName());
    if (this->IsFirebird()) {
        this->AddDDL(title, QStringLiteral("ALTER TABLE %1 ALTER %2 %3 NOT NULL")
                          .arg(this->RelationDelimitedName(), this->GetDelimitedName(), this->GetNotNULL() ? QStringLiteral("SET") : QStringLiteral("DROP")));
        return &m_ddl;
    }
    // Here the flag is written straight into the system table: 1 for NOT NULL and NULL for a
    // nullable column.
    this->AddDDL(title, QStringLiteral("update rdb$relation_fields set rdb$null_flag =  ") +
                      (this->GetNotNULL() ? QStringLiteral("1") : QStringLiteral("NULL")) + QStringLiteral("\r\n") +
                      QStringLiteral(" where rdb$relation_name = ") + IBSStringLiteral(this->RelationName()) + QStringLiteral("\r\n") +
                      QStringLiteral("  and rdb$field_name = ") + IBSStringLiteral(this->CatalogueName()) + QLatin1Char(';'));
    return &m_ddl;
}

template <class FD, class Fam, class C>
QString TFieldT<FD, Fam, C>::GetNotNullSQL() {
    // The marker means that the user gave no fill value, so existing NULLs stay. Any other value
    // replaces them, written as a string literal.
    if (m_notNullValue == kIBSNoFillValue) return QString();
    return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(this->RelationDelimitedName(), this->GetDelimitedName(), IBSStringLiteral(m_notNullValue));
}

template <class FD, class Fam, class C>
TDDLList* TFieldT<FD, Fam, C>::GetAlterDefaultSQL() {
    m_ddl.FreeItems();
    const QString def = this->GetDefault();
    if (def == this->GetOldDefault() || this->IsNew()) return &m_ddl;
    const QString domainDefault = m_domain ? m_domain->GetDefault() : QString();
    // An empty default and one equal to the domain's both mean that the column needs none of its
    // own, so its entry is removed.
    const bool clear = def.isEmpty() || (m_domain && domainDefault == def);
    const QString relation = IBSStringLiteral(this->RelationName());
    const QString column = IBSStringLiteral(this->CatalogueName());
    if (this->IsFirebird()) {
        if (!clear) {
            this->AddDDL(QStringLiteral("Set DEFAULT for field ") + IBSStringLiteral(this->GetName()),
                   QStringLiteral("ALTER TABLE %1 ALTER %2 SET ").arg(this->RelationDelimitedName(), this->DelimitedCatalogueName()) + this->GetDefaultSQLString());
        } else if (!this->GetOldDefault().isEmpty() && this->GetOldDefault() != m_domainDefault) {
            // Only a column's own default can be dropped; the domain's stays
            this->AddDDL(QStringLiteral("Clear DEFAULT for field ") + IBSStringLiteral(this->GetName()),
                   QStringLiteral("ALTER TABLE %1 ALTER %2 DROP DEFAULT").arg(this->RelationDelimitedName(), this->DelimitedCatalogueName()));
        }
        return &m_ddl;
    }
    if (clear) {
        this->AddDDL(QStringLiteral("Clear DEFAULT for field ") + IBSStringLiteral(this->GetName()),
               QStringLiteral("update rdb$relation_fields set rdb$default_value = NULL, rdb$default_source = NULL \r\n"
                              " where rdb$relation_name = ") +
                   relation + QStringLiteral("\r\n  and rdb$field_name = ") + column + QLatin1Char(';'));
        return &m_ddl;
    }
    // The server is made to compile the default by creating a throwaway domain with it. The result
    // is then copied into the column's catalogue row and the domain dropped. The order matters:
    // the copy needs the domain, and a leftover domain would block the next CREATE under the same
    // name.
    this->AddDDL(QStringLiteral("Create temporary domain"),
           QStringLiteral("CREATE DOMAIN KLR$$$TEMP_DOMAIN %1 %2;").arg(this->GetDataTypeStringFull(), this->GetDefaultSQLString()));
    this->AddDDL(QStringLiteral("Copy temporary domain DEFAULT value"), Fam::TempDomainDefaultCopySQL(relation, column));
    this->AddDDL(QStringLiteral("Drop temporary domain"), QStringLiteral("DROP DOMAIN KLR$$$TEMP_DOMAIN;"));
    return &m_ddl;
}

template <class FD, class Fam, class C>
TDDLList* TFieldT<FD, Fam, C>::GetAlterComputedBySQL() {
    m_ddl.FreeItems();
    if (m_computedBy == m_oldComputedBy || this->IsNew()) return &m_ddl;
    const QString expression = IBSComputedByExpression(m_computedBy);
    if (this->IsFirebird()) {
        this->AddDDL(QStringLiteral("Modify COMPUTED BY for field ") + IBSStringLiteral(this->GetName()),
               QStringLiteral("ALTER TABLE %1 ALTER %2 COMPUTED BY %3").arg(this->RelationDelimitedName(), this->DelimitedCatalogueName(), expression));
        return &m_ddl;
    }
    const QString relation = IBSStringLiteral(this->RelationName());
    // Same approach as for defaults, with a temporary column: the server compiles the expression
    // there, the compiled form and its source are copied to the real column, and the helper is
    // dropped last.
    this->AddDDL(QStringLiteral("Create temporary \"computed by\" column"),
           QStringLiteral("ALTER TABLE %1 ADD KLR$$TEMP COMPUTED BY %2;").arg(this->RelationDelimitedName(), expression));
    this->AddDDL(QStringLiteral("Copy temporary BLR and SOURCE to current column"),
                 Fam::TempColumnComputedCopySQL(relation, IBSStringLiteral(this->CatalogueName())));
    this->AddDDL(QStringLiteral("Drop temporary column"), QStringLiteral("ALTER TABLE %1 DROP KLR$$TEMP;").arg(this->RelationDelimitedName()));
    return &m_ddl;
}

// ---------------------------------------------------------------------------------------------
// Copies and checks

template <class FD, class Fam, class C>
IKLR_BaseInterface* TFieldT<FD, Fam, C>::Copy() {
    // Asked here on the original, which can consult its table. The copy gets the plain answer, as
    // m_relation is not handed over.
    const bool primaryKey = this->GetPrimaryKey();
    IKLR_BaseInterface* result = FD::Copy();
    auto* c = dynamic_cast<TFieldT*>(IBFImplementor(result));
    if (!c) return result;
    c->Loading();
    c->m_columnDescription = m_columnDescription;
    c->m_primaryKey = primaryKey;
    c->m_computedBy = m_computedBy;
    // Taken from the current expression and not from the old one, so the copy starts without a
    // pending change.
    c->m_oldComputedBy = m_computedBy;
    c->m_identity = m_identity;
    c->m_position = m_position;
    c->m_domainName = m_domainName;
    c->m_fieldKind = m_fieldKind;
    c->m_domain = m_domain;
    c->m_domainDefault = m_domainDefault;
    c->m_domainCollation = m_domainCollation;
    c->m_domainNotNull = m_domainNotNull;
    // Has to come after the domain values are copied: Loaded() takes m_priorNotNull from
    // GetNotNULL() and fills an empty default from m_domainDefault.
    c->Loaded();
    return result;
}

template <class FD, class Fam, class C>
void TFieldT<FD, Fam, C>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    FD::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TFieldT*>(IBFImplementor(copy));
    if (!c) return;
    m_columnDescription = c->m_columnDescription;
    m_primaryKey = c->m_primaryKey;
    m_computedBy = c->m_computedBy;
    // The accepted expression becomes the new baseline, so GetAlterComputedBySQL() has nothing
    // left to write for it.
    m_oldComputedBy = c->m_computedBy;
    m_identity = c->m_identity;
    m_position = c->m_position;
    m_domainName = c->m_domainName;
    m_domain = c->m_domain;
    m_fieldKind = m_domain ? TZNRFieldType::ftDomain : TZNRFieldType::ftDataType;
}

template <class FD, class Fam, class C>
TMessageList* TFieldT<FD, Fam, C>::SaveMessages() {
    TMessageList* result = FD::SaveMessages();
    // A computed column takes its type from the expression, so the datatype, length and NOT NULL
    // checks do not apply to it.
    const bool computed = !m_computedBy.trimmed().isEmpty();
    if (!computed && this->GetDataTypeString() == QLatin1String("Unknown"))
        this->AddMessage(mlError, this->TypeString() + QLatin1Char(' ') + this->GetName() + QStringLiteral(" has no datatype."));
    if (m_fieldKind == TZNRFieldType::ftDataType && !computed) {
        const TKLR_Datatype s = this->GetStorageDatatype();
        if (s == dtDecimal || s == dtNumeric) {
            if (this->GetLength().isEmpty()) this->AddMessage(mlError, QStringLiteral("Field ") + this->GetName() + QStringLiteral(" has no length."));
            if (this->GetScale().isEmpty()) this->AddMessage(mlError, QStringLiteral("Field ") + this->GetName() + QStringLiteral(" has no scale."));
        } else if ((s == dtChar || s == dtVarChar) && this->GetLength().isEmpty()) {
            this->AddMessage(mlError, QStringLiteral("Field ") + this->GetName() + QStringLiteral(" has no length."));
        }
    }
    // InterBase only sets the catalogue flag and keeps the NULLs (Firebird checks the rows)
    if (!this->IsFirebird() && !computed && this->GetNotNULL() && m_notNullValue == kIBSNoFillValue) {
        // A stored column that was nullable may already hold NULLs in its rows.
        const bool existingBecomesNotNull = !this->IsNew() && !m_priorNotNull;
        // Adding a column to a stored table leaves NULL in the rows already there, unless a
        // default is given. In a new table there are no rows to worry about.
        const bool addedToExistingTable = this->IsNew() && m_relation && !m_relation->IsNew() && this->GetDefault().trimmed().isEmpty();
        if (existingBecomesNotNull || addedToExistingTable)
            this->AddMessage(mlWarning, QStringLiteral("Field %1 becomes NOT NULL but keeps its NULL values; give a value for them.").arg(this->GetName()));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// TFieldListT

template <class L, class C, class F>
TFieldListT<L, C, F>::~TFieldListT() {
    // Both helper lists belong to this list. The member is set to null before the delete runs, so
    // no dangling pointer is left behind; deleting null is harmless if a list was never asked for.
    delete std::exchange(m_new, nullptr);
    delete std::exchange(m_deleted, nullptr);
}

// Exchanges the entries at lower and lower + 1, which must both exist; MoveFieldUp() and
// MoveFieldDown() check this. Swap(2) moves the first column to position 3 and the second to 2, so
// GetAlterSQL() writes POSITION 4 and POSITION 3.
template <class L, class C, class F>
void TFieldListT<L, C, F>::Swap(int lower) {
    IKLR_BaseInterface* a = Get(lower);
    IKLR_BaseInterface* b = Get(lower + 1);
    auto* ca = Supports<C>(a);
    auto* cb = Supports<C>(b);
    // SetPosition() does not set this flag, and without it GetAlterSQL() would leave the move out.
    if (auto* f = dynamic_cast<F*>(IBFImplementor(a))) f->SetPositionChanged(true);
    if (auto* f = dynamic_cast<F*>(IBFImplementor(b))) f->SetPositionChanged(true);
    Put(lower, b);
    Put(lower + 1, a);
    // The column now at the upper index is marked changed and takes that position
    if (a) a->Changed();
    if (ca) ca->SetPosition(lower + 1);
    if (cb) cb->SetPosition(lower);
}

template <class L, class C, class F>
void TFieldListT<L, C, F>::MoveFieldUp(int index) {
    // The first column and an index outside the list are ignored without an error.
    if (index > 0 && index < Count()) Swap(index - 1);
}

template <class L, class C, class F>
void TFieldListT<L, C, F>::MoveFieldDown(int index) {
    // The last column has no lower neighbour, so it stays where it is.
    if (index >= 0 && index < Count() - 1) Swap(index);
}

// Stored positions can have gaps or lag behind the list, so the larger of the two measures counts:
// positions 0, 1 and 5 give 5, while three columns all at 0 give 2. An empty list gives 0.
template <class L, class C, class F>
int TFieldListT<L, C, F>::GetHighestPosition() const {
    if (Count() == 0) return 0;
    int highest = 0;
    for (int i = 0; i < Count(); ++i)
        if (auto* c = Supports<C>(Get(i))) highest = std::max(highest, c->GetPosition());
    return std::max(highest, Count() - 1);
}

// Ignores case and returns the first match, so of two delimited names that differ only in case the
// earlier one is found. Gives -1 if there is none.
template <class L, class C, class F>
int TFieldListT<L, C, F>::IndexOfField(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (IKLR_BaseInterface* c = Get(i); c && c->GetName().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

template <class L, class C, class F>
C* TFieldListT<L, C, F>::ByName(const QString& name) const {
    return Supports<C>(TKLR_InterfaceList::ByName(name, QString(), false));
}

template <class L, class C, class F>
void TFieldListT<L, C, F>::RemoveField(C* column) {
    // A null column is treated like one that is not in the list: both give -1 and run into the
    // assertion.
    const int index = column ? IIndexOf(column) : -1;
    KLR_ASSERT(index >= 0, "uIBFField", QStringLiteral("Field %1 does not exist in table.").arg(column ? column->GetName() : QString()));
    Delete(index);
}

template <class L, class C, class F>
bool TFieldListT<L, C, F>::GetHasPrimaryKeyField() const {
    for (int i = 0; i < Count(); ++i)
        if (auto* c = Supports<C>(Get(i)); c && c->GetPrimaryKey()) return true;
    return false;
}

// Builds the list afresh on each call and deletes the previous one, so a pointer from an earlier
// call is no longer valid. The caller must not delete the result.
template <class L, class C, class F>
L* TFieldListT<L, C, F>::GetNewFields() {
    delete std::exchange(m_new, new L);
    m_new->Owner = Owner;
    for (int i = 0; i < Count(); ++i)
        if (IKLR_BaseInterface* c = Get(i); c && c->IsNew()) m_new->Add(c);
    return m_new;
}

// Created on first use and then kept, unlike the list of new fields: what is added to it stays
// until this list is destroyed.
template <class L, class C, class F>
L* TFieldListT<L, C, F>::GetDeletedFields() {
    if (!m_deleted) {
        m_deleted = new L;
        m_deleted->Owner = Owner;
    }
    return m_deleted;
}

// Writes the key clause for a CREATE TABLE. The columns come from the table's constraint in key
// order if there is one, and otherwise from the flagged columns in list order.
template <class L, class C, class F>
QString TFieldListT<L, C, F>::GetSQLPrimaryKey() {
    QString result = QStringLiteral("PRIMARY KEY ");
    auto* table = Owner && Owner->GetObjectType() == otTable ? Supports<IKLR_Table>(Owner) : nullptr;
    IKLR_Schema* schema = Owner ? Owner->GetCurrentSchema() : nullptr;
    auto delimited = [&](const QString& name) { return schema ? schema->GetObjectDelimitedName(name, false) : name; };
    if (table) {
        const QString pkName = table->GetPrimaryKeyName();
        // Names with INTEG_ are generated by the server, so INTEG_12 is left out and a new one
        // assigned, while PK_ORDERS is written as "CONSTRAINT PK_ORDERS PRIMARY KEY".
        if (!pkName.isEmpty() && !pkName.toUpper().contains(QLatin1String("INTEG_")))
            result = QStringLiteral("CONSTRAINT ") + delimited(pkName) + QStringLiteral(" PRIMARY KEY ");
    }
    result += QLatin1Char('(');
    IKLR_PrimaryKeyConstraint* pk = table ? table->GetPrimaryKey() : nullptr;
    if (pk && pk->GetColumns()) {
        TKLR_InterfaceList* cols = pk->GetColumns();
        for (int i = 0; i < cols->Count(); ++i)
            if (IKLR_BaseInterface* c = cols->Get(i)) result += c->GetDelimitedName() + QStringLiteral(", ");
    } else {
        for (int i = 0; i < Count(); ++i)
            if (auto* c = Supports<C>(Get(i)); c && c->GetPrimaryKey()) result += c->GetDelimitedName() + QStringLiteral(", ");
    }
    // Removes the ", " after the last name, which presupposes that at least one key column was
    // written.
    result.chop(2);
    return result + QLatin1Char(')');
}
