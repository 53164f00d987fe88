// Catalogs of one program in a temporary data folder: numbering, groups and their extended
// names, renames, deletes, moves, loading out of order or with lost groups, the upgrade of
// older personal catalogs.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "CatalogTestSettings.h"
#include "KlrTestSupport.h"
#include "uCatalogs.h"

namespace {

// A file that can't be opened reads as "<missing>", so comparing with an empty text also proves
// that the file exists.
QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// The void return type is required, because ASSERT_TRUE leaves a function with a bare return. A
// failure ends this helper but not the calling test. Nothing converts line ends, so callers write
// "\r\n" themselves.
void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

// For an item file this is the extended name of its group, or an empty line at the top level. A
// missing file gives "<missing>", not an empty line.
QString FirstLine(const QString& path) { return ReadText(path).section(QStringLiteral("\r\n"), 0, 0); }

// Gives each test a data folder, a settings store and a manager of its own. CatalogManager()
// builds the manager on first use, so a test can write files by hand before its first Sql() call
// and have them loaded.
class Catalogs : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCatalogSettings(store, false, QString());
        folder = home.Path() + QStringLiteral("/data/Catalog/");
    }
    // The manager goes first, while the store it was set up with is still installed. The store and
    // the folder are members and outlive both calls.
    void TearDown() override {
        CATALOG_FreeManager();
        SetSettings(nullptr);
    }
    TCatalog* Sql() { return CatalogManager()->Catalogs.GetCatalog(cctSQL, ctPersonal); }
    // Parses the file as it is on disk at this moment. The result is a snapshot, so a test calls
    // this again after a save to see the new keys.
    TCatalogIniData Index() {
        TCatalogIniData ini;
        ini.SetText(ReadText(folder + QStringLiteral("klr_pcat.ini")));
        return ini;
    }
    // A saved item with a name, text and group
    TCatalogCodeItem* NewItem(TCatalog* c, const QString& name, TCatalogGroupItem* group = nullptr) {
        TCatalogCodeItem* item = CatalogManager()->NewCatalogCodeEntry(c);
        // The item joins the catalog before it gets its group, and the save comes last so that the
        // first line of the file already names the group. The tests leave freeing an added item to
        // the catalog.
        c->Add(item);
        item->SetName(name);
        item->SetText({QStringLiteral("select *"), QStringLiteral("from ") + name});
        item->SetGroup(group);
        item->Save();
        return item;
    }
    // A group has no file of its own: Save writes its extended name into the index, under "group"
    // and its ID. The parent is set before that, so the key holds the full path at once.
    TCatalogGroupItem* NewGroup(TCatalog* c, const QString& name, TCatalogGroupItem* parent = nullptr) {
        TCatalogGroupItem* g = CatalogManager()->NewCatalogGroup(c, name);
        c->Add(g);
        g->SetGroup(parent);
        g->Save();
        return g;
    }
    // Frees the manager and loads everything again from the files
    void Restart() { CATALOG_FreeManager(); }

    klrtest::TempDir home{true};
    TtvSettings store;
    // Ends with a slash, because the tests append bare file names to it.
    QString folder;
};

