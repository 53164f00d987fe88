// TfrmSchemaMigrationQuick: the "Database Migration" dialog that migrates objects picked in a
// database navigator into a database of a registered server, without the wizard: the same
// migration, creation, report and optional script as the migration wizard. The navigator's
// session is the source and is never deleted. At most one target is connected at a time; a run
// that got as far as the migration hands the new objects, the target session and its
// disconnected connection to a release task, so the next run connects afresh. A connect that
// fails leaves no half-made target behind. Before objects are created in a target that holds
// objects of their names, the user is asked as in the wizard; answered No, nothing runs and the
// dialog stays open.
//
// Threads: main thread only; the target is released on the job queue's worker.
#pragma once

#include <memory>

#include <QtCore/QPointer>

#include "fSchemaMigrationReport.h"
#include "fSchemaQuickBase.h"

class QCheckBox;
class TfrmSchemaMigrationOptionsFrame;
class TfrmSchemaMigrationReport;
class TKLR_Connection;

class TfrmSchemaMigrationQuick : public TfrmSchemaQuickBase {
    Q_OBJECT
public:
    static constexpr int HELP_CONTEXT = 6100;

    TfrmSchemaMigrationQuick(QWidget* owner, TImageList* images, IKLR_DatabaseSession* session, TKLR_InterfaceList* list,
                             IKLR_BaseInterface* object);
    ~TfrmSchemaMigrationQuick() override;

    // Connects the chosen database unless a target is connected; raises what connecting raised
    void CreateTargetSchemaAndConnection();
    // Releases the target through a release task that also frees `list` with its objects
    void DestroyTargetSchemaAndConnection(TKLR_InterfaceList* list);
    void cbTargetServerChange();
    void cbTargetDatabaseChange();
    void btnConnectTargetClick();
    // The run; raises what failed after the target was released (the dialog stays open); false
    // when the user did not go on into a target that holds objects of the names (nothing ran)
    bool btnMigrateClick();

    TKLR_Connection* TargetConnection() const { return m_targetConnection.get(); }
    IKLR_DatabaseSession* TargetSession() const { return m_targetSession.get(); }
    IKLR_Schema* TargetSchema() const { return m_targetSchema.get(); }
    // The report of the last run (the report frees itself)
    TfrmSchemaMigrationReport* Report() const { return m_report.data(); }

    QPushButton* btnMigrate = nullptr;
    QPushButton* btnConnectTarget = nullptr;
    QCheckBox* cbDontCreateObjects = nullptr;
    QCheckBox* cbShowScript = nullptr;
    TfrmSchemaMigrationOptionsFrame* OptionsFrame = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void ServerChanged() override { cbTargetServerChange(); }
    void DatabaseChanged() override { cbTargetDatabaseChange(); }
    void RunClicked() override;

private:
    std::unique_ptr<TKLR_Connection> m_targetConnection;
    IPtr<IKLR_DatabaseSession> m_targetSession;
    IPtr<IKLR_Schema> m_targetSchema;
    QPointer<TfrmSchemaMigrationReport> m_report;
};
