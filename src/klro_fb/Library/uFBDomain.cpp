#include "uFBDomain.h"

#include "uFBDependency.h"
#include "uFBSchema.h"
#include "uIBFDomainImpl.h"

template class TDomainT<TFBFieldDef, TFBFamily, IKLR_FBDomain>;

QString TFBFamily::DomainDefaultClause(TKLR_Datatype datatype, const QString& value) {
    return QLatin1Char(' ') + GetDefaultValueSQL(datatype, value);
}

TDDLList* TFBDomain::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* ddl = TDomainT::ExtractDDL(options);
    const QString description = GetDescription().trimmed();
    if (options.Contains(meoObjectDescription) && (!description.isEmpty() || GetOldDescription() != description)) {
        const QString sql =
            TFBFamily::Firebird3Forms(GetSchema())
                ? QStringLiteral("COMMENT ON DOMAIN %1 IS %2;").arg(GetDelimitedName(), IBSStringLiteral(GetDescription()))
                : QStringLiteral("update rdb$fields set rdb$description = %1 where rdb$field_name = %2;")
                      .arg(IBSStringLiteral(GetDescription()), IBSStringLiteral(GetName()));
        ddl->Add(new TDDLItem(QStringLiteral("Comment for domain"), sql));
    }
    return ddl;
}
