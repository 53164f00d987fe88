/*
 * Builds the statements that add and drop a primary key, and passes on the unique constraint's
 * column objects flagged as key columns. ExtractDDL fills the item list the base prepares, taking
 * the drop text from GetDropSQL.
 */
#include "uMySQLPKConstraint.h"

#include "uKLR_DDLList.h"
#include "uMySQLTable.h"

namespace {
const QString kKeyLineBreak = QStringLiteral("\r\n");
}  // namespace

TDDLList* TMySQLPrimaryKeyConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLConstraint::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kKeyLineBreak : QString();
    const QString columns = kKeyLineBreak + QStringLiteral("    (") + DelimitedColumns().join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString create = QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY %2").arg(TableText(), columns);
    // Queued before the ADD, since a table holds one primary key at a time.
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Constraint"));
    // The key of an AUTO_INCREMENT column is made with its table in a script
    auto* table = GetRelation() ? dynamic_cast<TMySQLTable*>(GetRelation()->GetImplementor()) : nullptr;
    // Only a plain script can end here without an item; with meoModified the ADD must still follow
    // the drop above.
    if (options.Contains(meoScript) && !options.Contains(meoModified) && table && table->PrimaryKeyMadeWithTable()) return GetDDL();
    AddDDLItem(create + terminator, QStringLiteral("Create Constraint"));
    return GetDDL();
}

TKLR_InterfaceList* TMySQLPrimaryKeyConstraint::GetColumns() {
    TKLR_InterfaceList* columns = TMySQLUniqueConstraint::GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* column = Supports<IKLR_Column>(columns->Get(i))) {
            // Loading and Loaded bracket the flag, so that merely asking for the columns leaves
            // them unchanged.
            column->Loading();
            column->SetPrimaryKey(true);
            column->Loaded();
        }
    return columns;
}

QString TMySQLPrimaryKeyConstraint::GetDropSQL() { return QStringLiteral("ALTER TABLE ") + TableText() + QStringLiteral(" DROP PRIMARY KEY"); }

void TMySQLPrimaryKeyConstraint::Loaded() {
    // Named first, so that the inherited Loaded already finds the final name.
    AssignName(GetRelationName() + QStringLiteral(".PRIMARY"));
    TMySQLUniqueConstraint::Loaded();
}
