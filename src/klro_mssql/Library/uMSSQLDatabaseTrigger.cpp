/*
 * Turns the names of a database trigger's events into sets and back, folds complete sets of events
 * into groups, and writes the trigger's DDL from its stored state. Two tables indexed by the
 * enumerations hold the vocabulary and its tree; the selection functions read them and keep no
 * state. The trigger stores its events as text, so ExtractDDL parses the names, folds them and
 * joins the result for the AFTER clause. While loading, SetSource cuts a definition down to its
 * body, because ExtractDDL writes a header of its own.
 */
#include "uMSSQLDatabaseTrigger.h"

#include "uGeneral.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uMSSQLTokenizer.h"

// Rows must stand in the order of the enumeration, since Parent and Name are looked up by index;
// swapped rows would still compile. A row too many does not compile, while a missing one leaves a
// zeroed last row with a null name.
const TTriggerEventGroupInfo TRIGGER_EVENT_GROUP_INFO[MSSQL_TRIGGER_GROUP_COUNT] = {
    {tegNone, tegNone, 0, ""},
    {tegDBLevelEvents, tegNone, 20, "DDL_DATABASE_LEVEL_EVENTS"},
    {tegTableViewEvents, tegDBLevelEvents, 20, "DDL_TABLE_VIEW_EVENTS"},
    {tegTableEvents, tegTableViewEvents, 50, "DDL_TABLE_EVENTS"},
    {tegViewEvents, tegTableViewEvents, 50, "DDL_VIEW_EVENTS"},
    {tegIndexEvents, tegTableViewEvents, 50, "DDL_INDEX_EVENTS"},
    {tegStatisticsEvents, tegTableViewEvents, 50, "DDL_STATISTICS_EVENTS"},
    {tegSynonymEvents, tegDBLevelEvents, 50, "DDL_SYNONYM_EVENTS"},
    {tegFunctionEvents, tegDBLevelEvents, 50, "DDL_FUNCTION_EVENTS"},
    {tegProcedureEvents, tegDBLevelEvents, 50, "DDL_PROCEDURE_EVENTS"},
    {tegTriggerEvents, tegDBLevelEvents, 50, "DDL_TRIGGER_EVENTS"},
    {tegEventNotificationEvents, tegDBLevelEvents, 50, "DDL_EVENT_NOTIFICATION_EVENTS"},
    {tegAssemblyEvents, tegDBLevelEvents, 50, "DDL_ASSEMBLY_EVENTS"},
    {tegTypeEvents, tegDBLevelEvents, 50, "DDL_TYPE_EVENTS"},
    {tegDatabaseSecurityEvents, tegDBLevelEvents, 20, "DDL_DATABASE_SECURITY_EVENTS"},
    {tegCertificateEvents, tegDatabaseSecurityEvents, 50, "DDL_CERTIFICATE_EVENTS"},
    {tegUserEvents, tegDatabaseSecurityEvents, 50, "DDL_USER_EVENTS"},
    {tegRoleEvents, tegDatabaseSecurityEvents, 50, "DDL_ROLE_EVENTS"},
    {tegApplicationRoleEvents, tegDatabaseSecurityEvents, 50, "DDL_APPLICATION_ROLE_EVENTS"},
    {tegSchemaEvents, tegDatabaseSecurityEvents, 50, "DDL_SCHEMA_EVENTS"},
    {tegGDRDatabaseEvents, tegDatabaseSecurityEvents, 50, "DDL_GDR_DATABASE_EVENTS"},
    {tegAuthorizationDatabaseEvents, tegDatabaseSecurityEvents, 50, "DDL_AUTHORIZATION_DATABASE_EVENTS"},
    {tegSSBEvents, tegDBLevelEvents, 20, "DDL_SSB_EVENTS"},
    {tegMessageTypeEvents, tegSSBEvents, 50, "DDL_MESSAGE_TYPE_EVENTS"},
    {tegContractEvents, tegSSBEvents, 50, "DDL_CONTRACT_EVENTS"},
    {tegQueueEvents, tegSSBEvents, 50, "DDL_QUEUE_EVENTS"},
    {tegServiceEvents, tegSSBEvents, 50, "DDL_SERVICE_EVENTS"},
    {tegRouteEvents, tegSSBEvents, 50, "DDL_ROUTE_EVENTS"},
    {tegRemoteServiceBindingEvents, tegSSBEvents, 50, "DDL_REMOTE_SERVICE_BINDING_EVENTS"},
    {tegXMLSchemaCollectionEvents, tegDBLevelEvents, 20, "DDL_XML_SCHEMA_COLLECTION_EVENTS"},
    {tegPartitionEvents, tegDBLevelEvents, 20, "DDL_PARTITION_EVENTS"},
    {tegPartitionFunctionEvents, tegPartitionEvents, 50, "DDL_PARTITION_FUNCTION_EVENTS"},
    {tegPartitionSchemeEvents, tegPartitionEvents, 50, "DDL_PARTITION_SCHEME_EVENTS"},
};

