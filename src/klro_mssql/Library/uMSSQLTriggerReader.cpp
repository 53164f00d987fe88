// The schema's reader of triggers: the header rows per server version (one row per trigger, on
// 2005 one per event of a trigger, whose events are combined), then the definitions.
//
// On 6.5 the table's columns instrig, updtrig and deltrig hold the ids of the table's insert,
// update and delete triggers: a trigger fires on an operation only where the column holds its
// own id.
#include "uKLR_CatalogueRead.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLSchema.h"
#include "uMSSQLTrigger.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

QString TriggerListQuery(TVersion version, const QString& schemaName) {
    if (version == vSQL9)
        return QStringLiteral("select tr.object_id as id, tr.name, schema_name(tro.schema_id) as owner_name, "
                              "schema_name(rel.schema_id) + '.' + rel.name as relation_name, "
                              "rel.object_id as relation_id, "
                              "e.type, e.type_desc, "
                              "isupdate = case e.type_desc when 'UPDATE' then 1 else 0 end, "
                              "isinsert = case e.type_desc when 'INSERT' then 1 else 0 end, "
                              "isdelete = case e.type_desc when 'DELETE' then 1 else 0 end, "
                              "isafter = case tr.is_instead_of_trigger when 1 then 0 else 1 end, "
                              "isinsteadof = tr.is_instead_of_trigger, "
                              "isdisabled = tr.is_disabled, "
                              "NotForReplication = tr.is_not_for_replication "
                              "from sys.triggers tr "
                              "join sys.events e on (e.object_id = tr.object_id) "
                              "join sys.objects tro on (tr.object_id = tro.object_id) "
                              "join sys.objects rel on (tr.parent_id = rel.object_id and tr.parent_id > 0 and rel.is_ms_shipped = 0) "
                              "where tr.type = 'TR' "
                              " and schema_name(tro.schema_id) = %1 ")
            .arg(SQLQuotedString(schemaName));
    if (version == vSQL6_5)
        return QStringLiteral(
            "SELECT o.id, o.name, user_name(o.uid) as owner_name, (user_name(tab.uid) + '.' + tab.name) as relation_name, tab.id as "
            "relation_id,  tab.updtrig as isupdate, tab.deltrig as isdelete, tab.instrig as isinsert, isafter = 1,  isinsteadof = 0, "
            "isdisabled = 0, NotForReplication = (o.sysstat & 4096) FROM sysobjects o join sysobjects tab on (o.id=tab.instrig OR "
            "o.id=tab.updtrig OR o.id=tab.deltrig)  WHERE o.type = 'TR'");
    return QStringLiteral(
        "SELECT o.id, o.name, user_name(o.uid) as owner_name, (user_name(rel.uid) + '.' + rel.name) as relation_name, rel.id as "
        "relation_id,  isupdate = ObjectProperty( o.id, 'ExecIsUpdateTrigger'),  isdelete = ObjectProperty( o.id, "
        "'ExecIsDeleteTrigger'),  isinsert = ObjectProperty( o.id, 'ExecIsInsertTrigger'),  isafter = ObjectProperty( o.id, "
        "'ExecIsAfterTrigger'),  isinsteadof = ObjectProperty( o.id, 'ExecIsInsteadOfTrigger'),  isdisabled = ObjectProperty( o.id, "
        "'ExecIsTriggerDisabled'),  NotForReplication = (o.status & 4096) FROM sysobjects o with (readpast)  JOIN sysobjects rel on "
        "(rel.id = o.parent_obj) WHERE o.type = 'TR' ");
}

QString TriggerSourceQuery(TVersion version, const QString& schemaName) {
    if (version == vSQL9)
        return QStringLiteral("select tr.object_id as trigger_id, tr.name, "
                              "source.definition as trigger_source "
                              "from sys.objects tr "
                              "join sys.triggers trig on (trig.object_id = tr.object_id and trig.parent_id > 0) "
                              "join sys.sql_modules source on (source.object_id = tr.object_id) "
                              "where tr.type = 'TR' "
                              " and schema_name(tr.schema_id) = %1 ")
            .arg(SQLQuotedString(schemaName));
    if (version == vSQL6_5)
        return QStringLiteral("SELECT o.id as trigger_id, o.name, trsource.text as trigger_source FROM sysobjects o  LEFT OUTER JOIN syscomments "
                              "trsource on (o.id = trsource.id) WHERE o.type = 'TR' ");
    return QStringLiteral("SELECT o.id as trigger_id, o.name, trsource.text as trigger_source FROM sysobjects o with (readpast) LEFT OUTER JOIN "
                          "syscomments trsource on (o.id = trsource.id) WHERE o.type = 'TR' ");
}

}  // namespace

void MSSQLAssembleSources(TKLR_Cursor* q, const QStringList& lines, const QString& idField, const QString& textField,
                          const std::function<void(int64_t, const QString&)>& store) {
    bool started = false;
    int64_t current = 0;
    QString text;
    KLR_ForEachRow(q, lines, [&](TKLR_Cursor* row) {
        const int64_t id = row->GetFieldAsInt64ByName(idField);
        if (started && id == current) {
            text += row->GetFieldAsStringByName(textField);
            return;
        }
        if (started) store(current, text);
        started = true;
        current = id;
        text = row->GetFieldAsStringByName(textField);
    });
    if (started) store(current, text);
}

