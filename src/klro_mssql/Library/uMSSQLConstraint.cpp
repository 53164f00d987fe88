/*
 * Gives the SQL Server constraint classes their common part: description, check-existing-rows
 * flag, copying and scripting. ExtractDDL fixes the order of the statements and takes the ADD text
 * from the derived class's CreateStatement, which builds it from helpers such as TableText and
 * CheckExistingRowsText. GetCreateSQL is a shortcut through the same path. Copy and
 * ModifyFromChangedCopy carry the flag and the description to the copy and back.
 */
#include "uMSSQLConstraint.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecordImpl.h"

template class klrmodel::TConstraintT<TMSSQLDBObject, TMSSQLModule>;

void TMSSQLModule::ColumnNotFound(IKLR_SchemaObject& object, const QString& name) {
    // An index is tested first and always throws. Among constraints, foreign, unique and primary
    // keys throw; for the others an unknown column is passed over silently.
    if (dynamic_cast<IKLR_Index*>(&object)) throw Exception(QStringLiteral("Column \"%1\" not found.").arg(name));
    auto* constraint = dynamic_cast<IKLR_Constraint*>(&object);
    if (!constraint) return;
    switch (constraint->GetConstraintType()) {
    case ctForeignKeyConstraint: throw Exception(QStringLiteral("Field name not found in TMSSQLForeignKeyConstraint.GetColumns: ") + name);
    case ctUniqueConstraint:
    case ctPrimaryKeyConstraint: throw Exception(QStringLiteral("Field name not found in TMSSQLUniqueConstraint.GetColumns: ") + name);
    default: return;
    }
}

TMSSQLConstraint::TMSSQLConstraint() = default;

TMSSQLConstraint::~TMSSQLConstraint() = default;

TMSSQLDescription& TMSSQLConstraint::Description() {
    // Made on first use, so a constraint whose description nobody asks for has none; Loaded tests
    // the pointer for that reason.
    if (!m_description) m_description = std::make_unique<TMSSQLDescription>(static_cast<IKLR_Constraint*>(this));
    return *m_description;
}

void TMSSQLConstraint::Loaded() {
    Model::Loaded();
    if (!m_description) return;
    m_description->Loaded();
    m_description->SetDescriptionWasEmpty(IsCopy());
}

IKLR_BaseInterface* TMSSQLConstraint::Copy() {
    // read before the copy is made: fetching it marks nothing
    const QString description = Description().FetchedText();
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TMSSQLConstraint*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->SetRelation(GetRelation());
    copy->m_checkExistingRows = m_checkExistingRows;
    copy->Description().Take(description);
    copy->Loaded();
    // Has to follow Loaded, which sets the same mark from IsCopy.
    copy->Description().SetDescriptionWasEmpty(true);
    return result;
}

void TMSSQLConstraint::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TMSSQLConstraint*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_checkExistingRows = c->m_checkExistingRows;
    Description().Take(c->Description().Text());
}

QString TMSSQLConstraint::GetCreateSQL() {
    // Empty options mean no leading drop and no GO, so the first item is the ADD statement, unless
    // the constraint is marked for deletion.
    TDDLList* ddl = ExtractDDL({});
    return ddl && ddl->Count() > 0 ? ddl->Get(0)->SQL : QString();
}

bool TMSSQLConstraint::Feature(int feature) {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // Without a schema or its options every feature counts as missing, and the statements fall
    // back to the 6.5 syntax.
    return options && options->SupportsFeature(feature);
}

QString TMSSQLConstraint::CheckExistingRowsText() {
    if (!Feature(klrms::msfSQL7Features)) return QString();
    // The trailing blank belongs to the text, because CreateStatement sets ADD directly after it.
    return m_checkExistingRows ? QStringLiteral("WITH CHECK ") : QStringLiteral("WITH NOCHECK ");
}

QString TMSSQLConstraint::ColumnText(TKLR_InterfaceList* objects, const KStringList& names) {
    QStringList columns;
    // The names serve only when there is no list of objects; a list that is present but empty
    // gives an empty text.
    if (objects) {
        for (int i = 0; i < objects->Count(); ++i) columns << objects->Get(i)->GetDelimitedName();
    } else {
        for (const QString& name : names) columns << TMSSQLModule::DelimitedPart(name);
    }
    return columns.join(QStringLiteral(", "));
}

QString TMSSQLConstraint::TableText() {
    // A constraint without its relation object still scripts, from the relation's name and the
    // schema.
    if (IKLR_Relation* relation = GetRelation()) return relation->GetQualifiedDelimitedName();
    return TMSSQLModule::Delimited(GetSchema(), GetRelationName());
}

QString TMSSQLConstraint::GetDropSQL() {
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(TableText(), GetDelimitedName());
}

TDDLList* TMSSQLConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Model::ExtractDDL(options);
    // GO must stand on a line of its own, hence the line breaks around it; each statement then
    // forms its own batch.
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + end, QStringLiteral("Drop Constraint"));
        return list;
    }
    // SQL Server cannot alter a constraint's definition, so a change is a drop followed by a new
    // ADD. The description comes last, as it needs the constraint to exist.
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + end, QStringLiteral("Drop Constraint"));
    AddDDLItem(CreateStatement(options) + end, QStringLiteral("Create Constraint"));
    if (options.Contains(meoObjectDescription)) {
        // a blank description is none (the drop took the property with it)
        const QString sql = Description().ScriptSQL(options);
        if (!sql.trimmed().isEmpty() && !Description().GetDescription().trimmed().isEmpty())
            AddDDLItem(sql + end, QStringLiteral("Comment for constraint"));
    }
    return list;
}

TSearchResults* TMSSQLConstraint::Search(const QString&, TFindOptions) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    // One list is kept and reused: a new search empties the results returned by the one before,
    // and the caller must not free it.
    m_searchResults->Clear();
    return m_searchResults.get();
}
