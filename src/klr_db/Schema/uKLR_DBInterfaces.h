// The schema object interfaces: every object module implements them, every window and tool uses
// them. Each interface carries its identifier as IID and inherits its parent "public virtual";
// implementation classes inherit their interfaces "public virtual" too, so a module class that
// derives from a base class and a more derived interface answers both (the base class's
// implementations dominate). Objects are handed around as these interfaces without reference
// counting: the list that holds an object owns it.
//
// Support tests: Supports<IKLR_Table>(obj), ObjectSupports(obj, IKLR_Table::IID). IKLR_RoleMember
// and IKLR_GroupMember share one identifier and the same operations, so they are one type here.
//
// Text is QString; lengths, scales and precisions are decimal texts; string lists and object
// lists answered by a getter belong to the object that answers them; lists answered as
// std::unique_ptr or IInterfaceList are new and belong to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_Interface.h"
#include "uKLR_MessageList.h"
#include "uKLR_Object.h"
#include "uKLR_StringList.h"

// Declared by name alone: the interfaces below handle them through pointers, for which an
// incomplete type is enough. A unit that calls a member of one of them needs that class's own
// header.
class TKLR_Connection;
class TKLR_Transaction;
class TKLR_Statement;
class TKLR_InterfaceList;
class TDDLList;
class TSearchResults;

// The interfaces name one another in circles, as a relation does its columns and a column its
// relation, so the names are declared ahead. That does for pointers, but a base class must be
// complete: IKLR_BaseInterface has to stand before IKLR_SchemaObject, and that before
// IKLR_Relation.
class IKLR_ObjectEvent;
class IKLR_ObjectListener;
class IKLR_ListEvent;
class IKLR_ListListener;
class IKLR_Server;
class IKLR_Dropable;
class IKLR_Activatable;
class IKLR_Describable;
class IKLR_FieldSpecials;
class IKLR_Grantable;
class IKLR_Grantee;
class IKLR_SchemaOptions;
class IKLR_SchemaObjectFactory;
class IKLR_DDLExtractable;
class IKLR_Searchable;
class IKLR_Dependable;
class IKLR_BaseInterface;
class IKLR_ServerObject;
class IKLR_ServerRole;
class IKLR_SchemaObject;
class IKLR_Database;
class IKLR_DatabaseObject;
class IKLR_DatabaseSession;
class IKLR_Schema;
class IKLR_XMLSchema;
class IKLR_XMLSchemaCollection;
class IKLR_Alias;
class IKLR_Default;
class IKLR_Rule;
class IKLR_Library;
class IKLR_Relation;
class IKLR_Table;
class IKLR_View;
class IKLR_Domain;
class IKLR_ExpressionColumn;
class IKLR_Column;
class IKLR_JavaSource;
class IKLR_Index;
class IKLR_Trigger;
class IKLR_RoutineParameter;
class IKLR_SyntaxChecker;
class IKLR_Routine;
class IKLR_StoredModuleSection;
class IKLR_StoredModuleHeader;
class IKLR_StoredModuleBody;
class IKLR_StoredModule;
class IKLR_StoredProcedure;
class IKLR_StoredFunction;
class IKLR_ExternalFunction;
class IKLR_RoleMember;
class IKLR_User;
class IKLR_Role;
class IKLR_Group;
class IKLR_Sequence;
class IKLR_Constraint;
class IKLR_CheckConstraint;
class IKLR_ForeignKeyConstraint;
class IKLR_UniqueConstraint;
class IKLR_PrimaryKeyConstraint;
class IKLR_Exception;
class IKLR_Dependency;
class IKLR_Filegroup;
class IKLR_BLOBFilter;
class IKLR_Collation;
class IKLR_Characterset;
class IKLR_BaseFileSpecification;
class IKLR_DataFile;
class IKLR_LogFile;
class IKLR_ShadowFile;
class IKLR_Directory;
class IKLR_DatabaseDotNetAssembly;
class IKLR_DatabaseTrigger;
class IKLR_DatabaseSchema;
class IKLR_SchemaTrigger;
using IKLR_GroupMember = IKLR_RoleMember;

// Asked before a schema loads one object; clearing `load` skips it
using TKLR_BeforeLoadObjectEvent =
    std::function<void(IKLR_Schema* schema, TKLR_ObjectType objectType, const QString& name, bool& load)>;

// An interface added to this header also needs its line in KLR_FOR_EACH_SCHEMA_INTERFACE at the
// end, or code that expands the macro passes it by without an error.
class IKLR_ObjectEvent : public virtual IInterface {
public:
    // Each interface declares an IID of its own, which hides its parent's. Were it left out of
    // IKLR_Table, IKLR_Table::IID would still compile but name the identifier of IKLR_Relation,
    // and a support test would ask for the wrong interface.
    static constexpr TGUID IID = KLR_GUID("{B4A64CEC-B523-42BE-AE09-1BAA61857C8C}");
    virtual IKLR_BaseInterface* GetSender() = 0;
    virtual TKLR_ObjectEventType GetEventType() = 0;
};

// Listens to one object: it is handed to RegisterObjectListener of that object, and the event
// tells through GetSender which object it came from, so one listener can serve many.
class IKLR_ObjectListener : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{4665251B-7CB9-4385-9237-3614320F44FB}");
    virtual void ObjectEvent(IKLR_ObjectEvent* event) = 0;
};

// GetEventType and GetSender share their names with IKLR_ObjectEvent but answer other types, so
// one class cannot implement both kinds of event.
class IKLR_ListEvent : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{48B58E1B-9910-406F-BDFD-B7F9BE818AE9}");
    virtual TKLR_ListEventType GetEventType() = 0;
    virtual IKLR_BaseInterface* GetItem() = 0;
    virtual IKLR_BaseInterface* GetNewItem() = 0;
    virtual TKLR_InterfaceList* GetSender() = 0;
    virtual QString GetCustomData() = 0;
};

// Listens to the lists of a schema or a database, through their RegisterListListener. Its method
// is named apart from ObjectEvent, so one class can be both kinds of listener.
class IKLR_ListListener : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{0D36DD3F-F2D6-4D53-ACF4-B649CB8CD8B5}");
    virtual void ListEvent(IKLR_ListEvent* event) = 0;
};

// Stands outside IKLR_BaseInterface, so a server has no name, identifier or change state to ask
// for through this interface. Sessions, schemas and server objects refer to it through their own
// SetServer.
class IKLR_Server : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{68E4F6EA-E567-48F7-AE26-98FC3961C215}");
    virtual TKLR_InterfaceList* GetServerUsers() = 0;
    virtual TKLR_InterfaceList* GetServerRoles() = 0;
    virtual TKLR_Connection* GetServerConnection() = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool SupportsFeature(int feature) = 0;
};

// Answers the text of the drop; taking the object out of the model is a separate matter, for
// DropObject of the schema or database.
class IKLR_Dropable : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{B76ABCFD-AB13-454F-872B-A8B292070D7B}");
    virtual QString GetDropSQL() = 0;
    // A second question after the support test: an object may answer this interface and still say
    // that it cannot be dropped.
    virtual bool GetCanDrop() = 0;
};

// Adds the statements to the flag. GetActive and SetActive have the same signatures as in
// IKLR_Index, IKLR_Trigger and IKLR_DatabaseTrigger, so a class deriving from one of those and
// from this interface answers both with one override; a change to one signature has to be made in
// the others.
class IKLR_Activatable : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{966A5BAC-9045-49C7-8FE3-CF7D2DCAEE82}");
    virtual QString GetActivateSQL() = 0;
    virtual QString GetDeactivateSQL() = 0;
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
    // Separate from GetActive, which tells the present state and not whether it may be switched.
    virtual bool CanChangeActiveStatus() = 0;
};

class IKLR_Describable : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{64AF1153-FAA7-4A6C-9114-42CC99E17A68}");
    virtual QString GetDescription() = 0;
    virtual void SetDescription(const QString& value) = 0;
    // Takes the extract options, unlike GetDescription, as its text is a statement and not the
    // description itself.
    virtual QString GetDescriptionSQL(TMetadataExtractOptions options) = 0;
};

class IKLR_FieldSpecials : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{C27B17DC-307B-4386-BC79-2BD7F1FCD2A0}");
    // Answered by value: a changed answer reaches the object when it is handed back to
    // SetFieldSpecials.
    virtual TIBSFieldSpecials GetFieldSpecials() = 0;
    virtual void SetFieldSpecials(TIBSFieldSpecials value) = 0;
    virtual bool GetHasFieldSpecials() = 0;
    virtual QString GetOriFieldName() = 0;
    virtual void SetOriFieldName(const QString& value) = 0;
};

// The part of an object that a grantee needs. TGranteeT finds its record by a key made from the
// object together with GetObjectType, so both must stay the same from Grant to Save; otherwise a
// second record is started and the first keeps its pending change.
class IKLR_Grantable : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{8E3C0979-E4B2-4239-85AD-5392F8AF62A3}");
    virtual TKLR_ObjectType GetObjectType() = 0;
    virtual QString GetName() = 0;
    virtual KStringList* GetGrantStatements() = 0;
};

