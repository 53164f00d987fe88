/*
 * Fills the generic schema model from the schema rowsets of an ADO connection. SetConnection must
 * come first; the lists are then loaded on demand and kept until Clear. Relations come before
 * indices and foreign keys, whose rows are matched to them by name and owner. Finished indices and
 * keys are handed to their tables only after the whole rowset is read, so a failure leaves no
 * table pointing at freed objects. Names are delimited by literals asked of the provider and
 * remembered per connection.
 */
#include "uKLR_ADOSchema.h"

#include <algorithm>
#include <map>
#include <vector>

#include "KOdbcCatalogRules.h"
#include "uKLR_Connection.h"
#include "uKLR_DataSet.h"

namespace {

// A field's text ("" for NULL or a rowset without the field)
QString ADOText(KDataSet& ds, const char* name) {
    KField* f = ds.FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}
// A missing field and NULL both read as false, so a column without IS_NULLABLE is loaded as NOT
// NULL.
bool Flag(KDataSet& ds, const char* name) {
    KField* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() && f->AsBoolean();
}
// A missing field or NULL gives 0, which AdoTypeToDatatype turns into dtUnknown.
int Number(KDataSet& ds, const char* name) {
    KField* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
// Objects of the same name apart by their owner (and table)
QString Key(const QString& owner, const QString& table, const QString& name) {
    // The separator keeps neighbouring parts apart: owner "A" with table "BC" and owner "AB" with
    // table "C" would otherwise give the same key.
    return owner + QChar(0x1f) + table + QChar(0x1f) + name;
}

}  // namespace

// ---- the family's hooks ----

void TADOFamily::NotSupported() { throw ENotSupported(QString::fromLatin1(klrgen::kOperationNotSupported)); }

// Without a schema the name stays bare; a schema of another class applies its own rule.
QString TADOFamily::DelimitedName(IKLR_Schema* schema, const QString& name) {
    if (!schema) return name;
    if (auto* ado = dynamic_cast<TADOSchema*>(schema->GetImplementor())) return ado->QuoteName(name);
    return schema->GetObjectDelimitedName(name, false);
}

QString TADOFamily::SchemaSeparator(IKLR_Schema* schema) {
    auto* ado = dynamic_cast<TADOSchema*>(schema ? schema->GetImplementor() : nullptr);
    return ado ? ado->SchemaSeparator() : QStringLiteral(".");
}

void TADOFamily::LoadColumns(IKLR_Schema* owner, IKLR_Relation* relation, TKLR_InterfaceList* columns) {
    // With no schema, or one of another class, the list is left as it is.
    if (auto* ado = dynamic_cast<TADOSchema*>(owner ? owner->GetImplementor() : nullptr))
        ado->LoadColumns(relation, columns);
}

IKLR_PrimaryKeyConstraint* TADOFamily::NewPrimaryKey() { return new TADOPrimaryKeyConstraint(); }

// ---- schema ----

TADOSchema::TADOSchema() = default;
// Frees the lists, including the two that only this class holds.
TADOSchema::~TADOSchema() { Clear(); }

IKLR_Schema* ADO_CreateSchema() { return new TADOSchema(); }

void TADOSchema::SetConnection(TKLR_Connection* value) {
    KAdoSchemaSource* source = nullptr;
    if (value) {
        // Tested before anything is changed, so a connection of the wrong kind raises and leaves
        // the schema as it was. Null is allowed and detaches the schema.
        source = dynamic_cast<KAdoSchemaSource*>(value);
        if (!source)
            throw EIntfCastError(QStringLiteral("The ADO schema reads schema rowsets of ADO connections only; the "
                                                "connection given (connection type %1) has none")
                                     .arg(int(value->GetConnectionType())));
    }
    // The lists describe the former connection and must go before the new one is set; the literals
    // belong to the former provider as well.
    Clear();
    m_connection = value;
    m_source = source;
    m_literals.reset();
    // asked here while the connection is up, so that later readers (an export's thread among
    // them) find them known
    if (m_source && m_source->Connected()) Literals();
}

KAdoSchemaSource& TADOSchema::Source() {
    if (!m_source) throw EKLR(QStringLiteral("The ADO schema has no connection"));
    return *m_source;
}

std::unique_ptr<KDataSet> TADOSchema::Open(KAdoSchemaKind kind, const QList<QVariant>& restrictions) {
    return Source().OpenSchema(kind, restrictions);
}

// For rowsets a provider may refuse: the error is dropped and what was read so far stays. A lost
// link is raised instead, since otherwise a half-read or empty list would be taken for the true
// one.
void TADOSchema::ReadQuietly(const std::function<void()>& read) {
    try {
        read();
    } catch (const EOdbcError& e) {
        if (KOdbcLinkLost(e) || !Source().Connected()) throw KOdbcCatalogLinkLostError(e);
    } catch (const Exception& e) {
        // An error of another class is judged by the connection alone and wrapped, so callers see
        // one exception type for a lost link.
        if (!Source().Connected()) throw KOdbcCatalogLinkLostError(EOdbcError(e.Message()));
    }
}

// Several numbers may share one datatype, as 7, 133 and 135 do with dtDateTime. Numbers not listed
// give dtUnknown and raise nothing.
TKLR_Datatype TADOSchema::AdoTypeToDatatype(int adoType) {
    switch (adoType) {
    case 2: return dtInt16;
    case 3: case 10: return dtInt32;
    case 4: return dtFloat32;
    case 5: return dtDouble;
    case 6: return dtMoney;
    case 7: case 133: case 135: return dtDateTime;
    case 8: case 129: return dtVarChar;
    case 11: return dtBoolean;
    case 12: return dtVariant;
    case 14: return dtDecimal;
    case 16: return dtInt8;
    case 17: return dtWord8;
    case 18: return dtWord16;
    case 19: return dtWord32;
    case 20: case 21: return dtInt64;
    case 72: return dtGUID;
    case 128: return dtBinary;
    case 130: return dtNVarChar;
    case 131: case 139: return dtNumeric;
    case 134: return dtTime;
    default: return dtUnknown;
    }
}

TKLR_ReferentialRule TADOSchema::FKRuleToType(const QString& rule) {
    const QString r = rule.trimmed();
    if (r.compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0) return rrCascade;
    if (r.compare(QLatin1String("SET NULL"), Qt::CaseInsensitive) == 0) return rrSetNULL;
    if (r.compare(QLatin1String("SET DEFAULT"), Qt::CaseInsensitive) == 0) return rrSetDefault;
    // NO ACTION, RESTRICT, an empty rule and unknown text all end here.
    return rrRestricted;
}

// ---- rowset reading ----

void TADOSchema::LoadRelations() {
    // Loaded once; later calls return at once until the list is cleared.
    if (m_relations) return;
    std::vector<TFoundRelation> found;
    {
        // The rows are copied and this rowset is closed at the end of the block, before the
        // primary keys are read through rowsets of their own.
        std::unique_ptr<KDataSet> ds = Open(KAdoSchemaKind::Tables);
        for (; !ds->Eof(); ds->Next()) {
            // Other types, such as system tables or synonyms, are left out.
            const QString type = ADOText(*ds, "TABLE_TYPE");
            if (type == QLatin1String("TABLE") || type == QLatin1String("VIEW"))
                found.push_back({ADOText(*ds, "TABLE_NAME"), ADOText(*ds, "TABLE_SCHEMA"), type == QLatin1String("TABLE")});
        }
    }
    ReadRelationLists<TADORelation, TADOSchemaTable, TADOSchemaView>(
        found, [this](TADOSchemaTable* t) { ReadPrimaryKey(t, nullptr); });
}

// Stores the key's name and columns in the table. The columns may be null, as when the tables are
// first listed; given a list, it also marks the key columns in it.
void TADOSchema::ReadPrimaryKey(TADOSchemaTable* table, TKLR_InterfaceList* columns) {
    ReadQuietly([&] {
        // Only the table name restricts the rowset, so rows of other owners can come back and are
        // sorted out below.
        std::unique_ptr<KDataSet> ds = Open(KAdoSchemaKind::PrimaryKeys, {QVariant(), QVariant(), table->GetName()});
        const QString owner = table->GetOwnerName();
        struct Part {
            int Ordinal;
            QString Column;
        };
        std::vector<Part> parts;
        QString name;
        for (; !ds->Eof(); ds->Next()) {
            // the rows of a table of this name but another owner are not this table's key
            const QString rowOwner = ADOText(*ds, "TABLE_SCHEMA");
            // Owners are compared only when both are known; a provider without owners would
            // otherwise lose every key.
            if (!owner.isEmpty() && !rowOwner.isEmpty() && rowOwner != owner) continue;
            if (parts.empty()) name = ADOText(*ds, "PK_NAME");
            parts.push_back({Number(*ds, "ORDINAL"), ADOText(*ds, "COLUMN_NAME")});
        }
        if (parts.empty()) return;
        // Key columns must stand in key order, not in the order of the rows. The sort is stable,
        // so rows without ORDINAL, all 0, keep the provider's order.
        std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.Ordinal < b.Ordinal; });
        KStringList key;
        for (const Part& p : parts) key.Add(p.Column);
        table->SetPrimaryKeyInfo(name, key);
        if (!columns) return;
        for (int i = 0; i < columns->Count(); ++i) {
            // An item that is no column gives null and is passed over below.
            IKLR_Column* c = Supports<IKLR_Column>(columns->Get(i));
            for (const Part& p : parts)
                if (c && c->GetName() == p.Column) c->SetPrimaryKey(true);
        }
    });
}

