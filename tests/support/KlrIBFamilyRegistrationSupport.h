// What the registration tests of the InterBase family share: a per-test home folder with an
// in-memory registry and secret store, the module's GUI factory and registered-database list, and
// an Enterprise Manager tree that makes its nodes through the registrations as the real tree does.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "KPaths.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "KlrTestSupport.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"
#include "uServerProjectManager.h"

namespace klrtest {

// A tree of nodes with parents, filled through the server registrations
class TEMTree : public IKLR_EMTree {
public:
    struct Node {
        Node* Parent = nullptr;
        std::vector<std::unique_ptr<Node>> Children;
        TEMNode Data;
        bool Made = false;
        int Index() const {
            if (!Parent) return 0;
            for (size_t i = 0; i < Parent->Children.size(); ++i)
                if (Parent->Children[i].get() == this) return int(i);
            return -1;
        }
    };
    Node Root;
    Node* Focused = nullptr;
    int OpenUpdates = 0, Updates = 0;

    Node* AddServer(TKLR_ServerRegistration* s) {
        auto n = std::make_unique<Node>();
        n->Parent = &Root;
        n->Data.Ref1 = s;
        n->Data.Ref2 = s;
        n->Data.NodeKind = emnkServer;
        Root.Children.push_back(std::move(n));
        s->Tree = this;
        return Root.Children.back().get();
    }
    TKLR_ServerRegistration* ServerOf(Node* n) { return static_cast<TKLR_ServerRegistration*>(n->Data.Ref2); }
    int Depth(Node* n) {
        int d = 0;
        for (Node* p = n->Parent; p; p = p->Parent) ++d;
        return d;
    }
    // What the view's expansion does
    void Expand(Node* n) {
        if (n->Made) return;
        TKLR_ServerRegistration* s = ServerOf(n);
        const int count = Depth(n) == 1 ? s->GetChildNodeCount() : s->GetNodeChildCount(n);
        std::vector<std::unique_ptr<Node>> made;
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<Node>();
            c->Parent = n;
            c->Data.Ref2 = s;
            made.push_back(std::move(c));
        }
        // Children answer parent and index while they are initialised
        for (auto& c : made) n->Children.push_back(std::move(c));
        for (auto& c : n->Children) s->InitServerChildNode(c.get(), c->Data);
        n->Made = true;
    }
    Node* Child(Node* n, int i) {
        Expand(n);
        return i < int(n->Children.size()) ? n->Children[size_t(i)].get() : nullptr;
    }
    QStringList Captions(Node* n) {
        QStringList r;
        for (auto& c : n->Children) r << c->Data.Text1;
        return r;
    }

    void BeginUpdate() override { ++OpenUpdates; ++Updates; }
    void EndUpdate() override { --OpenUpdates; }
    void* GetFirst() override { return &Root; }
    void* GetNext(void* node, bool skipChildren) override {
        auto* n = static_cast<Node*>(node);
        if (!skipChildren && !n->Children.empty()) return n->Children.front().get();
        for (; n && n->Parent; n = n->Parent) {
            const int i = n->Index();
            if (size_t(i) + 1 < n->Parent->Children.size()) return n->Parent->Children[size_t(i) + 1].get();
        }
        return nullptr;
    }
    TEMNode* GetNodeData(void* node) override { return &static_cast<Node*>(node)->Data; }
    void DeleteNode(void* node) override {
        auto* n = static_cast<Node*>(node);
        if (Focused == n) Focused = nullptr;
        auto& siblings = n->Parent->Children;
        siblings.erase(siblings.begin() + n->Index());
    }
    void Repaint() override {}
    void* GetParent(void* node) override {
        auto* n = static_cast<Node*>(node);
        return n == &Root ? nullptr : n->Parent;
    }
    int GetIndex(void* node) override { return static_cast<Node*>(node)->Index(); }
    bool GetChildrenMade(void* node) override { return static_cast<Node*>(node)->Made; }
    void* AddChild(void* parent) override {
        auto* p = static_cast<Node*>(parent);
        if (!p->Made) return nullptr;
        auto c = std::make_unique<Node>();
        c->Parent = p;
        c->Data.Ref2 = ServerOf(p);
        p->Children.push_back(std::move(c));
        return p->Children.back().get();
    }
    void SortChildren(void* parent) override {
        auto* p = static_cast<Node*>(parent);
        std::stable_sort(p->Children.begin(), p->Children.end(), [](const auto& a, const auto& b) {
            return a->Data.Text1.compare(b->Data.Text1, Qt::CaseInsensitive) < 0;
        });
    }
    void ReinitChildren(void* node) override {
        auto* n = static_cast<Node*>(node);
        const bool made = n->Made;
        n->Children.clear();
        n->Made = false;
        if (made) Expand(n);
    }
    void* GetFocusedNode() override { return Focused; }
};

// A home folder, registry and secret store of the test's own, the module started on them. `M`
// names the module: its List, Server, Registration and Factory classes, SchemaType,
// ConnectionType, CreateSchema, SetList (the module's list) and FreeNodeActions.
template <class M>
class TFamilyRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        secrets = std::make_shared<TMemorySecretStore>();
        SetSecretStore(secrets);
        manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
        RegisterSchemaClass(M::SchemaType, M::CreateSchema);
        KLR_RegisterGUIFactory(M::SchemaType, &factory);
        LoadList();
    }
    void TearDown() override {
        KLR_UnregisterGUIFactory(M::SchemaType, &factory);
        M::FreeNodeActions();
        // The registrations go before the list they are bound to
        manager.reset();
        list.reset();
        M::SetList(nullptr);
        SetSecretStore(nullptr);
    }

    QString EMFolder() const { return QDir(KPaths::DataDir()).filePath(QStringLiteral("EM")); }
    QString FilePath(const char* name) const { return QDir(EMFolder()).filePath(QLatin1String(name)); }
    void WriteFile(const char* name, const QByteArray& text) {
        QDir().mkpath(EMFolder());
        QFile f(FilePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray ReadFile(const char* name) const {
        QFile f(FilePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The module's list read from the test's folder
    typename M::List* LoadList() {
        list.reset();
        M::SetList(nullptr);
        list = std::make_unique<typename M::List>(EMFolder());
        M::SetList(list.get());
        return list.get();
    }
    typename M::Server* Server(const QString& host, const QString& alias, int protocol = 2,
                                  TIBArchitecture architecture = ibaSuperServer, const QString& isc4 = QString()) {
        return dynamic_cast<typename M::Server*>(manager->CreateNewServerProject(
            host, alias, QStringLiteral("SYSDBA"), QStringLiteral("pw"), QString(), isc4, false, protocol, architecture,
            M::ConnectionType));
    }
    typename M::Registration* Database(typename M::Server* s, const QString& alias, const QString& file, int dialect = 3) {
        auto* d = new typename M::Registration(s);
        d->Alias = alias;
        d->SetDBFile(file);
        d->UserName = QStringLiteral("SYSDBA");
        d->SQLDialect = dialect;
        list->AddRegisteredDatabase(d);
        if (s) s->AddRegisteredDatabase(d);
        return d;
    }
    QString Secret(const QString& key) { return secrets->Read(key).Secret; }

    klrtest::TempDir home{true};
    std::shared_ptr<TMemorySecretStore> secrets;
    KScriptedPrompter prompter;
    std::unique_ptr<TServerProjectManager> manager;
    std::unique_ptr<typename M::List> list;
    typename M::Factory factory;
    TEMTree tree;
};

}  // namespace klrtest
