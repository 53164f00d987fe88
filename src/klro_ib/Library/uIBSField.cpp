#include "uIBSField.h"

#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

namespace {

bool IsDateType(TKLR_Datatype t) { return t == dtDate || t == dtTime || t == dtDateTime; }

QString TrimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

// True when the first "(" closes only at the last character
bool EnclosedWhole(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() < 2 || t.front() != QLatin1Char('(') || t.back() != QLatin1Char(')')) return false;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')') && --depth == 0 && i != t.size() - 1) return false;
    }
    return depth == 0;
}

}  // namespace

QString IBSComputedByExpression(const QString& source) {
    // A source with parentheses inside (a * (b + 1)) still needs the enclosing pair
    return EnclosedWhole(source) ? source : QStringLiteral("( %1 )").arg(source);
}

// ---------------------------------------------------------------------------------------------
// TIBSField

TIBSField::TIBSField() { Loading(); }

TIBSField::~TIBSField() {
    m_ddl.FreeItems();
    m_relation = nullptr;
    m_domain = nullptr;
}

IKLR_Schema* TIBSField::GetMySchema() { return m_relation ? m_relation->GetCurrentSchema() : nullptr; }

QString TIBSField::TypeString() {
    IKLR_Schema* s = GetMySchema();
    return s ? s->ObjectTypeToString(otColumn, false) : QStringLiteral("Column");
}

bool TIBSField::IsFirebird() {
    const TIBSDatabase* ib = AsIBSchema(GetMySchema());
    return ib && ib->ServerIsFirebird;
}

QString TIBSField::RelationName() { return m_relation ? m_relation->GetName() : QString(); }
QString TIBSField::RelationDelimitedName() { return m_relation ? m_relation->GetDelimitedName() : QString(); }

QString TIBSField::DelimitedCatalogueName() {
    const QString name = CatalogueName();
    if (name == GetName()) return GetDelimitedName();
    IKLR_Schema* s = GetMySchema();
    return s ? s->GetObjectDelimitedName(name, false) : name;
}

void TIBSField::Changed() {
    TIBSFieldDef::Changed();
    if (m_relation && !IsLoading()) m_relation->Changed();
}

void TIBSField::SetName(const QString& value) {
    if (value == GetName()) return;
    if (m_priorName.isEmpty()) m_priorName = GetName();
    TIBSFieldDef::SetName(value);
}

void TIBSField::Loaded() {
    TIBSFieldDef::Loaded();
    m_priorName.clear();
    m_priorNotNull = GetNotNULL();
    m_descriptionChanged = false;
    m_domainChanged = false;
    m_positionChanged = false;
    if (GetDefault().isEmpty() && !m_domainDefault.isEmpty()) {
        // The inherited default is the baseline too: nothing changed
        AssignDefault(m_domainDefault);
        AssignOldDefault(m_domainDefault);
    }
}

void TIBSField::SetDomain(IKLR_Domain* value) {
    if (value == m_domain) return;
    m_domain = value;
    Changed();
}

bool TIBSField::GetIsCharacterColumn() {
    const TKLR_Datatype t = GetDatatype();
    return t == dtChar || t == dtVarChar;
}

bool TIBSField::GetNotNULL() { return TIBSFieldDef::GetNotNULL() || m_domainNotNull; }

void TIBSField::SetNotNULL(bool value) {
    TIBSFieldDef::SetNotNULL(value);
    if (!value) SetPrimaryKey(false);
    if (IsLoading()) m_priorNotNull = value;
}

bool TIBSField::GetCollationPossible() { return TIBSFieldDef::GetCollationPossible(); }

bool TIBSField::GetPrimaryKey() {
    if (m_relation && m_relation->GetObjectType() == otTable) {
        if (auto* table = Supports<IKLR_Table>(m_relation)) {
            if (IKLR_PrimaryKeyConstraint* pk = table->GetPrimaryKey()) {
                TKLR_InterfaceList* columns = pk->GetColumns();
                m_primaryKey = columns && columns->ByName(GetName(), QString(), false) != nullptr;
            }
        }
    }
    return m_primaryKey;
}

void TIBSField::SetPrimaryKey(bool value) {
    // The editor pages write back every value they show: the flag it already has changes nothing
    if (value) {
        if (!m_primaryKey) {
            m_primaryKey = true;
            Changed();
        }
        SetNotNULL(true);
    } else if (m_primaryKey) {
        m_primaryKey = false;
        Changed();
    }
}