// Errors are not swallowed here, unlike for keys and indices: a table shown without its columns
// would be misleading.
void TADOSchema::LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns) {
    const QString owner = relation->GetOwnerName();
    // An empty owner is passed as an unset value, which means no restriction; an empty text would
    // ask for tables with an empty owner.
    std::unique_ptr<KDataSet> ds =
        Open(KAdoSchemaKind::Columns, {QVariant(), owner.isEmpty() ? QVariant() : QVariant(owner), relation->GetName()});
    for (; !ds->Eof(); ds->Next()) {
        auto* c = new TADOColumn();
        // Added before it is filled, so a read that throws does not leave the column without a
        // holder.
        columns->Add(c);
        c->Loading();
        c->SetRelation(relation);
        c->SetName(ADOText(*ds, "COLUMN_NAME"));
        TKLR_Datatype type = AdoTypeToDatatype(Number(*ds, "DATA_TYPE"));
        const QString length = ADOText(*ds, "CHARACTER_MAXIMUM_LENGTH");
        // a character column without a maximum length is a memo
        if (IsCharacterDatatype(type) && length == QLatin1String("0")) type = dtText;
        c->SetDatatype(type);
        // An exact number's length is its precision, as the datatype's text reads it (DECIMAL(10, 2),
        // not DECIMAL(0, 2)); other types but characters have none
        const bool exact = type == dtDecimal || type == dtNumeric;
        // VARCHAR(50) gets length 50, DECIMAL(10, 2) gets 10 with its scale set below, and an
        // integer gets "0".
        c->SetLength(IsCharacterDatatype(type) ? length : exact ? ADOText(*ds, "NUMERIC_PRECISION") : QStringLiteral("0"));
        c->SetAutoInc(false);
        c->SetNotNULL(!Flag(*ds, "IS_NULLABLE"));
        c->SetPrecision(ADOText(*ds, "NUMERIC_PRECISION"));
        c->SetScale(ADOText(*ds, "NUMERIC_SCALE"));
        c->Loaded();
    }
    // Closes the column rowset before the one of the primary key is opened.
    ds.reset();
    // A view fails the cast and has no key to read.
    if (auto* table = dynamic_cast<TADOSchemaTable*>(relation->GetImplementor())) ReadPrimaryKey(table, columns);
}

