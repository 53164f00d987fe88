// Fakes of the windows the shell drives: a navigator that can refuse to close when the main
// window asks it to (and answers the connection, schema options, schemas and database session
// a test gives it), an editor that can refuse the program's close, schema options and a
// database that support the object types a test names
#pragma once

#include <set>

#include "KlrInterfaceStubs.h"
#include "fEditSQL.h"
#include "fNavigator.h"

class FakeNavigator : public TfrmNavigator {
    Q_OBJECT
public:
    explicit FakeNavigator(QWidget* owner = nullptr, const QString& name = QStringLiteral("fake"))
        : TfrmNavigator(owner), m_name(name) {}
    // Refuses once the main window asked it to close (an open transaction, say)
    bool RefuseWhenClosedByMainWindow = false;
    int CloseQueries = 0;

    bool CloseQuery() override {
        ++CloseQueries;
        return !(RefuseWhenClosedByMainWindow && ClosingByMainWindow());
    }
    TKLR_Connection* Connection = nullptr;
    IKLR_SchemaOptions* Options = nullptr;
    IKLR_Schema* DefaultSchema = nullptr;
    TKLR_InterfaceList* Schemas = nullptr;
    IKLR_DatabaseSession* DatabaseSession = nullptr;
    IKLR_BaseInterface* Selected = nullptr;
    IKLR_BaseInterface* SelectedParent = nullptr;
    TfrmEditSQL* SQLEditor = nullptr;
    IKLR_BaseInterface* GetSelectedParentObject() override { return SelectedParent; }

    TfrmEditSQL* GetSQLEditor() override { return SQLEditor; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return Options; }
    IKLR_Schema* GetDefaultSchema() override { return DefaultSchema; }
    TKLR_InterfaceList* GetSchemaList() override { return Schemas; }
    IKLR_Schema* GetActiveSchema() override { return nullptr; }
    IKLR_BaseInterface* GetSelectedObject() override { return Selected; }
    TKLR_InterfaceList* GetSelectedList() override { return nullptr; }
    QString GetSessionIdentifier() override { return m_name; }
    TKLR_Connection* GetConnection() override { return Connection; }
    TKLR_Transaction* GetTransaction() override { return nullptr; }
    IKLR_DatabaseSession* GetDatabaseSession() override { return DatabaseSession; }

private:
    QString m_name;
};

class FakeEditor : public TfrmIBSEditorForm {
    Q_OBJECT
public:
    FakeEditor(int kind, const QString& objectName) : m_kind(kind), m_objectName(objectName) {}
    bool Refuse = false;
    int GetEditorKind() override { return m_kind; }
    QString GetObjectName() override { return m_objectName; }
    void OpenAnotherEditor() override {}
    bool CloseQuery() override { return !Refuse; }

private:
    int m_kind;
    QString m_objectName;
};

class FakeOptions : public klrstub::Stub_IKLR_SchemaOptions {
public:
    std::set<TKLR_ObjectType> Types;
    bool Grants = false;
    bool SupportsObjectType(TKLR_ObjectType t) override { return Types.count(t) > 0; }
    bool SupportsGeneralFeature(TKLR_Feature f) override { return f == feSQLGrants && Grants; }
};

class FakeDatabase : public klrstub::Stub_IKLR_Database {
public:
    std::set<TKLR_ObjectType> Types;
    bool SupportsObjectType(TKLR_ObjectType t) override { return Types.count(t) > 0; }
};

class FakeDatabaseSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    IKLR_Database* Database = nullptr;
    IKLR_Database* GetDatabase() override { return Database; }
};