void TIBSField::SetComputedBy(const QString& value) {
    if (value == m_computedBy) return;
    m_computedBy = value;
    Changed();
    if (IsLoading()) m_oldComputedBy = value;
}

void TIBSField::SetEnumValues(const KStringList& values) {
    if (!values.Lines().join(QLatin1Char('\n')).trimmed().isEmpty())
        throw EAttributeCannotBeModified(QStringLiteral("Enumeration Values"), GetName());
}

void TIBSField::SetPosition(int value) {
    if (value == m_position) return;
    Changed();
    m_position = value;
}

void TIBSField::SetDescription(const QString& value) {
    if (!IsLoading() && value != m_columnDescription) m_descriptionChanged = true;
    if (m_descriptionChanged) Changed();
    m_columnDescription = value;
}

QString TIBSField::GetDescriptionSQL(TMetadataExtractOptions) {
    if (!m_descriptionChanged) return QString();
    if (IsFirebird())
        return QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3").arg(RelationDelimitedName(), GetDelimitedName(), IBSStringLiteral(m_columnDescription));
    return QStringLiteral("update rdb$relation_fields set rdb$description = :klr_idesc where rdb$field_name = ") +
           IBSStringLiteral(GetName()) + QStringLiteral(" and rdb$relation_name = ") + IBSStringLiteral(RelationName());
}

void TIBSField::SetFieldSpecials(TIBSFieldSpecials value) {
    if (value == m_fieldSpecials) return;
    m_fieldSpecials = value;
    Changed();
}

QString TIBSField::GetFieldTypeString() {
    return m_fieldKind == TZNRFieldType::ftDomain ? m_domainName : GetDataTypeString().toUpper();
}

void TIBSField::SetFieldTypeString(const QString& text) {
    IKLR_Schema* schema = GetMySchema();
    const TKLR_Datatype t = KLR_StringToDataType(text, schema);
    if (t != dtUnknown && (!schema || !schema->GetSchemaOptions() || schema->GetSchemaOptions()->SupportsDatatype(t))) {
        if (m_fieldKind == TZNRFieldType::ftDomain) {
            m_domainChanged = true;
            Changed();
        }
        m_fieldKind = TZNRFieldType::ftDataType;
        m_domainNotNull = false;
        m_domainDefault.clear();
        m_domainCollation.clear();
        SetDatatype(t);
        return;
    }
    if (!m_relation) throw Exception(QStringLiteral("No relation assigned to field."));
    // The domain it already has changes nothing (the editor pages write back what they show)
    if (m_fieldKind == TZNRFieldType::ftDomain && text == m_domainName && !IsLoading()) return;
    // Resolved before anything changes, so that a refused name leaves the column as it was
    TKLR_InterfaceList* domains = schema ? schema->GetDomains() : nullptr;
    IKLR_Domain* domain = domains ? Supports<IKLR_Domain>(domains->ByName(text, QString(), false)) : nullptr;
    if (!domain && !IsLoading()) throw Exception(QStringLiteral("Unknown datatype or domain: %1").arg(text));
    m_fieldKind = TZNRFieldType::ftDomain;
    if (text != m_domainName && !IsLoading()) m_domainChanged = true;
    AssignDomain(domain);
    Changed();
}

void TIBSField::SetDomainName(const QString& value) {
    if (value == m_domainName) return;
    if (value.contains(QLatin1String("RDB$"))) {
        // The implicit domain of a column with its own datatype
        m_fieldKind = TZNRFieldType::ftDataType;
        m_domainName.clear();
    } else {
        m_fieldKind = TZNRFieldType::ftDomain;
        IKLR_Schema* schema = GetMySchema();
        TKLR_InterfaceList* domains = schema ? schema->GetDomains() : nullptr;
        AssignDomain(domains ? Supports<IKLR_Domain>(domains->ByName(value, QString(), false)) : nullptr);
        m_domainName = value;
        m_domainChanged = true;
    }
    Changed();
}

