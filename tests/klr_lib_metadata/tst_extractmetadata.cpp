// Metadata extraction over small schema objects: the sections in their order with their
// banners, the InterBase and MS SQL Server procedure sections, the constraint passes, the view
// ordering (also on cycles), the progress counters, grants and the selection helpers.
#include <gtest/gtest.h>

#include "MetadataTestObjects.h"
#include "uExtractMetadata.h"
#include "uSettings.h"

namespace {

using metatest::TCon;
using metatest::TObj;
using metatest::TPlain;

// One slash and 79 stars, 80 characters in all. The helpers recognise a banner by comparing a
// whole line with this text.
const QString kBannerTop = QLatin1Char('/') + QString(79, QLatin1Char('*'));

// The banner titles of a script, in order
QStringList Titles(const KStringList& lines) {
    // The title stands on the line after the top, as " * Title", and mid(3) cuts off the leading "
    // * ". The loop ends one line early so that the line after a top can be read.
    QStringList titles;
    for (int i = 0; i + 1 < lines.Count(); ++i)
        if (lines[i] == kBannerTop) titles << lines[i + 1].mid(3);
    return titles;
}

// The script without its banners
QStringList Body(const KStringList& lines) {
    QStringList body;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i] == kBannerTop) {
            // A banner takes six lines: top, title, underline, time, bottom and a blank one. With
            // the top at 6 this sets i to 11, and the loop's own step moves on to 12, the first
            // line after the banner.
            i += 5;
            continue;
        }
        body << lines[i];
    }
    return body;
}

// A test's objects and selection; everything is freed at the end
class Extract : public ::testing::Test {
protected:
    void SetUp() override {
        // AddTo tests the entries for null, so they have to be cleared before the first object is
        // added.
        InitLists(sel);
        schema = new metatest::TSchema;
        // As the main program sets them
        cTerm = QStringLiteral("^");
        // Built from cTerm, which therefore has to be set first. The results are "SET TERM ^ ;"
        // and "SET TERM ; ^".
        cSetTerm = QStringLiteral("SET TERM ") + cTerm + QStringLiteral(" ;");
        cResetTerm = QStringLiteral("SET TERM ; ") + cTerm;
    }
    void TearDown() override {
        // The lists go first, while the objects they point to still exist. FreeLists leaves the
        // objects alone, so they are deleted separately at the end.
        FreeLists(sel);
        FreeObject(schema);
        for (auto* o : objects) delete o;
    }
    template <class T, class... A>
    T* Make(A&&... args) {
        // The pointer is recorded for TearDown, so tests never delete an object, and it stays
        // valid for the whole test even when the selection is freed in between.
        T* o = new T(std::forward<A>(args)...);
        objects.push_back(o);
        return o;
    }
    // The type is used twice, as the object's own type and as the index of its list.
    TObj* Add(const QString& name, TKLR_ObjectType type) {
        TObj* o = Make<TObj>(name, type);
        AddTo(type, o);
        return o;
    }
    TCon* AddCon(const QString& name, TKLR_ConstraintType kind) {
        TCon* c = Make<TCon>(name, kind);
        AddTo(otConstraint, c);
        return c;
    }
    void AddTo(TKLR_ObjectType type, IKLR_BaseInterface* o) {
        // A null entry means that nothing of this type is selected, so a list is only made for its
        // first object.
        if (!sel[type]) sel[type] = new TKLR_InterfaceList(otUnknown);
        sel[type]->Add(o);
    }
    // The caller owns the script. The selection stays as it is for another run, but the options
    // recorded in Asked add up over the runs unless a test clears them.
    std::unique_ptr<KStringList> Run(TMetadataExtractOptions options, bool fkLast = true,
                                     const TMetadataExtractCallback& cb = nullptr) {
        return ExtractDDL(schema, options, sel, cb, fkLast);
    }

    // Indexed by object type. It owns the lists but not the objects in them.
    TMetadataSelection sel;
    metatest::TSchema* schema = nullptr;
    std::vector<klrtest::TTestObject*> objects;
};

