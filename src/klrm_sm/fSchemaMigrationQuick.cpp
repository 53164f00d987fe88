/*
 * Connects a chosen target database, runs a migration into it from the navigator's schema, and
 * hands everything the run made to a background release task. CreateTargetSchemaAndConnection
 * fills the connection, session and schema members together, and DestroyTargetSchemaAndConnection
 * empties them together, so a set m_targetConnection means that all three are usable. A change of
 * server or database drops the current target. A run uses the connected target or connects one
 * itself, and releases it whether the migration succeeded, failed or was declined.
 */
#include "fSchemaMigrationQuick.h"

#include <optional>

#include <QtCore/QCoreApplication>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaMigratorWizard.h"
#include "uGeneralGUI.h"
#include "uJobQueue.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uSchemaMigrationGeneral.h"
#include "uSchemaMigratorFactory.h"
#include "uSchemaQuickLists.h"

namespace {

// An Exception keeps its text as a QString, while what() of any other exception is read in the
// local 8-bit encoding.
QString QuickMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// Disconnects, swallowing what a connection that is gone raises
void QuietDisconnect(TKLR_Connection* c) {
    if (!c) return;
    try {
        if (c->GetConnected()) c->Disconnect();
    } catch (...) {
    }
}

}  // namespace

TfrmSchemaMigrationQuick::TfrmSchemaMigrationQuick(QWidget* owner, TImageList* images, IKLR_DatabaseSession* session,
                                                   TKLR_InterfaceList* list, IKLR_BaseInterface* object)
    : TfrmSchemaQuickBase(owner, images, session, list, object,
                          {QStringLiteral("Database Migration"), HELP_CONTEXT, QStringLiteral("btnMigrate"), QStringLiteral("Migrate!")}) {
    setObjectName(QStringLiteral("frmSchemaMigrationQuick"));
    btnMigrate = btnRun;
    btnConnectTarget = new QPushButton(QStringLiteral("Connect"), TargetBox());
    btnConnectTarget->setObjectName(QStringLiteral("btnConnectTarget"));
    btnConnectTarget->setEnabled(false);
    TargetLayout()->addWidget(btnConnectTarget, 0, Qt::AlignRight);
    connect(btnConnectTarget, &QPushButton::clicked, this, [this] { Guarded([this] { btnConnectTargetClick(); }); });
    OptionsFrame = new TfrmSchemaMigrationOptionsFrame(pnlOptions);
    pnlOptions->layout()->addWidget(OptionsFrame);
    cbDontCreateObjects = new QCheckBox(QStringLiteral("Don't create objects, but only convert to script"), this);
    cbDontCreateObjects->setObjectName(QStringLiteral("cbDontCreateObjects"));
    cbDontCreateObjects->setChecked(false);
    cbShowScript = new QCheckBox(QStringLiteral("Show script after creating objects?"), this);
    cbShowScript->setObjectName(QStringLiteral("cbShowScript"));
    cbShowScript->setChecked(true);
    BelowOptions()->addWidget(cbDontCreateObjects);
    BelowOptions()->addWidget(cbShowScript);
    // These marks are set before the dialog is shown, and showEvent then adds the frame's three
    // defaults. For a table that makes seven marks: domains, constraints, indices, triggers,
    // normalized names, replaced spaces and default primary key naming.
    if (ObjectType() == otTable)
        OptionsFrame->SetOptions({moTableCopyDomains, moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers});
    else if (ObjectType() == otSequence)
        OptionsFrame->SetOptions({moSequenceCopyValue});
}

// The child widgets still exist here, because QWidget deletes them after this body, so the release
// may still touch btnConnectTarget. An exception must not leave a destructor, hence the catch.
TfrmSchemaMigrationQuick::~TfrmSchemaMigrationQuick() {
    try {
        DestroyTargetSchemaAndConnection(nullptr);
    } catch (...) {
    }
}

void TfrmSchemaMigrationQuick::showEvent(QShowEvent* event) {
    TfrmSchemaQuickBase::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimizing, and must not
    // put back default marks that the user has cleared.
    if (!event->spontaneous()) OptionsFrame->DoShowHeadersAndDefaults(nullptr);
}