// Indexed by event, so a new event needs its row at its enumeration value. Its group must have no
// child groups: otherwise the fold would write that group once the events directly in it were
// selected, whatever its child groups lacked. A group is complete when all rows naming it are
// selected: two for tegSynonymEvents, four for tegIndexEvents.
const TTriggerEventInfo TRIGGER_EVENT_INFO[MSSQL_TRIGGER_EVENT_COUNT] = {
    {teNone, 0, tegNone, ""},
    {teCreateTable, 21, tegTableEvents, "CREATE_TABLE"},
    {teAlterTable, 22, tegTableEvents, "ALTER_TABLE"},
    {teDropTable, 23, tegTableEvents, "DROP_TABLE"},
    {teCreateView, 41, tegViewEvents, "CREATE_VIEW"},
    {teAlterView, 42, tegViewEvents, "ALTER_VIEW"},
    {teDropView, 43, tegViewEvents, "DROP_VIEW"},
    {teCreateIndex, 24, tegIndexEvents, "CREATE_INDEX"},
    {teAlterIndex, 25, tegIndexEvents, "ALTER_INDEX"},
    {teDropIndex, 26, tegIndexEvents, "DROP_INDEX"},
    {teCreateXMLIndex, 206, tegIndexEvents, "CREATE_XML_INDEX"},
    {teCreateStatistics, 27, tegStatisticsEvents, "CREATE_STATISTICS"},
    {teUpdateStatistics, 28, tegStatisticsEvents, "UPDATE_STATISTICS"},
    {teDropStatistics, 29, tegStatisticsEvents, "DROP_STATISTICS"},
    {teCreateSynonym, 34, tegSynonymEvents, "CREATE_SYNONYM"},
    {teDropSynonym, 36, tegSynonymEvents, "DROP_SYNONYM"},
    {teCreateFunction, 61, tegFunctionEvents, "CREATE_FUNCTION"},
    {teAlterFunction, 62, tegFunctionEvents, "ALTER_FUNCTION"},
    {teDropFunction, 63, tegFunctionEvents, "DROP_FUNCTION"},
    {teCreateProcedure, 51, tegProcedureEvents, "CREATE_PROCEDURE"},
    {teAlterProcedure, 52, tegProcedureEvents, "ALTER_PROCEDURE"},
    {teDropProcedure, 53, tegProcedureEvents, "DROP_PROCEDURE"},
    {teCreateTrigger, 71, tegTriggerEvents, "CREATE_TRIGGER"},
    {teAlterTrigger, 72, tegTriggerEvents, "ALTER_TRIGGER"},
    {teDropTrigger, 73, tegTriggerEvents, "DROP_TRIGGER"},
    {teCreateEventNotification, 74, tegEventNotificationEvents, "CREATE_EVENT_NOTIFICATION"},
    {teDropEventNotification, 76, tegEventNotificationEvents, "DROP_EVENT_NOTIFICATION"},
    {teCreateAssembly, 101, tegAssemblyEvents, "CREATE_ASSEMBLY"},
    {teAlterAssembly, 102, tegAssemblyEvents, "ALTER_ASSEMBLY"},
    {teDropAssembly, 103, tegAssemblyEvents, "DROP_ASSEMBLY"},
    {teCreateType, 91, tegTypeEvents, "CREATE_TYPE"},
    {teDropType, 93, tegTypeEvents, "DROP_TYPE"},
    {teCreateCertificate, 197, tegCertificateEvents, "CREATE_CERTIFICATE"},
    {teAlterCertificate, 198, tegCertificateEvents, "ALTER_CERTIFICATE"},
    {teDropCertificate, 199, tegCertificateEvents, "DROP_CERTIFICATE"},
    {teCreateUser, 131, tegUserEvents, "CREATE_USER"},
    {teAlterUser, 132, tegUserEvents, "ALTER_USER"},
    {teDropUser, 133, tegUserEvents, "DROP_USER"},
    {teCreateRole, 134, tegRoleEvents, "CREATE_ROLE"},
    {teAlterRole, 135, tegRoleEvents, "ALTER_ROLE"},
    {teDropRole, 136, tegRoleEvents, "DROP_ROLE"},
    {teCreateAppRole, 137, tegApplicationRoleEvents, "CREATE_APPLICATION_ROLE"},
    {teAlterAppRole, 138, tegApplicationRoleEvents, "ALTER_APPLICATION_ROLE"},
    {teDropAppRole, 139, tegApplicationRoleEvents, "DROP_APPLICATION_ROLE"},
    {teCreateSchema, 141, tegSchemaEvents, "CREATE_SCHEMA"},
    {teAlterSchema, 142, tegSchemaEvents, "ALTER_SCHEMA"},
    {teDropSchema, 143, tegSchemaEvents, "DROP_SCHEMA"},
    {teGrantDatabase, 170, tegGDRDatabaseEvents, "GRANT_DATABASE"},
    {teDenyDatabase, 171, tegGDRDatabaseEvents, "DENY_DATABASE"},
    {teRevokeDatabase, 172, tegGDRDatabaseEvents, "REVOKE_DATABASE"},
    {teAlterAuthorizationDatabase, 205, tegAuthorizationDatabaseEvents, "ALTER_AUTHORIZATION_DATABASE"},
    {teCreatemsgType, 151, tegMessageTypeEvents, "CREATE_MESSAGE_TYPE"},
    {teAlterMsgType, 152, tegMessageTypeEvents, "ALTER_MESSAGE_TYPE"},
    {teDropMsgType, 153, tegMessageTypeEvents, "DROP_MESSAGE_TYPE"},
    {teCreateContract, 154, tegContractEvents, "CREATE_CONTRACT"},
    {teDropContract, 156, tegContractEvents, "DROP_CONTRACT"},
    {teCreateQueue, 157, tegQueueEvents, "CREATE_QUEUE"},
    {teAlterQueue, 158, tegQueueEvents, "ALTER_QUEUE"},
    {teDropQueue, 159, tegQueueEvents, "DROP_QUEUE"},
    {teCreateService, 161, tegServiceEvents, "CREATE_SERVICE"},
    {teAlterService, 162, tegServiceEvents, "ALTER_SERVICE"},
    {teDropService, 163, tegServiceEvents, "DROP_SERVICE"},
    {teCreateRoute, 164, tegRouteEvents, "CREATE_ROUTE"},
    {teAlterRoute, 165, tegRouteEvents, "ALTER_ROUTE"},
    {teDropRoute, 166, tegRouteEvents, "DROP_ROUTE"},
    {teCreateRemoteServiceBinding, 174, tegRemoteServiceBindingEvents, "CREATE_REMOTE_SERVICE_BINDING"},
    {teAlterRemoteServiceBinding, 175, tegRemoteServiceBindingEvents, "ALTER_REMOTE_SERVICE_BINDING"},
    {teDropRemoteServiceBinding, 176, tegRemoteServiceBindingEvents, "DROP_REMOTE_SERVICE_BINDING"},
    {teCreateXMLSchemaCollection, 177, tegXMLSchemaCollectionEvents, "CREATE_XML_SCHEMA_COLLECTION"},
    {teAlterXMLSchemaCollection, 178, tegXMLSchemaCollectionEvents, "ALTER_XML_SCHEMA_COLLECTION"},
    {teDropXMLSchemaCollection, 179, tegXMLSchemaCollectionEvents, "DROP_XML_SCHEMA_COLLECTION"},
    {teCreatePartitionFunction, 191, tegPartitionFunctionEvents, "CREATE_PARTITION_FUNCTION"},
    {teAlterPartitionFunction, 192, tegPartitionFunctionEvents, "ALTER_PARTITION_FUNCTION"},
    {teDropPartitionFunction, 193, tegPartitionFunctionEvents, "DROP_PARTITION_FUNCTION"},
    {teCreatePartitionScheme, 194, tegPartitionSchemeEvents, "CREATE_PARTITION_SCHEME"},
    {teAlterPartitionScheme, 195, tegPartitionSchemeEvents, "ALTER_PARTITION_SCHEME"},
    {teDropPartitionScheme, 196, tegPartitionSchemeEvents, "DROP_PARTITION_SCHEME"},
};

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Enough passes for completeness to climb from the events to the tree's root. The folding
// starts below tegNone, which stands for no group (a complete database level stays itself).
constexpr int kFoldPasses = 5;

}  // namespace

