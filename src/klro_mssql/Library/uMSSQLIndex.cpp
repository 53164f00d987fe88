/*
 * Holds the key columns, sort orders and server options of an index and turns them into CREATE,
 * DROP and rebuild statements. Catalogue values arrive through the setters between Loading and
 * Loaded, a span in which the checks on the relation and on IGNORE_DUP_KEY are skipped. An edit
 * runs through Copy and then ModifyFromChangedCopy on the stored index; both carry m_ms and the
 * description themselves, beside what the model copies. ExtractDDL chooses the statements by the
 * deletion and change marks, and GetCreateSQL and OptionsText build their text from m_s and m_ms.
 */
#include "uMSSQLIndex.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelIndexImpl.h"

// The header declares this instantiation extern, so it has to be made here once or the model's
// methods would be missing at link time.
template class klrmodel::TIndexT<TMSSQLSchemaObject, TMSSQLModule>;

using klrms::msfSQL7Features;

namespace {
const QString kIndexCRLF = QStringLiteral("\r\n");
}  // namespace

void TMSSQLIndex::Loaded() {
    if (IsNew() && m_relation && m_relation->IsCopy()) DiscardColumns();
    Model::Loaded();
    m_description.Loaded();
    m_description.SetDescriptionWasEmpty(IsCopy());
}

void TMSSQLIndex::New() { Model::New(); }

IKLR_BaseInterface* TMSSQLIndex::Copy() {
    // read before the copy is made (the index loading meanwhile: reading it marks nothing)
    Loading();
    const QString description = m_description.FetchedText();
    Loaded();
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TMSSQLIndex*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_ms = m_ms;
    copy->m_description.Take(description);
    // Loaded sets the was-empty flag from IsCopy(), so the flag is forced only after this call;
    // set earlier, it would be overwritten.
    copy->Loaded();
    // the copy's description is always written as a new property
    copy->m_description.SetDescriptionWasEmpty(true);
    return result;
}

void TMSSQLIndex::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TMSSQLIndex*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    // the fill factor too: keeping the stored one would write it back with the next script
    m_ms = c->m_ms;
    MSSQLTakeDescription(m_description, c->m_description);
}

TMessageList* TMSSQLIndex::SaveMessages() {
    Model::SaveMessages();
    if (GetColumns()->Count() == 0) AddMessage(mlError, QStringLiteral("Index %1 has no columns assigned.").arg(GetName()));
    return Messages();
}

void TMSSQLIndex::SetExpression(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("Expression"), GetName());
}

void TMSSQLIndex::SetRelation(IKLR_Relation* value) {
    // A null relation and calls made while loading pass unchecked. Otherwise a stored index
    // refuses an editing copy and a copied index refuses a stored table; a new index that is no
    // copy may take either, which is the case Loaded handles by discarding its columns.
    if (value && !IsLoading()) {
        KLR_ASSERT(!value->IsCopy() || IsCopy() || IsNew(), "uMSSQLIndex",
                   QStringLiteral("Index %1: an editing copy of a table given to a stored index.").arg(GetName()));
        KLR_ASSERT(!IsCopy() || value->IsCopy(), "uMSSQLIndex",
                   QStringLiteral("Index %1: an editing copy given a stored table.").arg(GetName()));
    }
    Model::SetRelation(value);
}

void TMSSQLIndex::SetColumnSortOrder(int position, TIndexSortOrder value) {
    if (position < 0) position = 0;
    // Position 2 on an empty list grows it to three ascending entries, then sets the third; a
    // negative position counts as 0.
    if (int(m_s.Orders.size()) < position + 1) m_s.Orders.resize(size_t(position) + 1, soAscending);
    m_s.Orders[size_t(position)] = value;
}

void TMSSQLIndex::SetIgnoreDupKey(bool value) {
    if (value && !IsLoading())
        KLR_ASSERT(m_s.Unique, "uMSSQLIndex", QStringLiteral("IGNORE_DUP_KEY needs a unique index (%1).").arg(GetName()));
    klrmodel::SetAndTell(*this, m_ms.IgnoreDupKey, value);
}

bool TMSSQLIndex::Supports(int feature) {
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(feature);
}

QString TMSSQLIndex::GetColumnList() {
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    const bool directions = options && options->SupportsGeneralFeature(feMultiDirectionalIndices);
    QStringList parts = m_s.ColumnNames.Lines();
    if (directions)
        for (int i = 0; i < parts.size(); ++i) parts[i] += GetColumnSortOrder(i) == soDescending ? QStringLiteral("(-)") : QStringLiteral("(+)");
    return parts.join(QStringLiteral(", "));
}

