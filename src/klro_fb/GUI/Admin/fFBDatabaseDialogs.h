// The Firebird module's database dialogs: properties (TfrmFBDBProperties; the description is
// saved with COMMENT ON DATABASE, read-only and the other settings through the configuration
// service), shutdown (TfrmFBShutdownDatabase) and the validation and repair wizard
// (TfrmFBDBValidation): the family's dialogs under the module's names, opened modally for a
// registered database. Main thread only.
#pragma once

#include "fIBDBProperties.h"
#include "fIBDBValidation.h"
#include "fIBShutdownDatabase.h"

namespace klrfb {
class TDatabaseRegistration;
}

class TfrmFBDBProperties : public TfrmIBDBProperties {
    Q_OBJECT
public:
    TfrmFBDBProperties(QWidget* owner, klrfb::TDatabaseRegistration* database, TKLR_Connection* connection);
    // Loads the properties (errors reach the caller), shows the dialog and applies on OK
    static void ClassExecute(QWidget* owner, klrfb::TDatabaseRegistration* database, TKLR_Connection* connection);
};

class TfrmFBShutdownDatabase : public TfrmIBShutdownDatabase {
    Q_OBJECT
public:
    explicit TfrmFBShutdownDatabase(QWidget* owner = nullptr);
    static void ClassExecute(klrfb::TDatabaseRegistration* database);
};

class TfrmFBDBValidation : public TfrmIBDBValidation {
    Q_OBJECT
public:
    TfrmFBDBValidation(QWidget* owner, klrfb::TDatabaseRegistration* database);
    static int Execute(QWidget* owner, klrfb::TDatabaseRegistration* database);
};