// Changes are gathered first and written later. In TGranteeT, Grant, Revoke and
// TogglePrivilegeState move privileges to pending states, GetGrantStatements turns those into SQL,
// and Save makes them the saved states. The order matters: after Save nothing is pending, so
// statements for the changes have to be fetched before it.
class IKLR_Grantee : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{676DE17F-3262-416D-BBCF-B47F53CBC4FF}");
    // Steps each given privilege on its own. With SELECT saved as granted and INSERT as not
    // granted, one call in TGranteeT leaves SELECT to be revoked and INSERT to be granted.
    virtual void TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) = 0;
    virtual void Grant(IKLR_Grantable* grantable, TPrivileges privileges) = 0;
    // In TGranteeT a saved grant or a saved denial becomes revoke pending. A privilege that was
    // merely about to be granted falls back to not granted and needs no statement.
    virtual void Revoke(IKLR_Grantable* grantable, TPrivileges privileges) = 0;
    // Gives up pending changes: in TGranteeT each given privilege returns to its saved state, and
    // its columns stay as loaded.
    virtual void Reset(IKLR_Grantable* grantable, TPrivileges privileges) = 0;
    // To be called once the statements have run. TGranteeT turns grant pending into granted,
    // revoke pending into not granted and deny pending into denied, without touching the server.
    virtual void Save(IKLR_Grantable* grantable, TPrivileges privileges) = 0;
    // Takes a single privilege where the changing methods take a set. TGranteeT answers psUnknown
    // for a null grantable.
    virtual TPrivilegeState PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) = 0;
    // One of two overloads. A class that overrides just one hides the other from calls made
    // through that class, so it should override both or bring the other in with a using
    // declaration.
    virtual KStringList* GetGrantStatements(TGrantStatementType statementType) = 0;
    // An empty name means every object in TGranteeT. Its answer is one list cleared by each call,
    // so copy the lines before asking again.
    virtual KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) = 0;
    virtual QString GetName() = 0;
    virtual TGranteeType GetGranteeType() = 0;
    virtual bool GetGrantsChanged() = 0;
    virtual IKLR_Schema* GetGranteeSchema() = 0;
    // Has the signature of the method in IKLR_BaseInterface, so one override serves a class that
    // is both a schema object and a grantee.
    virtual TObject* GetImplementor() = 0;
};

// Answers what the server behind a schema offers: object kinds, datatypes, privileges, keywords.
// The schema hands it out through GetSchemaOptions, and SetSchema makes the link back.
class IKLR_SchemaOptions : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{F6374713-DAA7-4094-8B14-6F1985B41F7C}");
    virtual IKLR_Schema* GetSchema() = 0;
    virtual void SetSchema(IKLR_Schema* value) = 0;
    // The feature is a plain int, as in IKLR_Server, so the compiler does not check which set of
    // numbers it comes from. Features with a TKLR_Feature value belong in SupportsGeneralFeature
    // below.
    virtual bool SupportsFeature(int feature) = 0;
    virtual bool SupportsGeneralFeature(TKLR_Feature feature) = 0;
    virtual bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) = 0;
    virtual bool SupportsObjectType(TKLR_ObjectType objectType) = 0;
    virtual bool SupportsConstraintType(TKLR_ConstraintType constraintType) = 0;
    virtual bool SupportsDatatype(TKLR_Datatype datatype) = 0;
    // A question apart from SupportsObjectType: that a kind exists does not say that privileges
    // can be given on it.
    virtual bool SupportsObjectAsGrantable(TKLR_ObjectType objectType) = 0;
    virtual bool CanSearchObjectType(TKLR_ObjectType objectType) = 0;
    // This and DatatypeString are two texts for one datatype and need not agree, so one cannot
    // stand in for the other. StringToDatatype is the way back from a text.
    virtual QString DatatypeSQL(TKLR_Datatype datatype) = 0;
    virtual QString DatatypeString(TKLR_Datatype datatype) = 0;
    virtual TKLR_Datatype StringToDatatype(const QString& text) = 0;
    // The list goes when the returned pointer does. Keep that pointer in a variable while the list
    // is in use; a raw pointer taken from a temporary dangles after the statement.
    virtual std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) = 0;
    virtual std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) = 0;
    virtual TPrivileges GetSupportedPrivileges() = 0;
    virtual QString GetOption(const QString& name) = 0;
    // Fills a list of the caller's, unlike the two list getters above, which answer a new one.
    virtual void GetBuildInFunctions(KStringList& list) = 0;
    // The limit is asked for by object kind, so a limit fetched for a table must not be used for a
    // column or an index.
    virtual int GetMaxIdentifierLength(TKLR_ObjectType objectType) = 0;
    virtual bool IsKeyword(TKLR_KeywordType keywordType, const QString& word) = 0;
};

// Makes objects of the server module behind the interfaces, so a caller gets the right class from
// an object type alone. The schema answers its factory through GetSchemaObjectFactory.
class IKLR_SchemaObjectFactory : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{8104262A-A969-4336-9D61-96016F39F160}");
    virtual IKLR_Schema* GetSchema() = 0;
    virtual void SetSchema(IKLR_Schema* value) = 0;
    virtual IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType objectType) = 0;
    // For kinds that are no schema objects. A column, a routine parameter and a user derive from
    // IKLR_BaseInterface directly, so the return type of CreateSchemaObject has no place for them.
    virtual IKLR_BaseInterface* CreateObject(TKLR_ObjectType objectType) = 0;
    // Chosen by constraint type, which tells a check, a unique, a primary and a foreign key apart.
    // The answer is the shared base; ask for the derived interface before setting columns or
    // rules.
    virtual IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType constraintType) = 0;
};

// The two methods differ in who chooses the options: ExtractDDL takes them from the caller, GetDDL
// has no parameter for them.
class IKLR_DDLExtractable : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{48C56B94-AC27-40B4-BF3E-2C43EA51F06E}");
    virtual TDDLList* GetDDL() = 0;
    virtual TDDLList* ExtractDDL(TMetadataExtractOptions options) = 0;
};

// Searches within one object. IKLR_Schema has a Search of its own, with one parameter more for the
// object kinds to look through.
class IKLR_Searchable : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{FD0C0851-CBD8-4634-B46E-4A1FF87AEF82}");
    virtual TSearchResults* Search(const QString& text, TFindOptions options) = 0;
};

// Two directions, each with its own list, its own test of whether it can exist at all, and its own
// clearing. Clearing one list is no request to clear the other, so a caller that wants both afresh
// calls both.
class IKLR_Dependable : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{DE3FF4F4-E9C2-488A-BD48-0434D8A92AB9}");
    virtual TKLR_InterfaceList* GetDependencies() = 0;
    virtual TKLR_InterfaceList* GetDependsOn() = 0;
    virtual bool GetCanHaveDependencies() = 0;
    virtual bool GetCanHaveDependsOn() = 0;
    virtual void ClearDependencies() = 0;
    virtual void ClearDependsOn() = 0;
};

// The root of the named objects. It is a virtual base throughout, so an object reached by several
// interfaces holds it once; for the same reason static_cast cannot go from here down to a table or
// column, and code has to use dynamic_cast or a support test.
class IKLR_BaseInterface : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{FA8A3185-E3DC-450F-B3A1-1ED47EB5E0B7}");
    // Found on each object, also on those with no GetSchema of their own, such as a column.
    virtual IKLR_Schema* GetCurrentSchema() = 0;
    virtual QString GetExtendedText() = 0;
    virtual void RegisterObjectListener(IKLR_ObjectListener* listener) = 0;
    virtual void UnregisterObjectListener(IKLR_ObjectListener* listener) = 0;
    virtual TKLR_ObjectType GetObjectType() = 0;
    virtual QString GetName() = 0;
    // A rename has to remember the old name for the server's sake. TStatefulT keeps the name of
    // the last Loaded: a trigger loaded as T1 and renamed to T2 gives a drop of T1 and then the
    // creation of T2.
    virtual void SetName(const QString& value) = 0;
    virtual QString GetDelimitedName() = 0;
    virtual QString GetOwnerName() = 0;
    virtual void SetOwnerName(const QString& value) = 0;
    virtual int64_t GetID() = 0;
    virtual void SetID(int64_t value) = 0;
    // The way from an interface to the implementing object. TStatefulT::Copy casts its answer with
    // dynamic_cast to reach the state of the new copy, and leaves that state alone when the cast
    // fails.
    virtual TObject* GetImplementor() = 0;
    virtual void NewStateOnly() = 0;
    virtual void New() = 0;
    // Opens a load that Loaded closes; IsLoading tells the time between.
    virtual void Loading() = 0;
    // Call it after the last attribute has been set. TStatefulT takes the state and name at this
    // moment as the saved ones, so a value set later counts as a change and brings out modify
    // statements.
    virtual void Loaded() = 0;
    virtual void Changed() = 0;
    virtual void MarkDelete() = 0;
    virtual void DeleteObject() = 0;
    virtual bool WasNew() = 0;
    virtual bool IsNew() = 0;
    virtual bool IsChanged() = 0;
    virtual bool IsLoading() = 0;
    virtual bool IsClean() = 0;
    virtual bool IsMarkedForDeletion() = 0;
    virtual bool IsCopy() = 0;
    // Starts the edit cycle: copy the object, change the copy, then hand it to
    // ModifyFromChangedCopy. In TStatefulT the copy takes the saved state along, so AsSaved on the
    // copy still tells whether it differs from what was loaded.
    virtual IKLR_BaseInterface* Copy() = 0;
    // Called on the original with the changed copy. TStatefulT takes the copy's state and makes it
    // the saved one, so AsSaved is true from then on; modify statements must be fetched before
    // this call. The saved name is read after the base class has done its part.
    virtual void ModifyFromChangedCopy(IKLR_BaseInterface* copy) = 0;
};