void TADOSchema::LoadIndices() {
    if (m_indices) return;
    // The relations are loaded before the new list is allocated, so a failure here leaves nothing
    // to free.
    TKLR_InterfaceList* relations = GetRelations();
    auto* indices = new TKLR_InterfaceList(otIndex);
    // Collects the pairs while reading; if the read throws, the indices are freed and no table may
    // know them yet.
    std::vector<std::pair<TADOSchemaTable*, TADOSchemaIndex*>> handOver;
    try {
        ReadQuietly([&] {
            std::unique_ptr<KDataSet> ds =
                Open(KAdoSchemaKind::Indexes, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            // index names are unique per table only; tables of two owners may share a name
            std::map<QString, TADOSchemaIndex*> read;
            for (; !ds->Eof(); ds->Next()) {
                const QString name = ADOText(*ds, "INDEX_NAME");
                const QString tableName = ADOText(*ds, "TABLE_NAME");
                const QString owner = ADOText(*ds, "TABLE_SCHEMA");
                // A reference to the map's slot, null when the index is new. An index over several
                // columns comes as one row per column, and the later rows find it here.
                TADOSchemaIndex*& index = read[Key(owner, tableName, name)];
                if (!index) {
                    auto* relation = Supports<IKLR_Relation>(relations->ByName(tableName, owner, false));
                    // The primary key is read on its own, and an index whose table is not in the
                    // list has nothing to belong to.
                    if (!relation || Flag(*ds, "PRIMARY_KEY")) {
                        // The lookup has already made a null slot, which is removed again. The
                        // reference is invalid from here on, so the loop must go straight to the
                        // next row.
                        read.erase(Key(owner, tableName, name));
                        continue;
                    }
                    index = new TADOSchemaIndex();
                    indices->Add(index);
                    index->Loading();
                    index->SetSchema(this);
                    index->SetRelation(relation);
                    index->SetName(name);
                    index->SetUnique(Flag(*ds, "UNIQUE"));
                    index->Loaded();
                    if (auto* table = dynamic_cast<TADOSchemaTable*>(relation->GetImplementor()))
                        handOver.emplace_back(table, index);
                }
                // The position Add returns ties the sort order to this column. A missing COLLATION
                // reads as 0; only the descending value gives soDescending.
                const int position = index->GetColumnNames()->Add(ADOText(*ds, "COLUMN_NAME"));
                index->SetColumnSortOrder(position, Number(*ds, "COLLATION") == kAdoCollationDescending
                                                        ? soDescending
                                                        : soAscending);
            }
        });
    } catch (...) {
        // The list was not published yet, so it and its indices are freed here before the error
        // goes on.
        klrgen::FreeListWithItems(indices);
        throw;
    }
    // Reached also when the provider refused the rowset: the list, perhaps empty, is kept and the
    // provider is not asked again until Clear.
    m_indices = indices;
    for (auto& [table, index] : handOver) table->AddIndex(index);
}

void TADOSchema::LoadForeignKeys() {
    if (m_foreignKeys) return;
    // Loads the tables first, since each key is attached to one.
    GetTables();
    TKLR_InterfaceList* relations = GetRelations();
    auto* keys = new TKLR_InterfaceList(otConstraint);
    std::vector<std::pair<TADOSchemaTable*, TADOForeignKeyConstraint*>> handOver;
    try {
        ReadQuietly([&] {
            std::unique_ptr<KDataSet> ds = Open(KAdoSchemaKind::ForeignKeys);
            // A rowset without this field tells nothing about keys, so the list stays empty.
            if (!ds->FindField(QStringLiteral("FK_NAME"))) return;
            std::map<QString, TADOForeignKeyConstraint*> read;
            for (; !ds->Eof(); ds->Next()) {
                const QString name = ADOText(*ds, "FK_NAME");
                // Rows are grouped into keys by name, so a row without one cannot be placed.
                if (name.isEmpty()) continue;
                const QString tableName = ADOText(*ds, "FK_TABLE_NAME");
                const QString owner = ADOText(*ds, "FK_TABLE_SCHEMA");
                // One slot per key: two rows of key FK1, A to X and B to Y, make one constraint
                // with the referring columns A, B and the referred columns X, Y.
                TADOForeignKeyConstraint*& key = read[Key(owner, tableName, name)];
                if (!key) {
                    key = new TADOForeignKeyConstraint();
                    keys->Add(key);
                    key->Loading();
                    key->SetSchema(this);
                    key->SetName(name);
                    key->SetRelationName(tableName);
                    auto* relation = Supports<IKLR_Relation>(relations->ByName(tableName, owner, false));
                    // May be null when the table is not in the list; the key then stays in the
                    // schema's list with just the table's name and is handed to no table.
                    key->SetRelation(relation);
                    key->SetRefRelationName(ADOText(*ds, "PK_TABLE_NAME"));
                    key->SetDeleteRule(FKRuleToType(ADOText(*ds, "DELETE_RULE")));
                    key->SetUpdateRule(FKRuleToType(ADOText(*ds, "UPDATE_RULE")));
                    key->Loaded();
                    if (auto* table = relation ? dynamic_cast<TADOSchemaTable*>(relation->GetImplementor()) : nullptr)
                        handOver.emplace_back(table, key);
                }
                // Each row adds to both lists, so the same position in them always names a pair of
                // columns.
                key->GetReferredColumnNames()->Add(ADOText(*ds, "PK_COLUMN_NAME"));
                key->GetReferringColumnNames()->Add(ADOText(*ds, "FK_COLUMN_NAME"));
            }
        });
    } catch (...) {
        // As with the indices, no table has been given a key yet, so all can be freed.
        klrgen::FreeListWithItems(keys);
        throw;
    }
    // The schema takes the list before the tables are given their constraints.
    SetForeignKeyLists(keys);
    for (auto& [table, key] : handOver) table->AddConstraint(key);
}

// ---- names ----

const KAdoNameLiterals* TADOSchema::Literals() {
    if (m_literals) return &*m_literals;
    if (!m_source || !m_source->Connected()) return nullptr;
    KAdoNameLiterals literals;
    try {
        literals = m_source->NameLiterals();
    } catch (const EOdbcError& e) {
        // asked again once the link is back; a provider that cannot tell delimits nothing
        if (KOdbcLinkLost(e) || !m_source->Connected()) return nullptr;
    } catch (const Exception&) {
        // On a live connection the error means the provider does not answer this, so the empty
        // literals are kept and not asked for again.
        if (!m_source->Connected()) return nullptr;
    }
    m_literals = literals;
    return &*m_literals;
}

// The closing mark inside a name is doubled so that it does not end the name: with [ and ], a]b
// becomes [a]]b]. Without a closing mark the opening one serves for both ends; with neither known
// the name is returned bare.
QString TADOSchema::QuoteName(const QString& name) {
    const KAdoNameLiterals* literals = Literals();
    if (!literals || literals->QuotePrefix.isEmpty()) return name;
    const QString suffix = literals->QuoteSuffix.isEmpty() ? literals->QuotePrefix : literals->QuoteSuffix;
    QString inner = name;
    inner.replace(suffix, suffix + suffix);
    return literals->QuotePrefix + inner + suffix;
}

QString TADOSchema::SchemaSeparator() {
    const KAdoNameLiterals* literals = Literals();
    // A dot stands in while the literals are unknown or name no separator.
    return literals && !literals->SchemaSeparator.isEmpty() ? literals->SchemaSeparator : QStringLiteral(".");
}

QString TADOSchema::GetOption(const QString& name) {
    // The one option answered here; it gives the opening mark only, and is empty when nothing is
    // delimited.
    if (name != QLatin1String("SO_OBJ_DELIMITER")) return QString();
    const KAdoNameLiterals* literals = Literals();
    return literals ? literals->QuotePrefix : QString();
}

// ---- lists only this schema has ----

TKLR_InterfaceList* TADOSchema::GetStoredProcedures() {
    // No rowset is read for procedures, so callers get an empty list and not null.
    if (!m_storedProcedures) m_storedProcedures = new TKLR_InterfaceList(otStoredProcedure);
    return m_storedProcedures;
}

TKLR_InterfaceList* TADOSchema::GetUniqueConstraints() {
    // Runs first so that the constraints are loaded; an empty list is made only if there is none
    // afterwards.
    GetConstraints();
    if (!m_uniqueConstraints) m_uniqueConstraints = new TKLR_InterfaceList(otConstraint);
    return m_uniqueConstraints;
}

// Runs from the destructor and on each change of connection. The pointers are reset so that a
// second call deletes nothing twice and the getters build new lists. The literals stay, as they
// depend on the connection and not on the lists.
void TADOSchema::Clear() {
    TSchemaT::Clear();
    delete m_storedProcedures;
    m_storedProcedures = nullptr;
    delete m_uniqueConstraints;
    m_uniqueConstraints = nullptr;
}