TEST_F(Extract, SectionsInOrderWithBannersTheSchemaSupports) {
    // One object per section, added in reverse order
    const TKLR_ObjectType order[] = {otUser,         otRole,      otGroup,    otLibrary,         otDefault,
                                     otRule,         otExternalFunction, otSequence, otException, otJavaSource,
                                     otStoredFunction, otStoredModule, otDomain, otTable,     otIndex,
                                     otView,         otAlias,     otTrigger};
    // The number in the name is the position in the expected order, O0 to O17, so a misplaced
    // section shows directly in the output.
    for (int i = int(std::size(order)) - 1; i >= 0; --i) Add(QStringLiteral("O%1").arg(i), order[i]);
    AddCon("PK1", ctPrimaryKeyConstraint);
    schema->Type = stMySQL;
    // The schema does not support roles or tables: the roles lose their banner, the tables keep it
    schema->Options.Unsupported = {otRole, otTable};
    auto lines = Run({meoComments});

    QStringList body = Body(*lines);
    // Constraints are followed by a blank line and other statements are not; the blanks are
    // dropped so that only the order is compared.
    body.removeAll(QString());
    QStringList expected;
    for (int i = 0; i < int(std::size(order)); ++i) {
        expected << QStringLiteral("CREATE O%1;").arg(i);
        // Primary keys come straight after the indexes and before the views: O14, PK1, O15.
        if (order[i] == otIndex) expected << QStringLiteral("CREATE PK1;");
    }
    EXPECT_EQ(body, expected);
    QStringList titles{"Selected metadata objects"};
    for (TKLR_ObjectType t : order) {
        // The order is the same as for the statements. The role section is left out of the titles
        // alone; its statement was expected above.
        if (t != otRole) titles << schema->ObjectTypeToString(t, true);
        if (t == otIndex) titles << "Primary Key Constraints";
    }
    EXPECT_EQ(Titles(*lines), titles) << Titles(*lines).join(", ").toStdString();
}

TEST_F(Extract, BannerLayout) {
    Add("T1", otTable);
    auto lines = Run({meoComments});
    // Two banners of six lines and one statement make 13 lines. A shorter script ends the test
    // here, before the indexes below run past its end.
    ASSERT_GE(lines->Count(), 13);
    const QString title = schema->ObjectTypeToString(otTable, true);
    // Indexes 0 to 5 are the banner of the whole script, so the one for the tables starts at 6.
    EXPECT_EQ((*lines)[6], kBannerTop);
    EXPECT_EQ((*lines)[7], " * " + title);
    EXPECT_EQ((*lines)[8], " * " + QString(title.size(), '-'));
    EXPECT_TRUE((*lines)[9].startsWith(" * Extracted at ")) << (*lines)[9].toStdString();
    // The time differs from run to run, so only its presence is checked.
    EXPECT_GT((*lines)[9].size(), QString(" * Extracted at ").size());
    EXPECT_EQ((*lines)[10], QLatin1Char(' ') + QString(78, '*') + QLatin1Char('/'));
    // A blank, 78 stars and a slash are 80 characters, as wide as the top line.
    EXPECT_EQ((*lines)[10].size(), 80);
    EXPECT_EQ((*lines)[11], QString());
    EXPECT_EQ((*lines)[12], "CREATE T1;");
    // The underline follows the length of the title, here for the first banner of the script.
    EXPECT_EQ((*lines)[2], " * " + QString(QStringLiteral("Selected metadata objects").size(), '-'));
}

TEST_F(Extract, WithoutCommentsOnlyDDL) {
    Add("T1", otTable);
    Add("P1", otStoredProcedure);
    AddCon("PK1", ctPrimaryKeyConstraint);
    AddCon("U1", ctUniqueConstraint);
    AddCon("F1", ctForeignKeyConstraint);
    AddCon("C1", ctCheckConstraint);
    // Without meoComments the script has no banners, but the terminator lines and the blank lines
    // after constraints remain, because they do not belong to the banners.
    auto lines = Run({meoGrants});
    EXPECT_TRUE(Titles(*lines).isEmpty());
    // The schema type is the default, Firebird, so P1 appears as a header before the table and as
    // a body after the constraints. Foreign keys follow the checks because Run asks for them last,
    // and the grants end the script, procedures before tables.
    EXPECT_EQ(lines->Lines(), (QStringList{"SET TERM ^ ;", "HEADER P1;", "SET TERM ; ^", "CREATE T1;", "CREATE PK1;", "",
                                           "CREATE U1;", "", "CREATE C1;", "", "CREATE F1;", "", "SET TERM ^ ;",
                                           "BODY P1;", "SET TERM ; ^", "GRANT SELECT ON P1 TO PUBLIC;",
                                           "GRANT SELECT ON T1 TO PUBLIC;"}));
}

