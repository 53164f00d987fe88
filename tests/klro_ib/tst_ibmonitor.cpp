// The InterBase monitoring windows without a server: the records of statements and their groups,
// the sort rule of "All Statements", the performance counters and their highest values, the size
// text, the memory panels, the statements each form sends, and the frames the GUI factory makes.
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include "GradProgress.h"
#include "IBAdminSupport.h"
#include "fIBManActiveStatements.h"
#include "fIBManConnectedUsers.h"
#include "fIBManMemory.h"
#include "fIBManPerformance.h"
#include "uIBMonitorWindows.h"
#include "uIBMonitorData.h"
#include "uKLR_GUIFactoryIDs.h"

using namespace ibadmin;

namespace {

// Fills only what grouping, sorting and the state depend on; the SQL and the counters keep their
// defaults. The record comes as a unique_ptr because TStatementGroups takes it over in Add.
std::unique_ptr<TStatementData> Statement(qint64 id, const QString& user, const QString& host, const QString& ip,
                                          bool active = true) {
    auto r = std::make_unique<TStatementData>();
    r->StatementId = id;
    r->User = user;
    r->Host = host;
    r->IPAddress = ip;
    r->Active = active;
    return r;
}

// Gives each group as "key=count" in the order of the vector, so one comparison covers the keys,
// their order and the sizes.
QStringList Keys(const std::vector<TStatementGroups::TGroup>& groups) {
    QStringList out;
    for (const auto& g : groups) out << g.Key + QStringLiteral("=") + QString::number(g.Records.size());
    return out;
}

}  // namespace

TEST(IBMonitorData, RowsAffectedIsTheLargestCounterAndNeverBelowZero) {
    // The result is the maximum, not the sum: 1, 2, 3 and 40 give 40, not 46. Each of the four
    // counters is the largest in one of the cases, and the row of negative values gives 0, not -1.
    struct Case {
        qint64 updates, deletes, selects, inserts, expected;
    } cases[] = {
        {3, 0, 10, 0, 10}, {0, 0, 0, 0, 0}, {-5, -1, -7, -2, 0}, {1, 2, 3, 40, 40}, {0, 9, 0, 0, 9}, {12, 0, 0, 0, 12},
    };
    for (const Case& c : cases) {
        TStatementData r;
        r.RecordUpdates = c.updates;
        r.RecordDeletes = c.deletes;
        r.RecordSelects = c.selects;
        r.RecordInserts = c.inserts;
        EXPECT_EQ(r.RowsAffected(), c.expected) << c.updates << " " << c.deletes << " " << c.selects << " " << c.inserts;
    }
}

TEST(IBMonitorData, TheStatementRecordShowsItsSQLOnOneLineAndItsState) {
    TStatementData r;
    r.SQL = QStringLiteral("select *\r\nfrom t\nwhere x = 'a\rb'");
    // Line breaks are dropped without a blank in their place, even inside a literal: "*" and
    // "from" run together and 'a\rb' becomes 'ab'. The text is therefore fit for display but not
    // for being sent to the server again.
    EXPECT_EQ(r.SQLOneLine(), QStringLiteral("select *from twhere x = 'ab'"));
    r.Host = QString::fromUtf8("Bäckerei 'Nord'");
    r.IPAddress = QStringLiteral("10.0.0.7");
    EXPECT_EQ(r.Workstation(), QString::fromUtf8("Bäckerei 'Nord' [10.0.0.7]"));
    // An embedded attachment has no address, or neither: no empty brackets
    const struct {
        const char* host;
        const char* ip;
        const char* shown;
    } workstations[] = {{"vm", "", "vm"}, {"", "10.0.0.7", "[10.0.0.7]"}, {"", "", ""}};
    // A new record for each pair, so nothing is left over from the one before.
    for (const auto& w : workstations) {
        TStatementData e;
        e.Host = QLatin1String(w.host);
        e.IPAddress = QLatin1String(w.ip);
        EXPECT_EQ(e.Workstation(), QLatin1String(w.shown)) << w.host << "/" << w.ip;
    }
    r.Active = true;
    // The picture and the state text both depend on the Active flag alone: the same record changes
    // both when the flag is switched.
    EXPECT_EQ(r.ImageIndex(), 173);
    EXPECT_EQ(r.StateText(), QStringLiteral("Active"));
    r.Active = false;
    EXPECT_EQ(r.ImageIndex(), 174);
    EXPECT_EQ(r.StateText(), QStringLiteral("Inactive"));
}

