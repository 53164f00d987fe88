#include "uIBSDescriptionScript.h"

#include "uIBSDBObject.h"
#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uSettings.h"

namespace {

struct TKind {
    TKLR_ObjectType Type;
    const char* Comment;  // the object word of COMMENT ON
};

const TKind kKinds[] = {
    {otTable, "TABLE"}, {otView, "VIEW"},           {otDomain, "DOMAIN"},      {otException, "EXCEPTION"},
    {otIndex, "INDEX"}, {otStoredProcedure, "PROCEDURE"}, {otTrigger, "TRIGGER"},
};

const TKind* KindOf(TKLR_ObjectType type) {
    for (const TKind& k : kKinds)
        if (k.Type == type) return &k;
    return nullptr;
}

QString DescriptionOf(IKLR_BaseInterface* object) {
    auto* d = Supports<IKLR_Describable>(object);
    return d ? d->GetDescription() : QString();
}

}  // namespace

void IBSAddDescriptionScript(TDDLList* list, IKLR_BaseInterface* object, TMetadataExtractOptions options) {
    if (!list || !object || !options.Contains(meoObjectDescription) || options.Contains(meoModified)) return;
    const TKind* kind = KindOf(GetObjectType(object));
    if (!kind) return;
    auto* so = Supports<IKLR_SchemaObject>(object);
    const TIBSDatabase* ib = so ? AsIBSchema(so->GetSchema()) : nullptr;
    // Only Firebird puts descriptions into DDL; InterBase servers keep them to the catalogue
    if (!ib || !ib->ServerIsFirebird) return;
    // Inside the procedure headers' SET TERM block the statements end with its terminator
    const QString term = !options.Contains(meoScript) ? QString()
                         : options.Contains(meoProcedureHeader) ? cTerm
                                                                : QStringLiteral(";");
    // A description of blanks only is none; any other is written as it stands
    const QString description = DescriptionOf(object);
    if (!description.trimmed().isEmpty()) {
        const QString sql = QStringLiteral("COMMENT ON %1 %2 IS %3")
                                .arg(QLatin1String(kind->Comment), object->GetDelimitedName(), IBSStringLiteral(description));
        list->Add(new TDDLItem(QStringLiteral("Comment for ") + QString::fromLatin1(kind->Comment).toLower(), sql + term));
    }
    auto* relation = Supports<IKLR_Relation>(object);
    TKLR_InterfaceList* columns = relation ? relation->GetColumns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        IKLR_BaseInterface* column = columns->Get(i);
        const QString text = DescriptionOf(column);
        if (!column || text.trimmed().isEmpty()) continue;
        const QString sql = QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3")
                                .arg(object->GetDelimitedName(), column->GetDelimitedName(), IBSStringLiteral(text));
        list->Add(new TDDLItem(QStringLiteral("Comment for column"), sql + term));
    }
}

TIBSDescriptionTail::~TIBSDescriptionTail() {
    if (std::uncaught_exceptions() > m_unwinding) return;
    try {
        IBSAddDescriptionScript(m_list, m_object, m_options);
    } catch (...) {
        // A description that cannot be read leaves the script without it
    }
}