TEST_F(Extract, InterBaseProceduresTwiceWithTerminatorsMSSQLOnceAfterTriggers) {
    TObj* p = Add("P1", otStoredProcedure);
    Add("TR1", otTrigger);
    schema->Type = stInterBase;
    // The description is asked for with the header and not again with the body, so it comes out
    // once although the procedure is extracted twice.
    auto ib = Run({meoComments, meoObjectDescription});
    QStringList body = Body(*ib);
    body.removeAll(QString());
    EXPECT_EQ(body, (QStringList{"SET TERM ^ ;", "HEADER DESC P1;", "SET TERM ; ^", "CREATE DESC TR1;", "SET TERM ^ ;",
                                 "BODY P1;", "SET TERM ; ^"}));
    EXPECT_EQ(Titles(*ib), (QStringList{"Selected metadata objects", "Procedure Headers",
                                        schema->ObjectTypeToString(otTrigger, true), "Procedure Bodies"}));
    // The terminator line comes before the banner of the section
    const int setTerm = ib->Lines().indexOf("SET TERM ^ ;");
    EXPECT_EQ((*ib)[setTerm + 1], kBannerTop);
    // One call for the header and one for the body, and each carries only its own option of the
    // two.
    ASSERT_EQ(p->Asked.size(), 2u);
    EXPECT_TRUE(p->Asked[0].Contains(meoProcedureHeader));
    EXPECT_FALSE(p->Asked[0].Contains(meoProcedureBody));
    EXPECT_TRUE(p->Asked[1].Contains(meoProcedureBody));
    EXPECT_FALSE(p->Asked[1].Contains(meoProcedureHeader));
    EXPECT_FALSE(p->Asked[1].Contains(meoObjectDescription));

    // The same object serves the second run, so the calls of the first have to be forgotten before
    // they are counted again.
    p->Asked.clear();
    schema->Type = stMSSQL;
    auto ms = Run({meoComments, meoObjectDescription});
    body = Body(*ms);
    body.removeAll(QString());
    // Here the one extraction uses the body option, keeps the description and needs no terminator
    // lines. It follows the trigger instead of surrounding it.
    EXPECT_EQ(body, (QStringList{"CREATE DESC TR1;", "BODY DESC P1;"}));
    EXPECT_EQ(Titles(*ms), (QStringList{"Selected metadata objects", schema->ObjectTypeToString(otTrigger, true),
                                        schema->ObjectTypeToString(otStoredProcedure, true)}));
    EXPECT_EQ(p->Asked.size(), 1u);
}

TEST_F(Extract, DescriptionsStayOffAfterInterBaseBodies) {
    Add("P1", otStoredProcedure);
    TObj* dt = Add("DT1", otDatabaseTrigger);
    schema->Type = stFirebird;
    // The description option is taken out for the procedure bodies and stays out for the sections
    // after them, the database triggers among them.
    Run({meoObjectDescription});
    ASSERT_EQ(dt->Asked.size(), 1u);
    EXPECT_FALSE(dt->Asked[0].Contains(meoObjectDescription));
    // Every option reaches the objects, also those ExtractDDL does not read
    dt->Asked.clear();
    schema->Type = stMySQL;
    Run({meoObjectDescription, meoDrop, meoVolatile});
    // With this schema type the options arrive complete. at(0) throws when the object was never
    // asked, where an index would read past the end.
    EXPECT_EQ(dt->Asked.at(0), (TMetadataExtractOptions{meoObjectDescription, meoDrop, meoVolatile}));
}