TEST(IBMonitorData, StatementsFallIntoWorkstationAndUserGroupsInKeyOrder) {
    // The records arrive as 5, 3, 9, 4, which is neither the order of the identifiers nor that of
    // the keys. A list sorted when it should not be is therefore noticed.
    TStatementGroups g;
    g.Add(Statement(5, QStringLiteral("SYSDBA"), QStringLiteral("zeta"), QStringLiteral("10.0.0.2")));
    g.Add(Statement(3, QStringLiteral("ANNA"), QStringLiteral("alpha"), QStringLiteral("10.0.0.1")));
    g.Add(Statement(9, QStringLiteral("SYSDBA"), QStringLiteral("alpha"), QStringLiteral("10.0.0.1")));
    g.Add(Statement(4, QStringLiteral("ANNA"), QStringLiteral("alpha"), QStringLiteral("10.0.0.9")));
    // Orders the groups by key and leaves the records inside them alone. The first record added
    // opens the zeta group, which has to come last afterwards.
    g.Sort();
    EXPECT_EQ(Keys(g.Workstations()), (QStringList{QStringLiteral("alpha [10.0.0.1]=2"), QStringLiteral("alpha [10.0.0.9]=1"),
                                                   QStringLiteral("zeta [10.0.0.2]=1")}))
        << "one group for the same host and address, another for the same host elsewhere";
    EXPECT_EQ(Keys(g.Users()), (QStringList{QStringLiteral("ANNA=2"), QStringLiteral("SYSDBA=2")}));
    ASSERT_EQ(g.All().size(), 4u);
    EXPECT_EQ(g.All()[0]->StatementId, 5) << "all records keep the query order";
    EXPECT_EQ(g.Workstations()[0].Records[0]->StatementId, 3) << "a group keeps its records in query order";
    EXPECT_EQ(g.Workstations()[0].Records[1]->StatementId, 9);
    // A record appears in the full list, in one workstation group and in one user group. All three
    // have to be emptied together, or a group could go on referring to records that are gone.
    g.Clear();
    EXPECT_TRUE(g.All().empty());
    EXPECT_TRUE(g.Workstations().empty());
    EXPECT_TRUE(g.Users().empty());
}

TEST(IBMonitorData, AllStatementsSortsByIdentifierAsNumbersAndByUserWithoutCase) {
    // The three records live to the end of the test, because the cases below hold plain pointers
    // to them.
    auto a = Statement(9, QStringLiteral("anna"), QStringLiteral("h1"), QStringLiteral("1"));
    auto b = Statement(10, QStringLiteral("ANNA"), QStringLiteral("h2"), QStringLiteral("2"));
    auto c = Statement(2, QStringLiteral("Bert"), QStringLiteral("h0"), QStringLiteral("0"));
    struct Case {
        const TStatementData* x;
        const TStatementData* y;
        int column;
        int sign;
    } cases[] = {
        {a.get(), b.get(), 0, -1},  // 9 before 10, not as text
        {b.get(), c.get(), 0, 1},   {a.get(), a.get(), 0, 0},
        {a.get(), b.get(), 1, 0},   // anna and ANNA are equal
        {b.get(), c.get(), 1, -1},  {c.get(), a.get(), 1, 1},
        {a.get(), c.get(), 3, 0},   // every other column compares as equal
        {a.get(), c.get(), 8, 0},
    };
    for (const Case& k : cases) {
        const int r = CompareAllStatements(*k.x, *k.y, k.column);
        // A comparison may return any positive or negative number, so only its sign is checked:
        // the expression turns it into 1, 0 or -1.
        EXPECT_EQ((r > 0) - (r < 0), k.sign) << k.x->StatementId << " " << k.y->StatementId << " column " << k.column;
    }
    // The first click on column 1 has to sort ascending, so a fresh state must not already count
    // as sorted ascending by that column; the click would otherwise turn it round.
    TSortState s;
    s.Click(1);
    EXPECT_EQ(s.Column, 1);
    EXPECT_TRUE(s.Ascending);
    s.Click(1);
    EXPECT_FALSE(s.Ascending) << "the sorted column toggles";
    // Comes while column 1 is sorted descending, so the ascending result shows that the direction
    // is not carried over to the new column.
    s.Click(0);
    EXPECT_EQ(s.Column, 0);
    EXPECT_TRUE(s.Ascending) << "another column sorts ascending";
}

