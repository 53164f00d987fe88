// The schema following definitions made elsewhere: the lists a committed statement touched read
// again, an altered routine or index read again in place.
#include "uKLR_Schema.h"

#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"

void TKLR_Schema::FollowDefinition(TKLR_ObjectType objectType, const QString& name, bool altered) {
    std::vector<TKLR_ObjectType> others;
    if (objectType == otUnknown) {
        for (int k = 0; k < lkListKindCount; ++k) {
            const TKLR_ObjectType type = ListObjectType(TListKind(k));
            // The relations follow the tables and views; the data files are the database's
            if (type == otUnknown || type == otRelation || type == otDataFile || !m_lists[k] || FetchedList(type) != m_lists[k]) continue;
            others.push_back(type);
        }
    } else if (objectType == otTable || objectType == otView) {
        others = {otConstraint, otIndex, otTrigger};
    }
    // The kinds the modules read again in place (an altered routine, an index made active); a
    // relation and the rest are left as they are: their reload only announces itself
    const bool reloads = objectType == otStoredProcedure || objectType == otStoredFunction || objectType == otIndex;
    if (reloads && altered && !name.isEmpty()) {
        if (TKLR_InterfaceList* list = FetchedList(objectType)) {
            IKLR_BaseInterface* listed = list->BySearchName(name, false);
            if (!listed) listed = list->ByName(name, QString(), false);
            if (!listed) listed = list->ByName(name, QString(), true);
            if (auto* so = Supports<IKLR_SchemaObject>(listed)) {
                try {
                    ReloadSchemaObject(so);
                } catch (const std::exception&) {
                    // the list read again below shows what the server has
                }
            }
        }
    }
    if (objectType != otUnknown && FetchedList(objectType)) RefreshObjectList(objectType);
    for (TKLR_ObjectType type : others) {
        if (type == objectType || !FetchedList(type)) continue;
        try {
            RefreshObjectList(type);
        } catch (const std::exception&) {
            // a list the module cannot read by name stays as it is until it is read again whole
        }
    }
}