void TIBSField::AssignDomain(IKLR_Domain* domain) {
    if (!domain) return;
    TIBSFieldDef* def = AsIBSFieldDef(domain);
    auto* ibDomain = Supports<IKLR_IBDomain>(domain);
    // 1. the domain itself
    DataTypeChange();
    m_domain = domain;
    m_domainName = domain->GetName();
    m_fieldKind = TZNRFieldType::ftDomain;
    // 2. the type
    SetScale(domain->GetScale());
    SetDatatype(domain->GetDatatype());
    const TKLR_Datatype storage = def ? def->GetStorageDatatype() : domain->GetDatatype();
    AssignStorageDatatype(storage);
    // 3. the length where the storage type has one
    static constexpr TKLR_Datatypes kWithLength{dtDecimal, dtNumeric, dtInt64, dtChar, dtVarChar, dtBLOB};
    SetLength(kWithLength.Contains(storage) ? domain->GetLength() : QString());
    // 4. the default, held as the domain holds it (no second unquoting)
    if (GetDefault().isEmpty() && !IsNew()) {
        SetStoredDefault(domain->GetDefault());
        m_domainDefault = domain->GetDefault();
    }
    // 5. the sub type
    SetSubtype(domain->GetSubtype());
    // 6. character set and collation, without the setters' checks
    if (ibDomain) {
        AssignCharacterSet(ibDomain->GetCharacterSet(), ibDomain->GetCharacterSetID());
        AssignCollation(ibDomain->GetCollation(), ibDomain->GetCollationID());
        m_domainCollation = ibDomain->GetCollation();
    }
    // 7. NOT NULL
    if (IsNew()) {
        TIBSFieldDef::SetNotNULL(domain->GetNotNULL());
        m_priorNotNull = domain->GetNotNULL();
    }
    m_domainNotNull = domain->GetNotNULL();
    // 8. array dimensions
    if (ibDomain) SetArrayDefinition(ibDomain->GetArrayDefinition());
}

QString TIBSField::GetNameAndDatatype() {
    if (m_fieldKind == TZNRFieldType::ftDomain)
        return GetName() + QLatin1Char(' ') + m_domainName + QStringLiteral(" [") + GetDataTypeStringFull() + QLatin1Char(']');
    return GetName() + QLatin1Char(' ') + GetDataTypeStringFull();
}