TEST_F(Catalogs, FreshFolderStartsCountersAtOneSoTheFirstItemIsTwo) {
    TCatalog* sql = Sql();
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(CatalogManager()->Catalogs.Count(), 2);  // personal SQL and code, no shared
    EXPECT_EQ(CatalogManager()->Catalogs.GetCatalog(cctSQL, ctShared), nullptr);
    EXPECT_EQ(sql->Folder(), folder);
    // The index is already on disk here although nothing has been saved: loading an empty folder
    // creates it with its four counters.
    TCatalogIniData ini = Index();
    for (const char* key : {"sql_next_item", "sql_next_group", "code_next_item", "code_next_group"})
        EXPECT_EQ(ini.ReadString(QStringLiteral("sequences"), QString::fromLatin1(key)), QStringLiteral("1")) << key;

    // A counter holds the last number given out, not the next free one: 1 is raised to 2, and 2
    // names the file.
    TCatalogCodeItem* item = NewItem(sql, QStringLiteral("first"));
    EXPECT_EQ(item->FileName, QStringLiteral("sql_2.cat"));
    EXPECT_EQ(ReadText(folder + QStringLiteral("sql_2.cat")), QStringLiteral("\r\nfirst\r\nselect *\r\nfrom first\r\n"));
    EXPECT_EQ(NewItem(sql, QStringLiteral("second"))->FileName, QStringLiteral("sql_3.cat"));
    TCatalog* code = CatalogManager()->Catalogs.GetCatalog(cctCode, ctPersonal);
    // The number is taken when the item is created, not when it is added or saved. An item that
    // never joins a catalog belongs to the caller, hence the unique_ptr.
    std::unique_ptr<TCatalogCodeItem> loose(CatalogManager()->NewCatalogCodeEntry(code));  // not added
    EXPECT_EQ(loose->FileName, QStringLiteral("code_2.cat"));
    // Groups count separately from items: two SQL items have been numbered by now, yet the first
    // group still gets 2.
    EXPECT_EQ(NewGroup(sql, QStringLiteral("G"))->ID, 2);
    EXPECT_EQ(Index().ReadString(QStringLiteral("sequences"), QStringLiteral("sql_next_item")), QStringLiteral("3"));

    // A counter that is missing counts as -1
    TCatalogIniData broken = Index();
    // The key is removed behind the back of the running manager, so the expected number also shows
    // that the counter is read from the file at each request. Missing counts as -1, and -1 + 1
    // gives 0.
    broken.DeleteKey(QStringLiteral("sequences"), QStringLiteral("code_next_group"));
    WriteText(folder + QStringLiteral("klr_pcat.ini"), broken.Text());
    EXPECT_EQ(CatalogManager()->GetNewItemID(code, ciGroupItem), 0);
}

TEST_F(Catalogs, NestedGroupsCarryTheirPathUpToTheTop) {
    TCatalog* sql = Sql();
    // Built from the top down, C then B then A, while an extended name runs from the inside out:
    // the group's own name first and the topmost parent last.
    TCatalogGroupItem* c = NewGroup(sql, QStringLiteral("C"));
    TCatalogGroupItem* b = NewGroup(sql, QStringLiteral("B"), c);
    TCatalogGroupItem* a = NewGroup(sql, QStringLiteral("A"), b);
    TCatalogCodeItem* item = NewItem(sql, QStringLiteral("in a"), a);
    EXPECT_EQ(a->GetExtName(), QStringLiteral("A|B|C"));
    TCatalogIniData ini = Index();
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(a->ID)), QStringLiteral("A|B|C"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(b->ID)), QStringLiteral("B|C"));
    EXPECT_EQ(FirstLine(folder + item->FileName), QStringLiteral("A|B|C"));
    EXPECT_EQ(sql->GetTreeItemCount(), 1);  // only C at the top

    Restart();
    sql = Sql();
    ASSERT_EQ(sql->GetTreeItemCount(), 1);
    auto* top = dynamic_cast<TCatalogGroupItem*>(sql->GetTreeItem(0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Name(), QStringLiteral("C"));
    // The path is given in lower case on purpose, since the lookup ignores case. The item lookup
    // below does the same with "IN A".
    TCatalogGroupItem* loadedA = sql->GroupByExtName(QStringLiteral("a|b|c"));
    ASSERT_NE(loadedA, nullptr);
    EXPECT_EQ(loadedA->Group()->Group(), top);
    ASSERT_EQ(loadedA->Items.size(), 1u);
    EXPECT_EQ(loadedA->Items[0]->Name(), QStringLiteral("in a"));
    EXPECT_EQ(sql->ItemByNameAndType(QStringLiteral("IN A"), ciCodeItem), loadedA->Items[0]);
    // The type is part of the lookup: an item's name is not found when a group is asked for.
    EXPECT_EQ(sql->ItemByNameAndType(QStringLiteral("in a"), ciGroupItem), nullptr);
}

