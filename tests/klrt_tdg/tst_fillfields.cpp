// The fill fields: ranges hit end to end, sequences that restart with each run, the fixed text
// forms, the placeholders and error-log lines of sources that cannot be had, picks from lists
// left empty, the BLOB sources that switch a column off, and the settings checks.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "KlrTestSupport.h"
#include "UTFillObject.h"
#include "UTFillProjects.h"
#include "uKLR_Exceptions.h"

namespace {

// Runs the action and hands back the text of the Exception it throws, or "<no error>" when it
// returns normally, so one EXPECT_EQ checks both that a failure came and how it is worded. Only
// Exception is caught; any other type leaves the helper and fails the test as an unexpected
// exception.
QString FillFieldsMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// Fill fields on a project of their own, seeded
class FillFields : public ::testing::Test {
protected:
    FillFields() {
        // The fixed seed makes the draws repeat from run to run, so the tests that compare whole
        // sets of drawn values give the same result each time.
        projects.Random.Seed(20260417);
        project = projects.AddProject(QStringLiteral("T"));
        project->FillFields();  // no structure engine: an empty list
    }
    // Builds a field of class F from a record and puts it into the project's list, which takes it
    // over: tests use the returned pointer but never delete it. The default name "C" turns up in
    // error messages, as in the BLOB test.
    template <class F>
    F* Add(const char* type, const char* name = "C", int length = 20, bool nullable = true) {
        KFillRecord r;
        r.DataTypeName = QLatin1String(type);
        r.ColumnName = QLatin1String(name);
        r.Length = length;
        r.Nullable = nullable;
        r.Project = project;
        auto* f = new F(r);
        project->FillFields().emplace_back(f);
        return f;
    }
    // Collects the distinct values of that many rows as text. Repeats collapse, so rows must be
    // large against the number of possible values: 2000 draws over nine numbers leave practically
    // no chance of missing one.
    std::set<QString> Values(TCustomFillField* f, int rows) {
        std::set<QString> s;
        for (int i = 0; i < rows; ++i) s.insert(f->getInsertValue().toString());
        return s;
    }
    // Both ends belong to the set, so Numbers(5, 5) holds just "5", which is how a range of one
    // value is expected.
    static std::set<QString> Numbers(int from, int to) {
        std::set<QString> s;
        for (int i = from; i <= to; ++i) s.insert(QString::number(i));
        return s;
    }
    QStringList Log() const { return project->Statistics->ErrorLog.Lines(); }

