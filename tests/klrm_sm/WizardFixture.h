// The surroundings of the wizard tests: the widget test's registry, settings and prompter, two
// fake schemas whose sessions answer them as default schemas, and registered "MS SQL Server"
// databases whose connections are fake and whose sessions are made over those schemas, so that
// the pages, the reading of the schemas and a run go their real ways offscreen.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

#include <functional>

#include <gtest/gtest.h>

#include "FakeModule.h"
#include "KlrFakeConnectivity.h"
#include "WidgetFixture.h"
#include "fConnectionPages.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaQuickBase.h"
#include "uSchemaMigrationReportModel.h"
#include "fMessage.h"
#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uObjectTemplates.h"
#include "uServerProjectManager.h"

namespace wiztest {

using namespace fake;

// Counts of what the registered databases made and what became of it
struct TCounts {
    int Sessions = 0;
    int SessionsDeleted = 0;
    int SessionsFreed = 0;
    int Connections = 0;
    int ConnectionsFreed = 0;
};

// A fake connection that counts its end
class TCountedConnection : public klrfake::TFakeConnection {
public:
    TCountedConnection(TKLR_ConnectionType type, TCounts* counts) : TFakeConnection(type), Counts(counts) {}
    ~TCountedConnection() override { ++Counts->ConnectionsFreed; }
    TCounts* Counts;
};

// A module's session over a fake schema: every object of a kind from the fake session
class TWizSession : public TKLR_DatabaseSession {
public:
    TWizSession(TKLR_Connection* c, IKLR_Schema* schema, TFakeSession* objects, TCounts* counts)
        : TKLR_DatabaseSession(c, nullptr), Schema(schema), Objects(objects), Counts(counts) {
        ++Counts->Sessions;
    }
    ~TWizSession() override { ++Counts->SessionsFreed; }
    IKLR_Schema* GetDefaultSchema() override { return Schema; }
    IInterfaceList GetAllObjects(TKLR_ObjectType kind) override { return Objects->GetAllObjects(kind); }
    void DeleteSession() override { ++Counts->SessionsDeleted; }
    QString GetName() override { return QStringLiteral("wizard test session"); }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}
    IKLR_Schema* Schema;
    TFakeSession* Objects;
    TCounts* Counts;
};

class TWizRegistration : public TKLR_ServerRegistration {
public:
    std::vector<TKLR_AvailableDatabaseConnection*> Databases;
    std::vector<std::unique_ptr<TKLR_AvailableDatabaseConnection>> Owned;
    const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() override { return Databases; }
};

// A registered database whose connection is fake and whose session shows `Schema`
class TWizDatabase : public TKLR_AvailableDatabaseConnection {
public:
    TWizDatabase(const QString& name, TKLR_ServerRegistration* r, IKLR_Schema* schema, TFakeSession* objects, TCounts* counts)
        : TKLR_AvailableDatabaseConnection(r), Name(name), Schema(schema), Objects(objects), Counts(counts) {}
    QString Name;
    IKLR_Schema* Schema;
    TFakeSession* Objects;
    TCounts* Counts;
    bool FailConnect = false;
    QString GetName() override { return Name; }
    QString GetFullDatabaseName() override { return QStringLiteral("/data/") + Name; }
    TKLR_Connection* GetConnection() override {
        ++Counts->Connections;
        auto* c = new TCountedConnection(ctMSSQL, Counts);
        c->FailConnect = FailConnect;
        return c;
    }
    IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* c) override {
        return IPtr<TKLR_DatabaseSession>(new TWizSession(c, Schema, Objects, Counts));
    }
};

// A session given to a wizard: the caller's, counted when deleted
struct TGivenSession : TFakeSession {
    IKLR_Schema* Schema = nullptr;
    TFakeSession* Objects = nullptr;
    int Deleted = 0;
    IKLR_Schema* GetDefaultSchema() override { return Schema; }
    IInterfaceList GetAllObjects(TKLR_ObjectType kind) override { return Objects->GetAllObjects(kind); }
    void DeleteSession() override { ++Deleted; }
};

class WizardFixture : public WidgetTest {
protected:
    const int aliveBefore = Alive();
    TFakeSchema* src = new TFakeSchema;
    TFakeSchema* dst = new TFakeSchema;
    TFakeFactory factory;
    TFakeSession srcObjects, dstObjects, otherObjects;
    TCounts counts;
    std::vector<TObject*> owned;
    std::unique_ptr<TServerProjectManager> manager;
    QStringList errors;