// A group's name is stored in its own key, in the keys of the groups below it and in the first
// lines of the items in all of them. Saving the renamed group has to rewrite all of these, or the
// next load would not find the parents.
TEST_F(Catalogs, RenamingAGroupRewritesItsKeysAndItsItemsFirstLines) {
    TCatalog* sql = Sql();
    TCatalogGroupItem* c = NewGroup(sql, QStringLiteral("C"));
    TCatalogGroupItem* b = NewGroup(sql, QStringLiteral("B"), c);
    TCatalogGroupItem* a = NewGroup(sql, QStringLiteral("A"), b);
    TCatalogCodeItem* inA = NewItem(sql, QStringLiteral("in a"), a);
    TCatalogCodeItem* inB = NewItem(sql, QStringLiteral("in b"), b);
    TCatalogCodeItem* inC = NewItem(sql, QStringLiteral("in c"), c);

    // The flag is still clear after the group's first save, and SetName raises it.
    EXPECT_FALSE(b->Renamed);
    b->SetName(QStringLiteral("Bee"));
    EXPECT_TRUE(b->Renamed);
    // Only B is saved. A and the item in it lie below B and must follow, while C lies above B and
    // keeps its name.
    b->Save();
    TCatalogIniData ini = Index();
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(b->ID)), QStringLiteral("Bee|C"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(a->ID)), QStringLiteral("A|Bee|C"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(c->ID)), QStringLiteral("C"));
    EXPECT_EQ(FirstLine(folder + inA->FileName), QStringLiteral("A|Bee|C"));
    EXPECT_EQ(FirstLine(folder + inB->FileName), QStringLiteral("Bee|C"));
    EXPECT_EQ(FirstLine(folder + inC->FileName), QStringLiteral("C"));
    // The text survives the rewrite
    EXPECT_EQ(ReadText(folder + inA->FileName), QStringLiteral("A|Bee|C\r\nin a\r\nselect *\r\nfrom in a\r\n"));

    Restart();
    // Keys and first lines must agree after a rename. One that was missed would show up here as a
    // lost group in LoadProblems.
    ASSERT_NE(Sql()->GroupByExtName(QStringLiteral("A|Bee|C")), nullptr);
    EXPECT_EQ(Sql()->GroupByExtName(QStringLiteral("A|Bee|C"))->Items.size(), 1u);
    EXPECT_TRUE(Sql()->LoadProblems.isEmpty());
}

// Index files written by hand, with their groups in several orders
TEST_F(Catalogs, GroupsListedBeforeTheirParentsAreNestedAndLostParentsEndTheLoad) {
    // The order of the keys is what varies. In "children first" A comes before B and B before C,
    // so nesting them in a single pass down the list would not work.
    struct Case {
        const char* name;
        QStringList keys;  // "group<N>=<ext name>" in file order
    };
    const std::vector<Case> cases = {
        {"parents first", {"group3=C", "group4=B|C", "group5=A|B|C"}},
        {"children first", {"group5=A|B|C", "group4=B|C", "group3=C"}},
        {"middle first", {"group4=B|C", "group5=A|B|C", "group3=C"}},
    };
    CATALOG_FreeManager();
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // No manager has run in the first round, so the folder does not exist yet and WriteText
        // could not open its file.
        QDir().mkpath(folder);
        WriteText(folder + QStringLiteral("klr_pcat.ini"),
                  QStringLiteral("[sequences]\r\nsql_next_item=9\r\nsql_next_group=5\r\ncode_next_item=1\r\ncode_next_group=1\r\n"
                                 "[sql_groups]\r\n") +
                      tc.keys.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        WriteText(folder + QStringLiteral("sql_7.cat"), QStringLiteral("A|B|C\r\ndeep\r\nselect 1\r\n"));
        TCatalog* sql = Sql();
        ASSERT_EQ(sql->GetTreeItemCount(), 1);
        EXPECT_EQ(sql->GetTreeItem(0)->Name(), QStringLiteral("C"));
        TCatalogGroupItem* a = sql->GroupByExtName(QStringLiteral("A|B|C"));
        ASSERT_NE(a, nullptr);
        // The ID comes from the number in the key, not from the position in the list: "group5" is
        // 5 in all three orders.
        EXPECT_EQ(a->ID, 5);
        EXPECT_EQ(a->Group()->ID, 4);
        ASSERT_EQ(a->Items.size(), 1u);
        EXPECT_EQ(a->Items[0]->Name(), QStringLiteral("deep"));
        EXPECT_TRUE(sql->LoadProblems.isEmpty());
        // Without this the next round would get the catalog already in memory and its new index
        // would not be read.
        CATALOG_FreeManager();
    }

    // A parent that never appears: the passes end, the group is kept at the top level and reported
    WriteText(folder + QStringLiteral("klr_pcat.ini"),
              QStringLiteral("[sequences]\r\nsql_next_item=9\r\nsql_next_group=5\r\ncode_next_item=1\r\ncode_next_group=1\r\n"
                             "[sql_groups]\r\ngroup3=C\r\ngroup6=X|Gone\r\ngroup8=Y|X|Gone\r\n"));
    // "sql_7.cat" is still there from the rounds above, but this index no longer lists A|B|C, so
    // its item is lost as well.
    TCatalog* sql = Sql();
    EXPECT_EQ(sql->GetItemCount(), 4);  // C, X, Y and the item of A|B|C
    // Y is not nested in X, although X was loaded: Y looks for a parent "X|Gone", and X at the top
    // level is just "X". So C, X, Y and the item all stand at the top.
    EXPECT_EQ(sql->GetTreeItemCount(), 4);
    EXPECT_NE(sql->GroupByExtName(QStringLiteral("X")), nullptr);
    EXPECT_EQ(sql->LoadProblems.size(), 3);  // two groups and the item whose group moved
    EXPECT_EQ(CatalogManager()->Reports, sql->LoadProblems);
}

