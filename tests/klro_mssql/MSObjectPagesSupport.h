// What the tests of the SQL Server object pages share: a replayed server of one version with the
// pages' scenario loaded over it, the database's schemas on its connection (one up to 2000; on
// 2005 one per schema named), a session that lists every schema's defaults and rules and the
// database's schemas, the server's logins, and the pages made by the module's GUI factory as the
// editor windows make them (attached, shown, then enabled).
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "KlrFormEnvironment.h"
#include "KlrInterfaceStubs.h"
#include "KlrQStringPrint.h"
#include "MSColumnsSupport.h"
#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_InterfaceList.h"
#include "uMSQLGUIFactory.h"
#include "uMSSQLServerUser.h"

namespace mspages {

// The database of the session: its schemas by name
class TPagesDatabase : public klrstub::Stub_IKLR_Database {
public:
    TKLR_InterfaceList Schemas{otUnknown};
    TKLR_InterfaceList* GetSchemas() override { return &Schemas; }
};

// The server: its logins
class TPagesServer : public klrstub::Stub_IKLR_Server {
public:
    TKLR_InterfaceList Logins{otServerUser};
    TKLR_InterfaceList* GetServerUsers() override { return &Logins; }
};

// The session ("shop"; extended procedures are master's): every schema's defaults and rules, the database and the server (which an
// extended procedure page may be given instead: a registration)
class TPagesSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    std::vector<TMSSQLSchema*> Schemas;
    TPagesDatabase Database;
    IKLR_Server* Server = nullptr;
    QString Name = QStringLiteral("shop");
    QString GetName() override { return Name; }
    IKLR_Database* GetDatabase() override { return &Database; }
    IKLR_Server* GetServer() override { return Server; }
    IInterfaceList GetAllObjects(TKLR_ObjectType kind) override {
        IInterfaceList list(new TInterfaceList);
        for (TMSSQLSchema* schema : Schemas) {
            TKLR_InterfaceList* objects = schema->GetObjectList(kind);
            for (int i = 0; objects && i < objects->Count(); ++i) list->Add(objects->Get(i));
        }
        return list;
    }
};

// The version's server with the principals' scenario (`fixture`) and the pages' own over it;
// `schemas` names the 2005 schemas (the first is the pages' own), empty up to 2000
struct TPagesServerSetup : mscols::TServer {
    TPagesServerSetup(const char* server, const char* fixture, std::initializer_list<const char*> schemaNames = {})
        : mscols::TServer(server, fixture) {
        replay->Load(QStringLiteral("klro_mssql/fixtures/objpages.replay"));
        // no names: the one schema of a server up to 2000 (an initializer list would not outlive
        // its assignment)
        std::vector<const char*> names(schemaNames);
        if (names.empty()) names.push_back(nullptr);
        for (const char* name : names) {
            schemas.push_back(Schema(name ? QString::fromLatin1(name) : QString()));
            schemas.back()->SetSession(&session);
            schemas.back()->SetServer(&logins);
            session.Schemas.push_back(schemas.back().get());
        }
        session.Server = &logins;
        replay->ClearLog();
    }
    ~TPagesServerSetup() {
        for (int i = 0; i < logins.Logins.Count(); ++i) FreeObject(logins.Logins.Get(i)->GetImplementor());
        logins.Logins.Clear();
        session.Database.Schemas.Clear();
    }
    TMSSQLSchema* schema() { return schemas.front().get(); }
    // Logins of the server by name
    void AddLogins(const QStringList& names) {
        for (const QString& name : names) {
            auto* login = new TMSSQLServerUser(&logins);
            login->Loading();
            login->SetName(name);
            login->Loaded();
            logins.Logins.Add(login);
        }
    }
    // The server with the logins
    TPagesServer logins;
    TPagesSession session;
    std::vector<mstest::SchemaPtr> schemas;
};

struct FreePageObject {
    void operator()(IKLR_BaseInterface* o) const { FreeObject(o->GetImplementor()); }
};

// A new object of the schema's factory, named
template <class T>
std::unique_ptr<T, FreePageObject> NewObject(TMSSQLSchema* schema, TKLR_ObjectType kind, const QString& name) {
    IKLR_SchemaObject* o = schema->CreateSchemaObject(kind);
    auto* t = dynamic_cast<T*>(o->GetImplementor());
    t->New();
    t->SetName(name);
    return std::unique_ptr<T, FreePageObject>(t);
}

// A listed object of the schema by name
template <class T>
T* Listed(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list ? list->ByName(name, QString(), false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

// The factory's page of the identifier for the schema, as the class `F` (nullptr when the factory
// made another)
template <class F>
std::unique_ptr<F> MakePage(QWidget* owner, IKLR_Schema* schema, int id) {
    static klrms::TMSQLGUIFactory factory;
    QWidget* made = factory.GetGUIComponent(owner, schema, GUICategory::EditorPages, id);
    auto* page = qobject_cast<F*>(made);
    if (!page) delete made;
    return std::unique_ptr<F>(page);
}

// What an editor window does with the object it shows
inline void Show(TfrmIBSEditorFrame* page, IKLR_BaseInterface* object) {
    page->AttachObject(object);
    page->ObjectToGUI();
    page->EnableGUI();
    QApplication::processEvents();
}

// The statements of the object's DDL one after the other as shown (the display text where an
// item has one)
inline QString ShownScript(TDDLList* list) {
    QString out;
    for (int i = 0; list && i < list->Count(); ++i)
        out += list->Get(i)->DisplaySQL.isEmpty() ? list->Get(i)->SQL : list->Get(i)->DisplaySQL;
    return out;
}

}  // namespace mspages
