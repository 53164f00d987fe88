// The road of a schema migration test between two databases on a test server: the objects of a
// source schema migrated by the registry's migrator for the pair (its plug-in loaded from the
// program folder) and created in the target, the rows of the tables moved by the data pump
// engine (one transfer per table), and the rows of each table read back from both sides (the
// catalogues are compared by smtest::TwoServerDatabases::CompareAll). Header only; for programs
// that link klrm_sm and klrt_dp.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <algorithm>
#include <memory>
#include <vector>

#include "uDataPumpEngine.h"
#include "uKLR_DB.h"
#include "uKLR_DBSession.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uSchemaMigrationGeneral.h"
#include "uSchemaMigratorFactory.h"

namespace klrsmtest {

struct TRoundTrip {
    // The migrated objects (owned) with the index of their source and the source's messages
    TKLR_InterfaceList* Results = new TKLR_InterfaceList(otUnknown);
    TObjIndexToMessageMap Map;
    TMigrationMessageList Messages;
    std::unique_ptr<TCustomSchemaMigrator> Migrator;

    TRoundTrip() = default;
    TRoundTrip(const TRoundTrip&) = delete;
    TRoundTrip& operator=(const TRoundTrip&) = delete;
    ~TRoundTrip() {
        DestroyListAndItems(Results);
        Migrator.reset();
    }

    // Every object of the kinds that the source's session lists (a primary key goes with its
    // table), migrated by the pair's migrator into `target`
    void Migrate(IKLR_Schema* source, IKLR_Schema* target, std::initializer_list<TKLR_ObjectType> kinds,
                 TMigrationOptions options, const std::vector<IKLR_BaseInterface*>& extra = {}) {
        TKLR_InterfaceList list(otUnknown);
        for (TKLR_ObjectType k : kinds) {
            IInterfaceList all = source->GetSession()->GetAllObjects(k);
            for (int i = 0; i < all->Count(); ++i) {
                if (Supports<IKLR_PrimaryKeyConstraint>(all->Get(i))) continue;
                list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
            }
        }
        for (IKLR_BaseInterface* o : extra) list.Add(o);
        Migrator = SchemaMigratorFactory().GetSchemaMigrator(source, target);
        Migrator->MigrateSchema(source, target, &list, Results, options, nullptr, nullptr, Map, Messages);
    }
    // Runs the migrated objects' DDL on the target's connection
    void Create(TKLR_Connection* target, const TMigrationCallback& callback = nullptr) {
        CreateObjects(Results, Messages, target, Map, callback);
    }
    // "level text" of every message of the run at one of the levels
    QStringList MessagesAt(std::initializer_list<TMessageLevel> levels) const {
        QStringList out;
        for (const auto& m : Messages)
            for (int i = 0; m && i < m->Count(); ++i)
                if (std::find(levels.begin(), levels.end(), m->Level(i)) != levels.end())
                    out << QString::number(int(m->Level(i))) + QLatin1Char(' ') + m->Strings(i);
        return out;
    }
    QStringList MessagesContaining(const QString& text) const {
        QStringList out;
        for (const auto& m : Messages)
            for (int i = 0; m && i < m->Count(); ++i)
                if (m->Strings(i).contains(text)) out << m->Strings(i);
        return out;
    }
};

// A database session whose one schema the schema factory makes from the object module of a
// schema type (its file in the program folder), so that every object a plug-in casts is that
// file's
class TModuleSession : public TKLR_DatabaseSession {
public:
    TModuleSession(TKLR_Connection* connection, TKLR_SchemaType type) : TKLR_DatabaseSession(connection, nullptr), m_type(type) {}
    QString GetName() override { return QStringLiteral("module %1").arg(int(m_type)); }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}
    // A schema of the module over the connection, kept by `sessions`
    static IKLR_Schema* Open(std::vector<IPtr<TModuleSession>>& sessions, TKLR_Connection* c, TKLR_SchemaType type) {
        sessions.emplace_back(new TModuleSession(c, type));
        IKLR_Schema* schema = sessions.back()->GetDefaultSchema();
        schema->SetConnection(c);
        schema->SetDBVersionString(c->GetServerVersion());
        return schema;
    }

protected:
    void DoGetSchemas() override {
        TKLR_DatabaseSession::DoGetSchemas();
        IKLR_Schema* schema = KLR_GetSchema(m_type);
        schema->SetName(GetName());
        m_schemas->Add(schema);
    }

private:
    TKLR_SchemaType m_type;
};

// The column names of a table of a schema, in order (without its computed columns when asked)
inline QStringList ColumnNames(IKLR_Schema* schema, const QString& table, bool stored = false) {
    QStringList out;
    auto* t = Supports<IKLR_Table>(schema->ObjectByName(otTable, table));
    TKLR_InterfaceList* columns = t ? t->GetColumns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(columns->Get(i));
        if (stored && c && c->GetIsComputed()) continue;
        out << columns->Get(i)->GetName();
    }
    return out;
}

// Moves the rows of the tables, in the given order, one transfer each with every stored column
// of the source table (a computed column takes no value), the names delimited as each side's server does; answers the engine's fatal error
// (empty when none) and fills `log`
inline QString PumpTables(TKLR_Connection* source, TKLR_Connection* target, IKLR_Schema* sourceSchema,
                          const QStringList& tables, QStringList* log = nullptr,
                          TDelimiterType sourceDelimiter = dtDoubleQuotes, TDelimiterType targetDelimiter = dtDoubleQuotes) {
    TDataPumpProject project;
    project.SrcDelimiter = sourceDelimiter;
    project.DestDelimiter = targetDelimiter;
    for (const QString& table : tables) {
        TDataPumpTransfer* t = project.NewTransfer();
        t->SrcTable = table;
        t->SrcName = table;
        t->DestTable = table;
        for (const QString& c : ColumnNames(sourceSchema, table, true)) t->AddColumnMapping(c, c, false);
    }
    auto engine = std::make_unique<TDataPumpEngine>();
    engine->SetFreeOnTerminate(false);
    engine->SetOptions(project.Options);
    QMutex lock;
    QStringList lines;
    engine->RunProject(source, target, &project, nullptr,
                       [&](const QString& l) {
                           QMutexLocker locked(&lock);
                           lines << l;
                       },
                       false);
    engine->wait();
    if (log) *log = lines;
    return engine->FatalException();
}

// Every row of a query as one text (cells joined by "|", NULL as "<null>"), sorted
inline QStringList SortedRows(TKLR_Connection* connection, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(connection, false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(connection));
    q->SetTransaction(tr.get());
    q->GetSQL().SetText(sql);
    q->Open();
    QStringList rows;
    for (; !q->GetEof(); q->Next()) {
        QStringList cells;
        for (int i = 0; i < q->GetFieldCount(); ++i)
            cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
        rows << cells.join(QLatin1Char('|'));
    }
    q->Close();
    if (tr->GetInTransaction()) tr->Commit();
    rows.sort();
    return rows;
}

}  // namespace klrsmtest