TEST_F(Catalogs, AnItemNamingALostGroupLoadsAtTheTopLevelAndIsReported) {
    // This first load creates the folder and an index without groups. The manager is then freed so
    // that the files written next are picked up.
    Sql();
    CATALOG_FreeManager();
    WriteText(folder + QStringLiteral("sql_4.cat"), QStringLiteral("Nowhere|Lost\r\norphan\r\nselect 4\r\n"));
    WriteText(folder + QStringLiteral("sql_5.cat"), QStringLiteral("\r\nplain\r\nselect 5\r\n"));
    QStringList reported;
    TCatalog* sql = Sql();
    EXPECT_EQ(sql->GetItemCount(), 2);
    EXPECT_EQ(sql->GetTreeItemCount(), 2);
    auto* orphan = dynamic_cast<TCatalogCodeItem*>(sql->ItemByNameAndType(QStringLiteral("orphan"), ciCodeItem));
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->Group(), nullptr);
    // The group line and the name line are not part of the text, so one line remains.
    EXPECT_EQ(orphan->Lines, QStringList{QStringLiteral("select 4")});
    ASSERT_EQ(sql->LoadProblems.size(), 1);
    EXPECT_EQ(sql->LoadProblems[0], QStringLiteral("sql_4.cat: group \"Nowhere|Lost\" not found."));
    // Saving it again writes it without the lost group
    orphan->Save();
    EXPECT_EQ(FirstLine(folder + QStringLiteral("sql_4.cat")), QString());
}

TEST_F(Catalogs, DeletingAGroupDeletesEverythingInItFilesAndKeysIncluded) {
    TCatalog* sql = Sql();
    TCatalogGroupItem* keep = NewGroup(sql, QStringLiteral("Keep"));
    TCatalogGroupItem* c = NewGroup(sql, QStringLiteral("C"));
    TCatalogGroupItem* b = NewGroup(sql, QStringLiteral("B"), c);
    // File names, and the IDs below, are copied now because Delete(c) also destroys the groups and
    // items inside C.
    const QString inB = NewItem(sql, QStringLiteral("in b"), b)->FileName;
    const QString inC = NewItem(sql, QStringLiteral("in c"), c)->FileName;
    const QString kept = NewItem(sql, QStringLiteral("kept"), keep)->FileName;
    const int bId = b->ID, cId = c->ID;

    sql->Delete(c);
    EXPECT_FALSE(QFile::exists(folder + inB));
    EXPECT_FALSE(QFile::exists(folder + inC));
    EXPECT_TRUE(QFile::exists(folder + kept));
    TCatalogIniData ini = Index();
    EXPECT_EQ(ini.ReadSection(QStringLiteral("sql_groups")), QStringList{QStringLiteral("group%1").arg(keep->ID)});
    // The default "-" tells a key that is gone from one that is there with an empty value.
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(bId), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(cId), QStringLiteral("-")), QStringLiteral("-"));
    // What remains is the group Keep and its item, and only the group stands at the top level.
    EXPECT_EQ(sql->GetItemCount(), 2);
    EXPECT_EQ(sql->GetTreeItemCount(), 1);
    EXPECT_EQ(sql->GroupByExtName(QStringLiteral("B|C")), nullptr);
}