// An object that lives on the server and outside any schema, so it has a server where a schema
// object has a schema.
class IKLR_ServerObject : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{2B4F9EEB-6B3E-428B-A5B8-12471DD3EC4E}");
    virtual IKLR_Server* GetServer() = 0;
    virtual void SetServer(IKLR_Server* value) = 0;
    // Declared here and in the schema and database object interfaces, but not in
    // IKLR_BaseInterface: code that holds the base has to find out the family first.
    virtual TMessageList* SaveMessages() = 0;
};

class IKLR_ServerRole : public virtual IKLR_ServerObject {
public:
    static constexpr TGUID IID = KLR_GUID("{074AE8B4-BAB2-43E3-92F0-8AC7A30029AE}");
    virtual TInterfaceList* GetMembers() = 0;
};

// An object inside a schema. It adds to the base the names qualified by the schema, the validity
// flag, the creation SQL and storage as XML.
class IKLR_SchemaObject : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{F2A6D081-8A7C-41F9-BC83-49AD810C17A7}");
    virtual IKLR_Schema* GetSchema() = 0;
    virtual void SetSchema(IKLR_Schema* value) = 0;
    virtual bool GetValid() = 0;
    virtual void SetValid(bool value) = 0;
    // The delimited form is for SQL text; GetQualifiedName, GetSearchName and GetDisplayName are
    // separate answers, so a text taken for display should not be pasted into a statement.
    virtual QString GetQualifiedDelimitedName() = 0;
    virtual QString GetQualifiedName() = 0;
    virtual QString GetSearchName() = 0;
    virtual QString GetDisplayName() = 0;
    // Creation alone. The statements for a changed object come from the model's ModifyStatements,
    // which for a trigger, a sequence or a user type is empty while the object is as saved.
    virtual QString GetCreateSQL() = 0;
    virtual TMessageList* SaveMessages() = 0;
    virtual void CheckValidness() = 0;
    virtual void ObjectDropped() = 0;
    virtual void SaveToXMLFile(const QString& fileName) = 0;
    virtual void LoadFromXMLFile(const QString& fileName) = 0;
};

// Holds what belongs to the database as a whole, such as files, directories and its own triggers.
// It does not derive from IKLR_BaseInterface, so it can have list listeners but no object
// listener.
class IKLR_Database : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{AC68ABEB-89DB-48EE-8FA5-8B82EA906184}");
    virtual IKLR_DatabaseSession* GetSession() = 0;
    virtual void SetSession(IKLR_DatabaseSession* value) = 0;
    virtual KStringList* GetAvailableSchemas() = 0;
    virtual IKLR_Schema* GetDefaultSchema() = 0;
    // Answers a list of the caller's, whereas GetObjectList answers the database's own. Removing
    // entries from this one leaves the database as it is.
    virtual IInterfaceList GetAllObjects(TKLR_ObjectType objectType) = 0;
    virtual TKLR_InterfaceList* GetObjectList(TKLR_ObjectType objectType) = 0;
    virtual TKLR_InterfaceList* GetDataFiles() = 0;
    virtual TKLR_InterfaceList* GetLogFiles() = 0;
    virtual TKLR_InterfaceList* GetShadows() = 0;
    virtual TKLR_InterfaceList* GetDirectories() = 0;
    virtual TKLR_InterfaceList* GetDotNetAssemblies() = 0;
    virtual TKLR_InterfaceList* GetTriggers() = 0;
    virtual TKLR_InterfaceList* GetSchemas() = 0;
    virtual TKLR_InterfaceList* GetPossibleOwners() = 0;
    virtual KStringList* GetPossibleOwnerNames() = 0;
    virtual bool SupportsObjectType(TKLR_ObjectType objectType) = 0;
    virtual IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType objectType) = 0;
    // The answer comes back in imageIndex, so give that variable a starting value before the call.
    virtual void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) = 0;
    virtual void AddDatabaseObject(IKLR_DatabaseObject* object) = 0;
    // Takes the changed copy and not the original: the end of the cycle that began with Copy.
    // ModifySchemaObject does the same for a schema.
    virtual void ModifyDatabaseObject(IKLR_DatabaseObject* changedCopy) = 0;
    virtual void DeleteItemByName(IKLR_BaseInterface* object) = 0;
    virtual void DropObject(IKLR_DatabaseObject* object) = 0;
    // For a caller that has no object at hand. The kind goes along because a search name alone
    // does not tell it.
    virtual void DropObjectBySearchName(const QString& searchName, TKLR_ObjectType objectType) = 0;
    virtual void Clear() = 0;
    virtual void RefreshObjectList(TKLR_ObjectType objectType) = 0;
    virtual void RegisterListListener(IKLR_ListListener* listener) = 0;
    virtual void UnregisterListListener(IKLR_ListListener* listener) = 0;
};

// The counterpart of IKLR_SchemaObject with a database as owner. It has no GetCreateSQL and no XML
// methods, so code written for schema objects cannot be moved over unchanged.
class IKLR_DatabaseObject : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{D8103C47-27A0-47B7-84A3-A35A6C94D02F}");
    virtual IKLR_Database* GetDatabase() = 0;
    virtual void SetDatabase(IKLR_Database* value) = 0;
    virtual bool GetValid() = 0;
    virtual void SetValid(bool value) = 0;
    virtual QString GetQualifiedDelimitedName() = 0;
    virtual QString GetQualifiedName() = 0;
    virtual QString GetDisplayName() = 0;
    virtual QString GetSearchName() = 0;
    virtual void CheckValidness() = 0;
    virtual void ObjectDropped() = 0;
    virtual TMessageList* SaveMessages() = 0;
};

// Ties a connection to the schemas, database and server reached through it. It stands outside
// IKLR_BaseInterface and so declares GetName itself.
class IKLR_DatabaseSession : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{17DEBE80-49EC-4CF2-8CC1-9D5ED573D132}");
    virtual QString GetName() = 0;
    virtual TKLR_Connection* GetConnection() = 0;
    virtual void SetConnection(TKLR_Connection* value) = 0;
    virtual TKLR_InterfaceList* GetSchemas() = 0;
    // Declared in IKLR_Database too with the same signature, so a class that is both session and
    // database answers with one override.
    virtual IKLR_Schema* GetDefaultSchema() = 0;
    virtual IKLR_Database* GetDatabase() = 0;
    virtual IKLR_Server* GetServer() = 0;
    virtual void SetServer(IKLR_Server* value) = 0;
    virtual IInterfaceList GetAllObjects(TKLR_ObjectType objectType) = 0;
    virtual bool GetHasMultipleSchemas() = 0;
    virtual void DeleteSession() = 0;
};

