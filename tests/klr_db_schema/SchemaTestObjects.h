// Small schema objects for the tests: a base in the style of the module base classes (stated
// object + IKLR_SchemaObject), and module-style classes deriving from it and a derived interface.
#pragma once

#include <vector>

#include "uKLR_DBObjects.h"

namespace klrtest {

class TTestObject : public TStatedInterfaceObject, public virtual IKLR_SchemaObject {
public:
    // With all defaults this gives an unnamed table with ID 0. The values go straight into the
    // fields, and m_schema stays null until SetSchema is called.
    TTestObject(const QString& name = QString(), const QString& owner = QString(), int64_t id = 0,
                TKLR_ObjectType type = otTable)
        : m_name(name), m_owner(owner), m_id(id), m_type(type) {}
    // Counts destructions of derived objects as well, because their destructors end by running
    // this one.
    ~TTestObject() override { ++Destroyed(); }
    // The function-local static gives one counter for the whole test program without a definition
    // in a source file. It adds up over tests, so compare with a value read earlier, or reset it
    // through the returned reference.
    static int& Destroyed() { static int n = 0; return n; }

    // IKLR_BaseInterface
    IKLR_Schema* GetCurrentSchema() override { return m_schema; }
    QString GetExtendedText() override { return QString(); }
    void RegisterObjectListener(IKLR_ObjectListener*) override {}
    void UnregisterObjectListener(IKLR_ObjectListener*) override {}
    TKLR_ObjectType GetObjectType() override { return m_type; }
    QString GetName() override { return m_name; }
    void SetName(const QString& v) override { m_name = v; }
    QString GetDelimitedName() override { return m_name; }
    QString GetOwnerName() override { return m_owner; }
    void SetOwnerName(const QString& v) override { m_owner = v; }
    int64_t GetID() override { return m_id; }
    void SetID(int64_t v) override { m_id = v; }
    TObject* GetImplementor() override { return this; }
    // The class qualifier is needed here and in the forwarders below: a plain NewStateOnly() would
    // call this override again and recurse without end.
    void NewStateOnly() override { TStatedInterfaceObject::NewStateOnly(); }
    void New() override { TStatedInterfaceObject::New(); }
    void Loading() override { TStatedInterfaceObject::Loading(); }
    void Loaded() override { TStatedInterfaceObject::Loaded(); }
    void Changed() override { TStatedInterfaceObject::Changed(); }
    void MarkDelete() override { TStatedInterfaceObject::MarkDelete(); }
    // Records the call and nothing more: no state changes, no listener hears of it and the object
    // stays allocated, so whoever created it still has to free it.
    void DeleteObject() override { ++DeleteCalls; }
    bool WasNew() override { return TStatedInterfaceObject::WasNew(); }
    bool IsNew() override { return KObjectStateData::IsNew(); }
    bool IsChanged() override { return KObjectStateData::IsChanged(); }
    bool IsLoading() override { return KObjectStateData::IsLoading(); }
    bool IsClean() override { return KObjectStateData::IsClean(); }
    bool IsMarkedForDeletion() override { return KObjectStateData::IsMarkedForDeletion(); }
    bool IsCopy() override { return KObjectStateData::IsCopy(); }
    // Gives null instead of a copy, so a test that needs a real copy has to use another class.
    IKLR_BaseInterface* Copy() override { return nullptr; }
    void ModifyFromChangedCopy(IKLR_BaseInterface*) override {}

    // IKLR_SchemaObject
    IKLR_Schema* GetSchema() override { return m_schema; }
    // Keeps the bare pointer without owning it; GetSchema and GetCurrentSchema both return it.
    void SetSchema(IKLR_Schema* v) override { m_schema = v; }
    bool GetValid() override { return true; }
    void SetValid(bool) override {}
    QString GetQualifiedDelimitedName() override { return GetQualifiedName(); }
    // Owner "dbo" and name "T" give "dbo.T". With an empty owner the dot is left out too and the
    // result is "T".
    QString GetQualifiedName() override { return m_owner.isEmpty() ? m_name : m_owner + QLatin1Char('.') + m_name; }
    // Without an override this follows later SetName and SetOwnerName calls. Once SearchName is
    // set, renaming no longer affects the result, which lets a test make search name and qualified
    // name differ.
    QString GetSearchName() override { return SearchName.isEmpty() ? GetQualifiedName() : SearchName; }
    QString GetDisplayName() override { return m_name; }
    QString GetCreateSQL() override { return QString(); }
    // Hands out the member itself and does not empty it, so messages stay from call to call and
    // the pointer is good for as long as the object lives.
    TMessageList* SaveMessages() override { return &m_messages; }
    void CheckValidness() override {}
    void ObjectDropped() override {}
    void SaveToXMLFile(const QString&) override {}
    void LoadFromXMLFile(const QString&) override {}

