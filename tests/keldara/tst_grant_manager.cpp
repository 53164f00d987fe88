// The grant manager offscreen, over grantees and grantables that record every call: what each
// cell shows, what clicks and menus do, templates, and the apply road in one transaction.
#include <gtest/gtest.h>

#include <map>

#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>

#include "FakeModule.h"
#include "KlrFakeConnectivity.h"
#include "KlrGuiTestSupport.h"
#include "KlrTestSupport.h"
#include "Tools/fExtractModifiedGrants.h"
#include "Tools/fGrantManager.h"
#include "Tools/fSelectGrantees.h"
#include "fMessage.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"

namespace {

using namespace GrantRules;

// The log lives as long as the process and is shared by the fakes of all tests, which is why SetUp
// empties it. Tests also clear it midway to look at one command alone.
QStringList& Calls() {
    static QStringList calls;
    return calls;
}

QString Letter(TPrivilege p) {
    // The privilege's number is the index, so the letters must stay in the order of the
    // enumeration, and a new privilege needs its letter at the matching place.
    static const char* letters[] = {"S", "I", "U", "D", "R", "E", "CR", "DR", "A", "NX", "G"};
    return QLatin1String(letters[p]);
}

// Walking the enumeration gives the letters a fixed order, however the set was filled: select and
// insert come out as "SI".
QString Letters(TPrivileges set) {
    QString s;
    for (int p = prSelect; p <= prGrant; ++p)
        if (set.Contains(TPrivilege(p))) s += Letter(TPrivilege(p));
    return s;
}

// Stands for a database object that has a name and a kind and no grant statements of its own.
class TFakeGrantable : public fake::TFakeObject, public virtual IKLR_Grantable {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeGrantable)
    TFakeGrantable() = default;
    TFakeGrantable(const QString& name, TKLR_ObjectType kind) : m_kind(kind) { SetName(name); }
    TKLR_ObjectType GetObjectType() override { return m_kind; }
    // Names the implementation to use, since the name is asked for through the interface but
    // stored in the fake base.
    QString GetName() override { return fake::TFakeObject::GetName(); }
    KStringList* GetGrantStatements() override { return &m_none; }

private:
    TKLR_ObjectType m_kind = otTable;
    KStringList m_none;
};

// Toggle, grant and revoke make pending states, Save settles them, Reset takes them back; every
// call is written to Calls() as "<verb>:<grantee>:<object>:<privileges>"
class TFakeGrantee : public fake::TFakeObject, public virtual IKLR_Grantee {
public:
    KLR_DECLARE_NEW_INSTANCE(TFakeGrantee)
    TFakeGrantee() = default;
    TFakeGrantee(const QString& name, TGranteeType type) : m_type(type) { SetName(name); }
    // Keyed by the object's address and the privilege number; a missing entry counts as not
    // granted. The map sorts by address, so the order of statements for different objects is not
    // fixed.
    std::map<std::pair<IKLR_Grantable*, int>, TPrivilegeState> States;
    bool FailGrants = false;  // Grant raises
    bool FailStatements = false;  // its statements make the script fail

