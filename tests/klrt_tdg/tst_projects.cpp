// The fill projects and their file: the structure built from the catalog, the golden file and a
// round trip, the order a file gives, names with an owner, the word lists asked for once, and
// the files loading refuses with a clear error.
#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QFile>

#include "KlrTestSupport.h"
#include "TdgReplaySession.h"
#include "tvXMLParser.h"
#include "uKLR_Exceptions.h"

using namespace tdgtest;

namespace {

// Errors of the XML package are a separate class and get the prefix "xml: ", so a test can tell a
// file the parser refuses from one whose content the projects refuse.
QString ProjectsMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const EtvXMLError& e) {
        return QStringLiteral("xml: ") + e.Message();
    }
    return QStringLiteral("<no error>");
}

// A file that cannot be opened gives an empty array, just like an empty file, so a caller for whom
// that matters has to check for it.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly empties an existing file first, so the tests can write one path again and
// again without remains of the longer content before.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FillProjectFile : public ::testing::Test {
protected:
    // The catalog has to be filled before Build, which makes the projects from it. Tables and
    // sequences are listed out of alphabetical order on purpose of the sorting test, and the
    // columns cover every class of filler, with the XML column as the unsupported one.
    void SetUp() override {
        auto& c = s.schema->Catalog;
        c.tables = {{"CUSTOMERS", false, {}, {C("ID", dtInt32, true), C("NAME", dtVarChar, false, "40"), C("BORN", dtDate)}},
                    {"ORDERS", false, {}, {C("ID", dtInt32, true), C("TOTAL", dtDecimal, false, "", "10", "2"),
                                           C("PAID", dtBoolean), C("DOC", dtBLOB), C("AT", dtDateTime), C("X", dtXML)}},
                    {"ITEMS", false, {}, {C("ID", dtInt64, true), C("CODE", dtChar, false, "8")}}};
        c.sequences = {"GEN_ORDERS", "GEN_CUSTOMERS"};
        s.Build();
    }
    // Settings in every class of fill field
    void Configure() {
        TFillProject* o = s.Project("ORDERS");
        // Only ORDERS is switched on. CUSTOMERS gets fill types below but no doFill, so the file
        // must hold a table that has settings and is still not to be filled.
        o->doFill = true;
        o->Rows = 2500;
        o->RowsPerTransaction = 1000;
        o->DisableIndices = true;
        auto* id = s.Field<TIntegerFillField>(o, "ID");
        id->FillType = 5;
        id->GeneratorName = QStringLiteral("GEN_ORDERS");
        auto* total = s.Field<TFloatFillField>(o, "TOTAL");
        total->FillType = 2;
        total->RangeFrom = 0.5;
        total->RangeTo = 1999.99;
        total->IncludeNulls = true;
        total->NullPercentage = 25;
        s.Field<TBoolBitFillField>(o, "PAID")->FillType = 2;
        auto* doc = s.Field<TBlobFillField>(o, "DOC");
        doc->FillType = 2;
        // The quotes here, and the <&> and the quoted list entry further down, are characters XML
        // has to escape; the round trip shows whether they come back unchanged.
        doc->Folder = QStringLiteral("/data/blobs \"x\"");
        doc->FileFilter = QStringLiteral("*.pdf");
        doc->MaxFiles = 7;
        auto* at = s.Field<TDateFillField>(o, "AT");
        at->FillType = 21;
        // Day 38353 is 1 January 2005 and 38383 the 31st; the time fractions 0.25 and 0.75 are
        // 06:00 and 18:00.
        at->StaticDate = 38353;
        at->StaticTime = 0.5;
        at->DateFrom = 38353;
        at->DateTo = 38383;
        at->TimeFrom = 0.25;
        at->TimeTo = 0.75;
        at->IncHours = 6;
        TFillProject* c = s.Project("CUSTOMERS");
        auto* name = s.Field<TTextFillField>(c, "NAME");
        name->FillType = 20;
        name->Mask = QStringLiteral("[Mr. ]A#S:4;<&>");
        // With a mask set this text does not survive the file: after loading, StaticText equals
        // the mask.
        name->StaticText = QStringLiteral("ignored");
        name->ListValues = KStringList(QStringList{"a", "b \"q\""});
        s.Field<TIntegerFillField>(c, "ID")->FillType = 21;
        s.Field<TIntegerFillField>(c, "ID")->StaticValue = 1;
        // dates and times not filled are written as they stand: fixed here, not today
        auto* born = s.Field<TDateFillField>(c, "BORN");
        // 29221 is 1 January 1980 and 0.125 is 03:00. Any fixed day would do, as long as the
        // golden file holds the same one.
        born->StaticDate = born->DateFrom = born->DateTo = 29221;
        born->StaticTime = born->TimeFrom = born->TimeTo = 0.125;
        // ITEMS keeps no settings and is not written
    }
    TReplaySession s;
    klrtest::TempDir dir;
};