TEST(IBMonitorData, TheSizeText) {
    struct Case {
        // Must be 64 bits wide: the last case, 3 * 1024 * 1024 * 1024, is 3221225472 and does not
        // fit a 32-bit int. The cast in front of it keeps the multiplication itself from
        // overflowing.
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 Kb"},
        {1023, "0 Kb"},
        {1050 * 1024, "1050 Kb"},
        {1050 * 1024 + 1, "1 Mb"},  // compared as a real number
        {1051 * 1024, "1 Mb"},
        {2047 * 1024, "1 Mb"},
        {qint64(5) * 1024 * 1024, "5 Mb"},
        {qint64(3) * 1024 * 1024 * 1024, "3072 Mb"},
    };
    // Up to and including 1050 * 1024 = 1075200 bytes the text is in Kb, beyond that in Mb. Both
    // are rounded down: 1023 bytes give 0 Kb, and 2047 Kb give 1 Mb.
    for (const Case& c : cases) EXPECT_EQ(IBMemorySizeText(c.bytes), QLatin1String(c.text)) << c.bytes;
}

TEST(IBMonitorData, ThePerformanceRules) {
    // The number given to Find is the index of the root the value hangs under, the same as in
    // Group: 0 for Statements, 2 for Memory, 3 for Transactions and 4 for Database Sweep.
    TPerformanceValues v;
    TPerformanceValue* active = v.Find(0, QStringLiteral("Active"));
    TPerformanceValue* next = v.Find(3, QStringLiteral("Next Transaction"));
    TPerformanceValue* memory = v.Find(2, QStringLiteral("Memory Allocated"));
    TPerformanceValue* sweep = v.Find(4, QStringLiteral("Current Relation"));
    // Find gives a pointer that is used without further checks below, so a caption that is not
    // found has to end the test here.
    ASSERT_TRUE(active && next && memory && sweep);
    EXPECT_EQ(active->CurrentText, QStringLiteral("0")) << "all values start at 0";
    EXPECT_EQ(next->HighestText, QString());
    // A value that holds a name starts empty, unlike the counters, which start at 0.
    EXPECT_EQ(sweep->CurrentText, QString());

    active->Update(QStringLiteral("40"), false);
    active->Update(QStringLiteral("3"), false);
    EXPECT_EQ(active->CurrentText, QStringLiteral("3"));
    EXPECT_EQ(active->HighestText, QStringLiteral("40")) << "the peak stays";
    // The second argument tells that the column was NULL, and the text then does not matter. The 0
    // becomes the current value and leaves the highest one at 40.
    active->Update(QString(), true);
    EXPECT_EQ(active->CurrentText, QStringLiteral("0")) << "NULL reads as 0";
    EXPECT_EQ(active->HighestText, QStringLiteral("40"));

    // The numbers fall and rise again, so the current value must follow the latest one even when
    // it is lower, while the highest column stays blank throughout.
    for (const char* n : {"120", "90", "300"}) {
        next->Update(QLatin1String(n), false);
        EXPECT_EQ(next->HighestText, QString()) << "a marker never shows a highest value";
    }
    EXPECT_EQ(next->CurrentText, QStringLiteral("300"));

    // Memory values arrive as plain byte counts and are formatted only for display. The first is
    // 1076224 bytes, just over the Kb limit, and remains the peak as 1 Mb when 1024 bytes follow.
    memory->Update(QString::number(1051 * 1024), false);
    memory->Update(QString::number(1024), false);
    EXPECT_EQ(memory->CurrentText, QStringLiteral("1 Kb"));
    EXPECT_EQ(memory->HighestText, QStringLiteral("1 Mb"));

    // The blanks around the name are trimmed, as the server pads CHAR columns with them.
    sweep->Update(QStringLiteral("  EMPLOYEE  "), false);
    EXPECT_EQ(sweep->CurrentText, QStringLiteral("EMPLOYEE"));
    EXPECT_EQ(sweep->HighestText, QString());
}