    // Creates a missing entry as not granted, so even a lookup adds to the map. The reference
    // stays valid when further entries are added, which lets tests write a starting state straight
    // through it, with no call logged.
    TPrivilegeState& State(IKLR_Grantable* g, TPrivilege p) {
        auto it = States.find({g, int(p)});
        if (it == States.end()) it = States.emplace(std::make_pair(g, int(p)), psNotGranted).first;
        return it->second;
    }
    // Writes one log entry for the call, then applies f to the privileges in the set. The entry is
    // written even where f changes nothing, so the log tells what was called, not what was
    // altered.
    void Each(const char* verb, IKLR_Grantable* g, TPrivileges set, const std::function<void(TPrivilegeState&)>& f) {
        Calls() << QStringLiteral("%1:%2:%3:%4").arg(QLatin1String(verb), GetName(), g->GetName(), Letters(set));
        for (int p = prSelect; p <= prGrant; ++p)
            if (set.Contains(TPrivilege(p))) f(State(g, TPrivilege(p)));
    }
    void TogglePrivilegeState(IKLR_Grantable* g, TPrivileges set) override {
        Each("Toggle", g, set, [](TPrivilegeState& s) {
            // Two pairs swap: not granted with grant pending, and granted with revoke pending. A
            // second click thus takes the first one back. Any other state, such as deny pending,
            // ends as granted.
            s = s == psNotGranted ? psGrantPending : s == psGrantPending ? psNotGranted : s == psGranted ? psRevokePending : psGranted;
        });
    }
    void Grant(IKLR_Grantable* g, TPrivileges set) override {
        // Thrown before Each runs, so a refused grant leaves no trace in the log and changes no
        // state.
        if (FailGrants) throw Exception(QStringLiteral("grant refused"));
        // Granting over a pending revoke just cancels it: the privilege is granted again and needs
        // no statement. No state passes through both lines, because the first one ends in grant
        // pending.
        Each("Grant", g, set, [](TPrivilegeState& s) {
            if (s == psNotGranted) s = psGrantPending;
            if (s == psRevokePending) s = psGranted;
        });
    }
    void Revoke(IKLR_Grantable* g, TPrivileges set) override {
        // The mirror of Grant: a pending grant is withdrawn to not granted, and a granted
        // privilege waits for its REVOKE.
        Each("Revoke", g, set, [](TPrivilegeState& s) {
            if (s == psGranted) s = psRevokePending;
            if (s == psGrantPending) s = psNotGranted;
        });
    }
    void Reset(IKLR_Grantable* g, TPrivileges set) override {
        // Goes back to the state before the pending change; settled states stay as they are.
        Each("Reset", g, set, [](TPrivilegeState& s) {
            if (s == psGrantPending) s = psNotGranted;
            if (s == psRevokePending) s = psGranted;
        });
    }
    void Save(IKLR_Grantable* g, TPrivileges set) override {
        // Takes the pending change as done: a granted one stays granted for good, a revoked one
        // becomes not granted. Calling this before the statements have run would lose them, as
        // GetGrantStatements looks at pending states.
        Each("Save", g, set, [](TPrivilegeState& s) {
            if (s == psGrantPending) s = psGranted;
            if (s == psRevokePending) s = psNotGranted;
        });
    }
    TPrivilegeState PrivilegeState(IKLR_Grantable* g, TPrivilege p) override { return State(g, p); }
    KStringList* GetGrantStatements(TGrantStatementType type) override {
        // The list is a member that is rebuilt on each call. The caller gets a pointer it does not
        // own, and the next call on the same grantee overwrites its lines.
        m_lines.Clear();
        for (auto& [key, state] : States) {
            const QString object = key.first->GetName();
            // stAll adds the privileges already granted; other types give the pending changes
            // alone. The spaces around the GRANT text are there to show whether it reaches the
            // script unchanged.
            if (state == psGrantPending || (type == stAll && state == psGranted))
                m_lines.Add(QStringLiteral("  GRANT %1 ON %2 TO %3  ").arg(Letter(TPrivilege(key.second)), object, GetName()));
            if (state == psRevokePending) m_lines.Add(QStringLiteral("REVOKE %1 ON %2 FROM %3").arg(Letter(TPrivilege(key.second)), object, GetName()));
        }
        // Added only when there is something to run, so a grantee without changes cannot make the
        // script fail.
        if (FailStatements && m_lines.Count() > 0) m_lines.Add(QStringLiteral("FAIL"));
        if (m_lines.Count() > 0) m_lines.Add(QString());  // a blank line, left out on extraction
        return &m_lines;
    }
    // The string is ignored, so both overloads give the same lines.
    KStringList* GetGrantStatements(TGrantStatementType type, const QString&) override { return GetGrantStatements(type); }
    QString GetName() override { return fake::TFakeObject::GetName(); }
    TGranteeType GetGranteeType() override { return m_type; }
    // Privileges that are granted already do not count as changes; a single pending one is enough.
    bool GetGrantsChanged() override {
        for (auto& [key, state] : States)
            if (state == psGrantPending || state == psRevokePending || state == psDenyPending) return true;
        return false;
    }
    IKLR_Schema* GetGranteeSchema() override { return nullptr; }
    TObject* GetImplementor() override { return this; }

private:
    TGranteeType m_type = gtUser;
    KStringList m_lines;
};

class TGrantOptions : public fake::TFakeOptions {
public:
    // Public so that a test can replace the set before opening the window; the default covers
    // select to execute and leaves out create, drop, alter and index.
    TPrivileges Supported{prSelect, prInsert, prUpdate, prDelete, prReference, prExecute};
    TPrivileges GetSupportedPrivileges() override { return Supported; }
};

// A schema whose grantables and grantees are the test's
class TGrantSchema : public fake::TFakeSchema {
public:
    TGrantSchema() : m_list(otUnknown), m_grantees(new TInterfaceList) {
        // The options point back to the schema that contains them, so the two share one lifetime.
        m_options.Schema = this;
        m_options.Grantable = {otTable, otView, otStoredProcedure, otStoredFunction, otSequence};
    }
    ~TGrantSchema() override {
        // Both lists let go of their entries in the destructor body, while Objects and People
        // still own the fakes they point to.
        m_list.Clear();
        m_grantees = nullptr;
    }
    TGrantOptions m_options;
    // The two vectors own the fakes, and the lists handed to the window merely point to them.
    // Holding them by unique_ptr keeps the addresses fixed when a vector grows.
    std::vector<std::unique_ptr<TFakeGrantable>> Objects;
    std::vector<std::unique_ptr<TFakeGrantee>> People;

    TFakeGrantable* Object(const QString& name, TKLR_ObjectType kind) {
        Objects.push_back(std::make_unique<TFakeGrantable>(name, kind));
        m_list.Add(Objects.back().get());
        return Objects.back().get();
    }
    TFakeGrantee* Grantee(const QString& name, TGranteeType type) {
        People.push_back(std::make_unique<TFakeGrantee>(name, type));
        // The fake has several bases, so the cast states which interface goes into the list.
        m_grantees->Add(static_cast<IKLR_Grantee*>(People.back().get()));
        return People.back().get();
    }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &m_options; }
    TKLR_InterfaceList* GetGrantables() override { return &m_list; }
    TInterfaceList* GetGrantees() override { return m_grantees.get(); }
    TKLR_InterfaceList& List() { return m_list; }

private:
    TKLR_InterfaceList m_list;
    IPtr<TInterfaceList> m_grantees;
};