TEST_F(FillProjectFile, TheStructureListsTablesAndGeneratorsSortedWithOneFillerPerColumn) {
    EXPECT_EQ(s.projects->TableNames.Lines(), (QStringList{"CUSTOMERS", "ITEMS", "ORDERS"}));
    EXPECT_EQ(s.projects->GeneratorNames.Lines(), (QStringList{"GEN_CUSTOMERS", "GEN_ORDERS"}));
    EXPECT_EQ(s.projects->ProjectCount(), 3);
    EXPECT_EQ(s.projects->ProjectToFillCount(), 0);
    TFillProject* o = s.Project("ORDERS");
    QStringList kinds;
    // The fillers keep the column order of the catalog, unlike the sorted table names. Joining
    // column, type name and class into one string shows a wrong pairing at once, such as a decimal
    // served by an integer filler.
    for (const auto& f : o->FillFields()) kinds << QStringLiteral("%1:%2:%3").arg(f->ColumnName, f->DataTypeName, QLatin1String(f->ClassName()));
    EXPECT_EQ(kinds, (QStringList{"ID:Integer:TIntegerFillField", "TOTAL:Decimal:TFloatFillField", "PAID:Boolean/Bit:TBoolBitFillField",
                                  "DOC:Blob:TBlobFillField", "AT:DateTime:TDateFillField", "X:Unsupported:TUnsupportedFillField"}));
    // new integer fillers name the first generator
    EXPECT_EQ(s.Field<TIntegerFillField>(o, "ID")->GeneratorName, QStringLiteral("GEN_CUSTOMERS"));
    KStringList cols;
    s.projects->getTableColumns("CUSTOMERS", cols);
    EXPECT_EQ(cols.Lines(), (QStringList{"ID", "NAME", "BORN"}));
    // cols still holds three names from the call before, so finding it empty shows that an unknown
    // table clears the list instead of leaving it alone.
    s.projects->getTableColumns("NOPE", cols);
    EXPECT_TRUE(cols.IsEmpty());
}

TEST_F(FillProjectFile, TheFileIsWrittenAsTheGoldenFileAndReadsBackTheSame) {
    Configure();
    const QString file = dir.File("session.tdg");
    s.projects->SaveToFile(file);
    const QByteArray golden = ReadAll(QStringLiteral(KLR_TDG_TEST_DATA) + QStringLiteral("/golden.tdg"));
    // ReadAll gives an empty array when the golden file cannot be opened; this stops the test
    // there with the real cause, not with a long text difference.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(QString::fromUtf8(ReadAll(file)), QString::fromUtf8(golden));

    // A second session with the same catalog starts without settings, so whatever it writes must
    // have come from the file. Saving it again and comparing bytes finds a written setting that is
    // lost or changed on loading.
    TReplaySession other;
    other.schema->Catalog = s.schema->Catalog;
    other.Build();
    other.projects->LoadFromFile(file);
    const QString again = dir.File("again.tdg");
    other.projects->SaveToFile(again);
    EXPECT_EQ(ReadAll(again), ReadAll(file));
    // the written projects come first, in file order; ITEMS keeps its place after them
    QStringList order;
    for (int i = 0; i < other.projects->ProjectCount(); ++i) order << other.projects->getFillProject(i)->TableName;
    EXPECT_EQ(order, (QStringList{"CUSTOMERS", "ORDERS", "ITEMS"}));
    auto* name = other.Field<TTextFillField>(other.Project("CUSTOMERS"), "NAME");
    EXPECT_EQ(name->Mask, QStringLiteral("[Mr. ]A#S:4;<&>"));
    // The file has one text for both: the mask comes back in StaticText too, and "ignored" is
    // gone.
    EXPECT_EQ(name->StaticText, name->Mask);
    EXPECT_EQ(name->ListValues.Lines(), (QStringList{"a", "b \"q\""}));
    auto* at = other.Field<TDateFillField>(other.Project("ORDERS"), "AT");
    EXPECT_EQ(at->StaticDate, 38353);
    EXPECT_EQ(at->IncHours, 6);
    EXPECT_TRUE(other.Project("ORDERS")->doFill);
    // CUSTOMERS was written with settings but switched off, and loading must keep it that way.
    EXPECT_FALSE(other.Project("CUSTOMERS")->doFill);
}