void GetGroupAndEventsToStrings(const TMSSQLTriggerEvents& selection, KStringList& strings) {
    strings.Clear();
    // Both loops start at 1 because entry 0 (tegNone, teNone) has an empty name, which would leave
    // a gap in the AFTER list.
    for (int g = 1; g < MSSQL_TRIGGER_GROUP_COUNT; ++g)
        if (selection.Groups.test(size_t(g))) strings.Add(QString::fromLatin1(TRIGGER_EVENT_GROUP_INFO[g].Name));
    for (int e = 1; e < MSSQL_TRIGGER_EVENT_COUNT; ++e)
        if (selection.Events.test(size_t(e))) strings.Add(QString::fromLatin1(TRIGGER_EVENT_INFO[e].Name));
}

QString GetGroupAndEventStrings(const TMSSQLTriggerEvents& selection) {
    KStringList names;
    GetGroupAndEventsToStrings(selection, names);
    return CommaTextFromStrings(names);
}

// No name is in both tables, so a line sets one bit at most. Repeats and line order are lost in
// the sets: "drop_table", "CREATE_TABLE", "DROP_TABLE" sets just teCreateTable and teDropTable.
TMSSQLTriggerEvents GetGroupAndEventInfoFromStrings(const KStringList& strings) {
    TMSSQLTriggerEvents result;
    for (const QString& line : strings) {
        const QString name = line.trimmed();
        if (name.isEmpty()) continue;  // tegNone and teNone have no name
        for (int g = 1; g < MSSQL_TRIGGER_GROUP_COUNT; ++g)
            if (name.compare(QLatin1String(TRIGGER_EVENT_GROUP_INFO[g].Name), Qt::CaseInsensitive) == 0) result.Groups.set(size_t(g));
    }
    for (const QString& line : strings) {
        const QString name = line.trimmed();
        if (name.isEmpty()) continue;
        for (int e = 1; e < MSSQL_TRIGGER_EVENT_COUNT; ++e)
            if (name.compare(QLatin1String(TRIGGER_EVENT_INFO[e].Name), Qt::CaseInsensitive) == 0) result.Events.set(size_t(e));
    }
    return result;
}