// The centre of the model: it answers the object lists by kind, takes additions, changes and
// drops, and gives out the options and the factory. It is itself a named object, so it can be
// passed wherever an IKLR_BaseInterface is asked for.
class IKLR_Schema : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{AAFFE6A4-BAC2-46FF-AB03-EFB5AA778F01}");
    // Tables and views both derive from IKLR_Relation. The lists here are not typed by element, so
    // a caller asks each entry for the interface it needs.
    virtual TKLR_InterfaceList* GetRelations() = 0;
    virtual TKLR_InterfaceList* GetTables() = 0;
    virtual TKLR_InterfaceList* GetRules() = 0;
    virtual TKLR_InterfaceList* GetDefaults() = 0;
    virtual TKLR_InterfaceList* GetSystemTables() = 0;
    virtual TKLR_InterfaceList* GetViews() = 0;
    virtual TKLR_InterfaceList* GetExceptions() = 0;
    virtual TKLR_InterfaceList* GetTriggers() = 0;
    virtual TKLR_InterfaceList* GetIndices() = 0;
    virtual TKLR_InterfaceList* GetSystemIndices() = 0;
    virtual TKLR_InterfaceList* GetStoredProcedures() = 0;
    virtual TKLR_InterfaceList* GetStoredFunctions() = 0;
    virtual TKLR_InterfaceList* GetStoredModules() = 0;
    virtual TKLR_InterfaceList* GetStoredModuleHeaders() = 0;
    virtual TKLR_InterfaceList* GetDomains() = 0;
    virtual TKLR_InterfaceList* GetAliasses() = 0;
    virtual TKLR_InterfaceList* GetExternalFunctions() = 0;
    virtual TKLR_InterfaceList* GetBLOBFilters() = 0;
    virtual TKLR_InterfaceList* GetRoles() = 0;
    virtual TKLR_InterfaceList* GetSequences() = 0;
    virtual TKLR_InterfaceList* GetLibraries() = 0;
    virtual TKLR_InterfaceList* GetJavaSources() = 0;
    virtual TKLR_InterfaceList* GetXMLSchemaCollections() = 0;
    virtual TKLR_InterfaceList* GetGroups() = 0;
    // The four getters below ask for one constraint kind each; through this one, GetConstraintType
    // tells the entries apart.
    virtual TKLR_InterfaceList* GetConstraints() = 0;
    virtual TKLR_InterfaceList* GetCheckConstraints() = 0;
    virtual TKLR_InterfaceList* GetUniqueConstraints() = 0;
    virtual TKLR_InterfaceList* GetPrimaryKeyConstraints() = 0;
    virtual TKLR_InterfaceList* GetForeignKeyConstraints() = 0;
    virtual TKLR_InterfaceList* GetCollations() = 0;
    virtual TKLR_InterfaceList* GetCharactersets() = 0;
    virtual TKLR_InterfaceList* GetGrantables() = 0;
    // Answers a TInterfaceList, as do the two getters below, while most lists of the schema are a
    // TKLR_InterfaceList. A grantee or role member need not be an IKLR_BaseInterface, as neither
    // interface derives from it.
    virtual TInterfaceList* GetGrantees() = 0;
    virtual TInterfaceList* GetRoleMembers() = 0;
    virtual TInterfaceList* GetGroupMembers() = 0;
    virtual TKLR_InterfaceList* GetServerUsers() = 0;
    virtual TKLR_InterfaceList* GetUsers() = 0;
    // The way to a list when the kind is known just at run time; the getters above are for a kind
    // fixed in the code.
    virtual TKLR_InterfaceList* GetObjectList(TKLR_ObjectType objectType) = 0;
    virtual TKLR_Connection* GetConnection() = 0;
    virtual void SetConnection(TKLR_Connection* value) = 0;
    virtual IKLR_DatabaseSession* GetSession() = 0;
    virtual void SetSession(IKLR_DatabaseSession* value) = 0;
    virtual IKLR_Server* GetServer() = 0;
    virtual void SetServer(IKLR_Server* value) = 0;
    virtual QString GetDBVersionString() = 0;
    virtual void SetDBVersionString(const QString& value) = 0;
    virtual QString GetDefaultCharacterset() = 0;
    virtual void SetDefaultCharacterset(const QString& value) = 0;
    virtual IKLR_SchemaOptions* GetSchemaOptions() = 0;
    virtual IKLR_SchemaObjectFactory* GetSchemaObjectFactory() = 0;
    virtual TKLR_SchemaType GetSchemaType() = 0;
    virtual bool GetSchemaIsFetching() = 0;
    virtual TObject* GetImplementor() = 0;
    // The answer may be an empty function, and calling an empty std::function throws
    // std::bad_function_call; test it first. The handler's load flag is a reference, so the caller
    // sets it to true beforehand and reads it afterwards.
    virtual TKLR_BeforeLoadObjectEvent GetBeforeLoadObject() = 0;
    // The function is taken by value, but what it captures by reference is not copied. Set an
    // empty one before such a captured object goes away.
    virtual void SetBeforeLoadObject(TKLR_BeforeLoadObjectEvent value) = 0;
    virtual void Clear() = 0;
    virtual void RegisterListListener(IKLR_ListListener* listener) = 0;
    virtual void UnregisterListListener(IKLR_ListListener* listener) = 0;
    virtual void AddSchemaObject(IKLR_SchemaObject* object) = 0;
    // Expects a copy made by Copy and then changed, not the object that the schema holds.
    virtual void ModifySchemaObject(IKLR_SchemaObject* changedCopy) = 0;
    virtual void RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) = 0;
    // Takes any named object, where DropObject below takes a schema object, so a part such as a
    // column fits this call and not that one.
    virtual void DeleteItemByName(IKLR_BaseInterface* object) = 0;
    virtual void DestroyObject(IKLR_BaseInterface* object) = 0;
    virtual void DropObject(IKLR_SchemaObject* object) = 0;
    virtual void DropObjectBySearchName(const QString& searchName, TKLR_ObjectType objectType) = 0;
    virtual void LoadSchemaObject(const QString& name, TKLR_ObjectType objectType) = 0;
    // Takes the object itself, while LoadSchemaObject above works from a name and a kind and so
    // also serves an object that is not in the model yet.
    virtual void ReloadSchemaObject(IKLR_SchemaObject* object) = 0;
    virtual void RefreshObjectList(TKLR_ObjectType objectType) = 0;
    // The kinds form a set, so one call can look through tables and triggers together and pass
    // over the rest.
    virtual TSearchResults* Search(const QString& text, TFindOptions options, TKLR_ObjectTypes objectTypes) = 0;
    // The kind is part of the question, as objects of two kinds may bear one name.
    virtual IKLR_BaseInterface* ObjectByName(TKLR_ObjectType objectType, const QString& name) = 0;
    virtual QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) = 0;
    // The flag tells how the given name is to be read: lower-case letters in it are meant as they
    // stand. It concerns the name and asks for no conversion of the answer.
    virtual QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) = 0;
    virtual void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) = 0;
    virtual void SortLists() = 0;
};

class IKLR_XMLSchema : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{61FCAAC0-72EB-49FD-BB17-2EB29977FD07}");
    virtual QString GetXML() = 0;
    virtual void SetXML(const QString& value) = 0;
};

// Holds XML schemas as a list, where IKLR_XMLSchema is a single one with its text.
class IKLR_XMLSchemaCollection : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{DCD3F9B8-E8E7-4ACB-A9E4-2AA92329AD1B}");
    virtual TKLR_InterfaceList* GetXMLSchemas() = 0;
};

// Points to its target by schema name, object name and kind, so the target may lie in another
// schema or be still unread.
class IKLR_Alias : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{12FCBAAF-74D5-4B11-A43B-3D12DEBDCB5C}");
    virtual QString GetRefSchemaName() = 0;
    virtual void SetRefSchemaName(const QString& value) = 0;
    virtual QString GetRefObjectName() = 0;
    virtual void SetRefObjectName(const QString& value) = 0;
    virtual TKLR_ObjectType GetRefObjectType() = 0;
    virtual void SetRefObjectType(TKLR_ObjectType value) = 0;
    // Has no setter: the target is given through the three reference values above, and this getter
    // is the step from them to an object.
    virtual IKLR_BaseInterface* GetRefObject() = 0;
};

// A default that is a schema object with a name. It is not the default text that a column or a
// domain carries in its own GetDefault.
class IKLR_Default : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{D29AE661-587C-4AA5-BDE5-65419B5B4CC4}");
    virtual QString GetDefaultValue() = 0;
    virtual void SetDefaultValue(const QString& value) = 0;
};

class IKLR_Rule : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{19B0F350-9282-4305-A3EB-EDBDF8530D8B}");
    virtual QString GetRuleSource() = 0;
    virtual void SetRuleSource(const QString& value) = 0;
};

// Names a library file; the link from a function to its file is GetDLLName of
// IKLR_ExternalFunction.
class IKLR_Library : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{6AB668AD-B59B-4C88-8FE0-B561D315EE44}");
    virtual QString GetLibraryFilename() = 0;
    virtual void SetLibraryFilename(const QString& value) = 0;
};

// What tables and views have in common. Code that needs just columns or triggers can take this
// interface and serve both.
class IKLR_Relation : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{7D80A229-3761-430C-A1A2-B8E0061EACF9}");
    virtual bool GetSystemRelation() = 0;
    virtual void SetSystemRelation(bool value) = 0;
    virtual TKLR_InterfaceList* GetColumns() = 0;
    virtual TKLR_InterfaceList* GetTriggers() = 0;
    // Adding and removing work on the relation's list. The column has a SetRelation of its own,
    // the link in the other direction, and both have to agree.
    virtual void AddColumn(IKLR_Column* column) = 0;
    virtual void RemoveColumn(IKLR_Column* column) = 0;
    virtual void AddTrigger(IKLR_Trigger* trigger) = 0;
    virtual void RemoveTrigger(IKLR_Trigger* trigger) = 0;
};

