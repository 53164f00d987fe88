// Two databases of a test's own on the Firebird test server: the first with its connection from
// ibserver::ServerDatabase, the second made beside it (its name ends in `suffix`) and dropped
// after it, and sessions of the InterBase object module over either, as the compare and
// migration windows open them.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "IBServerSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIsqlSupport.h"
#include "KlrIBSessionSupport.h"
#include "RoundTripPair.h"
#include "uSchemaCompare.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaCompareScriptCollector.h"

namespace smtest {

class TwoServerDatabases : public ibserver::ServerDatabase {
protected:
    explicit TwoServerDatabases(const char* suffix) : m_suffix(QLatin1String(suffix)) {}
    void SetUp() override {
        ServerDatabase::SetUp();
        if (IsSkipped()) return;
        file2 = file;
        file2.replace(QStringLiteral(".fdb"), m_suffix + QStringLiteral(".fdb"));
        QFile::remove(file2);
        conn2 = klrfbtest::NewServerConnection(ctInterBase, file2);
        klrfbtest::CreateDatabaseAndConnect(conn2.get(), file2);
    }
    void TearDown() override {
        sessions.clear();
        if (conn2) {
            try {
                if (!conn2->GetConnected()) conn2->Connect();
                conn2->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "the second test database stays behind: " << e.Message().toStdString();
            }
        }
        ServerDatabase::TearDown();
    }
    // A session over a connection; its schema
    IKLR_Schema* Open(TKLR_Connection* c) {
        sessions.emplace_back();
        return klrfbtest::TIBSchemaSession::Open(sessions.back(), c);
    }
    // A statement on either database (the helpers run on `conn`)
    void RunOn(TKLR_Connection* c, const QString& sql) {
        const bool other = c != conn.get();
        if (other) std::swap(conn, conn2);
        try {
            Run(sql);
        } catch (...) {
            if (other) std::swap(conn, conn2);
            throw;
        }
        if (other) std::swap(conn, conn2);
    }
    // The table with the longest name and a column named with quotes and non-ASCII letters
    // that KnownChanges alters, made in both databases
    static QString LongName() { return smtest::LongName(); }
    void MakeLongNamedTables() {
        for (TKLR_Connection* c : {conn.get(), conn2.get()}) RunOn(c, LongNamedTable());
    }
    static QStringList KnownChanges() { return smtest::KnownChanges(); }
    // Every object of the compared kinds of the source database, compared with `comparer`
    static void CompareAll(TCustomSchemaComparer& comparer, IKLR_Schema* source, IKLR_Schema* dest,
                           TCompareOptions options, TCompareStateList& results) {
        FreeCompareResults(results);
        TKLR_InterfaceList list(otUnknown);
        for (int k = 0; k < KLR_OBJECT_TYPE_COUNT; ++k) {
            if (!TCustomSchemaComparer::HandledObjectTypes().Contains(TKLR_ObjectType(k))) continue;
            IInterfaceList all = source->GetSession()->GetAllObjects(TKLR_ObjectType(k));
            for (int i = 0; i < all->Count(); ++i) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
        }
        comparer.Compare(source, dest, &list, options, comparer.Callback, TCustomSchemaComparer::HandledObjectTypes(), results);
    }

    // Compares source to dest through the registries (destination-only objects dropped) and
    // collects the script that makes dest like source
    static QStringList ScriptToMakeAlike(IKLR_Schema* source, IKLR_Schema* dest, TCompareOptions options, TCompareStateList& results) {
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(source, dest);
        CompareAll(*comparer, source, dest, options, results);
        comparer.reset();
        // What a user asks for to make the two alike: drop what only the destination has,
        // modify (not merge) what differs
        auto dropDestOnly = [](TCompareObjectState* s) {
            if (!s || (!s->SourceObject && !s->DestObject)) return;
            if (s->CompareState == csExistsInDestOnly) s->Action = caDropInDest;
            if (s->Action == caMergeWithDest) s->Action = caModifyDest;
        };
        for (int i = 0; i < results.Length(); ++i) {
            dropDestOnly(results[i]);
            for (TCompareSubStates* subs : {&results[i]->Triggers, &results[i]->Indices, &results[i]->Constraints})
                for (int j = 0; j < subs->Length(); ++j) dropDestOnly(subs->Get(j));
        }
        KStringList script;
        std::unique_ptr<TAbstractScriptCollector> collector =
            SchemaCompareFactory().GetScriptCollector(results, source, dest, options);
        collector->CollectScripts(&script);
        collector.reset();
        SchemaCompareFactory().RemovePackage(source, dest);
        return script.Lines();
    }
    static QString StateLine(const char* prefix, TCompareObjectState* s) {
        if (!s->SourceObject && !s->DestObject) return QString();
        IKLR_BaseInterface* o = s->SourceObject ? s->SourceObject.get() : s->DestObject.get();
        QString line = QStringLiteral("%1%2 %3 %4").arg(QLatin1String(prefix)).arg(int(o->GetObjectType())).arg(o->GetName()).arg(int(s->CompareState));
        for (int i = 0; i < s->Messages.Count(); ++i)
            line += QStringLiteral(" | %1 (%2)").arg(s->Messages.Strings(i)).arg(int(s->Messages.Level(i)));
        return line;
    }
    // One line per state and per sub-state that is not equal: kind, name, state and messages
    // (parameters of procedures carry objects only, no state of their own)
    static QStringList DifferencesOf(const TCompareStateList& results) {
        QStringList out;
        for (int i = 0; i < results.Length(); ++i) {
            TCompareObjectState* s = results[i];
            if (s->CompareState != csExistsInBothButEqual) out << StateLine("", s);
            for (const TCompareSubStates* a : {&s->Columns, &s->Triggers, &s->Indices, &s->Constraints})
                for (int j = 0; j < a->Length(); ++j)
                    if (TCompareObjectState* sub = a->Get(j); sub && (sub->SourceObject || sub->DestObject) &&
                                                               sub->GetObjectType() != otRoutineParameter &&
                                                               sub->CompareState != csExistsInBothButEqual)
                        out << StateLine("  ", sub);
        }
        return out;
    }

