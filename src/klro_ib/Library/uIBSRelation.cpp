#include "uIBSRelation.h"

#include "uIBSCharacterSet.h"
#include "uIBSCollation.h"
#include "uIBSDatabase.h"
#include "uKLR_DDLList.h"
#include "uKLR_Statement.h"

namespace {

IKLR_ListListener* AsListener(IKLR_Schema* schema) { return schema ? Supports<IKLR_ListListener>(schema) : nullptr; }

bool SameObject(IInterface* a, IInterface* b) {
    auto* ba = Supports<IKLR_BaseInterface>(a);
    auto* bb = Supports<IKLR_BaseInterface>(b);
    return ba && bb && ba->GetImplementor() == bb->GetImplementor();
}

// The default source without its keyword: trimmed on the left, the first DEFAULT (any case) and
// the one character after it deleted
QString DefaultText(const QString& source) {
    qsizetype i = 0;
    while (i < source.size() && source.at(i).isSpace()) ++i;
    QString text = source.mid(i);
    const qsizetype at = text.indexOf(QLatin1String("DEFAULT"), 0, Qt::CaseInsensitive);
    if (at >= 0) text.remove(at, 8);
    return text;
}

}  // namespace

TIBSRelation::~TIBSRelation() {
    m_searchResults.reset();
    if (m_listenedSchema) m_listenedSchema->UnregisterListListener(this);
    m_listenedSchema = nullptr;
    TKLR_InterfaceList* columns = std::exchange(m_columns, nullptr);
    DestroyListAndItems(columns);
    delete std::exchange(m_triggers, nullptr);
    DestroyListAndItems(m_obsoleteObjects);
}

TIBSFieldList* TIBSRelation::NewColumnList(IKLR_Relation* owner) {
    auto* list = new TIBSFieldList;
    list->Owner = owner;
    return list;
}

TKLR_InterfaceList* TIBSRelation::GetObsoleteObjects() {
    if (!m_obsoleteObjects) m_obsoleteObjects = new TKLR_InterfaceList(otColumn);
    return m_obsoleteObjects;
}

void TIBSRelation::Loaded() {
    TIBSGrantable::Loaded();
    if (!m_columns) return;
    if (m_columns->Count() == 0) {
        if (IKLR_ListListener* l = AsListener(GetSchema())) m_columns->UnRegisterListener(l);
        delete std::exchange(m_columns, nullptr);
    } else {
        m_columns->Loaded();
    }
}

void TIBSRelation::SetName(const QString& value) {
    if (value != GetName()) TIBSGrantable::SetName(value);
}

void TIBSRelation::SetSchema(IKLR_Schema* value) {
    if (m_columns)
        if (IKLR_ListListener* old = AsListener(GetSchema())) m_columns->UnRegisterListener(old);
    TIBSGrantable::SetSchema(value);
    // The trigger list follows the schema it was gathered from: never listen to a former one
    if (m_listenedSchema && m_listenedSchema != value) {
        m_listenedSchema->UnregisterListListener(this);
        m_listenedSchema = value;
        if (value) value->RegisterListListener(this);
    }
    if (m_columns && value)
        if (IKLR_ListListener* l = AsListener(value)) m_columns->RegisterListener(l);
}

// ---------------------------------------------------------------------------------------------
// Columns

TKLR_InterfaceList* TIBSRelation::GetColumns() {
    if (m_columns) return m_columns;
    m_columns = NewColumnList(this);
    if (IsNew()) {
        if (IKLR_ListListener* l = AsListener(GetSchema())) m_columns->RegisterListener(l);
        return m_columns;
    }
    ReadColumns();
    return m_columns;
}