QString TMSSQLIndex::TableText() {
    return m_relation ? m_relation->GetQualifiedDelimitedName() : TMSSQLModule::DelimitedName(GetRelationName());
}

// Both names go in with one arg call, so a percent sign in the table's name is not taken for the
// second placeholder.
QString TMSSQLIndex::GetDropSQL() { return QStringLiteral("DROP INDEX %1.%2").arg(TableText(), GetDelimitedName()); }

QString TMSSQLIndex::OptionsText(bool always) {
    QString text;
    // With fill factor 0 neither this option nor PAD_INDEX is written. Fill factor 80, padded,
    // unique and ignoring duplicates gives "PAD_INDEX, FILLFACTOR = 80, IGNORE_DUP_KEY".
    if (m_ms.FillFactor > 0)
        text = (m_ms.PadIndex ? QStringLiteral("PAD_INDEX, ") : QString()) + QStringLiteral("FILLFACTOR = %1").arg(m_ms.FillFactor);
    const auto add = [&text](const QString& option) { text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + option; };
    if (m_s.Unique && m_ms.IgnoreDupKey) add(QStringLiteral("IGNORE_DUP_KEY"));
    if (m_ms.NoRecomputeStats && (always || Supports(msfSQL7Features))) add(QStringLiteral("STATISTICS_NORECOMPUTE"));
    return text;
}

QString TMSSQLIndex::GetCreateSQL() {
    QString sql = QStringLiteral("CREATE ") + (m_s.Unique ? QStringLiteral("UNIQUE ") : QString()) +
                  (m_ms.Clustered ? QStringLiteral("CLUSTERED ") : QString()) + QStringLiteral("INDEX ") + GetDelimitedName() + kIndexCRLF +
                  QStringLiteral(" ON ") + TableText() + QLatin1Char('(');
    QStringList columns;
    for (int i = 0; i < m_s.ColumnNames.Count(); ++i) {
        // The stored names decide how many columns are written; m_columns may be null or shorter,
        // and then the stored name is delimited instead.
        IKLR_BaseInterface* column = m_columns && i < m_columns->Count() ? m_columns->Get(i) : nullptr;
        const QString name = m_s.ColumnNames.Lines().at(i);
        columns << (column ? column->GetDelimitedName() : TMSSQLModule::DelimitedPart(name)) +
                       (GetColumnSortOrder(i) != soAscending ? QStringLiteral(" DESC") : QString());
    }
    sql += columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString options = OptionsText(false);
    if (!options.isEmpty()) sql += kIndexCRLF + QStringLiteral(" WITH ") + options;
    return sql;
}

TDDLList* TMSSQLIndex::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TKLR_SchemaObject::ExtractDDL(options);
    const QString end = MSSQLScriptTerminator(options);
    const QString createTitle = QStringLiteral("Create Index"), dropTitle = QStringLiteral("Drop Index");
    // Without meoModified the marks are ignored. With it, deletion is tested before change, so an
    // index both edited and marked for deletion is only dropped.
    if (!options.Contains(meoModified)) {
        AddDDLItem(GetCreateSQL() + end, createTitle);
    } else if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + end, dropTitle);
    } else if (IsChanged()) {
        AddDDLItem(GetDropSQL() + end, dropTitle);
        AddDDLItem(GetCreateSQL() + end, createTitle);
    } else if (Supports(msfSQL7Features)) {
        // DROP_EXISTING must join a WITH that GetCreateSQL already wrote, or start one. This
        // branch needs msfSQL7Features, so OptionsText(true) equals the text used there: fill
        // factor 80 ends in " WITH FILLFACTOR = 80, DROP_EXISTING", no options in " WITH
        // DROP_EXISTING".
        const QString rebuild = OptionsText(true).isEmpty() ? QStringLiteral(" WITH DROP_EXISTING") : QStringLiteral(", DROP_EXISTING");
        AddDDLItem(GetCreateSQL() + rebuild + end, createTitle);
    }
    if (options.Contains(meoObjectDescription) && !IsMarkedForDeletion() && !GetDescription().trimmed().isEmpty()) {
        const QString description = MSSQLDescriptionItemSQL(m_description, options);
        if (!description.trimmed().isEmpty()) AddDDLItem(description + end, QStringLiteral("Comment for index"));
    }
    return list;
}
