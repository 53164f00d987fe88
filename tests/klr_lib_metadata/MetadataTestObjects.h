// Schema objects that answer DDL, dependencies and grants, and a schema whose type, supported
// object kinds and grantable kinds each test sets.
#pragma once

#include <memory>
#include <vector>

#include "FakeModule.h"
#include "SchemaTestObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"

namespace metatest {

// Its DDL is one statement "<tag> <name>;" (with blanks and line breaks around it), where the
// tag tells the section options: HEADER or BODY for procedures, DESC when descriptions are asked
class TObj : public klrtest::TTestObject,
             public virtual IKLR_DDLExtractable,
             public virtual IKLR_Dependable,
             public virtual IKLR_Grantable {
public:
    // The list of dependencies starts empty and is filled by DependsOn, so an object depends on
    // nothing unless a test says so.
    TObj(const QString& name, TKLR_ObjectType type) : TTestObject(name, QString(), 0, type), m_dependsOn(otUnknown) {}
    // The items are made with new in ExtractDDL and are released through FreeItems, here and
    // before each refill.
    ~TObj() override { m_ddl.FreeItems(); }

    QString GetName() override { return TTestObject::GetName(); }
    TKLR_ObjectType GetObjectType() override { return TTestObject::GetObjectType(); }

    // Hands out what the last ExtractDDL built; before the first call the list is empty.
    TDDLList* GetDDL() override { return &m_ddl; }
    // Rebuilds the one member list and returns its address, so the result of an earlier call
    // changes with the next one and ends with the object.
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override {
        // Recorded before the failure check, so a call that throws is counted as well.
        Asked.push_back(options);
        // Thrown before the list is touched, so the statements of an earlier extraction remain.
        if (Fail) throw Exception("extraction failed");
        m_ddl.FreeItems();
        QString tag = QStringLiteral("CREATE");
        if (options.Contains(meoProcedureHeader)) tag = QStringLiteral("HEADER");
        // Tested after the header, so the body wins when both options are set. The description is
        // then appended to whichever tag was chosen: body with description gives "BODY DESC P1;".
        if (options.Contains(meoProcedureBody)) tag = QStringLiteral("BODY");
        if (options.Contains(meoObjectDescription)) tag += QStringLiteral(" DESC");
        // The blanks and line breaks around the statement must be gone from the script, so a test
        // that expects "CREATE T1;" also checks the trimming.
        m_ddl.Add(new TDDLItem(QStringLiteral("t"), QStringLiteral("\r\n  %1 %2;  \r\n").arg(tag, GetName())));
        // Each entry becomes an item of its own behind the main statement and is passed on exactly
        // as the test wrote it.
        for (const QString& extra : Extra) m_ddl.Add(new TDDLItem(QStringLiteral("t"), extra));
        return &m_ddl;
    }

    // Null goes together with GetCanHaveDependencies answering false; callers are meant to ask
    // that first. The opposite direction, GetDependsOn, is the one with a real list.
    TKLR_InterfaceList* GetDependencies() override { return nullptr; }
    TKLR_InterfaceList* GetDependsOn() override { return &m_dependsOn; }
    bool GetCanHaveDependencies() override { return false; }
    bool GetCanHaveDependsOn() override { return true; }
    void ClearDependencies() override {}
    void ClearDependsOn() override { m_dependsOn.Clear(); }
    // Accepts the object itself and objects that point back, which is how the tests build self
    // dependencies and cycles.
    void DependsOn(IKLR_BaseInterface* other) { m_dependsOn.Add(other); }

    // Overwrites the member on each call and returns its address, so the caller must read the
    // lines before it asks again.
    KStringList* GetGrantStatements() override {
        m_grants = KStringList(QStringList{QStringLiteral("GRANT SELECT ON %1 TO PUBLIC;").arg(GetName())});
        return &m_grants;
    }

    std::vector<TMetadataExtractOptions> Asked;
    QStringList Extra;  // further statements of its DDL
    bool Fail = false;

private:
    // This list, like the two below, is a member because its address is handed out and has to stay
    // valid after the call returns.
    TDDLList m_ddl;
    TKLR_InterfaceList m_dependsOn;
    KStringList m_grants;
};

// A constraint of a kind, with DDL
class TCon : public TObj, public virtual IKLR_Constraint {
public:
    // The object type is otConstraint for all kinds; the passes tell constraints apart by
    // GetConstraintType alone.
    TCon(const QString& name, TKLR_ConstraintType kind) : TObj(name, otConstraint), m_kind(kind) {}
    // No relation is attached and the setters ignore their argument, so an extraction has to
    // manage without the table of a constraint.
    IKLR_Relation* GetRelation() override { return nullptr; }
    void SetRelation(IKLR_Relation*) override {}
    QString GetRelationName() override { return QString(); }
    void SetRelationName(const QString&) override {}
    TKLR_ConstraintType GetConstraintType() override { return m_kind; }

private:
    TKLR_ConstraintType m_kind;
};

// An object without DDL (it still counts in the plain sections)
class TPlain : public klrtest::TTestObject {
public:
    // Implements none of the DDL, dependency, grant or constraint interfaces, whatever type it is
    // given. Even with otConstraint it belongs to no constraint pass.
    TPlain(const QString& name, TKLR_ObjectType type) : TTestObject(name, QString(), 0, type) {}
};

class TOptions : public fake::TFakeOptions {
public:
    // Works by exclusion: with both sets empty everything is supported, and a test names only the
    // kinds to switch off. TDatabase works the other way round.
    TKLR_ObjectTypes Unsupported;
    TKLR_ConstraintTypes UnsupportedConstraints;
    bool SupportsObjectType(TKLR_ObjectType t) override { return !Unsupported.Contains(t); }
    bool SupportsConstraintType(TKLR_ConstraintType t) override { return !UnsupportedConstraints.Contains(t); }
};

// A database that supports the kinds it is told
class TDatabase : public TNonCountedObject, public virtual IKLR_Database {
public:
    // Works by inclusion: while the set is empty no kind is supported.
    TKLR_ObjectTypes Supported;
    bool SupportsObjectType(TKLR_ObjectType t) override { return Supported.Contains(t); }
    // From here on the members only complete the interface: they return null or an empty list, or
    // do nothing. Code under test that needs more than SupportsObjectType needs a fuller double.
    IKLR_DatabaseSession* GetSession() override { return nullptr; }
    void SetSession(IKLR_DatabaseSession*) override {}
    KStringList* GetAvailableSchemas() override { return nullptr; }
    IKLR_Schema* GetDefaultSchema() override { return nullptr; }
    IInterfaceList GetAllObjects(TKLR_ObjectType) override { return IInterfaceList(); }
    TKLR_InterfaceList* GetObjectList(TKLR_ObjectType) override { return nullptr; }
    TKLR_InterfaceList* GetDataFiles() override { return nullptr; }
    TKLR_InterfaceList* GetLogFiles() override { return nullptr; }
    TKLR_InterfaceList* GetShadows() override { return nullptr; }
    TKLR_InterfaceList* GetDirectories() override { return nullptr; }
    TKLR_InterfaceList* GetDotNetAssemblies() override { return nullptr; }
    TKLR_InterfaceList* GetTriggers() override { return nullptr; }
    TKLR_InterfaceList* GetSchemas() override { return nullptr; }
    TKLR_InterfaceList* GetPossibleOwners() override { return nullptr; }
    KStringList* GetPossibleOwnerNames() override { return nullptr; }
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType) override { return nullptr; }
    void GetObjectImage(IKLR_BaseInterface*, int&) override {}
    void AddDatabaseObject(IKLR_DatabaseObject*) override {}
    void ModifyDatabaseObject(IKLR_DatabaseObject*) override {}
    void DeleteItemByName(IKLR_BaseInterface*) override {}
    void DropObject(IKLR_DatabaseObject*) override {}
    void DropObjectBySearchName(const QString&, TKLR_ObjectType) override {}
    void Clear() override {}
    void RefreshObjectList(TKLR_ObjectType) override {}
    void RegisterListListener(IKLR_ListListener*) override {}
    void UnregisterListListener(IKLR_ListListener*) override {}
};