    QString file2;
    std::unique_ptr<TKLR_Connection> conn2;
    std::vector<IPtr<klrfbtest::TIBSchemaSession>> sessions;

private:
    QString m_suffix;
};

// Statements of `a` that `b` lacks
inline QStringList Missing(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const QString& s : a)
        if (!b.contains(s)) out << s;
    return out;
}

// Each statement starts with one of the prefixes, and each prefix starts one of them
inline void ExpectExactly(const QStringList& statements, const std::vector<std::pair<const char*, const char*>>& known,
                   const char* side) {
    SCOPED_TRACE(side);
    std::vector<bool> used(known.size());
    for (const QString& s : statements) {
        bool found = false;
        for (size_t i = 0; i < known.size() && !found; ++i)
            if (s.startsWith(QString::fromUtf8(known[i].first))) found = used[i] = true;
        EXPECT_TRUE(found) << "unexpected: " << s.toStdString();
    }
    for (size_t i = 0; i < known.size(); ++i)
        EXPECT_TRUE(used[i]) << "no longer differs: " << known[i].first << " (" << known[i].second << ")";
}


inline std::string Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

inline const TCompareOptions Options{coReverseLookup, coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints};

// Two databases built from the catalogue fixture, one with the known changes, and the road of a
// compare script between them: run with isql-fb, then the server's extracts compared
class RoundTripDatabases : public TwoServerDatabases {
protected:
    explicit RoundTripDatabases(const char* suffix) : TwoServerDatabases(suffix) {}
    // The newer database (conn) has the known changes and a NOT NULL domain; the older
    // (conn2) is the fixture as it was. Without `widen` the column that one change widens stays
    // as it was: the server cannot narrow it back.
    void MakeNewerAndOlder(bool widen) {
        klrfbtest::RunCatalogueFixture(conn.get());
        klrfbtest::RunCatalogueFixture(conn2.get());
        for (TKLR_Connection* c : {conn.get(), conn2.get()})
            for (const QString& sql : RoundTripBoth()) RunOn(c, sql);
        for (const QString& sql : RoundTripNewer(widen)) {
            SCOPED_TRACE(sql.toStdString());
            RunOn(conn.get(), sql);
        }
    }
    // Runs a script with isql-fb on a database of the test
    void RunScript(const QString& database, const QStringList& script) {
        ASSERT_TRUE(scratch.isValid());
        const QString path = scratch.filePath(QStringLiteral("script_%1.sql").arg(++scripts));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script.join(QLatin1Char('\n')).toUtf8() + "\n");
        f.close();
        const klrfbtest::TIsqlResult r = klrfbtest::IsqlRunScript(database, path);
        ASSERT_TRUE(r.Finished) << r.Output.toStdString();
        EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString() << "\n--- script:\n" << Joined(script);
    }
    using TKnown = std::vector<std::pair<const char*, const char*>>;
    // After the script run on `to`, the server's extracts of both agree but for the domain's
    // NOT NULL and what the lists give on either side (a key made again keeps its rules as the
    // catalogue held them, the default RESTRICT too)
    void ExpectExtractsAlike(const QString& from, const QString& to, const TKnown& fromOnly, const TKnown& toOnly) {
        const QStringList a = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(from));
        const QStringList b = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(to));
        ASSERT_GT(a.size(), 40);
        TKnown common{{"create domain d_flag as smallint", "the module cannot change a domain's NOT NULL"}};
        TKnown x = common, y = common;
        x.insert(x.end(), fromOnly.begin(), fromOnly.end());
        y.insert(y.end(), toOnly.begin(), toOnly.end());
        ExpectExactly(Missing(a, b), x, "the script's source only");
        ExpectExactly(Missing(b, a), y, "the script's target only");
    }
    // The comment block of the refused NOT NULL
    static void ExpectTheDomainsRefusal(const QStringList& script) {
        const int header = int(script.indexOf(QStringLiteral("/* Domain \"%1\"").arg(QLatin1String(kNotNullDomain))));
        ASSERT_GE(header, 0) << Joined(script);
        ASSERT_LT(header + 2, script.size());
        EXPECT_EQ(script[header + 1], QStringLiteral("Cannot change attribute \"nullable\"."));
        EXPECT_EQ(script[header + 2], QStringLiteral("*/"));
    }


    QTemporaryDir scratch;
    int scripts = 0;
};

}  // namespace smtest
