// Test doubles of the schema model: a schema with a connection, options with keyword and
// function lists, and exceptions with names and numbers. Every other operation answers empty.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_Connection.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"

namespace dbgtest {

// Stands in for a database schema, so that code under test can ask for a connection, keywords,
// built-in functions and exceptions without a server. A test fills the public fields, and the
// getters hand out those same objects, so a later change shows up in the next call. The schema
// holds its options by value and links them back to itself; AddException creates an exception,
// keeps it alive and puts a plain pointer to it in the list. The other overrides ignore their
// input and answer a fixed or value-initialised result: null, false, zero or an empty string.
class TTestSchemaOptions : public TNonCountedObject, public virtual IKLR_SchemaOptions {
public:
    // Not owned. The TTestSchema constructor fills it; options built on their own answer null
    // until a test sets it.
    IKLR_Schema* Schema = nullptr;
    QStringList Keywords;          // procedural-language keywords
    QStringList BuiltInFunctions;  // answered by GetBuildInFunctions
    IKLR_Schema* GetSchema() override { return Schema; }
    // Both conditions must hold: with "SUSPEND" in Keywords, kwPSQL and "suspend" give true, while
    // the same word under another keyword type gives false.
    bool IsKeyword(TKLR_KeywordType keywordType, const QString& word) override {
        return keywordType == kwPSQL && Keywords.contains(word, Qt::CaseInsensitive);
    }
    // Appends in the order of BuiltInFunctions and does not clear the caller's list first, so
    // entries already there stay.
    void GetBuildInFunctions(KStringList& list) override {
        for (const QString& f : BuiltInFunctions) list.Add(f);
    }
    // The value is ignored, so the link made by the schema's constructor stays. Assign the Schema
    // field to change it.
    void SetSchema(IKLR_Schema* value) override {}
    // This and the support queries below answer false for every argument, so callers take their
    // path for an unsupported feature.
    bool SupportsFeature(int feature) override { return {}; }
    bool SupportsGeneralFeature(TKLR_Feature feature) override { return {}; }
    bool SupportsGeneralFeatureForObjectType(TKLR_ObjectType objectType, TKLR_Feature feature) override { return {}; }
    bool SupportsObjectType(TKLR_ObjectType objectType) override { return {}; }
    bool SupportsConstraintType(TKLR_ConstraintType constraintType) override { return {}; }
    bool SupportsDatatype(TKLR_Datatype datatype) override { return {}; }
    bool SupportsObjectAsGrantable(TKLR_ObjectType objectType) override { return {}; }
    bool CanSearchObjectType(TKLR_ObjectType objectType) override { return {}; }
    QString DatatypeSQL(TKLR_Datatype datatype) override { return {}; }
    QString DatatypeString(TKLR_Datatype datatype) override { return {}; }
    TKLR_Datatype StringToDatatype(const QString& text) override { return {}; }
    // A null pointer, not an empty list: a caller has to test it before reading from it. The same
    // goes for GetDefaultList.
    std::unique_ptr<KStringList> GetDatatypeList(TKLR_DatatypeListOptions options) override { return {}; }
    std::unique_ptr<KStringList> GetDefaultList(TKLR_DefaultListOptions options) override { return {}; }
    TPrivileges GetSupportedPrivileges() override { return {}; }
    QString GetOption(const QString& name) override { return {}; }
    int GetMaxIdentifierLength(TKLR_ObjectType objectType) override { return {}; }
};

// An exception whose name and number are fixed at construction, since SetName and SetID do
// nothing. Only the message and the schema can be changed afterwards.
class TTestException : public TStatedInterfaceObject, public virtual IKLR_Exception {
public:
    // The message starts empty and the schema null; AddException sets the schema, but a test that
    // needs a message has to call SetMessage itself.
    TTestException(const QString& name, int64_t number) : m_name(name), m_number(number) {}
    QString GetName() override { return m_name; }
    // The bare name, with no quotes added even where it holds spaces or lower-case letters.
    QString GetDelimitedName() override { return m_name; }
    // The number passed to the constructor serves as the ID, so a test picks it to recognise the
    // exception by number.
    int64_t GetID() override { return m_number; }
    TObject* GetImplementor() override { return this; }
    IKLR_Schema* GetSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* value) override { m_schema = value; }
    QString GetMessage() override { return m_message; }
    void SetMessage(const QString& value) override { m_message = value; }
    // False from the start, and SetValid does not change it.
    bool GetValid() override { return {}; }
    void SetValid(bool value) override {}
    QString GetQualifiedDelimitedName() override { return {}; }
    QString GetQualifiedName() override { return {}; }
    // Empty for each instance, so a comparison of search names cannot tell two of these exceptions
    // apart; use GetName or GetID.
    QString GetSearchName() override { return {}; }
    QString GetDisplayName() override { return {}; }
    QString GetCreateSQL() override { return {}; }
    TMessageList* SaveMessages() override { return {}; }
    void CheckValidness() override {}
    void ObjectDropped() override {}
    void SaveToXMLFile(const QString& fileName) override {}
    void LoadFromXMLFile(const QString& fileName) override {}
    IKLR_Schema* GetCurrentSchema() override { return {}; }
    QString GetExtendedText() override { return {}; }
    void RegisterObjectListener(IKLR_ObjectListener* listener) override {}
    void UnregisterObjectListener(IKLR_ObjectListener* listener) override {}
    // The zero value of the enum, not a deliberate otException. Code that branches on the object
    // type gets no usable answer here.
    TKLR_ObjectType GetObjectType() override { return {}; }
    void SetName(const QString& value) override {}
    QString GetOwnerName() override { return {}; }
    void SetOwnerName(const QString& value) override {}
    void SetID(int64_t value) override {}
    void NewStateOnly() override {}
    void New() override {}
    void Loading() override {}
    void Loaded() override {}
    void Changed() override {}
    void MarkDelete() override {}
    void DeleteObject() override {}
    bool WasNew() override { return {}; }
    bool IsNew() override { return {}; }
    bool IsChanged() override { return {}; }
    bool IsLoading() override { return {}; }
    bool IsClean() override { return {}; }
    bool IsMarkedForDeletion() override { return {}; }
    bool IsCopy() override { return {}; }
    // Null, so there is no copy to edit and hand to ModifyFromChangedCopy, which ignores its
    // argument as well.
    IKLR_BaseInterface* Copy() override { return {}; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {}
private:
    QString m_name, m_message;
    int64_t m_number;
    // Not owned: the schema owns the exception, and this only points back to it.
    IKLR_Schema* m_schema = nullptr;
};

// The root of the doubles. Several getters return the address of a member, so this object has to
// outlive whatever keeps those pointers.
class TTestSchema : public TStatedInterfaceObject, public virtual IKLR_Schema {
public:
    // Options is already built when the body runs, so the link can be set here. It stores this
    // object's address, which means the schema has to stay where it was constructed.
    TTestSchema() { Options.Schema = this; }
    TKLR_SchemaType SchemaType = stFirebird;
    // Not owned, and null until a test assigns it; the connection has to live as long as code may
    // fetch it from here.
    TKLR_Connection* Connection = nullptr;
    TTestSchemaOptions Options;
    TKLR_InterfaceList Exceptions{otException};
    TKLR_InterfaceList ExternalFunctions{otExternalFunction};
    TKLR_InterfaceList Sequences{otSequence};
    // Each exception is allocated on its own, so its address stays the same when the vector grows
    // and the plain pointers in Exceptions remain valid.
    std::vector<std::unique_ptr<TTestException>> Owned;  // what the lists hold