void TMSSQLSchema::FillTrigger(TKLR_Cursor* q) {
    const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)); };
    const auto number = [q](const char* field) { return q->GetFieldAsInt64ByName(QLatin1String(field)); };
    TKLR_InterfaceList* list = List(lkTriggers);
    const int64_t id = number("id");
    // 6.5: the table's trigger columns hold trigger ids; elsewhere the columns are flags
    const auto fires = [&](const char* field) { return m_version == vSQL6_5 ? number(field) == id : number(field) > 0; };
    TKLR_TriggerFireOperations operations;
    if (fires("isupdate")) operations.Include(tfoUpdate);
    if (fires("isinsert")) operations.Include(tfoInsert);
    if (fires("isdelete")) operations.Include(tfoDelete);
    IKLR_BaseInterface* listed = list ? list->ByID(id) : nullptr;
    auto* trigger = listed ? dynamic_cast<TMSSQLTrigger*>(listed->GetImplementor()) : nullptr;
    if (trigger) {
        // a further event of the trigger (2005 gives one row per event)
        trigger->Loading();
        TKLR_TriggerFireOperations combined = trigger->GetFireOperations();
        for (TKLR_TriggerFireOperation o : {tfoInsert, tfoUpdate, tfoDelete})
            if (operations.Contains(o)) combined.Include(o);
        trigger->SetFireOperations(combined);
        trigger->Loaded();
        return;
    }
    IKLR_SchemaObject* object = CreateSchemaObject(otTrigger);
    trigger = dynamic_cast<TMSSQLTrigger*>(object->GetImplementor());
    trigger->Loading();
    trigger->SetName(text("name"));
    trigger->SetID(id);
    trigger->SetOwnerName(text("owner_name"));
    trigger->SetRelationName(text("relation_name"));
    TKLR_InterfaceList* relations = List(lkRelations);
    IKLR_BaseInterface* found = relations ? relations->ByID(number("relation_id")) : nullptr;
    auto* relation = found ? dynamic_cast<IKLR_Relation*>(found) : nullptr;
    if (relation) trigger->SetRelation(relation);
    trigger->SetFireTiming(number("isafter") <= 0 && number("isinsteadof") > 0 ? TKLR_TriggerFireTiming{tftInsteadOf}
                                                                                : TKLR_TriggerFireTiming{tftAfter});
    trigger->SetFireOperations(operations);
    trigger->SetActive(number("isdisabled") != 1);
    trigger->SetNotForReplication(number("NotForReplication") > 0);
    if (relation) relation->AddTrigger(trigger);
    if (list) list->Add(object);
    trigger->Loaded();
}

void TMSSQLSchema::ReadTriggers(const QString& name) {
    GetRelations();
    const bool v9 = m_version == vSQL9;
    QStringList lines{TriggerListQuery(m_version, GetName())};
    if (!name.isEmpty())
        lines << (v9 ? QStringLiteral("AND (schema_name(tro.schema_id) + '.' + tro.name) = ") : QStringLiteral("AND (user_name(o.uid) + '.' + o.name) = ")) +
                     SQLQuotedString(name);
    lines << (v9 ? QStringLiteral("order by tr.name ") : QStringLiteral("ORDER BY o.name"));
    QStringList source{TriggerSourceQuery(m_version, GetName())};
    if (!name.isEmpty())
        source << (v9 ? QStringLiteral("AND (schema_name(tr.schema_id) + '.' + tr.name) = ") : QStringLiteral(" AND (user_name(o.uid) + '.' + o.name) = ")) +
                      SQLQuotedString(name);
    if (v9) source << QStringLiteral("order by tr.object_id ");
    else source << (name.isEmpty() ? QStringLiteral("order by o.id, trsource.colid") : QStringLiteral(" order by o.id, trsource.colid"));
    KLR_ReadCommitted(
        [&] {
            KLR_ForEachRow(Getq(), lines, [this](TKLR_Cursor* q) { FillTrigger(q); });
            MSSQLAssembleSources(Getq(), source, QStringLiteral("trigger_id"), QStringLiteral("trigger_source"), [this](int64_t id, const QString& text) {
                TKLR_InterfaceList* list = List(lkTriggers);
                IKLR_BaseInterface* o = list ? list->ByID(id) : nullptr;
                auto* trigger = o ? dynamic_cast<IKLR_Trigger*>(o) : nullptr;
                if (!trigger) return;
                trigger->Loading();
                trigger->SetSource(text);
                trigger->Loaded();
            });
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
}

void TMSSQLSchema::DoGetTriggers() {
    TKLR_Schema::DoGetTriggers();
    ReadTriggers(QString());
}

void TMSSQLSchema::DoLoadTrigger(const QString& name) {
    TKLR_Schema::DoLoadTrigger(name);
    ReadTriggers(name);
}