TEST_F(FillProjectFile, OnlyTablesWithSettingsAreWrittenAndTheFirstIsSequenceOne) {
    // One fill type in one column is enough for a table to be written. ORDERS comes last of the
    // three in the list and still gets SEQUENCE 1, since the numbers count written tables only;
    // DONT_FILL is 1 because doFill was never set.
    s.Field(s.Project("ORDERS"), "PAID")->FillType = 1;
    const QString file = dir.File("one.tdg");
    s.projects->SaveToFile(file);
    TtvXMLFile x;
    x.LoadFromFile(file);
    const TtvXMLNode* projects = x.NodeByTagname("TEST_DATA_GENERATOR")->NodeByTagname("TABLE_PROJECTS");
    ASSERT_EQ(projects->GetNodeCount(), 1);
    EXPECT_EQ(projects->GetNode(0)->AttributeByName("NAME")->GetAsString(), QStringLiteral("ORDERS"));
    EXPECT_EQ(projects->GetNode(0)->AttributeByName("SEQUENCE")->GetAsString(), QStringLiteral("1"));
    EXPECT_EQ(projects->GetNode(0)->AttributeByName("DONT_FILL")->GetAsString(), QStringLiteral("1"));
    // every column is written, also those not filled
    EXPECT_EQ(projects->GetNode(0)->NodeByTagname("COLUMNS")->GetNodeCount(), 6);
}

// Puts the elements into the root and TABLE_PROJECTS, so a test spells out only the part it is
// about.
QByteArray ProjectsFile(const QByteArray& body) {
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\n<TEST_DATA_GENERATOR>\n<TABLE_PROJECTS>\n" + body +
           "</TABLE_PROJECTS>\n</TEST_DATA_GENERATOR>\n";
}

// One table element with valid settings; an empty extra leaves DONT_FILL out. Other tests change
// single attributes by replacing exact text such as ROWS="5" or the closing tag after a line
// break. A replacement that finds nothing does nothing, so changes to this text must be carried
// over there.
QByteArray Project(const char* name, int sequence, const char* extra = " DONT_FILL=\"0\"") {
    return QByteArray("<TABLE_PROJECT NAME=\"") + name + "\" SEQUENCE=\"" + QByteArray::number(sequence) +
           "\" ROWS=\"5\" PER_TRANSACTION=\"0\" DISABLE_INDICES=\"0\" DISABLE_TRIGGERS=\"0\" EMPTY_TABLE=\"1\"" + extra +
           ">\n</TABLE_PROJECT>\n";
}

TEST_F(FillProjectFile, TheFileOrdersTheProjectsAndSwitchesThemOn) {
    const QString file = dir.File("order.tdg");
    // ITEMS (C), CUSTOMERS (A), ORDERS (B) at 1, 2, 3; a table the database lacks is skipped
    WriteAll(file, ProjectsFile(Project("ORDERS", 3, "") + Project("GONE", 1) + Project("ITEMS", 1) + Project("CUSTOMERS", 2)));
    s.projects->LoadFromFile(file);
    QStringList order;
    for (int i = 0; i < s.projects->ProjectCount(); ++i) order << s.projects->getFillProject(i)->TableName;
    EXPECT_EQ(order, (QStringList{"ITEMS", "CUSTOMERS", "ORDERS"}));
    TFillProject* o = s.Project("ORDERS");
    EXPECT_TRUE(o->doFill);  // no DONT_FILL: switched on
    EXPECT_TRUE(s.Project("ITEMS")->doFill);
    EXPECT_EQ(o->Rows, 5);
    EXPECT_TRUE(o->EmptyTable);
    EXPECT_FALSE(o->DisableTriggers);
    // A PER_TRANSACTION of 0 is taken as it stands and not replaced by a default.
    EXPECT_EQ(o->RowsPerTransaction, 0);
}