    // AddException("E_A", 7) gives an entry with GetName "E_A" and GetID 7. Names and numbers are
    // not checked for duplicates here.
    void AddException(const QString& name, int64_t number) {
        Owned.push_back(std::make_unique<TTestException>(name, number));
        // Set before the exception enters the list, so whoever finds it there can already reach
        // its schema.
        Owned.back()->SetSchema(this);
        Exceptions.Add(Owned.back().get());
    }

    TKLR_SchemaType GetSchemaType() override { return SchemaType; }
    TKLR_Connection* GetConnection() override { return Connection; }
    void SetConnection(TKLR_Connection* value) override { Connection = value; }
    // Points into this object, so it is never null and the caller must not delete it.
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Options; }
    TKLR_InterfaceList* GetExceptions() override { return &Exceptions; }
    TKLR_InterfaceList* GetExternalFunctions() override { return &ExternalFunctions; }
    TKLR_InterfaceList* GetSequences() override { return &Sequences; }
    TObject* GetImplementor() override { return this; }
    QString GetName() override { return QStringLiteral("TEST"); }
    int64_t GetID() override { return 0; }
    // From here on, most object lists are null rather than empty. Code that walks one has to check
    // the pointer; only exceptions, external functions and sequences have a real list.
    TKLR_InterfaceList* GetRelations() override { return {}; }
    TKLR_InterfaceList* GetTables() override { return {}; }
    TKLR_InterfaceList* GetRules() override { return {}; }
    TKLR_InterfaceList* GetDefaults() override { return {}; }
    TKLR_InterfaceList* GetSystemTables() override { return {}; }
    TKLR_InterfaceList* GetViews() override { return {}; }
    TKLR_InterfaceList* GetTriggers() override { return {}; }
    TKLR_InterfaceList* GetIndices() override { return {}; }
    TKLR_InterfaceList* GetSystemIndices() override { return {}; }
    TKLR_InterfaceList* GetStoredProcedures() override { return {}; }
    TKLR_InterfaceList* GetStoredFunctions() override { return {}; }
    TKLR_InterfaceList* GetStoredModules() override { return {}; }
    TKLR_InterfaceList* GetStoredModuleHeaders() override { return {}; }
    TKLR_InterfaceList* GetDomains() override { return {}; }
    TKLR_InterfaceList* GetAliasses() override { return {}; }
    TKLR_InterfaceList* GetBLOBFilters() override { return {}; }
    TKLR_InterfaceList* GetRoles() override { return {}; }
    TKLR_InterfaceList* GetLibraries() override { return {}; }
    TKLR_InterfaceList* GetJavaSources() override { return {}; }
    TKLR_InterfaceList* GetXMLSchemaCollections() override { return {}; }
    TKLR_InterfaceList* GetGroups() override { return {}; }
    TKLR_InterfaceList* GetConstraints() override { return {}; }
    TKLR_InterfaceList* GetCheckConstraints() override { return {}; }
    TKLR_InterfaceList* GetUniqueConstraints() override { return {}; }
    TKLR_InterfaceList* GetPrimaryKeyConstraints() override { return {}; }
    TKLR_InterfaceList* GetForeignKeyConstraints() override { return {}; }
    TKLR_InterfaceList* GetCollations() override { return {}; }
    TKLR_InterfaceList* GetCharactersets() override { return {}; }
    TKLR_InterfaceList* GetGrantables() override { return {}; }
    TInterfaceList* GetGrantees() override { return {}; }
    TInterfaceList* GetRoleMembers() override { return {}; }
    TInterfaceList* GetGroupMembers() override { return {}; }
    TKLR_InterfaceList* GetServerUsers() override { return {}; }
    TKLR_InterfaceList* GetUsers() override { return {}; }
    // Null even for otException: the exceptions added by a test are reachable through
    // GetExceptions, not by object type.
    TKLR_InterfaceList* GetObjectList(TKLR_ObjectType objectType) override { return {}; }
    IKLR_DatabaseSession* GetSession() override { return {}; }
    void SetSession(IKLR_DatabaseSession* value) override {}
    IKLR_Server* GetServer() override { return {}; }
    void SetServer(IKLR_Server* value) override {}
    QString GetDBVersionString() override { return {}; }
    void SetDBVersionString(const QString& value) override {}
    QString GetDefaultCharacterset() override { return {}; }
    void SetDefaultCharacterset(const QString& value) override {}
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return {}; }
    bool GetSchemaIsFetching() override { return {}; }
    TKLR_BeforeLoadObjectEvent GetBeforeLoadObject() override { return {}; }
    void SetBeforeLoadObject(TKLR_BeforeLoadObjectEvent value) override {}
    // Leaves the lists and Owned as they are; a test that wants an empty schema builds a new one.
    void Clear() override {}
    void RegisterListListener(IKLR_ListListener* listener) override {}
    void UnregisterListListener(IKLR_ListListener* listener) override {}
    // Nothing is stored. AddException, or adding to one of the public lists, is the way to fill
    // this schema.
    void AddSchemaObject(IKLR_SchemaObject* object) override {}
    void ModifySchemaObject(IKLR_SchemaObject* changedCopy) override {}
    void RenamedSchemaObject(IKLR_SchemaObject* object, const QString& newName) override {}
    void DeleteItemByName(IKLR_BaseInterface* object) override {}
    // Does not delete the object, so Owned remains the sole owner of the exceptions made here.
    void DestroyObject(IKLR_BaseInterface* object) override {}
    void DropObject(IKLR_SchemaObject* object) override {}
    void DropObjectBySearchName(const QString& searchName, TKLR_ObjectType objectType) override {}
    void LoadSchemaObject(const QString& name, TKLR_ObjectType objectType) override {}
    void ReloadSchemaObject(IKLR_SchemaObject* object) override {}
    void RefreshObjectList(TKLR_ObjectType objectType) override {}
    TSearchResults* Search(const QString& text, TFindOptions options, TKLR_ObjectTypes objectTypes) override { return {}; }
    // Finds nothing, not even a name registered through AddException.
    IKLR_BaseInterface* ObjectByName(TKLR_ObjectType objectType, const QString& name) override { return {}; }
    QString ObjectTypeToString(TKLR_ObjectType objectType, bool plural) override { return {}; }
    QString GetObjectDelimitedName(const QString& name, bool nameIsLowerCase) override { return {}; }
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override {}
    void SortLists() override {}
    // Null rather than this, unlike GetSchema of an exception, which answers the schema it was
    // given.
    IKLR_Schema* GetCurrentSchema() override { return {}; }
    QString GetExtendedText() override { return {}; }
    void RegisterObjectListener(IKLR_ObjectListener* listener) override {}
    void UnregisterObjectListener(IKLR_ObjectListener* listener) override {}
    TKLR_ObjectType GetObjectType() override { return {}; }
    void SetName(const QString& value) override {}
    QString GetDelimitedName() override { return {}; }
    QString GetOwnerName() override { return {}; }
    void SetOwnerName(const QString& value) override {}
    void SetID(int64_t value) override {}
    void NewStateOnly() override {}
    void New() override {}
    void Loading() override {}
    void Loaded() override {}
    void Changed() override {}
    void MarkDelete() override {}
    void DeleteObject() override {}
    bool WasNew() override { return {}; }
    bool IsNew() override { return {}; }
    bool IsChanged() override { return {}; }
    bool IsLoading() override { return {}; }
    bool IsClean() override { return {}; }
    bool IsMarkedForDeletion() override { return {}; }
    bool IsCopy() override { return {}; }
    IKLR_BaseInterface* Copy() override { return {}; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {}
};

}  // namespace dbgtest
