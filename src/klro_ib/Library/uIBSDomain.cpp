/*
 * Supplies what the family's domain template takes from the InterBase side, the closing
 * descriptions and the DEFAULT part, and instantiates it.
 */
#include "uIBSDomain.h"

#include "uIBFDomainImpl.h"
#include "uIBSDatabase.h"
#include "uIBSDependency.h"
#include "uIBSDescriptionScript.h"

template <class D>
void TIBFamily::AddDomainDescription(D& domain, TDDLList* list, TMetadataExtractOptions options) {
    IBSAddDescriptionScript(list, &domain, options);
}

template class TDomainT<TIBSFieldDef, TIBFamily, IKLR_IBDomain>;

QString TIBFamily::DomainDefaultClause(TKLR_Datatype t, const QString& def) {
    using namespace ibfdomain;
    if (IsDateType(t)) {
        if (def == QLatin1String("NULL") || IsCurrentKeyword(def)) return QStringLiteral(" DEFAULT ") + def;
        return QStringLiteral("DEFAULT ") + IBSStringLiteral(def);
    }
    static const QStringList kWords = {QStringLiteral("USER"),      QStringLiteral("NULL"),  QStringLiteral("NOW"),
                                       QStringLiteral("YESTERDAY"), QStringLiteral("TODAY"), QStringLiteral("TOMORROW")};
    // The words are tested before the text types, so USER on a text domain gives " DEFAULT USER"
    // and no string literal. The comparison is case-sensitive: "user" falls through to the type
    // test.
    if (kWords.contains(def)) return QStringLiteral(" DEFAULT ") + def;
    if (IsTextType(t)) return QStringLiteral(" DEFAULT ") + TextDefault(def);
    return QStringLiteral(" DEFAULT ") + def;
}
