// What the Firebird module's tests share: a Firebird schema over the replay library (a classified
// database without a server), a schema classified by hand, and messages as text.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "KlrIBFamilyTestSupport.h"
#include "KlrReplay.h"
#include "uFBSchema.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"

namespace fbtest {

inline const QString kDatabaseRowQuery = QStringLiteral("select rdb$character_set_name, rdb$description from rdb$database");

using klrtest::MessageLines;

inline TFBSchema* Classified(TFBSchema& db, klrfb::TVersion version, TDialect dialect = d3, klrfb::TODS ods = klrfb::ods12) {
    db.Version = version;
    db.Dialect = dialect;
    db.ODS = ods;
    return &db;
}

// A replay server for ctFirebird that answers the schema's connect-time query, and a connected
// connection to it with "ODS" in its parameters
struct ReplayDatabase {
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;

    explicit ReplayDatabase(const QString& serverVersion, const QString& ods = QStringLiteral("120"), int dialect = 3,
                            const QString& databaseName = QStringLiteral("/data/employee.fdb")) {
        replay = klrreplay::KReplay::Install(ctFirebird);
        replay->SetServerVersion(serverVersion);
        klrreplay::ResultSet rs;
        rs.Columns = {{QStringLiteral("RDB$CHARACTER_SET_NAME"), ftString, 31, 0},
                      {QStringLiteral("RDB$DESCRIPTION"), ftMemo, 0, 0}};
        rs.Rows = {{QStringLiteral("UTF8                           "), QStringLiteral("O'Brien's staff")}};
        replay->OnSql(kDatabaseRowQuery, rs);
        connection.reset(KLR_GetConnection(ctFirebird));
        connection->SetDatabaseName(databaseName);
        connection->SetSQLDialect(dialect);
        connection->Connect();
        connection->GetParams().SetValue(QStringLiteral("ODS"), ods);
    }
};

}  // namespace fbtest

#include "uIBFCatalogueQueries.h"

namespace fbtest {

// Empty answers to the schema's catalogue list queries, for tests over the replay library whose
// objects ask for a list on the way (a relation's columns for the domains, a generator for the
// sequences) without being about it
inline void AnswerEmptyLists(klrreplay::KReplay& replay, TFBSchema& db) {
    const TIBFQueryContext c = db.QueryContext();
    klrreplay::ResultSet none;
    none.Columns = {{QStringLiteral("RDB$NAME"), ftString, 31, 0}};
    for (const QStringList& lines :
         {IBFQueries::Relations(c), IBFQueries::PrimaryKeys(c), IBFQueries::CheckConstraints(c),
          IBFQueries::UniqueConstraints(c), IBFQueries::ForeignKeys(c), IBFQueries::Indices(c), IBFQueries::Triggers(c),
          IBFQueries::Domains(c), IBFQueries::Exceptions(c), IBFQueries::Sequences(c), IBFQueries::Roles(c),
          IBFQueries::StoredProcedures(c), IBFQueries::ExternalFunctions(c)})
        replay.OnSql(lines.join(u'\n'), none);
}

}  // namespace fbtest