TEST_F(Catalogs, AnItemWhoseFileCannotBeDeletedIsKeptAndTheErrorNamesIt) {
    TCatalog* sql = Sql();
    TCatalogCodeItem* item = NewItem(sql, QStringLiteral("stuck"));
    // A file that cannot be removed: here a folder of that name with something in it
    ASSERT_TRUE(QFile::remove(folder + item->FileName));
    // A folder that is not empty can't be removed as a file, so the delete fails here whatever
    // rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(folder + item->FileName + QStringLiteral("/inside")));
    try {
        sql->Delete(item);
        FAIL() << "deleted without its file";
    } catch (const ECatalogError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot delete the catalog item \"%1\"").arg(folder + item->FileName)))
            << e.Message().toStdString();
    }
    // A failed delete leaves the very same object in the catalog, so memory and disk still match
    // and the user can try again.
    EXPECT_EQ(sql->ItemByNameAndType(QStringLiteral("stuck"), ciCodeItem), item);
    EXPECT_EQ(sql->GetTreeItemCount(), 1);
    // A file that is gone already is no error
    TCatalogCodeItem* gone = NewItem(sql, QStringLiteral("gone"));
    ASSERT_TRUE(QFile::remove(folder + gone->FileName));
    EXPECT_NO_THROW(sql->Delete(gone));
    EXPECT_EQ(sql->ItemByNameAndType(QStringLiteral("gone"), ciCodeItem), nullptr);
}

TEST_F(Catalogs, AnItemMovedOutOfEveryGroupLandsAtTheTopLevel) {
    TCatalog* sql = Sql();
    TCatalogGroupItem* g = NewGroup(sql, QStringLiteral("G"));
    TCatalogGroupItem* h = NewGroup(sql, QStringLiteral("H"), g);
    TCatalogCodeItem* item = NewItem(sql, QStringLiteral("moving"), h);
    EXPECT_EQ(sql->GetTreeItemCount(), 1);
    item->SetGroup(g);
    // The move takes effect in memory at once, before any save: the item has left H, and G now
    // holds H and the item.
    EXPECT_TRUE(h->Items.empty());
    EXPECT_EQ(g->Items.size(), 2u);
    item->SetGroup(nullptr);
    item->SetGroup(nullptr);  // joins the top level once
    item->Save();
    // G and the item. Had the second SetGroup(nullptr) added it again, this would be 3.
    EXPECT_EQ(sql->GetTreeItemCount(), 2);
    EXPECT_EQ(g->Items.size(), 1u);
    EXPECT_EQ(item->GetGroupName(), QString());
    EXPECT_EQ(FirstLine(folder + item->FileName), QString());

    Restart();
    TCatalogItem* loaded = Sql()->ItemByNameAndType(QStringLiteral("moving"), ciCodeItem);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Group(), nullptr);
    EXPECT_EQ(Sql()->GetTreeItemCount(), 2);
}