TEST_F(Extract, ConstraintPassesAndTheirBanners) {
    // In list order: check, foreign key, primary key, unique
    AddCon("C1", ctCheckConstraint);
    AddCon("F1", ctForeignKeyConstraint);
    AddCon("PK1", ctPrimaryKeyConstraint);
    AddCon("U1", ctUniqueConstraint);
    TObj* other = Add("X1", otTable);
    // X1 now stands in two lists but is written once, by the table section.
    sel[otConstraint]->Add(other);  // not a constraint: left out of every pass
    auto last = Run({meoComments}, true);
    EXPECT_EQ(Body(*last), (QStringList{"CREATE X1;", "CREATE PK1;", "", "CREATE U1;", "", "CREATE C1;", "", "CREATE F1;", ""}));
    const QString tables = schema->ObjectTypeToString(otTable, true);
    EXPECT_EQ(Titles(*last), (QStringList{"Selected metadata objects", tables, "Primary Key Constraints",
                                          "Unique Constraints", "Check Constraints", "Foreign Key Constraints"}));
    // With fkLast false only the last two passes change places: foreign keys come before checks,
    // while primary keys and unique constraints stay in front.
    auto first = Run({meoComments}, false);
    EXPECT_EQ(Titles(*first), (QStringList{"Selected metadata objects", tables, "Primary Key Constraints",
                                           "Unique Constraints", "Foreign Key Constraints", "Check Constraints"}));
    // The primary keys are still extracted without their banner
    auto noPk = Run({meoComments, meoPrimaryKeyConstraint});
    EXPECT_EQ(Titles(*noPk).mid(2), (QStringList{"Unique Constraints", "Check Constraints", "Foreign Key Constraints"}));
    EXPECT_TRUE(Body(*noPk).contains("CREATE PK1;"));
    // Kinds the schema does not support lose their banner, not their DDL
    schema->Options.UnsupportedConstraints = {ctUniqueConstraint, ctCheckConstraint};
    auto unsupported = Run({meoComments});
    EXPECT_EQ(Titles(*unsupported).mid(2), (QStringList{"Primary Key Constraints", "Foreign Key Constraints"}));
    EXPECT_TRUE(Body(*unsupported).contains("CREATE C1;"));
}

TEST_F(Extract, OnlyCheckConstraintsGiveOneBanner) {
    AddCon("C1", ctCheckConstraint);
    AddCon("C2", ctCheckConstraint);
    auto lines = Run({meoComments}, true);
    // A pass writes its banner once, before its first constraint, and a pass that finds none
    // writes no banner.
    EXPECT_EQ(Titles(*lines), (QStringList{"Selected metadata objects", "Check Constraints"}));
    EXPECT_EQ(Body(*lines), (QStringList{"CREATE C1;", "", "CREATE C2;", ""}));
}

// Each pass writes its constraints by name, whatever the selection's order, with runs of digits
// compared by value: the names a server made in turn (INTEG_2 before INTEG_10) stay in the order
// it made them, so that the copy a script makes extracts to the same script
TEST_F(Extract, APassOrdersItsConstraintsByNameWithNumbersByValue) {
    // Digits count by value, so INTEG_002 is 2 and stands between 1 and 9, and X2Y comes before
    // X10. Case does not count: by character code pk_b would land behind the X names.
    for (const char* name : {"INTEG_10", "pk_b", "INTEG_9", "INTEG_002", "INTEG_1", "PK_A", "INTEG_100", "X2Y", "X10"})
        AddCon(name, ctPrimaryKeyConstraint);
    AddCon("FK_20", ctForeignKeyConstraint);
    AddCon("FK_3", ctForeignKeyConstraint);
    auto lines = Run({});
    QStringList body = Body(*lines);
    body.removeAll(QString());
    // Sorting happens inside a pass. The FK names come last although F sorts before I, because
    // foreign keys are a later pass.
    EXPECT_EQ(body, (QStringList{"CREATE INTEG_1;", "CREATE INTEG_002;", "CREATE INTEG_9;", "CREATE INTEG_10;",
                                 "CREATE INTEG_100;", "CREATE PK_A;", "CREATE pk_b;", "CREATE X2Y;", "CREATE X10;",
                                 "CREATE FK_3;", "CREATE FK_20;"}));
}

