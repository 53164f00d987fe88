/*
 * Opens the family's database dialogs for a Firebird registration, which IBFDatabaseTargetOf turns
 * into the target that the properties and validation dialogs work on. The static entry points each
 * build a dialog held by a KModalDialog for the length of the call and run it modally.
 */
#include "fFBDatabaseDialogs.h"

#include "KPrompter.h"
#include "uFBRegistration.h"
#include "uIBX_Services.h"

TfrmFBDBProperties::TfrmFBDBProperties(QWidget* owner, klrfb::TDatabaseRegistration* database, TKLR_Connection* connection)
    : TfrmIBDBProperties(owner, IBFDatabaseTargetOf(database), connection, TIBFSubclassed{}) {
    setObjectName(QStringLiteral("frmFBDBProperties"));
    // Called from this constructor's body, so virtual calls it makes reach this class; from the
    // base constructor they would not.
    AfterConstruction();
}

void TfrmFBDBProperties::ClassExecute(QWidget* owner, klrfb::TDatabaseRegistration* database, TKLR_Connection* connection) {
    KModalDialog<TfrmFBDBProperties> dialog(new TfrmFBDBProperties(owner, database, connection));
    // Loading comes before ExecDialog: if it throws, the dialog is never shown.
    dialog->GetProperties();
    Prompter().ExecDialog(*dialog);
}

TfrmFBShutdownDatabase::TfrmFBShutdownDatabase(QWidget* owner) : TfrmIBShutdownDatabase(owner, TIBFSubclassed{}) {
    setObjectName(QStringLiteral("frmFBShutdownDatabase"));
    // Firebird names the state a shutdown leaves; multi-user maintenance is what it does unasked
    OfferStates({{QStringLiteral("Multi-user maintenance"), IBX::ShutdownMulti},
                 {QStringLiteral("Single-user maintenance"), IBX::ShutdownSingle},
                 {QStringLiteral("Full shutdown"), IBX::ShutdownFull}});
    AfterConstruction();
}

void TfrmFBShutdownDatabase::ClassExecute(klrfb::TDatabaseRegistration* database) {
    KModalDialog<TfrmFBShutdownDatabase> dialog(new TfrmFBShutdownDatabase(nullptr));
    dialog->Execute(database);
}

TfrmFBDBValidation::TfrmFBDBValidation(QWidget* owner, klrfb::TDatabaseRegistration* database)
    : TfrmIBDBValidation(owner, IBFDatabaseTargetOf(database)) {
    setObjectName(QStringLiteral("frmFBDBValidation"));
}

int TfrmFBDBValidation::Execute(QWidget* owner, klrfb::TDatabaseRegistration* database) {
    KModalDialog<TfrmFBDBValidation> wizard(new TfrmFBDBValidation(owner, database));
    return Prompter().ExecDialog(*wizard);
}
