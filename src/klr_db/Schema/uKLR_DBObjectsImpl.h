// The generic bases of schema objects. Object modules subclass them once per object kind:
//   TKLR_BaseSimpleObject  identity: name, owner name, 64-bit identifier, copy and take-over
//   TKLR_BaseObject        adds validation messages and object listeners
//   TKLR_SchemaObject      adds the schema, validity, qualified/search/display names, the DDL list
//   TKLR_DatabaseObject    the same for objects of a whole database (files, directories, database
//                          triggers, assemblies, schemas), named through the database's session
//   TKLR_InterfacedBaseObject  a reference-counted stand-alone variant
//
// Every concrete class declares KLR_DECLARE_NEW_INSTANCE(ClassName): Copy makes a new instance of
// the object's own class through it, and refuses (naming the class) when a class forgot it.
#pragma once

#include <memory>

#include "uKLR_DBObjects.h"
#include "uKLR_ListenerList.h"

#define KLR_DECLARE_NEW_INSTANCE(Class) \
    TKLR_BaseSimpleObject* NewInstance() const override { return new Class(); }

class TKLR_BaseSimpleObject : public TStatedInterfaceObject, public virtual IKLR_BaseInterface {
public:
    TKLR_BaseSimpleObject() = default;
    ~TKLR_BaseSimpleObject() override = default;

    // A new, empty instance of the most derived class (see KLR_DECLARE_NEW_INSTANCE)
    virtual TKLR_BaseSimpleObject* NewInstance() const;

    // IKLR_BaseInterface
    IKLR_Schema* GetCurrentSchema() override;  // abstract here
    TKLR_ObjectType GetObjectType() override { return otUnknown; }
    QString GetName() override { return m_name; }
    void SetName(const QString& value) override;
    void DeleteObject() override {}
    QString GetDelimitedName() override;
    QString GetOwnerName() override { return m_ownerName; }
    void SetOwnerName(const QString& value) override { m_ownerName = value; }
    QString GetExtendedText() override { return QString(); }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    int64_t GetID() override { return m_id; }
    void SetID(int64_t value) override { m_id = value; }
    TObject* GetImplementor() override { return this; }
    void RegisterObjectListener(IKLR_ObjectListener* listener) override;
    void UnregisterObjectListener(IKLR_ObjectListener* listener) override;

    // The state operations of the stated object
    void NewStateOnly() override { TStatedInterfaceObject::NewStateOnly(); }
    void New() override { TStatedInterfaceObject::New(); }
    void Loading() override { TStatedInterfaceObject::Loading(); }
    void Loaded() override { TStatedInterfaceObject::Loaded(); }
    void Changed() override { TStatedInterfaceObject::Changed(); }
    void MarkDelete() override { TStatedInterfaceObject::MarkDelete(); }
    bool WasNew() override { return TStatedInterfaceObject::WasNew(); }
    bool IsNew() override { return KObjectStateData::IsNew(); }
    bool IsChanged() override { return KObjectStateData::IsChanged(); }
    bool IsLoading() override { return KObjectStateData::IsLoading(); }
    bool IsClean() override { return KObjectStateData::IsClean(); }
    bool IsMarkedForDeletion() override { return KObjectStateData::IsMarkedForDeletion(); }
    bool IsCopy() override { return KObjectStateData::IsCopy(); }

    // The name was given while loading and has no upper-case letters
    bool NameIsLowerCase() const { return m_nameIsLowerCase; }

protected:
    // Plain assignments for copies and take-overs (no change notice, NameIsLowerCase unchanged)
    void AssignName(const QString& name) { m_name = name; }

private:
    QString m_name;
    QString m_ownerName;
    bool m_nameIsLowerCase = false;
    int64_t m_id = 0;
};

class TKLR_BaseObject : public TKLR_BaseSimpleObject {
public:
    TKLR_BaseObject() = default;
    // Sends oeBeforeDestroy unless BeforeDestruction already did
    ~TKLR_BaseObject() override;

    void RegisterObjectListener(IKLR_ObjectListener* listener) override;
    void UnregisterObjectListener(IKLR_ObjectListener* listener) override;
    // oeDelete, then oeBeforeDestroy, then the listeners are dropped; the object is not freed
    void DeleteObject() override;
    // Empties the messages, adds "No name assigned to object." (error) for an empty name
    virtual TMessageList* SaveMessages();
    void BeforeDestruction() override;

    void AddMessage(TMessageLevel level, const QString& text);
    void AddMessages(const TMessageList& messages);
    TMessageList* CreateMessages();
    TMessageList* Messages() const { return m_messages.get(); }
    int ObjectListenerCount() const { return m_listeners.Count(); }

protected:
    // One TKLR_ObjectEvent to every listener, last registered first
    void FireEvent(TKLR_ObjectEventType eventType);
    // oeBeforeDestroy once
    void FireBeforeDestroy();

private:
    KListenerList<IKLR_ObjectListener> m_listeners;
    std::unique_ptr<TMessageList> m_messages;
    bool m_beforeDestroyFired = false;
};