class ViewOrder : public Extract {
protected:
    QStringList Views(TMetadataExtractOptions options = {meoViewDependenciesTracking}) {
        QStringList names;
        // Held in a variable so that the script lives through the loop; looping over the temporary
        // result directly would leave its lines dangling.
        const auto lines = Run(options);
        for (const QString& line : lines->Lines())
            if (line.startsWith("CREATE ")) names << line.mid(7).chopped(1);
        // From "CREATE A;" mid(7) leaves "A;" and chopped(1) leaves "A". Terminators, blank lines
        // and grants do not match the prefix.
        return names;
    }
};

TEST_F(ViewOrder, DependenciesFirst) {
    TObj* a = Add("A", otView);
    Add("B", otView);
    Add("C", otView)->DependsOn(a);
    // What is guaranteed is A before C. That B comes first fits a scan from the end of the list: C
    // has to wait for A, B and A are free, and C follows in the next pass.
    EXPECT_EQ(Views(), (QStringList{"B", "A", "C"}));
    // The selection's list is reordered in place
    EXPECT_EQ(sel[otView]->Get(2)->GetName(), "C");
}

TEST_F(ViewOrder, ChainAllMovesInTheFirstPass) {
    TObj* a = Add("A", otView);
    TObj* b = Add("B", otView);
    TObj* c = Add("C", otView);
    a->DependsOn(b);
    b->DependsOn(c);
    // Scanned from the end, C is free, then B because C is placed, then A because B is placed, so
    // one pass is enough.
    EXPECT_EQ(Views(), (QStringList{"C", "B", "A"}));
}

TEST_F(ViewOrder, WithoutTrackingTheOrderStays) {
    TObj* a = Add("A", otView);
    Add("B", otView);
    Add("C", otView);
    a->DependsOn(sel[otView]->Get(2));
    // The empty braces are an empty set of options, not the default argument, so tracking is off
    // and A stays ahead of C although it depends on it.
    EXPECT_EQ(Views({}), (QStringList{"A", "B", "C"}));
}

TEST_F(ViewOrder, CyclesAndSelfDependenciesEnd) {
    // A and B depend on each other, S names itself, D depends on the cycle, E is free
    TObj* a = Add("A", otView);
    TObj* s = Add("S", otView);
    TObj* b = Add("B", otView);
    TObj* d = Add("D", otView);
    Add("E", otView);
    a->DependsOn(b);
    b->DependsOn(a);
    s->DependsOn(s);
    d->DependsOn(a);
    // Only E is free and moves. The next pass finds nothing to move, which has to end the sorting,
    // and the other four keep their list order A, S, B, D.
    EXPECT_EQ(Views(), (QStringList{"E", "A", "S", "B", "D"}));
    // A view that is not dependable moves at once
    FreeLists(sel);
    Add("X", otView)->DependsOn(Add("Y", otTable));
    AddTo(otView, Make<TPlain>("P", otView));
    // The table section comes before the views, hence Y first.
    EXPECT_EQ(Views(), (QStringList{"Y", "X"}));  // P has no DDL; X's dependency is no view of the list
    EXPECT_EQ(sel[otView]->Get(0)->GetName(), "P");
}

