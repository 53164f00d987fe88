/*
 * Changes a table's column list on behalf of the table pages, leaving the refresh of the grid to
 * them. New, duplicated and dropped columns follow one path: the object is made, marked new,
 * related to the table and only then added to its list. The functions report refusal or failure by
 * nullptr or false, so a page refreshes only after a real change.
 */
#include "uTableColumnCommands.h"

#include "uColumnGrid.h"
#include "uDSAMessage.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBSession.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"

bool KLR_RegistrationUpperCase(IKLR_Schema* schema) {
    if (!schema) return false;
    if (auto* session = Supports<IKLR_GUIDatabaseSession>(schema->GetSession()))
        if (KStringList* options = session->GetRegistrationOptions())
            return options->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")) == QLatin1String("1");
    return false;
}

IKLR_Column* KLR_AddNewTableColumn(IKLR_Schema* schema, IKLR_Table* table) {
    IKLR_SchemaObjectFactory* factory = schema ? schema->GetSchemaObjectFactory() : nullptr;
    IKLR_BaseInterface* made = factory && table ? factory->CreateObject(otColumn) : nullptr;
    auto* column = made ? Supports<IKLR_Column>(made) : nullptr;
    if (!column) {
        // An object that is no column has not been handed to the table, so it is freed here.
        if (made) FreeObject(made->GetImplementor());
        return nullptr;
    }
    column->New();
    column->SetRelation(table);
    table->AddColumn(column);
    return column;
}

bool KLR_ColumnMayBeDeleted(IKLR_Table* table, IKLR_Column* column, const TColumnDeleteRules& rules, QWidget* parent,
                            const std::function<void()>& beforeQuestion) {
    if (!table || !column) return false;
    // Comes before the test for a new column, so even a column that was just added cannot go when
    // it is the only one.
    if (table->GetColumns()->Count() == 1) {
        Prompter().MessageDlg(QStringLiteral("Last column can't be deleted."), mtInformation, mbOK, parent);
        return false;
    }
    if (!rules.PrimaryKeyRefusal.isEmpty() && column->GetPrimaryKey()) {
        Prompter().MessageDlg(rules.PrimaryKeyRefusal, mtInformation, mbOK, parent);
        return false;
    }
    // Runs for a new column too, although no question follows for it.
    if (beforeQuestion) beforeQuestion();
    if (column->IsNew()) return true;
    const QString question = rules.Question ? rules.Question(column)
                                            : QStringLiteral("Column \"%1\" isn't new! Are you sure you want to delete it?").arg(column->GetName());
    // Only mrYes deletes: with other buttons in the rules, each other answer keeps the column.
    return DSAIdentsMessageDlg(question, mtWarning, rules.QuestionButtons, 0, QStringLiteral("editor.table.dropfield"), mrYes,
                               parent) == mrYes;
}

IKLR_Column* KLR_DuplicateTableColumn(IKLR_Table* table, IKLR_Column* column) {
    if (!table || !column) return nullptr;
    IKLR_BaseInterface* copyItem = column->Copy();
    auto* copy = copyItem ? Supports<IKLR_Column>(copyItem) : nullptr;
    if (!copy) return nullptr;
    copy->New();
    copy->SetRelation(table);
    // The copy carries over the source's key flag, which would otherwise widen the primary key.
    copy->SetPrimaryKey(false);
    copy->SetName(column->GetName() + QStringLiteral("_COPY"));
    table->AddColumn(copy);
    return copy;
}

bool KLR_SwapTableColumns(IKLR_Table* table, int index, bool up) {
    TKLR_InterfaceList* columns = table ? table->GetColumns() : nullptr;
    // With three columns, index 0 and `up` gives -1, and index 2 downwards gives 3; both fall
    // outside 0 to 2 and are refused below.
    const int other = up ? index - 1 : index + 1;
    if (!columns || index < 0 || index >= columns->Count() || other < 0 || other >= columns->Count()) return false;
    columns->Exchange(index, other);
    return true;
}

IKLR_Column* KLR_NewColumnFromDropped(IKLR_Schema* own, IKLR_Table* table, IKLR_Column* source, QWidget* parent) {
    if (!table || !source) return nullptr;
    // Checked before the new column is made, so a refused drop leaves the table unchanged.
    if (!KLR_DroppedColumnFits(source, own, parent)) return nullptr;
    IKLR_Column* column = KLR_AddNewTableColumn(own, table);
    if (!column) return nullptr;
    IKLR_Schema* sourceSchema = source->GetRelation()->GetSchema();
    column->SetDatatype(source->GetDatatype());
    column->SetSubtype(source->GetSubtype());
    column->SetName(source->GetName());
    column->SetLength(source->GetLength());
    column->SetScale(source->GetScale());
    // A user type's name has its meaning in its own database, so across sessions only the plain
    // data type is taken. `own` is not null here, since no column would have been made without it.
    if (sourceSchema->GetSession() == own->GetSession() && !source->GetDomainName().isEmpty())
        column->SetDomainName(source->GetDomainName());
    column->SetNotNULL(source->GetNotNULL());
    column->SetDefault(source->GetDefault());
    return column;
}
