// Doubles of the session and registration tests: schemas with a plain object list, a module's
// session, registration and registered database, a GUI factory that hands out the registration,
// and an Enterprise Manager tree
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QThread>

#include "KlrInterfaceStubs.h"
#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"

namespace regtest {

// Goes up in TTestSchema's constructor and down in its destructor, so a test sees leaked or early
// freed schemas by comparing it before and after. Being an inline function's static, it is one
// counter for the whole program.
inline int& SchemasAlive() { static int n = 0; return n; }

// A named object of a schema's list
class TItem : public TObject, public virtual klrstub::Stub_IKLR_BaseInterface {
public:
    explicit TItem(const QString& name, TKLR_ObjectType type = otTable) : m_name(name), m_type(type) {}
    TObject* GetImplementor() override { return this; }
    QString GetName() override { return m_name; }
    void SetName(const QString& v) override { m_name = v; }
    TKLR_ObjectType GetObjectType() override { return m_type; }

private:
    QString m_name;
    TKLR_ObjectType m_type;
};

// Has tables only, made through AddTable. The connection and session are plain pointers it stores
// and hands back but never frees.
class TTestSchema : public TObject, public virtual klrstub::Stub_IKLR_Schema {
public:
    explicit TTestSchema(const QString& name, TKLR_SchemaType type = stFirebird)
        : m_name(name), m_type(type), m_tables(otTable) { ++SchemasAlive(); }
    ~TTestSchema() override {
        // The items were made with a plain new in AddTable, and this is where they are freed,
        // while the list that holds them still exists.
        m_tables.DestroyItems();
        --SchemasAlive();
    }
    TObject* GetImplementor() override { return this; }
    QString GetName() override { return m_name; }
    void SetName(const QString& v) override { m_name = v; }
    TKLR_ObjectType GetObjectType() override { return otSchema; }
    TKLR_SchemaType GetSchemaType() override { return m_type; }
    TKLR_Connection* GetConnection() override { return m_connection; }
    void SetConnection(TKLR_Connection* v) override { m_connection = v; }
    IKLR_DatabaseSession* GetSession() override { return m_session; }
    void SetSession(IKLR_DatabaseSession* v) override { m_session = v; }
    TKLR_BeforeLoadObjectEvent GetBeforeLoadObject() override { return m_beforeLoad; }
    void SetBeforeLoadObject(TKLR_BeforeLoadObjectEvent v) override { m_beforeLoad = std::move(v); }
    // Every type but otTable answers nullptr, so code under test that asks for views or procedures
    // meets a missing list, not an empty one.
    TKLR_InterfaceList* GetObjectList(TKLR_ObjectType type) override { return type == otTable ? &m_tables : nullptr; }
    // Only counts the call; the schema stays alive, so a test can read Deleted afterwards.
    void DeleteObject() override { ++Deleted; }
    void AddTable(const QString& name) { m_tables.Add(new TItem(name)); }

    int Deleted = 0;

private:
    QString m_name;
    TKLR_SchemaType m_type;
    TKLR_Connection* m_connection = nullptr;
    IKLR_DatabaseSession* m_session = nullptr;
    TKLR_BeforeLoadObjectEvent m_beforeLoad;
    TKLR_InterfaceList m_tables;
};

// A database that counts its references
class TTestDatabase : public virtual TInterfacedObject, public virtual klrstub::Stub_IKLR_Database {
public:
    // Both bases lead to the reference-counting methods; these overrides send calls made through
    // either one to the single count in TInterfacedObject.
    int _AddRef() override { return TInterfacedObject::_AddRef(); }
    int _Release() override { return TInterfacedObject::_Release(); }
    IKLR_DatabaseSession* GetSession() override { return Session; }
    void SetSession(IKLR_DatabaseSession* v) override { Session = v; }
    IKLR_DatabaseSession* Session = nullptr;
    ~TTestDatabase() override { ++Destroyed(); }
    // Runs on for the whole process and is not reset here, so a test compares the value before and
    // after its own steps.
    static int& Destroyed() { static int n = 0; return n; }
};

// A module's session whose schemas come from a script
class TTestSession : public TKLR_DatabaseSession {
public:
    TTestSession(TKLR_Connection* connection, IKLR_Server* server = nullptr) : TKLR_DatabaseSession(connection, server) {}
    std::function<void(TKLR_InterfaceList*)> Fill;
    int FillCalls = 0;
    int DatabaseCalls = 0;
    QStringList BeforeLoad;
    QString GetName() override { return QStringLiteral("test session"); }
    // Notes the request as "schema.object", for example "MAIN.T1" for object T1 of schema MAIN,
    // and refuses the load by setting `load` to false.
    void SchemaBeforeLoadObject(IKLR_Schema* schema, TKLR_ObjectType, const QString& name, bool& load) override {
        BeforeLoad << schema->GetName() + QStringLiteral(".") + name;
        load = false;
    }

protected:
    void DoGetSchemas() override {
        // Counted before Fill runs, and also when Fill is unset, so FillCalls tells how often the
        // base class asked for the schemas and not whether it got some.
        ++FillCalls;
        if (Fill) Fill(m_schemas);
    }
    IPtr<IKLR_Database> DoGetDatabase() override {
        ++DatabaseCalls;
        // Each call makes a new database, so DatabaseCalls above one means the base class asked
        // again instead of using the one it had.
        return IPtr<IKLR_Database>(new TTestDatabase);
    }
};

// A module's registration: Equals also compares the "PORT" attribute, as a module may
class TTestRegistration : public TKLR_ServerRegistration {
public:
    TTestRegistration() {
        ++Alive();
        // The hook is static and stays set until it is replaced, so it also runs for registrations
        // that later tests of the same process build.
        if (OnCreate()) OnCreate()();
    }
    // Runs in every constructor (on the thread that builds the registration)
    static std::function<void()>& OnCreate() { static std::function<void()> f; return f; }
    ~TTestRegistration() override { --Alive(); }
    static int& Alive() { static int n = 0; return n; }
    void AfterCreate() override { AfterCreateRan = true; }
    bool Equals(TKLR_ServerRegistration* other) override {
        // The base comparison decides first; the port is read only when that holds. Two
        // registrations the base finds equal still differ here with "PORT" 3050 and 3051.
        return TKLR_ServerRegistration::Equals(other) &&
               other->Attributes.Values(QStringLiteral("PORT")) == Attributes.Values(QStringLiteral("PORT"));
    }
    // This and AfterRegistration write to the same Log, which therefore shows the order in which
    // the two steps came.
    void BeforeUnregister() override { Log << QStringLiteral("BeforeUnregister"); }
    void AfterRegistration() override { Log << QStringLiteral("AfterRegistration"); }
    std::function<void(TKLR_InterfaceList*)> Users;
    std::function<void(TKLR_InterfaceList*)> Roles;
    QStringList Log;
    bool AfterCreateRan = false;
    // The initialiser runs as part of construction, so it holds the thread that built the object,
    // whichever thread reads it later.
    QThread* CreatedOn = QThread::currentThread();

protected:
    void DoGetServerUsers(TKLR_InterfaceList* list) override {
        if (Users) Users(list);
    }
    void DoGetServerRoles(TKLR_InterfaceList* list) override {
        if (Roles) Roles(list);
    }
};

class TTestGUIFactory : public TSchemaGUIFactory {
public:
    TObject* GetGUIFunctionality(int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, int, int) override { return nullptr; }
    // A new registration for each call, of which the factory keeps no pointer;
    // TTestRegistration::Alive() shows whether the receiver freed it.
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return new TTestRegistration; }
};

