#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrTestSupport.h"
#include "tvXMLParser.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString AllLatin1() {
    QString s;
    for (int i = 0; i < 256; ++i) s += QChar(char16_t(i));
    return s;
}

// The tree as one line per node (indented by depth) with its attributes, for comparisons
QString Dump(const TtvXMLNode* n, int depth = 0) {
    QString r;
    for (int i = 0; i < n->GetNodeCount(); ++i) {
        const TtvXMLNode* c = n->GetNode(i);
        r += QString(depth * 2, QLatin1Char(' ')) + c->TagName() + QLatin1Char('@') +
             QString::number(c->Level());
        for (int j = 0; j < c->GetAttributeCount(); ++j)
            r += QLatin1Char(' ') + c->GetAttribute(j)->Name() + QLatin1String("=[") +
                 c->GetAttribute(j)->GetAsString() + QLatin1Char(']');
        r += QLatin1Char('\n') + Dump(c, depth + 1);
    }
    return r;
}



}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing

TEST(XmlWrite, DocumentIsWrittenByteForByte) {
    klrtest::TempDir dir;
    TtvXMLFile doc;
    TtvXMLNode* root = doc.AddNode(QStringLiteral("Databases"));
    TtvXMLNode* db = root->AddNode(QStringLiteral("database"));
    db->SetLevel(1);
    db->AddAttribute(QStringLiteral("Name"), QStringLiteral("Employee's \"main\" <db> & co"));
    db->AddAttribute(QStringLiteral("sql"), QStringLiteral("select 1\r\nfrom x\n"));
    db->AddAttribute(QStringLiteral("PASSWORD"), QStringLiteral("JK\x01"), true);
    TtvXMLNode* opts = db->AddNode(QStringLiteral("RegOptions"));
    opts->SetLevel(2);
    opts->AddAttribute(QStringLiteral("PORT"), QStringLiteral("3050"));
    root->AddNode(QStringLiteral("empty"));
    doc.SaveToFile(dir.File(QStringLiteral("fbdbs27.klr")));

    const QByteArray expected =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
        "<DATABASES>\r\n"
        "        <DATABASE Name=\"Employee's &quot;main&quot; &lt;db&gt; &amp; co\" "
        "sql=\"select 1&#013;&#010;from x&#010;\" PASSWORD=\"4A4B01\">\r\n"
        "                <REGOPTIONS PORT=\"3050\">\r\n"
        "                </REGOPTIONS>\r\n"
        "        </DATABASE>\r\n"
        "<EMPTY>\r\n"
        "</EMPTY>\r\n"
        "</DATABASES>\r\n";
    EXPECT_EQ(ReadAll(dir.File(QStringLiteral("fbdbs27.klr"))), expected);
    EXPECT_EQ(doc.SaveToBytes(), expected);
    // Saving leaves no temporary file behind
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{QStringLiteral("fbdbs27.klr")});
}