// The direct group only: teCreateTable gives tegTableEvents, not the groups above it. The event
// indexes the table unchecked, so it must be a member of the enumeration.
TMSSQLDatabaseTriggerEventGroup GetParentGroupForEvent(TMSSQLDatabaseTriggerEvent event) { return TRIGGER_EVENT_INFO[event].Group; }

bool HasAllEventsInGroup(TMSSQLDatabaseTriggerEvents& events, TMSSQLDatabaseTriggerEventGroup group, bool remove) {
    // The any flag keeps a group without events of its own, such as tegTableViewEvents, from
    // counting as complete; without it the fold would set that group even for an empty selection.
    bool any = false, all = true;
    for (int e = 0; e < MSSQL_TRIGGER_EVENT_COUNT; ++e) {
        if (TRIGGER_EVENT_INFO[e].Group != group) continue;
        any = true;
        // Read before the bit is cleared. The loop does not stop at a missing event, because
        // removal must reach the whole group.
        all = all && events.test(size_t(e));
        if (remove) events.reset(size_t(e));
    }
    return any && all;
}

bool HasAllSubgroupsInGroup(TMSSQLDatabaseTriggerEventGroups& groups, TMSSQLDatabaseTriggerEventGroup group, bool remove) {
    // Only direct children count. A group without any, such as tegTableEvents, answers false
    // through the any flag; otherwise the fold would set it with nothing selected.
    bool any = false, all = true;
    for (int g = 0; g < MSSQL_TRIGGER_GROUP_COUNT; ++g) {
        // tegNone is its own parent, not a child group of itself
        if (g == group || TRIGGER_EVENT_GROUP_INFO[g].Parent != group) continue;
        any = true;
        all = all && groups.test(size_t(g));
        if (remove) groups.reset(size_t(g));
    }
    return any && all;
}