void TfrmSchemaMigrationQuick::CreateTargetSchemaAndConnection() {
    if (m_targetConnection) return;
    TKLR_AvailableDatabaseConnection* database = QuickTargetDatabase(cbTargetDatabase);
    if (!database) throw Exception(QStringLiteral("Please choose a database."));
    // Kept as the target only once it is connected and has its schema: a failed connect
    // leaves nothing behind, and the next attempt connects afresh
    std::unique_ptr<TKLR_Connection> connection(database->GetConnection());
    if (!connection) throw Exception(QStringLiteral("The database gave no connection."));
    // Declared after the connection, so on unwinding the session reference goes before the
    // connection it was created on.
    IPtr<IKLR_DatabaseSession> session;
    try {
        connection->Connect();
        session = database->CreateDatabaseSession(connection.get());
        if (!session || !session->GetDefaultSchema()) throw Exception(QStringLiteral("The target database has no schema."));
    } catch (...) {
        DropQuickAttempt(session, connection.get());
        throw;
    }
    m_targetConnection = std::move(connection);
    m_targetSession = session;
    m_targetSchema = session->GetDefaultSchema();
}

// Takes over `list` on both paths, so the caller must not use it afterwards. The disconnect
// happens here on the main thread, and only the freeing is left to the task. Raw pointers taken
// from m_targetSchema or m_targetSession must not be used after this call.
void TfrmSchemaMigrationQuick::DestroyTargetSchemaAndConnection(TKLR_InterfaceList* list) {
    if (!m_targetConnection) {
        // nothing connected: the list still goes
        if (list) KLR_QueueTask<TDestroySessionTask>(list, nullptr, nullptr);
        return;
    }
    // Callers that want the button off must disable it after this call, as cbTargetDatabaseChange
    // and btnConnectTargetClick do.
    if (btnConnectTarget) btnConnectTarget->setEnabled(true);
    QuietDisconnect(m_targetConnection.get());
    TPageConnection released;
    released.Connection = std::move(m_targetConnection);
    IPtr<IKLR_DatabaseSession> session = std::move(m_targetSession);
    m_targetSchema = nullptr;
    KLR_QueueTask<TDestroySessionTask>(list, session.get(), std::make_unique<TReleasedConnection>(std::move(released)));
}

void TfrmSchemaMigrationQuick::cbTargetServerChange() {
    btnMigrate->setEnabled(false);
    btnConnectTarget->setEnabled(false);
    FillQuickTargetDatabases(cbTargetServer, cbTargetDatabase);
    // Called directly so that the old target is dropped and both buttons are set for the refilled
    // list, even when it has no database to choose.
    cbTargetDatabaseChange();
}

void TfrmSchemaMigrationQuick::cbTargetDatabaseChange() {
    OptionsFrame->DoShowHeadersAndDefaults(nullptr);
    DestroyTargetSchemaAndConnection(nullptr);
    const bool chosen = QuickTargetServer(cbTargetServer) && QuickTargetDatabase(cbTargetDatabase);
    btnMigrate->setEnabled(chosen);
    btnConnectTarget->setEnabled(chosen);
}

void TfrmSchemaMigrationQuick::btnConnectTargetClick() {
    TScreenWaitScope cursor;
    OptionsFrame->DoShowHeadersAndDefaults(nullptr);
    DestroyTargetSchemaAndConnection(nullptr);
    // If this raises, the connect button stays enabled and the user can try again.
    CreateTargetSchemaAndConnection();
    btnConnectTarget->setEnabled(false);
    IKLR_Schema* source = SourceSchema();
    // A different schema type sets the name case: lower for MySQL, upper for any other target.
    // SetOptions replaces all marks, so DoShowHeadersAndDefaults has to follow it, both to add the
    // defaults again and to clear what the target does not support. With equal types the user's
    // marks stay.
    if (source && m_targetSchema && source->GetSchemaType() != m_targetSchema->GetSchemaType())
        OptionsFrame->SetOptions({m_targetSchema->GetSchemaType() == stMySQL ? moLowerCaseName : moUpperCaseName});
    OptionsFrame->DoShowHeadersAndDefaults(m_targetSchema.get());
}