TEST(IBMonitorData, TheFiveRootsAndTheirChildrenInOrder) {
    QStringList roots;
    // The position of a root in this list is the group number that Find and Group take, so a
    // change of order here moves the values to other groups.
    for (const auto& r : TPerformanceValues::Roots()) roots << r.Caption + QLatin1Char('/') + QString::number(r.ImageIndex);
    EXPECT_EQ(roots, (QStringList{QStringLiteral("Statements/173"), QStringLiteral("Threads/-1"), QStringLiteral("Memory/176"),
                                  QStringLiteral("Transactions/163"), QStringLiteral("Database Sweep/167")}));
    TPerformanceValues v;
    QStringList transactions;
    // The order counts beyond this test: the frame shows the values in this order, and its own
    // test looks for Next Transaction as child 5.
    for (TPerformanceValue* p : v.Group(3)) transactions << p->Caption;
    EXPECT_EQ(transactions, (QStringList{QStringLiteral("Active Transactions"), QStringLiteral("Transaction Deadlocks"),
                                         QStringLiteral("Transaction Conflicts"), QStringLiteral("Committed Transactions"),
                                         QStringLiteral("Rolled-back Transactions"), QStringLiteral("Next Transaction"),
                                         QStringLiteral("Oldest Interesting Transaction"), QStringLiteral("Oldest Active Transaction")}));
    // With the eight transaction values above, these sizes make 21 values in all.
    EXPECT_EQ(v.Group(0).size(), 3u);
    EXPECT_EQ(v.Group(1).size(), 1u);
    EXPECT_EQ(v.Group(2).size(), 5u);
    EXPECT_EQ(v.Group(4).size(), 4u);
    // Every column the rules read is one the InterBase statement selects
    const QString sql = IBMonitorSQL::Performance(false) + QLatin1Char(' ') + IBMonitorSQL::Performance(true);
    // The two variants of the statement are joined, so a column may occur in either. The search
    // respects case, so a column has to be spelled exactly as in the SQL.
    for (const TPerformanceValue& p : v.All()) EXPECT_TRUE(sql.contains(p.Column)) << p.Column.toStdString();
}

TEST(IBMonitorData, TheInterBaseStatementsAsGivenAndIdentifiersAsNumbers) {
    // Compared character by character, including the blanks before the line breaks.
    EXPECT_EQ(IBMonitorSQL::ConnectedUsers(false),
              QStringLiteral("select tmp$attachment_id, tmp$timestamp, tmp$user, \n"
                             "       tmp$user_host, tmp$user_ip_addr, tmp$user_process \n"
                             "from tmp$attachments order by tmp$attachment_id"));
    EXPECT_TRUE(IBMonitorSQL::ActiveStatements(false).endsWith(QStringLiteral("where s.tmp$state in ('ACTIVE', 'INACTIVE') \n")));
    EXPECT_TRUE(IBMonitorSQL::Memory().endsWith(QStringLiteral("from TMP$POOLS group by tmp$type order by 1")));
    // InterBase ends a connection or a statement by an update of its state, Firebird by deleting
    // the row from the monitoring table. The first argument chooses between them, true for
    // Firebird.
    EXPECT_EQ(IBMonitorSQL::ShutdownConnection(false, 42),
              QStringLiteral("update tmp$attachments set tmp$state = 'SHUTDOWN' where tmp$attachment_id = 42"));
    EXPECT_EQ(IBMonitorSQL::CancelStatement(false, 7),
              QStringLiteral("update tmp$statements set tmp$state = 'CANCEL' where tmp$statement_id = 7"));
    // The identifier is larger than 32 bits can hold and must come out as plain digits, neither
    // cut off nor grouped.
    EXPECT_EQ(IBMonitorSQL::ShutdownConnection(true, 123456789012LL),
              QStringLiteral("delete from mon$attachments where mon$attachment_id = 123456789012"));
    EXPECT_EQ(IBMonitorSQL::CancelStatement(true, 5), QStringLiteral("delete from mon$statements where mon$statement_id = 5"));
    // Each statement must keep to the tables of its own server: mon$ for Firebird and tmp$ for
    // InterBase. The first check looks for the right prefix, the second for the absence of the
    // other.
    for (bool fb : {false, true}) {
        EXPECT_EQ(IBMonitorSQL::ConnectedUsers(fb).contains(QLatin1String("mon$")), fb);
        EXPECT_EQ(IBMonitorSQL::ActiveStatements(fb).contains(QLatin1String("tmp$")), !fb);
    }
}