TEST_F(FillProjectFile, ATableWithAnOwnerMatchesItsPlainName) {
    TReplaySession m(ctMSSQL);
    m.schema->Catalog.tables = {{"ORDERS", false, {"ID"}, {}, "DBO"}, {"Order Lines", false, {"ID"}, {}, "dbo"}};
    m.Build();
    // The order ignores case: compared by character codes "DBO" would come before "dbo", but here
    // "order lines" precedes "orders", as a blank sorts before "s".
    EXPECT_EQ(m.projects->TableNames.Lines(), (QStringList{"dbo.Order Lines", "DBO.ORDERS"}));
    const QString file = dir.File("owner.tdg");
    // The file gives plain names, which must find "dbo.Order Lines" and "DBO.ORDERS". Both claim
    // sequence 1, and the one read later, ORDERS, ends up first.
    WriteAll(file, ProjectsFile(Project("Order Lines", 1) + Project("ORDERS", 1)));
    m.projects->LoadFromFile(file);
    EXPECT_EQ(m.projects->getFillProject(0)->TableName, QStringLiteral("DBO.ORDERS"));
    EXPECT_TRUE(m.Project("dbo.Order Lines")->doFill);
}

TEST_F(FillProjectFile, FilesThatCannotBeAppliedStopLoadingWithAClearError) {
    const QString file = dir.File("bad.tdg");
    // An empty message accepts any error of the XML package, for the truncated file whose exact
    // wording is left open.
    struct Case { QByteArray content; QString message; };
    const QByteArray good = ProjectsFile(Project("ORDERS", 1));
    const QString in = QStringLiteral("Error in file \"%1\": ").arg(file);
    // Filling all three places in one arg call keeps a percent sign in the path or the value from
    // being taken for another place.
    const QString notANumber = QStringLiteral("xml: The attribute %1 in the file \"%2\" holds \"%3\", which is not a number.");
    const std::vector<Case> cases = {
        {"<?xml version=\"1.0\" standalone=\"yes\"?>\n<OTHER>\n</OTHER>\n", in + "no element \"TEST_DATA_GENERATOR\""},
        {"<?xml version=\"1.0\" standalone=\"yes\"?>\n<TEST_DATA_GENERATOR>\n</TEST_DATA_GENERATOR>\n",
         in + "no element \"TABLE_PROJECTS\""},
        {ProjectsFile("<TABLE_PROJECT NAME=\"ORDERS\" ROWS=\"1\">\n</TABLE_PROJECT>\n"),
         in + "the element \"TABLE_PROJECT\" has no attribute \"SEQUENCE\""},
        {ProjectsFile("<TABLE_PROJECT SEQUENCE=\"1\">\n</TABLE_PROJECT>\n"),
         in + "the element \"TABLE_PROJECT\" has no attribute \"NAME\""},
        {ProjectsFile(Project("ORDERS", 0)), in + "the table project \"ORDERS\" has the sequence 0, below 1"},
        {ProjectsFile(QByteArray(Project("ORDERS", 1))
                          .replace(">\n</TABLE_PROJECT>",
                                   ">\n<COLUMNS>\n<COLUMN NAME=\"ID\" FILL_TYPE=\"1\">\n</COLUMN>\n</COLUMNS>\n</TABLE_PROJECT>")),
         in + "the element \"COLUMN\" has no attribute \"REF_TAB\""},
        // numbers that are not numbers are not read as 0
        {ProjectsFile(QByteArray(Project("ORDERS", 1)).replace("ROWS=\"5\"", "ROWS=\"abc\"")), notANumber.arg("ROWS", file, "abc")},
        {ProjectsFile(QByteArray(Project("ORDERS", 1)).replace("DISABLE_TRIGGERS=\"0\"", "DISABLE_TRIGGERS=\"true\"")),
         notANumber.arg("DISABLE_TRIGGERS", file, "true")},
        {ProjectsFile(QByteArray(Project("ORDERS", 1))
                          .replace(">\n</TABLE_PROJECT>",
                                   ">\n<COLUMNS>\n<COLUMN NAME=\"ID\" FILL_TYPE=\"1\" REF_TAB=\"\" REF_COL=\"\" INCLUDE_NULLS=\"0\" "
                                   "NULL_PERC=\"0\" LIST_VALUES=\"\" RAN_FROM=\"1\" RAN_TO=\"ten\">\n</COLUMN>\n</COLUMNS>\n</TABLE_PROJECT>")),
         notANumber.arg("RAN_TO", file, "ten")},
        {good.left(good.size() / 2), QString()},  // truncated: the XML package's error
    };
    for (const Case& c : cases) {
        WriteAll(file, c.content);
        // The address tells which case is running, which works because c is a reference into
        // cases. The check runs before the second load and so looks at what the first file, the
        // one without the root, left behind; the first two cases must keep their order.
        if (&c == &cases[1]) {
            // a file without the root changed nothing
            EXPECT_FALSE(s.Project("ORDERS")->doFill || s.Project("CUSTOMERS")->doFill);
        }
        const QString got = ProjectsMessage([&] { s.projects->LoadFromFile(file); });
        if (c.message.isEmpty()) EXPECT_TRUE(got.startsWith("xml: ")) << got.toStdString();
        else EXPECT_EQ(got, c.message);
    }
    // A file that does not exist is reported by the XML package as well, not as an error of the
    // projects.
    EXPECT_TRUE(ProjectsMessage([&] { s.projects->LoadFromFile(dir.File("missing.tdg")); }).startsWith("xml: "));
}