TEST_F(Catalogs, OldPersonalCatalogIsConvertedIntoNumberedFilesAndGroups) {
    // The folder is made by hand. Calling Sql() here would create an index, and with an index
    // present the upgrade converts nothing.
    QDir().mkpath(folder);
    WriteText(folder + QStringLiteral("sqlitem1.cat"), QStringLiteral("Reports\r\nmonthly\r\nselect 1\r\n"));
    WriteText(folder + QStringLiteral("sqlitem2.cat"), QStringLiteral("Reports\r\nyearly\r\nselect 2\r\n"));
    // A group line of blanks counts as no group, so this item must end up at the top level and not
    // in a group named with spaces.
    WriteText(folder + QStringLiteral("sqlitem3.cat"), QStringLiteral("  \r\nloose\r\nselect 3\r\n"));
    WriteText(folder + QStringLiteral("codeitem1.cat"), QStringLiteral("Loops\r\nfor\r\nfor i := 1 to n do\r\n"));

    CATALOG_UpgradeFromBelow25();
    for (const char* gone : {"sqlitem1.cat", "sqlitem2.cat", "sqlitem3.cat", "codeitem1.cat"})
        EXPECT_FALSE(QFile::exists(folder + QString::fromLatin1(gone))) << gone;
    // New numbers start at 2 because the counters start at 1, so the three SQL items become 2 to
    // 4. The contents are carried over unchanged.
    EXPECT_EQ(ReadText(folder + QStringLiteral("sql_2.cat")), QStringLiteral("Reports\r\nmonthly\r\nselect 1\r\n"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("sql_3.cat")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("sql_4.cat")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("code_2.cat")));
    TCatalogIniData ini = Index();
    EXPECT_EQ(ini.ReadSection(QStringLiteral("sql_groups")).size(), 1);  // "Reports" once
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group2")), QStringLiteral("Reports"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("code_groups"), QStringLiteral("group2")), QStringLiteral("Loops"));

    TCatalog* sql = Sql();
    TCatalogGroupItem* reports = sql->GroupByExtName(QStringLiteral("Reports"));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->Items.size(), 2u);
    // Three items and the one group they brought along.
    EXPECT_EQ(sql->GetItemCount(), 4);
    EXPECT_EQ(sql->GetTreeItemCount(), 2);  // the group and the item of the blank group
    TCatalog* code = CatalogManager()->Catalogs.GetCatalog(cctCode, ctPersonal);
    ASSERT_NE(code->GroupByExtName(QStringLiteral("Loops")), nullptr);
    EXPECT_EQ(code->GroupByExtName(QStringLiteral("Loops"))->Items.size(), 1u);

    // Once an index file exists nothing more is converted
    WriteText(folder + QStringLiteral("sqlitem9.cat"), QStringLiteral("\r\nlate\r\n"));
    CATALOG_UpgradeFromBelow25();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("sqlitem9.cat")));
}

TEST_F(Catalogs, UnknownCatalogTypesAndASecondManagerAreRefused) {
    TCatalogManager* m = CatalogManager();
    const auto bad = TCatalogType(7);
    // Returns the text of the exception, or an empty string when nothing was thrown, so a call
    // that wrongly succeeds fails the comparison.
    auto message = [](auto f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { m->CreateNewCatalog(bad, cctSQL); }), QStringLiteral("unknown catalog type in CreateNewCatalog"));
    EXPECT_EQ(message([&] { m->InitializeCatalogs(bad); }), QStringLiteral("Unknown catalog type in InitializeCatalogs"));
    // The constructor itself throws, and the line after this checks that the failed attempt has
    // not displaced the first manager.
    EXPECT_THROW(TCatalogManager second, EAssertionFailed);
    EXPECT_EQ(CatalogManager(), m);
}


TEST_F(Catalogs, AGroupMovedIntoItselfOrItsOwnSubgroupIsRefusedAndTheIndexStaysWhole) {
    TCatalog* sql = Sql();
    TCatalogGroupItem* a = NewGroup(sql, QStringLiteral("A"));
    TCatalogGroupItem* b = NewGroup(sql, QStringLiteral("B"), a);
    TCatalogGroupItem* c = NewGroup(sql, QStringLiteral("C"), b);
    TCatalogCodeItem* item = NewItem(sql, QStringLiteral("inside"), c);
    // The whole index as text, to show later that the refused moves left no trace in it.
    const QString before = ReadText(folder + QStringLiteral("klr_pcat.ini"));
    // The group itself, its child and its grandchild: the check has to follow the parents all the
    // way up. A loop would leave GetExtName without a top at which to stop.
    for (TCatalogGroupItem* target : {a, b, c}) {
        EXPECT_THROW(a->SetGroup(target), ECatalogError) << target->Name().toStdString();
        EXPECT_EQ(a->Group(), nullptr);
    }
    EXPECT_THROW(b->SetGroup(c), ECatalogError);
    // The refusal must come before B is taken out of A, or B would be left without a parent.
    EXPECT_EQ(b->Group(), a);
    EXPECT_EQ(a->Items, TCatalogItemList{b});
    // The names still end, so saving works and writes what was there
    a->Save();
    EXPECT_EQ(c->GetExtName(), QStringLiteral("C|B|A"));
    EXPECT_EQ(ReadText(folder + QStringLiteral("klr_pcat.ini")), before);
    // A move down the other way is fine
    c->SetGroup(a);
    c->Save();
    Restart();
    TCatalogItem* loaded = Sql()->ItemByNameAndType(QStringLiteral("inside"), ciCodeItem);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Group()->GetExtName(), QStringLiteral("C|A"));
    (void)item;
}

}  // namespace