void TIBSRelation::ReadColumns() {
    TIBSDatabase* ib = AsIBSchema(GetSchema());
    KLR_ASSERT(ib, "uIBSRelation", QStringLiteral("Relation %1 has no InterBase schema.").arg(GetName()));
    // The lists the rows are looked up in share the metadata cursor: read them first
    TIBSCharacterSetList* characterSets = ib->CharacterSetList();
    ib->GetCollations();
    ib->GetDomains();
    const bool ods10 = ib->ODS >= TODS::ods10;  // the enumerator, not this variable

    TKLR_Cursor* q = ib->MetadataCursor();
    try {
        KStringList& sql = q->GetSQL();
        sql.Clear();
        sql.Add(QStringLiteral("select rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, rf.rdb$description, "));
        sql.Add(QStringLiteral("       rf.rdb$null_flag, rf.rdb$default_source as field_default, f.rdb$default_source as domain_default,"));
        sql.Add(QStringLiteral("       f.rdb$field_scale, f.rdb$computed_source, rf.rdb$field_position, "));
        sql.Add(QStringLiteral("       f.rdb$field_length, f.rdb$character_length, rf.rdb$field_source, rdb$segment_length,"));
        sql.Add(QStringLiteral("       f.rdb$character_set_id, rf.rdb$collation_id as field_collation, f.rdb$collation_id as domain_collation, "));
        sql.Add(QStringLiteral("       f.rdb$dimensions, fd.rdb$upper_bound, fd.rdb$lower_bound"));
        if (ods10) sql.Add(QStringLiteral(", f.rdb$field_precision"));
        // The relation's fields lead the join: led by the outer join, the server reads every
        // domain of the database for each relation
        sql.Add(QStringLiteral("from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "));
        sql.Add(QStringLiteral("     left outer join rdb$field_dimensions fd on f.rdb$field_name = fd.rdb$field_name "));
        sql.Add(QStringLiteral("where rf.rdb$relation_name = ") + IBSQuotedLiteral(GetName()));
        sql.Add(QStringLiteral("order by rf.rdb$field_position, fd.rdb$dimension"));
        q->Open();
        auto integer = [&](int i) { return q->FieldIsNull(i) ? 0 : q->GetFieldAsInteger(i); };
        auto text = [&](int i) { return q->FieldIsNull(i) ? QString() : q->GetFieldAsString(i); };
        while (!q->GetEof()) {
            const QString name = IBSTrimmedField(q, 0);
            if (IKLR_IBColumn* existing = m_columns->ByName(name)) {
                // A further dimension of an array column
                existing->AddArrayDimension(integer(19), integer(18));
                q->Next();
                continue;
            }
            auto* field = new TIBSField;
            IKLR_IBColumn* c = field;
            c->SetRelation(this);
            c->Loading();
            field->SetDescription(text(3));
            c->SetName(name);
            c->SetDomainName(IBSTrimmedField(q, 12));
            c->SetNotNULL(c->GetNotNULL() ? true : integer(4) == 1);
            c->SetDatatype(IntToDataType(ib, integer(1), integer(2)));
            c->SetScale(QString::number(-integer(7)));
            c->SetComputedBy(text(8));
            if (c->GetIsCharacterColumn() && !c->GetIsComputed() && !text(11).isEmpty()) c->SetLength(text(11));
            else c->SetLength(text(10));
            if (c->GetDatatype() == dtBLOB) c->SetLength(integer(13) >= 1 ? QString::number(integer(13)) : QString());
            c->SetSubtype(QString::number(integer(2)));
            c->SetPosition(integer(9));
            if (ods10) c->SetPrecision(QString::number(integer(20)));
            if (integer(17) >= 1) c->AddArrayDimension(integer(19), integer(18));
            if (!q->FieldIsNull(14)) {
                const int characterSetID = integer(14);
                if (IKLR_Characterset* cs = characterSets->CharacterSetByID(characterSetID)) c->SetCharacterSet(cs->GetName());
                c->SetCharacterSetID(characterSetID);
                const int collationID = !q->FieldIsNull(15) ? integer(15) : integer(16);
                if (IKLR_IBCollation* collation = ib->Collation(characterSetID, collationID))
                    c->SetCollation(collation->GetName());
                else
                    c->SetCollation(QStringLiteral("[Unknown Collation (ID: %1) - perhaps not installed?]").arg(collationID));
                c->SetCollationID(collationID);
            }
            // The column's own default where it has one that differs from its user domain's
            const bool fieldDefaultNull = q->FieldIsNull(5);
            const QString fieldDefault = text(5);
            const QString domainDefault = text(6);
            bool chosenNull;
            QString chosen;
            if (!c->GetDomainName().isEmpty() && !fieldDefault.isEmpty() && fieldDefault != domainDefault) {
                chosen = fieldDefault;
                chosenNull = fieldDefaultNull;
            } else if (c->GetDomainName().isEmpty() && !fieldDefault.isEmpty()) {
                chosen = fieldDefault;
                chosenNull = fieldDefaultNull;
            } else {
                chosen = domainDefault;
                chosenNull = q->FieldIsNull(6);
            }
            const QString value = DefaultText(chosen);
            c->SetDefault(value.isEmpty() && !chosenNull ? QStringLiteral("''") : value);
            c->Loaded();
            m_columns->Add(field);
            q->Next();
        }
        if (IKLR_ListListener* l = AsListener(GetSchema())) m_columns->RegisterListener(l);
        ib->MetadataCloseAndCommit();
    } catch (...) {
        try {
            ib->MetadataCloseAndRollback();
        } catch (...) {
        }
        throw;
    }
}