class TKLR_SchemaObject : public TKLR_BaseObject,
                          public virtual IKLR_SchemaObject,
                          public virtual IKLR_DDLExtractable {
public:
    TKLR_SchemaObject() = default;
    ~TKLR_SchemaObject() override;

    IKLR_Schema* GetCurrentSchema() override { return GetSchema(); }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;

    // IKLR_SchemaObject
    IKLR_Schema* GetSchema() override { return m_schema; }
    void SetSchema(IKLR_Schema* value) override { m_schema = value; }
    bool GetValid() override { return m_valid; }
    void SetValid(bool value) override { m_valid = value; }
    QString GetQualifiedDelimitedName() override;
    QString GetQualifiedName() override;
    QString GetSearchName() override { return GetQualifiedName(); }
    QString GetDisplayName() override;
    QString GetCreateSQL() override;  // abstract here
    TMessageList* SaveMessages() override { return TKLR_BaseObject::SaveMessages(); }
    void CheckValidness() override {}
    void ObjectDropped() override { FireEvent(oeObjectDropped); }
    void SaveToXMLFile(const QString& fileName) override;
    void LoadFromXMLFile(const QString& fileName) override;

    // IKLR_DDLExtractable: the object's own list, emptied (items freed) by ExtractDDL; subclasses
    // call the base first, then append with AddDDLItem
    TDDLList* GetDDL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    void AddDDLItem(const QString& sql, const QString& title, const QString& recoverySQL = QString());

private:
    IKLR_Schema* m_schema = nullptr;
    bool m_valid = true;
    std::unique_ptr<TDDLList> m_ddl;
};

// The base of the objects a database (TKLR_Database) keeps in its lists. Its names come from the
// default schema of the database's session; GetCurrentSchema is left to the module.
class TKLR_DatabaseObject : public TKLR_BaseObject,
                            public virtual IKLR_DatabaseObject,
                            public virtual IKLR_DDLExtractable {
public:
    TKLR_DatabaseObject() = default;
    // The database reference is cleared and the DDL list freed with its items
    ~TKLR_DatabaseObject() override;

    // The session's default schema delimits the name (the plain name without one)
    QString GetDelimitedName() override;
    // Name and owner name, then the copy's database
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    // The copy has this object's database
    IKLR_BaseInterface* Copy() override;

    // IKLR_DatabaseObject
    IKLR_Database* GetDatabase() override { return m_database; }
    void SetDatabase(IKLR_Database* value) override { m_database = value; }
    bool GetValid() override { return m_valid; }
    void SetValid(bool value) override { m_valid = value; }
    QString GetQualifiedDelimitedName() override;
    QString GetQualifiedName() override;
    QString GetDisplayName() override { return GetQualifiedName(); }
    QString GetSearchName() override { return GetQualifiedName(); }
    void CheckValidness() override {}
    void ObjectDropped() override { FireEvent(oeObjectDropped); }
    TMessageList* SaveMessages() override { return TKLR_BaseObject::SaveMessages(); }

    // IKLR_DDLExtractable: the object's own list, emptied (items freed) by ExtractDDL
    TDDLList* GetDDL() override;
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    void AddDDLItem(const QString& sql, const QString& title, const QString& recoverySQL = QString());

private:
    IKLR_Schema* DefaultSchema() const;

    IKLR_Database* m_database = nullptr;  // not counted
    bool m_valid = true;
    std::unique_ptr<TDDLList> m_ddl;
};

// A reference-counted object with the base interface: no state, no copies, listeners told in
// registration order. Hold it in an IPtr.
class TKLR_InterfacedBaseObject : public TObject, public virtual TInterfacedObject, public virtual IKLR_BaseInterface {
public:
    TKLR_InterfacedBaseObject() = default;
    ~TKLR_InterfacedBaseObject() override;

    int _Release() override;

    void Changed() override {}
    void Loaded() override {}
    void Loading() override {}
    void New() override {}
    void NewStateOnly() override {}
    void MarkDelete() override {}
    bool WasNew() override { return false; }
    bool IsNew() override { return false; }
    bool IsChanged() override { return false; }
    bool IsLoading() override { return false; }
    bool IsClean() override { return false; }
    bool IsMarkedForDeletion() override { return false; }
    bool IsCopy() override { return false; }
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    TKLR_ObjectType GetObjectType() override { return otSchema; }
    QString GetName() override { return m_name; }
    void SetName(const QString& value) override { m_name = value; }
    QString GetDelimitedName() override { return m_name; }
    QString GetOwnerName() override { return m_ownerName; }
    void SetOwnerName(const QString& value) override { m_ownerName = value; }
    int64_t GetID() override { return m_id; }
    void SetID(int64_t value) override { m_id = value; }
    QString GetExtendedText() override { return QString(); }
    TObject* GetImplementor() override;                          // not supported
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;  // not supported
    IKLR_BaseInterface* Copy() override;                          // "<class> cannot be copied."
    virtual TMessageList* SaveMessages() { return nullptr; }
    void AddMessage(TMessageLevel, const QString&) {}
    void AddMessages(const TMessageList&) {}
    void CreateMessages() {}
    void RegisterObjectListener(IKLR_ObjectListener* listener) override;
    void UnregisterObjectListener(IKLR_ObjectListener* listener) override;
    void DeleteObject() override;  // oeDelete

protected:
    void FireEvent(TKLR_ObjectEventType eventType);

private:
    void FireBeforeDestroy();
    KListenerList<IKLR_ObjectListener> m_listeners;
    QString m_name, m_ownerName;
    int64_t m_id = 0;
    bool m_beforeDestroyFired = false;
};