// A schema that reads the columns of many relations with one catalogue query, for callers
// about to ask many relations for theirs (the data pump's auto-map, a project's load). Relations
// that have their columns, new ones and other schemas' are left as they are; the others answer
// GetColumns from that read afterwards. A failed read raises and leaves them unread.
class IKLR_ColumnBatchReader : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{8974E2AB-485D-4A1F-AF06-CB7FE70B2DAC}");
    // Not part of IKLR_Schema, so a schema may lack it. A caller asks with a support test and, if
    // the answer is no, goes on with GetColumns of each relation, which gives the same columns
    // with more queries.
    virtual void ReadColumnsOf(const std::vector<IKLR_Relation*>& relations) = 0;
    // Whether this schema's relation has not read its columns yet (false for a new one)
    virtual bool ColumnsUnread(IKLR_Relation* relation) = 0;
};

// Adds indices, constraints and storage to the relation. A view does not have these, so code
// holding an IKLR_Relation has to test for a table before asking.
class IKLR_Table : public virtual IKLR_Relation {
public:
    static constexpr TGUID IID = KLR_GUID("{8D2BA408-654C-43F0-BB98-70C5839D5F2B}");
    virtual TKLR_TableType GetTableType() = 0;
    virtual void SetTableType(TKLR_TableType value) = 0;
    virtual TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() = 0;
    // Says what becomes of a temporary table's rows at commit, so it has a meaning just for a
    // temporary table.
    virtual void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour value) = 0;
    virtual TKLR_InterfaceList* GetIndices() = 0;
    virtual TKLR_InterfaceList* GetConstraints() = 0;
    virtual TKLR_InterfaceList* GetCheckConstraints() = 0;
    virtual TKLR_InterfaceList* GetUniqueConstraints() = 0;
    virtual TKLR_InterfaceList* GetForeignKeyConstraints() = 0;
    // Answers the constraint object, while GetPrimaryKey of IKLR_Column answers a bool: same name,
    // other question. There is no setter for it here; the key comes and goes as a constraint.
    virtual IKLR_PrimaryKeyConstraint* GetPrimaryKey() = 0;
    virtual QString GetPrimaryKeyName() = 0;
    virtual void SetPrimaryKeyName(const QString& value) = 0;
    virtual bool GetPasswordProtected() = 0;
    // Indices and constraints go in by separate calls, also where a server builds an index for a
    // unique or primary key.
    virtual void AddIndex(IKLR_Index* index) = 0;
    virtual void RemoveIndex(IKLR_Index* index) = 0;
    virtual void AddConstraint(IKLR_Constraint* constraint) = 0;
    virtual void RemoveConstraint(IKLR_Constraint* constraint) = 0;
};

// The source is a list of lines, and SetViewSource takes the list whole.
class IKLR_View : public virtual IKLR_Relation {
public:
    static constexpr TGUID IID = KLR_GUID("{02F18076-A078-4E3A-8A2E-A991C52D9966}");
    virtual KStringList* GetViewSource() = 0;
    virtual void SetViewSource(const KStringList& lines) = 0;
};

// A named type over a datatype, implemented in the model by TUserTypeT. Its type values share
// their signatures with IKLR_Column, and TTypedT serves domains with the column's code, so a
// signature changed here has to change there as well.
class IKLR_Domain : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{CB74A3C1-30F1-4639-981D-FA3E88181D0C}");
    virtual bool GetIsCharacterType() = 0;
    // Spelled with a capital T in DataType, unlike GetDatatypeStringFull of columns and
    // parameters. An override in the other spelling does not answer this method and leaves the
    // class abstract.
    virtual QString GetDataTypeStringFull() = 0;
    virtual TKLR_Datatype GetDatatype() = 0;
    virtual void SetDatatype(TKLR_Datatype value) = 0;
    virtual QString GetSubtype() = 0;
    virtual void SetSubtype(const QString& value) = 0;
    virtual bool GetNotNULL() = 0;
    virtual void SetNotNULL(bool value) = 0;
    virtual QString GetLength() = 0;
    virtual void SetLength(const QString& value) = 0;
    virtual QString GetScale() = 0;
    virtual void SetScale(const QString& value) = 0;
    virtual QString GetPrecision() = 0;
    virtual void SetPrecision(const QString& value) = 0;
    virtual QString GetDefault() = 0;
    virtual void SetDefault(const QString& value) = 0;
    // A second reading of the default beside GetDefault, with no setter; changes go through
    // SetDefault.
    virtual QString GetDefaultValue() = 0;
    // The check belongs to the domain; a column has no such value and gets its checks as
    // constraints of the table.
    virtual QString GetCheckConstraint() = 0;
    virtual void SetCheckConstraint(const QString& value) = 0;
};

// An index entry that is an expression and not a column of the table. It shares just
// IKLR_BaseInterface with IKLR_Column, which is why IKLR_Index takes its entries as that base.
class IKLR_ExpressionColumn : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{7B38EAE6-45B5-44DA-A757-8B9ACC74FABE}");
    virtual bool GetIsCharacterColumn() = 0;
    virtual QString GetLength() = 0;
    virtual QString GetExpression() = 0;
    virtual void SetExpression(const QString& value) = 0;
};

// No schema object: it belongs to a relation and has no schema, validity or qualified name of its
// own. That is why it declares its GetCreateSQL itself.
class IKLR_Column : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{F1334DC6-495B-4282-8388-9C149ECE6CCB}");
    virtual IKLR_Relation* GetRelation() = 0;
    virtual void SetRelation(IKLR_Relation* value) = 0;
    // The domain can be given as an object or as a name. The name also serves when the domain has
    // not been found or belongs to another schema.
    virtual IKLR_Domain* GetDomain() = 0;
    virtual void SetDomain(IKLR_Domain* value) = 0;
    virtual QString GetDomainName() = 0;
    virtual void SetDomainName(const QString& value) = 0;
    virtual bool GetIsRawDatatype() = 0;
    virtual bool GetIsCharacterColumn() = 0;
    virtual QString GetCreateSQL() = 0;
    // The change of a single column in place, where the model's triggers, sequences and user types
    // are dropped and created again.
    virtual QString GetAlterSQL() = 0;
    virtual QString GetDatatypeStringFull() = 0;
    virtual TKLR_Datatype GetDatatype() = 0;
    virtual void SetDatatype(TKLR_Datatype value) = 0;
    virtual QString GetSubtype() = 0;
    virtual void SetSubtype(const QString& value) = 0;
    virtual bool GetNotNULL() = 0;
    virtual void SetNotNULL(bool value) = 0;
    virtual QString GetLength() = 0;
    virtual void SetLength(const QString& value) = 0;
    virtual QString GetScale() = 0;
    virtual void SetScale(const QString& value) = 0;
    virtual QString GetPrecision() = 0;
    virtual void SetPrecision(const QString& value) = 0;
    virtual QString GetDefault() = 0;
    virtual void SetDefault(const QString& value) = 0;
    virtual QString GetDefaultValue() = 0;
    // A flag on the column. In a key over several columns each of them carries it, and their order
    // is found in the constraint's column names.
    virtual bool GetPrimaryKey() = 0;
    virtual void SetPrimaryKey(bool value) = 0;
    virtual QString GetComputedBy() = 0;
    virtual void SetComputedBy(const QString& value) = 0;
    // Has no setter: a column becomes a computed one through SetComputedBy.
    virtual bool GetIsComputed() = 0;
    virtual bool GetAutoInc() = 0;
    virtual void SetAutoInc(bool value) = 0;
    // The pointer leads to a list the column owns; to change the values hand a list to
    // SetEnumValues, so that the column learns of it.
    virtual KStringList* GetEnumValues() = 0;
    virtual void SetEnumValues(const KStringList& values) = 0;
};

class IKLR_JavaSource : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{4FCA92FE-0953-402F-8A0A-5A256947E917}");
    virtual KStringList* GetJavaSource() = 0;
    virtual void SetJavaSource(const KStringList& lines) = 0;
};

// Knows its relation by pointer and by name, and its entries as objects and as names. Sort order
// exists for the index as a whole and for each entry.
class IKLR_Index : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{8CE07E21-A26E-4B3F-8156-D8574AF60D04}");
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
    virtual bool GetSystemIndex() = 0;
    virtual void SetSystemIndex(bool value) = 0;
    virtual QString GetRelationName() = 0;
    virtual void SetRelationName(const QString& value) = 0;
    virtual IKLR_Relation* GetRelation() = 0;
    virtual void SetRelation(IKLR_Relation* value) = 0;
    virtual bool GetUnique() = 0;
    virtual void SetUnique(bool value) = 0;
    virtual TKLR_InterfaceList* GetColumns() = 0;
    virtual KStringList* GetColumnNames() = 0;
    virtual void SetColumnNames(const KStringList& names) = 0;
    // The columns as one text. Use GetColumnNames to go through them, as splitting this text would
    // break on a name with a separator in it.
    virtual QString GetColumnList() = 0;
    virtual TIndexSortOrder GetSortOrder() = 0;
    virtual void SetSortOrder(TIndexSortOrder value) = 0;
    virtual bool GetFullTextIndex() = 0;
    virtual void SetFullTextIndex(bool value) = 0;
    // The index is a place among this index's own entries, not among the table's columns: for an
    // index on B and A, place 0 is B even if the table begins with A.
    virtual TIndexSortOrder GetColumnSortOrder(int columnIndex) = 0;
    virtual void SetColumnSortOrder(int columnIndex, TIndexSortOrder value) = 0;
    virtual QString GetExpression() = 0;
    virtual void SetExpression(const QString& value) = 0;
    virtual bool IsExpressionIndex() = 0;
    // Takes the shared base so that a column and an expression column both fit. The constraints
    // take an IKLR_Column, as an expression has no place in them.
    virtual void AddColumn(IKLR_BaseInterface* column) = 0;
    virtual void RemoveColumn(IKLR_BaseInterface* column) = 0;
};