void TfrmSchemaMigrationQuick::RunClicked() {
    // An exception from the run skips accept(), as a declined run does, so the dialog stays open.
    if (btnMigrateClick()) accept();
}

bool TfrmSchemaMigrationQuick::btnMigrateClick() {
    btnMigrate->setEnabled(false);
    btnCancel->setEnabled(false);
    // A destructor turns the buttons on again on every way out, including a connect that raises
    // before the try block below.
    struct TRestore {
        TfrmSchemaMigrationQuick* W;
        ~TRestore() {
            W->btnMigrate->setEnabled(true);
            W->btnCancel->setEnabled(true);
        }
    } restore{this};
    TScreenWaitScope cursor;
    // Cleared so that a report left from an earlier run does not suppress the failure report of
    // this one.
    m_report = nullptr;
    CreateTargetSchemaAndConnection();
    IKLR_Schema* source = SourceSchema();
    IKLR_Schema* target = m_targetSchema.get();
    std::unique_ptr<TKLR_InterfaceList> objects = CheckedQuickObjects(lbItems);
    auto* resultList = new TKLR_InterfaceList(otUnknown);
    TObjIndexToMessageMap indexMap;
    TMigrationMessageList messages(size_t(objects->Count()));
    std::unique_ptr<TCustomSchemaMigrator> migrator;
    QString failure;
    bool declined = false;
    int current = -1;
    // With a sender, `at` is already the position in `objects`. Without one it is a position in
    // the result list, which indexMap leads back to the source object: at 3 with indexMap[3] equal
    // to 1 gives current 1. A position outside the map leaves `current` unchanged, and -1 means
    // that no object was reached.
    const TMigrationCallback callback = [&current, &indexMap](TCustomSchemaMigrator* sender, const QString&, int at, int) {
        // the object being worked on, for an error that ends the run
        if (sender) current = at;
        else if (at >= 0 && at < int(indexMap.size())) current = indexMap[size_t(at)];
    };
    try {
        migrator = SchemaMigratorFactory().GetSchemaMigrator(source, target);
        migrator->MigrateSchema(source, target, objects.get(), resultList, OptionsFrame->GetMigrationOptions(),
                                OptionsFrame->GetAdditionalOptions(), callback, indexMap, messages);
        // Stays empty when objects are only converted to script, and the report then shows no
        // totals.
        std::optional<TCreateObjectsTotals> totals;
        if (!cbDontCreateObjects->isChecked()) {
            const TTargetNamesTaken taken = FindTargetNamesTaken(resultList, target);
            declined = !TfrmSchemaMigratorWizard::ConfirmNamesTaken(this, taken);
            if (!declined) totals = CreateObjects(resultList, messages, m_targetConnection.get(), indexMap, callback, taken);
        }
        if (!declined) {
            m_report = TfrmSchemaMigrationReport::ShowReport(parentWidget(), Images(), objects.get(), messages,
                                                             totals ? &*totals : nullptr);
            QCoreApplication::processEvents();
            if (cbShowScript->isChecked()) TfrmSchemaMigratorWizard::ShowScript(target, resultList);
        }
    } catch (const std::exception& e) {
        failure = QuickMessageOf(e);
    } catch (...) {
        failure = QStringLiteral("The migration failed.");
    }
    // what was collected is shown with the failure
    if (!failure.isEmpty() && !m_report)
        m_report = TfrmSchemaMigratorWizard::ShowFailureReport(parentWidget(), Images(), objects.get(), messages, current, failure);
    // The order matters from here on. The migrator goes first, and RemovePackage still needs the
    // target schema, so it runs before the target is released. Its own errors are swallowed, so
    // they neither hide the migration's failure nor prevent the release. The failure is raised
    // last, when nothing is left to free.
    migrator.reset();
    try {
        SchemaMigratorFactory().RemovePackage(source, target);
    } catch (...) {
    }
    objects.reset();
    DestroyTargetSchemaAndConnection(resultList);
    if (!failure.isEmpty()) throw Exception(failure);
    return !declined;
}
