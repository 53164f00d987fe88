// The road of a schema migration test between two databases on a test server: the objects of a
// source schema migrated by the registry's migrator for the pair (its plug-in loaded from the
// program folder) and created in the target, the rows of the tables moved by the data pump
// engine (one transfer per table), and the rows of each table read back from both sides (the
// catalogues are compared by smtest::TwoServerDatabases::CompareAll, or, for a generic source that
// the comparer refuses, by TCatalogueCheck). Header only; for programs that link klrm_sm and
// klrt_dp.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "uDataPumpEngine.h"
#include "uKLR_DB.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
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
        MigrateList(source, target, &list, options);
    }
    // The objects of the list in its order (a generic source has no session to list them)
    void MigrateList(IKLR_Schema* source, IKLR_Schema* target, TKLR_InterfaceList* list, TMigrationOptions options,
                     const TMigrationCallback& callback = nullptr) {
        Migrator = SchemaMigratorFactory().GetSchemaMigrator(source, target);
        Migrator->MigrateSchema(source, target, list, Results, options, nullptr, callback, Map, Messages);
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
// file's. The schema is named `schemaName`, or the session's name when none is given.
class TModuleSession : public TKLR_DatabaseSession {
public:
    TModuleSession(TKLR_Connection* connection, TKLR_SchemaType type, const QString& schemaName = QString())
        : TKLR_DatabaseSession(connection, nullptr), m_type(type), m_schemaName(schemaName) {}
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
    // The same, the schema named by its database as a MySQL schema is, in a session with the
    // registration options of a target (none when empty); a MySQL schema reads its server's
    // version itself
    static IKLR_Schema* OpenAsDatabase(std::vector<IPtr<TModuleSession>>& sessions, TKLR_Connection* c, TKLR_SchemaType type,
                                       const QStringList& registration = {}) {
        sessions.emplace_back(new TModuleSession(c, type, c->GetDatabaseName()));
        if (!registration.isEmpty()) {
            KStringList options(registration);
            sessions.back()->SetRegistrationOptions(&options);
        }
        IKLR_Schema* schema = sessions.back()->GetDefaultSchema();
        schema->SetConnection(c);
        if (type != stMySQL) schema->SetDBVersionString(c->GetServerVersion());
        return schema;
    }

protected:
    void DoGetSchemas() override {
        TKLR_DatabaseSession::DoGetSchemas();
        IKLR_Schema* schema = KLR_GetSchema(m_type);
        schema->SetName(m_schemaName.isEmpty() ? GetName() : m_schemaName);
        m_schemas->Add(schema);
    }

private:
    TKLR_SchemaType m_type;
    QString m_schemaName;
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

// The catalogue of a migration's source set against the target read back through its module, for
// sources that the comparer refuses ("Cannot compare a schema with ADO or ODBC."): for every source
// table, its name, each column's name, type (by the test's mapping table), length of character
// types, precision and scale of exact numerics, NOT NULL and default, the primary key, each index's
// columns, orders and uniqueness, and each foreign key's columns, referred table and columns and
// rules. Answers one line per difference (none when the catalogues agree).
struct TCatalogueCheck {
    // Source type to target type; a source type missing here is a difference
    std::map<TKLR_Datatype, TKLR_Datatype> Types;
    // A target's rule by more than the type (a length that changes the type): the column's target
    // type where the rule decides, else dtUnknown and the table decides
    std::function<TKLR_Datatype(IKLR_Column*)> TypeRule = [](IKLR_Column*) { return dtUnknown; };
    // A default as the target reads it back, for comparing with the source's (by default trimmed,
    // without a leading "DEFAULT ")
    std::function<QString(const QString&)> TargetDefault = [](const QString& d) {
        QString t = d.trimmed();
        if (t.startsWith(QLatin1String("DEFAULT "), Qt::CaseInsensitive)) t = t.mid(8).trimmed();
        return t;
    };
    // A text literal's content ('it''s' gives it's); any other text as it stands
    static QString Unquoted(const QString& text) {
        const QString t = text.trimmed();
        if (t.size() < 2 || !t.startsWith(QLatin1Char('\'')) || !t.endsWith(QLatin1Char('\''))) return t;
        return t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    }
    // Source columns ("table.column") the test expects the migration to leave out, with its error
    QStringList LeftOut;
    // Whether index column orders are compared (a target module whose indices have no order
    // makes every one ascending)
    bool CompareOrders = true;
    // The default the source column should have in the target (by default as it stands)
    std::function<QString(IKLR_Column*)> ExpectedDefault = [](IKLR_Column* c) { return c->GetDefault().trimmed(); };

    QStringList Differences(IKLR_Schema* source, IKLR_Schema* target, const QStringList& tables) const {
        QStringList out;
        for (const QString& name : tables) {
            auto* s = Supports<IKLR_Table>(source->ObjectByName(otTable, name));
            auto* t = Supports<IKLR_Table>(TableIn(target, name));
            if (!s || !t) {
                out << QStringLiteral("table %1: %2").arg(name, s ? QStringLiteral("not in the target") : QStringLiteral("not in the source"));
                continue;
            }
            Columns(name, s, t, out);
            Keys(name, s, t, out);
            Indices(name, s, t, out);
            ForeignKeys(name, s, t, out);
        }
        return out;
    }

private:
    static IKLR_BaseInterface* TableIn(IKLR_Schema* schema, const QString& name) {
        TKLR_InterfaceList* all = schema->GetTables();
        for (int i = 0; all && i < all->Count(); ++i)
            if (all->Get(i)->GetName() == name) return all->Get(i);
        return nullptr;
    }
    static bool InKey(IKLR_Table* t, const QString& column) {
        IKLR_PrimaryKeyConstraint* pk = t->GetPrimaryKey();
        return pk && Names(pk->GetColumnNames()).contains(column);
    }
    static QStringList Names(const KStringList* l) {
        QStringList out;
        for (int i = 0; l && i < l->Count(); ++i) out << (*l)[i];
        return out;
    }
    void Columns(const QString& table, IKLR_Table* s, IKLR_Table* t, QStringList& out) const {
        TKLR_InterfaceList* sc = s->GetColumns();
        TKLR_InterfaceList* tc = t->GetColumns();
        int expected = sc->Count();
        for (const QString& c : LeftOut)
            if (c.startsWith(table + QLatin1Char('.'))) --expected;
        if (expected != tc->Count())
            out << QStringLiteral("%1: %2 columns in the source, %3 in the target").arg(table).arg(expected).arg(tc->Count());
        for (int i = 0; i < sc->Count(); ++i) {
            auto* a = Supports<IKLR_Column>(sc->Get(i));
            auto* b = Supports<IKLR_Column>(tc->ByName(a->GetName(), QString(), false));
            const QString where = QStringLiteral("%1.%2").arg(table, a->GetName());
            if (LeftOut.contains(where)) {
                if (b) out << where + QStringLiteral(": in the target, expected left out");
                continue;
            }
            if (!b) {
                out << where + QStringLiteral(": not in the target");
                continue;
            }
            const auto mapped = Types.find(a->GetDatatype());
            const TKLR_Datatype ruled = TypeRule(a);
            const TKLR_Datatype type = ruled != dtUnknown ? ruled : mapped != Types.end() ? mapped->second : dtUnknown;
            if (type == dtUnknown) {
                out << where + QStringLiteral(": no mapping for %1").arg(KLR_DatatypeToString(a->GetDatatype(), nullptr, 0));
            } else if (type != b->GetDatatype()) {
                out << where + QStringLiteral(": type %1, expected %2")
                                   .arg(KLR_DatatypeToString(b->GetDatatype(), nullptr, 0), KLR_DatatypeToString(type, nullptr, 0));
            } else if (IsPlainCharacterDatatype(b->GetDatatype()) && IsPlainCharacterDatatype(a->GetDatatype()) &&
                       a->GetLength() != b->GetLength()) {
                out << where + QStringLiteral(": length %1, expected %2").arg(b->GetLength(), a->GetLength());
            } else if ((b->GetDatatype() == dtDecimal || b->GetDatatype() == dtNumeric) &&
                       (a->GetDatatype() == dtDecimal || a->GetDatatype() == dtNumeric) &&
                       (a->GetPrecision() != b->GetPrecision() || a->GetScale() != b->GetScale())) {
                out << where + QStringLiteral(": precision and scale %1,%2, expected %3,%4")
                                   .arg(b->GetPrecision(), b->GetScale(), a->GetPrecision(), a->GetScale());
            }
            // a key column is NOT NULL in every target, also where the source does not say so
            const bool notNull = a->GetNotNULL() || InKey(s, a->GetName());
            if (notNull != b->GetNotNULL())
                out << where + QStringLiteral(": NOT NULL %1, expected %2").arg(b->GetNotNULL()).arg(notNull);
            const QString want = ExpectedDefault(a);
            const QString got = TargetDefault(b->GetDefault());
            if (want != got) out << where + QStringLiteral(": default [%1], expected [%2]").arg(got, want);
        }
    }
    static void Keys(const QString& table, IKLR_Table* s, IKLR_Table* t, QStringList& out) {
        IKLR_PrimaryKeyConstraint* a = s->GetPrimaryKey();
        IKLR_PrimaryKeyConstraint* b = t->GetPrimaryKey();
        const QStringList want = a ? Names(a->GetColumnNames()) : QStringList();
        const QStringList got = b ? Names(b->GetColumnNames()) : QStringList();
        if (want != got) out << QStringLiteral("%1: primary key (%2), expected (%3)").arg(table, got.join(','), want.join(','));
    }
    // An index's columns with their orders and its uniqueness, as one text
    QString IndexText(IKLR_Index* x) const {
        QStringList parts;
        for (int c = 0; c < x->GetColumnNames()->Count(); ++c)
            parts << (*x->GetColumnNames())[c] + (CompareOrders && x->GetColumnSortOrder(c) == soDescending ? QStringLiteral(" desc") : QString());
        return (x->GetUnique() ? QStringLiteral("unique ") : QString()) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    void Indices(const QString& table, IKLR_Table* s, IKLR_Table* t, QStringList& out) const {
        QStringList got;
        TKLR_InterfaceList* ti = t->GetIndices();
        for (int i = 0; ti && i < ti->Count(); ++i)
            if (auto* x = Supports<IKLR_Index>(ti->Get(i))) got << IndexText(x);
        TKLR_InterfaceList* si = s->GetIndices();
        for (int i = 0; si && i < si->Count(); ++i) {
            auto* x = Supports<IKLR_Index>(si->Get(i));
            // the index a foreign key has (of its name and columns) is made with the key
            if (x && ServesKey(s, x)) continue;
            if (x && !got.contains(IndexText(x)))
                out << QStringLiteral("%1: index %2 %3 not in the target (%4)").arg(table, x->GetName(), IndexText(x), got.join(QStringLiteral("; ")));
        }
    }
    static bool ServesKey(IKLR_Table* t, IKLR_Index* x) {
        TKLR_InterfaceList* cs = t->GetConstraints();
        for (int i = 0; cs && i < cs->Count(); ++i)
            if (auto* k = Supports<IKLR_ForeignKeyConstraint>(cs->Get(i)))
                if (k->GetName() == x->GetName() && Names(k->GetReferringColumnNames()) == Names(x->GetColumnNames())) return true;
        return false;
    }
    static QString KeyText(IKLR_ForeignKeyConstraint* k) {
        return QStringLiteral("(%1) -> %2 (%3) update %4 delete %5")
            .arg(Names(k->GetReferringColumnNames()).join(','), k->GetRefRelationName(), Names(k->GetReferredColumnNames()).join(','))
            .arg(int(k->GetUpdateRule()))
            .arg(int(k->GetDeleteRule()));
    }
    static void ForeignKeys(const QString& table, IKLR_Table* s, IKLR_Table* t, QStringList& out) {
        auto keys = [](IKLR_Table* r) {
            QStringList l;
            TKLR_InterfaceList* cs = r->GetConstraints();
            for (int i = 0; cs && i < cs->Count(); ++i)
                if (auto* k = Supports<IKLR_ForeignKeyConstraint>(cs->Get(i))) l << KeyText(k);
            l.sort();
            return l;
        };
        const QStringList want = keys(s);
        const QStringList got = keys(t);
        if (want != got)
            out << QStringLiteral("%1: foreign keys [%2], expected [%3]").arg(table, got.join(QStringLiteral("; ")), want.join(QStringLiteral("; ")));
    }
};

}  // namespace klrsmtest