class TSession : public TNonCountedObject, public virtual IKLR_DatabaseSession {
public:
    // Not owned. Null until a test sets it, and the database must live as long as the session is
    // in use.
    IKLR_Database* Database = nullptr;
    QString GetName() override { return QStringLiteral("session"); }
    TKLR_Connection* GetConnection() override { return nullptr; }
    void SetConnection(TKLR_Connection*) override {}
    TKLR_InterfaceList* GetSchemas() override { return nullptr; }
    IKLR_Schema* GetDefaultSchema() override { return nullptr; }
    IKLR_Database* GetDatabase() override { return Database; }
    IKLR_Server* GetServer() override { return nullptr; }
    void SetServer(IKLR_Server*) override {}
    IInterfaceList GetAllObjects(TKLR_ObjectType) override { return IInterfaceList(); }
    bool GetHasMultipleSchemas() override { return false; }
    void DeleteSession() override {}
};

class TSchema : public TKLR_Schema {
public:
    KLR_DECLARE_NEW_INSTANCE(TSchema)
    TSchema() { Options.Schema = this; }
    // The schema is its own current schema, so code that goes through either one reaches the same
    // options.
    IKLR_Schema* GetCurrentSchema() override { return this; }
    // The address of a member: the options live and die with the schema and must not be freed by a
    // caller.
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Options; }
    IKLR_SchemaObjectFactory* GetSchemaObjectFactory() override { return nullptr; }
    TKLR_SchemaType GetSchemaType() override { return Type; }
    // Read through GetSchemaType at each call, so a test may change it between two runs. A test
    // that leaves it alone gets the Firebird sections, with procedures split into headers and
    // bodies.
    TKLR_SchemaType Type = stFirebird;
    TOptions Options;
};

}  // namespace metatest
