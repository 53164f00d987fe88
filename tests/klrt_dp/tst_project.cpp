// The data pump project: its name=value lists, its file written and read back, the older and
// hand-written forms the reader accepts, and the files it refuses.
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "KSecretStore.h"
#include "KlrTestSupport.h"
#include "tvXMLParser.h"
#include "uDataPumpProject.h"
#include "uProjectFile.h"
#include "uMangle.h"

namespace {

class SecretsScope {
public:
    SecretsScope() : Store(std::make_shared<TMemorySecretStore>()) { SetSecretStore(Store); }
    ~SecretsScope() { SetSecretStore(nullptr); }
    std::shared_ptr<TMemorySecretStore> Store;
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A project with a bit of everything, including texts that need escaping
void Fill(TDataPumpProject& p) {
    p.SrcDelimiter = dtDoubleQuotes;
    p.DestDelimiter = dtBrackets;
    p.SrcDBType = ctFirebird;
    p.DestDBType = ctMySQL;
    p.SrcParams.SetValue("SRC_CONNECT", "/data/emp\u00e9.fdb");
    p.SrcParams.SetValue("SRC_SERVER", "localhost");
    p.SrcParams.SetValue("SRC_PROTOCOL", "2");
    p.SrcParams.SetValue("SRC_ROLE", "R1");
    p.SrcParams.SetValue("SRC_DIALECT", "3");
    p.SrcParams.SetValue("SRC_CHARSET", "UTF8");
    p.SrcParams.SetValue("SRC_USER", "SYSDBA");
    p.DestParams.SetValue("DEST_CONNECT", "shop");
    p.DestParams.SetValue("DEST_SERVER", "db\"host");
    p.Options.SetValue("OPT_ROWS_PER_TRANSACTION", "500");
    p.Options.SetValue("OPT_DISABLE_TRIGGERS", "1");
    p.Options.SetValue("OPT_NAME1", "0");
    TDataPumpQuery* q = p.NewQuery();
    q->Name = "Big orders";
    q->SQL = "select * from ORDERS\r\nwhere AMOUNT > 100 and NOTE <> '<&>'";
    TDataPumpTransfer* t1 = p.NewTransfer();
    t1->SrcTable = "CUSTOMER";
    t1->SrcName = "CUSTOMER";
    t1->DestTable = "customer";
    t1->Where = "CITY = 'K\u00f6ln'";
    t1->OrderBy = "ID";
    t1->AddColumnMapping("ID", "id", false);
    t1->AddColumnMapping("NAME", "name", false);
    t1->AddColumnConst("created", "CURRENT_TIMESTAMP", false);
    TDataPumpTransfer* t2 = p.NewTransfer();
    t2->SrcName = "Big orders";
    t2->DestTable = "orders";
    t2->TurnOffIdentity = true;
    t2->AddColumnMapping("\"ORDER ID\"", "[order id]", true);
    t2->AddColumnConst("note", "'it''s'", false);
}

void ExpectSame(const TDataPumpProject& a, const TDataPumpProject& b) {
    EXPECT_EQ(a.SrcDelimiter, b.SrcDelimiter);
    EXPECT_EQ(a.DestDelimiter, b.DestDelimiter);
    EXPECT_EQ(a.SrcDBType, b.SrcDBType);
    EXPECT_EQ(a.DestDBType, b.DestDBType);
    EXPECT_EQ(a.SrcParams.Lines(), b.SrcParams.Lines());
    EXPECT_EQ(a.DestParams.Lines(), b.DestParams.Lines());
    EXPECT_EQ(a.Options.Lines(), b.Options.Lines());
    ASSERT_EQ(a.Queries.size(), b.Queries.size());
    for (size_t i = 0; i < a.Queries.size(); ++i) {
        EXPECT_EQ(a.Queries[i]->Name, b.Queries[i]->Name);
        EXPECT_EQ(a.Queries[i]->SQL, b.Queries[i]->SQL);
    }
    ASSERT_EQ(a.Transfers.size(), b.Transfers.size());
    for (size_t i = 0; i < a.Transfers.size(); ++i) {
        const auto& x = *a.Transfers[i];
        const auto& y = *b.Transfers[i];
        EXPECT_EQ(x.SrcTable, y.SrcTable);
        EXPECT_EQ(x.SrcName, y.SrcName);
        EXPECT_EQ(x.DestTable, y.DestTable);
        EXPECT_EQ(x.Where, y.Where);
        EXPECT_EQ(x.OrderBy, y.OrderBy);
        EXPECT_EQ(x.TurnOffIdentity, y.TurnOffIdentity);
        EXPECT_EQ(x.ColumnMappings.Lines(), y.ColumnMappings.Lines());
        EXPECT_EQ(x.ColumnConsts.Lines(), y.ColumnConsts.Lines());
        EXPECT_EQ(y.Project, &b);
    }
}

// Loads the text as a project file; answers the project (or throws what loading throws)
std::unique_ptr<TDataPumpProject> LoadText(const QByteArray& text) {
    klrtest::TempDir dir;
    const QString path = dir.File("p.pmp");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write");
    f.write(text);
    f.close();
    auto p = std::make_unique<TDataPumpProject>();
    p->LoadFromFile(path);
    return p;
}

const QByteArray kHead = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n";

QByteArray Root(const QByteArray& rootAttributes, const QByteArray& body) {
    return kHead + "<DATAPUMPPROJECT " + rootAttributes + ">\r\n" + body + "</DATAPUMPPROJECT>\r\n";
}

QByteArray Transfer(const QByteArray& attributes, const QByteArray& columns) {
    return "<DATATRANSFERS>\r\n<DATAPUMPTRANSFER srctab=\"A\" desttab=\"B\" orderby=\"\" where=\"\" " + attributes +
           ">\r\n<columns>\r\n" + columns + "</columns>\r\n</DATAPUMPTRANSFER>\r\n</DATATRANSFERS>\r\n";
}

}  // namespace

TEST(DataPumpProject, NameValueListsReplaceInPlaceAndRemoveOnEmpty) {
    TDataPumpProject p;
    TDataPumpTransfer* t = p.NewTransfer();
    t->AddColumnMapping("A", "x", false);
    t->AddColumnMapping("B", "y", false);
    t->AddColumnMapping("a", "z", false);  // the same source column, other case
    EXPECT_EQ(t->ColumnMappings.Lines(), QStringList({"a=z", "B=y"})) << "the entry keeps its place";
    EXPECT_FALSE(t->TurnOffIdentity);
    t->AddColumnConst("c", "1", true);
    EXPECT_TRUE(t->TurnOffIdentity);
    t->AddColumnMapping("C", "w", false);
    EXPECT_TRUE(t->TurnOffIdentity) << "the identity flag is or-ed, never cleared";
    t->ColumnMappings.SetValue("b", "");
    EXPECT_EQ(t->ColumnMappings.Lines(), QStringList({"a=z", "C=w"}));
    EXPECT_EQ(t->ColumnMappings.Values("missing"), QString());
    EXPECT_EQ(t->Project, &p);
}

TEST(DataPumpProject, QueryByNameIsExactAndFindsTheLastOfEqualNames) {
    TDataPumpProject p;
    TDataPumpQuery* a = p.NewQuery();
    a->Name = "Q";
    TDataPumpQuery* b = p.NewQuery();
    b->Name = "Q";
    p.NewQuery()->Name = "other";
    EXPECT_EQ(p.QueryByName("Q"), b);
    EXPECT_EQ(p.QueryByName("q"), nullptr);
    EXPECT_EQ(p.QueryByName(""), nullptr);
}

TEST(DataPumpProject, SaveAndLoadGiveTheSameProject) {
    SecretsScope secrets;
    klrtest::TempDir dir;
    const QString path = dir.File("p.pmp");
    TDataPumpProject a;
    Fill(a);
    a.SaveToFile(path);
    TDataPumpProject b;
    b.LoadFromFile(path);
    ExpectSame(a, b);
    ASSERT_NE(b.QueryByName(b.Transfers[1]->SrcName), nullptr);
    EXPECT_TRUE(b.Transfers[1]->SrcTable.isEmpty());
    // Saving what was loaded writes the same bytes again
    const QByteArray first = ReadAll(path);
    b.SaveToFile(path);
    EXPECT_EQ(ReadAll(path), first);
}

TEST(DataPumpProject, TheFileHasThePackagesFormatWithTheProjectsDepths) {
    SecretsScope secrets;
    TDataPumpProject p;
    p.SrcDBType = ctFirebird;
    p.DestDBType = ctMySQL;
    p.SrcParams.SetValue("SRC_CONNECT", "a.fdb");
    p.DestParams.SetValue("DEST_CONNECT", "shop");
    p.Options.SetValue("OPT_DISABLE_TRIGGERS", "1");
    TDataPumpQuery* q = p.NewQuery();
    q->Name = "q";
    q->SQL = "select \"X\" from T where A < 1";
    TDataPumpTransfer* t = p.NewTransfer();
    t->SrcTable = "T";
    t->SrcName = "T";
    t->DestTable = "U";
    t->AddColumnMapping("X", "Y", false);
    t->AddColumnConst("Z", "'a&b'", false);
    p.BuildXMLTree();
    const QByteArray expected =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
        "<DATAPUMPPROJECT SRCDELIMITER=\"0\" DESTDELIMITER=\"0\" SRC_DB_TYPE=\"4\" DEST_DB_TYPE=\"7\" SRC_CONNECT=\"a.fdb\" DEST_CONNECT=\"shop\">\r\n"
        "        <OPTIONS OPT_DISABLE_TRIGGERS=\"1\">\r\n"
        "        </OPTIONS>\r\n"
        "        <QUERIES>\r\n"
        "                <QUERY name=\"q\" sql=\"select &quot;X&quot; from T where A &lt; 1\">\r\n"
        "                </QUERY>\r\n"
        "        </QUERIES>\r\n"
        "        <DATATRANSFERS>\r\n"
        "                <DATAPUMPTRANSFER srctab=\"T\" srcname=\"T\" desttab=\"U\" orderby=\"\" where=\"\" TURN_OFF_IDENTITY=\"0\">\r\n"
        "                        <COLUMNS>\r\n"
        "                                <MAPPING srccol=\"X\" destcol=\"Y\">\r\n"
        "                                </MAPPING>\r\n"
        "                                <CONST destcol=\"Z\" CONST=\"'a&amp;b'\">\r\n"
        "                                </CONST>\r\n"
        "                        </COLUMNS>\r\n"
        "                </DATAPUMPTRANSFER>\r\n"
        "        </DATATRANSFERS>\r\n"
        "</DATAPUMPPROJECT>\r\n";
    EXPECT_EQ(p.XMLFile->SaveToBytes(), expected);
}

TEST(DataPumpProject, PasswordsGoToTheSecretStoreNeverIntoTheFile) {
    SecretsScope secrets;
    klrtest::TempDir dir;
    const QString path = dir.File("p.pmp");
    TDataPumpProject a;
    Fill(a);
    a.SrcParams.SetValue("SRC_PASS", "stale");  // a caller's leftover never reaches the file
    a.SrcPassword = "s3cret";
    a.DestPassword = "d\u00e9st";
    ASSERT_TRUE(a.SaveToFile(path));
    const QByteArray file = ReadAll(path);
    EXPECT_FALSE(file.contains("PASS"));
    EXPECT_FALSE(file.contains("s3cret"));
    EXPECT_EQ(secrets.Store->Count(), 2);
    TDataPumpProject b;
    b.LoadFromFile(path);
    EXPECT_EQ(b.SrcPassword, "s3cret");
    EXPECT_EQ(b.DestPassword, "d\u00e9st");
    // An empty password removes its key
    b.DestPassword.clear();
    b.SaveToFile(path);
    EXPECT_EQ(secrets.Store->Count(), 1);

    // Without a keyring the file is written all the same, and the caller is told which
    // passwords were not stored
    secrets.Store->SetAvailable(false);
    TDataPumpProject c;
    Fill(c);
    c.SrcPassword = "x";
    EXPECT_FALSE(c.SaveToFile(dir.File("q.pmp")));
    EXPECT_TRUE(QFile::exists(dir.File("q.pmp")));
    c.DestPassword = "y";
    TSecretsNotStored notStored;
    EXPECT_FALSE(c.SaveToFile(dir.File("q.pmp"), &notStored));
    EXPECT_EQ(notStored.Keys, (QStringList{TDataPumpProject::SecretKey(dir.File("q.pmp"), true),
                                           TDataPumpProject::SecretKey(dir.File("q.pmp"), false)}));
    EXPECT_TRUE(notStored.NoKeyring);
}

TEST(DataPumpProject, AnOlderFilesScrambledPasswordIsReadAndMovesToTheStoreOnSaving) {
    SecretsScope secrets;
    klrtest::TempDir dir;
    const QString path = dir.File("old.pmp");
    const QString scrambled = QString::fromLatin1(EncodePassword("masterkey"));
    TtvXMLFile doc;
    TtvXMLNode* root = doc.AddNode("datapumpproject");
    root->AddAttribute("SRC_DB_TYPE", "4");
    root->AddAttribute("SRC_PASS", scrambled);
    root->AddAttribute("DEST_DB_TYPE", "0");
    root->AddAttribute("DEST_PASS", QString::fromLatin1(EncodePassword("odbcpw")));
    root->AddNode("DATATRANSFERS");
    doc.SaveToFile(path);
    TDataPumpProject p;
    p.LoadFromFile(path);
    EXPECT_EQ(p.SrcPassword, "masterkey");
    EXPECT_EQ(p.DestPassword, "odbcpw");
    EXPECT_EQ(p.SrcParams.Values("SRC_PASS"), QString());
    p.SaveToFile(path);
    EXPECT_FALSE(ReadAll(path).contains("PASS"));
    EXPECT_EQ(secrets.Store->Read(TDataPumpProject::SecretKey(path, true)).Secret, "masterkey");
    // A caller's password wins over the stored one
    TDataPumpProject q;
    q.SrcPassword = "override";
    q.LoadFromFile(path);
    EXPECT_EQ(q.SrcPassword, "override");
}

// The reader's rules on hand-written and older files
struct ReadCase {
    const char* Name;
    QByteArray Root;
    QByteArray Body;
    std::function<void(const TDataPumpProject&)> Check;
};

TEST(DataPumpProject, TheReaderFollowsItsRulesForEachForm) {
    SecretsScope secrets;
    const std::vector<ReadCase> cases = {
        {"tns in lower case is a direct Oracle connection",
         "SRC_DB_TYPE=\"8\" SRC_CONNECT_TYPE=\"tns\" SRC_CONNECT=\"orcl\" SRC_HOST=\"h\" SRC_PORT=\"1521\" SRC_SID=\"X\" SRC_USER=\"u\" SRC_PASS=\"p\"",
         Transfer("", ""),
         [](const TDataPumpProject& p) {
             EXPECT_EQ(p.SrcParams.Lines(), QStringList({"SRC_CONNECT_TYPE=DIRECT", "SRC_HOST=h", "SRC_PORT=1521",
                                                         "SRC_SID=X", "SRC_USER=u"}));
             EXPECT_TRUE(p.SrcPassword.isEmpty()) << "an Oracle side keeps no password";
         }},
        {"exactly TNS reads the TNS name",
         "DEST_DB_TYPE=\"8\" DEST_CONNECT_TYPE=\"TNS\" DEST_CONNECT=\"orcl\" DEST_HOST=\"h\"", Transfer("", ""),
         [](const TDataPumpProject& p) {
             EXPECT_EQ(p.DestParams.Lines(), QStringList({"DEST_CONNECT_TYPE=TNS", "DEST_CONNECT=orcl"}));
         }},
        {"a NexusDB protocol is kept unchanged", "SRC_DB_TYPE=\"9\" SRC_CONNECT_TYPE=\"tcp\" SRC_SCHEMA=\"db\"",
         Transfer("", ""),
         [](const TDataPumpProject& p) {
             EXPECT_EQ(p.SrcParams.Lines(), QStringList({"SRC_CONNECT_TYPE=tcp", "SRC_SCHEMA=db"}));
         }},
        {"no SRC_DB_TYPE: undefined and no source settings", "SRC_CONNECT=\"x\" DEST_DB_TYPE=\"5\" DEST_CONNECT=\"d\" DEST_USER=\"u\"",
         Transfer("", ""),
         [](const TDataPumpProject& p) {
             EXPECT_EQ(p.SrcDBType, ctUndefined);
             EXPECT_TRUE(p.SrcParams.IsEmpty());
             EXPECT_EQ(p.DestDBType, ctMSSQL);
             EXPECT_EQ(p.DestParams.Lines(), QStringList({"DEST_CONNECT=d"})) << "MS SQL Server reads no user";
             EXPECT_EQ(p.SrcDelimiter, dtNone);
         }},
        {"older root options and the OPTIONS element",
         "OPT_ROWS_PER_TRANSACTION=\"50\" OPT_NAME2=\"1\" OPT_EMPTY_TABLES_BEFORE_TRANSFER=\"1\" SRCDELIMITER=\"2\"",
         "<options OPT_NAME2=\"0\" OPT_USE_SINGLE_TRANSACTION=\"1\">\r\n</options>\r\n" + Transfer("", ""),
         [](const TDataPumpProject& p) {
             EXPECT_EQ(p.Options.Lines(), QStringList({"OPT_ROWS_PER_TRANSACTION=50", "OPT_NAME2=0",
                                                       "OPT_USE_SINGLE_TRANSACTION=1"}));
             EXPECT_EQ(p.SrcDelimiter, dtDoubleQuotes);
         }},
        {"TURN_OFF_IDENTITY 1", "", Transfer("TURN_OFF_IDENTITY=\"1\"", ""),
         [](const TDataPumpProject& p) { EXPECT_TRUE(p.Transfers[0]->TurnOffIdentity); }},
        {"TURN_OFF_IDENTITY true", "", Transfer("TURN_OFF_IDENTITY=\"true\"", ""),
         [](const TDataPumpProject& p) { EXPECT_TRUE(p.Transfers[0]->TurnOffIdentity); }},
        {"TURN_OFF_IDENTITY TRUE", "", Transfer("TURN_OFF_IDENTITY=\"TRUE\"", ""),
         [](const TDataPumpProject& p) { EXPECT_TRUE(p.Transfers[0]->TurnOffIdentity); }},
        {"TURN_OFF_IDENTITY 0", "", Transfer("TURN_OFF_IDENTITY=\"0\"", ""),
         [](const TDataPumpProject& p) { EXPECT_FALSE(p.Transfers[0]->TurnOffIdentity); }},
        {"TURN_OFF_IDENTITY yes", "", Transfer("TURN_OFF_IDENTITY=\"yes\"", ""),
         [](const TDataPumpProject& p) { EXPECT_FALSE(p.Transfers[0]->TurnOffIdentity); }},
        {"TURN_OFF_IDENTITY absent, srcname absent", "", Transfer("", ""),
         [](const TDataPumpProject& p) {
             EXPECT_FALSE(p.Transfers[0]->TurnOffIdentity);
             EXPECT_EQ(p.Transfers[0]->SrcName, QString());
         }},
        {"a lower-case mapping is ignored, other children too", "",
         Transfer("", "<mapping srccol=\"A\" destcol=\"a\">\r\n</mapping>\r\n<MAPPING srccol=\"B\" destcol=\"b\">\r\n</MAPPING>\r\n"
                      "<OTHER x=\"1\">\r\n</OTHER>\r\n<CONST destcol=\"c\" CONST=\"0\">\r\n</CONST>\r\n"),
         [](const TDataPumpProject& p) {
             EXPECT_EQ(p.Transfers[0]->ColumnMappings.Lines(), QStringList({"B=b"}));
             EXPECT_EQ(p.Transfers[0]->ColumnConsts.Lines(), QStringList({"c=0"}));
             EXPECT_FALSE(p.Transfers[0]->TurnOffIdentity);
         }},
        {"a remapped source column keeps its place", "",
         Transfer("", "<MAPPING srccol=\"A\" destcol=\"a\">\r\n</MAPPING>\r\n<MAPPING srccol=\"B\" destcol=\"b\">\r\n</MAPPING>\r\n"
                      "<MAPPING srccol=\"A\" destcol=\"z\">\r\n</MAPPING>\r\n"),
         [](const TDataPumpProject& p) {
             EXPECT_EQ(p.Transfers[0]->ColumnMappings.Lines(), QStringList({"A=z", "B=b"}));
         }},
        {"a key the type does not read is dropped", "SRC_DB_TYPE=\"7\" SRC_CONNECT=\"db\" SRC_USER=\"u\" SRC_ROLE=\"r\"",
         Transfer("", ""),
         [](const TDataPumpProject& p) { EXPECT_EQ(p.SrcParams.Lines(), QStringList({"SRC_CONNECT=db"})); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TDataPumpProject> p;
        ASSERT_NO_THROW(p = LoadText(Root(c.Root, c.Body)));
        c.Check(*p);
    }
}

TEST(DataPumpProject, AFileLackingARequiredPartIsRefusedNamingIt) {
    SecretsScope secrets;
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {Root("SRC_DB_TYPE=\"8\"", Transfer("", "")), "SRC_CONNECT_TYPE"},
        {Root("DEST_DB_TYPE=\"9\"", Transfer("", "")), "DEST_CONNECT_TYPE"},
        {Root("DEST_DB_TYPE=\"8\" DEST_CONNECT_TYPE=\"TNS\"", Transfer("", "")), "DEST_CONNECT"},
        {Root("", ""), "DATATRANSFERS"},
        {Root("", "<DATATRANSFERS>\r\n<T srctab=\"a\" desttab=\"b\" orderby=\"\" where=\"\">\r\n</T>\r\n</DATATRANSFERS>\r\n"), "columns"},
        {Root("", "<DATATRANSFERS>\r\n<T desttab=\"b\" orderby=\"\" where=\"\">\r\n<columns>\r\n</columns>\r\n</T>\r\n</DATATRANSFERS>\r\n"), "srctab"},
        {Root("", Transfer("", "<MAPPING srccol=\"A\">\r\n</MAPPING>\r\n")), "destcol"},
        {Root("", Transfer("", "<CONST destcol=\"A\">\r\n</CONST>\r\n")), "CONST"},
        {Root("", "<QUERIES>\r\n<QUERY name=\"q\">\r\n</QUERY>\r\n</QUERIES>\r\n" + Transfer("", "")), "sql"},
        {kHead, "datapumpproject"},
    };
    for (const auto& [text, name] : cases) {
        SCOPED_TRACE(name.toStdString());
        try {
            LoadText(text);
            ADD_FAILURE() << "loaded";
        } catch (const EDataPumpProjectError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot find node %1 in file.").arg(name));
        }
    }
}

// A file cut inside a line or at any line end, or a missing one, is refused with the XML
// package's error naming the file; loading writes nothing
TEST(DataPumpProject, ATruncatedOrMissingFileGivesTheXMLPackagesErrorAndIsLeftAsItIs) {
    SecretsScope secrets;
    klrtest::TempDir dir;
    const QString path = dir.File("p.pmp");
    TDataPumpProject a;
    Fill(a);
    a.SaveToFile(path);
    const QByteArray whole = ReadAll(path);
    WriteAll(path, whole.left(whole.indexOf("<MAPPING") + 20));
    TDataPumpProject b;
    EXPECT_THROW(b.LoadFromFile(path), EtvXMLParseError);
    TDataPumpProject c;
    EXPECT_THROW(c.LoadFromFile(dir.File("none.pmp")), EtvXMLFileOpenError);

    const QList<QByteArray> cuts = klrtest::CutsAtLineEnds(whole);
    ASSERT_GT(cuts.size(), 6);
    for (int keep = 1; keep <= cuts.size(); ++keep) {
        const QByteArray& cut = cuts[keep - 1];
        WriteAll(path, cut);
        TDataPumpProject d;
        try {
            d.LoadFromFile(path);
            ADD_FAILURE() << "read as whole after line " << keep;
        } catch (const EDataPumpProjectError& e) {
            EXPECT_EQ(keep, 1) << e.Message().toStdString();  // the declaration alone: no project element
        } catch (const EtvXMLParseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The file \"%1\" ends before its closing tags.").arg(path));
        }
        EXPECT_EQ(ReadAll(path), cut);
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"p.pmp"});
    }
}