TEST(IBMonitorData, TheMemoryPanelsTheirPlacesAndHints) {
    const auto& panels = MemoryPanels();
    // Fatal because the loop below indexes seven entries and the last check reads panels[6].
    ASSERT_EQ(panels.size(), 7u);
    struct Case {
        const char* type;
        int left, top;
        const char* title;
    } cases[] = {
        {"REQ", 4, 4, "Compiled User Statements (REQ)"},  {"TRA", 162, 4, "Transaction Manager (TRA)"},
        {"CCH", 320, 4, "Cache Manager (CCH)"},           {"DYN", 478, 4, "Compiled DDL (DYN)"},
        {"IRQ", 4, 151, "Internal Compiled Metadata Statements (IRQ)"},
        {"PRM", 162, 151, "Metadata Structures (PRM)"},   {"TRG", 320, 151, "Compiled Triggers (TRG)"},
    };
    // The places form a grid of four panels above three. The columns are 158 apart and the rows
    // 147, which is the panel size of 154 by 143 plus a gap of 4.
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(panels[i].Type, QLatin1String(cases[i].type));
        EXPECT_EQ(panels[i].Left, cases[i].left) << cases[i].type;
        EXPECT_EQ(panels[i].Top, cases[i].top) << cases[i].type;
        // The title stands between the //MULTI/B prefix and a line break written as \n\r, in that
        // order; the explanation follows after it.
        EXPECT_TRUE(panels[i].Hint().startsWith(QStringLiteral("//MULTI/B") + QLatin1String(cases[i].title) + QStringLiteral("\n\r")))
            << panels[i].Hint().toStdString();
    }
    EXPECT_EQ(panels[6].Hint(), QStringLiteral("//MULTI/BCompiled Triggers (TRG)\n\rTrigger pool from which a trigger request is allocated."));
}

// ---- the frames, without a connection

class IBMonitorFrames : public AdminTest {};

TEST_F(IBMonitorFrames, TheGUIFactoryMakesTheFourMonitorFrames) {
    TIBGUIFactory factory;
    struct Case {
        int id;
        const char* cls;
    } cases[] = {{GUIManagement::Monitoring1, "TfrmIBManagementConnectedUsersFrame"},
                 {GUIManagement::Monitoring2, "TfrmIBManagementActiveStatementsFrame"},
                 {GUIManagement::Monitoring3, "TfrmIBManagementPerformanceFrame"},
                 {GUIManagement::Monitoring4, "TfrmIBManagementMemoryFrame"}};
    for (const Case& c : cases) {
        // The null schema is cast so that the argument has a definite type in the call. The test
        // owns the returned widget and deletes it at the end of each pass.
        std::unique_ptr<QWidget> w(factory.GetGUIComponent(nullptr, static_cast<IKLR_Schema*>(nullptr), GUICategory::Management, c.id));
        ASSERT_TRUE(w) << c.id;
        // The class name pins down the exact class, while the cast below only asks for the common
        // base that the host form works with.
        EXPECT_STREQ(w->metaObject()->className(), c.cls);
        EXPECT_TRUE(qobject_cast<TfrmIBSManagementFrame*>(w.get()));
    }
    struct Host {
        std::unique_ptr<TfrmIBSManagementForm> w;
        int id;
        const char* title;
    } hosts[] = {{std::unique_ptr<TfrmIBSManagementForm>(CreateIBMonitor(10)), 10, "Connected Users"},
                 {std::unique_ptr<TfrmIBSManagementForm>(CreateIBMonitor(20)), 20, "Statement Monitor"},
                 {std::unique_ptr<TfrmIBSManagementForm>(CreateIBMonitor(30)), 30, "Performance Monitor"},
                 {std::unique_ptr<TfrmIBSManagementForm>(CreateIBMonitor(40)), 40, "Memory Monitor"}};
    // Taken by reference, since a Host owns its form through a unique_ptr and cannot be copied.
    for (Host& h : hosts) {
        ASSERT_TRUE(h.w);
        EXPECT_EQ(h.w->GetFrameID(), h.id);
        EXPECT_EQ(h.w->GetServerType(), ctInterBase);
        EXPECT_EQ(h.w->windowTitle(), QLatin1String(h.title));
    }
    // A number between two known ones makes no form at all instead of falling back to a neighbour.
    EXPECT_EQ(CreateIBMonitor(15), nullptr);
}

