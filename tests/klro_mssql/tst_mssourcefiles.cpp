// The source files of SQL Server triggers, procedures and functions: saved and loaded back
// equal, the letters of timing and operations, the booleans, and the files of another kind or
// another server's module refused with their texts and nothing changed.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "MSRoutinesSupport.h"
#include "uMSSQLTrigger.h"

using mscols::TServer;
using msrout::LoadedRoutine;
using msrout::Ptr;

namespace {

// Holds a 2000 server, a schema on it and a temporary directory that is removed with the bench.
// Triggers and routines refer to the schema, so they have to be declared after the bench in order
// to be destroyed before it.
struct TFileBench {
    TServer server{"ms2000.replay", "routines.replay"};
    mstest::SchemaPtr schema = server.NewSchema();
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString Write(const char* name, const QByteArray& text) const {
        QFile f(Path(name));
        // EXPECT is used because a fatal ASSERT returns without a value and cannot stand in a
        // function that returns a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return Path(name);
    }
    Ptr<TMSSQLTrigger> Trigger() {
        Ptr<TMSSQLTrigger> t(new TMSSQLTrigger);
        // The schema is attached before Loaded is called, so the trigger already belongs to its
        // schema when loading is declared finished.
        t->SetSchema(schema.get());
        t->Loaded();
        return t;
    }
};

QByteArray Read(const QString& path) {
    QFile f(path);
    // A file that can't be opened reads as empty, and the caller's search for the expected text
    // then fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(MSSQLSourceFiles, TriggerSavedAndLoadedBack) {
    TFileBench bench;
    Ptr<TMSSQLTrigger> t = bench.Trigger();
    t->SetName(QStringLiteral("trOrders"));
    t->SetFireTiming({tftAfter});
    t->SetFireOperations({tfoInsert, tfoUpdate});
    t->SetActive(false);
    t->SetNotForReplication(true);
    t->SetSource(QStringLiteral("SET NOCOUNT ON\r\nUPDATE Totals SET N = N + 1"));
    const QString path = bench.Path("tr.xml");
    t->SaveToXMLFile(path);
    const QByteArray text = Read(path);
    // The letters are written in a fixed order whatever order the set was given in: insert and
    // update come out as UI. After is written as A and the two booleans as 0 and 1.
    EXPECT_TRUE(text.contains("<TRIGGER SCHEMA_TYPE=\"4\" NAME=\"trOrders\" ACTIVE=\"0\" TIMING=\"A\" OPERATION=\"UI\" NOT_FOR_REPLICATION=\"1\"")) << text.constData();
    Ptr<TMSSQLTrigger> back = bench.Trigger();
    back->LoadFromXMLFile(path);
    EXPECT_EQ(back->GetName(), QStringLiteral("trOrders"));
    EXPECT_EQ(back->GetSource(), t->GetSource());
    EXPECT_EQ(back->GetFireTiming(), t->GetFireTiming());
    EXPECT_EQ(back->GetFireOperations(), t->GetFireOperations());
    EXPECT_FALSE(back->GetActive());
    EXPECT_TRUE(back->GetNotForReplication());
    // an empty timing goes as an empty text and comes back empty (which the checks report)
    back->SetFireTiming({});
    back->SaveToXMLFile(path);
    Ptr<TMSSQLTrigger> empty = bench.Trigger();
    empty->LoadFromXMLFile(path);
    EXPECT_TRUE(empty->GetFireTiming().IsEmpty());
}

// Letters in any order; booleans as numbers or "true"; missing attributes read as empty
TEST(MSSQLSourceFiles, TriggerFileValues) {
    // The two booleans follow different rules: ACTIVE counts 2 as true, whereas
    // NOT_FOR_REPLICATION takes 1 or "true" in any case and reads "yes" as false. The last row has
    // no ACTIVE and comes back inactive.
    const struct {
        const char* attributes;
        TKLR_TriggerFireOperations operations;
        bool notForReplication;
        bool active;
    } cases[] = {
        {"OPERATION=\"IU\" NOT_FOR_REPLICATION=\"True\" ACTIVE=\"1\"", {tfoInsert, tfoUpdate}, true, true},
        {"OPERATION=\"UI\" NOT_FOR_REPLICATION=\"yes\" ACTIVE=\"2\"", {tfoInsert, tfoUpdate}, false, true},
        {"OPERATION=\"D\" NOT_FOR_REPLICATION=\"0\"", {tfoDelete}, false, false},
    };
    TFileBench bench;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Line breaks are written as character references because an XML parser turns a raw line
        // break inside an attribute into a blank. Two pairs go in and one is expected back: the
        // break at the very end is dropped.
        const QString path = bench.Write("v.xml", QByteArray("<?xml version=\"1.0\"?>\n<TRIGGER SCHEMA_TYPE=\"4\" NAME=\"t\" TIMING=\"I\" ") +
                                                      c.attributes + " SOURCE=\"SELECT 1&#013;&#010;SELECT 2&#013;&#010;\"/>\n");
        Ptr<TMSSQLTrigger> t = bench.Trigger();
        t->LoadFromXMLFile(path);
        EXPECT_EQ(t->GetFireOperations(), c.operations);
        EXPECT_EQ(t->GetFireTiming(), TKLR_TriggerFireTiming{tftInsteadOf});
        EXPECT_EQ(t->GetNotForReplication(), c.notForReplication);
        EXPECT_EQ(t->GetActive(), c.active);
        EXPECT_EQ(t->GetSource(), QStringLiteral("SELECT 1\r\nSELECT 2"));
    }
}