// Implemented by TTriggerT, which starts a new trigger as active, before the operation and for
// each row. Changing any value of a loaded trigger makes its ModifyStatements answer a drop and a
// creation.
class IKLR_Trigger : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{D4AF928B-A566-4133-B390-AF50A178E970}");
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
    virtual QString GetRelationName() = 0;
    // In TTriggerT this sets the name and leaves the relation pointer as it was; use SetRelation
    // to move both.
    virtual void SetRelationName(const QString& value) = 0;
    virtual IKLR_Relation* GetRelation() = 0;
    // TTriggerT also takes over the relation's name, as it is at this moment. Passing null clears
    // the pointer and keeps the name.
    virtual void SetRelation(IKLR_Relation* value) = 0;
    virtual QString GetSource() = 0;
    virtual void SetSource(const QString& value) = 0;
    virtual QString GetWhenCondition() = 0;
    virtual void SetWhenCondition(const QString& value) = 0;
    virtual QString GetRefOldAs() = 0;
    virtual void SetRefOldAs(const QString& value) = 0;
    virtual QString GetRefNewAs() = 0;
    virtual void SetRefNewAs(const QString& value) = 0;
    // TTriggerT answers the list inside its state. A write through this pointer goes round
    // SetForUpdateOfColumns and its Edit call, yet AsSaved still sees the difference, since it
    // compares the whole state.
    virtual KStringList* GetForUpdateOfColumns() = 0;
    virtual void SetForUpdateOfColumns(const KStringList& columns) = 0;
    virtual TKLR_TriggerFireTiming GetFireTiming() = 0;
    virtual void SetFireTiming(TKLR_TriggerFireTiming value) = 0;
    // A set, so one trigger can fire on insert and update together; the timing and the fire type
    // are single values.
    virtual TKLR_TriggerFireOperations GetFireOperations() = 0;
    virtual void SetFireOperations(TKLR_TriggerFireOperations value) = 0;
    virtual TKLR_TriggerFireType GetFireType() = 0;
    virtual void SetFireType(TKLR_TriggerFireType value) = 0;
};

// Used for inputs, outputs and a function's result alike; the parameter type tells which. It
// belongs to a routine and is no schema object.
class IKLR_RoutineParameter : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{C51FE45F-1509-42B1-B454-59838E1EB41C}");
    virtual TKLR_Datatype GetDatatype() = 0;
    virtual void SetDatatype(TKLR_Datatype value) = 0;
    virtual QString GetDatatypeString() = 0;
    // The type as text stands beside the TKLR_Datatype value, so a type without a value in that
    // enumeration can still be given.
    virtual void SetDatatypeString(const QString& value) = 0;
    virtual QString GetDatatypeStringFull() = 0;
    virtual IKLR_Routine* GetRoutine() = 0;
    virtual void SetRoutine(IKLR_Routine* value) = 0;
    virtual void SetParameterType(TKLR_RoutineParamType value) = 0;
    virtual TKLR_RoutineParamType GetParameterType() = 0;
    virtual QString GetLength() = 0;
    virtual void SetLength(const QString& value) = 0;
    virtual QString GetScale() = 0;
    virtual void SetScale(const QString& value) = 0;
    virtual QString GetPrecision() = 0;
    virtual void SetPrecision(const QString& value) = 0;
    virtual QString GetParamDefault() = 0;
    virtual void SetParamDefault(const QString& value) = 0;
    virtual IKLR_Domain* GetDomain() = 0;
    virtual void SetDomain(IKLR_Domain* value) = 0;
};

// PerformSyntaxCheck comes first; the other methods read what it left behind. In
// TSyntaxCheckerBase message and source place are added together, so one index serves GetMessage
// and GetSourceInfo.
class IKLR_SyntaxChecker : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{E8ECC30D-2825-4F9A-932E-E2846CE3DDB1}");
    virtual int GetMessageCount() = 0;
    virtual TMessageList* GetMessages() = 0;
    virtual QString GetMessage(int index) = 0;
    // TSyntaxCheckerBase answers a pointer into its vector, good until a message is added or the
    // messages are cleared. An index out of range throws std::out_of_range; -1 does too, as it
    // turns into a huge size_t.
    virtual TSourceInfo* GetSourceInfo(int index) = 0;
    // Looks for one message whose level is in the set. With no messages, or an empty set,
    // TSyntaxCheckerBase answers false.
    virtual bool GetHasMessages(TMessageLevels levels) = 0;
    virtual void PerformSyntaxCheck() = 0;
};

// What procedures and functions have in common. The source is not here, since each of them has its
// own pair of methods for it.
class IKLR_Routine : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{DC321965-9D11-42EA-B825-BEBCCC66EDF3}");
    virtual TKLR_RoutineSQLIndication GetSQLIndication() = 0;
    virtual void SetSQLIndication(TKLR_RoutineSQLIndication value) = 0;
    virtual TKLR_RoutineSQLSecurity GetSQLSecurity() = 0;
    virtual void SetSQLSecurity(TKLR_RoutineSQLSecurity value) = 0;
    virtual bool GetDeterministic() = 0;
    virtual void SetDeterministic(bool value) = 0;
    // Making and adding are two steps: set name and type on the new parameter, then give it to
    // AddParameter.
    virtual IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType parameterType) = 0;
    virtual void AddParameter(IKLR_RoutineParameter* parameter) = 0;
    virtual void RemoveParameter(IKLR_RoutineParameter* parameter) = 0;
    // The parameter type is part of the search, so an input and an output of the same name are
    // told apart.
    virtual IKLR_RoutineParameter* ParamByName(const QString& name, TKLR_RoutineParamType parameterType) = 0;
};

// The shared part of a module's header and body. GetSource answers lines here but a single text in
// IKLR_Trigger and IKLR_StoredProcedure, so one class cannot implement this together with either
// of those.
class IKLR_StoredModuleSection : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{AB7C8016-06EF-48A2-A3D9-037B85103833}");
    virtual KStringList* GetSource() = 0;
    virtual void SetSource(const KStringList& lines) = 0;
    virtual IKLR_StoredModule* GetModule() = 0;
    virtual void SetModule(IKLR_StoredModule* value) = 0;
};

class IKLR_StoredModuleHeader : public virtual IKLR_StoredModuleSection {
public:
    static constexpr TGUID IID = KLR_GUID("{92026C2B-14DD-44F0-B2C1-9636CC46B1C7}");
    // What the header makes known to callers; the body answers its objects through a method of
    // another name, as it may hold more than is declared.
    virtual TKLR_InterfaceList* GetDeclaredObjects() = 0;
};

class IKLR_StoredModuleBody : public virtual IKLR_StoredModuleSection {
public:
    static constexpr TGUID IID = KLR_GUID("{6ADBB055-0BBA-4722-BD75-50E7A002D988}");
    virtual TKLR_InterfaceList* GetObjects() = 0;
};

// Joins header and body, each a schema object with its own source. Ask GetHasHeader or GetHasBody
// before using the pointer to that part.
class IKLR_StoredModule : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{612E0673-096B-4878-B86D-ACAC929B30DD}");
    virtual bool GetHasHeader() = 0;
    virtual void SetHasHeader(bool value) = 0;
    virtual bool GetHasBody() = 0;
    virtual void SetHasBody(bool value) = 0;
    virtual IKLR_StoredModuleHeader* GetHeader() = 0;
    virtual IKLR_StoredModuleBody* GetBody() = 0;
    // There is a removal for the body and none for the header, as a header can stand without a
    // body.
    virtual void RemoveBody() = 0;
};