    void SetUp() override {
        WidgetTest::SetUp();
        settings->Declare(ObjectTemplateSettings(1000));
        settings->Declare({SettingValue("IBDefaultDialect", 1, 3101, "1"), SettingValue("FBDefaultDialect", 1, 3102, "3")});
        // Types without a migration plug-in: the base migrator serves the pair
        src->Type = stMimerSQL;
        dst->Type = stMimerSQL;
        factory.Schema = dst;
        dst->Factory = &factory;
        manager = std::make_unique<TServerProjectManager>(KRegistryStore::InMemory());
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) errors << m->RowsText();
            else if (r.kind == KPromptRequest::Message) errors << r.text;
            return a;
        });
    }
    void TearDown() override {
        manager.reset();
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) FreeObject(*it);
        FreeObject(src);
        FreeObject(dst);
        EXPECT_EQ(Alive(), aliveBefore) << "every fake object freed";
        WidgetTest::TearDown();
    }

    // A source object (freed with the fixture), listed by the source session
    template <class T>
    T* Make(const QString& name) {
        auto* o = new T;
        o->SetName(name);
        o->SetSchema(src);
        owned.push_back(o);
        srcObjects.Add(o);
        return o;
    }
    // An "MS SQL Server" registration with one database per schema given
    TWizRegistration* Register(const QString& alias, std::initializer_list<std::pair<const char*, IKLR_Schema*>> databases) {
        return Register(alias, databases, nullptr);
    }
    // The same; a schema other than the source and the target lists the objects of `others`
    TWizRegistration* Register(const QString& alias, std::initializer_list<std::pair<const char*, IKLR_Schema*>> databases,
                               IKLR_Schema* otherSchema) {
        auto* r = new TWizRegistration;
        r->ServerType = ctMSSQL;
        r->Alias = alias;
        r->Host = QStringLiteral("mssql.example");
        for (const auto& [name, schema] : databases) {
            TFakeSession* objects = schema == dst ? &dstObjects : schema == otherSchema ? &otherObjects : &srcObjects;
            auto* db = new TWizDatabase(QLatin1String(name), r, schema, objects, &counts);
            r->Owned.emplace_back(db);
            r->Databases.push_back(db);
        }
        manager->AddServer(r);
        return r;
    }
    // Chooses a registered database on a page's MS SQL Server tab, as the user does
    static void ChooseServerDatabase(TfrmConnectionPages* pages, const QString& server, const QString& database) {
        if (pages->cbConnectionType->findData(int(ctMSSQL)) < 0) pages->cbConnectionType->addItem(QStringLiteral("MS SQL Server"), int(ctMSSQL));
        ASSERT_TRUE(pages->SelectType(ctMSSQL));
        auto& p = pages->Server[0];
        pages->FillServers(0);
        const int s = p.cbServer->findText(server);
        ASSERT_GE(s, 0) << server.toStdString();
        p.cbServer->setCurrentIndex(s);
        pages->ServerChange(0);
        const int d = p.cbDatabase->findText(database);
        ASSERT_GE(d, 0) << database.toStdString();
        p.cbDatabase->setCurrentIndex(d);
    }
    // Chooses a target server (by the start of its caption) and one of its databases in a quick
    // dialog, as the user does
    static void ChooseQuickTarget(TfrmSchemaQuickBase* q, const QString& server, const QString& database) {
        const int s = q->cbTargetServer->findText(server, Qt::MatchStartsWith);
        ASSERT_GE(s, 0) << server.toStdString();
        q->cbTargetServer->setCurrentIndex(s);
        const int d = q->cbTargetDatabase->findText(database);
        ASSERT_GE(d, 0) << database.toStdString();
        q->cbTargetDatabase->setCurrentIndex(d);
    }
    // The error lines a migration report shows
    static QStringList ReportErrorLines(TfrmSchemaMigrationReport* report) {
        QStringList r;
        const QAbstractItemModel& m = *report->Model();
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& p) {
            for (int i = 0; i < m.rowCount(p); ++i) {
                const QModelIndex x = m.index(i, 0, p);
                if (x.data(TSchemaMigrationReportModel::NodeKindRole).toInt() == TSchemaMigrationReportModel::nkMessage &&
                    x.data(TSchemaMigrationReportModel::LevelRole).toInt() == int(mlError))
                    r << x.data().toString();
                walk(x);
            }
        };
        walk(QModelIndex());
        return r;
    }
};

// The widget surroundings of the wizard tests beside a server fixture of another base
struct WizardSurroundings : WizardFixture {
    using WizardFixture::errors;
    using WizardFixture::settings;
    using WizardFixture::manager;
    using WizardFixture::prompter;
    using WizardFixture::ReportErrorLines;
    using WizardFixture::ChooseQuickTarget;
    void TestBody() override {}
    void Up() { SetUp(); }
    void Down() { TearDown(); }
};

}  // namespace wiztest