TEST_F(IBMonitorFrames, TheMemoryFrameHasSevenNamedPanelsInTheirPlaces) {
    std::unique_ptr<TfrmIBManagementMemoryFrame> f(KLR_CreateForm<TfrmIBManagementMemoryFrame>(nullptr, nullptr, nullptr));
    // The fourth column starts at 478 and is 154 wide, so it ends at 632; with the gap of 4 the
    // frame needs 636.
    EXPECT_GE(f->minimumWidth(), 636);
    EXPECT_GE(f->minimumHeight(), 322);
    EXPECT_EQ(f->PanelCount(), 7);
    for (const TMemoryPanelInfo& info : MemoryPanels()) {
        // Each panel carries its type in its object name, so it can be found from outside without
        // asking the frame.
        auto* p = f->findChild<TfrmIBMemoryFrame*>(QStringLiteral("MemoryPanel_") + info.Type);
        ASSERT_TRUE(p) << info.Type.toStdString();
        EXPECT_EQ(p->GetCaption(), info.Type);
        EXPECT_EQ(p->geometry(), QRect(info.Left, info.Top, 154, 143)) << info.Type.toStdString();
        EXPECT_EQ(p->toolTip(), info.Hint());
        EXPECT_EQ(f->Panel(info.Type.toLower()), p) << "types compare without case";
    }
    // An unknown type gives null, so a caller with a type from the server has to check before
    // using the panel.
    EXPECT_EQ(f->Panel(QStringLiteral("XYZ")), nullptr);
    // A panel's figures and gauge
    TfrmIBMemoryFrame* p = f->Panel(QStringLiteral("CCH"));
    // The figures are set in bytes and only the labels turn them into Kb or Mb. Total and Ext
    // differ by one Kb, which puts them on the two sides of the unit change.
    p->SetTotal(1051 * 1024);
    p->SetFree(1024 * 100);
    p->SetExt(1050 * 1024);
    // These three are plain counts and are shown without a unit.
    p->SetStack(3);
    p->SetBB(4);
    p->SetBS(5);
    EXPECT_EQ(p->lblTotal->text(), QStringLiteral("1 Mb"));
    EXPECT_EQ(p->lblFree->text(), QStringLiteral("100 Kb"));
    EXPECT_EQ(p->lblExt->text(), QStringLiteral("1050 Kb"));
    EXPECT_EQ(p->lblStack->text(), QStringLiteral("3"));
    EXPECT_EQ(p->lblBB->text(), QStringLiteral("4"));
    EXPECT_EQ(p->lblBS->text(), QStringLiteral("5"));
    EXPECT_EQ(p->gpUsage->MaxValue(), 1051 * 1024);
    // The gauge keeps working in bytes: 1076224 in total less 102400 free leaves 973824 used.
    EXPECT_EQ(p->gpUsage->Position(), 1051 * 1024 - 1024 * 100) << "the gauge shows the used part";
    EXPECT_EQ(p->gpUsage->Style(), TGradProgress::gsVertical);
}

