// A schema double whose connection carries an "ODS" parameter, for the version-table tests of the
// InterBase and Firebird modules. Header-only; the tests that include it link klr_test_stubs.
#pragma once

#include <QtCore/QString>

#include "KlrInterfaceStubs.h"
#include "uKLR_Connection.h"

namespace klrtest {

// A schema double whose connection carries the ODS parameter (none for a null text)
struct OdsSchema : klrstub::Stub_IKLR_Schema {
    TKLR_Connection connection;
    explicit OdsSchema(const QString& ods) {
        if (!ods.isNull()) connection.GetParams().SetValue(QStringLiteral("ODS"), ods);
    }
    TKLR_Connection* GetConnection() override { return &connection; }
};

}  // namespace klrtest
