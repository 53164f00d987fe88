/*
 * Adapts the Firebird registration to the family's database target, sets the object name, then
 * runs AfterConstruction.
 */
#include "fFBDatabaseStatistics.h"

#include "uFBRegistration.h"

TfrmFBDatabaseStatistics::TfrmFBDatabaseStatistics(QWidget* owner, klrfb::TDatabaseRegistration* database)
    : TfrmIBDatabaseStatistics(owner, IBFDatabaseTargetOf(database), true) {
    setObjectName(QStringLiteral("frmFBDatabaseStatistics"));
    AfterConstruction();
}
