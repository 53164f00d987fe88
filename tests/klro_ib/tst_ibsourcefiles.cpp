// Procedure and trigger source files: written and read back unchanged, and files of another kind,
// cut off or missing a part rejected with the message of their kind while the object keeps its
// state.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "IBRoutinesSupport.h"
#include "KlrTestSupport.h"
#include "tvXMLParser.h"
#include "uIBSTrigger.h"

using namespace ibtypes;
using namespace ibrout;

namespace {

// The exact text the loaders must raise. The tests compare it with EXPECT_EQ, so any change of
// wording in the loader has to be made here as well.
const QString kProcMessage = QStringLiteral("File is not an InterBase procedure file.");
const QString kTriggerMessage = QStringLiteral("File is not an InterBase trigger file.");

// Uses EXPECT and not ASSERT because a failing ASSERT returns without a value, which does not
// compile in a function that returns one. If the file can't be opened the test is marked failed,
// but the caller goes on with an empty array.
QByteArray ReadAll(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The ASSERT ends only this helper; the calling test goes on. Closing happens when f leaves its
// scope, so the bytes are written out before the caller loads the file.
void WriteAll(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The message of what loading raises; empty when nothing is raised
template <class T>
QString LoadError(T& object, const QString& file) {
    // Errors raised as Exception come back as their bare text, so they can be compared whole.
    // Errors of the XML package get the prefix "xml: ", which lets a test tell the two apart. Any
    // other exception passes through and fails the test.
    try {
        object.LoadFromXMLFile(file);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const EtvXMLError& e) {
        return QStringLiteral("xml: ") + e.Message();
    }
    return QString();
}

// Holds what is hard to keep in an XML attribute: <, &, >, both kinds of quotes, characters beyond
// ASCII and line breaks. Raw line breaks in an attribute are turned into spaces by a conforming
// XML reader, so the text survives only if they are written in a form that is read back as line
// breaks.
const QString kBody = QString::fromUtf8("BEGIN\r\n  /* a < b && c > d */\r\n  R = 'it''s \"quoted\" – ü';\r\n  SUSPEND;\r\nEND");

// Two input and two output parameters, and a name with quotes and umlauts. The tests rely on these
// counts and on the name starting with "Gr".
std::unique_ptr<TIBSProcedure> Sample(IKLR_Schema* s) {
    auto p = Procedure(s, QString::fromUtf8("Größe \"P\""), kBody);
    // The last value, 3, is the scale; the round trip reads it back as the text "3".
    AddParam(p.get(), {"A", rptIn, dtUnknown, 12, "", 16, 1, 3});
    AddParam(p.get(), {"B", rptIn, dtVarChar, 10});
    AddParam(p.get(), {"R", rptOut, dtVarChar, 40});
    AddParam(p.get(), {"N", rptOut, dtUnknown, 0, "", 8});
    p->Loaded();
    return p;
}

TEST(IBSProcedureFile, RoundTripKeepsNameBodyAndParameters) {
    klrtest::TempDir dir;
    auto s = Schema();
    auto p = Sample(s.get());
    const QString file = dir.File(QStringLiteral("p.xml"));
    p->SaveToXMLFile(file);
    const QByteArray bytes = ReadAll(file);
    // Attributes in their order on the top element: NAME, SCHEMA_TYPE, SOURCE
    const qsizetype name = bytes.indexOf("NAME="), type = bytes.indexOf("SCHEMA_TYPE="), source = bytes.indexOf("SOURCE=");
    // indexOf gives -1 for a missing attribute. Checking name >= 0 is enough, because the rising
    // chain then forces the other two positions above it. NAME= also occurs in the parameters, but
    // the search stops at the first one, which belongs to the top element.
    EXPECT_TRUE(name >= 0 && name < type && type < source) << bytes.constData();
    EXPECT_TRUE(bytes.contains("PARAMETERS")) << bytes.constData();

    TIBSProcedure q;
    q.SetSchema(s.get());
    q.New();
    ASSERT_EQ(LoadError(q, file), QString());
    EXPECT_EQ(q.GetName(), p->GetName());
    EXPECT_EQ(q.GetSource(), kBody);
    EXPECT_EQ(q.GetInputCount(), 2);
    EXPECT_EQ(q.GetOutputCount(), 2);
    // The generated statements are compared so that differences in the parameters show up without
    // checking each of their fields here.
    EXPECT_EQ(q.GetCreateSQL(), p->GetCreateSQL());
    EXPECT_EQ(q.GetInputParams()->Get(0)->GetScale(), QStringLiteral("3"));
    // The cast turns &q into the same interface pointer type that GetRoutine gives. The loaded
    // parameter must point to q itself, not to some object used while reading.
    EXPECT_EQ(q.GetInputParams()->Get(0)->GetRoutine(), static_cast<IKLR_Routine*>(&q));

    // Without parameters: an empty PARAMETERS element, read back without any
    auto bare = Procedure(s.get(), QStringLiteral("BARE"), QStringLiteral("BEGIN EXIT; END"));
    // Saves over the file of the first procedure. Content left over from it would show up as
    // parameters in r.
    bare->SaveToXMLFile(file);
    EXPECT_TRUE(ReadAll(file).contains("PARAMETERS"));
    TIBSProcedure r;
    r.SetSchema(s.get());
    r.New();
    ASSERT_EQ(LoadError(r, file), QString());
    EXPECT_EQ(r.GetParamCount(), 0);
    EXPECT_EQ(r.GetName(), QStringLiteral("BARE"));
}

TEST(IBSProcedureFile, LowerCaseInIsAnOutputParameter) {
    klrtest::TempDir dir;
    auto s = Schema();
    auto p = Sample(s.get());
    const QString file = dir.File(QStringLiteral("p.xml"));
    p->SaveToXMLFile(file);
    QByteArray bytes = ReadAll(file);
    // The quotes limit the replacement to whole attribute values. It changes both inputs, A and B,
    // so the counts go from 2 and 2 to 0 and 4: the direction is compared with regard to case.
    bytes.replace("\"IN\"", "\"in\"");
    WriteAll(file, bytes);
    TIBSProcedure q;
    q.SetSchema(s.get());
    q.New();
    ASSERT_EQ(LoadError(q, file), QString());
    EXPECT_EQ(q.GetInputCount(), 0);
    EXPECT_EQ(q.GetOutputCount(), 4);
}

TEST(IBSProcedureFile, BadFilesAreRejectedAndChangeNothing) {
    klrtest::TempDir dir;
    auto s = Schema();
    const QString file = dir.File(QStringLiteral("p.xml"));
    Sample(s.get())->SaveToXMLFile(file);
    const QByteArray good = ReadAll(file);
    // Keeps the bytes before the first occurrence of the given text. Here the file ends inside the
    // second parameter, with elements still open.
    auto cut = [&](const char* from) { return good.left(good.indexOf(from)); };
    // Removes an attribute from its name to its closing quote. For SCHEMA_TYPE="1" the opening
    // quote is 12 bytes after the start and the closing one 14, so 15 bytes go. It relies on
    // quotes inside a value being escaped in the file.
    auto without = [&](const QByteArray& attr) {
        QByteArray b = good;
        const qsizetype at = b.indexOf(attr);
        const qsizetype end = b.indexOf('"', b.indexOf('"', at) + 1);
        return b.remove(at, end - at + 1);
    };
    QByteArray noParams = good;
    // Renames the opening and the closing tag alike, so the XML stays well formed and only the
    // expected element is missing. The PARAMETER elements don't match, as they lack the final S.
    noParams.replace("PARAMETERS", "PARAMETERZ");
    struct Case {
        const char* title;
        QByteArray bytes;
        bool procMessage;  // else an XML error or our message
    } cases[] = {
        {"schema type 3", QByteArray(good).replace("SCHEMA_TYPE=\"1\"", "SCHEMA_TYPE=\"3\""), true},
        {"schema type a letter", QByteArray(good).replace("SCHEMA_TYPE=\"1\"", "SCHEMA_TYPE=\"X\""), true},
        {"no schema type", without("SCHEMA_TYPE="), true},
        {"wrong top element", QByteArray(good).replace("STORED_PROCEDURE", "TRIGGER"), true},
        {"no name", without(" NAME=\"Gr"), true},
        {"no source", without("SOURCE="), true},
        {"no parameters element", noParams, true},
        {"a parameter without its length", without("LENGTH="), true},
        {"not XML", QByteArray("this is no source file\r\n\x01\x02"), false},
        {"cut off", cut("PARAMETER NAME=\"B\""), false},
        {"empty", QByteArray(), false},
    };
    // Each turn writes the file anew and builds a fresh procedure, so no case sees what another
    // left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        WriteAll(file, c.bytes);
        // Name, body and parameter count all differ from those in the file, so a load that stops
        // halfway and leaves something behind is noticed.
        auto p = Procedure(s.get(), QStringLiteral("KEEP"), QStringLiteral("BEGIN EXIT; END"));
        AddParam(p.get(), {"X", rptIn, dtUnknown, 0, "", 8});
        // Ends the set-up in a clean state. Without it the added parameter could be mistaken for a
        // change made by the failed load when IsClean is checked.
        p->Loaded();
        const QString error = LoadError(*p, file);
        if (c.procMessage) EXPECT_EQ(error, kProcMessage);
        else EXPECT_TRUE(error == kProcMessage || error.startsWith(QLatin1String("xml: "))) << error.toStdString();
        EXPECT_EQ(p->GetName(), QStringLiteral("KEEP"));
        EXPECT_EQ(p->GetSource(), QStringLiteral("BEGIN EXIT; END"));
        EXPECT_EQ(p->GetParamCount(), 1);
        EXPECT_TRUE(p->IsClean());
    }
    // A missing file is the XML package's error
    auto p = Procedure(s.get(), QStringLiteral("KEEP"));
    EXPECT_TRUE(LoadError(*p, dir.File(QStringLiteral("none.xml"))).startsWith(QLatin1String("xml: ")));
}

// The setters run between Loading and Loaded, so the trigger comes out clean, as if it had been
// read from a database.
std::unique_ptr<TIBSTrigger> Trigger(IKLR_Schema* s) {
    auto t = std::make_unique<TIBSTrigger>();
    t->SetSchema(s);
    t->Loading();
    t->SetName(QString::fromUtf8("Trg \"ü\""));
    t->SetRelationName(QStringLiteral("T"));
    t->SetActive(false);
    t->SetPosition(7);
    t->SetFireTiming({tftBefore});
    t->SetFireOperations({tfoInsert});
    t->SetSource(kBody);
    t->Loaded();
    return t;
}

TEST(IBSTriggerFile, RoundTripAndLetters) {
    klrtest::TempDir dir;
    auto s = Schema();
    auto t = Trigger(s.get());
    const QString file = dir.File(QStringLiteral("t.xml"));
    t->SaveToXMLFile(file);
    const QByteArray bytes = ReadAll(file);
    EXPECT_TRUE(bytes.contains("TIMING=\"B\"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("OPERATION=\"I\"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("ACTIVE=\"0\""));
    EXPECT_FALSE(bytes.contains("\"T\""));  // the table is not part of the file

    TIBSTrigger u;
    u.SetSchema(s.get());
    u.New();
    ASSERT_EQ(LoadError(u, file), QString());
    EXPECT_EQ(u.GetName(), t->GetName());
    EXPECT_EQ(u.GetSource(), t->GetSource());
    EXPECT_FALSE(u.GetActive());
    EXPECT_EQ(u.GetPosition(), 7);
    EXPECT_EQ(u.GetFireTiming(), TKLR_TriggerFireTiming{tftBefore});
    EXPECT_EQ(u.GetFireOperations(), TKLR_TriggerFireOperations{tfoInsert});

    // The order of the letters doesn't matter and lower case letters don't count. An empty value
    // is accepted and gives an empty set, not an error.
    struct Case {
        const char* operation;
        TKLR_TriggerFireOperations expected;
    } cases[] = {
        {"DIU", {tfoDelete, tfoInsert, tfoUpdate}},
        {"UD", {tfoUpdate, tfoDelete}},
        {"diu", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        QByteArray b = bytes;
        b.replace("OPERATION=\"I\"", QByteArray("OPERATION=\"") + c.operation + "\"");
        WriteAll(file, b);
        TIBSTrigger v;
        v.SetSchema(s.get());
        v.New();
        ASSERT_EQ(LoadError(v, file), QString()) << c.operation;
        EXPECT_EQ(v.GetFireOperations(), c.expected) << c.operation;
    }
}

TEST(IBSTriggerFile, BadFilesAreRejectedAndChangeNothing) {
    klrtest::TempDir dir;
    auto s = Schema();
    const QString file = dir.File(QStringLiteral("t.xml"));
    Trigger(s.get())->SaveToXMLFile(file);
    const QByteArray good = ReadAll(file);
    // All these variants stay well-formed XML, so the trigger message alone is expected and no
    // error of the XML package. For the top element this takes renaming both tags.
    const struct {
        const char* title;
        QByteArray bytes;
    } cases[] = {
        {"schema type a letter", QByteArray(good).replace("SCHEMA_TYPE=\"1\"", "SCHEMA_TYPE=\"B\"")},
        {"wrong top element", QByteArray(good).replace("<TRIGGER", "<STORED_PROCEDURE").replace("</TRIGGER", "</STORED_PROCEDURE")},
        {"no position", QByteArray(good).replace("POSITION=", "PLACE=")},
        {"no source", QByteArray(good).replace("SOURCE=", "TEXT=")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WriteAll(file, c.bytes);
        auto t = Trigger(s.get());
        t->SetName(QStringLiteral("KEEP"));
        // Makes the new name part of the clean state, so IsClean at the end speaks only about the
        // failed load.
        t->Loaded();
        EXPECT_EQ(LoadError(*t, file), kTriggerMessage);
        EXPECT_EQ(t->GetName(), QStringLiteral("KEEP"));
        EXPECT_EQ(t->GetPosition(), 7);
        EXPECT_TRUE(t->IsClean());
    }
}

}  // namespace
