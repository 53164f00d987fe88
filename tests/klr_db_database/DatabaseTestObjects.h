// A test database over an in-memory catalog: one name list per database-level kind, fill hooks
// that make one object per catalog name, load hooks that add one object, and the catalog's names
// for refreshing. Objects count themselves, so every object is seen freed exactly once.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QtCore/QStringList>

#include "KlrInterfaceStubs.h"
#include "uKLR_Database.h"

namespace dbtest {

// A static local in an inline function is one variable for the whole program, so each source file
// that includes this header shares the same count. Tests compare it with a value they took
// earlier, not with zero.
inline int& Alive() { static int n = 0; return n; }

// Also used as it stands for otUnknown, the kind under which possible owners are listed. An object
// built on the stack is counted too, until its scope ends.
class TTestDBObject : public TKLR_DatabaseObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestDBObject)
    TTestDBObject() { ++Alive(); }
    ~TTestDBObject() override { --Alive(); }
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    // Counting the calls lets a test tell which of two namesakes a change reached: 1 on the
    // modified trigger, 0 on the other.
    void CheckValidness() override { ++ValidnessChecks; }
    int ValidnessChecks = 0;
};

// The interface is a virtual base, so a derived file class whose own interface brings in the same
// base would still hold a single copy of it.
class TTestFile : public TTestDBObject, public virtual IKLR_BaseFileSpecification {
public:
    QString GetFilename() override { return m_fileName; }
    void SetFilename(const QString& v) override { m_fileName = v; }
    // The inherited part is taken over first, then the file name. A copy that is no file
    // specification leaves m_fileName as it was.
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        TTestDBObject::ModifyFromChangedCopy(copy);
        if (auto* f = Supports<IKLR_BaseFileSpecification>(copy)) m_fileName = f->GetFilename();
    }

private:
    QString m_fileName;
};

class TTestDataFile : public TTestFile, public virtual IKLR_DataFile {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestDataFile)
    TKLR_ObjectType GetObjectType() override { return otDataFile; }
};

class TTestLogFile : public TTestFile, public virtual IKLR_LogFile {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestLogFile)
    TKLR_ObjectType GetObjectType() override { return otLogFile; }
};

class TTestShadowFile : public TTestFile, public virtual IKLR_ShadowFile {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestShadowFile)
    TKLR_ObjectType GetObjectType() override { return otShadowFile; }
};

class TTestDirectory : public TTestDBObject, public virtual IKLR_Directory {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestDirectory)
    TKLR_ObjectType GetObjectType() override { return otDirectory; }
    QString GetDirectory() override { return m_dir; }
    void SetDirectory(const QString& v) override { m_dir = v; }

private:
    QString m_dir;
};

class TTestAssembly : public TTestDBObject, public virtual IKLR_DatabaseDotNetAssembly {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestAssembly)
    TKLR_ObjectType GetObjectType() override { return otDatabaseDotNetAssembly; }
    TKLR_DotNetAssemblyPermission GetPermissionSet() override { return m_permission; }
    void SetPermissionSet(TKLR_DotNetAssemblyPermission v) override { m_permission = v; }
    QString GetLocation() override { return m_location; }
    void SetLocation(const QString& v) override { m_location = v; }

private:
    TKLR_DotNetAssemblyPermission m_permission{};
    QString m_location;
};

// The when-condition and fire timing are stubs: their setters drop the value and their getters
// return a default. Tests can rely on the active flag, the source and the events alone.
class TTestTrigger : public TTestDBObject, public virtual IKLR_DatabaseTrigger {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestTrigger)
    TKLR_ObjectType GetObjectType() override { return otDatabaseTrigger; }
    bool GetActive() override { return m_active; }
    void SetActive(bool v) override { m_active = v; }
    QString GetSource() override { return m_source; }
    void SetSource(const QString& v) override { m_source = v; }
    QString GetWhenCondition() override { return QString(); }
    void SetWhenCondition(const QString&) override {}
    TKLR_TriggerFireTiming GetFireTiming() override { return {}; }
    void SetFireTiming(TKLR_TriggerFireTiming) override {}
    // Hands out the address of the trigger's own member, so the pointer lasts as long as the
    // trigger and must not be freed by the caller.
    KStringList* GetTriggerEvents() override { return &m_events; }
    void SetTriggerEvents(const KStringList& v) override { m_events = v; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        TTestDBObject::ModifyFromChangedCopy(copy);
        if (auto* t = Supports<IKLR_DatabaseTrigger>(copy)) {
            m_active = t->GetActive();
            m_source = t->GetSource();
        }
    }
    // m_active and m_source are private to this class, so the inherited Copy() cannot know them
    // and they are set here. Without this step an editing copy would start from the member
    // defaults, active and with no source.
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* copy = TTestDBObject::Copy();
        if (auto* t = dynamic_cast<TTestTrigger*>(copy)) {
            t->m_active = m_active;
            t->m_source = m_source;
        }
        return copy;
    }