TEST_F(Extract, ProgressCountersCountObjectsAndExtractedConstraints) {
    Add("T1", otTable);
    AddTo(otTable, Make<TPlain>("T2", otTable));  // no DDL, still counted
    AddCon("PK1", ctPrimaryKeyConstraint);
    AddTo(otConstraint, Make<TPlain>("NOPE", otConstraint));  // not a constraint of any pass
    AddCon("C1", ctCheckConstraint);
    Add("G1", otSequence);
    // Both kinds have grants to write, yet the expected calls contain none for them: grants do not
    // take part in the progress.
    schema->Options.Grantable = {otTable, otSequence};
    QStringList calls;
    // The first argument is the kind in work and the second the kind just finished; the one that
    // does not apply is 0.
    auto cb = [&](TKLR_ObjectType extracting, TKLR_ObjectType extracted, int max, int current, int overall) {
        calls << QStringLiteral("%1 %2 %3 %4 %5").arg(extracting).arg(extracted).arg(max).arg(current).arg(overall);
    };
    Run({meoGrants}, true, cb);
    const QString seq = QString::number(otSequence), tab = QString::number(otTable), con = QString::number(otConstraint);
    // A section reports its start, then each object, then its end. T2 raises the maximum to 2 and
    // the overall count to 3 although it has no DDL. NOPE raises the maximum of the constraints to
    // 3 but is never reported, so the closing call jumps from 2 to 3 while the overall count stays
    // at 5.
    EXPECT_EQ(calls, (QStringList{seq + " 0 1 0 0", seq + " 0 1 0 1", "0 " + seq + " 1 1 1",
                                  tab + " 0 2 0 1", tab + " 0 2 0 2", tab + " 0 2 1 3", "0 " + tab + " 2 2 3",
                                  con + " 0 3 0 3", con + " 0 3 1 4", con + " 0 3 2 5", "0 " + con + " 3 3 5"}))
        << calls.join(" | ").toStdString();
}

TEST_F(Extract, GrantsOnlyForGrantableKindsInTheirOrder) {
    Add("T1", otTable);
    Add("V1", otView);
    Add("P1", otStoredProcedure);
    Add("S1", otSequence);
    AddTo(otTrigger, Make<TPlain>("TR1", otTrigger));  // not grantable: nothing
    schema->Type = stMySQL;
    // The view is missing from this set, so V1 gets no grants although the object itself could
    // answer with some.
    schema->Options.Grantable = {otTable, otSequence, otStoredProcedure, otTrigger};
    auto lines = Run({meoGrants, meoComments});
    QStringList grants;
    for (const QString& l : lines->Lines())
        if (l.startsWith("GRANT ")) grants << l;
    EXPECT_EQ(grants, (QStringList{"GRANT SELECT ON S1 TO PUBLIC;", "GRANT SELECT ON P1 TO PUBLIC;",
                                   "GRANT SELECT ON T1 TO PUBLIC;"}));
    // The triggers get a banner because their kind is grantable and selected, even though TR1 has
    // nothing to write. Cutting from the first grants title to the end also shows that the views
    // get none.
    EXPECT_EQ(Titles(*lines).mid(Titles(*lines).indexOf("GRANTS for Sequences")),
              (QStringList{"GRANTS for Sequences", "GRANTS for Stored Procedures", "GRANTS for Triggers", "GRANTS for Tables"}));
    // The kinds are still grantable here; without meoGrants the whole part is left out.
    auto none = Run({meoComments});
    EXPECT_FALSE(none->Lines().join("\n").contains("GRANT"));
}

TEST_F(Extract, DatabaseSectionsAskTheSessionsDatabase) {
    Add("DS1", otDatabaseSchema);
    Add("DT1", otDatabaseTrigger);
    schema->Type = stMSSQL;
    // Without a session the sections still extract, without banners
    auto lines = Run({meoComments});
    EXPECT_EQ(Titles(*lines), QStringList{"Selected metadata objects"});
    metatest::TDatabase db;
    metatest::TSession session;
    session.Database = &db;
    // The schema section is not in the set, so DS1 loses its banner and keeps its statement, just
    // as with kinds the schema itself does not support.
    db.Supported = {otDatabaseTrigger};
    schema->SetSession(&session);
    lines = Run({meoComments});
    EXPECT_EQ(Titles(*lines), (QStringList{"Selected metadata objects", schema->ObjectTypeToString(otDatabaseTrigger, true)}));
    QStringList body = Body(*lines);
    body.removeAll(QString());
    EXPECT_EQ(body, (QStringList{"CREATE DS1;", "CREATE DT1;"}));
    // The session and the database are local and end with this body, before TearDown frees the
    // schema, so the schema must let go of them here.
    schema->SetSession(nullptr);
}