class GrantManager : public ::testing::Test {
protected:
    void SetUp() override {
        // The Firebird entry points are registered before the fake connection of that type is
        // made.
        ConnectivityFactory()->RegisterInProcess(klrfake::FakeEntryPoints<ctFirebird>());
        Calls().clear();
        connection = std::make_unique<klrfake::TFakeConnection>(ctFirebird);
        schema.Type = stFirebird;
        employee = schema.Object(QStringLiteral("EMPLOYEE"), otTable);
        staff = schema.Object(QStringLiteral("STAFF_VIEW"), otView);
        proc = schema.Object(QStringLiteral("RAISE_SALARY"), otStoredProcedure);
        seq = schema.Object(QStringLiteral("GEN_EMP"), otSequence);
        // The order gives the grantees their positions: ALICE is 0 and MANAGER is 1.
        alice = schema.Grantee(QStringLiteral("ALICE"), gtUser);
        manager = schema.Grantee(QStringLiteral("MANAGER"), gtRole);
    }
    void TearDown() override {
        // The window holds pointers to the connection and the schema, so it goes first.
        window.reset();
    }
    TfrmGrantManager* Open() {
        // The new window is created before reset deletes the old one, so on a second Open both
        // exist for a moment.
        window.reset(KLR_CreateForm<TfrmGrantManager>(nullptr, connection.get(), &schema, nullptr));
        // The unique_ptr owns the window; deletion on close would free it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::processEvents();
        return window.get();
    }
    void Choose(const QString& grantee) {
        QComboBox* box = window->m_pages[gpGrantsPerGrantee].Selector;
        // The grantee is found by the text shown in the combo box, so it must already be in the
        // window when this is called.
        window->SetGranteeSelection(box->findText(grantee));
    }
    // The row is the position in the filtered list, so it holds until the filter or the list
    // changes. An object that is not in the list yields the list's size, one past the last row.
    int Row(TGrantPage page, IKLR_Grantable* g) const {
        const auto& list = window->FilteredGrantables();
        (void)page;
        return int(std::find(list.begin(), list.end(), g) - list.begin());
    }
    // CellImage counts columns from 1, as ColumnOfPrivilege does; the Qt models count from 0.
    QString Cell(TGrantPage page, int row, TPrivilege p) const { return window->CellImage(page, row, ColumnOfPrivilege(p)); }

    // Answers are pushed before the call that opens a dialog, and the requests are kept for
    // checking afterwards.
    klrtest::TStrictPrompter prompter;
    std::unique_ptr<klrfake::TFakeConnection> connection;
    TGrantSchema schema;
    // Plain pointers into the schema, which owns the fakes; they are set again for each test.
    TFakeGrantable *employee, *staff, *proc, *seq;
    TFakeGrantee *alice, *manager;
    std::unique_ptr<TfrmGrantManager> window;
};

// ---- the pure rules ---------------------------------------------------------------------------