// Numbers outside their range are refused naming the attribute and the file, never used: a
// negative row count, rows per transaction, text length or file count, a fill type no field
// has, a null percentage below 0 or above 100; the edges of each range are taken
TEST_F(FillProjectFile, NumbersOutOfTheirRangeAreRefusedNamingTheAttributeAndTheFile) {
    const QString file = dir.File("range.tdg");
    // Puts one column into the otherwise empty table element. The attributes the tests do not vary
    // are fixed here; each case adds FILL_TYPE, NULL_PERC and whatever it is about.
    const auto column = [](const char* table, const char* name, const QByteArray& attributes) {
        return ProjectsFile(QByteArray(Project(table, 1))
                                .replace(">\n</TABLE_PROJECT>", ">\n<COLUMNS>\n<COLUMN NAME=\"" + QByteArray(name) +
                                                                     "\" REF_TAB=\"\" REF_COL=\"\" INCLUDE_NULLS=\"0\" LIST_VALUES=\"\" " +
                                                                     attributes + ">\n</COLUMN>\n</COLUMNS>\n</TABLE_PROJECT>"));
    };
    const QString outside = QStringLiteral("xml: The attribute %1 in the file \"%2\" holds \"%3\", which is not a number %4.");
    const QString count = QStringLiteral("of 0 or more");
    struct Case {
        QByteArray content;
        const char* attribute;
        const char* value;
        QString range;  // empty: taken
    };
    // The refused values lie close to the limits where these are fixed: -1 and 23 around 0 to 22,
    // and 101 above 100. RAN_FROM depends on the field: for the text column NAME it is a length,
    // so -3 is refused, while for the integer ID it is a bound and -50 is taken.
    const std::vector<Case> cases = {
        {ProjectsFile(QByteArray(Project("ORDERS", 1)).replace("ROWS=\"5\"", "ROWS=\"-5\"")), "ROWS", "-5", count},
        {ProjectsFile(QByteArray(Project("ORDERS", 1)).replace("ROWS=\"5\"", "ROWS=\"-2147483648\"")), "ROWS", "-2147483648", count},
        {ProjectsFile(QByteArray(Project("ORDERS", 1)).replace("PER_TRANSACTION=\"0\"", "PER_TRANSACTION=\"-1\"")), "PER_TRANSACTION",
         "-1", count},
        {column("ORDERS", "ID", "FILL_TYPE=\"-1\" NULL_PERC=\"0\""), "FILL_TYPE", "-1", "from 0 to 22"},
        {column("ORDERS", "ID", "FILL_TYPE=\"23\" NULL_PERC=\"0\""), "FILL_TYPE", "23", "from 0 to 22"},
        {column("ORDERS", "ID", "FILL_TYPE=\"2\" NULL_PERC=\"-10\""), "NULL_PERC", "-10", "from 0 to 100"},
        {column("ORDERS", "ID", "FILL_TYPE=\"2\" NULL_PERC=\"101\""), "NULL_PERC", "101", "from 0 to 100"},
        {column("CUSTOMERS", "NAME", "FILL_TYPE=\"18\" NULL_PERC=\"0\" RAN_FROM=\"-3\" RAN_TO=\"5\""), "RAN_FROM", "-3", count},
        {column("CUSTOMERS", "NAME", "FILL_TYPE=\"18\" NULL_PERC=\"0\" RAN_FROM=\"1\" RAN_TO=\"-1\""), "RAN_TO", "-1", count},
        {column("ORDERS", "DOC", "FILL_TYPE=\"2\" NULL_PERC=\"0\" MAXFILES=\"-7\""), "MAXFILES", "-7", count},
        // taken: the edges, and the numbers whose sign means something (an integer range)
        {ProjectsFile(QByteArray(Project("ORDERS", 1)).replace("ROWS=\"5\"", "ROWS=\"0\"")), "ROWS", "0", {}},
        {column("ORDERS", "ID", "FILL_TYPE=\"2\" NULL_PERC=\"100\" RAN_FROM=\"-50\" RAN_TO=\"-1\""), "NULL_PERC", "100", {}},
        {column("CUSTOMERS", "NAME", "FILL_TYPE=\"22\" NULL_PERC=\"0\""), "FILL_TYPE", "22", {}},
        {column("CUSTOMERS", "NAME", "FILL_TYPE=\"0\" NULL_PERC=\"0\" RAN_FROM=\"0\" RAN_TO=\"0\""), "RAN_FROM", "0", {}},
        {column("ORDERS", "DOC", "FILL_TYPE=\"2\" NULL_PERC=\"0\" MAXFILES=\"0\""), "MAXFILES", "0", {}},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the content of the file is added to a failure message to
        // show which case it was.
        SCOPED_TRACE(c.content.toStdString());
        WriteAll(file, c.content);
        const QString got = ProjectsMessage([&] { s.projects->LoadFromFile(file); });
        if (c.range.isEmpty()) EXPECT_EQ(got.toStdString(), "<no error>");
        else EXPECT_EQ(got.toStdString(), outside.arg(QLatin1String(c.attribute), file, QLatin1String(c.value), c.range).toStdString());
    }
    // The value comes from the accepted case with RAN_FROM="-50". The cases after it touch only
    // NAME and DOC, so it must still stand at the end.
    EXPECT_EQ(s.Field<TIntegerFillField>(s.Project("ORDERS"), "ID")->RangeFrom, -50);
}

