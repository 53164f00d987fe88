// Fakes of the windows the shell drives: a navigator that can refuse to close when the main
// window asks it to, an editor that can refuse the program's close
#pragma once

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
    TfrmEditSQL* GetSQLEditor() override { return nullptr; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return nullptr; }
    IKLR_Schema* GetDefaultSchema() override { return nullptr; }
    TKLR_InterfaceList* GetSchemaList() override { return nullptr; }
    IKLR_Schema* GetActiveSchema() override { return nullptr; }
    IKLR_BaseInterface* GetSelectedObject() override { return nullptr; }
    TKLR_InterfaceList* GetSelectedList() override { return nullptr; }
    QString GetSessionIdentifier() override { return m_name; }
    TKLR_Connection* GetConnection() override { return nullptr; }
    TKLR_Transaction* GetTransaction() override { return nullptr; }
    IKLR_DatabaseSession* GetDatabaseSession() override { return nullptr; }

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