// Events fold into their groups first, then groups into their parents. With teCreateSynonym,
// teDropSynonym and teCreateTable selected, the synonym group replaces its two events and
// teCreateTable stays, which ExtractDDL writes as DDL_SYNONYM_EVENTS, CREATE_TABLE.
TMSSQLTriggerEvents FlattenGroupsAndEvents(const TMSSQLTriggerEvents& selection) {
    TMSSQLTriggerEvents result;
    TMSSQLDatabaseTriggerEvents work = selection.Events;
    for (int pass = 0; pass < kFoldPasses; ++pass)
        for (int g = tegDBLevelEvents; g < MSSQL_TRIGGER_GROUP_COUNT; ++g) {
            const auto group = TMSSQLDatabaseTriggerEventGroup(g);
            // Asks without removing first: removing at once would also take out the events of an
            // incomplete group, and a trigger on teCreateTable alone would lose its event.
            if (!HasAllEventsInGroup(work, group, false)) continue;
            result.Groups.set(size_t(g));
            HasAllEventsInGroup(work, group, true);
        }
    // Parents precede their child groups in the enumeration, so completeness climbs one level a
    // pass. With all events selected, the first pass sets tegTableViewEvents,
    // tegDatabaseSecurityEvents, tegSSBEvents and tegPartitionEvents; the second finds all
    // children of tegDBLevelEvents set and leaves that group alone in the result.
    for (int pass = 0; pass < kFoldPasses; ++pass)
        for (int g = tegDBLevelEvents; g < MSSQL_TRIGGER_GROUP_COUNT; ++g) {
            const auto group = TMSSQLDatabaseTriggerEventGroup(g);
            if (!HasAllSubgroupsInGroup(result.Groups, group, false)) continue;
            result.Groups.set(size_t(g));
            HasAllSubgroupsInGroup(result.Groups, group, true);
        }
    result.Events = work;
    // Added after the fold, so groups the selection names itself neither complete a parent nor
    // replace single events: tegTableEvents chosen beside teCreateTable leaves both.
    result.Groups |= selection.Groups;
    return result;
}

// TMSSQLDatabaseTrigger

QString TMSSQLDatabaseTrigger::GetExtendedText() { return CommaTextFromStrings(m_s.Events); }

TMessageList* TMSSQLDatabaseTrigger::SaveMessages() {
    TMSSQLDatabaseObject::SaveMessages();
    // Without an event the AFTER clause that ExtractDDL writes would be empty.
    if (m_s.Events.IsEmpty()) AddMessage(mlError, QStringLiteral("No events selected yet."));
    return Messages();
}