TEST(GrantRulesTable, PrivilegesApplyToTheKindsOfEachPage) {
    // All four inputs matter. Select on a Firebird sequence applies on the grantee page but not on
    // the third page, index on a view applies only on the second page there, and reference on a
    // function applies on MSSQL but not on Firebird.
    struct Case {
        TGrantPage page;
        TKLR_ObjectType kind;
        TPrivilege privilege;
        TKLR_SchemaType type;
        bool applies;
    };
    const Case cases[] = {
        {gpGrantsPerGrantee, otTable, prSelect, stFirebird, true},
        {gpGrantsPerGrantee, otSequence, prSelect, stFirebird, true},
        {gpGrantsPerObjectOnObjects, otSequence, prSelect, stFirebird, false},
        {gpGrantsPerGrantee, otStoredProcedure, prSelect, stFirebird, false},
        {gpGrantsPerGrantee, otStoredProcedure, prExecute, stFirebird, true},
        {gpGrantsPerGrantee, otStoredModule, prExecute, stOracle, true},
        {gpGrantsPerGrantee, otView, prExecute, stFirebird, false},
        {gpGrantsPerGrantee, otView, prIndex, stFirebird, false},
        {gpGranteesPerObject, otView, prIndex, stFirebird, true},
        {gpGrantsPerObjectOnObjects, otView, prIndex, stFirebird, false},
        {gpGrantsPerGrantee, otTable, prIndex, stMySQL, true},
        {gpGrantsPerGrantee, otSequence, prAlter, stOracle, true},
        {gpGrantsPerObjectOnObjects, otSequence, prAlter, stOracle, false},
        {gpGrantsPerGrantee, otSequence, prInsert, stOracle, false},
        {gpGrantsPerGrantee, otStoredFunction, prReference, stMSSQL, true},
        {gpGrantsPerGrantee, otStoredFunction, prReference, stFirebird, false},
        {gpGrantsPerGrantee, otView, prDrop, stMySQL, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivilegeApplies(c.page, c.kind, c.privilege, c.type), c.applies)
            << int(c.page) << " kind " << int(c.kind) << " privilege " << int(c.privilege);
    // The commands' rule: execute only on routines, the rest only elsewhere
    EXPECT_TRUE(CommandApplies(otStoredFunction, prExecute, stFirebird));
    // This rule takes no page: what a command may touch depends on kind, privilege and schema type
    // alone.
    EXPECT_FALSE(CommandApplies(otTable, prExecute, stFirebird));
    EXPECT_FALSE(CommandApplies(otStoredProcedure, prSelect, stFirebird));
    // MSSQL functions accept reference as well as execute, which is the exception to the split.
    EXPECT_TRUE(CommandApplies(otStoredFunction, prReference, stMSSQL));
    EXPECT_TRUE(CommandApplies(otSequence, prSelect, stFirebird));
}

TEST(GrantRulesTable, ColumnsAndLegendFollowTheSupportedPrivileges) {
    // A privilege's column is its number plus 3, since two columns come before the privileges and
    // counting starts at 1: select (0) is column 3, execute (5) is column 8.
    const TPrivileges selectToExecute{prSelect, prInsert, prUpdate, prDelete, prReference, prExecute};
    QStringList shown;
    for (int c = 1; c <= kColumnCount; ++c)
        if (ColumnVisible(c, selectToExecute)) shown << QString::number(c);
    EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8"));
    shown.clear();
    for (int c = 1; c <= kColumnCount; ++c)
        if (ColumnVisible(c, TPrivileges())) shown << QString::number(c);
    // Columns 1 to 6, up to delete, stay visible even with an empty set; reference and execute
    // disappear.
    EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6"));
    EXPECT_EQ(ColumnHeading(9), QStringLiteral("CR"));
    EXPECT_EQ(PrivilegeLegend(prIndex), QStringLiteral("= Index"));
    EXPECT_EQ(StateImageName(psDenyPending), QStringLiteral("chk_fg"));
    // An unknown state shares its image with cells where the privilege does not apply, and
    // ClickCell ignores cells with that image.
    EXPECT_EQ(StateImageName(psUnknown), QStringLiteral("chk_d"));
}

TEST(GrantTemplates, LinesRoundTripWithPrefixesQuotesAndNonAsciiNames) {
    // Tables and views share the prefix R, so the kind cannot be recovered in full from a line.
    // The last name contains "=U:" itself, so the parser has to split at the last occurrence:
    // splitting at the first would cut it down to "Grüße".
    struct Case {
        TKLR_ObjectType kind;
        QString name;
        QString line;
    };
    const Case cases[] = {
        {otTable, QStringLiteral("EMPLOYEE"), QStringLiteral("R:EMPLOYEE=U:1100000000")},
        {otSequence, QStringLiteral("GEN_ID"), QStringLiteral("S:GEN_ID=U:1100000000")},
        {otStoredModule, QStringLiteral("PKG"), QStringLiteral("K:PKG=U:1100000000")},
        {otView, QStringLiteral("\"A=B\" view"), QStringLiteral("R:\"A=B\" view=U:1100000000")},
        {otStoredProcedure, QStringLiteral("Grüße=U:x"), QStringLiteral("P:Grüße=U:x=U:1100000000")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TemplateLine(c.kind, c.name, QStringLiteral("1100000000")), c.line);
        TTemplateLine parsed;
        // A file with \r\n endings that is split at \n leaves the \r on the line; it must not end
        // up among the digits.
        ASSERT_TRUE(ParseTemplateLine(c.line + QLatin1Char('\r'), parsed)) << c.line.toStdString();
        EXPECT_EQ(parsed.Name, c.name);
        EXPECT_EQ(parsed.Digits, QStringLiteral("1100000000"));
    }
    // Older files: sequences without a prefix, digits beyond the tenth, lines without "="
    TTemplateLine old;
    ASSERT_TRUE(ParseTemplateLine(QStringLiteral("GEN_EMP=U:100000000011"), old));
    EXPECT_EQ(old.Name, QStringLiteral("GEN_EMP"));
    // Twelve digits go in and the first ten are kept.
    EXPECT_EQ(old.Digits, QStringLiteral("1000000000"));
    EXPECT_FALSE(ParseTemplateLine(QStringLiteral("no equals sign here"), old));
    // The middle line has no "=" and is dropped without stopping the rest, which leaves two
    // entries. A digit field shorter than ten is accepted.
    EXPECT_EQ(ParseTemplate(QStringLiteral("R:A=U:1\r\nbroken\r\nS:B=U:0\r\n")).size(), 2u);
}

// ---- the window -------------------------------------------------------------------------------

TEST_F(GrantManager, LayoutFollowsTheSchemaAndItsPrivileges) {
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Grant Manager: "));
    EXPECT_FALSE(window->tbSchema->isVisible());  // no multiple schemas
    EXPECT_FALSE(window->pcPages->isTabVisible(gpGrantsPerObjectOnObjects));  // no view, procedure or trigger grantee
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Current template: <none>"));
    QTableView* grid = window->m_pages[gpGrantsPerGrantee].Grid;
    QStringList shown;
    for (int c = 0; c < kColumnCount; ++c)
        if (!grid->isColumnHidden(c)) shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    // The first column has an empty heading, hence the leading comma.
    EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral(",Object,S,I,U,D,R,E"));
    QStringList legend;
    for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("lblLegend"))) legend << l->text();
    EXPECT_TRUE(legend.contains(QStringLiteral("= Execute")));
    // The legend follows the supported set just as the columns do: create is not supported here,
    // so it has no label.
    EXPECT_FALSE(legend.contains(QStringLiteral("= Create")));
    // Filters: "All Objects" then the plural names of the grantable kinds the schema has
    QComboBox* filter = window->m_pages[gpGranteesPerObject].Filter;
    EXPECT_EQ(filter->itemText(0), QStringLiteral("All Objects"));
    // The entries come from the kinds the options declare, not from the objects present: functions
    // are listed although the schema contains none.
    EXPECT_EQ(filter->count(), 6);  // all, tables, views, procedures, functions, sequences
    // A trigger grantee shows the third page; multiple schemas the schema bar
    schema.Grantee(QStringLiteral("TRG_EMP"), gtTrigger);
    schema.m_options.MultipleSchemas = true;
    schema.m_options.Supported = {};
    // The changes to schema and options are picked up by a fresh window, so the test opens another
    // one.
    Open();
    EXPECT_TRUE(window->pcPages->isTabVisible(gpGrantsPerObjectOnObjects));
    EXPECT_TRUE(window->tbSchema->isVisible());
    shown.clear();
    for (int c = 0; c < kColumnCount; ++c)
        if (!window->m_pages[gpGrantsPerGrantee].Grid->isColumnHidden(c)) shown << QString::number(c + 1);
    EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6"));
}

