// Doubles and fixtures of the window tests (the navigator, the editors and the tools after them):
// a prompter that fails the test on a question it did not script, a registered database whose
// extended attributes live in memory and whose saves are counted, a database session over the
// schemas a test gives it (by default one schema of the schema factory's InterBase kind) with a
// plain database object, and the main window's settings a test changes.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QtCore/QString>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "fIBSEditorFrame.h"
#include "uKLR_GUIFactory.h"
#include "uObjectRenamer.h"
#include "uKLR_DBSession.h"
#include "uKLR_Database.h"
#include "uKLR_GUI.h"

namespace klrtest {

// Answers what the test pushed; a question beyond them fails the test (and is cancelled)
class TStrictPrompter : public KScriptedPrompter {
public:
    TStrictPrompter();
};

// A database object with no database-level kinds of its own
class TTestDatabase : public TKLR_Database {
public:
    TTestDatabase() { ++Alive(); }
    ~TTestDatabase() override { --Alive(); }
    static int& Alive() { static int n = 0; return n; }
    bool SupportsObjectType(TKLR_ObjectType) override { return false; }
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType) override { return nullptr; }
};

// A module's database session for tests. Fill puts the schemas into the list (the session owns
// them); without one the list gets one schema of the schema factory's InterBase kind.
// FailOnSchemas makes the fill raise that text.
class TTestDatabaseSession : public TKLR_DatabaseSession {
public:
    explicit TTestDatabaseSession(TKLR_Connection* connection) : TKLR_DatabaseSession(connection, nullptr) { ++Alive(); }
    ~TTestDatabaseSession() override { --Alive(); }
    static int& Alive() { static int n = 0; return n; }
    std::function<void(TKLR_InterfaceList*)> Fill;
    QString FailOnSchemas;
    bool WithoutDatabase = false;
    // The database the session answers (a TTestDatabase without one)
    std::function<IPtr<IKLR_Database>()> MakeDatabase;
    int Deleted = 0;
    // The database name the session answers
    QString Name = QStringLiteral("test session");
    QString GetName() override { return Name; }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}
    void DeleteSession() override {
        ++Deleted;
        TKLR_DatabaseSession::DeleteSession();
    }

protected:
    void DoGetSchemas() override;
    IPtr<IKLR_Database> DoGetDatabase() override;
};

// A registered database for tests: its name, extended attributes in memory, saves counted, and
// the session it gives (a TTestDatabaseSession set up by OnSession, or what MakeSession makes)
class TTestRegisteredDatabase : public TKLR_AvailableDatabaseConnection {
public:
    explicit TTestRegisteredDatabase(const QString& name, TKLR_ServerRegistration* registration = nullptr)
        : TKLR_AvailableDatabaseConnection(registration), Name(name) {}
    QString Name;
    std::map<QString, QString> ExtAttributes;
    int Saves = 0;
    std::function<void(TTestDatabaseSession*)> OnSession;
    std::function<IPtr<TKLR_DatabaseSession>(TKLR_Connection*)> MakeSession;

    QString GetName() override { return Name; }
    QString GetExtAttribute(const QString& name) override {
        auto it = ExtAttributes.find(name.toUpper());
        return it == ExtAttributes.end() ? QString() : it->second;
    }
    void SetExtAttribute(const QString& name, const QString& value) override { ExtAttributes[name.toUpper()] = value; }
    void Save() override { ++Saves; }
    IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* connection) override;
    // Sets one registration option ("REGOPTION.PRELOADOBJECTS", ...)
    void SetOption(const QString& name, const QString& value);
};

// A syntax checker whose messages the test scripts; PerformSyntaxCheck counts its runs
class TScriptedSyntaxChecker : public TInterfacedObject, public virtual IKLR_SyntaxChecker {
public:
    struct Message {
        QString Text;
        TSourceInfo Info;
    };
    std::vector<Message> Messages;
    int Checks = 0;
    void Add(const QString& text, TMessageLevel level, int line, int column = -1);
    int GetMessageCount() override { return int(Messages.size()); }
    TMessageList* GetMessages() override { return nullptr; }
    QString GetMessage(int index) override { return Messages.at(size_t(index)).Text; }
    TSourceInfo* GetSourceInfo(int index) override { return &Messages.at(size_t(index)).Info; }
    bool GetHasMessages(TMessageLevels levels) override;
    void PerformSyntaxCheck() override { ++Checks; }
};

// A test GUI factory, registered in-process for a schema type while it lives (the module's own
// factory, when one was registered, comes back afterwards only when the test registers it again).
// Its editor pages (category 100, every id) log each call as "<id>:<operation>[:<object name>]"
// and hand the attached object to OnAttach, where the test edits it as a user would; its
// the sub-object list pages (75, 76, 77) show their list, select by name (SelectListItem) and drop
// as a module's page does; the tools' procedure generator (400/110) answers SUIDScript; its
// functionality 500/1 is an object renamer that logs "rename:<old>:<new>" and tells the schema.
class TTestGUIFactory : public TSchemaGUIFactory {
public:
    explicit TTestGUIFactory(TKLR_SchemaType schemaType);
    ~TTestGUIFactory() override;
    QStringList Log;
    std::function<void(int id, IKLR_BaseInterface* object)> OnAttach;
    // The index page (50) and the constraint page (10) edit the sub-object attached to them as a
    // user would (columns, unique, active, sort order; kind, columns, referenced table and
    // columns, rules, check source); this sees each attached one
    std::function<void(int id, IKLR_BaseInterface* object)> OnAttachSubObject;
    // Called when an editor moves the page's edits into the object (BeforeSave)
    std::function<void(int id, IKLR_BaseInterface* object)> OnBeforeSave;
    // What the pages answer as their syntax checker; with WithSourceMemo each page has a source
    // memo (GetSourceMemo) holding SourceText
    IPtr<IKLR_SyntaxChecker> SyntaxChecker;
    bool WithSourceMemo = false;
    QString SourceText;
    // What the pages answer as their source memo's line offset (GetLineOffset)
    int LineOffset = 0;
    // With WithToolbar each page has a toolbar of its own (GetToolbar) holding one action
    bool WithToolbar = false;
    // Ids the factory declines (answers nil for)
    QList<int> Declined;
    // The statements of the procedure generator (category 400, id 110), one per procedure
    QStringList SUIDScript;

    TObject* GetGUIFunctionality(int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, int category, int identifier) override;
    TKLR_ServerRegistrationBase* GetServerRegistration() override;

private:
    TKLR_SchemaType m_type;
};

// Selects the item of that name in a list page of the test factory, as a click does
void SelectListItem(QWidget* listPage, const QString& name);

// The schema type's test object: the schema factory's schema of that type, for a fill
TKLR_InterfaceList* AddFactorySchema(TKLR_InterfaceList* list, TKLR_SchemaType type);

// The fixture script of the Firebird tests (every key kind, a computed column, an inactive index,
// two kinds of procedure, descriptions, names with quotes and non-ASCII letters)
QString FirebirdFixtureScript();
// Runs a script through the connectivity library's script executor in a transaction of its own
void RunScript(TKLR_Connection* connection, const QString& script);

}  // namespace klrtest