void TIBSRelation::AddColumn(IKLR_Column* column) {
    if (!column) return;
    TIBSFieldList* columns = FieldList();
    if (columns->IIndexOf(column) >= 0) return;
    const QString name = column->GetName();
    if (name.isEmpty() || !columns->ByName(name)) columns->Add(column);
    Changed();
}

void TIBSRelation::RemoveColumn(IKLR_Column* column) {
    if (!column) return;
    TIBSFieldList* columns = FieldList();
    // The column itself when it is listed (new columns may all be unnamed), else the one of its name
    const int index = columns->IIndexOf(column);
    IKLR_BaseInterface* listed =
        index >= 0 ? columns->Get(index) : columns->TKLR_InterfaceList::ByName(column->GetName(), QString(), false);
    if (!listed) return;
    columns->DeleteItem(listed);
    GetObsoleteObjects()->Add(listed);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Triggers

TKLR_InterfaceList* TIBSRelation::GetTriggers() {
    if (m_triggers) return m_triggers;
    m_triggers = new TKLR_InterfaceList(otTrigger);
    IKLR_Schema* schema = GetSchema();
    if (!schema) return m_triggers;
    if (TKLR_InterfaceList* all = schema->GetTriggers())
        for (int i = 0; i < all->Count(); ++i)
            if (auto* t = Supports<IKLR_Trigger>(all->Get(i)); t && t->GetRelationName() == GetName()) AddTrigger(t);
    schema->RegisterListListener(this);
    m_listenedSchema = schema;
    return m_triggers;
}

void TIBSRelation::AddTrigger(IKLR_Trigger* trigger) {
    if (!trigger) return;
    TKLR_InterfaceList* triggers = GetTriggers();
    if (!triggers->ByName(trigger->GetName(), QString(), false)) triggers->Add(trigger);
}

void TIBSRelation::RemoveTrigger(IKLR_Trigger* trigger) {
    if (!trigger) return;
    GetTriggers()->DeleteItemBySearchName(trigger->GetSearchName());
    Changed();
}

void TIBSRelation::ListEvent(IKLR_ListEvent* event) {
    if (!m_triggers || !event) return;
    auto* trigger = Supports<IKLR_Trigger>(event->GetItem());
    if (!trigger) return;
    if (event->GetEventType() == leItemAdded) {
        if (SameObject(trigger->GetRelation(), this)) AddTrigger(trigger);
    } else if (event->GetEventType() == leItemRemoved) {
        m_triggers->DeleteItemBySearchName(trigger->GetSearchName());
    }
}

// ---------------------------------------------------------------------------------------------
// Description, search

void TIBSRelation::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    Changed();
}