TEST_F(GrantManager, CellsShowNotValidWhereAPrivilegeDoesNotApply) {
    Open();
    // Without a grantee every privilege cell is not valid
    EXPECT_EQ(Cell(gpGrantsPerGrantee, Row(gpGrantsPerGrantee, employee), prSelect), QStringLiteral("chk_d"));
    Choose(QStringLiteral("ALICE"));
    // The filter is not touched in this test, so both rows can be looked up once and used
    // throughout.
    const int p = Row(gpGrantsPerGrantee, proc), v = Row(gpGrantsPerGrantee, staff);
    for (TPrivilege priv : {prSelect, prInsert, prUpdate, prDelete, prReference})
        EXPECT_EQ(Cell(gpGrantsPerGrantee, p, priv), QStringLiteral("chk_d"));
    EXPECT_EQ(Cell(gpGrantsPerGrantee, p, prExecute), QStringLiteral("chk_u"));
    EXPECT_EQ(Cell(gpGrantsPerGrantee, v, prExecute), QStringLiteral("chk_d"));
    EXPECT_EQ(Cell(gpGrantsPerGrantee, v, prIndex), QStringLiteral("chk_d"));
    EXPECT_EQ(Cell(gpGrantsPerGrantee, v, prSelect), QStringLiteral("chk_u"));
    // Column 1 shows what the row is: the kind of object on this page, the type of grantee on the
    // second.
    EXPECT_EQ(window->CellImage(gpGrantsPerGrantee, p, 1), QStringLiteral("procedure"));
    // The second page: the view's index applies there
    window->SetObjectSelection(gpGranteesPerObject, window->m_pages[gpGranteesPerObject].Selector->findText(QStringLiteral("STAFF_VIEW")));
    // The same view and privilege gave "chk_d" on the grantee page above. Here the rows are
    // grantees, with ALICE in row 0 and MANAGER in row 1.
    EXPECT_EQ(window->CellImage(gpGranteesPerObject, 0, ColumnOfPrivilege(prIndex)), QStringLiteral("chk_u"));
    EXPECT_EQ(window->CellImage(gpGranteesPerObject, 1, 1), QStringLiteral("role"));
    EXPECT_EQ(window->CellText(gpGranteesPerObject, 1), QStringLiteral("MANAGER"));
}

TEST_F(GrantManager, ClicksToggleOnlyValidCellsOfAChosenGrantee) {
    Open();
    const int e = Row(gpGrantsPerGrantee, employee), p = Row(gpGrantsPerGrantee, proc);
    window->ClickCell(gpGrantsPerGrantee, e, ColumnOfPrivilege(prSelect));  // no grantee yet
    EXPECT_TRUE(Calls().isEmpty());
    Choose(QStringLiteral("ALICE"));
    window->ClickCell(gpGrantsPerGrantee, p, ColumnOfPrivilege(prSelect));  // "chk_d"
    EXPECT_TRUE(Calls().isEmpty());
    window->ClickCell(gpGrantsPerGrantee, e, ColumnOfPrivilege(prSelect));
    // The whole log is compared, so this also proves that the two clicks before reached no
    // grantee.
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("Toggle:ALICE:EMPLOYEE:S")});
    EXPECT_EQ(Cell(gpGrantsPerGrantee, e, prSelect), QStringLiteral("chk_g"));
    // The model counts columns from 0, so one is taken off; the grid's own data must agree with
    // CellImage.
    EXPECT_EQ(window->Model(gpGrantsPerGrantee)->index(e, ColumnOfPrivilege(prSelect) - 1).data(TGrantGridModel::ImageNameRole).toString(),
              QStringLiteral("chk_g"));
}