    TFillProjects projects;
    TFillProject* project;
    klrtest::TempDir dir;
};

TEST_F(FillFields, RangesGiveEveryValueOfTheirDocumentedBounds) {
    auto* i = Add<TIntegerFillField>("Integer");
    i->FillType = 2;
    i->RangeFrom = 1;
    i->RangeTo = 10;
    i->prepareInsert();
    // The integer filler hands its value over as a double. Values still compares well with
    // Numbers, because QVariant writes the double 7 as "7", without a decimal part.
    EXPECT_EQ(i->getInsertValue().typeId(), QMetaType::Double);
    EXPECT_EQ(Values(i, 2000), Numbers(1, 9));  // the upper bound is never reached
    // With the upper bound excluded, 5 to 5 would hold no number at all; the field gives the bound
    // itself instead. The bounds change without a new prepareInsert, so they have to be read at
    // each draw.
    i->RangeFrom = i->RangeTo = 5;
    EXPECT_EQ(Values(i, 50), Numbers(5, 5));

    auto* t = Add<TTextFillField>("Varchar");
    t->FillType = 16;
    // Fill type 16 of a text counts its upper bound in, unlike the integer range above: the same 1
    // and 10 yield ten values here and nine there.
    t->IntFrom = 1;
    t->IntTo = 10;
    t->prepareInsert();
    EXPECT_EQ(Values(t, 2000), Numbers(1, 10));
    // a range upside down draws R(n) with n below 1: the lower bound
    t->IntFrom = 7;
    // Counting both bounds, 7 to 3 gives 3 - 7 + 1 = -3 possible values, so all 20 rows are
    // expected to hold 7.
    t->IntTo = 3;
    EXPECT_EQ(Values(t, 20), Numbers(7, 7));
}

TEST_F(FillFields, RandomStringsHaveTheirLengthAndNoBlank) {
    auto* t = Add<TTextFillField>("Varchar");
    t->FillType = 18;
    t->MinLength = t->MaxLength = 3;
    t->prepareInsert();
    std::set<QChar> chars;
    // 3000 strings of 3 characters make 9000 draws, about 100 for each of the 89 possible
    // characters, enough for all of them to turn up. The final count checks how many different
    // characters come, not which ones.
    for (int k = 0; k < 3000; ++k) {
        const QString v = t->getInsertValue().toString();
        ASSERT_EQ(v.size(), 3) << v.toStdString();
        ASSERT_FALSE(v.contains(QLatin1Char(' ')));
        chars.insert(v.begin(), v.end());
    }
    EXPECT_EQ(chars.size(), 89u);
    t->MinLength = 2;
    t->MaxLength = 4;
    std::set<int> lengths;
    // Both MinLength and MaxLength are reached: 2 to 4 must give exactly the lengths 2, 3 and 4.
    // The changed limits take effect without preparing again.
    for (int k = 0; k < 500; ++k) lengths.insert(int(t->getInsertValue().toString().size()));
    EXPECT_EQ(lengths, (std::set<int>{2, 3, 4}));
    t->MaxLength = 0;  // below the minimum: the minimum
    EXPECT_EQ(t->getInsertValue().toString().size(), 2);
}

TEST_F(FillFields, SequencesStepAndRestartWithEachRun) {
    auto* i = Add<TIntegerFillField>("Integer");
    i->FillType = 21;
    i->RangeFrom = 100;
    // For fill type 21 StaticValue is the step and RangeFrom the start, so the rows read 100, 105,
    // 110.
    i->StaticValue = 5;
    // The second pass expects 100 again, not 115: the sequence must go back to RangeFrom between
    // runs, and a counter surviving unprepareInsert and prepareInsert would fail here.
    for (int run = 0; run < 2; ++run) {
        i->prepareInsert();
        EXPECT_EQ(i->getInsertValue().toInt(), 100);
        EXPECT_EQ(i->getInsertValue().toInt(), 105);
        EXPECT_EQ(i->getInsertValue().toInt(), 110);
        i->unprepareInsert();
    }
    auto* f = Add<TFloatFillField>("Double Precision");
    f->FillType = 21;
    // 0.5 and 0.25 have exact binary forms, so the sum 0.75 carries no rounding error into the
    // comparison.
    f->RangeFrom = 0.5;
    f->StaticValue = 0.25;
    f->prepareInsert();
    EXPECT_DOUBLE_EQ(f->getInsertValue().toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(f->getInsertValue().toDouble(), 0.75);

    auto* d = Add<TDateFillField>("DateTime");
    d->FillType = 21;
    // Dates are held as days and times as fractions of a day, and the two add up: 1 January 2005
    // is day 38353, so the sequence starts at 38353.5, noon of that day.
    d->DateFrom = KDateTimeToDays(QDateTime(QDate(2005, 1, 1), QTime(0, 0)));
    d->TimeFrom = 0.5;  // noon
    // Were the -1 hour counted, the second row would read 11:00 on 2 January. The expected noon
    // shows that only the day is added.
    d->IncDays = 1;
    d->IncHours = -1;  // negative increments are ignored
    d->prepareInsert();
    EXPECT_EQ(d->getInsertValue().toDateTime(), QDateTime(QDate(2005, 1, 1), QTime(12, 0)));
    EXPECT_EQ(d->getInsertValue().toDateTime(), QDateTime(QDate(2005, 1, 2), QTime(12, 0)));
    EXPECT_EQ(d->getInsertValue().toDateTime(), QDateTime(QDate(2005, 1, 3), QTime(12, 0)));
}

TEST_F(FillFields, GeneratedTextsHaveTheirForms) {
    // The kind's number is the index into words, so the array must keep the order of the
    // TExternalDataKind values. With one word in each list every pick is certain, and the patterns
    // below can spell it out.
    projects.OnExternalDataInit = [](TExternalDataKind kind, KStringList& list) {
        const char* words[] = {"Paris", "France", "Anna", "Smith", "Main Street"};
        list.Add(QLatin1String(words[kind]));
    };
    struct Form { int type; const char* pattern; };
    // Each entry pairs a fill type with the pattern its values must match. The one for 22
    // describes a version 4 GUID in braces: the third group starts with 4 and the fourth with 8,
    // 9, A or B.
    for (const Form& c : {Form{11, R"([A-Z]\.Smith@(mailnest|postkeg|web|mailhost|freemail|quillbox|tidemail|spamguard)\.(net|com|org|ru|de|it))"},
                          Form{12, R"(http://www\.Smith\.[a-z]+\.(net|com|org|ru|de|it))"},
                          Form{10, R"(\(1-[1-9][0-9]{2}\) [1-9][0-9]{2}-[1-9][0-9]{3})"},
                          Form{7, R"(Main Street [0-9]{1,3})"},
                          Form{19, R"(Anna Smith)"},
                          Form{5, "Anna"}, Form{6, "Smith"}, Form{8, "Paris"}, Form{9, "France"},
                          Form{22, R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})"},
                          Form{13, R"(2005-01-0[1-3])"},
                          Form{14, R"(0[89]:[0-5][0-9]:[0-5][0-9])"},
                          Form{15, R"(2005-01-0[1-3] 0[89]:[0-5][0-9]:[0-5][0-9])"},
                          Form{17, R"(-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?)"}}) {
        auto* t = Add<TTextFillField>("Varchar");
        t->FillType = c.type;
        // All limits are set for every form, whether it uses them or not. DateFrom plus 2.5 ends
        // within 3 January, hence 0[1-3] in the patterns; 8.0 / 24 and 9.5 / 24 are 08:00 and
        // 09:30, hence the hours 08 and 09.
        t->DateFrom = KDateTimeToDays(QDateTime(QDate(2005, 1, 1), QTime(0, 0)));
        t->DateTo = t->DateFrom + 2.5;
        t->TimeFrom = 8.0 / 24;
        t->TimeTo = 9.5 / 24;
        // A negative lower bound is why the pattern for 17 allows a minus sign.
        t->FloatFrom = -2.5;
        t->FloatTo = 1e6;
        t->prepareInsert();
        // The group makes both anchors hold for the whole pattern; without it an alternative at
        // the top level would be tied to one end only.
        const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(QLatin1String(c.pattern)));
        std::set<QString> seen;
        for (int k = 0; k < 300; ++k) {
            const QString v = t->getInsertValue().toString();
            ASSERT_TRUE(re.match(v).hasMatch()) << c.type << ": " << v.toStdString();
            seen.insert(v);
        }
        if (c.type == 11) {
            // only the first six postfixes are drawn, and all of them
            std::set<QString> tails;
            // Section -1 is the part after the last dot, so the dot behind the initial does not
            // matter and a value ending in ".org" adds "org".
            for (const QString& v : seen) tails.insert(v.section(QLatin1Char('.'), -1));
            EXPECT_EQ(tails, (std::set<QString>{"net", "com", "org", "ru", "de", "it"}));
        }
    }
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(FillFields, SourcesThatCannotBeHadGivePlaceholdersAndLogLines) {
    projects.OnExternalDataInit = [](TExternalDataKind kind, KStringList&) {
        if (kind == xdCities) throw Exception(QStringLiteral("archive missing"));
    };
    auto* file = Add<TTextFillField>("Varchar");
    file->FillType = 2;
    file->FileName = dir.File("nothing.txt");
    auto* list = Add<TTextFillField>("Varchar");
    list->FillType = 3;
    auto* ref = Add<TTextFillField>("Varchar");
    ref->FillType = 4;  // no structure engine: nothing referenced
    auto* city = Add<TTextFillField>("Varchar");
    city->FillType = 8;
    // None of the four preparations may throw, even though the handler does for the cities: the
    // failure goes to the error log and the rows get a placeholder. The order of this loop is also
    // the order of the log lines, the file before the city.
    for (auto* f : {file, list, ref, city}) f->prepareInsert();
    EXPECT_EQ(file->getInsertValue().toString(), QStringLiteral("Custom failed"));
    EXPECT_EQ(Values(list, 20), (std::set<QString>{"List empty"}));
    EXPECT_EQ(ref->getInsertValue().toString(), QStringLiteral("Referential failed"));
    EXPECT_EQ(city->getInsertValue().toString(), QStringLiteral("Guru Meditation"));
    // A failure takes three lines: a heading, the reason and an empty line. The empty list and the
    // missing reference log nothing, so two failures make six lines, compared to the letter.
    EXPECT_EQ(Log(), (QStringList{"Error while preparing inserts:", "Could not laod the custom file", "",
                                  "Error while preparing inserts:", "Could not laod the city repostitory", ""}));
}

TEST_F(FillFields, PicksFromListsLeftEmptyFailTheRowNamingTheColumn) {
    auto* i = Add<TIntegerFillField>("Integer", "QTY");
    i->FillType = 3;
    // None of these is a whole number, so prepareInsert removes all three from ListValues itself.
    // Only the draw fails then, while a text field with an empty list gives "List empty" instead.
    i->ListValues = KStringList(QStringList{"x", "1.5", ""});
    i->prepareInsert();
    EXPECT_TRUE(i->ListValues.IsEmpty());
    EXPECT_EQ(FillFieldsMessage([&] { i->getInsertValue(); }), QStringLiteral("No list values to choose from for column \"QTY\"."));
    // a list with valid entries keeps exactly those
    i->ListValues = KStringList(QStringList{"4", "x", "-2"});
    i->prepareInsert();
    EXPECT_EQ(Values(i, 100), (std::set<QString>{"4", "-2"}));

    projects.OnExternalDataInit = [](TExternalDataKind kind, KStringList& l) {
        // Fill type 19 joins a first and a last name. Only the first names get an entry here, so
        // the error has to name the last names as the empty list.
        if (kind == xdFirstNames) l.Add(QStringLiteral("Anna"));
    };
    auto* name = Add<TTextFillField>("Varchar", "FULL_NAME");
    name->FillType = 19;
    name->prepareInsert();
    EXPECT_EQ(FillFieldsMessage([&] { name->getInsertValue(); }), QStringLiteral("No last names to choose from for column \"FULL_NAME\"."));
    // the word lists are asked for once each
    int asked = 0;
    // The new handler only counts. It stays at 0 because the project remembers that it has asked,
    // even for the last names, whose list came back empty.
    projects.OnExternalDataInit = [&](TExternalDataKind, KStringList&) { ++asked; };
    name->prepareInsert();
    EXPECT_EQ(asked, 0);
}

TEST_F(FillFields, BlobSourcesThatLoadNothingSwitchTheColumnOff) {
    QDir(dir.Path()).mkdir("blobs");
    QDir(dir.Path()).mkdir("broken");
    for (const char* n : {"a.bin", "b.txt", "c"}) {
        QFile f(dir.File(QStringLiteral("blobs/") + QLatin1String(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length 2 is needed: built from the literal alone, the QByteArray would end at the
        // zero byte and the 0xFF would be lost.
        f.write(QByteArray(n) + QByteArray("\x00\xff", 2));
    }
    // a folder whose only match cannot be read
    ASSERT_TRUE(QFile::link(dir.File("gone"), dir.File("broken/dangling.bin")));

    auto* b = Add<TBlobFillField>("Blob");
    // The members up to maxFiles are settings; fillType and blobs are what must stand after
    // prepareInsert. A fillType of 0 means the column was switched off, and a maxFiles of 0 sets
    // no limit: with 0 all three files load, with 2 only two. The file "c" has no dot and still
    // counts for "*.*".
    struct Case { int type; QString folder, filter, file; QStringList list; int maxFiles; int fillType; int blobs; };
    const std::vector<Case> cases = {
        {2, dir.File("no such folder"), "*.*", "", {}, 0, 0, 0},
        {2, dir.File("blobs"), "*.*", "", {}, 0, 2, 3},
        {2, dir.File("blobs"), "*.bin", "", {}, 0, 2, 1},
        {2, dir.File("blobs"), "*.*", "", {}, 2, 2, 2},
        {2, dir.File("blobs"), "*.none", "", {}, 0, 0, 0},
        {2, dir.File("broken"), "*.*", "", {}, 0, 0, 0},
        {1, "", "*.*", dir.File("blobs/c"), {}, 0, 1, 1},
        {1, "", "*.*", dir.File("blobs/missing"), {}, 0, 0, 0},
        {3, "", "*.*", "", {dir.File("blobs/a.bin"), dir.File("missing")}, 0, 3, 1},
        {3, "", "*.*", "", {dir.File("missing")}, 0, 0, 0},
        {4, "", "*.*", "", {}, 0, 0, 0},
        {5, "", "*.*", "", {}, 0, 0, 0},
    };
    // One field runs through all cases, so each setting is assigned anew; FillType above all,
    // since a case that loads nothing leaves it at 0. It also shows that blobs do not pile up from
    // one preparation to the next.
    for (const Case& c : cases) {
        b->FillType = c.type;
        b->Folder = c.folder;
        b->FileFilter = c.filter;
        b->FileName = c.file;
        b->ListValues = KStringList(c.list);
        b->MaxFiles = c.maxFiles;
        b->prepareInsert();
        EXPECT_EQ(b->FillType, c.fillType) << c.type << " " << c.folder.toStdString() << " " << c.filter.toStdString();
        EXPECT_EQ(b->BlobCount(), c.blobs) << c.type << " " << c.folder.toStdString();
    }
    // a folder without its separator gets one
    b->FillType = 2;
    b->Folder = dir.File("blobs");
    b->prepareInsert();
    EXPECT_EQ(b->Folder, dir.File("blobs") + QLatin1Char('/'));
    EXPECT_EQ(b->getInsertBlobValue()->size(), 3);
    // Unpreparing drops the loaded blobs, so the next draw has nothing to pick from and fails,
    // naming the column.
    b->unprepareInsert();
    EXPECT_EQ(FillFieldsMessage([&] { b->getInsertBlobValue(); }), QStringLiteral("No files to choose from for column \"C\"."));
}

TEST_F(FillFields, ColumnsThatTakeNoNullNeverGetOne) {
    auto* t = Add<TTextFillField>("Varchar", "C", 20, false);
    auto* b = Add<TBlobFillField>("Blob", "B", 0, false);
    auto* n = Add<TIntegerFillField>("Integer", "N", 0, true);
    // The element type has to be spelled out, as the three pointers are of different classes and a
    // plain braced list could not be deduced. prepareInsert clears IncludeNulls where the record
    // says not nullable and leaves it set for N.
    for (auto* f : std::initializer_list<TCustomFillField*>{t, b, n}) {
        f->IncludeNulls = true;
        f->prepareInsert();
    }
    EXPECT_FALSE(t->IncludeNulls);
    EXPECT_FALSE(b->IncludeNulls);
    EXPECT_TRUE(n->IncludeNulls);
}

TEST_F(FillFields, DateRangesStayInsideTheirBounds) {
    auto* d = Add<TDateFillField>("Date");
    d->FillType = 2;
    d->DateFrom = KDateTimeToDays(QDateTime(QDate(2020, 2, 27), QTime(0, 0)));
    // 2020 is a leap year, so two days after 27 February is the 29th; the range crosses no month
    // end.
    d->DateTo = d->DateFrom + 2;
    d->prepareInsert();
    std::set<QString> days;
    for (int k = 0; k < 500; ++k) {
        const QVariant v = d->getInsertValue();
        ASSERT_EQ(v.typeId(), QMetaType::QDate);
        days.insert(v.toDate().toString(Qt::ISODate));
    }
    // DateTo itself is included (the range has one day more)
    EXPECT_EQ(days, (std::set<QString>{"2020-02-27", "2020-02-28", "2020-02-29"}));

    auto* t = Add<TDateFillField>("Time");
    t->FillType = 1;
    // Three quarters of a day are 18 hours, so the time is 18:00.
    t->StaticTime = 0.75;
    t->prepareInsert();
    EXPECT_EQ(t->getInsertValue().toTime(), QTime(18, 0));
    auto* l = Add<TDateFillField>("DateTime");
    l->FillType = 3;
    // Only the year-first form survives the preparation; the dotted date is dropped just like the
    // plain text. One entry remains, which makes the draw certain.
    l->ListValues = KStringList(QStringList{"2001-02-03 04:05:06", "not a date", "31.12.1999"});
    l->prepareInsert();
    EXPECT_EQ(l->ListValues.Lines(), QStringList{"2001-02-03 04:05:06"});
    EXPECT_EQ(l->getInsertValue().toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
}

TEST_F(FillFields, BooleansTakeOnlyTheirTwoFillTypes) {
    auto* b = Add<TBoolBitFillField>("Boolean/Bit");
    b->FillType = 2;
    std::set<QString> seen = Values(b, 100);
    EXPECT_EQ(seen, (std::set<QString>{"true", "false"}));
    b->FillType = 1;
    b->StaticValue = true;
    EXPECT_TRUE(b->getInsertValue().toBool());
    // The fill type is checked at the draw, without any preparation, and an unknown one raises an
    // error that names the type and the class.
    b->FillType = 3;
    EXPECT_EQ(FillFieldsMessage([&] { b->getInsertValue(); }), QStringLiteral("Fill type (3) not supported in TBoolBitFillField"));
}

TEST_F(FillFields, ParameterTypesAndReadinessFollowTheClassAndSettings) {
    struct TypeCase { TCustomFillField* f; TFieldType type; };
    // One class can serve several column types, so the parameter type depends on DataTypeName too:
    // TIntegerFillField gives ftSmallint, ftInteger, ftLargeint or ftWord, with "Numeric" treated
    // as ftInteger.
    const std::vector<TypeCase> types = {
        {Add<TTextFillField>("Char"), ftString}, {Add<TTextFillField>("Varchar"), ftString},
        {Add<TIntegerFillField>("SmallInt"), ftSmallint}, {Add<TIntegerFillField>("Integer"), ftInteger},
        {Add<TIntegerFillField>("Int64"), ftLargeint}, {Add<TIntegerFillField>("Numeric"), ftInteger},
        {Add<TIntegerFillField>("Word"), ftWord}, {Add<TFloatFillField>("Float"), ftFloat},
        {Add<TDateFillField>("Date"), ftDate}, {Add<TDateFillField>("Time"), ftTime},
        {Add<TDateFillField>("DateTime"), ftDateTime}, {Add<TBlobFillField>("Blob"), ftBlob},
        {Add<TGUIDFillField>("GUID"), ftGuid}, {Add<TBoolBitFillField>("Boolean/Bit"), ftBoolean},
        {Add<TUnsupportedFillField>("Unsupported"), ftUnknown}};
    for (const auto& c : types) EXPECT_EQ(c.f->GetParamFieldType(), c.type) << c.f->DataTypeName.toStdString();

    auto* t = Add<TTextFillField>("Varchar");
    auto* i = Add<TIntegerFillField>("Integer");
    auto* f = Add<TFloatFillField>("Float");
    // Sets the fill type and asks at once, without preparing, so the answer rests on the settings
    // alone. Other settings stay between calls, which is why type 4 turns ready once RefTable and
    // RefColumn are filled in.
    const auto ready = [](TCustomFillField* x, int type) {
        x->FillType = type;
        return x->GetReadyForFilling();
    };
    EXPECT_TRUE(ready(t, 1));
    EXPECT_FALSE(ready(t, 2));  // no file name
    EXPECT_FALSE(ready(t, 3));
    EXPECT_TRUE(ready(t, 20));
    EXPECT_FALSE(ready(t, 4));
    t->RefTable = QStringLiteral("R");
    t->RefColumn = QStringLiteral("ID");
    EXPECT_TRUE(ready(t, 4));
    EXPECT_FALSE(ready(i, 2));  // both bounds 0
    EXPECT_FALSE(ready(i, 21));  // no step
    EXPECT_FALSE(ready(f, 3));  // a float value list is never reported ready
    // Fails only if type 5 is reported ready while GeneratorName is empty; not being ready, or
    // having a name, both pass.
    EXPECT_FALSE(ready(i, 5) && i->GeneratorName.isEmpty());
}

}  // namespace
