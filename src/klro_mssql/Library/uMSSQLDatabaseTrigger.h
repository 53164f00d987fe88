// The DDL triggers of a whole database (SQL Server 2005, CREATE TRIGGER ... ON DATABASE) and the
// vocabulary of DDL events they fire on: 77 events (teNone first) and 33 event groups (tegNone
// first) arranged as a tree, each with the server's name, an event with its group and type
// number, a group with its parent. No event belongs to a group that has child groups.
//
// A selection (TMSSQLTriggerEvents) is a set of groups and a set of events. The editor's event
// picker shows and reads selections by the server's names; a trigger keeps its events as names,
// one a line, and its DDL writes them folded: a group all of whose events (or all of whose
// child groups) are selected stands for them.
//
// TMSSQLDatabaseTrigger: its body (the definition without its header), its events, whether it is
// enabled. A changed trigger is altered, an ENABLE or DISABLE following where the active flag
// changed; a new one that is not active is disabled right after its creation.
#pragma once

#include <bitset>
#include <cstdint>

#include "uKLR_ModelState.h"
#include "uMSSQLObject.h"

enum TMSSQLDatabaseTriggerEventGroup : uint8_t {
    tegNone, tegDBLevelEvents, tegTableViewEvents, tegTableEvents, tegViewEvents, tegIndexEvents,
    tegStatisticsEvents, tegSynonymEvents, tegFunctionEvents, tegProcedureEvents, tegTriggerEvents,
    tegEventNotificationEvents, tegAssemblyEvents, tegTypeEvents, tegDatabaseSecurityEvents,
    tegCertificateEvents, tegUserEvents, tegRoleEvents, tegApplicationRoleEvents, tegSchemaEvents,
    tegGDRDatabaseEvents, tegAuthorizationDatabaseEvents, tegSSBEvents, tegMessageTypeEvents,
    tegContractEvents, tegQueueEvents, tegServiceEvents, tegRouteEvents,
    tegRemoteServiceBindingEvents, tegXMLSchemaCollectionEvents, tegPartitionEvents,
    tegPartitionFunctionEvents, tegPartitionSchemeEvents
};
constexpr int MSSQL_TRIGGER_GROUP_COUNT = int(tegPartitionSchemeEvents) + 1;  // 33

enum TMSSQLDatabaseTriggerEvent : uint8_t {
    teNone,
    teCreateTable, teAlterTable, teDropTable,
    teCreateView, teAlterView, teDropView,
    teCreateIndex, teAlterIndex, teDropIndex, teCreateXMLIndex,
    teCreateStatistics, teUpdateStatistics, teDropStatistics,
    teCreateSynonym, teDropSynonym,
    teCreateFunction, teAlterFunction, teDropFunction,
    teCreateProcedure, teAlterProcedure, teDropProcedure,
    teCreateTrigger, teAlterTrigger, teDropTrigger,
    teCreateEventNotification, teDropEventNotification,
    teCreateAssembly, teAlterAssembly, teDropAssembly,
    teCreateType, teDropType,
    teCreateCertificate, teAlterCertificate, teDropCertificate,
    teCreateUser, teAlterUser, teDropUser,
    teCreateRole, teAlterRole, teDropRole,
    teCreateAppRole, teAlterAppRole, teDropAppRole,
    teCreateSchema, teAlterSchema, teDropSchema,
    teGrantDatabase, teDenyDatabase, teRevokeDatabase,
    teAlterAuthorizationDatabase,
    teCreatemsgType, teAlterMsgType, teDropMsgType,
    teCreateContract, teDropContract,
    teCreateQueue, teAlterQueue, teDropQueue,
    teCreateService, teAlterService, teDropService,
    teCreateRoute, teAlterRoute, teDropRoute,
    teCreateRemoteServiceBinding, teAlterRemoteServiceBinding, teDropRemoteServiceBinding,
    teCreateXMLSchemaCollection, teAlterXMLSchemaCollection, teDropXMLSchemaCollection,
    teCreatePartitionFunction, teAlterPartitionFunction, teDropPartitionFunction,
    teCreatePartitionScheme, teAlterPartitionScheme, teDropPartitionScheme
};
constexpr int MSSQL_TRIGGER_EVENT_COUNT = int(teDropPartitionScheme) + 1;  // 77

using TMSSQLDatabaseTriggerEventGroups = std::bitset<MSSQL_TRIGGER_GROUP_COUNT>;
using TMSSQLDatabaseTriggerEvents = std::bitset<MSSQL_TRIGGER_EVENT_COUNT>;

// A selection of groups and events
struct TMSSQLTriggerEvents {
    TMSSQLDatabaseTriggerEventGroups Groups;
    TMSSQLDatabaseTriggerEvents Events;
    bool operator==(const TMSSQLTriggerEvents&) const = default;
};