TEST_F(GrantManager, HeadingOneGrantsSelectToExecuteByKindAndAllTenOnMySQL) {
    Open();
    Choose(QStringLiteral("ALICE"));
    // Heading 1 stands for all the privileges of the page, not for a single column.
    window->HeadingCommand(gpGrantsPerGrantee, 1, gmGrant);
    QStringList expected;
    // Five privileges on the three objects that are not routines make 15 calls, and execute on the
    // procedure is the sixteenth.
    for (const char* letter : {"S", "I", "U", "D", "R"})
        for (const char* object : {"EMPLOYEE", "STAFF_VIEW", "GEN_EMP"})
            expected << QStringLiteral("Grant:ALICE:%1:%2").arg(QLatin1String(object), QLatin1String(letter));
    expected << QStringLiteral("Grant:ALICE:RAISE_SALARY:E");
    QStringList got = Calls();
    // Both lists are sorted because the order of the calls is not part of the rule.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);

    // The window is still open: the type is read from the schema when the command runs, not
    // remembered from the start.
    schema.Type = stMySQL;
    Calls().clear();
    window->HeadingCommand(gpGrantsPerGrantee, 1, gmGrant);
    EXPECT_EQ(Calls().filter(QStringLiteral(":NX")).size(), 3);  // index on each non-routine
    // Ten privileges less execute are nine, on three objects that makes 27, and execute on the
    // procedure makes 28.
    EXPECT_EQ(Calls().size(), 3 * 9 + 1);
    // Heading 2 does nothing; a privilege heading acts on its privilege alone
    Calls().clear();
    window->HeadingCommand(gpGrantsPerGrantee, 2, gmGrant);
    EXPECT_TRUE(Calls().isEmpty());
    window->HeadingCommand(gpGrantsPerGrantee, ColumnOfPrivilege(prDelete), gmRevoke);
    // One call for each of the table, the view and the sequence; the procedure takes no delete.
    EXPECT_EQ(Calls().size(), 3);
}

