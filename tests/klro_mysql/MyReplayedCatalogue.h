// A replayed MySQL server for the module's catalogue tests: the variables and character sets
// every schema reads when its connection is set, then the scenario of the test.
#pragma once

#include <memory>

#include "KlrReplay.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"
#include "uMySQLSchema.h"
#include "uMySQLTable.h"

// Stands up a schema on a scripted MySQL connection, so catalogue code runs against canned
// answers. The constructor installs the replay, loads its script, connects and only then hands the
// connection to the schema; tests then look tables up by name. The schema is released through
// FreeObject instead of plain delete, and before the connection it was given.
struct FreeReplayedSchema {
    void operator()(TObject* o) const { FreeObject(o); }
};

// A replayed server of that version: the connection's variables, then the scenario given
struct ReplayedCatalogue {
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<TMySQLSchema, FreeReplayedSchema> schema;

    ReplayedCatalogue(const QString& version, const QString& scenario) {
        replay = klrreplay::KReplay::Install(ctMySQL);
        replay->SetServerVersion(version);
        // The scenario is appended straight after the last row's newline, so it has to open with
        // its own "> statement" line. A block with columns but no row, as for 'have_%', replays an
        // empty result.
        replay->LoadText(QStringLiteral("> SHOW VARIABLES LIKE 'Lower_case_table_names'\ncolumns: Variable_name string(64), Value string(64)\n"
                                        "row: 'lower_case_table_names', '0'\n"
                                        "> SHOW VARIABLES LIKE 'have_%'\ncolumns: Variable_name string(64), Value string(64)\n"
                                        "> SHOW VARIABLES LIKE 'character_set_database'\ncolumns: Variable_name string(64), Value string(64)\n"
                                        "row: 'character_set_database', 'latin1'\n"
                                        "> SHOW COLLATION\ncolumns: Collation string(64), Charset string(64), Id largeint\n"
                                        "row: 'latin1_swedish_ci', 'latin1', 8\nrow: 'utf8_general_ci', 'utf8', 33\n"
                                        "> SHOW CHARACTER SET\ncolumns: Charset string(64), Description string(64), "
                                        "\"Default collation\" string(64)\nrow: 'latin1', 'West European', 'latin1_swedish_ci'\n") +
                         scenario);
        connection.reset(KLR_GetConnection(ctMySQL));
        connection->SetDatabaseName(QStringLiteral("shop"));
        connection->Connect();
        schema.reset(new TMySQLSchema);
        // The schema gets a bare pointer while `connection` keeps ownership, so the connection has
        // to outlive the schema.
        schema->SetConnection(connection.get());
    }
    ~ReplayedCatalogue() {
        schema.reset();
        connection.reset();
    }
    TMySQLTable* Table(const char* name) {
        IKLR_BaseInterface* t = schema->GetTables()->ByName(QString::fromUtf8(name), QString(), false);
        // Null means either that no table was found under the name or that the object found is not
        // a TMySQLTable.
        return t ? dynamic_cast<TMySQLTable*>(t->GetImplementor()) : nullptr;
    }
};