struct TTriggerEventGroupInfo {
    TMSSQLDatabaseTriggerEventGroup Group;
    TMSSQLDatabaseTriggerEventGroup Parent;
    uint16_t Level;  // 0, 20 or 50; read by nothing here
    const char* Name;
};
struct TTriggerEventInfo {
    TMSSQLDatabaseTriggerEvent Event;
    int32_t TypeNumber;  // the server's event type; read by nothing here
    TMSSQLDatabaseTriggerEventGroup Group;
    const char* Name;
};
// Indexed by the enumerations
extern const TTriggerEventGroupInfo TRIGGER_EVENT_GROUP_INFO[MSSQL_TRIGGER_GROUP_COUNT];
extern const TTriggerEventInfo TRIGGER_EVENT_INFO[MSSQL_TRIGGER_EVENT_COUNT];

// The list emptied, then the name of every selected group and of every selected event, each in
// the enumerations' order
void GetGroupAndEventsToStrings(const TMSSQLTriggerEvents& selection, KStringList& strings);
// The same names joined by ", "
QString GetGroupAndEventStrings(const TMSSQLTriggerEvents& selection);
// The groups and events the lines name (trimmed, any case); lines naming nothing are passed over
TMSSQLTriggerEvents GetGroupAndEventInfoFromStrings(const KStringList& strings);
// The selection with every complete group (all its events, or all its child groups, selected)
// standing for what it holds, climbing the tree; the groups the selection names itself are kept
TMSSQLTriggerEvents FlattenGroupsAndEvents(const TMSSQLTriggerEvents& selection);
TMSSQLDatabaseTriggerEventGroup GetParentGroupForEvent(TMSSQLDatabaseTriggerEvent event);
// Whether the group has events and all of them are in the set; with `remove` its events are
// taken out of the set either way
bool HasAllEventsInGroup(TMSSQLDatabaseTriggerEvents& events, TMSSQLDatabaseTriggerEventGroup group, bool remove);
// Whether the group has child groups and all of them are in the set; with `remove` they are
// taken out of the set either way
bool HasAllSubgroupsInGroup(TMSSQLDatabaseTriggerEventGroups& groups, TMSSQLDatabaseTriggerEventGroup group, bool remove);

// What a database trigger keeps, and keeps as last loaded (the loaded active flag decides an
// alter's ENABLE or DISABLE)
struct TMSSQLDatabaseTriggerState {
    QString Source;
    KStringList Events;
    TKLR_TriggerFireTiming Timing;
    bool Active = false;
    bool operator==(const TMSSQLDatabaseTriggerState&) const = default;
};

class TMSSQLDatabaseTrigger : public klrmodel::TStatefulT<TMSSQLDatabaseObject, TMSSQLDatabaseTriggerState>,
                              public virtual IKLR_DatabaseTrigger,
                              public virtual IKLR_Activatable,
                              public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDatabaseTrigger)
    TKLR_ObjectType GetObjectType() override { return otDatabaseTrigger; }
    // The events joined by ", "
    QString GetExtendedText() override;
    // The base's checks, then "No events selected yet." (error) without events
    TMessageList* SaveMessages() override;
    // Drop; else create (alter with meoModified) and the ENABLE or DISABLE that follows
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

    // IKLR_DatabaseTrigger
    bool GetActive() override { return m_s.Active; }
    void SetActive(bool value) override { klrmodel::SetAndTell(*this, m_s.Active, value); }
    QString GetSource() override { return m_s.Source; }
    // While loading the text is the catalogue's whole definition: its header (through the AS
    // that ends it, an EXECUTE AS inside it passed over), the blanks after that AS and leading
    // blank lines are cut off.
    // Trailing blanks are trimmed; a text that equals the source so changes nothing.
    void SetSource(const QString& value) override;
    // Always empty; a non-blank condition raises EAttributeCannotBeModified
    QString GetWhenCondition() override { return QString(); }
    void SetWhenCondition(const QString& value) override;
    TKLR_TriggerFireTiming GetFireTiming() override { return m_s.Timing; }
    void SetFireTiming(TKLR_TriggerFireTiming value) override { klrmodel::SetAndTell(*this, m_s.Timing, value); }
    // The list itself (the catalogue reader appends to it)
    KStringList* GetTriggerEvents() override { return &m_s.Events; }
    // The names trimmed, blank lines left out, where they differ
    void SetTriggerEvents(const KStringList& events) override;

    // IKLR_Activatable
    QString GetActivateSQL() override;
    QString GetDeactivateSQL() override;
    bool CanChangeActiveStatus() override { return true; }

    // IKLR_Dropable
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }
};