// A saved project file cut at any line end is an error and changes no setting
TEST_F(FillProjectFile, AFileCutAtAnyLineEndIsAnErrorAndChangesNothing) {
    Configure();
    const QString whole = dir.File("whole.tdg");
    s.projects->SaveToFile(whole);
    const QByteArray text = ReadAll(whole);
    const QList<QByteArray> cuts = klrtest::CutsAtLineEnds(text);
    // Guards the loop below: with no cuts, or only a few, it would pass without having tested
    // much.
    ASSERT_GT(cuts.size(), 8);
    // Set only after the save, so it exists in memory alone. The first project, CUSTOMERS, is in
    // the file, and a load that applied tables before finding the end missing would overwrite it.
    s.projects->getFillProject(0)->Rows = 777;  // what a failed load must leave alone
    const QString file = dir.File("cut.tdg");
    for (int keep = 1; keep <= cuts.size(); ++keep) {
        const QByteArray& cut = cuts[keep - 1];
        WriteAll(file, cut);
        const QString got = ProjectsMessage([&] { s.projects->LoadFromFile(file); });
        // The first cut keeps only the XML declaration, which leaves no element open, so the
        // missing root is reported. From the second line on the root is open and never closed,
        // which is an error of the XML package.
        const QString want = keep == 1 ? QStringLiteral("Error in file \"%1\": no element \"TEST_DATA_GENERATOR\"").arg(file)
                                       : QStringLiteral("xml: The file \"%1\" ends before its closing tags.").arg(file);
        EXPECT_EQ(got, want) << "cut after line " << keep;
        // Loading must not write to the file either, even when it fails.
        EXPECT_EQ(ReadAll(file), cut);
        EXPECT_EQ(s.projects->getFillProject(0)->Rows, 777) << "cut after line " << keep;
    }
}