TEST_F(IBMonitorFrames, TheTreesHeadingsAndToolbars) {
    std::unique_ptr<TfrmIBManagementActiveStatementsFrame> s(
        KLR_CreateForm<TfrmIBManagementActiveStatementsFrame>(nullptr, nullptr, nullptr));
    EXPECT_EQ(s->pcMain->tabText(0), QStringLiteral("All Statements"));
    EXPECT_EQ(s->pcMain->tabText(1), QStringLiteral("Grouped Per Workstation"));
    EXPECT_EQ(s->pcMain->tabText(2), QStringLiteral("Grouped Per User"));
    EXPECT_EQ(s->vtAll->columnCount(), 9);
    EXPECT_EQ(s->vtAll->headerItem()->text(7), QStringLiteral("Rows Affected"));
    EXPECT_EQ(s->vtWorkstations->headerItem()->text(0), QStringLiteral("Workstation"));
    EXPECT_EQ(s->vtUsers->headerItem()->text(0), QStringLiteral("Username"));
    // No statement has been loaded, so there is none to cancel and the action starts disabled.
    EXPECT_FALSE(s->aCancel->isEnabled());
    EXPECT_EQ(s->GetToolbar(), s->tbMain);
    EXPECT_EQ(s->aCancel->text(), QStringLiteral("Cancel Statement"));

    std::unique_ptr<TfrmIBManagementConnectedUsersFrame> u(
        KLR_CreateForm<TfrmIBManagementConnectedUsersFrame>(nullptr, nullptr, nullptr));
    QStringList headings;
    for (int i = 0; i < u->vtUsers->columnCount(); ++i) headings << u->vtUsers->headerItem()->text(i);
    EXPECT_EQ(headings, (QStringList{QStringLiteral("ID"), QStringLiteral("Connected Since"), QStringLiteral("Username"),
                                     QStringLiteral("Workstation"), QStringLiteral("Workstation IP"), QStringLiteral("Process")}));
    EXPECT_FALSE(u->aShutdown->isEnabled());
    EXPECT_EQ(u->aShutdown->text(), QStringLiteral("Shutdown Connection"));

    std::unique_ptr<TfrmIBManagementPerformanceFrame> p(KLR_CreateForm<TfrmIBManagementPerformanceFrame>(nullptr, nullptr, nullptr));
    // This frame has no toolbar and says so with null, so whoever asks a frame for its toolbar
    // must be ready for that.
    EXPECT_EQ(p->GetToolbar(), nullptr);
    ASSERT_EQ(p->vtPerformance->topLevelItemCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(p->vtPerformance->topLevelItem(i)->isExpanded()) << "starts fully expanded";
    // Root 3 holds the transactions. The columns are caption, current and highest value, and the
    // last is blank here because a marker has no peak.
    EXPECT_EQ(p->vtPerformance->topLevelItem(3)->child(5)->text(0), QStringLiteral("Next Transaction"));
    EXPECT_EQ(p->vtPerformance->topLevelItem(3)->child(5)->text(1), QStringLiteral("0"));
    EXPECT_EQ(p->vtPerformance->topLevelItem(3)->child(5)->text(2), QString());
    // Shows that the memory values go through the size text from the start: the initial 0 appears
    // with its unit.
    EXPECT_EQ(p->vtPerformance->topLevelItem(2)->child(1)->text(1), QStringLiteral("0 Kb"));
}

TEST_F(IBMonitorFrames, ARefreshWithoutAConnectionFailsClearly) {
    std::unique_ptr<TfrmIBManagementConnectedUsersFrame> u(
        KLR_CreateForm<TfrmIBManagementConnectedUsersFrame>(nullptr, nullptr, nullptr));
    try {
        u->Refresh();
        // Reached only if Refresh returns normally; without it a refresh that silently did nothing
        // would pass.
        ADD_FAILURE() << "a refresh without a connection went through";
    } catch (const Exception& e) {
        // The text is checked as well, so an error raised for another reason does not pass for
        // this one.
        EXPECT_EQ(e.Message(), QStringLiteral("The monitor has no database connection."));
    }
}