TEST(XmlWrite, RootTagDecidesWhetherTheDocumentHasLinesOfItsOwn) {
    struct Case {
        const char* root;
        QByteArray expected;
    } cases[] = {
        {"", "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<A>\r\n</A>\r\n<B>\r\n</B>\r\n"},
        {"sqlpages",
         "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<SQLPAGES>\r\n<A>\r\n</A>\r\n<B>\r\n</B>\r\n"
         "</SQLPAGES>\r\n"},
    };
    for (const Case& c : cases) {
        TtvXMLFile doc(QString::fromLatin1(c.root));
        doc.AddNode(QStringLiteral("a"));
        doc.AddNode(QStringLiteral("b"));
        EXPECT_EQ(doc.SaveToBytes(), c.expected) << c.root;
    }
    TtvXMLFile empty;
    EXPECT_EQ(empty.SaveToBytes(), QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"));
}

TEST(XmlWrite, GetStringsIsRebuiltAtEachCallAndIndentsByLevel) {
    TtvXMLNode node(QStringLiteral("trigger"));
    node.SetLevel(1);
    node.AddAttribute(QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(node.GetStrings(),
              (QStringList{QStringLiteral("        <TRIGGER x=\"1\">"), QStringLiteral("        </TRIGGER>")}));
    node.SetLevel(-3);  // never a negative indentation
    node.AddNode(QStringLiteral("c"));
    EXPECT_EQ(node.GetStrings(), (QStringList{QStringLiteral("<TRIGGER x=\"1\">"), QStringLiteral("<C>"),
                                              QStringLiteral("</C>"), QStringLiteral("</TRIGGER>")}));
}

TEST(XmlWrite, FailedSaveRaisesItsOwnErrorAndKeepsTheOldFile) {
    klrtest::TempDir dir;
    TtvXMLFile doc;
    doc.AddNode(QStringLiteral("new"));
    EXPECT_THROW(doc.SaveToFile(dir.File(QStringLiteral("missing/x.xml"))), EtvXMLFileWriteError);

    // A name this long leaves no room for the temporary file beside it, so the save fails
    // before the old file is touched
    const QString path = dir.File(QString(250, QLatin1Char('f')));
    WriteAll(path, "old contents");
    try {
        doc.SaveToFile(path);
        FAIL() << "save did not fail";
    } catch (const EtvXMLFileWriteError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
    }
    EXPECT_EQ(ReadAll(path), QByteArray("old contents"));
}

// ---------------------------------------------------------------------------------------------
// Values

TEST(XmlValues, TextValuesSurviveSaveAndLoad) {
    const QString values[] = {
        QStringLiteral("a \"quoted\" <tag> & more\r\nsecond line\nthird\r"),
        QStringLiteral("&amp; &quot; &#010; &lt; literally"),
        QStringLiteral("it's 'single' quoted\ttab"),
        QStringLiteral("  leading and trailing blanks  "),
        QString(),
        AllLatin1(),
        QString::fromUtf8("Grüße, 日本語, emoji \xF0\x9F\x98\x80"),
    };
    klrtest::TempDir dir;
    for (const QString& v : values) {
        TtvXMLFile doc;
        TtvXMLNode* n = doc.AddNode(QStringLiteral("STORED_PROCEDURE"));
        n->AddAttribute(QStringLiteral("SOURCE"), v);
        n->AddAttribute(QStringLiteral("AFTER"), QStringLiteral("x"));
        doc.SaveToFile(dir.File(QStringLiteral("p.xml")));
        TtvXMLFile back;
        back.LoadFromFile(dir.File(QStringLiteral("p.xml")));
        ASSERT_EQ(back.GetNodeCount(), 1);
        const TtvXMLNode* b = back.GetNode(0);
        ASSERT_EQ(b->GetAttributeCount(), 2);
        EXPECT_EQ(b->GetAttribute(0)->GetAsString(), v) << v.toStdString();
        EXPECT_EQ(b->GetAttribute(1)->GetAsString(), QStringLiteral("x"));
    }
}

TEST(XmlValues, HexForm) {
    struct Case {
        const char* digits;
        QString value;
    } ok[] = {
        {"4A4B", QStringLiteral("JK")},
        {"", QString()},
        {"00FF7F80", QString::fromLatin1("\0\xFF\x7F\x80", 4)},
    };
    for (const Case& c : ok) {
        TtvXMLAttribute a(QStringLiteral("V"), true, QString());
        a.SetAsHexString(QString::fromLatin1(c.digits));
        EXPECT_EQ(a.GetAsString(), c.value) << c.digits;
        EXPECT_EQ(a.GetAsHexString(), QString::fromLatin1(c.digits));
    }
    struct Bad {
        const char* digits;
        const char* message;
    } bad[] = {
        {"4a4b", "Unknown character in TtvXMLAttribute.SetAsHexString (a)"},
        {"4A4G", "Unknown character in TtvXMLAttribute.SetAsHexString (G)"},
        {"4A4", "Unknown character in TtvXMLAttribute.SetAsHexString ()"},
        {"4A 4B", "Unknown character in TtvXMLAttribute.SetAsHexString ( )"},
    };
    for (const Bad& c : bad) {
        TtvXMLAttribute a(QStringLiteral("V"), true, QStringLiteral("kept"));
        try {
            a.SetAsHexString(QString::fromLatin1(c.digits));
            ADD_FAILURE() << c.digits << " was accepted";
        } catch (const EtvXMLError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
        EXPECT_EQ(a.GetAsString(), QStringLiteral("kept")) << c.digits;
    }
    // Text that is not a byte string is written as its UTF-8 bytes
    TtvXMLAttribute u(QStringLiteral("V"), true, QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"));
    EXPECT_EQ(u.GetAsHexString(), QStringLiteral("C3A9E282AC"));
}

TEST(XmlValues, EveryByteSurvivesTheHexFormInAFile) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) bytes += char(i);
    TtvXMLFile doc;
    TtvXMLNode* n = doc.AddNode(QStringLiteral("ROW"));
    TtvXMLAttribute* a = n->AddAttribute(QStringLiteral("BLOB"), QString(), true);
    a->SetAsBytes(bytes);
    TtvXMLFile back;
    back.LoadFromBytes(doc.SaveToBytes());
    TtvXMLAttribute* b = back.GetNode(0)->AttributeByName(QStringLiteral("blob"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetAsString().size(), 512);
    b->SetAsHexString(b->GetAsString());
    EXPECT_EQ(b->GetAsBytes(), bytes);
}

TEST(XmlValues, TypedReads) {
    struct Case {
        const char* value;
        bool boolean;
        qint32 integer;
    } cases[] = {
        {"1", true, 1},        {"TRUE", true, 0},     {"true", true, 0},
        {"True", true, 0},     {"0", false, 0},       {"yes", false, 0},
        {"", false, 0},        {"2", false, 2},       {"-17", false, -17},
        {"+8", false, 8},      {"12abc", false, 0},   {" 5", false, 0},
        {"2147483647", false, 2147483647},            {"-2147483648", false, INT32_MIN},
        {"2147483648", false, 0},                     {"99999999999999999999", false, 0},
        {"-", false, 0},       {"0x10", false, 0},    {"false", false, 0},
    };
    for (const Case& c : cases) {
        TtvXMLAttribute a(QStringLiteral("V"), false, QString::fromLatin1(c.value));
        EXPECT_EQ(a.GetAsBoolean(), c.boolean) << c.value;
        EXPECT_EQ(a.GetAsInteger(), c.integer) << c.value;
    }
    // Reads through a missing attribute
    TtvXMLNode n(QStringLiteral("X"));
    EXPECT_EQ(TtvXMLAttribute::GetAsString(n.AttributeByName(QStringLiteral("NONE"))), QString());
    EXPECT_EQ(TtvXMLAttribute::GetAsInteger(n.AttributeByName(QStringLiteral("NONE"))), 0);
    EXPECT_FALSE(TtvXMLAttribute::GetAsBoolean(n.AttributeByName(QStringLiteral("NONE"))));
    n.AddAttribute(QStringLiteral("N"), QStringLiteral("42"));
    EXPECT_EQ(TtvXMLAttribute::GetAsInteger(n.AttributeByName(QStringLiteral("n"))), 42);
}

// A number read where a file must hold one: what GetAsInteger would read as 0 without being a
// zero raises, naming the attribute, its text and the file
TEST(XmlValues, CheckedNumbersRaiseForWhatIsNotANumber) {
    struct Case {
        const char* value;
        bool number;
        qint32 integer;
    } cases[] = {
        {"0", true, 0},      {"-0", true, 0},      {"+0", true, 0},  {"000", true, 0},
        {"17", true, 17},    {"-2147483648", true, INT32_MIN},       {"abc", false, 0},
        {"", false, 0},      {" 5", false, 0},     {"0 ", false, 0}, {"2147483648", false, 0},
        {"-", false, 0},     {"1.5", false, 0},    {"0x0", false, 0},
    };
    for (const Case& c : cases) {
        const TtvXMLAttribute a(QStringLiteral("ROWS"), false, QString::fromLatin1(c.value));
        if (c.number) {
            EXPECT_EQ(a.GetAsCheckedInteger(QStringLiteral("p.tdg")), c.integer) << c.value;
            continue;
        }
        try {
            a.GetAsCheckedInteger(QStringLiteral("/home/u/p.tdg"));
            ADD_FAILURE() << "\"" << c.value << "\" was read as a number";
        } catch (const EtvXMLParseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The attribute ROWS in the file \"/home/u/p.tdg\" holds \"%1\", which is not a number.")
                                       .arg(QString::fromLatin1(c.value)));
        }
    }
}

// A number with a range (a count, an enumeration's ordinal) outside it raises rather than being
// wrapped into another value; what is not a number at all raises as above
TEST(XmlValues, CheckedNumbersInARangeRaiseOutsideItNamingTheRange) {
    struct Case {
        const char* value;
        qint32 min, max;
        const char* refused;  // the end of the message; null where the number is taken
    } cases[] = {
        {"0", 0, 9, nullptr},
        {"9", 0, 9, nullptr},
        {"-1", 0, 9, "holds \"-1\", which is not a number from 0 to 9."},
        {"10", 0, 9, "holds \"10\", which is not a number from 0 to 9."},
        {"255", 0, 9, "holds \"255\", which is not a number from 0 to 9."},
        {"2147483647", 0, INT32_MAX, nullptr},
        {"-5", 0, INT32_MAX, "holds \"-5\", which is not a number of 0 or more."},
        {"-2147483648", 1, INT32_MAX, "holds \"-2147483648\", which is not a number of 1 or more."},
        {"x", 0, 9, "holds \"x\", which is not a number."},
    };
    for (const Case& c : cases) {
        const TtvXMLAttribute a(QStringLiteral("SRC_DB_TYPE"), false, QString::fromLatin1(c.value));
        try {
            const qint32 v = a.GetAsCheckedInteger(QStringLiteral("/home/u/p.pmp"), c.min, c.max);
            EXPECT_EQ(c.refused, nullptr) << c.value << " was read as " << v;
            if (!c.refused) EXPECT_EQ(QString::number(v), QString::fromLatin1(c.value));
        } catch (const EtvXMLParseError& e) {
            ASSERT_NE(c.refused, nullptr) << c.value << ": " << e.Message().toStdString();
            EXPECT_EQ(e.Message().toStdString(),
                      "The attribute SRC_DB_TYPE in the file \"/home/u/p.pmp\" " + std::string(c.refused));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Nodes

TEST(XmlNodes, LookupsOwnershipAndLevels) {
    TtvXMLNode root{QString()};
    root.SetLevel(2);
    TtvXMLNode* a = root.AddNode(QStringLiteral("Query"));
    root.AddNode(QStringLiteral("QUERY"));  // replaced below
    EXPECT_EQ(a->Parent(), &root);
    EXPECT_EQ(a->Level(), 0);
    EXPECT_EQ(root.NodeByTagname(QStringLiteral("query")), a);  // the first one wins
    EXPECT_EQ(root.NodeByTagname(QStringLiteral("quer")), nullptr);
    // Only ASCII letters are folded
    root.AddNode(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(root.NodeByTagname(QString::fromUtf8("\xC3\x89T\xC3\x89")), nullptr);

    TtvXMLAttribute* x = root.AddAttribute(QStringLiteral("Name"), QStringLiteral("1"));
    root.AddAttribute(QStringLiteral("NAME"), QStringLiteral("2"));
    EXPECT_EQ(x->Level(), 3);
    EXPECT_EQ(root.AttributeByName(QStringLiteral("nAmE")), x);

    auto* replacement = new TtvXMLNode(QStringLiteral("other"));
    root.SetNode(1, replacement);
    EXPECT_EQ(root.GetNode(1), replacement);
    EXPECT_EQ(replacement->Parent(), &root);
    EXPECT_EQ(root.NodeByTagname(QStringLiteral("OTHER")), replacement);
    root.SetAttribute(1, new TtvXMLAttribute(QStringLiteral("Z"), false, QStringLiteral("z")));
    EXPECT_EQ(root.GetAttribute(1)->Name(), QStringLiteral("Z"));

    root.GetNode(2)->AddNode(QStringLiteral("grandchild"));
    root.SetNode(0, nullptr);  // an emptied slot is skipped by lookups, writing and freeing
    EXPECT_EQ(root.NodeByTagname(QStringLiteral("query")), nullptr);
    EXPECT_EQ(root.GetStrings().size(), 6);

    for (int bad : {-1, 3}) {
        EXPECT_THROW(root.GetNode(bad), EtvXMLError);
        EXPECT_THROW(root.SetNode(bad, nullptr), EtvXMLError);
    }
    EXPECT_THROW(root.GetAttribute(2), EtvXMLError);

    root.FreeAttributes();
    EXPECT_EQ(root.GetAttributeCount(), 0);
    EXPECT_EQ(root.GetNodeCount(), 3);
    root.AddAttribute(QStringLiteral("A"), QString());
    root.Clear();
    EXPECT_EQ(root.GetNodeCount() + root.GetAttributeCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(XmlRead, DeclarationChoosesTheFormat) {
    const QByteArray body =
        "<PROJECT NAME=\"a&amp;b\">\r\n"
        "<QUERY SQL=\"x\"></QUERY>\r\n"
        "</PROJECT>\r\n";
    struct Case {
        QByteArray text;
        TtvXMLVersion version;
        const char* tree;
    } cases[] = {
        {QByteArray(TtvXMLFile::Declaration) + "\r\n" + body, xmlv1,
         "PROJECT@0 NAME=[a&b]\n  QUERY@0 SQL=[x]\n"},
        // Without the declaration the same lines are the older format: levels from the depth,
        // and the end tag after the start tag on the QUERY line is not seen
        {body + "</PROJECT>\r\n", xmlv0, "PROJECT@1 NAME=[a&b]\n  QUERY@2 SQL=[x]\n"},
        // Only version "1.0" in double quotes followed by a blank is the current format; any
        // other declaration is skipped and the rest read in the older format
        {"<?xml version=\"1.0\"?>\r\n" + body + "</PROJECT>\r\n", xmlv0,
         "PROJECT@1 NAME=[a&b]\n  QUERY@2 SQL=[x]\n"},
        {"\xEF\xBB\xBF\r\n\r\n   " + QByteArray(TtvXMLFile::Declaration) + "\r" + body, xmlv1,
         "PROJECT@0 NAME=[a&b]\n  QUERY@0 SQL=[x]\n"},
    };
    for (const Case& c : cases) {
        TtvXMLFile doc;
        doc.LoadFromBytes(c.text);
        EXPECT_EQ(doc.Version(), c.version) << c.text.constData();
        EXPECT_EQ(Dump(&doc), QString::fromLatin1(c.tree)) << c.text.constData();
    }
}

TEST(XmlRead, SelfClosingTagDiffersBetweenFormats) {
    struct Case {
        const char* lines;
        const char* tree;
    } cases[] = {
        // Current format: "/>" closes the element, the next one is its sibling
        {"<?xml version=\"1.0\" standalone=\"yes\"?>\n<ITEM NAME=\"x\"/>\n<NEXT/>\n",
         "ITEM@0 NAME=[x]\nNEXT@0\n"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?>\n<ITEM/>\n<NEXT>\n</NEXT>\n", "ITEM@0\nNEXT@0\n"},
        // Older format: "/>" right after the tag name leaves the element open
        {"<ITEM />\n<NEXT>\n</NEXT>\n</ITEM>\n", "ITEM@1\n  NEXT@2\n"},
        {"<ITEM/>\n<NEXT>\n</NEXT>\n</ITEM>\n", "ITEM@1\n  NEXT@2\n"},
        // ... while a "/" that ends an attribute token closes it
        {"<ITEM NAME=\"x\"/>\n<NEXT>\n</NEXT>\n", "ITEM@1 NAME=[x]\nNEXT@1\n"},
    };
    for (const Case& c : cases) {
        TtvXMLFile doc;
        doc.LoadFromBytes(c.lines);
        EXPECT_EQ(Dump(&doc), QString::fromLatin1(c.tree)) << c.lines;
    }
}

TEST(XmlRead, CurrentFormatLines) {
    struct Case {
        const char* lines;
        const char* tree;
    } cases[] = {
        // text between tags is dropped; several tags on a line; blanks around "="
        {"<A>text<B X = \"1\"   Y=\"2\"/>more</A>", "A@0\n  B@0 X=[1] Y=[2]\n"},
        // an end tag's name is not checked, a blank in it is allowed
        {"<A>\n<B>\n</X >\n<C>\n</C>\n</A>", "A@0\n  B@0\n  C@0\n"},
        // single quotes are part of the value; tabs between attributes
        {"<A X=\"it's\"\tY=\"&quot;&#013;&#010;&lt;&gt;&amp;lt;\">\n</A>", "A@0 X=[it's] Y=[\"\r\n<>&lt;]\n"},
        // lines are trimmed, empty lines skipped, CR-only line ends
        {"\r\r   <A X=\"1\">   \r\r\t</A>\r", "A@0 X=[1]\n"},
    };
    for (const Case& c : cases) {
        TtvXMLFile doc;
        doc.LoadFromBytes(QByteArray(TtvXMLFile::Declaration) + "\r\n" + c.lines);
        EXPECT_EQ(Dump(&doc), QString::fromLatin1(c.tree)) << c.lines;
    }
}

TEST(XmlRead, LegacyFormatLines) {
    TtvXMLFile doc;
    doc.LoadFromBytes(
        "# registered databases\r\n"
        "<DATABASES>\r\n"
        "<DATABASE NAME=\"Emp &amp; co\" PATH='c:\\db\\emp.gdb' \"ROLE\"=x>\r\n"
        "  USER = 'SYS\"DBA' \r\n"
        "SQL=a &amp; b\r\n"
        "EMPTY=\r\n"
        "# a comment inside\r\n"
        "<OPTIONS A=1 B=\"two words\"/>\r\n"
        "<\"QUOTED\" C=3 D=\"open\r\n"
        "</QUOTED>\r\n"
        "</DATABASE>\r\n"
        "</DATABASES>\r\n");
    EXPECT_EQ(doc.Version(), xmlv0);
    EXPECT_EQ(Dump(&doc), QString::fromLatin1(
                              "DATABASES@1\n"
                              "  DATABASE@2 NAME=[Emp & co] PATH=[c:\\db\\emp.gdb] ROLE=[x] USER=[SYSDBA] "
                              "SQL=[a &amp; b] EMPTY=[]\n"
                              "    OPTIONS@3 A=[1] B=[two words]\n"
                              "    QUOTED@3 C=[3]\n"));
    EXPECT_EQ(doc.GetNode(0)->GetNode(0)->GetAttribute(0)->Level(), 3);
    EXPECT_EQ(doc.Lines().size(), 12);
    EXPECT_EQ(doc.Lines().at(3), QStringLiteral("  USER = 'SYS\"DBA' "));
}

TEST(XmlRead, MalformedTextRaisesAndKeepsWhatWasRead) {
    const QByteArray decl = QByteArray(TtvXMLFile::Declaration) + "\r\n";
    const QString firstLine =
        QStringLiteral("First line is not a tagged line. Insert a tag before inserting attributes.");
    struct Case {
        QByteArray text;
        QString message;
        int nodesKept;
    } cases[] = {
        {decl + "NAME=\"x\"\r\n<A>\r\n</A>\r\n", firstLine, 0},
        {"NAME=x\r\n<A>\r\n</A>\r\n", firstLine, 0},
        // older format
        {"<A>\r\nNAME x\r\n", QStringLiteral("Line 'NAME x' is not a key/value line."), 1},
        {"<A B=1  C=2>\r\n", QStringLiteral("Line '' is not a key/value line."), 1},
        {"<A B C=2>\r\n", QStringLiteral("Line 'B' is not a key/value line."), 1},
        {"<A>\r\n</A>\r\n</A>\r\n", QStringLiteral("Line '</A>' is not a well-formed tag line."), 1},
        {"<>\r\n", QStringLiteral("Line '<>' is not a well-formed tag line."), 0},
        // current format
        {decl + "<A B>\r\n", QStringLiteral("Line '<A B>' is not a well-formed tag line."), 1},
        {decl + "<A B=\"x>\r\n", QStringLiteral("Line '<A B=\"x>' is not a well-formed tag line."), 1},
        {decl + "<A B=\"x\"\r\n</A>\r\n", QStringLiteral("Line '<A B=\"x\"' is not a well-formed tag line."), 1},
        {decl + "<A>\r\n<B\r\n", QStringLiteral("Line '<B' is not a well-formed tag line."), 1},
        {decl + "<A>\r\n</A>\r\n</A>\r\n", QStringLiteral("Line '</A>' is not a well-formed tag line."), 1},
        {decl + "<A></A></A>\r\n", QStringLiteral("Line '<A></A></A>' is not a well-formed tag line."), 1},
        {decl + "< A>\r\n", QStringLiteral("Line '< A>' is not a well-formed tag line."), 0},
    };
    for (const Case& c : cases) {
        TtvXMLFile doc;
        try {
            doc.LoadFromBytes(c.text);
            ADD_FAILURE() << c.text.constData() << " was accepted";
        } catch (const EtvXMLParseError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text.constData();
        }
        EXPECT_EQ(doc.GetNodeCount(), c.nodesKept) << c.text.constData();
    }
}

// A document cut at any line end before its last closing tag is not read as whole, in either
// format; the message names the file. The whole document and one cut after its last line read.
TEST(XmlRead, ADocumentCutAtALineEndRaisesNamingTheFile) {
    klrtest::TempDir dir;
    const QByteArray current = QByteArray(TtvXMLFile::Declaration) +
                               "\r\n<DATABASES>\r\n        <DATABASE NAME=\"a\">\r\n                <REGOPTIONS/>\r\n"
                               "        </DATABASE>\r\n        <DATABASE NAME=\"b\"/>\r\n</DATABASES>\r\n";
    const QByteArray legacy = "<DATABASES>\r\n<DATABASE NAME=\"a\">\r\nUSER=x\r\n</DATABASE>\r\n</DATABASES>\r\n";
    for (const QByteArray& whole : {current, legacy}) {
        const QList<QByteArray> cuts = klrtest::CutsAtLineEnds(whole);
        // Cut after each line but the last, in the current format not after the declaration
        // alone, which leaves an empty document
        for (int keep = whole == legacy ? 1 : 2; keep <= cuts.size(); ++keep) {
            const QByteArray& cut = cuts[keep - 1];
            const QString path = dir.File(QStringLiteral("cut.klr"));
            WriteAll(path, cut);
            TtvXMLFile doc;
            try {
                doc.LoadFromFile(path);
                ADD_FAILURE() << "read as whole: " << cut.constData();
            } catch (const EtvXMLParseError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("The file \"%1\" ends before its closing tags.").arg(path)) << cut.constData();
            }
            // From memory without a name
            try {
                doc.LoadFromBytes(cut);
                ADD_FAILURE() << "read as whole: " << cut.constData();
            } catch (const EtvXMLParseError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("The file ends before its closing tags.")) << cut.constData();
            }
        }
        TtvXMLFile doc;
        EXPECT_NO_THROW(doc.LoadFromBytes(whole));
        EXPECT_EQ(doc.GetNodeCount(), 1);
    }
}

TEST(XmlRead, FilesAndStreams) {
    klrtest::TempDir dir;
    try {
        TtvXMLFile doc;
        doc.LoadFromFile(dir.File(QStringLiteral("none.klr")));
        FAIL() << "a missing file was read";
    } catch (const EtvXMLParseError&) {
        FAIL() << "a missing file is not a parse error";
    } catch (const EtvXMLFileOpenError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \""))) << e.what();
    }

    // A file of an older version in an 8-bit code page is read byte for byte
    const QString path = dir.File(QStringLiteral("old.klr"));
    WriteAll(path, "<A NAME=\"Caf\xE9\">\r\n</A>\r\n");
    TtvXMLFile doc;
    doc.LoadFromFile(path);
    EXPECT_EQ(doc.FileName(), path);
    EXPECT_EQ(doc.GetNode(0)->GetAttribute(0)->GetAsString(), QString::fromLatin1("Caf\xE9"));

    // Loading again replaces the tree; a stream is read from its position
    QByteArray text = "skipped" + QByteArray(TtvXMLFile::Declaration) + "\n<B/>\n";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(7);
    doc.LoadFromStream(buffer);
    EXPECT_EQ(Dump(&doc), QStringLiteral("B@0\n"));
    EXPECT_EQ(doc.Version(), xmlv1);
}

TEST(XmlRead, DeeplyNestedDocumentsAreReadWrittenAndFreed) {
    const int depth = 200000;
    QByteArray text = QByteArray(TtvXMLFile::Declaration) + "\r\n";
    text += QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "\r\n";
    auto doc = std::make_unique<TtvXMLFile>();
    doc->LoadFromBytes(text);
    int levels = 0;
    for (const TtvXMLNode* n = doc.get(); n->GetNodeCount() == 1; n = n->GetNode(0)) ++levels;
    EXPECT_EQ(levels, depth);
    const QByteArray saved = doc->SaveToBytes();
    EXPECT_EQ(saved.size(), qsizetype(sizeof("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n") - 1) +
                                qsizetype(depth) * (5 + 6));
    EXPECT_TRUE(saved.endsWith("</A>\r\n</A>\r\n"));
    doc.reset();
}