TEST_F(GrantManager, FilteredPageWideGrantReachesEveryGrantable) {
    Open();
    Choose(QStringLiteral("ALICE"));
    // The number is the index in the filter box: 0 is "All Objects" and 1 the tables.
    window->SetFilter(1);  // tables only
    EXPECT_EQ(window->FilteredGrantables().size(), 1u);
    EXPECT_EQ(window->Model(gpGrantsPerGrantee)->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Table"));
    // The filter is shared: setting it moves the box on the third page as well.
    EXPECT_EQ(window->m_pages[gpGrantsPerObjectOnObjects].Filter->currentIndex(), 1);
    // The command walks the full list of grantables, not the filtered one, so rows the user cannot
    // see are granted too.
    window->GridPageCommand(gpGrantsPerGrantee, gmGrant);
    EXPECT_FALSE(Calls().filter(QStringLiteral("STAFF_VIEW")).isEmpty());
    EXPECT_FALSE(Calls().filter(QStringLiteral("RAISE_SALARY")).isEmpty());
}

TEST_F(GrantManager, AFailingGranteeOnTheObjectPageIsNamedAndTheLoopGoesOn) {
    // Added after the two from SetUp, BOB is at position 2, behind the failing grantee, and shows
    // whether the loop goes on.
    schema.Grantee(QStringLiteral("BOB"), gtUser);
    manager->FailGrants = true;  // position 1
    Open();
    window->SetObjectSelection(gpGranteesPerObject, window->m_pages[gpGranteesPerObject].Selector->findText(QStringLiteral("EMPLOYEE")));
    prompter.Push(mrOk);
    window->HeadingCommand(gpGranteesPerObject, ColumnOfPrivilege(prSelect), gmGrant);
    ASSERT_EQ(prompter.Requests().size(), 1u);
    // The message gives the position of the failing grantee counted from 0, so MANAGER is 1.
    EXPECT_EQ(prompter.Requests().front().text, QStringLiteral("n = 1"));
    // MANAGER is absent because its exception comes before the log entry.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("Grant:ALICE:EMPLOYEE:S"), QStringLiteral("Grant:BOB:EMPLOYEE:S")}));
}

TEST_F(GrantManager, RowCommandsApplyElevenPrivilegesByTheRuleOfKinds) {
    Open();
    Choose(QStringLiteral("ALICE"));
    window->ApplyToRow(gpGrantsPerGrantee, Row(gpGrantsPerGrantee, proc), gmGrant);
    // Of the eleven privileges only execute applies to a procedure.
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("Grant:ALICE:RAISE_SALARY:E")});
    Calls().clear();
    window->ApplyToRow(gpGrantsPerGrantee, Row(gpGrantsPerGrantee, employee), gmRevoke);
    // One call per privilege, not one call with a set: eleven less execute.
    EXPECT_EQ(Calls().size(), 10);  // select to grant but execute
    // A grid point outside the cells does nothing
    Calls().clear();
    // The first point lies below the last row and the second to the right of the last column, so
    // neither hits a cell.
    window->GridRowCommand(gpGrantsPerGrantee, QPoint(5, 5000), gmGrant);
    window->GridColumnCommand(gpGrantsPerGrantee, QPoint(5000, 5), gmGrant);
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(GrantManager, TemplatesSaveOneGranteeAndApplyToAnother) {
    klrtest::TempDir dir;
    // Written directly into the fake, so the two privileges count as granted already and leave no
    // entry in the log.
    alice->State(employee, prSelect) = psGranted;
    alice->State(employee, prInsert) = psGranted;
    Open();
    // Without a grantee: the message and nothing else
    prompter.Push(mrOk);
    window->SaveTemplate();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("No grantee selected - no grants available."));
    Choose(QStringLiteral("ALICE"));
    KPromptAnswer file;
    file.result = mrOk;
    file.value = dir.Path() + QStringLiteral("/emp");  // ".gtp" is added
    prompter.Push(file);
    window->SaveTemplate();
    EXPECT_EQ(prompter.Requests().back().title, QStringLiteral("Save a Grant Template"));
    EXPECT_EQ(window->CurrentTemplate(), dir.Path() + QStringLiteral("/emp.gtp"));
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Current template: ") + dir.Path() + QStringLiteral("/emp.gtp"));
    // The action becomes usable once a template has been saved, because that file is then the
    // current one.
    EXPECT_TRUE(window->aApplyTemplate->isEnabled());
    QFile f(window->CurrentTemplate());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as raw bytes, so a \r before the line end would show up in the comparisons
    // below.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), QStringLiteral("R:EMPLOYEE=U:1100000000"));
    // One line per grantable in the schema's order, written even if nothing is granted: GEN_EMP is
    // the fourth object and gets ten zeros.
    EXPECT_EQ(lines.value(3), QStringLiteral("S:GEN_EMP=U:0000000000"));
    f.close();
    // Applied to the role: grants select and insert, revokes update to execute on EMPLOYEE, and
    // skips a line of an object the schema does not have
    QFile add(window->CurrentTemplate());
    ASSERT_TRUE(add.open(QIODevice::Append));
    // Appended with \r\n behind the lines the window wrote, to go through the parser with the
    // other line ending.
    add.write("R:GONE=U:1111110000\r\n");
    add.close();
    Choose(QStringLiteral("MANAGER"));
    // Choosing the role comes before the clear, so the log holds nothing but the calls made by the
    // template.
    Calls().clear();
    prompter.Push(mrOk);
    window->ApplyCurrentTemplate();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Grant template applied."));
    const QStringList onEmployee = Calls().filter(QStringLiteral(":EMPLOYEE:"));
    // The digits 1100000000 are read in privilege order: two grants, then four revokes; the last
    // four digits lead to no call. Execute is revoked even on a table, so the template does not go
    // by the rule of kinds that the row commands use.
    EXPECT_EQ(onEmployee, (QStringList{QStringLiteral("Grant:MANAGER:EMPLOYEE:S"), QStringLiteral("Grant:MANAGER:EMPLOYEE:I"),
                                       QStringLiteral("Revoke:MANAGER:EMPLOYEE:U"), QStringLiteral("Revoke:MANAGER:EMPLOYEE:D"),
                                       QStringLiteral("Revoke:MANAGER:EMPLOYEE:R"), QStringLiteral("Revoke:MANAGER:EMPLOYEE:E")}));
    EXPECT_TRUE(Calls().filter(QStringLiteral("GONE")).isEmpty());
    // A missing template: a clear error, nothing applied
    QFile::remove(window->CurrentTemplate());
    Calls().clear();
    QString shown;
    // The handler runs while the dialog is open, which is the time to read its rows; for a dialog
    // of another class the cast gives null and the text stays empty.
    prompter.SetHandler([&](const KPromptRequest& r) {
        if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown = m->RowsText();
        KPromptAnswer a;
        a.result = mrOk;
        return a;
    });
    window->ApplyCurrentTemplate();
    EXPECT_TRUE(shown.contains(QStringLiteral("Cannot read the grant template"))) << shown.toStdString();
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(GrantManager, ApplyingRunsEveryGranteeThenCommitsThenSaves) {
    Open();
    // The window made its script through the registered fake entry points; the cast gets at the
    // Ran list, and the assert stops the test before a null pointer is used.
    auto* script = dynamic_cast<klrfake::TFakeScript*>(window->Script());
    ASSERT_TRUE(script);
    // No changes: no statement, yet every grantee is saved on every object
    window->ExecuteGrants();
    EXPECT_TRUE(script->Ran.isEmpty());
    EXPECT_EQ(Calls().filter(QStringLiteral("Save:")).size(), 2 * 4);
    // Even a run without statements must leave no transaction open.
    EXPECT_FALSE(window->Transaction()->GetInTransaction());

    Choose(QStringLiteral("ALICE"));
    window->ClickCell(gpGrantsPerGrantee, Row(gpGrantsPerGrantee, employee), ColumnOfPrivilege(prSelect));
    // Removes the toggle from the log before the apply.
    Calls().clear();
    window->ExecuteGrants();
    // The spaces at both ends arrive as the grantee wrote them, so the applier hands statements on
    // untrimmed.
    EXPECT_EQ(script->Ran.filter(QStringLiteral("GRANT")), QStringList{QStringLiteral("  GRANT S ON EMPLOYEE TO ALICE  ")});
    // Save has turned the pending grant into a settled one, and the image follows.
    EXPECT_EQ(Cell(gpGrantsPerGrantee, Row(gpGrantsPerGrantee, employee), prSelect), QStringLiteral("chk_c"));
}

