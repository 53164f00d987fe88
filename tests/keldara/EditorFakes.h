// Doubles of the object editor tests: schema and database objects whose DDL lists the test
// scripts (they run on whatever connection the editor has: the replay library's, or the Firebird
// fixture's), the object factory of the generic fake schema, a test database with database-level
// lists, and the surroundings that give a fake schema a session and a connection.
#pragma once

#include <functional>
#include <memory>

#include "FakeModule.h"
#include "KlrGuiTestSupport.h"
#include "uKLR_DDLList.h"
#include "uKLR_Database.h"
#include "uKLR_InterfaceList.h"

namespace edtest {

// Scripted objects alive, to show each is freed exactly once
inline int& Alive() {
    static int n = 0;
    return n;
}

// What a scripted object answers. "%NAME%" in a statement is the object's delimited name.
struct TScript {
    QStringList Create;          // a new object's list
    QStringList Alter;           // a changed object's list (meoModified)
    QString Drop;                // its drop statement
    QString DescriptionSQL;      // empty: nothing to run
    QStringList Display;         // display texts of the items by index (empty entries: none)
    QStringList Recovery;        // recovery statements of the items by index (empty entries: none)
    QString ScriptSuffix;        // added to each statement extracted with meoScript (a script's form)
};

// The scripted part, over a schema object base or a database object base
template <class Base>
class TScripted : public Base, public virtual IKLR_Describable, public virtual IKLR_Dropable {
public:
    TScripted() { ++Alive(); }
    ~TScripted() override { --Alive(); }
    TScript Script;
    QString Description;
    bool CanDrop = true;
    // Messages SaveMessages answers (level, text)
    QList<QPair<TMessageLevel, QString>> SaveWarnings;

    QString GetDescription() override { return Description; }
    void SetDescription(const QString& value) override {
        if (value == Description) return;
        Description = value;
        this->Changed();
    }
    QString GetDescriptionSQL(TMetadataExtractOptions) override {
        return QString(Script.DescriptionSQL).replace(QLatin1String("%NAME%"), this->GetName());
    }
    QString GetDropSQL() override { return Fill(Script.Drop); }
    bool GetCanDrop() override { return CanDrop; }
    TMessageList* SaveMessages() override {
        TMessageList* m = Base::SaveMessages();
        for (const auto& w : SaveWarnings) this->AddMessage(w.first, w.second);
        return m ? m : this->Messages();
    }
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override {
        TDDLList* list = Base::ExtractDDL(options);
        const QStringList& statements = options.Contains(meoModified) && !this->IsNew() ? Script.Alter : Script.Create;
        for (int i = 0; i < statements.size(); ++i) {
            QString sql = Fill(statements[i]);
            if (options.Contains(meoScript)) sql += Script.ScriptSuffix;
            auto* item = new TDDLItem(QStringLiteral("Statement %1").arg(i + 1), sql);
            item->DisplaySQL = Script.Display.value(i);
            item->RecoverySQL = Fill(Script.Recovery.value(i));
            list->Add(item);
        }
        return list;
    }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* c = Base::Copy();
        auto* s = dynamic_cast<TScripted*>(c->GetImplementor());
        s->Loading();
        s->Script = Script;
        s->Description = Description;
        s->CanDrop = CanDrop;
        s->SaveWarnings = SaveWarnings;
        CopyKind(s);
        s->Loaded();
        return c;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        Base::ModifyFromChangedCopy(copy);
        auto* s = dynamic_cast<TScripted*>(copy->GetImplementor());
        this->Loading();
        Description = s->Description;
        s->CopyKind(this);
        this->Loaded();
    }

protected:
    // The kind's own fields into another object of the kind
    virtual void CopyKind(TScripted* target) { Q_UNUSED(target); }
    QString Fill(const QString& statement) {
        return QString(statement).replace(QLatin1String("%NAME%"), this->GetDelimitedName());
    }
};

class TScriptedException : public TScripted<fake::TFakeObject>, public virtual IKLR_Exception {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedException)
    TKLR_ObjectType GetObjectType() override { return otException; }
    QString GetMessage() override { return Message; }
    void SetMessage(const QString& value) override {
        Message = value;
        Changed();
    }
    QString Message;

protected:
    void CopyKind(TScripted* target) override { static_cast<TScriptedException*>(target)->Message = Message; }
};

class TScriptedUDF : public TScripted<fake::TFakeObject>, public virtual IKLR_ExternalFunction {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedUDF)
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }
    QString GetFunctionDef(bool) override { return GetName(); }
    QString GetDLLName() override { return QStringLiteral("udf.so"); }
};

class TScriptedUser : public TScripted<fake::TFakeObject>, public virtual IKLR_User {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedUser)
    TKLR_ObjectType GetObjectType() override { return otUser; }
    QString GetPassword() override { return QString(); }
    void SetPassword(const QString&) override {}
    QString GetFirstName() override { return FirstName; }
    void SetFirstName(const QString& v) override {
        FirstName = v;
        Changed();
    }
    QString GetLastName() override { return QString(); }
    void SetLastName(const QString&) override {}
    QString GetMiddleName() override { return QString(); }
    void SetMiddleName(const QString&) override {}
    QString FirstName;