TEST_F(FillProjectFile, EachWordListIsAskedForOnce) {
    std::vector<TExternalDataKind> asked;
    // The handler records each request and leaves the list empty, so a check for "list is empty"
    // instead of "already asked" would show up as a repeated entry.
    s.projects->OnExternalDataInit = [&](TExternalDataKind k, KStringList&) { asked.push_back(k); };
    s.projects->GetCities();
    s.projects->GetCities();  // left empty by the handler, still not asked again
    s.projects->GetStreets();
    s.projects->GetFirstnames();
    s.projects->GetFirstnames();
    // Five calls leave three entries, in the order in which each list was first wanted.
    EXPECT_EQ(asked, (std::vector<TExternalDataKind>{xdCities, xdStreets, xdFirstNames}));
}

TEST_F(FillProjectFile, ProjectsMoveWithinTheList) {
    const auto order = [&] {
        QStringList o;
        for (int i = 0; i < s.projects->ProjectCount(); ++i) o << s.projects->getFillProject(i)->TableName;
        return o;
    };
    // Moving the first one up, the last one down and an index past the end must all leave the
    // order alone, without an error.
    s.projects->moveProjectUp(0);
    s.projects->moveProjectDown(2);
    s.projects->moveProjectUp(7);
    EXPECT_EQ(order(), (QStringList{"CUSTOMERS", "ITEMS", "ORDERS"}));
    // Here the project is given by pointer. ORDERS goes from third to second place, then moving
    // index 0 down swaps CUSTOMERS with it, which gives ORDERS, CUSTOMERS, ITEMS.
    s.projects->MoveProjectUp(s.Project("ORDERS"));
    s.projects->moveProjectDown(0);
    EXPECT_EQ(order(), (QStringList{"ORDERS", "CUSTOMERS", "ITEMS"}));
}

TEST(FillDays, DateTimesAndDurationsAreDaysSince18991230) {
    EXPECT_EQ(KDateTimeToDays(QDateTime(QDate(2005, 1, 1), QTime(0, 0))), 38353);
    // Day 0 is 30 December 1899, so only the time is left: 18 of 24 hours are 0.75.
    EXPECT_EQ(KDateTimeToDays(QDateTime(QDate(1899, 12, 30), QTime(18, 0))), 0.75);
    EXPECT_EQ(KDaysToDateTime(38353.25), QDateTime(QDate(2005, 1, 1), QTime(6, 0)));
    EXPECT_EQ(KFloatToText(38353), QStringLiteral("38353"));
    EXPECT_EQ(KFloatToText(0.1), QStringLiteral("0.1"));
    // The argument is in nanoseconds: 86400 seconds times 10^9 make one day. The cast keeps the
    // product, 8.64 * 10^13, from overflowing a 32-bit int.
    EXPECT_EQ(KDurationToDays(int64_t(86400) * 1000000000), 1.0);
    // One day, one hour and 61 seconds: the hours run on past 24 to 25, and the 61 seconds become
    // one minute and one second.
    EXPECT_EQ(KFormatDuration(1.0 + 1.0 / 24 + 61.0 / 86400), QStringLiteral("25:01:01"));
    // Only the part between the "ISC ERROR MESSAGE:" and "STATEMENT:" lines is kept; a text
    // without these markers, as in the next check, just loses the blanks and line ends around it.
    EXPECT_EQ(KFillCleanMessage("  Engine Error (code = 335544466):\nISC ERROR MESSAGE:\nviolation of FOREIGN KEY\nSTATEMENT:\ninsert ...\n"),
              QStringLiteral("violation of FOREIGN KEY"));
    EXPECT_EQ(KFillCleanMessage(" \r\nno marker here\r\n "), QStringLiteral("no marker here"));
}

}  // namespace