// Its parameters are counted and indexed in three ways: together, as inputs and as outputs. An
// index is good for its own getter: with one input and one output, GetOutputParameter(0) is the
// second of the two parameters.
class IKLR_StoredProcedure : public virtual IKLR_Routine {
public:
    static constexpr TGUID IID = KLR_GUID("{5756AE33-DC91-4688-A659-7A414E976000}");
    virtual KStringList* GetProcedureSource() = 0;
    virtual void SetProcedureSource(const KStringList& lines) = 0;
    // The flag chooses whether the name is part of the definition text.
    virtual QString GetProcedureDef(bool withName) = 0;
    virtual int GetParamCount() = 0;
    virtual int GetInputCount() = 0;
    virtual int GetOutputCount() = 0;
    virtual IKLR_RoutineParameter* GetParameter(int index) = 0;
    virtual IKLR_RoutineParameter* GetInputParameter(int index) = 0;
    virtual IKLR_RoutineParameter* GetOutputParameter(int index) = 0;
    virtual bool GetIsSelectable() = 0;
    // The source as one text, while GetProcedureSource answers a list of lines.
    virtual QString GetSource() = 0;
    // Finds the parameter by name and moves it in the given direction, so a caller's earlier
    // indexes may point to another parameter afterwards.
    virtual void MoveParameter(const QString& name, TKLR_Direction direction) = 0;
};

class IKLR_StoredFunction : public virtual IKLR_Routine {
public:
    static constexpr TGUID IID = KLR_GUID("{E50EF0F3-70FF-4777-985C-92B74B964F2F}");
    virtual KStringList* GetFunctionSource() = 0;
    virtual void SetFunctionSource(const KStringList& lines) = 0;
    virtual QString GetFunctionDef(bool withName) = 0;
    virtual int GetInputCount() = 0;
    virtual IKLR_RoutineParameter* GetInputParameter(int index) = 0;
    // The result is a parameter object, so its type, length and scale are set like those of an
    // input. It is not among the inputs that GetInputCount counts.
    virtual IKLR_RoutineParameter* GetResult() = 0;
    virtual TKLR_FunctionNullCallBehaviour GetNullCallBehaviour() = 0;
    virtual void SetNullCallBehaviour(TKLR_FunctionNullCallBehaviour value) = 0;
    virtual bool GetIsSelectable() = 0;
    virtual void MoveParameter(const QString& name, TKLR_Direction direction) = 0;
};

// Not an IKLR_Routine, so it has no parameter objects; its signature can be read as text from
// GetFunctionDef.
class IKLR_ExternalFunction : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{DA615F30-86F0-48D1-9F94-E850349F353D}");
    virtual QString GetFunctionDef(bool withName) = 0;
    virtual QString GetDLLName() = 0;
};

// The least a member has to offer: a kind and a name. Both signatures match IKLR_BaseInterface, so
// one override serves an object that is both. The kind matters because users and roles can stand
// in one member list.
class IKLR_RoleMember : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{8117B6A0-A5E6-4393-A66D-7C8D08B76C8C}");
    virtual TKLR_ObjectType GetObjectType() = 0;
    virtual QString GetName() = 0;
};

// Derives from the base directly and not from IKLR_SchemaObject, so AddSchemaObject and DropObject
// of a schema do not accept it as it stands.
class IKLR_User : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{7EA8644F-A070-4BCB-9DA8-3A8A80125852}");
    virtual QString GetPassword() = 0;
    virtual void SetPassword(const QString& value) = 0;
    virtual QString GetFirstName() = 0;
    virtual void SetFirstName(const QString& value) = 0;
    virtual QString GetLastName() = 0;
    virtual void SetLastName(const QString& value) = 0;
    virtual QString GetMiddleName() = 0;
    virtual void SetMiddleName(const QString& value) = 0;
};

// Membership is kept here, on the role. GetGrantSQL and GetRevokeSQL answer text and run nothing.
class IKLR_Role : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{1D45F186-D4C7-4CF0-A7A9-82AF8495FAE1}");
    virtual TInterfaceList* GetMembers() = 0;
    virtual QString GetGrantSQL() = 0;
    virtual QString GetRevokeSQL() = 0;
    virtual void AddMember(IKLR_RoleMember* member) = 0;
    virtual void RemoveMember(IKLR_RoleMember* member) = 0;
    virtual bool GetSystemRole() = 0;
    virtual void SetSystemRole(bool value) = 0;
};

// The same shape as IKLR_Role under another identifier, so a support test keeps the two apart
// although their members have one type.
class IKLR_Group : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{1F513FD9-6654-4436-8CF9-B1E7B229ED49}");
    virtual TInterfaceList* GetMembers() = 0;
    virtual QString GetGrantSQL() = 0;
    virtual QString GetRevokeSQL() = 0;
    virtual void AddMember(IKLR_GroupMember* member) = 0;
    virtual void RemoveMember(IKLR_GroupMember* member) = 0;
    virtual bool GetSystemGroup() = 0;
    virtual void SetSystemGroup(bool value) = 0;
};

// TSequenceT starts with current value 0, initial value 1, step 1 and highest value 0. The values
// are signed 64-bit numbers, so the greatest that fits is 9223372036854775807; a server's larger
// limit cannot be held.
class IKLR_Sequence : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{53EA168D-B695-4D49-9B24-C788C2AA574F}");
    virtual int64_t GetCurrentValue() = 0;
    virtual void SetCurrentValue(int64_t value) = 0;
    virtual int64_t GetInitialValue() = 0;
    virtual void SetInitialValue(int64_t value) = 0;
    virtual int64_t GetIncrement() = 0;
    // Signed, so a step of -1 for a falling sequence can be given.
    virtual void SetIncrement(int64_t value) = 0;
    virtual int64_t GetMaxValue() = 0;
    virtual void SetMaxValue(int64_t value) = 0;
};

// The part shared by the constraint kinds: the relation, by pointer and name, and the kind.
class IKLR_Constraint : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{F6E95C23-9C6A-43C1-B72E-6C0EAF2D9C12}");
    virtual IKLR_Relation* GetRelation() = 0;
    virtual void SetRelation(IKLR_Relation* value) = 0;
    virtual QString GetRelationName() = 0;
    virtual void SetRelationName(const QString& value) = 0;
    // Has no setter, as the kind is settled by the object created; another kind means another
    // object from CreateConstraintObject.
    virtual TKLR_ConstraintType GetConstraintType() = 0;
};

class IKLR_CheckConstraint : public virtual IKLR_Constraint {
public:
    static constexpr TGUID IID = KLR_GUID("{33E98ECF-F7E8-44E8-83C0-436623B54700}");
    virtual QString GetCheckSource() = 0;
    virtual void SetCheckSource(const QString& value) = 0;
};

// Two lists of columns belong together by position. Referring A, B and referred X, Y mean that A
// points to X and B to Y, so both lists need the same length and are reordered together.
class IKLR_ForeignKeyConstraint : public virtual IKLR_Constraint {
public:
    static constexpr TGUID IID = KLR_GUID("{E770A7C9-D1C2-4316-A948-AB7100A402D4}");
    virtual QString GetIndexName() = 0;
    virtual void SetIndexName(const QString& value) = 0;
    virtual KStringList* GetReferringColumnNames() = 0;
    virtual void SetReferringColumnNames(const KStringList& names) = 0;
    virtual KStringList* GetReferredColumnNames() = 0;
    virtual void SetReferredColumnNames(const KStringList& names) = 0;
    virtual TKLR_InterfaceList* GetReferredColumns() = 0;
    virtual TKLR_InterfaceList* GetReferringColumns() = 0;
    // The other table's schema is named apart from the table, because a foreign key can point into
    // another schema.
    virtual QString GetRefRelationSchemaName() = 0;
    virtual void SetRefRelationSchemaName(const QString& value) = 0;
    virtual QString GetRefRelationName() = 0;
    virtual void SetRefRelationName(const QString& value) = 0;
    // Names the key in the other table that is referred to, not this constraint, whose own name is
    // GetName.
    virtual QString GetRefConstraintName() = 0;
    virtual void SetRefConstraintName(const QString& value) = 0;
    // What happens to the referring rows when the referred key changes; GetDeleteRule answers the
    // same for a deleted row.
    virtual TKLR_ReferentialRule GetUpdateRule() = 0;
    virtual void SetUpdateRule(TKLR_ReferentialRule value) = 0;
    virtual TKLR_ReferentialRule GetDeleteRule() = 0;
    virtual void SetDeleteRule(TKLR_ReferentialRule value) = 0;
    virtual void AddColumn(IKLR_Column* column) = 0;
    virtual void RemoveColumn(IKLR_Column* column) = 0;
};

// Its columns are an ordered list, and the index that backs it has a name which may differ from
// the constraint's.
class IKLR_UniqueConstraint : public virtual IKLR_Constraint {
public:
    static constexpr TGUID IID = KLR_GUID("{D851E794-9101-4099-9388-DE57478BE999}");
    virtual QString GetIndexName() = 0;
    virtual void SetIndexName(const QString& value) = 0;
    virtual TKLR_InterfaceList* GetColumns() = 0;
    virtual KStringList* GetColumnNames() = 0;
    virtual void SetColumnNames(const KStringList& names) = 0;
    virtual void AddColumn(IKLR_Column* column) = 0;
    virtual void RemoveColumn(IKLR_Column* column) = 0;
};

