/*
 * Supplies the Firebird parts of a domain's script, the description statement and the DEFAULT
 * clause, and compiles the family's domain template with them.
 */
#include "uFBDomain.h"

#include "uFBDependency.h"
#include "uFBSchema.h"
#include "uIBFDomainImpl.h"

template <class D>
void TFBFamily::AddDomainDescription(D& domain, TDDLList* list, TMetadataExtractOptions options) {
    const QString description = domain.GetDescription().trimmed();
    // An empty description is skipped only if the old one was empty too; clearing "abc" still adds
    // a statement, which removes the text on the server.
    if (!options.Contains(meoObjectDescription) || (description.isEmpty() && domain.GetOldDescription() == description)) return;
    const QString literal = IBSStringLiteral(domain.GetDescription());
    const QString sql = Firebird3Forms(domain.GetSchema())
                            ? QStringLiteral("COMMENT ON DOMAIN %1 IS %2;").arg(domain.GetDelimitedName(), literal)
                            : QStringLiteral("update rdb$fields set rdb$description = %1 where rdb$field_name = %2;")
                                  .arg(literal, IBSStringLiteral(domain.GetName()));
    list->Add(new TDDLItem(QStringLiteral("Comment for domain"), sql));
}

template class TDomainT<TFBFieldDef, TFBFamily, IKLR_FBDomain>;

QString TFBFamily::DomainDefaultClause(TKLR_Datatype datatype, const QString& value) {
    // The leading space separates the clause from the text it is appended to.
    return QLatin1Char(' ') + GetDefaultValueSQL(datatype, value);
}