void TMSSQLDatabaseTrigger::SetSource(const QString& value) {
    auto trimEnd = [](QString s) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1].isSpace()) --n;
        s.truncate(n);
        return s;
    };
    // Compares the text as passed in, before a header is cut off, so while loading a whole
    // definition is set against the stored body.
    if (trimEnd(m_s.Source) == trimEnd(value)) return;
    QString body = value;
    if (IsLoading()) {
        body = trimEnd(MSSQLSplitDefinition(value, QStringLiteral("TRIGGER")).Body);
        // Splits at the line feed only: a carriage return stays at the end of its line and comes
        // back with the join. The first entry is the rest of the line that holds the AS.
        QStringList lines = body.split(QLatin1Char('\n'));
        // A body beginning with a blank and SELECT loses the blank. Where the body starts on the
        // next line, the first entry is blank and is dropped below, and the indentation of the
        // SELECT line is kept.
        if (!lines.isEmpty() && !lines.first().trimmed().isEmpty()) {
            // the body goes on on the line of the AS: the blanks after the AS are the header's
            qsizetype i = 0;
            while (i < lines.first().size() && lines.first()[i].isSpace()) ++i;
            lines.first().remove(0, i);
        }
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
        body = lines.join(QLatin1Char('\n'));
    }
    // Outside loading only the end is trimmed, so the caller must pass the body without a header.
    m_s.Source = trimEnd(body);
    Changed();
}

void TMSSQLDatabaseTrigger::SetWhenCondition(const QString& value) {
    // Blank text passes without an error, so what GetWhenCondition returns can be written back.
    if (!value.trimmed().isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("When Condition"), GetName());
}

void TMSSQLDatabaseTrigger::SetTriggerEvents(const KStringList& events) {
    // one name a line, without the blanks around it
    KStringList names;
    for (const QString& line : events)
        if (!line.trimmed().isEmpty()) names.Add(line.trimmed());
    // Compared after cleaning, so blanks around the names do not mark the trigger changed. The
    // separate list also lets a caller pass the one GetTriggerEvents hands out.
    if (names == m_s.Events) return;
    m_s.Events = names;
    Changed();
}

// A DDL trigger belongs to no schema, so its name stands alone and ON DATABASE gives the scope.
// ExtractDDL adds the terminator to this and the next two statements.
QString TMSSQLDatabaseTrigger::GetActivateSQL() { return QStringLiteral("ENABLE TRIGGER %1 ON DATABASE").arg(GetDelimitedName()); }

QString TMSSQLDatabaseTrigger::GetDeactivateSQL() { return QStringLiteral("DISABLE TRIGGER %1 ON DATABASE").arg(GetDelimitedName()); }

// Without ON DATABASE the server would look for a trigger on a table or view.
QString TMSSQLDatabaseTrigger::GetDropSQL() { return QStringLiteral("DROP TRIGGER ") + GetDelimitedName() + QStringLiteral(" ON DATABASE"); }

TDDLList* TMSSQLDatabaseTrigger::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* ddl = TMSSQLDatabaseObject::ExtractDDL(options);
    const QString terminator = MSSQLScriptTerminator(options);
    // Deletion goes before meoModified: a trigger that is both changed and marked is only dropped,
    // and its edits are not scripted.
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Trigger"));
        return ddl;
    }
    const bool alter = options.Contains(meoModified);
    // Going through the sets replaces the stored case and order with those of the tables. The
    // thirteen table, view, index and statistics events together come out as
    // DDL_TABLE_VIEW_EVENTS.
    const QString events = GetGroupAndEventStrings(FlattenGroupsAndEvents(GetGroupAndEventInfoFromStrings(m_s.Events)));
    AddDDLItem((alter ? QStringLiteral("ALTER TRIGGER ") : QStringLiteral("CREATE TRIGGER ")) + GetDelimitedName() +
                   QStringLiteral(" ON DATABASE ") + kCrLf + QStringLiteral("  AFTER ") + events + kCrLf + QStringLiteral("  AS") +
                   kCrLf + m_s.Source + terminator,
               alter ? QStringLiteral("Alter Database Trigger") : QStringLiteral("Create Database Trigger"));
    // The server creates a trigger enabled, so only an inactive one needs a statement. It is an
    // item of its own after the create, since a trigger's body runs to the end of its batch and
    // the trigger must exist before it can be disabled.
    if (!alter) {
        if (!m_s.Active) AddDDLItem(GetDeactivateSQL() + terminator, QStringLiteral("Disable Trigger"));
    } else if (m_s.Active != Saved().Active) {
        if (m_s.Active) AddDDLItem(GetActivateSQL() + terminator, QStringLiteral("Enable Trigger"));
        else AddDDLItem(GetDeactivateSQL() + terminator, QStringLiteral("Disable Trigger"));
    }
    return ddl;
}