protected:
    void CopyKind(TScripted* target) override { static_cast<TScriptedUser*>(target)->FirstName = FirstName; }
};

class TScriptedModule : public TScripted<fake::TFakeObject>, public virtual IKLR_StoredModule {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedModule)
    TKLR_ObjectType GetObjectType() override { return otStoredModule; }
    bool GetHasHeader() override { return false; }
    void SetHasHeader(bool) override {}
    bool GetHasBody() override { return false; }
    void SetHasBody(bool) override {}
    IKLR_StoredModuleHeader* GetHeader() override { return nullptr; }
    IKLR_StoredModuleBody* GetBody() override { return nullptr; }
    void RemoveBody() override {}
};

class TScriptedAssembly : public TScripted<TKLR_DatabaseObject>, public virtual IKLR_DatabaseDotNetAssembly {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedAssembly)
    TKLR_ObjectType GetObjectType() override { return otDatabaseDotNetAssembly; }
    TKLR_DotNetAssemblyPermission GetPermissionSet() override { return dnetpSafe; }
    void SetPermissionSet(TKLR_DotNetAssemblyPermission) override {}
    QString GetLocation() override { return Location; }
    void SetLocation(const QString& v) override {
        Location = v;
        Changed();
    }
    QString Location;
};

class TScriptedDatabaseTrigger : public TScripted<TKLR_DatabaseObject>, public virtual IKLR_DatabaseTrigger {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedDatabaseTrigger)
    TKLR_ObjectType GetObjectType() override { return otDatabaseTrigger; }
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    QString GetSource() override { return Source; }
    void SetSource(const QString& v) override {
        Source = v;
        Changed();
    }
    QString GetWhenCondition() override { return QString(); }
    void SetWhenCondition(const QString&) override {}
    TKLR_TriggerFireTiming GetFireTiming() override { return {}; }
    void SetFireTiming(TKLR_TriggerFireTiming) override {}
    KStringList* GetTriggerEvents() override { return &m_events; }
    void SetTriggerEvents(const KStringList& e) override { m_events = e; }
    QString Source;

private:
    KStringList m_events;
};

class TScriptedDatabaseSchema : public TScripted<TKLR_DatabaseObject>, public virtual IKLR_DatabaseSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedDatabaseSchema)
    TKLR_ObjectType GetObjectType() override { return otDatabaseSchema; }
};

// Makes the scripted objects of a kind; OnCreate sees each new one (to script it)
class TScriptedFactory : public TNonCountedObject, public virtual IKLR_SchemaObjectFactory {
public:
    IKLR_Schema* Schema = nullptr;
    std::function<void(IKLR_BaseInterface*)> OnCreate;
    int Made = 0;
    IKLR_Schema* GetSchema() override { return Schema; }
    void SetSchema(IKLR_Schema* v) override { Schema = v; }
    IKLR_SchemaObject* CreateSchemaObject(TKLR_ObjectType type) override {
        TKLR_SchemaObject* o = nullptr;
        switch (type) {
        case otException: o = new TScriptedException; break;
        case otExternalFunction: o = new TScriptedUDF; break;
        case otUser: o = new TScriptedUser; break;
        case otStoredModule: o = new TScriptedModule; break;
        default: return nullptr;
        }
        o->SetSchema(Schema);
        o->New();
        ++Made;
        if (OnCreate) OnCreate(o);
        return o;
    }
    IKLR_BaseInterface* CreateObject(TKLR_ObjectType type) override { return CreateSchemaObject(type); }
    IKLR_Constraint* CreateConstraintObject(TKLR_ConstraintType) override { return nullptr; }
};

// A database with the three database-level kinds; its objects are scripted
class TScriptedDatabase : public TKLR_Database {
public:
    std::function<void(IKLR_BaseInterface*)> OnCreate;
    bool SupportsObjectType(TKLR_ObjectType type) override { return DatabaseObjects.Contains(type); }
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType type) override {
        TKLR_DatabaseObject* o = nullptr;
        switch (type) {
        case otDatabaseDotNetAssembly: o = new TScriptedAssembly; break;
        case otDatabaseTrigger: o = new TScriptedDatabaseTrigger; break;
        case otDatabaseSchema: o = new TScriptedDatabaseSchema; break;
        default: return nullptr;
        }
        o->SetDatabase(this);
        o->New();
        if (OnCreate) OnCreate(o);
        return o;
    }
};

// Puts a scripted object into its list as a loaded one
template <class T>
T* Listed(IKLR_Schema* schema, const QString& name, const TScript& script = {}) {
    auto* o = new T;
    o->SetName(name);
    o->SetSchema(schema);
    o->Script = script;
    o->Loaded();
    schema->AddSchemaObject(o);
    return o;
}

template <class T>
T* ListedInDatabase(IKLR_Database* database, const QString& name, const TScript& script = {}) {
    auto* o = new T;
    o->SetName(name);
    o->SetDatabase(database);
    o->Script = script;
    o->Loaded();
    database->AddDatabaseObject(o);
    return o;
}

}  // namespace edtest
