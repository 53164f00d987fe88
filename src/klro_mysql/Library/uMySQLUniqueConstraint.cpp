/*
 * Writes a key of a MySQL table as drop and create statements and lets its name and columns be
 * searched. The column names are held in the key's state, and the base class turns them into
 * column objects through the table. ExtractDDL takes its column list from DelimitedColumns, which
 * works with either form.
 */
#include "uMySQLUniqueConstraint.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"

template class klrmodel::TKeyT<TMySQLConstraint, TMySQLModule, IKLR_UniqueConstraint>;

namespace {
const char* const kUniqueUnit = "uMySQLUniqueConstraint";
}  // namespace

QString TMySQLUniqueConstraint::GetDropSQL() { return QStringLiteral("ALTER TABLE ") + TableText() + QStringLiteral(" DROP INDEX ") + GetDelimitedName(); }

TDDLList* TMySQLUniqueConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLConstraint::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";\r\n") : QString();
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Constraint"));
    // The three texts go into one arg call, which fills all places in a single pass, so a "%1"
    // inside a name is not replaced again. Table t, key uq and columns a and b, with b descending,
    // give "ALTER TABLE t ADD CONSTRAINT uq UNIQUE (a, b DESC)".
    AddDDLItem(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 UNIQUE (%3)").arg(TableText(), GetDelimitedName(), DelimitedColumns().join(QStringLiteral(", "))) +
                   terminator,
               QStringLiteral("Create Constraint"));
    return GetDDL();
}

TKLR_InterfaceList* TMySQLUniqueConstraint::GetColumns() {
    // The table is demanded only while no column objects have been found; after that the base
    // answers without this check.
    if (!FoundColumns()) KLR_ASSERT(GetRelation(), kUniqueUnit, QStringLiteral("Constraint %1 has no table assigned.").arg(GetName()));
    return TKeyT::GetColumns();
}

QStringList TMySQLUniqueConstraint::DelimitedColumns() {
    QStringList columns;
    const auto part = [&](const QString& delimited, const QString& name) {
        // The descending flag is looked up by the plain name, not by the delimited one.
        return GetColumnDescending(name) ? delimited + QStringLiteral(" DESC") : delimited;
    };
    // GetColumns is not called here, so listing the columns does not require a table: the stored
    // names serve until the objects exist.
    if (TKLR_InterfaceList* found = FoundColumns()) {
        for (int i = 0; i < found->Count(); ++i) columns << part(found->Get(i)->GetDelimitedName(), found->Get(i)->GetName());
    } else {
        for (const QString& name : m_s.Columns) columns << part(SchemaDelimited(name), name);
    }
    return columns;
}

TSearchResults* TMySQLUniqueConstraint::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = TMySQLConstraint::Search(text, options);
    if (options.Contains(foNoName)) return results;
    if (Matches(GetName(), text, options)) results->AddResult(this, srName, nullptr, -1, GetName());
    // Searching the stored names rather than the column objects keeps a search from needing the
    // table.
    for (const QString& name : m_s.Columns)
        if (Matches(name, text, options)) results->AddResult(this, srField, nullptr, -1, name);
    return results;
}
