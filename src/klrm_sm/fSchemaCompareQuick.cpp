/*
 * Drives one compare from the quick dialog: the server choice fills the database list, the
 * database choice enables the button, and the button runs btnCompareClick. That method connects to
 * the target, creates a session, compares the checked objects and passes session and connection on
 * to the result window. Until that handover the method owns what it made and must release it on
 * failure. The dialog closes only after a compare that returned true.
 */
#include "fSchemaCompareQuick.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "fSchemaCompareOptionsFrame.h"
#include "fSchemaCompareResult.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaQuickLists.h"

TfrmSchemaCompareQuick::TfrmSchemaCompareQuick(QWidget* owner, TImageList* images, IKLR_DatabaseSession* session,
                                               TKLR_InterfaceList* list, IKLR_BaseInterface* object)
    : TfrmSchemaQuickBase(owner, images, session, list, object,
                          {QStringLiteral("Database Compare"), HELP_CONTEXT, QStringLiteral("btnCompare"), QStringLiteral("Compare!")}) {
    setObjectName(QStringLiteral("frmSchemaCompareQuick"));
    btnCompare = btnRun;
    OptionsFrame = new TfrmSchemaCompareOptionsFrame(pnlOptions);
    pnlOptions->layout()->addWidget(OptionsFrame);
    // SetOptions replaces the whole set, so a table starts with just these three options checked
    // and a sequence with its one; other types start with none.
    if (ObjectType() == otTable) OptionsFrame->SetOptions({coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints});
    else if (ObjectType() == otSequence) OptionsFrame->SetOptions({coIgnoreCurrentSequenceValue});
}

TfrmSchemaCompareQuick::~TfrmSchemaCompareQuick() = default;

void TfrmSchemaCompareQuick::showEvent(QShowEvent* event) {
    TfrmSchemaQuickBase::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; reacting to them would reset the user's choices. Without schemas only the headers
    // and the three default options are set.
    if (!event->spontaneous()) OptionsFrame->DoShowHeadersAndDefaults(nullptr, nullptr);
}

void TfrmSchemaCompareQuick::cbTargetServerChange() {
    FillQuickTargetDatabases(cbTargetServer, cbTargetDatabase);
    TKLR_ServerRegistration* server = QuickTargetServer(cbTargetServer);
    IKLR_Schema* source = SourceSchema();
    if (server && source) {
        // Starts as true so that a failing type conversion also counts as another type and
        // switches datatype mapping on.
        bool other = true;
        try {
            other = KLR_ConnectionTypeToSchemaType(server->ServerType) != source->GetSchemaType();
        } catch (...) {
            // a server type without a schema type is another type
        }
        // added for another type, never taken away here
        if (other) OptionsFrame->SetOptions(OptionsFrame->GetCompareOptions() + coUseDatatypeMapping);
    }
    // The database list was just refilled, so the button's state must be worked out again.
    cbTargetDatabaseChange();
}

void TfrmSchemaCompareQuick::cbTargetDatabaseChange() {
    btnCompare->setEnabled(QuickTargetServer(cbTargetServer) && QuickTargetDatabase(cbTargetDatabase));
}

void TfrmSchemaCompareQuick::RunClicked() {
    if (btnCompareClick()) accept();
}

bool TfrmSchemaCompareQuick::btnCompareClick() {
    std::unique_ptr<TKLR_InterfaceList> objects = CheckedQuickObjects(lbItems);
    if (objects->Count() == 0) throw Exception(QStringLiteral("No items selected, cannot start \"Compare\" process."));
    TKLR_AvailableDatabaseConnection* database = QuickTargetDatabase(cbTargetDatabase);
    if (!database) throw Exception(QStringLiteral("Please choose a database."));
    IKLR_Schema* source = SourceSchema();
    IKLR_Schema* target = nullptr;
    std::unique_ptr<TKLR_Connection> connection;
    IPtr<IKLR_DatabaseSession> destination;
    std::unique_ptr<TCustomSchemaComparer> comparer;
    // Forgets the window of an earlier run, so that Result() gives null if this attempt fails.
    m_result = nullptr;
    // Shared by the success, no-login and error paths. The comparer goes before the package it was
    // obtained from, and a failing removal is ignored so that it cannot hide the error being
    // reported. The target may still be null here.
    auto cleanUp = [&] {
        comparer.reset();
        try {
            SchemaCompareFactory().RemovePackage(source, target);
        } catch (...) {
        }
        objects.reset();
    };
    try {
        // the login first: the dialog it may ask is no place for the wait cursor
        connection = QuickTargetConnection(database, this);
        if (!connection) {
            cleanUp();
            return false;
        }
        TScreenWaitScope cursor;
        destination = database->CreateDatabaseSession(connection.get());
        if (!destination) throw Exception(QStringLiteral("The target database has no session."));
        target = destination->GetDefaultSchema();
        comparer = SchemaCompareFactory().GetSchemaComparer(source, target);
        TCompareStateList states;
        comparer->Compare(source, target, objects.get(), OptionsFrame->GetCompareOptions(), TCompareCallback(),
                          TKLR_ObjectTypes{ObjectType()}, states);
        // the window owns the target's session and connection from the call on, also when it
        // cannot be made; the navigator's stay the navigator's
        IKLR_DatabaseSession* handed = destination.get();
        // Ownership moves before the call, because the window frees the connection itself even
        // when its constructor fails; keeping it here would free it twice. The counted reference
        // moved into the local below keeps the session alive during the call. If Open raises, the
        // handler finds both variables empty and drops nothing that was handed over.
        TKLR_Connection* handedConnection = connection.release();
        (void)handedConnection;
        IPtr<IKLR_DatabaseSession> keep = std::move(destination);
        m_result = TfrmSchemaCompareResult::Open(parentWidget(), Session(), handed, OptionsFrame->GetCompareOptions(), states, true);
        QCoreApplication::processEvents();
    } catch (...) {
        // What this attempt made goes before the error reaches the user: a retry starts afresh
        DropQuickAttempt(destination, connection.get());
        connection.reset();
        cleanUp();
        throw;
    }
    cleanUp();
    return true;
}