TEST_F(Extract, AnObjectsErrorLeavesTheExtraction) {
    Add("T1", otTable);
    Add("V1", otView)->Fail = true;
    // The error of V1 passes through ExtractDDL unchanged; the caller gets no partial script.
    EXPECT_THROW(Run({meoViewDependenciesTracking}), Exception);
    int n = 0;
    // An exception from the callback leaves the same way, which lets a caller cancel. The second
    // call belongs to T1, so the views, where V1 would still fail, are not reached.
    EXPECT_THROW(Run({}, true, [&](TKLR_ObjectType, TKLR_ObjectType, int, int, int) {
                     if (++n == 2) throw Exception("cancelled");
                 }),
                 Exception);
}

TEST_F(Extract, SelectionHelpers) {
    TMetadataSelection s;
    // Fills the entries with an address that is not valid, to show that InitLists overwrites them
    // without looking at or freeing what was there.
    s.fill(reinterpret_cast<TKLR_InterfaceList*>(1));
    InitLists(s);
    for (auto* l : s) EXPECT_EQ(l, nullptr);
    TObj* u = Make<TObj>("U1", otUser);
    TObj* r = Make<TObj>("R1", otRole);
    TPlain* unknown = Make<TPlain>("Q", otUnknown);
    AddObjectToExtract(u, s);
    // Adding the same object again changes nothing, and neither does a null pointer or an object
    // of type otUnknown.
    AddObjectToExtract(u, s);
    AddObjectToExtract(nullptr, s);
    AddObjectToExtract(unknown, s);
    TKLR_InterfaceList many(otUnknown);
    many.Add(r);
    many.Add(u);
    // Sorts the objects into the lists by their own type: the role opens a new list, and the user
    // is already in its own and is not added twice.
    AddObjectsToExtract(&many, s);
    AddObjectsToExtract(nullptr, s);
    ASSERT_NE(s[otUser], nullptr);
    EXPECT_EQ(s[otUser]->Count(), 1);
    EXPECT_EQ(s[otRole]->Count(), 1);
    EXPECT_EQ(s[otUnknown], nullptr);
    // Counts the entries in use, so a list made by mistake for some other type would show up here.
    int lists = 0;
    for (auto* l : s) lists += l != nullptr;
    EXPECT_EQ(lists, 2);
    FreeLists(s);
    for (auto* l : s) EXPECT_EQ(l, nullptr);
    EXPECT_EQ(u->GetName(), "U1");  // the objects live on

    TDDLList ddl;
    ddl.Add(new TDDLItem("a", "\r\n  CREATE X (\r\n  A INTEGER);\r\n\r\n"));
    ddl.Add(new TDDLItem("b", "GRANT ALL ON X TO Y;"));
    KStringList out;
    out.Add("before");
    AddDDLList(out, &ddl, true);
    // Each item is trimmed as a whole and then split into lines, so the break before CREATE goes
    // while the indentation of the inner line stays. With true an empty line follows each item:
    // one line before, then two, one, one and one make six.
    EXPECT_EQ(out.Lines(), (QStringList{"before", "CREATE X (", "  A INTEGER);", "", "GRANT ALL ON X TO Y;", ""}));
    AddDDLList(out, &ddl, false);
    // With false the items add only their three lines, from 6 to 9.
    EXPECT_EQ(out.Count(), 9);
    // AddDDLList reads the items and leaves them in the list, so the caller still has to free
    // them.
    EXPECT_EQ(ddl.Count(), 2);
    ddl.FreeItems();
}

TEST(ExtractCallbacks, UnassignedUntilTheMainProgramSetsThem) {
    // The callbacks are global, so this check relies on no earlier test leaving one set.
    EXPECT_FALSE(bool(METADATA_GetScriptStrings));
    EXPECT_FALSE(bool(METADATA_GetScriptStringsForSchema));
    KStringList editor;
    // Answers null for other schema types, so a caller has to check the result before it writes to
    // it.
    METADATA_GetScriptStringsForSchema = [&](TKLR_SchemaType st) { return st == stFirebird ? &editor : nullptr; };
    METADATA_GetScriptStringsForSchema(stFirebird)->Add("x");
    EXPECT_EQ(editor.Count(), 1);
    // The lambda refers to the local editor, which ends with this test, so the callback must not
    // stay assigned.
    METADATA_GetScriptStringsForSchema = nullptr;
}

}  // namespace