// Adds nothing but its identity. As it derives from the unique constraint, a test for that
// interface also accepts a primary key; code that treats the two differently tests for the primary
// key first.
class IKLR_PrimaryKeyConstraint : public virtual IKLR_UniqueConstraint {
public:
    static constexpr TGUID IID = KLR_GUID("{DF2418A7-485F-4AE5-8B40-B3EE048F35C8}");
};

// An exception kept in the database, with its message text. It has nothing to do with the C++
// exception classes such as EKLR.
class IKLR_Exception : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{5A27A611-A8D1-440C-B143-4050F8EF887B}");
    virtual QString GetMessage() = 0;
    virtual void SetMessage(const QString& value) = 0;
};

// One entry of a dependency list: a name and kind from the base, the schema it lies in, and child
// items by name. It describes the other object and is not that object itself.
class IKLR_Dependency : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{DCAA1DBB-671A-42B3-8019-C20D1A8DF9BF}");
    virtual TKLR_ConstraintType GetConstraintType() = 0;
    virtual void SetConstraintType(TKLR_ConstraintType value) = 0;
    virtual QString GetDependencySchemaName() = 0;
    virtual void SetDependencySchemaName(const QString& value) = 0;
    // Adds one name at a time; the interface has no call to take a name away.
    virtual void AddChildItem(const QString& name) = 0;
    virtual KStringList* GetChildItems() = 0;
};

// Has no members beyond the base, as have IKLR_BLOBFilter and IKLR_Collation below; the identifier
// alone tells the kind.
class IKLR_Filegroup : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{7E1DFC9B-00F1-4350-AFB1-31CFE9E5AB5A}");
};

class IKLR_BLOBFilter : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{0D6DB519-24CE-4706-9172-D8A44E6905D3}");
};

class IKLR_Collation : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{9EDA530B-4C73-4751-AED6-5BEA535E556F}");
};

class IKLR_Characterset : public virtual IKLR_BaseInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{C1EFB516-C0B3-4363-81A1-1F4F31246289}");
    virtual QString GetDefaultCollation() = 0;
    virtual void SetDefaultCollation(const QString& value) = 0;
};

// Holds the file name for the three kinds below, so code that lists files can use this interface.
// They add an identifier and nothing else, which is what a support test goes by.
class IKLR_BaseFileSpecification : public virtual IKLR_DatabaseObject {
public:
    static constexpr TGUID IID = KLR_GUID("{9A366CC6-AC64-4E7D-8FF4-454EC5F708B4}");
    virtual QString GetFilename() = 0;
    virtual void SetFilename(const QString& value) = 0;
};

class IKLR_DataFile : public virtual IKLR_BaseFileSpecification {
public:
    static constexpr TGUID IID = KLR_GUID("{115632E6-6A72-43A7-8125-2F6E2249F965}");
};

class IKLR_LogFile : public virtual IKLR_BaseFileSpecification {
public:
    static constexpr TGUID IID = KLR_GUID("{E431DFB1-A8D0-40C8-8D84-5F10FEB153F1}");
};

class IKLR_ShadowFile : public virtual IKLR_BaseFileSpecification {
public:
    static constexpr TGUID IID = KLR_GUID("{C49CBE2F-DD19-4F6D-ABC4-CB688389E616}");
};

// The object has a name of its own from the base; GetDirectory is the path it stands for.
class IKLR_Directory : public virtual IKLR_DatabaseObject {
public:
    static constexpr TGUID IID = KLR_GUID("{737D2FCF-6F70-45D8-890C-3497731BCCDC}");
    virtual QString GetDirectory() = 0;
    virtual void SetDirectory(const QString& value) = 0;
};

// Its permission set is an enumeration and not a text, so a value read from the server has to be
// translated before it is set.
class IKLR_DatabaseDotNetAssembly : public virtual IKLR_DatabaseObject {
public:
    static constexpr TGUID IID = KLR_GUID("{224B60F0-77D3-4C2F-9BF7-55377F7C33AC}");
    virtual TKLR_DotNetAssemblyPermission GetPermissionSet() = 0;
    virtual void SetPermissionSet(TKLR_DotNetAssemblyPermission value) = 0;
    virtual QString GetLocation() = 0;
    virtual void SetLocation(const QString& value) = 0;
};

// Not derived from IKLR_Trigger: it has no relation, no columns and no row or statement type. Its
// events are a list of texts, where a table trigger has a set of operations.
class IKLR_DatabaseTrigger : public virtual IKLR_DatabaseObject {
public:
    static constexpr TGUID IID = KLR_GUID("{8250DFC9-6321-433A-B0DB-F795C8B33395}");
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
    virtual QString GetSource() = 0;
    virtual void SetSource(const QString& value) = 0;
    virtual QString GetWhenCondition() = 0;
    virtual void SetWhenCondition(const QString& value) = 0;
    virtual TKLR_TriggerFireTiming GetFireTiming() = 0;
    virtual void SetFireTiming(TKLR_TriggerFireTiming value) = 0;
    virtual KStringList* GetTriggerEvents() = 0;
    virtual void SetTriggerEvents(const KStringList& events) = 0;
};

// A schema as an entry of the database, with a name and an owner. It is no IKLR_Schema and so
// gives no access to the objects inside.
class IKLR_DatabaseSchema : public virtual IKLR_DatabaseObject {
public:
    static constexpr TGUID IID = KLR_GUID("{B6860A71-6EE6-4583-8DB5-E43BD999CDAD}");
};

// Not derived from IKLR_Trigger either, so the trigger's attributes cannot be reached through this
// interface.
class IKLR_SchemaTrigger : public virtual IKLR_SchemaObject {
public:
    static constexpr TGUID IID = KLR_GUID("{C31E96A5-12E5-4C4E-BDC8-DEBA17ABE2B3}");
};

// Every interface of the model, for lookups by identifier: X(IKLR_Name)
#define KLR_FOR_EACH_SCHEMA_INTERFACE(X) \
    X(IKLR_ObjectEvent) \
    X(IKLR_ObjectListener) \
    X(IKLR_ListEvent) \
    X(IKLR_ListListener) \
    X(IKLR_Server) \
    X(IKLR_Dropable) \
    X(IKLR_Activatable) \
    X(IKLR_Describable) \
    X(IKLR_FieldSpecials) \
    X(IKLR_Grantable) \
    X(IKLR_Grantee) \
    X(IKLR_SchemaOptions) \
    X(IKLR_SchemaObjectFactory) \
    X(IKLR_DDLExtractable) \
    X(IKLR_Searchable) \
    X(IKLR_Dependable) \
    X(IKLR_BaseInterface) \
    X(IKLR_ServerObject) \
    X(IKLR_ServerRole) \
    X(IKLR_SchemaObject) \
    X(IKLR_Database) \
    X(IKLR_DatabaseObject) \
    X(IKLR_DatabaseSession) \
    X(IKLR_Schema) \
    X(IKLR_XMLSchema) \
    X(IKLR_XMLSchemaCollection) \
    X(IKLR_Alias) \
    X(IKLR_Default) \
    X(IKLR_Rule) \
    X(IKLR_Library) \
    X(IKLR_Relation) \
    X(IKLR_ColumnBatchReader) \
    X(IKLR_Table) \
    X(IKLR_View) \
    X(IKLR_Domain) \
    X(IKLR_ExpressionColumn) \
    X(IKLR_Column) \
    X(IKLR_JavaSource) \
    X(IKLR_Index) \
    X(IKLR_Trigger) \
    X(IKLR_RoutineParameter) \
    X(IKLR_SyntaxChecker) \
    X(IKLR_Routine) \
    X(IKLR_StoredModuleSection) \
    X(IKLR_StoredModuleHeader) \
    X(IKLR_StoredModuleBody) \
    X(IKLR_StoredModule) \
    X(IKLR_StoredProcedure) \
    X(IKLR_StoredFunction) \
    X(IKLR_ExternalFunction) \
    X(IKLR_RoleMember) \
    X(IKLR_User) \
    X(IKLR_Role) \
    X(IKLR_Group) \
    X(IKLR_Sequence) \
    X(IKLR_Constraint) \
    X(IKLR_CheckConstraint) \
    X(IKLR_ForeignKeyConstraint) \
    X(IKLR_UniqueConstraint) \
    X(IKLR_PrimaryKeyConstraint) \
    X(IKLR_Exception) \
    X(IKLR_Dependency) \
    X(IKLR_Filegroup) \
    X(IKLR_BLOBFilter) \
    X(IKLR_Collation) \
    X(IKLR_Characterset) \
    X(IKLR_BaseFileSpecification) \
    X(IKLR_DataFile) \
    X(IKLR_LogFile) \
    X(IKLR_ShadowFile) \
    X(IKLR_Directory) \
    X(IKLR_DatabaseDotNetAssembly) \
    X(IKLR_DatabaseTrigger) \
    X(IKLR_DatabaseSchema) \
    X(IKLR_SchemaTrigger)