private:
    bool m_active = true;
    QString m_source;
    KStringList m_events;
};

class TTestDatabaseSchema : public TTestDBObject, public virtual IKLR_DatabaseSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestDatabaseSchema)
    TKLR_ObjectType GetObjectType() override { return otDatabaseSchema; }
};

// A schema that delimits names in double quotes
class TQuotingSchema : public klrstub::Stub_IKLR_Schema {
public:
    // The flag is ignored, so sales comes back in double quotes whatever the caller asks for.
    QString GetObjectDelimitedName(const QString& name, bool) override {
        return QLatin1Char('"') + name + QLatin1Char('"');
    }
};

// The database's session: its connection, default schema and all objects
class TTestSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    // A plain pointer the session does not own. While it is null, the database's GetQ() and
    // GetTrans() raise EAssertionFailed.
    TKLR_Connection* Connection = nullptr;
    IKLR_Schema* DefaultSchema = nullptr;
    IInterfaceList AllObjects;
    TKLR_ObjectType AskedType = otUnknown;
    TKLR_Connection* GetConnection() override { return Connection; }
    IKLR_Schema* GetDefaultSchema() override { return DefaultSchema; }
    // Answers with the same list for any kind and records the kind, so a test can check that the
    // database passed its argument on.
    IInterfaceList GetAllObjects(TKLR_ObjectType t) override {
        AskedType = t;
        return AllObjects;
    }
};

// Names on the "server" per kind; a name "owner.name" makes an owned object
struct TCatalog {
    // Keyed by kind; reading a kind that was never set through operator[] inserts an empty list,
    // so such a kind simply has no objects.
    std::map<TKLR_ObjectType, QStringList> Names;
    QStringList AvailableSchemas, OwnerNames;
    // When empty it equals no kind, so no fill fails. Tests reset it to let the next fill succeed.
    std::optional<TKLR_ObjectType> FailFill;  // this kind's fill hook raises half way
    bool FailAvailableSchemas = false;
};

// Changing Catalog after a list was fetched plays a change on the server: the list keeps its
// objects until a refresh compares them with GetObjectNames().
class TTestDatabase : public TKLR_Database {
public:
    TCatalog Catalog;
    std::map<TKLR_ObjectType, int> Fills;  // fill hook calls per kind
    QStringList Loaded;                    // "<type>:<name>" per load hook call
    int AvailableSchemasFills = 0, OwnerNameFills = 0;
    // Called first in the destructor, while the members of this class still exist. It may stay
    // unset, hence the check before the call, as calling an empty std::function throws.
    std::function<void()> OnDestroy;

    ~TTestDatabase() override {
        if (OnDestroy) OnDestroy();
    }

    bool SupportsObjectType(TKLR_ObjectType t) override { return DatabaseObjects.Contains(t) || StorageObjects.Contains(t); }

    // Returns a new object already tied to this database but in no list, so the caller must add it
    // to one or free it. Kinds outside the switch give null.
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType t) override {
        TTestDBObject* o = nullptr;
        switch (t) {
        case otDataFile: o = new TTestDataFile; break;
        case otLogFile: o = new TTestLogFile; break;
        case otShadowFile: o = new TTestShadowFile; break;
        case otDirectory: o = new TTestDirectory; break;
        case otDatabaseDotNetAssembly: o = new TTestAssembly; break;
        case otDatabaseTrigger: o = new TTestTrigger; break;
        case otDatabaseSchema: o = new TTestDatabaseSchema; break;
        case otUnknown: o = new TTestDBObject; break;
        default: return nullptr;
        }
        o->SetDatabase(this);
        return o;
    }

    // A loaded object of the kind, named from "owner.name" or "name"
    IKLR_DatabaseObject* MakeObject(TKLR_ObjectType t, const QString& qualified) {
        // The result is used unchecked, so the kind must be one that CreateDatabaseObject() knows.
        IKLR_DatabaseObject* o = CreateDatabaseObject(t);
        o->Loading();
        // Splits at the first dot: for "dbo.audit" dot is 3, giving owner "dbo" and name "audit".
        // A later dot stays in the name, so "a.b.c" gives owner "a" and name "b.c".
        const int dot = qualified.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            o->SetOwnerName(qualified.left(dot));
            o->SetName(qualified.mid(dot + 1));
        } else {
            o->SetName(qualified);
        }
        o->Loaded();
        return o;
    }

    // Appends to names without clearing it, and reports duplicates and differences in case just as
    // the catalog holds them.
    void GetObjectNames(TKLR_ObjectType t, KStringList& names) override {
        for (const QString& n : Catalog.Names[t]) names.Add(n);
    }

    using TKLR_Database::CloseAndCommit;
    using TKLR_Database::CloseAndRollback;
    using TKLR_Database::GetQ;
    using TKLR_Database::GetTrans;