TEST_F(GrantManager, AFailedApplyRollsBackAndKeepsEveryChangePending) {
    // MANAGER comes after ALICE, so ALICE's statement has run by the time the script fails. Saving
    // per grantee instead of after the commit would mark ALICE's grant as settled although it was
    // rolled back.
    manager->FailStatements = true;
    alice->State(employee, prSelect) = psGrantPending;
    manager->State(employee, prInsert) = psGrantPending;
    Open();
    Calls().clear();
    prompter.Push(mrOk);  // the error
    window->ExecuteGrants();
    EXPECT_TRUE(Calls().filter(QStringLiteral("Save:")).isEmpty());
    EXPECT_EQ(alice->State(employee, prSelect), psGrantPending);
    EXPECT_EQ(manager->State(employee, prInsert), psGrantPending);
    // The rollback must also end the transaction, or the next attempt would start inside the old
    // one.
    EXPECT_FALSE(window->Transaction()->GetInTransaction());

    // The applier alone: nothing recorded on failure, one text per grantee on success
    QStringList recorded;
    klrfake::TFakeTransaction tr;
    klrfake::TFakeScript script;
    // The third argument receives the lines that were run, so the test can see when and how often
    // recording happens.
    TGrantApplier applier(&tr, &script, [&](const KStringList& lines) { recorded << lines.Text(); });
    EXPECT_THROW(applier.Apply({alice, manager}, {employee}), Exception);
    // ALICE's text is held back as well, although her own statements did not fail.
    EXPECT_TRUE(recorded.isEmpty());
    manager->FailStatements = false;
    // The same call works on the second try because the failure left the pending states in place.
    applier.Apply({alice, manager}, {employee});
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_TRUE(recorded[0].contains(QStringLiteral("GRANT S ON EMPLOYEE TO ALICE")));
    EXPECT_EQ(alice->State(employee, prSelect), psGranted);
    applier.Apply({alice}, {employee});
    EXPECT_EQ(recorded.value(2), QString());  // nothing left to run: an empty text
}

TEST_F(GrantManager, CancelResetsEveryGranteeOnEveryObject) {
    alice->State(employee, prSelect) = psGrantPending;
    Open();
    window->CancelGrants();
    // Two grantees on four objects make eight calls, so pairs without a pending change are reset
    // too.
    EXPECT_EQ(Calls().filter(QStringLiteral("Reset:")).size(), 8);
    EXPECT_EQ(alice->State(employee, prSelect), psNotGranted);
}

TEST_F(GrantManager, ListEventsAddAndRemoveRolesAndDropObjectsTheSchemaLetsGo) {
    Open();
    Choose(QStringLiteral("MANAGER"));
    // The list passed with an event tells the window what kind of item came or went; here it is a
    // list of roles.
    TKLR_InterfaceList roles(otRole);
    // A local that the schema does not know, so the window learns of it through the event alone.
    TFakeGrantee clerk(QStringLiteral("CLERK"), gtRole);
    IPtr<TKLR_ListEvent> added(new TKLR_ListEvent(leItemAdded, &clerk, nullptr, &roles, QString()));
    window->ListEvent(added.get());
    QComboBox* box = window->m_pages[gpGrantsPerGrantee].Selector;
    EXPECT_GE(box->findText(QStringLiteral("CLERK")), 0);
    EXPECT_EQ(window->Grantees().size(), 3u);
    // Adding a role must not move the selection away from the chosen grantee.
    EXPECT_EQ(box->currentText(), QStringLiteral("MANAGER"));
    IPtr<TKLR_ListEvent> removed(new TKLR_ListEvent(leItemRemoved, manager, nullptr, &roles, QString()));
    window->ListEvent(removed.get());
    EXPECT_LT(box->findText(QStringLiteral("MANAGER")), 0);
    // Removing the chosen grantee leaves none chosen, so no command can reach it through the
    // window.
    EXPECT_EQ(window->CurrentGranteeName(), QString());
    // A table dropped from the schema's list leaves the window's lists before it is freed
    TKLR_InterfaceList tables(otTable);
    IPtr<TKLR_ListEvent> dropped(new TKLR_ListEvent(leItemRemoved, employee, nullptr, &tables, QString()));
    window->ListEvent(dropped.get());
    EXPECT_EQ(std::count(window->Grantables().begin(), window->Grantables().end(), employee), 0);
    // Four objects less the dropped table.
    EXPECT_EQ(window->RowCount(gpGrantsPerGrantee), 3);
    // The window lives until TearDown, after clerk has gone out of scope, so it has to forget
    // clerk here.
    window->ListEvent(IPtr<TKLR_ListEvent>(new TKLR_ListEvent(leItemRemoved, &clerk, nullptr, &roles, QString())).get());
}

TEST_F(GrantManager, ExtractOffersCurrentGranteeOnlyOnlyWithAGrantee) {
    Open();
    bool sawDisabled = false, sawComplete = false;
    prompter.SetHandler([&](const KPromptRequest& r) {
        auto* d = qobject_cast<TfrmExtractModifiedGrants*>(r.dialog);
        // A dialog of another class makes d null and the flag false, so the test then fails
        // instead of crashing.
        sawDisabled = d && !d->cbCurrentGranteeOnly->isEnabled() && !d->cbCurrentGranteeOnly->isChecked();
        // Nothing is pending in this test, and the dialog offers the complete extract alone.
        sawComplete = d && d->rbComplete->isChecked() && !d->rbModificationsOnly->isEnabled();
        KPromptAnswer a;
        // Cancelling ends the command after the look at the dialog.
        a.result = mrCancel;
        return a;
    });
    window->ExtractStatements();
    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(sawComplete);
}

TEST_F(GrantManager, PrintingSaysNotImplemented) {
    Open();
    // Printing answers with a message box, which needs one reply.
    prompter.Push(mrOk);
    window->PrintForm();
    EXPECT_EQ(prompter.Requests().back().text, QStringLiteral("Not implemented"));
}

}  // namespace