TEST(MSSQLSourceFiles, RoutinesSavedAndLoadedBack) {
    TFileBench bench;
    // One text holds an empty line, an indent and the characters that XML has to escape, so losing
    // any of them makes the line lists differ.
    const QString source = QStringLiteral("CREATE PROCEDURE p1 AS\r\n  SELECT 1\r\n\r\n  SELECT '<&\">'");
    auto p = LoadedRoutine<TMSSQLStoredProcedure>(*bench.schema, QStringLiteral("p1"), source);
    p->SaveToXMLFile(bench.Path("p.xml"));
    // NAME comes before SCHEMA_TYPE here, the reverse of the trigger's file. The search is by
    // exact bytes, so the order of the attributes is part of what is checked.
    EXPECT_TRUE(Read(bench.Path("p.xml")).contains("<STORED_PROCEDURE NAME=\"p1\" SCHEMA_TYPE=\"4\" SOURCE="));
    // Starts with another name and no source, so the values compared below can only have come from
    // the file.
    auto back = LoadedRoutine<TMSSQLStoredProcedure>(*bench.schema, QStringLiteral("other"), QString());
    back->LoadFromXMLFile(bench.Path("p.xml"));
    EXPECT_EQ(back->GetName(), QStringLiteral("p1"));
    EXPECT_EQ(back->Source().Lines(), p->Source().Lines());

    auto f = LoadedRoutine<TMSSQLStoredFunction>(*bench.schema, QStringLiteral("f1"), QStringLiteral("CREATE FUNCTION f1() RETURNS int\r\nAS BEGIN RETURN 1 END"));
    f->SaveToXMLFile(bench.Path("f.xml"));
    auto fback = LoadedRoutine<TMSSQLStoredFunction>(*bench.schema, QStringLiteral("x"), QString());
    fback->LoadFromXMLFile(bench.Path("f.xml"));
    EXPECT_EQ(fback->GetName(), QStringLiteral("f1"));
    EXPECT_EQ(fback->Source().Lines(), f->Source().Lines());
}

// A file of another kind or of another server's module is refused with the kind's text, the
// object as it was
TEST(MSSQLSourceFiles, OtherFilesRefused) {
    TFileBench bench;
    auto p = LoadedRoutine<TMSSQLStoredProcedure>(*bench.schema, QStringLiteral("p1"), QStringLiteral("CREATE PROCEDURE p1 AS SELECT 1"));
    p->SaveToXMLFile(bench.Path("p.xml"));
    // The element is the right one for a trigger and only SCHEMA_TYPE differs, so this file is
    // refused by its number and not by its kind.
    const QString fbTrigger = bench.Write("fb.xml", "<?xml version=\"1.0\"?>\n<TRIGGER SCHEMA_TYPE=\"2\" NAME=\"t\" SOURCE=\"x\"/>\n");
    // A missing SCHEMA_TYPE is refused just as a wrong one is, and not taken for this server's.
    const QString noType = bench.Write("nt.xml", "<?xml version=\"1.0\"?>\n<STORED_FUNCTION NAME=\"f\" SOURCE=\"x\"/>\n");
    auto f = LoadedRoutine<TMSSQLStoredFunction>(*bench.schema, QStringLiteral("f1"), QStringLiteral("CREATE FUNCTION f1() RETURNS int AS BEGIN RETURN 1 END"));
    Ptr<TMSSQLTrigger> t = bench.Trigger();
    t->SetName(QStringLiteral("kept"));
    const struct {
        std::function<void()> load;
        const char* message;
    } cases[] = {
        {[&] { f->LoadFromXMLFile(bench.Path("p.xml")); }, "File is not an MS SQL function file."},
        {[&] { f->LoadFromXMLFile(noType); }, "File is not an MS SQL function file."},
        {[&] { t->LoadFromXMLFile(fbTrigger); }, "File is not an MS SQL Server trigger file."},
        {[&] { t->LoadFromXMLFile(bench.Path("p.xml")); }, "File is not an MS SQL Server trigger file."},
        {[&] { p->LoadFromXMLFile(fbTrigger); }, "File is not an MS SQL procedure file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.load();
            // Reached only when the load raised nothing; without it a file that was quietly
            // accepted would pass.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
    // Checked after all five refusals. Every file carries a name other than its target's, so a
    // load that set the name before refusing would show here, for example f turned into p1.
    EXPECT_EQ(f->GetName(), QStringLiteral("f1"));
    EXPECT_EQ(t->GetName(), QStringLiteral("kept"));
    EXPECT_EQ(p->GetName(), QStringLiteral("p1"));
}