// A tree of nodes in display order; each node knows its depth
class TFakeTree : public IKLR_EMTree {
public:
    // The tree is a flat list: a node's descendants are the nodes right after it with a greater
    // Depth. With depths 0, 1, 2, 1, 0 the first node's subtree is indexes 1 to 3.
    struct Node {
        int Depth;
        TEMNode Data;
        // Deleted nodes are marked and stay in the list, so a pointer to one remains valid and its
        // later use can be reported as a test failure.
        bool Deleted = false;
    };
    // Node addresses serve as the tree's handles; each node has its own allocation, so they hold
    // when the vector grows.
    std::vector<std::unique_ptr<Node>> Nodes;
    // Updates counts the BeginUpdate calls, while OpenUpdates is back at zero once each has had
    // its EndUpdate.
    int Updates = 0, Repaints = 0, OpenUpdates = 0;
    QStringList Deletions;

    void Add(int depth, const QString& text, void* ref) {
        auto n = std::make_unique<Node>();
        n->Depth = depth;
        n->Data.Text1 = text;
        n->Data.Ref1 = ref;
        Nodes.push_back(std::move(n));
    }
    QStringList Remaining() const {
        QStringList r;
        for (const auto& n : Nodes)
            if (!n->Deleted) r << n->Data.Text1;
        return r;
    }
    int IndexOf(void* node) const {
        for (size_t i = 0; i < Nodes.size(); ++i)
            if (Nodes[i].get() == node) return int(i);
        return -1;
    }
    void BeginUpdate() override { ++Updates; ++OpenUpdates; }
    void EndUpdate() override { --OpenUpdates; }
    // Deleted nodes are passed over; a start at or beyond the end gives nullptr, which ends a
    // walk.
    void* First(size_t from) const {
        for (size_t i = from; i < Nodes.size(); ++i)
            if (!Nodes[i]->Deleted) return Nodes[i].get();
        return nullptr;
    }
    void* GetFirst() override { return First(0); }
    // With depths 0, 1, 2, 0, the node after index 0 is index 1, or index 3 with skipChildren.
    // Walking on from a deleted node fails the test, so a caller that deletes has to fetch the
    // next node first, past the children that go with it.
    void* GetNext(void* node, bool skipChildren) override {
        const int i = IndexOf(node);
        EXPECT_GE(i, 0);
        EXPECT_FALSE(Nodes[size_t(i)]->Deleted) << "walked from a deleted node";
        size_t j = size_t(i) + 1;
        if (skipChildren)
            while (j < Nodes.size() && Nodes[j]->Depth > Nodes[size_t(i)]->Depth) ++j;
        return First(j);
    }
    TEMNode* GetNodeData(void* node) override {
        Node* n = static_cast<Node*>(node);
        // EXPECT does not stop the test: the failure is recorded and the data is still returned.
        EXPECT_FALSE(n->Deleted) << "read a deleted node";
        return &n->Data;
    }
    void DeleteNode(void* node) override {
        const int i = IndexOf(node);
        Nodes[size_t(i)]->Deleted = true;
        // Only the node the caller named is logged; the loop below marks its descendants without
        // an entry, so Deletions lists the calls and Remaining() the effect.
        Deletions << Nodes[size_t(i)]->Data.Text1;
        for (size_t j = size_t(i) + 1; j < Nodes.size() && Nodes[j]->Depth > Nodes[size_t(i)]->Depth; ++j)
            Nodes[j]->Deleted = true;
    }
    void Repaint() override { ++Repaints; }
};

}  // namespace regtest