QString TIBSRelation::GetDescriptionSQL(TMetadataExtractOptions) {
    const TIBSDatabase* ib = AsIBSchema(GetSchema());
    if (ib && ib->ServerIsFirebird) {
        const QString word = Supports<IKLR_View>(this) ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        return QStringLiteral("COMMENT ON %1 %2 IS %3").arg(word, GetDelimitedName(), IBSStringLiteral(m_description));
    }
    return QStringLiteral("update rdb$relations set rdb$description = :%1 where rdb$relation_name = %2")
        .arg(QStringLiteral("klr_idesc"), IBSQuotedLiteral(GetName()));
}

TSearchResults* TIBSRelation::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    if (!options.Contains(foNoName)) {
        const QString name = cs ? GetName() : GetName().toUpper();
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            m_searchResults->AddResult(this, srName, nullptr, -1, GetName());
    }
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        if (!c) continue;
        // The column name is compared as it stands
        if (!options.Contains(foNoName) && c->GetName().contains(needle)) m_searchResults->AddResult(this, srField, c, -1, c->GetName());
        const QString source = cs ? c->GetComputedBy() : c->GetComputedBy().toUpper();
        if (!needle.isEmpty() && source.contains(needle))
            m_searchResults->AddResult(this, srField, c, -1, c->GetName() + QStringLiteral(": ") + c->GetComputedBy());
    }
    return m_searchResults.get();
}

// ---------------------------------------------------------------------------------------------
// Copies

IKLR_BaseInterface* TIBSRelation::Copy() {
    IKLR_BaseInterface* result = TIBSGrantable::Copy();
    auto* copy = dynamic_cast<TIBSRelation*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    TIBSFieldList* columns = NewColumnList(copy);
    TKLR_InterfaceList* own = GetColumns();
    for (int i = 0; i < own->Count(); ++i) {
        IKLR_BaseInterface* columnCopy = own->Get(i)->Copy();
        if (auto* c = Supports<IKLR_Column>(columnCopy)) c->SetRelation(copy);
        columns->Add(columnCopy);
    }
    if (IKLR_ListListener* l = AsListener(GetSchema())) columns->RegisterListener(l);
    TKLR_InterfaceList* old = std::exchange(copy->m_columns, columns);
    DestroyListAndItems(old);
    copy->m_description = m_description;
    copy->m_systemRelation = m_systemRelation;
    copy->Loaded();
    return result;
}

void TIBSRelation::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSGrantable::ModifyFromChangedCopy(copy);
    auto* changed = dynamic_cast<TIBSRelation*>(copy ? copy->GetImplementor() : nullptr);
    Loading();
    if (changed && changed->m_columns && m_columns) {
        TIBSFieldList* theirs = changed->m_columns;
        for (int i = 0; i < theirs->Count(); ++i) {
            IKLR_BaseInterface* column = theirs->Get(i);
            if (IKLR_IBColumn* mine = m_columns->ByName(column->GetName())) {
                mine->ModifyFromChangedCopy(column);
            } else {
                IKLR_BaseInterface* added = column->Copy();
                if (auto* c = Supports<IKLR_Column>(added)) c->SetRelation(this);
                m_columns->Add(added);
            }
        }
        for (int i = m_columns->Count() - 1; i >= 0; --i) {
            IKLR_BaseInterface* column = m_columns->Get(i);
            if (!theirs->ByName(column->GetName())) {
                m_columns->DeleteItem(column);
                GetObsoleteObjects()->Add(column);
            }
        }
        m_columns->Sort([](TObject* a, TObject* b) {
            auto* ca = dynamic_cast<IKLR_IBColumn*>(a);
            auto* cb = dynamic_cast<IKLR_IBColumn*>(b);
            const int pa = ca ? ca->GetPosition() : 0;
            const int pb = cb ? cb->GetPosition() : 0;
            return pa < pb ? -1 : pa > pb ? 1 : 0;
        });
    }
    if (changed) m_description = changed->m_description;
    Loaded();
}