QString TIBSField::GetDefaultSQLString() {
    const QString text = GetDefault();
    if (text == m_domainDefault) return QString();
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("NULL")) return QStringLiteral("DEFAULT NULL");
    if (trimmed.isEmpty()) return QString();
    if (text.compare(QLatin1String("default user"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DEFAULT USER");
    const TKLR_Datatype t = GetDatatype();
    if (IsDateType(t)) {
        const QString u = text.toUpper();
        if (u == QLatin1String("CURRENT_TIME") || u == QLatin1String("CURRENT_DATE") || u == QLatin1String("CURRENT_TIMESTAMP"))
            return QStringLiteral("DEFAULT ") + text;
        return QStringLiteral("DEFAULT ") + IBSStringLiteral(text);
    }
    if (t == dtChar || t == dtVarChar || t == dtBLOB)
        return text == QLatin1String("''") ? QStringLiteral("DEFAULT ''") : QStringLiteral("DEFAULT ") + IBSStringLiteral(text);
    return QStringLiteral("DEFAULT ") + text;
}

QString TIBSField::GetCreateSQL() {
    IKLR_Schema* schema = GetMySchema();
    int width = 0;
    if (TKLR_InterfaceList* columns = m_relation ? m_relation->GetColumns() : nullptr)
        for (int i = 0; i < columns->Count(); ++i)
            if (IKLR_BaseInterface* c = columns->Get(i)) width = std::max(width, int(c->GetName().size()));
    const QString name = GetDelimitedName().leftJustified(width);
    const bool isDomain = m_fieldKind == TZNRFieldType::ftDomain;
    // A computed column without a datatype has no type name to ask for
    const bool untypedComputed = !isDomain && !m_computedBy.isEmpty() && GetDatatype() == dtUnknown;
    const QString typeName = isDomain         ? (schema ? schema->GetObjectDelimitedName(m_domainName, false) : m_domainName)
                             : untypedComputed ? QString()
                                               : GetDataTypeString().toUpper();
    const QString type = typeName.rightJustified(20);
    QString def = GetDefaultSQLString();
    const QString charset = GetCharacterSet();
    const QString charsetPart = !charset.isEmpty() && (!schema || charset != schema->GetDefaultCharacterset())
                                    ? QStringLiteral(" CHARACTER SET ") + charset + QLatin1Char(' ')
                                    : QStringLiteral(" ");
    QString collate = !GetCollation().isEmpty() && GetCollationPossible() ? QStringLiteral(" COLLATE ") + GetCollation() : QString();
    if (isDomain) {
        const QString notNull = !m_domainNotNull && GetNotNULL() ? QStringLiteral("NOT NULL") : QString();
        if (!def.isEmpty() && !notNull.isEmpty()) def += QLatin1Char(' ');
        if (GetCollation() == m_domainCollation) collate.clear();
        return TrimRight(QStringLiteral("%1 %2 %3%4%5").arg(name, type, def, notNull, collate));
    }
    const QString notNull = GetNotNULL() ? QStringLiteral("NOT NULL") : QString();
    QString size;
    switch (GetDatatype()) {
    case dtChar:
    case dtVarChar: size = QLatin1Char('(') + GetLength().rightJustified(6) + QLatin1Char(')') + GetSQLArrayDefinition(); break;
    case dtBLOB:
        if (!GetSubtype().isEmpty()) {
            size = QStringLiteral(" SUB_TYPE ") + GetSubtype();
            if (!GetLength().isEmpty()) size += QStringLiteral(" SEGMENT SIZE ") + GetLength();
        }
        break;
    case dtDecimal:
    case dtNumeric:
        size = QLatin1Char('(') + GetLength().rightJustified(3) + QLatin1Char(',') + GetScale().rightJustified(2) + QLatin1Char(')') +
               GetSQLArrayDefinition();
        break;
    default: size = QString(8, QLatin1Char(' ')) + GetSQLArrayDefinition(); break;
    }
    if (!def.isEmpty() && !notNull.isEmpty()) def += QLatin1Char(' ');
    if (m_computedBy.isEmpty())
        return TrimRight(name + QLatin1Char(' ') + type + size + charsetPart + def + notNull + collate);
    const QString typeAndSize = GetDatatype() == dtUnknown ? QString() : type + size + QLatin1Char(' ');
    return name + QLatin1Char(' ') + typeAndSize + QStringLiteral("COMPUTED BY ") + IBSComputedByExpression(m_computedBy);
}

// ---------------------------------------------------------------------------------------------
// Alteration

QString TIBSField::GetAlterSQL() {
    IKLR_Schema* schema = GetMySchema();
    QString result;
    auto add = [&](const QString& clause) {
        if (!result.isEmpty()) result += QStringLiteral(", ");
        result += clause;
    };
    if (!m_priorName.isEmpty() && m_priorName != GetName() && !IsNew())
        add(QStringLiteral("ALTER ") + (schema ? schema->GetObjectDelimitedName(m_priorName, false) : m_priorName) +
            QStringLiteral(" TO ") + GetDelimitedName());
    // POSITION counts from 1
    if (m_positionChanged) add(QStringLiteral("ALTER %1 POSITION %2").arg(GetDelimitedName()).arg(m_position + 1));
    if (!IsNew() && ((GetPriorDatatype() != dtUnknown && GetPriorDatatype() != GetStorageDatatype()) || m_domainChanged ||
                     (!GetPriorLength().isEmpty() && GetPriorLength() != GetLength()))) {
        const QString type = m_fieldKind == TZNRFieldType::ftDomain
                                 ? (schema ? schema->GetObjectDelimitedName(m_domainName, false) : m_domainName)
                                 : GetDataTypeStringFull();
        add(QStringLiteral("ALTER ") + GetDelimitedName() + QStringLiteral(" TYPE ") + type);
    }
    return result;
}

TDDLList* TIBSField::GetAlterNotNULLSQL() {
    m_ddl.FreeItems();
    if (GetNotNULL() == m_priorNotNull || IsNew()) return &m_ddl;
    const QString title = QStringLiteral("Modify NOT NULL for field ") + IBSStringLiteral(GetName());
    if (IsFirebird()) {
        AddDDL(title, QStringLiteral("ALTER TABLE %1 ALTER %2 %3 NOT NULL")
                          .arg(RelationDelimitedName(), GetDelimitedName(), GetNotNULL() ? QStringLiteral("SET") : QStringLiteral("DROP")));
        return &m_ddl;
    }
    AddDDL(title, QStringLiteral("update rdb$relation_fields set rdb$null_flag =  ") +
                      (GetNotNULL() ? QStringLiteral("1") : QStringLiteral("NULL")) + QStringLiteral("\r\n") +
                      QStringLiteral(" where rdb$relation_name = ") + IBSStringLiteral(RelationName()) + QStringLiteral("\r\n") +
                      QStringLiteral("  and rdb$field_name = ") + IBSStringLiteral(CatalogueName()) + QLatin1Char(';'));
    return &m_ddl;
}

QString TIBSField::GetNotNullSQL() {
    if (m_notNullValue == kIBSNoFillValue) return QString();
    return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(RelationDelimitedName(), GetDelimitedName(), IBSStringLiteral(m_notNullValue));
}

TDDLList* TIBSField::GetAlterDefaultSQL() {
    m_ddl.FreeItems();
    const QString def = GetDefault();
    if (def == GetOldDefault() || IsNew()) return &m_ddl;
    const QString domainDefault = m_domain ? m_domain->GetDefault() : QString();
    const bool clear = def.isEmpty() || (m_domain && domainDefault == def);
    const QString relation = IBSStringLiteral(RelationName());
    const QString column = IBSStringLiteral(CatalogueName());
    if (IsFirebird()) {
        if (!clear) {
            AddDDL(QStringLiteral("Set DEFAULT for field ") + IBSStringLiteral(GetName()),
                   QStringLiteral("ALTER TABLE %1 ALTER %2 SET ").arg(RelationDelimitedName(), DelimitedCatalogueName()) + GetDefaultSQLString());
        } else if (!GetOldDefault().isEmpty() && GetOldDefault() != m_domainDefault) {
            // Only a column's own default can be dropped; the domain's stays
            AddDDL(QStringLiteral("Clear DEFAULT for field ") + IBSStringLiteral(GetName()),
                   QStringLiteral("ALTER TABLE %1 ALTER %2 DROP DEFAULT").arg(RelationDelimitedName(), DelimitedCatalogueName()));
        }
        return &m_ddl;
    }
    if (clear) {
        AddDDL(QStringLiteral("Clear DEFAULT for field ") + IBSStringLiteral(GetName()),
               QStringLiteral("update rdb$relation_fields set rdb$default_value = NULL, rdb$default_source = NULL \r\n"
                              " where rdb$relation_name = ") +
                   relation + QStringLiteral("\r\n  and rdb$field_name = ") + column + QLatin1Char(';'));
        return &m_ddl;
    }
    AddDDL(QStringLiteral("Create temporary domain"),
           QStringLiteral("CREATE DOMAIN KLR$$$TEMP_DOMAIN %1 %2;").arg(GetDataTypeStringFull(), GetDefaultSQLString()));
    AddDDL(QStringLiteral("Copy temporary domain DEFAULT value"),
           QStringLiteral("update rdb$relation_fields set\r\n"
                          "  rdb$default_source = (select rdb$default_source from rdb$fields where rdb$field_name = 'KLR$$$TEMP_DOMAIN'),\r\n"
                          "  rdb$default_value = (select rdb$default_value from rdb$fields where rdb$field_name = 'KLR$$$TEMP_DOMAIN')\r\n"
                          " where rdb$relation_name = %1\r\n"
                          "  and rdb$field_name = %2;")
               .arg(relation, column));
    AddDDL(QStringLiteral("Drop temporary domain"), QStringLiteral("DROP DOMAIN KLR$$$TEMP_DOMAIN;"));
    return &m_ddl;
}

TDDLList* TIBSField::GetAlterComputedBySQL() {
    m_ddl.FreeItems();
    if (m_computedBy == m_oldComputedBy || IsNew()) return &m_ddl;
    const QString expression = IBSComputedByExpression(m_computedBy);
    if (IsFirebird()) {
        AddDDL(QStringLiteral("Modify COMPUTED BY for field ") + IBSStringLiteral(GetName()),
               QStringLiteral("ALTER TABLE %1 ALTER %2 COMPUTED BY %3").arg(RelationDelimitedName(), DelimitedCatalogueName(), expression));
        return &m_ddl;
    }
    const QString relation = IBSStringLiteral(RelationName());
    AddDDL(QStringLiteral("Create temporary \"computed by\" column"),
           QStringLiteral("ALTER TABLE %1 ADD KLR$$TEMP COMPUTED BY %2;").arg(RelationDelimitedName(), expression));
    AddDDL(QStringLiteral("Copy temporary BLR and SOURCE to current column"),
           QStringLiteral("update rdb$fields set\r\n"
                          "  RDB$COMPUTED_BLR = (select f.RDB$COMPUTED_BLR from rdb$fields f, rdb$relation_fields rf\r\n"
                          "    where f.rdb$field_name = rf.rdb$field_source and rf.rdb$relation_name = %1 and rf.rdb$field_name = 'KLR$$TEMP'),\r\n"
                          "  RDB$COMPUTED_SOURCE = (select f.RDB$COMPUTED_SOURCE from rdb$fields f, rdb$relation_fields rf\r\n"
                          "    where f.rdb$field_name = rf.rdb$field_source and rf.rdb$relation_name = %1 and rf.rdb$field_name = 'KLR$$TEMP')\r\n"
                          " where rdb$field_name = (select rdb$field_source from rdb$relation_fields\r\n"
                          "    where rdb$relation_name = %1 and rdb$field_name = %2);")
               .arg(relation, IBSStringLiteral(CatalogueName())));
    AddDDL(QStringLiteral("Drop temporary column"), QStringLiteral("ALTER TABLE %1 DROP KLR$$TEMP;").arg(RelationDelimitedName()));
    return &m_ddl;
}

// ---------------------------------------------------------------------------------------------
// Copies and checks

IKLR_BaseInterface* TIBSField::Copy() {
    const bool primaryKey = GetPrimaryKey();
    IKLR_BaseInterface* result = TIBSFieldDef::Copy();
    auto* c = dynamic_cast<TIBSField*>(AsIBSFieldDef(result));
    if (!c) return result;
    c->Loading();
    c->m_columnDescription = m_columnDescription;
    c->m_primaryKey = primaryKey;
    c->m_computedBy = m_computedBy;
    c->m_oldComputedBy = m_computedBy;
    c->m_position = m_position;
    c->m_domainName = m_domainName;
    c->m_fieldKind = m_fieldKind;
    c->m_domain = m_domain;
    c->m_domainDefault = m_domainDefault;
    c->m_domainCollation = m_domainCollation;
    c->m_domainNotNull = m_domainNotNull;
    c->Loaded();
    return result;
}

void TIBSField::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSFieldDef::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSField*>(AsIBSFieldDef(copy));
    if (!c) return;
    m_columnDescription = c->m_columnDescription;
    m_primaryKey = c->m_primaryKey;
    m_computedBy = c->m_computedBy;
    m_oldComputedBy = c->m_computedBy;
    m_position = c->m_position;
    m_domainName = c->m_domainName;
    m_domain = c->m_domain;
    m_fieldKind = m_domain ? TZNRFieldType::ftDomain : TZNRFieldType::ftDataType;
}

TMessageList* TIBSField::SaveMessages() {
    TMessageList* result = TIBSFieldDef::SaveMessages();
    const bool computed = !m_computedBy.trimmed().isEmpty();
    if (!computed && GetDataTypeString() == QLatin1String("Unknown"))
        AddMessage(mlError, TypeString() + QLatin1Char(' ') + GetName() + QStringLiteral(" has no datatype."));
    if (m_fieldKind == TZNRFieldType::ftDataType && !computed) {
        const TKLR_Datatype s = GetStorageDatatype();
        if (s == dtDecimal || s == dtNumeric) {
            if (GetLength().isEmpty()) AddMessage(mlError, QStringLiteral("Field ") + GetName() + QStringLiteral(" has no length."));
            if (GetScale().isEmpty()) AddMessage(mlError, QStringLiteral("Field ") + GetName() + QStringLiteral(" has no scale."));
        } else if ((s == dtChar || s == dtVarChar) && GetLength().isEmpty()) {
            AddMessage(mlError, QStringLiteral("Field ") + GetName() + QStringLiteral(" has no length."));
        }
    }
    // InterBase only sets the catalogue flag and keeps the NULLs (Firebird checks the rows)
    if (!IsFirebird() && !computed && GetNotNULL() && m_notNullValue == kIBSNoFillValue) {
        const bool existingBecomesNotNull = !IsNew() && !m_priorNotNull;
        const bool addedToExistingTable = IsNew() && m_relation && !m_relation->IsNew() && GetDefault().trimmed().isEmpty();
        if (existingBecomesNotNull || addedToExistingTable)
            AddMessage(mlWarning, QStringLiteral("Field %1 becomes NOT NULL but keeps its NULL values; give a value for them.").arg(GetName()));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// TIBSFieldList

TIBSFieldList::~TIBSFieldList() {
    delete std::exchange(m_new, nullptr);
    delete std::exchange(m_deleted, nullptr);
}

void TIBSFieldList::Swap(int lower) {
    IKLR_BaseInterface* a = Get(lower);
    IKLR_BaseInterface* b = Get(lower + 1);
    auto* ca = Supports<IKLR_IBColumn>(a);
    auto* cb = Supports<IKLR_IBColumn>(b);
    if (auto* f = dynamic_cast<TIBSField*>(AsIBSFieldDef(a))) f->SetPositionChanged(true);
    if (auto* f = dynamic_cast<TIBSField*>(AsIBSFieldDef(b))) f->SetPositionChanged(true);
    Put(lower, b);
    Put(lower + 1, a);
    // The column now at the upper index is marked changed and takes that position
    if (a) a->Changed();
    if (ca) ca->SetPosition(lower + 1);
    if (cb) cb->SetPosition(lower);
}

void TIBSFieldList::MoveFieldUp(int index) {
    if (index > 0 && index < Count()) Swap(index - 1);
}

void TIBSFieldList::MoveFieldDown(int index) {
    if (index >= 0 && index < Count() - 1) Swap(index);
}

int TIBSFieldList::GetHighestPosition() const {
    if (Count() == 0) return 0;
    int highest = 0;
    for (int i = 0; i < Count(); ++i)
        if (auto* c = Supports<IKLR_IBColumn>(Get(i))) highest = std::max(highest, c->GetPosition());
    return std::max(highest, Count() - 1);
}

int TIBSFieldList::IndexOfField(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (IKLR_BaseInterface* c = Get(i); c && c->GetName().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

IKLR_IBColumn* TIBSFieldList::ByName(const QString& name) const {
    return Supports<IKLR_IBColumn>(TKLR_InterfaceList::ByName(name, QString(), false));
}

void TIBSFieldList::RemoveField(IKLR_IBColumn* column) {
    const int index = column ? IIndexOf(column) : -1;
    KLR_ASSERT(index >= 0, "uIBSField", QStringLiteral("Field %1 does not exist in table.").arg(column ? column->GetName() : QString()));
    Delete(index);
}

bool TIBSFieldList::GetHasPrimaryKeyField() const {
    for (int i = 0; i < Count(); ++i)
        if (auto* c = Supports<IKLR_IBColumn>(Get(i)); c && c->GetPrimaryKey()) return true;
    return false;
}

TIBSFieldList* TIBSFieldList::GetNewFields() {
    delete std::exchange(m_new, new TIBSFieldList);
    m_new->Owner = Owner;
    for (int i = 0; i < Count(); ++i)
        if (IKLR_BaseInterface* c = Get(i); c && c->IsNew()) m_new->Add(c);
    return m_new;
}

TIBSFieldList* TIBSFieldList::GetDeletedFields() {
    if (!m_deleted) {
        m_deleted = new TIBSFieldList;
        m_deleted->Owner = Owner;
    }
    return m_deleted;
}

QString TIBSFieldList::GetSQLPrimaryKey() {
    QString result = QStringLiteral("PRIMARY KEY ");
    auto* table = Owner && Owner->GetObjectType() == otTable ? Supports<IKLR_Table>(Owner) : nullptr;
    IKLR_Schema* schema = Owner ? Owner->GetCurrentSchema() : nullptr;
    auto delimited = [&](const QString& name) { return schema ? schema->GetObjectDelimitedName(name, false) : name; };
    if (table) {
        const QString pkName = table->GetPrimaryKeyName();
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
            if (auto* c = Supports<IKLR_IBColumn>(Get(i)); c && c->GetPrimaryKey()) result += c->GetDelimitedName() + QStringLiteral(", ");
    }
    result.chop(2);
    return result + QLatin1Char(')');
}