protected:
    void Fill(TListKind kind, TKLR_ObjectType t) {
        // Counted before anything is read, so a fill that raises counts as well.
        ++Fills[t];
        int n = 0;
        for (const QString& name : Catalog.Names[t]) {
            // Raises on reaching the second name, when one object is already in the list. With
            // "a", "b", "c" the list holds "a" at that point; a kind with fewer than two names
            // does not fail.
            if (Catalog.FailFill == t && n == 1) throw Exception(QStringLiteral("catalog read failed"));
            // The list must exist before the hook runs, as List() is dereferenced here. The new
            // object passes to it.
            List(kind)->Add(MakeObject(t, name));
            ++n;
        }
    }
    void DoGetDataFiles() override { Fill(lkDataFiles, otDataFile); }
    void DoGetLogFiles() override { Fill(lkLogFiles, otLogFile); }
    void DoGetShadowFiles() override { Fill(lkShadowFiles, otShadowFile); }
    void DoGetDirectories() override { Fill(lkDirectories, otDirectory); }
    void DoGetDotNetAssemblies() override { Fill(lkDotNetAssemblies, otDatabaseDotNetAssembly); }
    void DoGetTriggers() override { Fill(lkTriggers, otDatabaseTrigger); }
    void DoGetSchemas() override { Fill(lkSchemas, otDatabaseSchema); }
    // Possible owners have no kind of their own here, so their names are kept under otUnknown.
    void DoGetPossibleOwners() override { Fill(lkPossibleOwners, otUnknown); }

    void DoGetAvailableSchemas() override {
        ++AvailableSchemasFills;
        int n = 0;
        for (const QString& s : Catalog.AvailableSchemas) {
            // Raises on reaching the third name, leaving two in the string list.
            if (Catalog.FailAvailableSchemas && n == 2) throw Exception(QStringLiteral("schemas read failed"));
            AvailableSchemasList()->Add(s);
            ++n;
        }
    }
    void DoGetPossibleOwnerNames() override {
        ++OwnerNameFills;
        for (const QString& s : Catalog.OwnerNames) PossibleOwnerNamesList()->Add(s);
    }

    void Load(TListKind kind, TKLR_ObjectType t, const QString& name) {
        // Recorded before the object is made, as the kind's number, a colon and the unsplit name,
        // owner included.
        Loaded << QStringLiteral("%1:%2").arg(int(t)).arg(name);
        List(kind)->Add(MakeObject(t, name));
    }
    void DoLoadDirectory(const QString& name) override { Load(lkDirectories, otDirectory, name); }
    void DoLoadTrigger(const QString& name) override { Load(lkTriggers, otDatabaseTrigger, name); }
    void DoLoadDatabaseSchema(const QString& name) override { Load(lkSchemas, otDatabaseSchema, name); }
    void DoLoadDotNetAssembly(const QString& name) override { Load(lkDotNetAssemblies, otDatabaseDotNetAssembly, name); }
};

// Records the list events it hears as "<event>:<item name>" (item "-" when none)
class TRecordingListener : public TNonCountedObject, public virtual IKLR_ListListener {
public:
    explicit TRecordingListener(QString tag = QString(), QStringList* shared = nullptr)
        : Tag(std::move(tag)), Shared(shared) {}
    // With tag "1:", a rename of s1 carrying "old name" is recorded as "1:", the event number,
    // then ":s1/old name". The slash appears only when there is custom data.
    void ListEvent(IKLR_ListEvent* e) override {
        const QString text = QStringLiteral("%1%2:%3%4")
                                 .arg(Tag)
                                 .arg(int(e->GetEventType()))
                                 .arg(e->GetItem() ? e->GetItem()->GetName() : QStringLiteral("-"))
                                 .arg(e->GetCustomData().isEmpty() ? QString() : QLatin1Char('/') + e->GetCustomData());
        Events << text;
        if (Shared) *Shared << text;
        Senders.push_back(e->GetSender());
        // Called after the event is recorded, so a callback may unregister listeners or fetch
        // lists and this event is still in Events.
        if (OnEvent) OnEvent(e);
    }
    QString Tag;
    // Several listeners may write to one list, which shows the order in which they were called. It
    // is not owned and must outlive them.
    QStringList* Shared;
    QStringList Events;
    std::vector<TKLR_InterfaceList*> Senders;
    std::function<void(IKLR_ListEvent*)> OnEvent;
};

// Builds the text an untagged TRecordingListener records. Custom data has to be written into item,
// as in "s1/old name".
inline QString Ev(TKLR_ListEventType t, const QString& item = QStringLiteral("-")) {
    return QStringLiteral("%1:%2").arg(int(t)).arg(item);
}

// Uses search names, so an owned object appears as "dbo.audit", whereas the recorded events show
// the bare name "audit". The order is that of the list.
inline QStringList Names(TKLR_InterfaceList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << KLR_ItemSearchName(list->Get(i));
    return out;
}

}  // namespace dbtest
