// What the benchmarks that build IBBenchDatabase.h's catalogue on the Firebird test server
// share: a new empty database, running a phase's statements in one transaction, the catalogue
// built phase by phase, and dropping their databases at the end (a database that cannot be
// dropped is reported, not raised).
#pragma once

#include <cstdio>
#include <memory>

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include "IBBenchDatabase.h"
#include "KlrFirebirdConnectionSupport.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DB.h"

namespace klrbench {

inline void RunStatements(TKLR_Connection* c, const QStringList& statements) {
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(tr.get());
    tr->StartTransaction();
    for (const QString& sql : statements) {
        st->GetSQL().SetText(sql);
        st->Execute();
    }
    tr->Commit();
}

// A connection to a new empty database in file (a file left by an earlier run goes first)
inline std::unique_ptr<TKLR_Connection> NewBenchDatabase(const QString& file) {
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, file);
    klrfbtest::CreateDatabaseAndConnect(c.get(), file);
    return c;
}

// Builds the catalogue of shape in the database of c, one transaction a phase
inline void BuildBenchCatalogue(TKLR_Connection* c, const TIBBenchShape& shape) {
    for (const TIBBenchPhase& phase : IBBenchDatabasePhases(shape)) RunStatements(c, phase.Statements);
}

// Reads the parts of a catalogue object as the tools would (a table's columns, triggers,
// indices and constraints, a view's columns), so that the timing that follows does not
inline void LoadParts(IKLR_BaseInterface* o) {
    if (auto* t = Supports<IKLR_Table>(o)) {
        t->GetColumns();
        t->GetTriggers();
        t->GetIndices();
        t->GetConstraints();
    } else if (auto* r = Supports<IKLR_Relation>(o)) {
        r->GetColumns();
    }
}

// Drops the database of each connection (nil entries are skipped), connecting first when needed
inline void DropBenchDatabases(std::unique_ptr<TKLR_Connection>* connections, const QString* files, int count,
                               const char* name) {
    for (int i = 0; i < count; ++i) {
        try {
            if (!connections[i]) continue;
            if (!connections[i]->GetConnected()) connections[i]->Connect();
            connections[i]->DropDatabase();
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s: %s stays behind: %s\n", name, qPrintable(files[i]), qPrintable(e.Message()));
        }
    }
}

}  // namespace klrbench