    QString SearchName;  // overrides the qualified name as search name when set
    int DeleteCalls = 0;

protected:
    QString m_name, m_owner;
    int64_t m_id;
    TKLR_ObjectType m_type;
    IKLR_Schema* m_schema = nullptr;
    TMessageList m_messages;
};

// A relation base in the style of a module (implements IKLR_Relation), and a table on top of it
// that adds only IKLR_Table: the base's implementations of the parent interfaces dominate.
class TTestRelation : public TTestObject, public virtual IKLR_Relation {
public:
    using TTestObject::TTestObject;
    bool GetSystemRelation() override { return false; }
    void SetSystemRelation(bool) override {}
    // Null rather than an empty list: a caller has to check before it iterates. The same goes for
    // the triggers and for the lists of TTestTable.
    TKLR_InterfaceList* GetColumns() override { return nullptr; }
    TKLR_InterfaceList* GetTriggers() override { return nullptr; }
    void AddColumn(IKLR_Column*) override {}
    void RemoveColumn(IKLR_Column*) override {}
    void AddTrigger(IKLR_Trigger*) override {}
    void RemoveTrigger(IKLR_Trigger*) override {}
};

// The inherited constructor keeps otTable as the default type, which matches the interface added
// here, but a caller can still pass another type.
class TTestTable : public TTestRelation, public virtual IKLR_Table {
public:
    using TTestRelation::TTestRelation;
    TKLR_TableType GetTableType() override { return tabNormal; }
    void SetTableType(TKLR_TableType) override {}
    TKLR_TempOnCommitBehaviour GetTempOnCommitBehaviour() override { return tcbDefault; }
    void SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour) override {}
    TKLR_InterfaceList* GetIndices() override { return nullptr; }
    TKLR_InterfaceList* GetConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetCheckConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetUniqueConstraints() override { return nullptr; }
    TKLR_InterfaceList* GetForeignKeyConstraints() override { return nullptr; }
    IKLR_PrimaryKeyConstraint* GetPrimaryKey() override { return nullptr; }
    QString GetPrimaryKeyName() override { return QString(); }
    void SetPrimaryKeyName(const QString&) override {}
    bool GetPasswordProtected() override { return false; }
    void AddIndex(IKLR_Index*) override {}
    void RemoveIndex(IKLR_Index*) override {}
    void AddConstraint(IKLR_Constraint*) override {}
    void RemoveConstraint(IKLR_Constraint*) override {}
};

// A table that is also a sequence (a later interface in the object-type test order)
class TTestTableSequence : public TTestTable, public virtual IKLR_Sequence {
public:
    using TTestTable::TTestTable;
    // The added interface does not alter GetObjectType, which still returns the constructor's
    // type, otTable by default. Such an object therefore reports a table while also answering
    // IKLR_Sequence.
    int64_t GetCurrentValue() override { return 0; }
    void SetCurrentValue(int64_t) override {}
    int64_t GetInitialValue() override { return 0; }
    void SetInitialValue(int64_t) override {}
    int64_t GetIncrement() override { return 0; }
    void SetIncrement(int64_t) override {}
    int64_t GetMaxValue() override { return 0; }
    void SetMaxValue(int64_t) override {}
};

// A constraint of a given kind
class TTestConstraint : public TTestObject, public virtual IKLR_Constraint {
public:
    // The owner is left empty, so the qualified name is just the name, and the ID is 0.
    TTestConstraint(const QString& name, TKLR_ConstraintType ct) : TTestObject(name, QString(), 0, otConstraint), m_ct(ct) {}
    IKLR_Relation* GetRelation() override { return nullptr; }
    void SetRelation(IKLR_Relation*) override {}
    QString GetRelationName() override { return QString(); }
    void SetRelationName(const QString&) override {}
    TKLR_ConstraintType GetConstraintType() override { return m_ct; }

private:
    TKLR_ConstraintType m_ct;
};

// A group member: answers the shared member identifier
class TTestMember : public TNonCountedObject, public virtual IKLR_GroupMember {
public:
    explicit TTestMember(const QString& name) : m_name(name) {}
    TKLR_ObjectType GetObjectType() override { return otUser; }
    QString GetName() override { return m_name; }

private:
    QString m_name;
};

// Records list events as "<listener>:<type>:<item name>"
class TRecordingListener : public TNonCountedObject, public virtual IKLR_ListListener {
public:
    // The log is borrowed and must outlive the listener. Listeners with different tags can share
    // one log, which then shows the order in which they were called.
    TRecordingListener(const QString& tag, std::vector<QString>* log) : m_tag(tag), m_log(log) {}
    void ListEvent(IKLR_ListEvent* e) override {
        // An event may carry no item, which is logged as "-": tag "L" with event type 2 and no
        // item gives "L:2:-".
        QString item = e->GetItem() ? e->GetItem()->GetName() : QStringLiteral("-");
        m_log->push_back(QStringLiteral("%1:%2:%3").arg(m_tag).arg(int(e->GetEventType())).arg(item));
        // The event's details are kept for checks after the dispatch. The pointers are not owned,
        // and a later event overwrites them.
        LastSender = e->GetSender();
        LastNewItem = e->GetNewItem();
        LastCustomData = e->GetCustomData();
        if (OnEvent) OnEvent(e);
    }
    // Optional hook, run after the event has been logged and stored. If it sets off another event
    // on this listener, that entry follows the outer one in the log and the Last fields then
    // describe the inner event.
    std::function<void(IKLR_ListEvent*)> OnEvent;
    TKLR_InterfaceList* LastSender = nullptr;
    IKLR_BaseInterface* LastNewItem = nullptr;
    QString LastCustomData;

private:
    QString m_tag;
    std::vector<QString>* m_log;
};

}  // namespace klrtest