// A number that is not one, or lies outside its range, is refused naming the attribute and the
// file: never read as 0, nor wrapped into another value (SRC_DB_TYPE="-1" is not type 255)
TEST(DataPumpProject, NumbersThatAreNotNumbersOrOutOfTheirRangeAreRefusedNamingTheAttributeAndTheFile) {
    SecretsScope secrets;
    const QString notANumber = QStringLiteral("which is not a number.");
    const QString types = QStringLiteral("which is not a number from 0 to 9.");
    const QString delimiters = QStringLiteral("which is not a number from 0 to 2.");
    const QString count = QStringLiteral("which is not a number of 0 or more.");
    struct Case {
        QByteArray root, body;
        const char* attribute;
        const char* value;
        QString why;
    };
    const QByteArray transfer = Transfer("", "");
    const QByteArray ib = "SRC_DB_TYPE=\"2\" SRC_CONNECT=\"db\" ";
    const std::vector<Case> cases = {
        {"SRC_DB_TYPE=\"zz\"", transfer, "SRC_DB_TYPE", "zz", notANumber},
        {"DEST_DB_TYPE=\"zz\"", transfer, "DEST_DB_TYPE", "zz", notANumber},
        {"SRCDELIMITER=\"zz\"", transfer, "SRCDELIMITER", "zz", notANumber},
        {"DESTDELIMITER=\"zz\"", transfer, "DESTDELIMITER", "zz", notANumber},
        {"SRC_DB_TYPE=\"-1\"", transfer, "SRC_DB_TYPE", "-1", types},
        {"DEST_DB_TYPE=\"-1\"", transfer, "DEST_DB_TYPE", "-1", types},
        {"SRC_DB_TYPE=\"10\"", transfer, "SRC_DB_TYPE", "10", types},
        {"DEST_DB_TYPE=\"255\"", transfer, "DEST_DB_TYPE", "255", types},
        {"DEST_DB_TYPE=\"263\"", transfer, "DEST_DB_TYPE", "263", types},
        {"SRCDELIMITER=\"-1\"", transfer, "SRCDELIMITER", "-1", delimiters},
        {"DESTDELIMITER=\"3\"", transfer, "DESTDELIMITER", "3", delimiters},
        {ib + "SRC_PROTOCOL=\"-1\"", transfer, "SRC_PROTOCOL", "-1", QStringLiteral("which is not a number from 0 to 3.")},
        {"DEST_DB_TYPE=\"4\" DEST_PROTOCOL=\"4\"", transfer, "DEST_PROTOCOL", "4", QStringLiteral("which is not a number from 0 to 3.")},
        {ib + "SRC_PROTOCOL=\"tcp\"", transfer, "SRC_PROTOCOL", "tcp", notANumber},
        {ib + "SRC_DIALECT=\"0\"", transfer, "SRC_DIALECT", "0", QStringLiteral("which is not a number from 1 to 3.")},
        {"DEST_DB_TYPE=\"4\" DEST_DIALECT=\"-3\"", transfer, "DEST_DIALECT", "-3", QStringLiteral("which is not a number from 1 to 3.")},
        {"OPT_ROWS_PER_TRANSACTION=\"-5\"", transfer, "OPT_ROWS_PER_TRANSACTION", "-5", count},
        {"", "<OPTIONS OPT_ROWS_PER_TRANSACTION=\"-1\">\r\n</OPTIONS>\r\n" + transfer, "OPT_ROWS_PER_TRANSACTION", "-1", count},
        {"", "<OPTIONS OPT_ROWS_PER_TRANSACTION=\"many\">\r\n</OPTIONS>\r\n" + transfer, "OPT_ROWS_PER_TRANSACTION", "many", notANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.toStdString() + " " + c.attribute);
        try {
            LoadText(Root(c.root, c.body));
            ADD_FAILURE() << "loaded";
        } catch (const EtvXMLParseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The attribute %1 in the file \"").arg(QLatin1String(c.attribute))))
                << e.what();
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("p.pmp\" holds \"%1\", ").arg(QLatin1String(c.value)) + c.why)) << e.what();
        }
    }
    // the edges of each range are taken
    std::unique_ptr<TDataPumpProject> p;
    ASSERT_NO_THROW(p = LoadText(Root("SRC_DB_TYPE=\"4\" SRC_PROTOCOL=\"0\" SRC_DIALECT=\"3\" DEST_DB_TYPE=\"9\" "
                                      "DEST_CONNECT_TYPE=\"tcp\" SRCDELIMITER=\"0\" DESTDELIMITER=\"2\"",
                                      "<OPTIONS OPT_ROWS_PER_TRANSACTION=\"0\">\r\n</OPTIONS>\r\n" + transfer)));
    EXPECT_EQ(p->SrcDBType, ctFirebird);
    EXPECT_EQ(p->DestDBType, ctNexusDB);
    EXPECT_EQ(p->DestDelimiter, dtDoubleQuotes);
    ASSERT_NO_THROW(p = LoadText(Root("SRC_DB_TYPE=\"0\" DEST_DB_TYPE=\"2\" DEST_PROTOCOL=\"3\" DEST_DIALECT=\"1\"", transfer)));
    EXPECT_EQ(p->SrcDBType, ctODBC);
}
